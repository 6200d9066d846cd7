/*
 * Reads and deletes rows of the latest-calibration and latest-bump-test tables, opening a
 * DbSession for each call. Read looks up every column's position once, then turns each result row
 * into a Row of five Gas entries, reading null, empty or missing columns as empty text, 0, or -101
 * for the three values. Delete removes rows by serial number and user ID. Both return false and
 * copy the session's error text when the database fails.
 */
#include "ui/history/LatestRows.h"

#include "foundation/DbSession.h"
#include "logs/snapshot_history/StoredRows.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace latest {
namespace {

// Any value other than Calibration selects the bump-test table; the name is spliced into both
// statements.
QString TableName(Table t)
{
    return t == Table::Calibration ? QStringLiteral("cLatestHist") : QStringLiteral("cLatestBumpHist");
}

} // namespace

bool Read(const QString &databasePath, Table table, QList<Row> &rows, QString *error)
{
    // Cleared first, so a failed read leaves rows empty rather than holding an earlier list.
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
    // A bump test has two value columns; the empty third name gives index -1 below, so every bump
    // row's third value reads -101.
    const std::array<const char *, 3> valueFields = cal ? std::array<const char *, 3>{"Before", "After", "AutoCal"}
                                                        : std::array<const char *, 3>{"Result", "Concentration", ""};
    // Column positions looked up once: the tables are wide and the lists long.
    const QSqlRecord rec = q.record();
    // indexOf gives -1 for a column the table lacks, and text and number both read -1 as null.
    auto at = [&rec](const QString &name) { return rec.indexOf(name); };
    const int serial = at(QStringLiteral("SerialNo")), user = at(QStringLiteral("UserID")),
              station = at(QStringLiteral("StationID")), written = at(QStringLiteral("WriteDates")),
              limit = at(cal ? QStringLiteral("CalLimit") : QStringLiteral("BumpLimit"));
    struct GasAt {
        int name, point, enable, date;
        std::array<int, 3> values;
    };
    std::array<GasAt, 5> gasAt{};
    for (int g = 0; g < 5; ++g) {
        GasAt &a = gasAt[size_t(g)];
        a.name = at(snaprows::GasColumn(g, "Name"));
        a.point = at(snaprows::GasColumn(g, "Point"));
        a.enable = at(snaprows::GasColumn(g, "Enable"));
        a.date = at(snaprows::GasColumn(g, dateField));
        for (size_t v = 0; v < valueFields.size(); ++v)
            a.values[v] = *valueFields[v] ? at(snaprows::GasColumn(g, valueFields[v])) : -1;
    }
    // Null, '' and missing read alike: no text, no date, -101 for a number.
    auto text = [&q](int i) { return i < 0 ? QString() : q.value(i).toString(); };
    auto number = [&q](int i, double null) {
        const QVariant v = i < 0 ? QVariant() : q.value(i);
        bool ok = false;
        const double d = v.toDouble(&ok);
        return (v.isNull() || !ok) ? null : d;
    };
    while (q.next()) {
        Row row;
        row.serialNo = text(serial);
        row.userId = text(user);
        row.stationId = text(station);
        row.writeDates = number(written, 0);
        // The limit in days is cut to qint16 after a null reads as 0.
        row.limit = qint16(number(limit, 0));
        for (size_t g = 0; g < 5; ++g) {
            Gas &gas = row.gases[g];
            const GasAt &a = gasAt[g];
            gas.name = text(a.name);
            gas.point = qint16(number(a.point, 0));
            // Any non-zero Enable value counts as enabled; null or missing is disabled.
            gas.enabled = number(a.enable, 0) != 0;
            gas.date = number(a.date, 0);
            for (size_t v = 0; v < 3; ++v)
                gas.values[v] = float(number(a.values[v], -101));
        }
        rows << row;
    }
    return true;
}

// Only the table name is spliced in; serial number and user ID go in as bound values.
bool Delete(const QString &databasePath, Table table, const QString &serialNo, const QString &userId,
            QString *error)
{
    // A failed open skips the statement, so the error text is then the open's.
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
