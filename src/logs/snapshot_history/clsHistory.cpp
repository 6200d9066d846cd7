/*
 * Turns history blocks of a memory image into rows of calibration or bump-test results, stores
 * them, and reads a stored log back. SetHeader reads the block header with the history rules, and
 * SetData then takes one entry at a time, merging entries of one date into one row, so
 * m_rows[0..m_dcount) holds the parsed rows. HistoryUpdate writes the head and every row not yet
 * stored inside one transaction, and marks the keys it matched or wrote as taken only after the
 * commit. ReLoad instead fills m_rows from the database, counted by m_dataCount, newest date
 * first.
 */
#include "logs/snapshot_history/clsHistory.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modUtilities.h"
#include "instrument/clsInstrument.h"
#include "link/modBinaryDump.h"
#include "logs/snapshot_history/RowTable.h"
#include "logs/snapshot_history/StoredRows.h"
#include "logs/common/LogStore.h"

#include <QFileInfo>

using modBinaryDump::ByteAt;
using modBinaryDump::ImageError;
using snaprows::ColumnReader;
using snaprows::GasColumn;

namespace {

// History blocks name gas slots by 02.., 22.. and 42.. without touching the
// kind, and their scale words are plain numbers.
const HeaderRules kHistoryRules{.GasCodeBases = {0x02, 0x22, 0x42}, .ScaleDdMarker = false, .SetSampling = false};

// HistoryUpdate picks the table from the sampling kind and ReLoad from the stored Types (3 gives
// cHistory), so a calibration log is read back from the table it was written to.
QString DetailTable(bool bump) { return bump ? QStringLiteral("Bump") : QStringLiteral("cHistory"); }

} // namespace

clsHistory::clsHistory()
{
    // Slot 5 starts blank with 0 decimals: entries for it are taken even when
    // no header entry describes it. Nothing outside the record reads it.
    GasChannel &extra = m_header.Gas[5];
    extra = GasChannel{};
    // Point 0 is not the no-data value -101, so SetData decodes entries with code 0x65 or 0x75
    // instead of skipping them.
    extra.Full = extra.Desit = extra.Avr = extra.Max = extra.Min = 0;
    extra.Warning = extra.Alarm = extra.Stel = extra.Twa = extra.Ratio = 0;
    extra.Point = 0;
    extra.MaxDate = extra.MinDate = 0;
    ClearDatas();
}

void clsHistory::ClearDatas()
{
    // The key is kept across the base reset so that ReLoad, which clears first, still selects the
    // log m_seqNo names.
    const qint64 seqNo = m_seqNo;
    clsLogRecord::ClearDatas();
    m_seqNo = seqNo;
    // The instrument is forgotten on every clear, so it has to be set again before HistoryUpdate,
    // which refuses a record without one.
    m_instrument = nullptr;
    m_error = false;
    m_rows.clear();
    m_dcount = 0;
}

bool clsHistory::SetHeader(const QByteArray &block, qint32 &st)
{
    // Returns true whenever the parse returns; a header that runs past the block can only fail by
    // throwing.
    ParseLogHeader(block, st, m_header, kHistoryRules);
    return true;
}

bool clsHistory::SetData(const QByteArray &block, qint32 &st)
{
    // The code byte picks both kind and slot: 0x63 is a calibration entry for slot 3 and 0x72 a
    // bump entry for slot 2; a code below 0x60, from 0x66 to 0x6F, or above 0x75 gives a gas
    // outside 0..5 and throws.
    const quint8 code = ByteAt(block, st);
    const bool bump = code >= 0x70;
    // Sampling is set again by every entry, so the last entry of the block decides whether
    // HistoryUpdate stores the log as a bump test.
    m_header.Sampling = bump ? 1 : 0;
    const int gas = code - (bump ? 0x70 : 0x60);
    if (gas < 0 || gas > 5)
        throw ImageError(QStringLiteral("History entry code 0x%1 names no gas slot").arg(code, 2, 16, QLatin1Char('0')));
    // A calibration entry is the code byte plus two value words; a bump entry adds a result byte
    // at offset 5.
    const int size = bump ? 6 : 5;
    const qint16 point = m_header.Gas[size_t(gas)].Point;
    // A slot whose Point is still the no-data value -101 gets no row, but st still moves on by
    // size below.
    if (point != -101) {
        // Read the whole entry before a row is opened, so a cut entry adds nothing.
        const quint8 result = bump ? ByteAt(block, st + 5) : 0;
        const float before = DecodeValueWord(ByteAt(block, st + 1), ByteAt(block, st + 2), point);
        const float after = DecodeValueWord(ByteAt(block, st + 3), ByteAt(block, st + 4), point);
        // Entries of one date share a row.
        if (m_dcount > 0 && m_rows[size_t(m_dcount - 1)].Dates == m_header.Dates)
            --m_dcount;
        Row &row = rowAt(m_dcount);
        row.Dates = m_header.Dates;
        Cell &c = row.Gas[size_t(gas)];
        c.Before = before;
        c.After = after;
        // Judge is the result byte plus one, so result byte 0 becomes 1 and 1 becomes 2, leaving 0
        // for calibration entries.
        c.Judge = bump ? qint16(result + 1) : qint16(0);
        ++m_dcount;
    }
    // st advances for skipped entries too, keeping the parse loop on entry boundaries.
    st += size;
    return true;
}

clsHistory::Row &clsHistory::rowAt(qint32 row)
{
    // Grows m_rows with default rows (no-data values, date 0, key -1) so that any non-negative
    // index can be written.
    if (m_rows.size() <= size_t(row))
        m_rows.resize(size_t(row) + 1);
    return m_rows[size_t(row)];
}

QVariant clsHistory::GasBaseInfo(qint32 types) const
{
    if (types >= 3 && types <= 5)
        return LogNull();
    return clsLogRecord::GasBaseInfo(types);
}

clsHistory::Cell clsHistory::cell(qint16 gas, qint32 row) const
{
    return rowtable::Slot(m_rows, row, &Row::Gas, gas, Cell{});
}

double clsHistory::Dates(qint32 row) const { return rowtable::Field(m_rows, row, &Row::Dates, 0.0); }
qint64 clsHistory::RealSeqNo(qint32 row) const { return rowtable::Field(m_rows, row, &Row::RealSeqNo, qint64(-1)); }
float clsHistory::Before(qint16 gas, qint32 row) const { return cell(gas, row).Before; }
float clsHistory::After(qint16 gas, qint32 row) const { return cell(gas, row).After; }
float clsHistory::Judge(qint16 gas, qint32 row) const { return float(cell(gas, row).Judge); }

qint64 clsHistory::FindLogHead(DbSession &db, qint32 types, QString *error) const
{
    // The IDs are looked up with empty ones turned to dashes by EmptyAsDashes; ORDER BY SeqNo
    // makes the lowest key win when several heads match.
    QSqlQuery &q =
        db.selectReused(QStringLiteral("SELECT SeqNo FROM Log_head WHERE UserID = ? AND StationID = ? "
                                       "AND SerialNo = ? AND Model = ? AND Types = ? ORDER BY SeqNo"),
                        {modMain::EmptyAsDashes(m_header.UserID, 0), modMain::EmptyAsDashes(m_header.StationID, 1),
                         modMain::EmptyAsDashes(m_header.SerialNo, 2), m_modelName, types});
    if (!q.isActive()) {
        if (error)
            *error = db.errorText();
        // -2 lets the caller tell a failed query from -1, which means no head.
        return -2;
    }
    return q.next() ? q.value(0).toLongLong() : -1;
}

bool clsHistory::HistoryUpdate()
{
    QString why;
    auto fail = [&](const QString &text) { return Failed(text); };
    // Checked before anything is touched, so a refused store removes nothing.
    if (!m_instrument)
        return fail(QStringLiteral("The history log %1 has no instrument and is not stored.").arg(m_key));
    const qint32 romNumber = m_instrument->RomNumber();
    // Every fail return before tx.commit() leaves the transaction uncommitted, so the head and its
    // rows are stored together or not at all.
    DbSession db(databasePath());
    if (!db.isOpen())
        return fail(db.errorText());
    DbTransaction tx(db);
    if (!tx.started())
        return fail(db.errorText());

    const bool bump = m_header.Sampling != 0;
    // Types 10 for bump tests and 3 for calibration; ReLoad reads any Types other than 3 as bump.
    const qint32 types = bump ? 10 : 3;
    qint64 key = FindLogHead(db, types, &why);
    if (key == -2)
        return fail(why);
    // The head is stored as a copy with its name, storing time and folder fixed; m_header keeps
    // the parsed values, which DetailHead uses for the rows.
    LogHeader head = m_header;
    head.Names = bump ? QStringLiteral("Bump Test") : QStringLiteral("Calibration Histories");
    head.Dates = modDate::Now();
    head.FolderID = QStringLiteral("-----");
    if (key >= 0) {
        // The head is replaced under its own key, so the rows of earlier
        // downloads stay attached to it.
        if (!logstore::ReplaceLogHead(db, key, head, types, romNumber, m_modelName, false, &why))
            return fail(why);
    } else {
        key = logstore::NextKey(db, QStringLiteral("Log_head"));
        if (key < 0)
            return fail(db.errorText());
        if (!logstore::InsertLogHead(db, key, head, types, romNumber, m_modelName, false, &why))
            return fail(why);
    }
    // A block without a usable entry still stores or refreshes its head.
    if (m_dcount <= 0) {
        if (!tx.commit())
            return fail(db.errorText());
        // RememberHead runs only after a successful commit, as it does on the path with rows.
        logstore::RememberHead(db, key, head, types, romNumber, m_modelName, false);
        return true;
    }

    const QString table = DetailTable(bump);
    // NextKey is asked once; next is then raised by hand for each row inserted.
    qint64 next = logstore::NextKey(db, table);
    if (next < 0)
        return fail(db.errorText());
    QStringList gasColumns;
    // Seven columns per slot, plus Judge for bump tests: 35 columns for calibration and 40 for
    // bump. gasValues appends in exactly this order, because the insert and StoresAs pair values
    // with columns by index.
    for (int g = 0; g < 5; ++g) {
        for (const char *field : {"Name", "Desit", "Point", "Unit", "Enable", "Before", "After"})
            gasColumns << GasColumn(g, field);
        if (bump)
            gasColumns << GasColumn(g, "Judge");
    }
    // What a row of the block writes into those columns.
    auto gasValues = [&](const Row &row) {
        QVariantList values;
        for (int g = 0; g < 5; ++g) {
            const GasChannel &gas = m_header.Gas[size_t(g)];
            const Cell &c = row.Gas[size_t(g)];
            values << gas.Name << logstore::SingleValue(gas.Desit) << gas.Point << gas.Unit << (gas.Enable ? 1 : 0)
                   << logstore::SingleValue(c.Before) << logstore::SingleValue(c.After);
            if (bump)
                values << c.Judge;
        }
        return values;
    };
    // stored holds the earlier rows of this head within the block's dates that no record of this
    // download has taken yet.
    QList<StoredRow> stored;
    if (!storedRows(db, table, key, gasColumns, stored, &why))
        return fail(why);
    const QString insert = snaprows::InsertStatement(table, snaprows::DetailHeadColumns() + gasColumns);
    QStringList columns;
    QVariantList values;
    QList<qint64> taken; // matched or stored here, taken once committed
    for (qint32 i = 0; i < m_dcount; ++i) {
        const Row &row = m_rows[size_t(i)];
        const QVariantList gas = gasValues(row);
        // A row is stored already when an earlier download stored one of the
        // same date that no other record of this download was taken for; at
        // "no date" only one that holds the same entries.
        const bool undated = logstore::UndatedDate(row.Dates);
        // taken is checked first, so a stored row matched once is never matched again by a later
        // row of the same date.
        const auto same = std::find_if(stored.begin(), stored.end(), [&](const StoredRow &s) {
            if (taken.contains(s.SeqNo) || !logstore::HoldsDate({s.Dates}, row.Dates))
                return false;
            // Runs only for undated rows; gas, gasColumns and the stored Values share one order,
            // so k indexes all three.
            for (qsizetype k = 0; undated && k < gas.size(); ++k)
                if (!logstore::StoresAs(s.Values[k], gas[k], gasColumns[k]))
                    return false;
            return true;
        });
        if (same != stored.end()) {
            taken << same->SeqNo;
            continue;
        }
        // Each row's values are its detail head followed by its gas values, in the order of the
        // columns insert was built from.
        snaprows::DetailHead(next, key, m_header, row.Dates, columns, values);
        values << gas;
        if (!snaprows::InsertRow(db, insert, values, &why))
            return fail(why);
        // New keys join taken so that after the commit they are marked by logstore::Take like
        // matched ones, and storedRows then skips them for later records of this download.
        taken << next;
        ++next;
    }
    // Take runs only after the commit, so a failed store marks no key as taken.
    if (!tx.commit())
        return fail(db.errorText());
    for (qint64 k : std::as_const(taken))
        logstore::Take(table, k);
    logstore::RememberHead(db, key, head, types, romNumber, m_modelName, false);
    return true;
}

// Selects this head's rows from the earliest to the latest parsed date, widened by half a second
// each way, skips keys logstore::Taken reports, and keeps each key, date and gas values in
// gasColumns order. HistoryUpdate calls it only when m_dcount > 0, so m_rows.front() exists.
bool clsHistory::storedRows(DbSession &db, const QString &table, qint64 key, const QStringList &gasColumns,
                            QList<StoredRow> &rows, QString *error) const
{
    // Only the dates of this block's rows can match.
    double first = m_rows.front().Dates;
    double last = first;
    for (qint32 i = 0; i < m_dcount; ++i) {
        first = qMin(first, m_rows[size_t(i)].Dates);
        last = qMax(last, m_rows[size_t(i)].Dates);
    }
    // Half a second as a fraction of a day; for a block of one date d the range is [d − 0.5 s, d +
    // 0.5 s).
    constexpr double halfSecond = 0.5 / 86400.0;
    // Table and column names are fixed names of the schema, never values.
    QSqlQuery &q = db.selectReused(
        QStringLiteral("SELECT SeqNo, Dates, %1 FROM %2 WHERE RelNo = ? AND Dates >= ? AND Dates < ? ORDER BY SeqNo")
            .arg(gasColumns.join(u','), table),
        {key, first - halfSecond, last + halfSecond});
    if (!q.isActive()) {
        *error = db.errorText();
        return false;
    }
    while (q.next()) {
        // Columns 0 and 1 are SeqNo and Dates; the gas values start at index 2.
        StoredRow row{q.value(0).toLongLong(), q.value(1).toDouble(), {}};
        if (logstore::Taken(table, row.SeqNo))
            continue;
        for (int k = 0; k < gasColumns.size(); ++k)
            row.Values << q.value(k + 2);
        rows << row;
    }
    return true;
}

bool clsHistory::ReLoad()
{
    ClearDatas();
    // ClearDatas keeps DataCount, so it is zeroed here and every failed ReLoad reports 0 rows.
    m_dataCount = 0;
    if (!QFileInfo::exists(databasePath())) {
        setErrorText(modMain::MissingDatabaseText(databasePath()));
        return false;
    }
    DbSession db(databasePath());
    if (!db.isOpen()) {
        setErrorText(db.errorText());
        return false;
    }
    QSqlQuery head = db.select(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ? AND Model = ?"),
                               {m_seqNo, m_modelName});
    if (!head.isActive() || !head.next()) {
        setErrorText(head.isActive() ? QStringLiteral("The log %1 is not in the database.").arg(m_seqNo)
                                     : db.errorText());
        return false;
    }
    const ColumnReader h(head);
    // A Null Types reads as 0, which is not 3, so the rows are then read from Bump.
    const qint32 types = qint32(h.number(QStringLiteral("Types"), 0));
    m_header.UserID = modMain::EmptyAsDashes(h.text(QStringLiteral("UserID"), QString()), 0);
    m_header.StationID = modMain::EmptyAsDashes(h.text(QStringLiteral("StationID"), QString()), 1);
    m_header.SerialNo = modMain::EmptyAsDashes(h.text(QStringLiteral("SerialNo"), QString()), 2);
    m_header.FolderID = h.text(QStringLiteral("FolderID"), QStringLiteral("00/00"));
    // A Null date falls back to the current time.
    m_header.Dates = h.number(QStringLiteral("Dates"), modDate::Now());
    for (int g = 0; g < 5; ++g) {
        GasChannel &gas = m_header.Gas[size_t(g)];
        gas.Name = h.text(GasColumn(g, "Name"), QString());
        gas.Full = h.single(GasColumn(g, "Full"));
        gas.Desit = h.single(GasColumn(g, "Desit"));
        gas.Point = qint16(h.number(GasColumn(g, "Point"), -101));
        // A Null Enable counts as enabled.
        gas.Enable = h.flag(GasColumn(g, "Enable"), true);
        gas.Unit = h.text(GasColumn(g, "Unit"), QString());
    }
    // The head query is finished before the rows are selected on the same session.
    head.finish();

    const bool bump = types != 3;
    // Newest date first, and within one date the highest key first.
    QSqlQuery rows = db.select(QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY Dates DESC, SeqNo DESC")
                                   .arg(DetailTable(bump)),
                               {m_seqNo});
    if (!rows.isActive()) {
        setErrorText(db.errorText());
        return false;
    }
    const ColumnReader r(rows);
    while (rows.next()) {
        // rowAt grows m_rows as rows arrive; m_dataCount is both the next index and the final
        // count.
        Row &row = rowAt(m_dataCount);
        row.Dates = r.number(QStringLiteral("Dates"), modDate::Now());
        row.RealSeqNo = r.key(QStringLiteral("SeqNo"), -1);
        for (int g = 0; g < 5; ++g) {
            Cell &c = row.Gas[size_t(g)];
            c.Before = r.single(GasColumn(g, "Before"));
            c.After = r.single(GasColumn(g, "After"));
            if (bump)
                c.Judge = qint16(r.number(GasColumn(g, "Judge"), -101));
        }
        ++m_dataCount;
    }
    return true;
}
