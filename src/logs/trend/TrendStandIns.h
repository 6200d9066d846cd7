#pragma once
// STAND-IN, to be replaced: minimal private copies of shared routines whose
// owners (foundation, texts, database and instrument helpers) have not landed
// them yet. Each forwards to nothing else; swap each for the shared one when
// it lands and delete this file.
#include <QString>
#include <QtGlobal>

class clsInstrument;

namespace trendlocal {

// Trimmed text, or 16 "-" (kinds 0, 1), 20 "-" (kinds 2, 3), "*" otherwise.
QString EmptyAsDashes(const QString &text, int kind);
// Status code of a status index byte (decimal text): -102.. as the detector counts them.
qint16 IndexToStatusCode(int index);
// Ratio word of a %LEL channel.
float DecodeRawValue(qint32 raw);
// The display text of a value or status code with the given decimals.
QString ValueToText(float value, int decimals);
// The characters * < > : \ / ? | " and codes 0-19 replaced by "_".
QString SafeFileName(const QString &text);
// The database file and the trend-file root of the data location.
QString DatabasePath();
QString DataFolder();
// Trend file of a log: DataFolder/yy/mm/<safe name>.Dat, from a FolderID
// "mm/yy" of two digits each; empty (with *error) for any other FolderID, so a
// stored value can never lead outside the data folder.
QString TrendFilePath(const QString &folderId, const QString &names, QString *error = nullptr);
// One 28-byte record: the time and five channels (0 no value, -100 a zero).
struct TrendRecord {
    double Time = 0;
    float Value[5] = {0, 0, 0, 0, 0};
};
// Writes the time and one channel (1-5) of record n (from 1) into an
// in-memory trend file; a value of 0 is written -100. Grows the data.
void PutTrendValue(QByteArray &data, qint32 n, int channel, float value, double time);
// Number of records of trend-file data of the given byte length.
qint32 TrendRecordCount(qint64 bytes);
// Record n (from 0) of trend-file data; missing bytes read as 0.
TrendRecord TrendRecordAt(const QByteArray &data, qint32 n);

// The ROM number of the connected instrument (0 without one).
qint32 RomNumber(const clsInstrument *instrument);

} // namespace trendlocal
