#pragma once
#include "logs/common/DownloadRun.h"
#include "logs/common/clsLogRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

class DbSession;

// Store steps shared by every log kind: the Log_head row, keys and child
// rows. Every value is bound.
namespace logstore {

// Whether Log_head already holds this log: same start second, IDs, kind and,
// when modelName is not empty, model. False with *error on a database error.
bool LogHeadExists(DbSession &db, const LogHeader &h, qint32 types, const QString &modelName, bool &exists,
                   QString *error);

// The same on the database file at path; false when the file is missing or
// cannot be read.
bool LogHeadExists(const QString &path, const LogHeader &h, qint32 types, const QString &modelName);

// The keys of the stored heads that LogHeadExists counts, in no set order.
bool SameLogHeads(DbSession &db, const LogHeader &h, qint32 types, const QString &modelName, QList<qint64> &seqNos,
                  QString *error);

// Whether the log starts at "no date" (its date bytes formed no valid date).
// Every such log of one detector shares its start and IDs, so the head
// alone cannot tell two of them apart: their stored contents must.
bool Undated(const LogHeader &h);
// The same for one record's date: within half a second of "no date".
bool UndatedDate(double dates);

// Whether a stored value is the one binding value into column stores: a text
// as the column keeps it (cut to its width), a number as a number.
bool StoresAs(const QVariant &stored, const QVariant &value, const QString &column);

// Whether the Log_head row seqNo holds what InsertLogHead writes for h (with
// the same types, model and optional columns), but for the columns a store
// gives itself: its key, its name, its record count, its ROM number and
// those in ignored (lower case). False with *error on a database error.
bool SameHeadRow(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, const QString &modelName,
                 bool withLast, bool withLogNo, const QStringList &ignored, bool &same, QString *error);


// Whether one of dates lies within half a second of date (a row dated to the
// second like date), compared as the database compares stored dates.
bool HoldsDate(const QList<double> &dates, double date);

// The largest SeqNo of a table plus 1 (1 for an empty table); -1 on an error.
qint64 NextKey(DbSession &db, const QString &table);

// Inserts the Log_head row of a log. withLast: the Last column is written
// (interval trends); withLogNo: the LogNo column is written. A column not
// written stays Null.
bool InsertLogHead(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber,
                   const QString &modelName, bool withLast, QString *error, bool withLogNo = true);

// Puts the Log_head row of a log in place of the row seqNo of the same
// model, as InsertLogHead writes it: only the columns that change are
// written (none when the row holds the same already).
bool ReplaceLogHead(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber,
                    const QString &modelName, bool withLast, QString *error, bool withLogNo = true);

// Keeps with the open import batch what a head row holds after the caller
// committed its InsertLogHead or ReplaceLogHead, so that the next
// ReplaceLogHead of the row need not read it back.
void RememberHead(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber,
                  const QString &modelName, bool withLast, bool withLogNo = true);

// Which Log_head columns a reload takes into the record.
enum class HeadColumns { Interval, Alarm };
// Reads the Log_head row of seqNo (and modelName when not empty) into h;
// false when there is none or on a database error (*error says which).
bool ReadLogHead(DbSession &db, qint64 seqNo, const QString &modelName, HeadColumns columns, LogHeader &h,
                 QString *error);

// Inserts rows child rows of a log into table: SeqNo (the table's next
// keys), RelNo (logKey), then the given columns with values(i).
bool InsertChildRows(DbSession &db, const QString &table, const QStringList &columns, qint64 logKey, qint32 rows,
                     const std::function<QVariantList(qint32)> &values, QString *error);

// A stored single: rounded to 7 significant digits.
QVariant SingleValue(float v);

} // namespace logstore
