#pragma once
#include <QString>

namespace modStartup {

// A file in a folder: the folder, a separator only when it lacks one, the name.
QString FolderFile(const QString &folder, const QString &name);

// Turns the older serial logs over by one generation: SerialLog8.log becomes
// SerialLog9.log (the ninth is lost), ..., SerialLog.log becomes SerialLog1.log.
// A file that cannot be removed or renamed ends the rotation; it is logged.
// Returns false when the rotation ended early.
bool RotateSerialLogs(const QString &folder);

// Deletes the current serial log "SerialLog.log" once; a failure is logged and
// the start goes on. Returns true when no such file is left.
bool DeleteCurrentSerialLog(const QString &folder);

} // namespace modStartup
