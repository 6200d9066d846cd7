/*
 * Finishes a QSaveFile write so that a short write or a failed flush discards the new file instead
 * of committing it. The failure is turned into a message from errno, or from the file's own error
 * text.
 */
#include "foundation/modSaveFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace modSaveFile {

QString Failure(const QFileDevice &file, int code)
{
    return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString();
}

namespace {

void SetWhy(QString *why, const QSaveFile &file, int code)
{
    if (why)
        *why = Failure(file, code);
}

} // namespace

bool Commit(QSaveFile &file, QString *why)
{
    // Cleared first so that a reason left over from an earlier call is not reported for this
    // flush.
    errno = 0;
    if (!file.flush()) {
        SetWhy(why, file, errno);
        file.cancelWriting();
        file.commit(); // discards the new file
        return false;
    }
    if (!file.commit()) {
        SetWhy(why, file, 0);
        return false;
    }
    return true;
}

bool WriteAndCommit(QSaveFile &file, const QByteArray &bytes, QString *why)
{
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        SetWhy(why, file, errno);
        file.cancelWriting();
        file.commit(); // discards the new file
        return false;
    }
    return Commit(file, why);
}

} // namespace modSaveFile
