/*
 * Holds the leak-check rows read back from the Leak table for one stored log, with row accessors
 * that give no-data values outside the rows held. ReLoad keeps SeqNo across the clear, lets
 * SelectPeriodRows build and run the query, and copies each result row's key, date, IDs and mode
 * together with its Gas4 columns into slot 3; the other slots keep their defaults.
 */
#include "logs/snapshot_history/clsLeak.h"

#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "logs/snapshot_history/RowTable.h"
#include "logs/snapshot_history/StoredRows.h"

using snaprows::ColumnReader;

clsLeak::clsLeak() { ClearDatas(); }

void clsLeak::ClearDatas()
{
    clsLogRecord::ClearDatas();
    m_error = false;
    m_duplicate = false;
    m_key.clear();
    m_rows.clear();
    m_leakCount = 0;
}

void clsLeak::setLeakCount(qint32 n)
{
    // A negative count becomes 0; resize keeps the existing rows and adds default ones, whose
    // slots read as no data.
    m_leakCount = qMax(n, 0);
    m_rows.resize(size_t(m_leakCount));
}

QString clsLeak::StationID(qint32 row) const { return rowtable::Field(m_rows, row, &Row::StationID, QString()); }
QString clsLeak::UserID(qint32 row) const { return rowtable::Field(m_rows, row, &Row::UserID, QString()); }
double clsLeak::GasDate(qint32 row) const { return rowtable::Field(m_rows, row, &Row::Date, modDate::EmptyImageDate); }
QString clsLeak::GasMode(qint32 row) const { return rowtable::Field(m_rows, row, &Row::Mode, QString()); }

clsLeak::Slot clsLeak::slotAt(qint32 row, qint16 slot) const
{
    return rowtable::Slot(m_rows, row, &Row::Gas, slot, Slot{});
}

float clsLeak::GasValue(qint32 row, qint16 slot) const { return slotAt(row, slot).Value; }
float clsLeak::GasFullScale(qint32 row, qint16 slot) const { return slotAt(row, slot).Full; }
qint16 clsLeak::GasEvent(qint32 row, qint16 slot) const { return slotAt(row, slot).Sts; }
qint16 clsLeak::GasPoint(qint32 row, qint16 slot) const { return slotAt(row, slot).Point; }
qint16 clsLeak::GasDesit(qint32 row, qint16 slot) const { return slotAt(row, slot).Desit; }
QString clsLeak::GasUnit(qint32 row, qint16 slot) const { return slotAt(row, slot).Unit; }

bool clsLeak::ReLoad()
{
    // SeqNo is saved and put back around ClearDatas so that the query still selects the log it
    // names.
    const qint64 seqNo = m_seqNo;
    ClearDatas();
    m_seqNo = seqNo;
    DbSession db(databasePath());
    QSqlQuery rows;
    // On a false return the rows stay cleared and LeakCount stays 0.
    if (!SelectPeriodRows(db, QStringLiteral("Leak"), rows))
        return false;
    const ColumnReader r(rows);
    while (rows.next()) {
        Row row;
        row.SeqNo = r.key(QStringLiteral("SeqNo"), 0);
        row.Date = r.number(QStringLiteral("Dates"), modDate::EmptyImageDate);
        row.UserID = r.text(QStringLiteral("UserID"), QString());
        row.StationID = r.text(QStringLiteral("StationID"), QString());
        row.Mode = r.text(QStringLiteral("Mode"), QString());
        Slot &s = row.Gas[3];
        s.Full = r.single(QStringLiteral("Gas4Full"));
        // Desit is rounded half to even before narrowing, so 2.5 gives 2 and 3.5 gives 4 instead
        // of being cut off.
        s.Desit = qint16(modNumber::RoundHalfEven(r.number(QStringLiteral("Gas4Desit"), -101)));
        s.Point = qint16(r.number(QStringLiteral("Gas4Point"), -101));
        s.Unit = r.text(QStringLiteral("Gas4Unit"), QString());
        s.Value = r.single(QStringLiteral("Gas4val"));
        s.Sts = qint16(r.number(QStringLiteral("Gas4sts"), -101));
        m_rows.push_back(row);
    }
    // LeakCount always equals the number of rows read.
    m_leakCount = qint32(m_rows.size());
    return true;
}
