#pragma once
#include <QString>
#include <QStringList>

// The station and user list files: one line per entry, "number,ID", lines
// ending CR LF, ANSI text (UTF-8 after a byte-order mark), no header and no
// quoting. Read, CR, LF and CR LF all end a line; "," and tab both separate
// fields, empty fields are dropped, and an ID read from a line with more
// fields gets them back joined by ",", so a list written here reads back
// unchanged.
namespace IdListCsv {

inline constexpr int MaxEntries = 128;
// The longest line taken (an ID has at most 16 characters): a longer one
// refuses the file without being read any further.
inline constexpr int MaxLineLength = 256;

struct ReadResult {
    QStringList ids;     // the IDs in file order, at most MaxEntries
    int linesNotRead = 0; // lines after the last entry the list can hold
    QString error;       // why nothing can be taken (empty: read)
};

// Reads the file's lines up to the last entry the list holds (the rest only
// counted); a line whose first field is neither empty nor a number, a line
// longer than MaxLineLength, or a file that cannot be read gives an error
// naming it and no IDs.
ReadResult Read(const QString &path);
// The same from the file's bytes.
ReadResult Parse(const QByteArray &bytes);

// Writes the IDs as lines "1,ID" ... through a temporary file that replaces
// the old one only when complete; false with *error when it could not be written.
bool Write(const QString &path, const QStringList &ids, QString *error = nullptr);

} // namespace IdListCsv
