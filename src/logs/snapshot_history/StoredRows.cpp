#include "logs/snapshot_history/StoredRows.h"

#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modUtilities.h"
#include "logs/common/clsLogRecord.h"

namespace snaprows {

namespace {
constexpr double kHalfSecond = 0.5 / 86400.0;

void SetError(QString *error, const QString &text)
{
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
    return (v.isNull() || !ok) ? null : d;
}

bool ColumnReader::flag(const QString &column, bool null) const
{
    const QVariant v = value(column);
    return v.isNull() ? null : v.toLongLong() != 0;
}

QString GasColumn(int slot, const char *field)
{
    return QStringLiteral("Gas%1%2").arg(slot + 1).arg(QLatin1String(field));
}

bool InsertRow(DbSession &db, const QString &table, const QStringList &columns, const QVariantList &values,
               QString *error)
{
    QStringList marks;
    for (qsizetype k = 0; k < columns.size(); ++k)
        marks << QStringLiteral("?");
    if (!db.execReused(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
            values)) {
        SetError(error, db.errorText());
        return false;
    }
    return true;
}

void DetailHead(qint64 seqNo, qint64 relNo, const LogHeader &h, double dates, QStringList &columns,
                QVariantList &values)
{
    columns = QStringList{QStringLiteral("SeqNo"),     QStringLiteral("RelNo"),    QStringLiteral("UserID"),
                          QStringLiteral("StationID"), QStringLiteral("SerialNo"), QStringLiteral("WriteDates"),
                          QStringLiteral("Dates")};
    values = QVariantList{seqNo,
                          relNo,
                          modMain::EmptyAsDashes(h.UserID, 0),
                          modMain::EmptyAsDashes(h.StationID, 1),
                          modMain::EmptyAsDashes(h.SerialNo, 2),
                          modDate::Now(),
                          dates};
}

bool DetailRowExists(DbSession &db, const QString &table, qint64 relNo, double date, bool &exists, QString *error)
{
    QSqlQuery &q = db.selectReused(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo = ? AND Dates >= ? AND Dates < ?").arg(table),
        {relNo, date - kHalfSecond, date + kHalfSecond});
    if (!q.isActive() || !q.next()) {
        SetError(error, db.errorText());
        return false;
    }
    exists = q.value(0).toLongLong() > 0;
    return true;
}

} // namespace snaprows
