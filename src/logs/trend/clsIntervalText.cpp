// The text listing road of the interval-trend record.
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"
#include "logs/trend/clsInterval.h"

using logtext::At;

// The header line is parsed into m_header, and only taken when testFlag is clear. A refused header
// sets m_error but the line is still accepted, so later sample lines are skipped. A taken header
// names the log and sets m_duplicate from whether its head is already stored, as kind 9 when
// Sampling is nonzero, else kind 1.
bool clsInterval::SetDataAD(const QString &vData, bool testFlag)
{
    if (!trendtext::HeaderLine(vData, !testFlag, m_header))
        m_error = true;
    if (!testFlag && !m_error) {
        trendtext::NameLog(m_header, QStringLiteral("iv"));
        m_duplicate = logstore::LogHeadExists(databasePath(), m_header, m_header.Sampling != 0 ? 9 : 1, m_modelName);
    } else if (!testFlag) {
        logtext::SetSerialLog(QStringLiteral("<<< improper date in SetDataAD() >>> ") + vData);
    }
    return true;
}

bool clsInterval::SetDataAE(const QString &vData, bool testFlag)
{
    struct Stat {
        int gas;
        bool max; // the second value and the date are Max/MaxDate, else Min/MinDate
        bool clearMin;
    };
    const QString code = At(vData, 3, 2);
    // AF and AG fill gas 1's Min and Max, AH and AI the Max of gases 2 and 3, and any other code
    // the Max of gas 0.
    const Stat stat = code == QLatin1String("AF")   ? Stat{1, false, false}
                      : code == QLatin1String("AG") ? Stat{1, true, false}
                      : code == QLatin1String("AH") ? Stat{2, true, true}
                      : code == QLatin1String("AI") ? Stat{3, true, true}
                                                    : Stat{0, true, true};
    GasChannel &g = m_header.Gas[size_t(stat.gas)];
    const bool take = !testFlag;
    if (take) {
        g.Avr = modGasCommon::TextToValueCode(At(vData, 5, 5));
        (stat.max ? g.Max : g.Min) = modGasCommon::TextToValueCode(At(vData, 10, 5));
    }
    double &date = stat.max ? g.MaxDate : g.MinDate;
    // Splits six characters into three two-digit fields; trimming lets " 5" parse, and the first
    // field that is no number fails the whole text.
    auto parts = [](const QString &text, int out[3]) {
        for (int k = 0; k < 3; ++k) {
            bool ok = false;
            out[k] = text.mid(2 * k, 2).trimmed().toInt(&ok);
            if (!ok)
                return false;
        }
        return true;
    };
    int d[3], t[3];
    const QString dateText = At(vData, 15, 6), timeText = At(vData, 21, 6);
    // The date is YYMMDD plus 2000 years, then HHMMSS is added as seconds: "240315" and "083000"
    // give 2024-03-15 plus 30600 s. Text that is neither numbers nor "******" refuses the line,
    // even when only testing.
    if (parts(dateText, d)) {
        if (take)
            date = modDate::MakeDateCarry(2000 + d[0], d[1], d[2], 0, 0, 0);
    } else if (dateText == QLatin1String("******")) {
        if (take)
            date = modDate::EmptyImageDate;
    } else {
        return false;
    }
    if (parts(timeText, t)) {
        if (take)
            date = modDate::AddSeconds(date, qint64(t[0]) * 3600 + t[1] * 60 + t[2]);
    } else if (timeText == QLatin1String("******")) {
        if (take)
            date = modDate::EmptyImageDate;
    } else {
        return false;
    }
    // Codes that carry only a maximum leave Min at -101, the rows' empty value.
    if (take && stat.clearMin)
        g.Min = -101;
    return true;
}

bool clsInterval::SetDataAC(const QString &vData, bool testFlag)
{
    return logtext::GasTableLine(vData, !testFlag, m_header);
}

// A '/' line (compress false) adds events and remembers its code for the compressed sample lines
// after it. While the log is a duplicate or in error, every line is accepted and ignored.
bool clsInterval::SetDataA0(const QString &vData, bool testFlag, bool compress)
{
    if (m_duplicate || m_error)
        return true;
    if (!compress) {
        const QString code = At(vData, 3, 2);
        if (vData.size() >= 24 && !testFlag) {
            const int digit = code.mid(1).toInt();
            // A0 and A7 carry one event for each of gases 0 to 3.
            const QList<int> gases = (digit >= 1 && digit <= 5) ? QList<int>{digit - 1}
                                     : (digit == 0 || digit == 7) ? QList<int>{0, 1, 2, 3}
                                                                  : QList<int>{};
            bool ok = false;
            qint32 offset = At(vData, 24, 4).trimmed().toInt(&ok);
            if (!ok)
                offset = 0;
            const qint32 status = modGasCommon::IndexToStatusCode(At(vData, 5, 2));
            for (int g : gases) {
                if (m_header.Gas[size_t(g)].Name.isEmpty())
                    continue;
                // An event falls after the samples already counted for its gas: an Interval of 60,
                // a counter of 10 and an offset of 15 give the start plus 615 s.
                const double time = modDate::AddSeconds(
                    m_header.Dates, qint64(m_counters[size_t(g)]) * m_header.Interval + offset);
                AddEvents(qint16(g), time, status, m_header.Dates, QString());
            }
        }
        m_dataCode = code;
        return true;
    }
    if (testFlag)
        return true;
    const QList<quint16> words = trendtext::SampleWords(vData);
    const int g = m_dataCode.mid(1).toInt() - 1;
    // Codes A0, A6 and A7 name no single gas, so samples after them set m_error; a line with no
    // words passes.
    if (!words.isEmpty() && (g < 0 || g > 4 || !m_dataCode.at(1).isDigit())) {
        logtext::SetSerialLog(QStringLiteral("<<< error catch in SetDataA0() >>> 9:Samples of data code %1")
                                    .arg(m_dataCode));
        m_error = true;
        return true;
    }
    for (quint16 w : words) {
        // The counter goes up first, so the first sample is stored as number 1, one Interval after
        // the start.
        const qint32 c = ++m_counters[size_t(g)];
        trendstore::PutTrendValue(m_trend, c, g + 1, trendtext::SampleValue(m_header, g, w),
                                  modDate::AddSeconds(m_header.Dates, qint64(c) * m_header.Interval));
    }
    return true;
}
