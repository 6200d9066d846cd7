#pragma once
#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

// Finishing a file written through QSaveFile so that it takes the old file's
// place only when every byte reached the disk. A disk that fills up, or a
// file-size limit, can cut a write short without an error of its own, and
// the last buffered bytes are written while the commit closes the file,
// where a failure is not looked at: both would put a cut-off file in place
// and report success.
namespace modSaveFile {

// Why an operation on the file just failed: the system's reason for code
// (errno) when it gave one, since a write cut short by a full disk or a
// file-size limit leaves the file without a reason of its own; else the
// file's.
QString Failure(const QFileDevice &file, int code);

// Writes out what is still buffered and commits; false when a byte did not
// reach the disk or the file cannot take the old one's place, the new file
// then being discarded and the old one left as it was. why (if not null)
// receives the system's reason.
bool Commit(QSaveFile &file, QString *why = nullptr);

// The whole content of the open file, then the commit.
bool WriteAndCommit(QSaveFile &file, const QByteArray &bytes, QString *why = nullptr);

} // namespace modSaveFile
