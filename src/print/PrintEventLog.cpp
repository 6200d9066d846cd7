/*
 * Prints one event log. KindOf maps DataType to a fixed query, the column heads and a builder for
 * the row cells. The log head is read by SeqNo; its first column gives the RelNo that selects the
 * events. Events are printed newest first, numbered from 1, with the heads repeated after each
 * break. A kind outside the map prints only the two blank rows.
 */
#include "print/frmPrint.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ResText.h"
#include "foundation/modGasCommon.h"
#include "print/PrintError.h"
#include "print/PrintTarget.h"
#include "foundation/modDate.h"

#include <QSqlError>

using modMain::ResText;

namespace {

// One printed event kind: its table (from this fixed map, never from the
// request), the column heads and the row cells of a query row.
struct EventKind {
    // Has one placeholder, bound to the RelNo read from the log head.
    const char *sql;
    QStringList heads;
    std::function<QStringList(const QSqlQuery &)> cells;
    // Indices count the leading number as cell 0; for SensorHistory, {4} is FullScale after
    // number, date, SensorNo and GasName.
    QList<int> centred; // row cells printed centred (the number always is)
};

QString Date(const QVariant &v)
{
    // A Null date prints empty; anything else is read as a serial date number.
    return v.isNull() ? QString() : modDate::GeneralDate(v.toDouble());
}

// A Null prints as an empty text.
QString Plain(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

std::optional<EventKind> KindOf(qint32 kind)
{
    const QString no = ResText(5620);
    const QString date = ResText(5621);
    // Shared by alarm and trouble events: the Alarm_Type code is turned into its short status
    // text.
    auto gasEvent = [](const QSqlQuery &q) {
        return QStringList{Date(q.value(QStringLiteral("Dates"))), Plain(q.value(QStringLiteral("GasName"))),
                           modGasCommon::StatusCodeShortText(q.value(QStringLiteral("Alarm_Type")).toInt())};
    };
    switch (kind) {
    case PrintKind::AlarmEvents:
        return EventKind{"SELECT Dates, GasName, Alarm_Type FROM Alarm_Event WHERE RelNo = ? ORDER BY Dates DESC",
                         {no, date, QStringLiteral("Gas"), QStringLiteral("Event")}, gasEvent, {}};
    case PrintKind::TroubleEvents:
        return EventKind{"SELECT Dates, GasName, Alarm_Type FROM Trouble_Event WHERE RelNo = ? ORDER BY Dates DESC",
                         {no, date, QStringLiteral("Gas/Body"), QStringLiteral("Event")}, gasEvent, {}};
    case PrintKind::PowerEvents:
        return EventKind{"SELECT Dates, Power_Type FROM Power_Event WHERE RelNo = ? ORDER BY Dates DESC",
                         {no, date, QStringLiteral("Power")},
                         [](const QSqlQuery &q) {
                             // Any non-zero Power_Type prints ON; zero, or a Null that reads as 0,
                             // prints OFF.
                             return QStringList{Date(q.value(QStringLiteral("Dates"))),
                                                q.value(QStringLiteral("Power_Type")).toInt() != 0
                                                    ? QStringLiteral("ON")
                                                    : QStringLiteral("OFF")};
                         },
                         {}};
    case PrintKind::SensorHistory:
        return EventKind{
            "SELECT Dates, SensorNo, GasName, FullScale FROM SensorHistory WHERE RelNo = ? ORDER BY Dates DESC",
            {no, date, QStringLiteral("SensorNO"), QStringLiteral("Gas"), QStringLiteral("FullScale")},
            [](const QSqlQuery &q) {
                return QStringList{Date(q.value(QStringLiteral("Dates"))), Plain(q.value(QStringLiteral("SensorNo"))),
                                   Plain(q.value(QStringLiteral("GasName"))),
                                   Plain(q.value(QStringLiteral("FullScale")))};
            },
            {4}};
    default:
        return std::nullopt;
    }
}

} // namespace

void frmPrint::PrintEventLog(PrintTarget &target)
{
    SetColumnStops(target, {0.02f, 0.10f, 0.40f, 0.55f, 0.70f, 0.85f, 1.0f});
    target.ForeColor(0);
    PrintRow(target, {});
    PrintRow(target, {});
    const std::optional<EventKind> kind = KindOf(DataType);
    if (!kind)
        return;

    DbSession db(modMain::DatabasePath());
    if (!db.isOpen())
        throw PrintError::Failed(db.errorText());
    qint64 relNo = 0;
    {
        // The columns are listed in the order the value(0) to value(4) reads below rely on.
        QSqlQuery head = modMain::OpenLogHeadQuery(db, QStringLiteral("SeqNo, SerialNo, StationID, UserID, Dates"),
                                                   ModelName, QStringLiteral("SeqNo = ?"), {}, {SeqNo});
        if (!head.isActive())
            throw PrintError::Failed(head.lastError().text());
        // An active query with no row means no head matches SeqNo, and the job stops with
        // LogNotFound.
        if (!head.next())
            throw PrintError::LogNotFound();
        relNo = head.value(0).toLongLong();

        // The block ends the head query before the event query runs on the same session.
        AlignAll(AlignCenter);
        // The middle cell is left empty, so the values land in the third column, under the third
        // stop.
        PrintRow(target, {ResText(5604), QString(), ResText(5605)});
        ThinRule(target);
        PrintRow(target, {});
        AlignAll(AlignLeft);
        PrintRow(target, {ResText(5608), QString(), Plain(head.value(1))});
        PrintRow(target, {ResText(5609), QString(), Plain(head.value(2))});
        PrintRow(target, {ResText(5610), QString(), Plain(head.value(3))});
        PrintRow(target, {ResText(5668), QString(), Date(head.value(4))});
        PrintRow(target, {});
        PrintRow(target, {});
    }

    // The RelNo is bound as the only parameter; the table name comes only from KindOf's fixed map.
    QSqlQuery rows = db.select(QString::fromLatin1(kind->sql), {relNo});
    if (!rows.isActive())
        throw PrintError::Failed(db.errorText().isEmpty() ? rows.lastError().text() : db.errorText());
    // A log with no events ends after its head, without column heads.
    bool more = rows.next();
    if (!more)
        return;

    auto rowAlign = [&] {
        AlignAll(AlignLeft);
        ColumnAlign[0] = AlignCenter;
        // Index 0 and the kind's listed cells are centred; the others keep the left alignment set
        // just before.
        for (int c : kind->centred)
            ColumnAlign[size_t(c)] = AlignCenter;
    };
    auto columnHeads = [&] {
        AlignAll(AlignCenter);
        PrintRow(target, kind->heads);
        rowAlign();
        ThinRule(target);
    };

    columnHeads();
    // The cells are read from the current row before next() moves on, so CheckPageBreak learns
    // whether another event follows.
    for (qint32 number = 1; more; ++number) {
        PrintRow(target, QStringList{QString::number(number)} + kind->cells(rows));
        more = rows.next();
        if (CheckPageBreak(target, more))
            columnHeads();
    }
}
