/*
 * Reads and writes detail rows of the snapshot and leak-check tables. ColumnReader turns nullable
 * columns into plain values with a caller's default, GasColumn and InsertStatement build column
 * names and insert text, and DetailHead fills the head columns that each detail row starts with.
 */
#include "logs/snapshot_history/StoredRows.h"

#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modUtilities.h"
#include "logs/common/clsLogRecord.h"

#include <QSqlQuery>


namespace snaprows {

namespace {
void SetError(QString *error, const QString &text)
{
    // Callers may pass null when they don't want the error text.
    if (error)
        *error = text;
}
} // namespace

QString ColumnReader::text(const QString &column, const QString &null) const
{
    const QVariant v = value(column);
    return v.isNull() ? null : v.toString();
}

double ColumnReader::number(const QString &column, double null) const
{
    const QVariant v = value(column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A null or non-numeric value, e.g. the text "abc", gives the caller's default.
    return (v.isNull() || !ok) ? null : d;
}

qint64 ColumnReader::key(const QString &column, qint64 null) const
{
    const QVariant v = value(column);
    bool ok = false;
    const qint64 k = v.toLongLong(&ok);
    return (v.isNull() || !ok) ? null : k;
}

bool ColumnReader::flag(const QString &column, bool null) const
{
    const QVariant v = value(column);
    // Any non-null value counts: nonzero is true, and text that does not convert reads as 0, so
    // false.
    return v.isNull() ? null : v.toLongLong() != 0;
}

QString GasColumn(int slot, const char *field)
{
    // Slots count from 0: slot 0 with field "Name" gives "Gas1Name".
    return QStringLiteral("Gas%1%2").arg(slot + 1).arg(QLatin1String(field));
}

QString InsertStatement(const QString &table, const QStringList &columns)
{
    // One placeholder per column: table T with columns A and B gives "INSERT INTO T (A,B) VALUES
    // (?,?)".
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
}

bool InsertRow(DbSession &db, const QString &insert, const QVariantList &values, QString *error)
{
    if (!db.execReused(insert, values)) {
        SetError(error, db.errorText());
        return false;
    }
    return true;
}

bool InsertRow(DbSession &db, const QString &table, const QStringList &columns, const QVariantList &values,
               QString *error)
{
    return InsertRow(db, InsertStatement(table, columns), values, error);
}

const QStringList &DetailHeadColumns()
{
    // Built once; its order must match the values DetailHead builds.
    static const QStringList columns{QStringLiteral("SeqNo"),     QStringLiteral("RelNo"),
                                     QStringLiteral("UserID"),    QStringLiteral("StationID"),
                                     QStringLiteral("SerialNo"),  QStringLiteral("WriteDates"),
                                     QStringLiteral("Dates")};
    return columns;
}

void DetailHead(qint64 seqNo, qint64 relNo, const LogHeader &h, double dates, QStringList &columns,
                QVariantList &values)
{
    // Both lists are replaced, not appended to.
    columns = DetailHeadColumns();
    // WriteDates is the moment of the write, while Dates is the caller's date.
    values = QVariantList{seqNo,
                          relNo,
                          modMain::EmptyAsDashes(h.UserID, 0),
                          modMain::EmptyAsDashes(h.StationID, 1),
                          modMain::EmptyAsDashes(h.SerialNo, 2),
                          modDate::Now(),
                          dates};
}

} // namespace snaprows
