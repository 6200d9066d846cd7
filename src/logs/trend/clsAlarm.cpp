/*
 * Holds one alarm-trend log on its way from the detector into the database and back. SetHeader
 * parses and names the log, then each SetData call adds one sample's five channels to the
 * trend-file bytes in m_trend. The Alarm_Data rows come instead from m_samples, which is filled
 * through setDateTimes and setValue. Update stores the head, the rows and the trend file in one
 * transaction, and ReLoad reads a stored log back into m_samples by m_seqNo; ClearDatas resets
 * this state between logs.
 */
#include "logs/trend/clsAlarm.h"

#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "link/modBinaryDump.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"
#include "instrument/clsInstrument.h"

#include <QSqlQuery>

using modBinaryDump::ByteAt;

clsAlarm::clsAlarm() { ClearDatas(); }

void clsAlarm::ClearDatas()
{
    clsLogRecord::ClearDatas();
    m_key.clear();
    m_error = false;
    m_duplicate = false;
    m_counters.fill(0);
    m_dataCount = 0;
    m_headSamples = m_fileSamples = 0;
    m_fileCut = false;
    // Sample slots stay allocated and keep their times; only their five values are zeroed.
    for (Sample &s : m_samples)
        for (int g = 0; g < 5; ++g)
            s.Value[size_t(g)] = 0;
    m_trend.clear();
}

// This only grows the list, so slots past m_dataCount left from an earlier log are kept.
void clsAlarm::resizeSamples()
{
    if (m_samples.size() < size_t(m_dataCount))
        m_samples.resize(size_t(m_dataCount));
}

bool clsAlarm::SetHeader(const QByteArray &vData, qint32 &st)
{
    ParseLogHeader(vData, st, m_header, HeaderRules{});
    // The name comes from the parsed start time with the "al" prefix, and the result is always
    // true.
    trendtext::NameLog(m_header, QStringLiteral("al"));
    return true;
}

bool clsAlarm::CustdataTest(const QByteArray &page)
{
    bool result = false;
    // Scans slots from 361 on, 16 bytes each after a 384-byte lead, reading the big-endian word at
    // offset 10; slot 361 reads bytes 6154 and 6155. An FFFF word ends the scan, and any slot
    // whose word equals k - 360 makes the result true.
    for (int k = 361; k <= Samples; ++k) {
        const qint32 at = 384 + (k - 1) * 16 + 10;
        const quint8 hi = ByteAt(page, at), lo = ByteAt(page, at + 1);
        if (hi == 0xFF && lo == 0xFF)
            break;
        if (hi * 256 + lo == k - 360)
            result = true;
    }
    return result;
}

bool clsAlarm::SetData(const QByteArray &page, qint32 &cursor, qint16 apnt)
{
    // Each entry is 16 bytes: byte 1 is the channel mask, followed by five value words from offset
    // 2. The cursor moves by 2 and then by 14.
    const quint8 mask = ByteAt(page, cursor + 1);
    cursor += 2;
    // The sample time is the log start plus apnt times Interval seconds, so it falls earlier than
    // the start for a negative apnt.
    const double time = modDate::AddSeconds(m_header.Dates, qint64(apnt) * m_header.Interval);
    float keptValue = 0;
    double keptTime = 0;
    qint32 keptCounter = 0;
    for (int g = 0; g < 5; ++g) {
        // Each channel keeps its own record counter, so a channel's n-th value goes to record n. A
        // channel whose mask bit is clear or whose gas is disabled is written as -101; mask 0x05
        // reads only channels 1 and 3.
        const qint32 c = ++m_counters[size_t(g)];
        const GasChannel &gas = m_header.Gas[size_t(g)];
        float value = -101;
        if ((mask & (1 << g)) && gas.Enable)
            value = DecodeValueWord(ByteAt(page, cursor + 2 * g), ByteAt(page, cursor + 2 * g + 1), gas.Point);
        trendstore::PutTrendValue(m_trend, c, g + 1, value, time);
        // With custdata set and a non-negative apnt, column 5 of channel 4's record is overwritten
        // with channel 4's value and time, after channel 5 has already been written.
        if (apnt >= 0 && m_custdata) {
            if (g == 3) {
                keptValue = value;
                keptTime = time;
                keptCounter = c;
            } else if (g == 4) {
                trendstore::PutTrendValue(m_trend, keptCounter, 5, keptValue, keptTime);
            }
        }
    }
    cursor += 14;
    return true;
}

double clsAlarm::DateTimes(qint16 index) const
{
    // Indexes outside 0..Samples-1, or beyond the held slots, read as 0.0.
    return (index >= 0 && index < Samples && size_t(index) < m_samples.size()) ? m_samples[size_t(index)].Time : 0.0;
}

void clsAlarm::setDateTimes(qint16 index, double value)
{
    // An in-range index past the held slots grows the list; an index out of range is ignored.
    if (index >= 0 && index < Samples) {
        if (m_samples.size() <= size_t(index))
            m_samples.resize(size_t(index) + 1);
        m_samples[size_t(index)].Time = value;
    }
}

float clsAlarm::Value(qint16 gas, qint16 index) const
{
    if (gas < 0 || gas > 4 || index < 0 || index >= Samples || size_t(index) >= m_samples.size())
        return 0;
    return m_samples[size_t(index)].Value[size_t(gas)];
}

void clsAlarm::setValue(qint16 gas, qint16 index, float value)
{
    if (gas < 0 || gas > 4 || index < 0 || index >= Samples)
        return;
    if (m_samples.size() <= size_t(index))
        m_samples.resize(size_t(index) + 1);
    m_samples[size_t(index)].Value[size_t(gas)] = value;
}

bool clsAlarm::Update()
{
    if (m_error)
        return false;
    LogHeader &h = m_header;
    // Writes m_dataCount Alarm_Data rows from m_samples, storing the fifth gas less the header's
    // Full.
    auto children = [this](DbSession &db, qint64 logKey, QString *why) {
        return logstore::InsertChildRows(
            db, QStringLiteral("Alarm_Data"),
            QString::fromLatin1("Datetimes,Gas1Value,Gas2Value,Gas3Value,Gas4Value,Gas5Value").split(u','), logKey,
            m_dataCount,
            [this](qint32 i) {
                const Sample &s = m_samples[size_t(i)];
                QVariantList v{s.Time};
                for (int g = 0; g < 4; ++g)
                    v << logstore::SingleValue(s.Value[size_t(g)]);
                return v << logstore::SingleValue(s.Value[4] - m_header.Gas[4].Full);
            },
            why);
    };
    // A log of no date is the stored one only when its head (log number,
    // interval, gas list, scales) is the same as well as its samples.
    auto sameHead = [this](DbSession &db, qint64 key, bool &same, QString *why) {
        return logstore::SameHeadRow(db, key, m_header, 2, m_modelName, false, true, {}, same, why);
    };
    QString why;
    // StoreTrendLog sets Dcount to the trend-file record count before it inserts the head row.
    if (!trendstore::StoreTrendLog(databasePath(), h, 2, m_instrument ? m_instrument->RomNumber() : 0, m_modelName,
                                   false, m_trend, [&](qint32 records) { h.Dcount = records; }, children, &why,
                                   sameHead))
        return Failed(why);
    return true;
}

bool clsAlarm::ReLoad()
{
    // The key is saved around each ClearDatas and restored after it, so a failed reload still
    // holds the key it tried.
    const qint64 seqNo = m_seqNo;
    ClearDatas(); // never keep another log's data
    m_seqNo = seqNo;
    QString why;
    bool found = false;
    QList<modTrendFile::TrendRecord> trend;
    {
        DbSession db(databasePath());
        if (!db.isOpen())
            why = db.errorText();
        else
            found = logstore::ReadLogHead(db, seqNo, m_modelName, logstore::HeadColumns::Alarm, m_header, &why);
    }
    if (!found) {
        // Clearing again leaves no part of a failed head read in the object.
        ClearDatas();
        m_seqNo = seqNo;
        setErrorText(why);
        return false;
    }
    // Samples that cannot be read make no log: an empty one would pass for
    // the real one.
    if (!trendstore::ReadStoredTrend(m_header, m_header.Dcount > 0, trend, &why, &m_fileCut)) {
        ClearDatas();
        m_seqNo = seqNo;
        setErrorText(why);
        return false;
    }
    const qint32 n = qint32(trend.size());
    // The head's count, never below 0, and the file's record count are kept apart, since the file
    // can hold more or fewer records than the head says.
    m_headSamples = qMax<qint32>(0, m_header.Dcount);
    m_fileSamples = n;
    // Allocates at least Samples + 1 slots, so every index a getter accepts has a slot even for a
    // short file; a longer file gets a slot for each record.
    m_samples.resize(size_t(qMax<qint32>(n, Samples + 1)));
    for (qint32 k = 0; k < n; ++k) {
        Sample &s = m_samples[size_t(k)];
        s.No = k;
        s.Time = trend[k].Date;
        for (int c = 0; c < 5; ++c)
            s.Value[size_t(c)] = trend[k].Values[size_t(c)];
        // The fifth channel of the first 360 records is set to -101 whatever the file held.
        if (k < 360)
            s.Value[4] = -101;
    }
    // The getters serve the samples of a complete log only; a longer trend
    // file counts as that many.
    m_dataCount = qint16(qMin<qint32>(n, Samples));

    // The export covers every record read, even those past Samples. A failed write only sets the
    // error text, and the reload still succeeds.
    if (Settings().ExportRawData) {
        QStringList lines;
        for (qint32 k = 0; k < n; ++k)
            lines << trendstore::RawCsvLine(m_samples[size_t(k)].Time, m_samples[size_t(k)].Value);
        if (!trendstore::WriteRawCsv(m_header.Names, lines, &why))
            setErrorText(why);
    }
    return true;
}
