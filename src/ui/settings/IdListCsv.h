#pragma once
#include <QString>
#include <QStringList>

// The station and user list files: one line per entry, "number,ID", lines
// ending CR LF, ANSI text, no header and no quoting. "," and tab both
// separate fields when read; an ID read from a line with more fields gets
// them back joined by ",", so a list written here reads back unchanged.
namespace IdListCsv {

inline constexpr int MaxEntries = 128;

struct ReadResult {
    QStringList ids;     // the IDs in file order, at most MaxEntries
    int linesNotRead = 0; // lines after the last entry the list can hold
    QString error;       // why nothing can be taken (empty: read)
};

// Reads the whole file first; a line whose first field is neither empty nor a
// number, or a file that cannot be read, gives an error naming it and no IDs.
ReadResult Read(const QString &path);
// The same from the file's bytes (for tests and the reader itself).
ReadResult Parse(const QByteArray &bytes);

// Writes the IDs as lines "1,ID" ... through a temporary file that replaces
// the old one only when complete; false with *error when it could not be written.
bool Write(const QString &path, const QStringList &ids, QString *error = nullptr);

} // namespace IdListCsv
