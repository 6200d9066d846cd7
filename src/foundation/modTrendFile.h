#pragma once
#include <QFileDevice>
#include <QList>
#include <QString>

#include <array>

// The trend file of a trend log: fixed 28-byte records, numbered from 1, each
// a sample time (little-endian double day serial) and five channel values
// (little-endian singles). A stored 0 means "no value" and a reading of 0 is
// stored as -100, so a record written only in part still tells which channels
// hold data. A file whose length is not a whole number of records was cut:
// its last, partial record holds no reading and is never read.
namespace modTrendFile {

inline constexpr int RecordSize = 28;
inline constexpr int ChannelCount = 5;
inline constexpr float StoredZero = -100.0f; // how a reading of 0 is stored
inline constexpr float NoValue = -101.0f;    // what an unwritten channel reads as

struct TrendRecord {
    double Date = 0;
    std::array<float, ChannelCount> Values{NoValue, NoValue, NoValue, NoValue, NoValue};
};

// The coding of one channel value.
float EncodeTrendValue(float value);
float DecodeTrendValue(float stored);

// Writes sampleTime into the date of record recordNo, then value (coded) into
// channel 1..5. Writing beyond the end lengthens the file with zeros to the
// end of that record, so the file always holds whole records. False for a
// record below 1, a channel outside 1..5, or a failing write.
bool PutTrendValue(qint32 recordNo, QFileDevice &file, qint16 channel, float value, double sampleTime);
// Reads channel 1..5 of record recordNo, decoded; a record beyond the file's
// whole records (past its end, or the cut one it ends in) reads as never
// written. False for a bad record or channel or a failing read.
bool GetTrendValue(qint32 recordNo, QFileDevice &file, qint16 channel, float &value);

// Whole records in a file of this length; a cut last record does not count.
qint64 TrendRecordCount(qint64 fileSize);
// Whether a file of this length ends in a cut record (a part of one).
bool TrendFileCut(qint64 fileSize);
// Every whole record of an open file in order, decoded; a cut last record is
// left out.
QList<TrendRecord> ReadTrendRecords(QFileDevice &file);

// The text with * < > : \ / ? | " and every character of code 0 to 19
// replaced by "_"; the length is unchanged.
QString SafeFileName(const QString &text);

// DataFolder/yy/mm/<safe name>.Dat for a log's FolderID ("mm/yy") and Names.
// Empty when the FolderID is not two digits, "/", two digits, when the data
// folder is not set, or when the path would leave the data folder. With
// makeFolders the year and month folders are made when missing.
QString TrendFilePath(const QString &folderId, const QString &names, bool makeFolders = false);

// Deletes the folder with all it holds; errors are ignored and read-only
// entries may stay. Only the data folder or a folder inside it is deleted;
// any other path does nothing.
void DeleteFolder(const QString &path);

} // namespace modTrendFile
