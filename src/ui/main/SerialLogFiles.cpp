/*
 * Builds file paths in a folder and rotates or deletes its serial logs. Generation 0 is
 * SerialLog.log and generation n is SerialLogn.log. Rotation moves each generation up by one,
 * oldest first, and any failed remove or rename is logged under km.startup and ends it.
 */
#include "ui/main/SerialLogFiles.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSerialLogs, "km.startup")

namespace modStartup {

namespace {

QString Generation(const QString &folder, int n)
{
    return FolderFile(folder, n == 0 ? QStringLiteral("SerialLog.log") : QStringLiteral("SerialLog%1.log").arg(n));
}

// Moves generation n to n + 1, replacing what stands there.
bool MoveUp(const QString &folder, int n)
{
    const QString from = Generation(folder, n);
    // A missing generation is a gap, not an error, so the rotation goes on.
    if (!QFile::exists(from))
        return true;
    const QString to = Generation(folder, n + 1);
    if (QFile::exists(to) && !QFile::remove(to)) {
        qCWarning(lcSerialLogs) << "serial log rotation: cannot remove" << to;
        return false;
    }
    if (!QFile::rename(from, to)) {
        qCWarning(lcSerialLogs) << "serial log rotation: cannot rename" << from << "to" << to;
        return false;
    }
    return true;
}

} // namespace

QString FolderFile(const QString &folder, const QString &name)
{
    // A folder ending in either slash is used as it stands: /km/ and /km both give
    // /km/SerialLog.log.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool RotateSerialLogs(const QString &folder)
{
    // Starting at 8 frees each target before a file moves onto it, so SerialLog9.log is removed
    // when generation 8 moves up.
    for (int n = 8; n >= 0; --n) {
        if (!MoveUp(folder, n))
            return false;
    }
    return true;
}

bool DeleteCurrentSerialLog(const QString &folder)
{
    const QString path = Generation(folder, 0);
    if (!QFile::exists(path))
        return true;
    if (QFile::remove(path))
        return true;
    qCWarning(lcSerialLogs) << "cannot delete the serial log" << path;
    return false;
}

} // namespace modStartup
