/*
 * Parses one snapshot or leak-check record of a memory image, stores it once, and reads stored
 * snapshots back. SetHeader reads the header with the snapshot rules and names the log from its
 * mode, date and serial number; SetData fills the single parsed row 0. Update either takes an
 * equal head not yet taken in this download, or writes a new head plus one SnapShot or Leak row in
 * one transaction. ReLoad instead fills m_rows from the SnapShot rows SelectPeriodRows returns.
 */
#include "logs/snapshot_history/clsSnapShot.h"

#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modUtilities.h"
#include "instrument/clsInstrument.h"
#include "link/modBinaryDump.h"
#include "logs/snapshot_history/RowTable.h"
#include "logs/snapshot_history/StoredRows.h"
#include "logs/common/LogStore.h"

using modBinaryDump::ByteAt;
using snaprows::BlankIfEmpty;
using snaprows::ColumnReader;
using snaprows::GasColumn;
using logstore::SingleValue;

namespace {

// Snapshot blocks also name gas slots by 32..; 02.. and 42.. set the kind
// of sampling, and a scale word DD DD is the marker.
const HeaderRules kSnapRules{.GasCodeBases = {0x02, 0x22, 0x32, 0x42}, .ScaleDdMarker = true, .SetSampling = true};

// Modes 2 and 3 are leak checks, stored with Types 13 in the Leak table as PEAK and BASE.
bool IsLeakMode(qint16 mode) { return mode == 2 || mode == 3; }

} // namespace

clsSnapShot::clsSnapShot() { ClearDatas(); }

void clsSnapShot::ClearDatas()
{
    clsLogRecord::ClearDatas();
    m_error = false;
    m_duplicate = false;
    m_key.clear();
    // One row stays allocated even when empty, because SetData, undatedStored and both store steps
    // read row 0.
    m_rows.assign(1, Row{});
    m_snapCount = 0;
}

void clsSnapShot::setSnapCount(qint32 n)
{
    m_snapCount = qMax(n, 0);
    // At least one row is kept for the same reason, while SnapCount may be 0.
    m_rows.resize(size_t(qMax(m_snapCount, 1)));
}

clsSnapShot::Row &clsSnapShot::rowAt(qint32 row)
{
    if (m_rows.size() <= size_t(row))
        m_rows.resize(size_t(row) + 1);
    return m_rows[size_t(row)];
}

float clsSnapShot::GasValue(qint16 gas, qint32 row) const { return rowtable::Slot(m_rows, row, &Row::Value, gas, -101.0f); }
float clsSnapShot::GasEvent(qint16 gas, qint32 row) const { return rowtable::Slot(m_rows, row, &Row::Event, gas, -101.0f); }

void clsSnapShot::setGasEvent(qint16 gas, qint32 row, const QVariant &value)
{
    bool ok = false;
    const float v = value.toFloat(&ok);
    // A value that is not a number, a negative row or a slot outside 0-5 is ignored; a row past
    // the end grows m_rows.
    if (ok && row >= 0 && gas >= 0 && gas <= 5)
        rowAt(row).Event[size_t(gas)] = v;
}

double clsSnapShot::GasDate(qint32 row) const { return rowtable::Field(m_rows, row, &Row::Date, modDate::EmptyImageDate); }
QString clsSnapShot::StationID(qint32 row) const { return rowtable::Field(m_rows, row, &Row::StationID, QString()); }
QString clsSnapShot::UserID(qint32 row) const { return rowtable::Field(m_rows, row, &Row::UserID, QString()); }

bool clsSnapShot::SetHeader(const QByteArray &block, qint32 &st)
{
    LogHeader &h = m_header;
    ParseLogHeader(block, st, h, kSnapRules);
    const qint16 mode = h.LunchBreak;
    // For example, mode 2 at day 05, 14:03:09 with serial X1 gives lk05140309_X1; a mode outside
    // 0-3 gives no prefix.
    const QString prefix = (mode == 0 || mode == 1) ? QStringLiteral("ss")
                           : IsLeakMode(mode)       ? QStringLiteral("lk")
                                                    : QString();
    h.Names = prefix + modDate::Format(h.Dates, QStringLiteral("ddHHmmss")) + QLatin1Char('_') + h.SerialNo;
    h.FolderID = modDate::Format(h.Dates, QStringLiteral("MM/yy"));
    // Last records when this record was parsed.
    h.Last = modDate::Now();
    return true;
}

bool clsSnapShot::SetData(const QByteArray &block, qint32 &st, qint32 /*unused*/)
{
    LogHeader &h = m_header;
    Row &row = rowAt(0);
    auto reading = [&](qint32 at, int gas) {
        const float value = DecodeValueWord(ByteAt(block, at), ByteAt(block, at + 1), h.Gas[size_t(gas)].Point);
        row.Value[size_t(gas)] = value;
        row.Event[size_t(gas)] = ByteAt(block, at + 2);
    };
    if (h.LunchBreak == 0 || h.LunchBreak == 1) {
        // Five 3-byte readings (a value word, then an event byte); st then moves 17 bytes, two
        // more than the 15 it reads.
        for (int gas = 0; gas < 5; ++gas)
            reading(st + 3 * gas, gas);
        st += 17;
    } else {
        // A leak check measures with the fourth slot; a detector that does
        // not describe it measures with the first slot's gas.
        if (h.Gas[3].Point == -101)
            h.Gas[3] = h.Gas[0];
        reading(st, 3);
        // A leak entry is one 3-byte reading plus one byte that is not read.
        st += 4;
    }
    return true;
}

bool clsSnapShot::Update()
{
    const qint16 mode = m_header.LunchBreak;
    // A record marked by an earlier failure is not stored; a mode outside 0-3 counts as success
    // with nothing stored.
    if (m_error)
        return false;
    if (mode < 0 || mode > 3)
        return true;
    const bool leak = IsLeakMode(mode);
    const qint32 types = leak ? 13 : 11;
    QString why;
    auto fail = [&](const QString &text) { return Failed(text); };
    if (!m_instrument)
        return fail(QStringLiteral("The log %1 has no instrument and is not stored.").arg(m_header.Names));
    DbSession db(databasePath());
    if (!db.isOpen())
        return fail(db.errorText());
    DbTransaction tx(db);
    if (!tx.started())
        return fail(db.errorText());
    // Rows stored or matched by this download are no match: two logs of one
    // image are never taken for one another.
    QList<qint64> keys;
    if (!logstore::SameLogHeads(db, m_header, types, m_modelName, keys, &why))
        return fail(why);
    // Heads already matched or written in this download are dropped, and the first one left is the
    // match.
    keys = logstore::Untaken(QStringLiteral("Log_head"), keys);
    qint64 stored = keys.isEmpty() ? -1 : keys.front();
    // For an undated header an equal head is not enough: undatedStored also compares the readings
    // and sets stored to -1 when no candidate matches.
    if (stored >= 0 && logstore::Undated(m_header) && !undatedStored(db, keys, types, leak, stored, &why))
        return fail(why);
    if (stored >= 0) {
        // A match is only marked as taken; nothing has been written, so no commit is needed.
        logstore::Take(QStringLiteral("Log_head"), stored);
        return true;
    }
    const qint64 logKey = logstore::NextKey(db, QStringLiteral("Log_head"));
    if (logKey < 0)
        return fail(db.errorText());
    LogHeader head = m_header;
    head.Dcount = 1;
    if (!logstore::InsertLogHead(db, logKey, head, types, m_instrument->RomNumber(), m_modelName, true, &why))
        return fail(why);
    // Leak modes write only slot 3 to Leak; modes 0 and 1 write all five slots to SnapShot.
    if (!(leak ? storeLeakCheck(db, logKey, &why) : storeSnapShot(db, logKey, &why)))
        return fail(why);
    if (!tx.commit())
        return fail(db.errorText());
    // The new head is taken only once it is committed.
    logstore::Take(QStringLiteral("Log_head"), logKey);
    return true;
}

// Walks the candidate heads in order. A detail row matches when, for leaks, its mode text agrees,
// and every compared slot's val and sts are non-Null and equal to this record's reading passed
// through SingleValue; the head row must then also pass SameHeadRow. The first candidate passing
// both becomes stored.
bool clsSnapShot::undatedStored(DbSession &db, const QList<qint64> &keys, qint32 types, bool leak, qint64 &stored,
                                QString *why) const
{
    stored = -1;
    const Row &row = m_rows.front();
    const QList<int> gases = leak ? QList<int>{3} : QList<int>{0, 1, 2, 3, 4};
    for (qint64 key : std::as_const(keys)) {
        QSqlQuery &q = db.selectReused(leak ? QStringLiteral("SELECT * FROM Leak WHERE RelNo = ?")
                                            : QStringLiteral("SELECT * FROM SnapShot WHERE RelNo = ?"),
                                       {key});
        if (!q.isActive()) {
            *why = db.errorText();
            return false;
        }
        bool same = false;
        // The scan stops at the first matching row.
        while (q.next() && !same) {
            const ColumnReader r(q);
            same = !leak || r.value(QStringLiteral("Mode")).toString() ==
                                (m_header.LunchBreak == 2 ? QLatin1String("PEAK") : QLatin1String("BASE"));
            for (int g : gases) {
                const QVariant value = r.value(GasColumn(g, "val"));
                const QVariant status = r.value(GasColumn(g, "sts"));
                same = same && !value.isNull() && !status.isNull() &&
                       value.toDouble() == SingleValue(row.Value[size_t(g)]).toDouble() &&
                       status.toLongLong() == qint64(row.Event[size_t(g)]);
            }
        }
        // Finished before the next candidate reuses the query.
        q.finish();
        // Clean air reads the same on every snapshot: the head (log number,
        // gas list) must be the same as well.
        LogHeader head = m_header;
        head.Dcount = 1;
        if (same && !logstore::SameHeadRow(db, key, head, types, m_modelName, true, true,
                                           {QStringLiteral("last")}, same, why))
            return false;
        if (same) {
            stored = key;
            return true;
        }
    }
    return true;
}

bool clsSnapShot::storeSnapShot(DbSession &db, qint64 logKey, QString *why) const
{
    const qint64 key = logstore::NextKey(db, QStringLiteral("SnapShot"));
    if (key < 0) {
        *why = db.errorText();
        return false;
    }
    // The statement is the same for every snapshot: made once.
    static const QString insert = [] {
        QStringList columns = snaprows::DetailHeadColumns();
        for (int g = 0; g < 5; ++g)
            for (const char *field : {"Name", "Full", "Desit", "Point", "Unit", "Enable", "val", "sts"})
                columns << GasColumn(g, field);
        return snaprows::InsertStatement(QStringLiteral("SnapShot"), columns);
    }();
    const LogHeader &h = m_header;
    QStringList columns;
    QVariantList values;
    snaprows::DetailHead(key, logKey, h, h.Dates, columns, values);
    const Row &row = m_rows.front();
    for (int g = 0; g < 5; ++g) {
        const GasChannel &gas = h.Gas[size_t(g)];
        // Empty names and units are written as one blank.
        values << BlankIfEmpty(gas.Name) << SingleValue(gas.Full) << SingleValue(gas.Desit) << gas.Point
               << BlankIfEmpty(gas.Unit) << (gas.Enable ? 1 : 0) << SingleValue(row.Value[size_t(g)])
               << qint32(row.Event[size_t(g)]);
    }
    return snaprows::InsertRow(db, insert, values, why);
}

// Writes slot 3 only, together with the folder and the PEAK or BASE mode; the statement is built
// on each call from the column list.
bool clsSnapShot::storeLeakCheck(DbSession &db, qint64 logKey, QString *why) const
{
    const qint64 key = logstore::NextKey(db, QStringLiteral("Leak"));
    if (key < 0) {
        *why = db.errorText();
        return false;
    }
    const LogHeader &h = m_header;
    const GasChannel &gas = h.Gas[3];
    const Row &row = m_rows.front();
    QStringList columns;
    QVariantList values;
    snaprows::DetailHead(key, logKey, h, h.Dates, columns, values);
    columns << QStringLiteral("FolderID") << QStringLiteral("Mode") << QStringLiteral("Gas4Name")
            << QStringLiteral("Gas4Full") << QStringLiteral("Gas4Desit") << QStringLiteral("Gas4Point")
            << QStringLiteral("Gas4Unit") << QStringLiteral("Gas4Enable") << QStringLiteral("Gas4val")
            << QStringLiteral("Gas4sts");
    values << BlankIfEmpty(h.FolderID) << (h.LunchBreak == 2 ? QStringLiteral("PEAK") : QStringLiteral("BASE"))
           << BlankIfEmpty(gas.Name) << SingleValue(gas.Full) << SingleValue(gas.Desit) << gas.Point
           << BlankIfEmpty(gas.Unit) << (gas.Enable ? 1 : 0) << SingleValue(row.Value[3]) << qint32(row.Event[3]);
    return snaprows::InsertRow(db, QStringLiteral("Leak"), columns, values, why);
}

bool clsSnapShot::ReLoad()
{
    const qint64 seqNo = m_seqNo;
    ClearDatas();
    m_seqNo = seqNo;
    DbSession db(databasePath());
    QSqlQuery rows;
    // On a false return the record stays cleared with SnapCount 0.
    if (!SelectPeriodRows(db, QStringLiteral("SnapShot"), rows))
        return false;
    const ColumnReader r(rows);
    qint32 n = 0;
    while (rows.next()) {
        Row &row = rowAt(n++);
        row.Date = r.number(QStringLiteral("Dates"), modDate::EmptyImageDate);
        row.UserID = r.text(QStringLiteral("UserID"), QString());
        row.StationID = r.text(QStringLiteral("StationID"), QString());
        for (int g = 0; g < 5; ++g) {
            row.Value[size_t(g)] = r.single(GasColumn(g, "val"));
            // A Null event reads as -101, like a Null value.
            row.Event[size_t(g)] = r.single(GasColumn(g, "sts"));
        }
    }
    // setSnapCount keeps at least one row, so an empty result gives SnapCount 0 with one cleared
    // row.
    setSnapCount(n);
    return true;
}
