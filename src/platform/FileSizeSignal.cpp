/*
 * Sets SIGXFSZ to be ignored process-wide; the earlier action is discarded, not saved.
 */
#include "platform/FileSizeSignal.h"

#include <csignal>

namespace km {

void IgnoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace km
