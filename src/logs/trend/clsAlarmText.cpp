// The text listing road of the alarm-trend record.
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modUtilities.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"
#include "logs/trend/clsAlarm.h"

#include <limits>

using logtext::At;

// Always returns true, so a bad header line is never rejected by SetDatas. Instead m_error is set,
// and SetDataB0 then skips every later sample line of the log. A good header names the log "al"
// when Sampling is 0 and "iv" otherwise, and marks it duplicate when a kind-2 head already exists
// for it.
bool clsAlarm::SetDataBD(const QString &vData, bool testFlag)
{
    if (!trendtext::HeaderLine(vData, !testFlag, m_header))
        m_error = true;
    if (!testFlag && !m_error) {
        trendtext::NameLog(m_header, m_header.Sampling == 0 ? QStringLiteral("al") : QStringLiteral("iv"));
        m_duplicate = logstore::LogHeadExists(databasePath(), m_header, 2, m_modelName);
    } else if (!testFlag) {
        logtext::SetSerialLog(QStringLiteral("<<< improper date in SetDataBD() >>> ") + vData);
    }
    return true;
}

bool clsAlarm::SetDataBC(const QString &vData, bool testFlag)
{
    return logtext::GasTableLine(vData, !testFlag, m_header);
}

bool clsAlarm::SetDataBB(const QString &vData, bool testFlag)
{
    // Only the four characters at 18 decide whether the line is accepted. The serial and the
    // sampling digit are stored only when not testing, and a non-digit at 23 leaves Sampling as it
    // was.
    const bool ok = logtext::Number(At(vData, 18, 4));
    if (!testFlag) {
        m_header.SerialNo = modMain::EmptyAsDashes(At(vData, 5, 12), modMain::KindSerialNo);
        const QString sampling = At(vData, 23, 1);
        if (sampling.size() == 1 && sampling.at(0).isDigit())
            m_header.Sampling = qint16(sampling.toInt());
    }
    return ok;
}

// A '/' line (compress false) only records the data code. The compressed lines after it carry
// sample words for the slot that code names; for example "B3" gives g = 2.
bool clsAlarm::SetDataB0(const QString &vData, bool testFlag, bool compress)
{
    if (m_duplicate || m_error)
        return true;
    if (!compress) {
        m_dataCode = At(vData, 3, 2);
        return true;
    }
    if (testFlag)
        return true;
    const QList<quint16> words = trendtext::SampleWords(vData);
    const int g = m_dataCode.mid(1).toInt() - 1;
    if (!words.isEmpty() && (g < 0 || g > 5 || !m_dataCode.at(1).isDigit())) {
        logtext::SetSerialLog(QStringLiteral("<<< error catch in SetDataB0() >>> 9:Samples of data code %1")
                                    .arg(m_dataCode));
        m_error = true;
        return true;
    }
    for (quint16 w : words) {
        if (m_counters[size_t(g)] == std::numeric_limits<qint16>::max()) {
            logtext::SetSerialLog(QStringLiteral("<<< error catch in SetDataB0() >>> 6:Overflow"));
            m_error = true;
            return true;
        }
        // Each word counts as the next sample of its slot, and sample 361 falls on the alarm
        // moment. With Interval 10, sample 1 is 3600 s before it. Slot 5 is only counted, never
        // stored. With Sampling 2 only samples 361..540 are stored, renumbered 1..180.
        const qint32 c = ++m_counters[size_t(g)];
        if (g > 4)
            continue;
        const float value = trendtext::SampleValue(m_header, g, w);
        const double time = modDate::AddSeconds(m_header.Dates, qint64(c - 361) * m_header.Interval);
        if (m_header.Sampling != 2)
            trendstore::PutTrendValue(m_trend, c, g + 1, value, time);
        else if (c >= 361 && c <= 540)
            trendstore::PutTrendValue(m_trend, c - 360, g + 1, value, time);
    }
    return true;
}

bool clsAlarm::SetData96(const QString &vData, bool testFlag)
{
    bool result = true;
    for (const auto &[slot, base] : {std::pair{2, 5}, std::pair{3, 15}}) {
        GasChannel &g = m_header.Gas[size_t(slot)];
        const QString name = At(vData, base, 3);
        // The character at base+6 must be a digit. It ends the four-character full-scale text and
        // is also appended to the three characters at base+7. A blank name clears the slot to
        // -101; any other name rejects the line, but the other slot is still checked.
        const QString digit = At(vData, base + 6, 1);
        if (digit.size() == 1 && digit.at(0).isDigit()) {
            if (!testFlag) {
                g.Name = name.trimmed();
                g.Full = modGasCommon::TextToValueCode(At(vData, base + 3, 4));
                g.Desit = modGasCommon::TextToValueCode(At(vData, base + 7, 3) + digit);
            }
        } else if (name == QLatin1String("   ")) {
            if (!testFlag) {
                g.Name.clear();
                g.Full = g.Desit = -101;
            }
        } else {
            result = false;
        }
    }
    return result;
}

bool clsAlarm::SetDataXX(const QString &vData, bool testFlag)
{
    bool ok = false;
    const int n = At(vData, 11, 4).trimmed().toInt(&ok);
    if (vData.size() < 14 || !ok || n < 1 || n > Samples)
        return false;
    if (!testFlag) {
        // Sample n is placed n-181 intervals from the header date, so n = 181 lands on it. Its
        // five values start as -101.
        setDateTimes(qint16(n - 1), modDate::AddSeconds(m_header.Dates, qint64(n - 181) * m_header.Interval));
        for (qint16 gas = 0; gas < 5; ++gas)
            setValue(gas, qint16(n - 1), -101);
    }
    return true;
}
