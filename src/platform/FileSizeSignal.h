#pragma once

namespace km {

// A process over its file-size limit is sent SIGXFSZ, which ends it at once
// and leaves half-written files and the lock file behind. Ignored, the write
// that would pass the limit fails with EFBIG ("File too large") instead, and
// the writer reports it like a full disk. Called first thing in main.
void IgnoreFileSizeSignal();

} // namespace km
