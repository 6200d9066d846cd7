#include "ui/history/LatestRows.h"

#include "foundation/DbSession.h"
#include "logs/snapshot_history/StoredRows.h"

#include <QSqlQuery>

namespace latest {
namespace {

QString TableName(Table t)
{
    return t == Table::Calibration ? QStringLiteral("cLatestHist") : QStringLiteral("cLatestBumpHist");
}

} // namespace

bool Read(const QString &databasePath, Table table, QList<Row> &rows, QString *error)
{
    rows.clear();
    DbSession db(databasePath);
    if (!db.isOpen()) {
        *error = db.errorText();
        return false;
    }
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM %1 ORDER BY WriteDates DESC").arg(TableName(table)));
    if (!q.isActive()) {
        *error = db.errorText();
        return false;
    }
    const bool cal = table == Table::Calibration;
    const char *dateField = cal ? "CalDate" : "BumpDate";
    const std::array<const char *, 3> valueFields = cal ? std::array<const char *, 3>{"Before", "After", "AutoCal"}
                                                        : std::array<const char *, 3>{"Result", "Concentration", ""};
    while (q.next()) {
        const snaprows::ColumnReader r(q);
        Row row;
        row.serialNo = r.text(QStringLiteral("SerialNo"), QString());
        row.userId = r.text(QStringLiteral("UserID"), QString());
        row.stationId = r.text(QStringLiteral("StationID"), QString());
        row.writeDates = r.number(QStringLiteral("WriteDates"), 0);
        row.limit = qint16(r.number(cal ? QStringLiteral("CalLimit") : QStringLiteral("BumpLimit"), 0));
        for (int g = 0; g < 5; ++g) {
            Gas &gas = row.gases[size_t(g)];
            gas.name = r.text(snaprows::GasColumn(g, "Name"), QString());
            gas.point = qint16(r.number(snaprows::GasColumn(g, "Point"), 0));
            gas.enabled = r.flag(snaprows::GasColumn(g, "Enable"), false);
            gas.date = r.number(snaprows::GasColumn(g, dateField), 0);
            for (size_t v = 0; v < valueFields.size(); ++v)
                gas.values[v] = *valueFields[v] ? r.single(snaprows::GasColumn(g, valueFields[v])) : -101.0f;
        }
        rows << row;
    }
    return true;
}

bool Delete(const QString &databasePath, Table table, const QString &serialNo, const QString &userId,
            QString *error)
{
    DbSession db(databasePath);
    if (!db.isOpen() ||
        !db.exec(QStringLiteral("DELETE FROM %1 WHERE SerialNo = ? AND UserID = ?").arg(TableName(table)),
                 {serialNo, userId})) {
        *error = db.errorText();
        return false;
    }
    return true;
}

} // namespace latest
