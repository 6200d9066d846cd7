#pragma once
#include "foundation/modTrendFile.h"
#include "logs/trend/clsLogRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class DbSession;

// Database and trend-file steps shared by the interval-trend and alarm-trend
// stores and reloads. Every value is bound.
namespace trendstore {

// Whether Log_head already holds this log: same start second, IDs, kind and,
// when modelName is not empty, model. False with *error on a database error.
bool LogHeadExists(DbSession &db, const LogHeader &h, qint32 types, const QString &modelName, bool &exists,
                   QString *error);

// The same on the database file at path; false when the file is missing or
// cannot be read.
bool LogHeadExists(const QString &path, const LogHeader &h, qint32 types, const QString &modelName);

// The largest SeqNo of a table plus 1 (1 for an empty table); -1 on an error.
qint64 NextKey(DbSession &db, const QString &table);

// Inserts the Log_head row of a log. withLast: the Last column is written
// (interval trends); withLogNo: the LogNo column is written. A column not
// written stays Null.
bool InsertLogHead(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber,
                   const QString &modelName, bool withLast, QString *error, bool withLogNo = true);

// Which Log_head columns a reload takes into the record.
enum class HeadColumns { Interval, Alarm };
// Reads the Log_head row of seqNo (and modelName when not empty) into h;
// false when there is none or on a database error (*error says which).
bool ReadLogHead(DbSession &db, qint32 seqNo, const QString &modelName, HeadColumns columns, LogHeader &h,
                 QString *error);

// Writes a log's trend file in one piece (temporary file moved into place),
// making its year and month folders.
bool WriteTrendFile(const QString &path, const QByteArray &data, QString *error);
// Reads every record of a trend file, decoded; false when it is missing or unreadable.
bool ReadTrendFile(const QString &path, QList<modTrendFile::TrendRecord> &records, QString *error);
// The trend file of a log, or empty with *error when its FolderID is not "mm/yy".
QString TrendPath(const LogHeader &h, QString *error);
// Writes the time and channel 1..5 of record n (from 1) of trend-file data
// held in memory, coded as the trend file codes it. Grows the data.
void PutTrendValue(QByteArray &data, qint32 n, int channel, float value, double time);

// Raw-data export lines: "time,v1,...,v5" with fixed formats.
QString CsvTime(double serial);
// Writes lines (CR LF) to StartFolder/<safe name>.csv through a save file.
bool WriteRawCsv(const QString &names, const QStringList &lines, QString *error);

// A stored single: rounded to 7 significant digits.
QVariant SingleValue(float v);

} // namespace trendstore
