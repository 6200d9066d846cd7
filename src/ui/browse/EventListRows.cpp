/*
 * Reads the event-list logs, types 5 to 8, each kind with a fixed title, table and column heads.
 * ReadEventListRows first finds the log's head row by SeqNo within the model. It then selects that
 * kind's event rows by RelNo, newest first, and turns each row into text fields in a way that
 * depends on the kind. EventListTitle returns the title from the same table.
 */
#include "ui/browse/EventListRows.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/modGasCommon.h"
#include "logs/snapshot_history/StoredRows.h"

namespace browse {

namespace {

struct Kind {
    qint32 types;
    const char *title;
    const char *table; // a fixed table name of the schema, never a value
    QStringList heads;
};

const Kind *KindOf(qint32 types)
{
    // Built once; any types value outside 5 to 8 finds no entry.
    static const Kind kinds[] = {
        {5, "KM-7160 Data Sample (Alarm Events)", "Alarm_Event", {QStringLiteral("Gas"), QStringLiteral("Event")}},
        {6, "KM-7160 Data Sample (Trouble Events)", "Trouble_Event",
         {QStringLiteral("Gas/Body"), QStringLiteral("Event")}},
        {7, "KM-7160 Data Sample (Power Events)", "Power_Event", {QStringLiteral("Power")}},
        {8, "KM-7160 Data Sample (Sensor History)", "SensorHistory",
         {QStringLiteral("SensorNO"), QStringLiteral("Gas"), QStringLiteral("FullScale")}},
    };
    for (const Kind &k : kinds)
        if (k.types == types)
            return &k;
    return nullptr;
}

} // namespace

QString EventListTitle(qint32 types)
{
    const Kind *k = KindOf(types);
    return k ? QString::fromLatin1(k->title) : QString();
}

bool ReadEventListRows(qint32 types, qint64 seqNo, const QString &model, EventListRows &out, QString *error)
{
    const Kind *kind = KindOf(types);
    // An unknown kind returns false, with neither out nor *error touched.
    if (!kind)
        return false;
    // Once the kind is known, out is cleared and its heads are set, so those heads are still there
    // if a later step fails.
    out = EventListRows{};
    out.heads = kind->heads;
    DbSession db(modMain::DatabasePath());
    if (!db.isOpen()) {
        *error = db.errorText();
        return false;
    }
    // If no head row is found this stays 0, and the event query runs with RelNo 0.
    qint64 relNo = 0;
    {
        QSqlQuery head =
            modMain::OpenLogHeadQuery(db, QStringLiteral("*"), model, QStringLiteral("SeqNo = ?"), {}, {seqNo});
        if (!head.isActive()) {
            *error = db.errorText();
            return false;
        }
        if (head.first()) {
            const snaprows::ColumnReader h(head);
            out.headFound = true;
            // The head row's own SeqNo is the RelNo that links its event rows.
            relNo = qint64(h.number(QStringLiteral("SeqNo"), 0));
            out.serialNo = h.text(QStringLiteral("SerialNo"), QString());
            out.stationID = h.text(QStringLiteral("StationID"), QString());
            out.userID = h.text(QStringLiteral("UserID"), QString());
            out.headDate = h.value(QStringLiteral("Dates"));
        }
    }
    // Only the sensor history checks that its table exists; if the table is missing the read
    // succeeds with no rows.
    if (types == 8 && !db.tableExists(QStringLiteral("SensorHistory")))
        return true;
    QSqlQuery rows = db.select(
        QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY Dates DESC").arg(QLatin1String(kind->table)), {relNo});
    if (!rows.isActive()) {
        *error = db.errorText();
        return false;
    }
    while (rows.next()) {
        const snaprows::ColumnReader r(rows);
        EventListRows::Row row;
        row.date = r.value(QStringLiteral("Dates"));
        switch (types) {
        case 5:
        case 6:
            // Alarm and trouble events give the gas name and the short text of their Alarm_Type
            // code.
            row.fields << r.text(QStringLiteral("GasName"), QString())
                       << modGasCommon::StatusCodeShortText(qint32(r.number(QStringLiteral("Alarm_Type"), 0)));
            break;
        case 7:
            // The Power_Type flag is shown as ON or OFF.
            row.fields << (r.flag(QStringLiteral("Power_Type"), false) ? QStringLiteral("ON") : QStringLiteral("OFF"));
            break;
        default:
            // Only type 8 reaches this branch, since KindOf admits only 5 to 8; its three columns
            // are shown as plain text.
            for (const char *col : {"SensorNo", "GasName", "FullScale"})
                row.fields << r.value(QString::fromLatin1(col)).toString();
            break;
        }
        out.rows << row;
    }
    return true;
}

} // namespace browse
