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
    for (Sample &s : m_samples)
        for (int g = 0; g < 5; ++g)
            s.Value[size_t(g)] = 0;
    m_trend.clear();
}

void clsAlarm::resizeSamples()
{
    if (m_samples.size() < size_t(m_dataCount))
        m_samples.resize(size_t(m_dataCount));
}

bool clsAlarm::SetHeader(const QByteArray &vData, qint32 &st)
{
    ParseLogHeader(vData, st, m_header, HeaderRules{});
    trendtext::NameLog(m_header, QStringLiteral("al"));
    return true;
}

bool clsAlarm::CustdataTest(const QByteArray &page)
{
    bool result = false;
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
    const quint8 mask = ByteAt(page, cursor + 1);
    cursor += 2;
    const double time = modDate::AddSeconds(m_header.Dates, qint64(apnt) * m_header.Interval);
    float keptValue = 0;
    double keptTime = 0;
    qint32 keptCounter = 0;
    for (int g = 0; g < 5; ++g) {
        const qint32 c = ++m_counters[size_t(g)];
        const GasChannel &gas = m_header.Gas[size_t(g)];
        float value = -101;
        if ((mask & (1 << g)) && gas.Enable)
            value = DecodeValueWord(ByteAt(page, cursor + 2 * g), ByteAt(page, cursor + 2 * g + 1), gas.Point);
        trendstore::PutTrendValue(m_trend, c, g + 1, value, time);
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
    return (index >= 0 && index < Samples && size_t(index) < m_samples.size()) ? m_samples[size_t(index)].Time : 0.0;
}

void clsAlarm::setDateTimes(qint16 index, double value)
{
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

void clsAlarm::Update()
{
    if (m_error)
        return;
    LogHeader &h = m_header;
    DbSession db(databasePath());
    QString why;
    auto fail = [&](const QString &text) {
        m_error = true;
        setErrorText(text.isEmpty() ? db.errorText() : text);
    };
    if (!db.isOpen())
        return fail(db.errorText());
    DbTransaction tx(db);
    if (!tx.started())
        return fail(db.errorText());
    bool exists = false;
    if (!trendstore::LogHeadExists(db, h, 2, m_modelName, exists, &why))
        return fail(why);
    if (exists)
        return;
    QString trendPath;
    if (!h.Names.isEmpty()) {
        h.Dcount = modTrendFile::TrendRecordCount(m_trend.size());
        if (!m_trend.isEmpty()) {
            trendPath = trendstore::TrendPath(h, &why);
            if (trendPath.isEmpty())
                return fail(why);
        }
    }
    const qint64 logKey = trendstore::NextKey(db, QStringLiteral("Log_head"));
    if (logKey < 0 || !trendstore::InsertLogHead(db, logKey, h, 2, (m_instrument ? m_instrument->RomNumber() : 0), m_modelName,
                                                 false, &why))
        return fail(why);
    qint64 key = trendstore::NextKey(db, QStringLiteral("Alarm_Data"));
    if (key < 0)
        return fail(QString());
    if (m_dataCount > 0) {
        QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO Alarm_Data (SeqNo,RelNo,Datetimes,Gas1Value,Gas2Value,"
                                                "Gas3Value,Gas4Value,Gas5Value) VALUES (?,?,?,?,?,?,?,?)"));
        for (qint16 i = 0; i < m_dataCount; ++i) {
            const Sample &s = m_samples[size_t(i)];
            for (const QVariant &v : QVariantList{key++, logKey, s.Time})
                q.addBindValue(v);
            for (int g = 0; g < 4; ++g)
                q.addBindValue(trendstore::SingleValue(s.Value[size_t(g)]));
            q.addBindValue(trendstore::SingleValue(s.Value[4] - h.Gas[4].Full));
            if (!q.exec())
                return fail(QString());
        }
    }
    if (!trendPath.isEmpty() && !trendstore::WriteTrendFile(trendPath, m_trend, &why))
        return fail(why);
    if (!tx.commit())
        return fail(QString());
}

bool clsAlarm::ReLoad()
{
    const qint32 seqNo = m_seqNo;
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
            found = trendstore::ReadLogHead(db, seqNo, m_modelName, trendstore::HeadColumns::Alarm, m_header, &why);
    }
    if (!found) {
        ClearDatas();
        m_seqNo = seqNo;
        setErrorText(why);
        return false;
    }
    const QString path = trendstore::TrendPath(m_header, &why);
    // A log without its trend file shows its header with no samples.
    if (path.isEmpty() || !trendstore::ReadTrendFile(path, trend, &why))
        setErrorText(why);
    const qint32 n = qint32(trend.size());
    m_samples.resize(size_t(qMax<qint32>(n, Samples + 1)));
    for (qint32 k = 0; k < n; ++k) {
        Sample &s = m_samples[size_t(k)];
        s.No = k;
        s.Time = trend[k].Date;
        for (int c = 0; c < 5; ++c)
            s.Value[size_t(c)] = trend[k].Values[size_t(c)];
        if (k < 360)
            s.Value[4] = -101;
    }
    m_dataCount = qint16(qMin<qint32>(n, 32767));

    if (Settings().ExportRawData) {
        QStringList lines;
        for (qint32 k = 0; k < n; ++k) {
            QString line = trendstore::CsvTime(m_samples[size_t(k)].Time);
            for (int g = 0; g < 5; ++g)
                line += QLatin1Char(',') + modNumber::SingleText(m_samples[size_t(k)].Value[size_t(g)]);
            lines << line;
        }
        if (!trendstore::WriteRawCsv(m_header.Names, lines, &why))
            setErrorText(why);
    }
    return true;
}
