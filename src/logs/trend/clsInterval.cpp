/*
 * Builds an interval-trend log from the blocks of a memory image, stores it, and reads it back for
 * viewing. Parsing runs SetHeader, then SetData for each record, then SetTrailer. Value records
 * append to the trend buffer m_trend, counted per gas slot. Event records become event rows
 * through AddEvents, and the trailer fills each slot's statistics and the end date. Update stores
 * the trend data and the value and event rows, handing storedAlike over to compare against a
 * stored log. ReLoad reads the head, the events and the trend file back, condense turns the file
 * into value rows, and getOrder and the Serch methods walk both row kinds by time.
 */
#include "logs/trend/clsInterval.h"

#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "link/modBinaryDump.h"
#include "foundation/modGasCommon.h"
#include "logs/trend/IntervalBlocks.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"
#include "instrument/clsInstrument.h"

#include <QSqlQuery>

#include <bit>

using modBinaryDump::ByteAt;
using modBinaryDump::BytesToDate;
using modBinaryDump::ImageError;
using modBinaryDump::WordAt;

namespace {
// A corrupt image must not make one log eat the memory: no real log comes
// near this many samples (the detector's whole ring holds 64 KB).
constexpr qint32 kMaxTrendRecords = 2'000'000;


} // namespace

clsInterval::clsInterval() { ClearDatas(); }

// Resets every parse and load field, so one record can be reused for another log; ReLoad depends
// on this.
void clsInterval::ClearDatas()
{
    clsLogRecord::ClearDatas();
    m_key.clear();
    m_error = false;
    m_duplicate = false;
    m_statistic = false;
    m_counters.fill(0);
    m_dataCount = 0;
    m_eventCount = 0;
    m_headSamples = m_fileSamples = 0;
    m_fileCut = false;
    m_values.clear();
    m_events.clear();
    m_eventsByTime.clear();
    m_trend.clear();
}

bool clsInterval::SetHeader(const QByteArray &vData, qint32 &st)
{
    HeaderRules rules;
    rules.SetSampling = true;
    ParseLogHeader(vData, st, m_header, rules);
    trendtext::NameLog(m_header, QStringLiteral("iv"));
    return true;
}

// st moves 4 bytes further on every call, whether the record was refused or not.
bool clsInterval::SetData(const QByteArray &vData, qint32 &st)
{
    bool ok = true;
    try {
        ok = setRecord(vData, st);
    } catch (const ImageError &) {
        ok = false; // the record runs past its block
    }
    st += 4;
    return ok;
}

// One value or event record; false when it is refused. A refusal is not
// thrown: a hostile region can hold thousands of refused records, and each
// throw costs more than the whole record.
bool clsInterval::setRecord(const QByteArray &vData, qint32 &st)
{
    const intervalblock::Record r = intervalblock::ReadRecord(vData, st);
    const int g = r.Slot;
    if (r.Value) {
        // Each repeat is the next sample of slot g, timed from its count. With Interval 60, the
        // third sample of a slot is at Dates + 180 s.
        for (int k = 0; k < r.Repeat; ++k) {
            if (g > 4)
                return false; // a value record for a gas slot that does not exist
            const qint32 c = ++m_counters[size_t(g)];
            // The cap is per slot, and crossing it marks the whole log as failed.
            if (c > kMaxTrendRecords) {
                m_error = true;
                setErrorText(QStringLiteral("The log %1 holds more samples than a detector can record.")
                                 .arg(m_header.Names));
                return false;
            }
            const double time = modDate::AddSeconds(m_header.Dates, qint64(c) * m_header.Interval);
            const float value = DecodeValueWord(r.High, r.Low, m_header.Gas[size_t(g)].Point);
            trendstore::PutTrendValue(m_trend, c, g + 1, value, time);
        }
        return true;
    }
    const qint32 code = r.Status;
    // Gas 15 stands for every slot.
    const int first = g == 15 ? 0 : g, last = g == 15 ? 4 : g;
    for (int s = first; s <= last; ++s) {
        if (s > 5)
            return false; // an event record for a gas slot that does not exist
        const bool named = !m_header.Gas[size_t(s)].Name.isEmpty();
        const bool volOnSlot0 = s == 0 && code == -175 && !m_header.Gas[4].Name.isEmpty();
        if (!named && !volOnSlot0)
            continue;
        qint32 w = WordAt(vData, st);
        // An offset above 900 s is folded into one interval; for example, with Interval 600, 1000
        // becomes 400. The event then lands that many seconds after the slot's last counted
        // sample.
        if (w > 900) {
            if (m_header.Interval == 0)
                return false; // an event offset without an interval
            w %= m_header.Interval;
        }
        if (s > 4)
            return false; // an event record for gas slot 5
        const double time = modDate::AddSeconds(m_header.Dates, qint64(m_counters[size_t(s)]) * m_header.Interval + w);
        const QString common = code == -182 ? modBinaryDump::BytesToText(vData, st + 4, 16) : QString();
        AddEvents(qint16(s), time, code, m_header.Dates, common);
    }
    // SetData adds the other 4 bytes of the record's length.
    st += r.Length - 4;
    return true;
}

// Each trailer entry's code byte picks a gas slot, and the average, maximum and minimum words sit
// at 1, 3 and 11. DD DD in place of a date means no date. For a Sampling 1 log, any word whose raw
// marker code is 0 sets m_statistic, which Update needs before it keeps the log. An unclosed
// trailer throws. Otherwise st moves to the trailer's end, and 0 is returned.
qint16 clsInterval::SetTrailer(const QByteArray &vData, qint32 &st)
{
    auto dateOrNone = [&](qint32 at) {
        if (ByteAt(vData, at) == 0xDD && ByteAt(vData, at + 1) == 0xDD)
            return modDate::EmptyImageDate;
        return BytesToDate(vData, at);
    };
    const intervalblock::Trailer t = intervalblock::ReadTrailer(vData, st);
    if (!t.Closed)
        modBinaryDump::ThrowOutOfRange(vData, qint32(vData.size()), 1); // no end code inside the block
    int g = 0;
    for (qint32 at : t.Entries) {
        const int slot = intervalblock::StatisticSlot(ByteAt(vData, at));
        if (slot >= 0)
            g = slot; // any other code reads into the slot before it
        GasChannel &gas = m_header.Gas[size_t(g)];
        float *fields[] = {&gas.Avr, &gas.Max, &gas.Min};
        const qint32 words[] = {at + 1, at + 3, at + 11};
        for (int k = 0; k < 3; ++k) {
            const quint8 hi = ByteAt(vData, words[k]), lo = ByteAt(vData, words[k] + 1);
            *fields[k] = DecodeValueWord(hi, lo, gas.Point);
            if (modBinaryDump::RawMarkerCode(hi, lo) == 0 && m_header.Sampling == 1)
                m_statistic = true;
        }
        gas.MaxDate = dateOrNone(at + 5);
        gas.MinDate = dateOrNone(at + 13);
    }
    m_header.Last = dateOrNone(t.EndCodeAt + 1);
    st = t.End;
    return 0;
}

qint16 clsInterval::AddEvents(qint16 gasNo, double dates, qint32 eventNo, double baseDate, const QString &commonDat)
{
    if (gasNo < 0 || gasNo > 5)
        return -1;
    // The last row of this time whose slot is free takes the event. Rows
    // are only added and a slot, once it holds a status, keeps one, so a row
    // whose slot was filled leaves the top for good.
    std::array<QList<qint32>, 6> &free = m_eventsByTime[std::bit_cast<quint64>(dates)];
    QList<qint32> &rows = free[size_t(gasNo)];
    // Rows that are past the event count, or whose slot has since taken a status, are dropped from
    // the top of the list.
    while (!rows.isEmpty() &&
           (rows.last() >= m_eventCount || m_events[size_t(rows.last())].Status[size_t(gasNo)] != -101))
        rows.removeLast();
    qint32 row = rows.isEmpty() ? -1 : rows.takeLast();
    if (row < 0) {
        row = m_eventCount;
        if (size_t(row) >= m_events.size())
            m_events.resize(size_t(row) + 1);
        EventRow &e = m_events[size_t(row)];
        for (int s = 0; s < 5; ++s)
            e.Status[size_t(s)] = -101;
        e.Time = dates;
        ++m_eventCount;
        // A new row is offered to each other slot whose status is -101.
        for (int s = 0; s < 6; ++s)
            if (s != gasNo && e.Status[size_t(s)] == -101)
                free[size_t(s)].append(row);
    }
    EventRow &e = m_events[size_t(row)];
    e.Time = dates;
    e.Status[size_t(gasNo)] = float(eventNo);
    if (e.Status[size_t(gasNo)] == -101) // a status no index names leaves the slot free
        rows.append(row);
    e.BaseDate = baseDate;
    e.CommonData = commonDat;
    // The row index is capped at 32767 to fit the return type.
    return qint16(qMin(row, 32767));
}

qint32 clsInterval::AddValue(qint16 gasNo, double dates, float values)
{
    if (gasNo < 0 || gasNo > 4)
        return -1;
    qint32 row = -1;
    // Linear scan; the last row with exactly this time is reused.
    for (qint32 r = 0; r < m_dataCount; ++r)
        if (m_values[size_t(r)].Time == dates)
            row = r;
    if (row < 0) {
        row = m_dataCount;
        if (size_t(row) >= m_values.size())
            m_values.resize(size_t(row) + 1);
        for (int s = 0; s < 4; ++s)
            m_values[size_t(row)].Value[size_t(s)] = -101;
        ++m_dataCount;
    }
    m_values[size_t(row)].Time = dates;
    m_values[size_t(row)].Value[size_t(gasNo)] = values;
    return row;
}

bool clsInterval::priorityEvent(qint32 newEvent, float curEvent)
{
    // Returns whether newEvent replaces curEvent. An empty or zero current status, or a new one
    // outside -107..-102, always wins. For example, with current -106, new -105 wins and new -107
    // does not. Current -105 is never replaced by one in range.
    if (curEvent == -101 || curEvent == 0 || newEvent < -107 || newEvent > -102)
        return true;
    switch (int(curEvent)) {
    case -103: return newEvent == -102;
    case -104: return newEvent >= -107 && newEvent <= -104;
    case -105: return false;
    case -106: return newEvent == -105;
    case -107: return newEvent == -106 || newEvent == -105;
    default: return true;
    }
}

QVariant clsInterval::GasValue(qint16 gasNo, qint32 index) const
{
    if (index < 0 || index >= m_dataCount || gasNo < 0 || gasNo > 4)
        return {};
    return m_values[size_t(index)].Value[size_t(gasNo)];
}

void clsInterval::setGasValue(qint16 gasNo, qint32 index, float value)
{
    if (index >= 0 && index < m_dataCount && gasNo >= 0 && gasNo <= 4)
        m_values[size_t(index)].Value[size_t(gasNo)] = value;
}

double clsInterval::DateTimes(qint32 index) const
{
    return (index >= 0 && index < m_dataCount) ? m_values[size_t(index)].Time : 0.0;
}

void clsInterval::setDateTimes(qint32 index, double value)
{
    if (index >= 0 && index < m_dataCount)
        m_values[size_t(index)].Time = value;
}

double clsInterval::StartTime(qint32 index) const
{
    return (index >= 0 && index < m_dataCount) ? m_values[size_t(index)].StartTime : 0.0;
}

void clsInterval::setStartTime(qint32 index, double value)
{
    if (index >= 0 && index < m_dataCount)
        m_values[size_t(index)].StartTime = value;
}

QVariant clsInterval::GasEvent(qint16 gasNo, qint32 index) const
{
    if (index < 0 || index >= m_eventCount || gasNo < 0 || gasNo > 5)
        return {};
    return m_events[size_t(index)].Status[size_t(gasNo)];
}

void clsInterval::setGasEvent(qint16 gasNo, qint32 index, float value)
{
    if (index >= 0 && index < m_eventCount && gasNo >= 0 && gasNo <= 5)
        m_events[size_t(index)].Status[size_t(gasNo)] = value;
}

double clsInterval::EventDateTimes(qint32 index) const
{
    return (index >= 0 && index < m_eventCount) ? m_events[size_t(index)].Time : 0.0;
}

void clsInterval::setEventDateTimes(qint32 index, double value)
{
    if (index >= 0 && index < m_eventCount)
        m_events[size_t(index)].Time = value;
}

QVariant clsInterval::ComEvent(qint32 index) const
{
    if (index < 0 || index >= m_eventCount)
        return {};
    return m_events[size_t(index)].CommonData;
}

void clsInterval::setComEvent(qint32 index, const QString &value)
{
    if (index >= 0 && index < m_eventCount)
        m_events[size_t(index)].CommonData = value;
}

// The storage grows but never shrinks, so rows past a lowered count keep their data and come back
// if the count rises again. setEventCount does the same.
void clsInterval::setDataCount(qint32 n)
{
    if (n < 0)
        return;
    if (size_t(n) > m_values.size())
        m_values.resize(size_t(n));
    m_dataCount = n;
}

void clsInterval::setEventCount(qint32 n)
{
    if (n < 0)
        return;
    if (size_t(n) > m_events.size())
        m_events.resize(size_t(n));
    m_eventCount = n;
}

// Merges value and event rows in time order, compared in whole seconds. A value goes first when
// both share a second. The result is a 1-based value index, a negative 1-based event index, or 0
// once both are used up. Each call advances one cursor.
qint32 clsInterval::getOrder()
{
    const bool v = m_valueCursor >= 0 && m_valueCursor < m_dataCount;
    const bool e = m_eventCursor >= 0 && m_eventCursor < m_eventCount;
    if (v && e) {
        const qint64 vt = trendstore::WholeSeconds(m_values[size_t(m_valueCursor)].Time);
        const qint64 et = trendstore::WholeSeconds(m_events[size_t(m_eventCursor)].Time);
        if (et >= vt)
            return ++m_valueCursor;
        return -(++m_eventCursor);
    }
    if (v)
        return ++m_valueCursor;
    if (e)
        return -(++m_eventCursor);
    return 0;
}

namespace {
// Returns the earliest row strictly after dates, starting from row `from`. On equal times the
// later row wins, and -1 means there is none.
template <typename Rows>
qint32 EarliestAfter(const Rows &rows, qint32 count, double dates, qint32 from)
{
    qint32 best = -1;
    for (qint32 r = qMax(from, 0); r < count; ++r) {
        const double t = rows[size_t(r)].Time;
        if (t > dates && (best < 0 || t <= rows[size_t(best)].Time))
            best = r;
    }
    return best;
}
} // namespace

qint32 clsInterval::SerchDatas(double dates, qint32 strDim) const
{
    return EarliestAfter(m_values, m_dataCount, dates, strDim);
}

qint32 clsInterval::SerchEvent(double dates, qint32 strDim) const
{
    return EarliestAfter(m_events, m_eventCount, dates, strDim);
}

// Only dates strictly between 1998-01-01 and 2199-01-01 are searched, and rows at or before 1998
// are ignored. When the two candidates fall in the same second, the event wins as -(e+1), unlike
// getOrder. Otherwise the earlier row is returned, a value as v+1.
qint32 clsInterval::SerchValue(double dates) const
{
    const double low = modDate::MakeDate(1998, 1, 1), high = modDate::MakeDate(2199, 1, 1);
    if (dates <= low || dates >= high)
        return 0;
    qint32 v = SerchDatas(dates, 0), e = SerchEvent(dates, 0);
    if (v >= 0 && m_values[size_t(v)].Time <= low)
        v = -1;
    if (e >= 0 && m_events[size_t(e)].Time <= low)
        e = -1;
    if (v < 0 && e < 0)
        return 0;
    if (e < 0)
        return v + 1;
    if (v < 0)
        return -(e + 1);
    const QString pattern = QStringLiteral("yyyy/MM/dd HH:mm:ss");
    return modDate::Format(m_values[size_t(v)].Time, pattern) >=
                   modDate::Format(m_events[size_t(e)].Time, pattern)
               ? -(e + 1)
               : v + 1;
}

bool clsInterval::Update()
{
    LogHeader &h = m_header;
    if (m_error)
        return false;
    // This return reports success although nothing is stored.
    if (h.Sampling == 1 && !m_statistic)
        return true; // a bar-hole log without a real statistic is not kept
    // Writes the value rows and then the event rows under the log key. The event rows are written
    // only if the value rows succeeded.
    auto children = [this](DbSession &db, qint64 logKey, QString *why) {
        return logstore::InsertChildRows(
                   db, QStringLiteral("Interval_Data"),
                   QString::fromLatin1("Datetimes,EvtTime,Gas1Value,Gas2Value,Gas3Value,Gas4Value,Gas5Value").split(u','),
                   logKey, m_dataCount,
                   [this](qint32 i) {
                       const ValueRow &r = m_values[size_t(i)];
                       QVariantList v{r.Time, r.StartTime};
                       for (float x : r.Value)
                           v << logstore::SingleValue(x);
                       return v;
                   },
                   why) &&
               logstore::InsertChildRows(
                   db, QStringLiteral("Interval_Event"),
                   QString::fromLatin1("Datetimes,BaseDate,Gas1Event,Gas2Event,Gas3Event,Gas4Event,Gas5Event,CommonData")
                       .split(u','),
                   logKey, m_eventCount,
                   [this](qint32 i) {
                       const EventRow &r = m_events[size_t(i)];
                       QVariantList v{r.Time, r.BaseDate};
                       for (int s = 0; s < 5; ++s)
                           v << logstore::SingleValue(r.Status[size_t(s)]);
                       return v << r.CommonData;
                   },
                   why);
    };
    QString why;
    if (!trendstore::StoreTrendLog(databasePath(), h, h.Sampling != 0 ? 9 : 1,
                                   m_instrument ? m_instrument->RomNumber() : 0, m_modelName, true, m_trend,
                                   // a log without a data block counts its events only
                                   [&](qint32 records) { h.Dcount = records + m_eventCount; }, children, &why,
                                   [this](DbSession &db, qint64 key, bool &same, QString *error) {
                                       return storedAlike(db, key, same, error);
                                   }))
        return Failed(why);
    return true;
}

// Returns false only when the database fails; `same` carries the answer. The head row must match
// first. Then each stored event row, taken in SeqNo order, must match the loaded row of the same
// index in whole-second time, CommonData and all five statuses as single floats, with NULL read as
// -101. Any stored row beyond m_eventCount, or fewer stored rows than loaded, makes the logs
// differ.
bool clsInterval::storedAlike(DbSession &db, qint64 seqNo, bool &same, QString *error) const
{
    // The head row as the store writes it: log number, interval, lunch
    // break, scale words, the gas list with its statistics, the end date.
    if (!logstore::SameHeadRow(db, seqNo, m_header, m_header.Sampling != 0 ? 9 : 1, m_modelName, true, true, {}, same,
                               error))
        return false;
    if (!same)
        return true;
    same = false;
    auto single = [](float a, float b) { return logstore::SingleValue(a) == logstore::SingleValue(b); };
    auto date = [](double a, double b) { return trendstore::WholeSeconds(a) == trendstore::WholeSeconds(b); };
    // The events, row by row in the order they were stored.
    QSqlQuery q = db.select(QStringLiteral("SELECT Datetimes, Gas1Event, Gas2Event, Gas3Event, Gas4Event, Gas5Event, "
                                           "CommonData FROM Interval_Event WHERE RelNo = ? ORDER BY SeqNo"),
                            {seqNo});
    if (!q.isActive()) {
        if (error)
            *error = db.errorText();
        return false;
    }
    qint32 row = 0;
    for (; q.next(); ++row) {
        if (row >= m_eventCount)
            return true;
        const EventRow &e = m_events[size_t(row)];
        if (!date(q.value(0).toDouble(), e.Time) || q.value(6).toString() != e.CommonData)
            return true;
        for (int s = 0; s < 5; ++s)
            if (!single(q.value(1 + s).isNull() ? -101.0f : q.value(1 + s).toFloat(), e.Status[size_t(s)]))
                return true;
    }
    same = row == m_eventCount;
    return true;
}

// seqNo and the model survive the clear. When the log is not found, the record is cleared again,
// so a partly read head is not kept, and why is set. m_fileSamples is set only for a found log.
// condense runs in either case.
bool clsInterval::ReLoad()
{
    const qint64 seqNo = m_seqNo;
    const QString model = m_modelName;
    ClearDatas(); // never keep another log's data
    m_seqNo = seqNo;
    QString why;
    QList<modTrendFile::TrendRecord> trend;
    const bool found = readStored(seqNo, model, trend, why);
    if (!found) {
        ClearDatas();
        m_seqNo = seqNo;
        setErrorText(why);
    } else {
        m_fileSamples = qint32(trend.size());
    }
    condense(trend);
    if (Settings().ExportRawData)
        exportRaw(found);
    return found;
}

bool clsInterval::readStored(qint64 seqNo, const QString &model, QList<modTrendFile::TrendRecord> &trend,
                             QString &why)
{
    DbSession db(databasePath());
    if (!db.isOpen()) {
        why = db.errorText();
        return false;
    }
    if (!logstore::ReadLogHead(db, seqNo, model, logstore::HeadColumns::Interval, m_header, &why))
        return false;
    // This changes the program-wide setting, so later reloads stay condensed as well.
    if (m_header.Dcount > 54000)
        Settings().CondensedView = true;
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM Interval_Event WHERE RelNo = ? AND BaseDate >= ? AND "
                                           "BaseDate < ? ORDER BY SeqNo"),
                            {seqNo, m_header.Dates - 0.5 / 86400.0, m_header.Dates + 0.5 / 86400.0});
    qint32 n = 0;
    while (q.isActive() && q.next()) {
        if (size_t(n) >= m_events.size())
            m_events.resize(size_t(n) + 1);
        EventRow &e = m_events[size_t(n++)];
        e.SeqNo = q.value(QStringLiteral("SeqNo")).toLongLong();
        const QVariant t = q.value(QStringLiteral("Datetimes"));
        e.Time = t.isNull() ? modDate::Now() : t.toDouble();
        for (int s = 0; s < 5; ++s) {
            const QVariant v = q.value(QStringLiteral("Gas%1Event").arg(s + 1));
            e.Status[size_t(s)] = v.isNull() ? -101.0f : v.toFloat();
        }
        e.CommonData = q.value(QStringLiteral("CommonData")).toString();
    }
    if (n > 0)
        m_eventCount = n;
    // The head counts the samples and every event stored with the log.
    const qint32 stored = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Interval_Event WHERE RelNo = ?"), {seqNo})
                              .toInt();
    // Example: Dcount 1000 with 40 stored events gives 960 expected samples, never below 0.
    m_headSamples = qMax<qint32>(0, m_header.Dcount - qMax(stored, m_eventCount));
    // A log of events alone has no trend file. Samples that cannot be read
    // make no log, since an empty one would pass for the real one.
    return trendstore::ReadStoredTrend(m_header, m_header.Dcount > m_eventCount, trend, &why, &m_fileCut);
}

void clsInterval::condense(const QList<modTrendFile::TrendRecord> &trend)
{
    // Samples: 0 is no value, -100 a real zero. Condensed, a run of equal
    // records keeps its first and last record.
    const bool condensed = Settings().CondensedView;
    const qint32 n = qint32(trend.size());
    qint32 kept = 0;
    ValueRow previous;
    bool previousKept = false;
    auto keep = [&](const ValueRow &r) {
        if (size_t(kept) >= m_values.size())
            m_values.resize(size_t(kept) + 1);
        ValueRow &row = m_values[size_t(kept)];
        row.RowNo = kept;
        row.Time = r.Time;
        row.Value = r.Value;
        ++kept;
    };
    for (qint32 j = 0; j < n; ++j) {
        ValueRow r;
        r.Time = trend[j].Date;
        r.Value = trend[j].Values;
        bool keepThis = true, changed = false;
        if (j != n - 1 && kept != 0) {
            changed = r.Value != previous.Value;
            keepThis = changed;
        }
        if (condensed && !previousKept && changed)
            keep(previous);
        if (keepThis || !condensed)
            keep(r);
        previous = r;
        previousKept = keepThis;
    }
    m_dataCount = m_valueCount = kept;
}

// Writes the value rows and then the event rows to a CSV file named after the log. A write error
// is reported only for a found log, so it never hides why the load failed.
void clsInterval::exportRaw(bool found)
{
    QStringList lines;
    for (qint32 i = 0; i < m_dataCount; ++i)
        lines << trendstore::RawCsvLine(m_values[size_t(i)].Time, m_values[size_t(i)].Value);
    for (qint32 i = 0; i < m_eventCount; ++i)
        lines << trendstore::RawCsvLine(m_events[size_t(i)].Time, m_events[size_t(i)].Status, true);
    QString csvError;
    if (!trendstore::WriteRawCsv(m_header.Names, lines, &csvError) && found)
        setErrorText(csvError);
}
