// The text listing road of the event logs: a log taken in as lines of a
// listing (two-digit log id, two-letter code, fields) instead of from the
// memory image.
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "foundation/modUtilities.h"
#include "logs/events/clsEventCollections.h"
#include "logs/common/LogText.h"

#include <QDate>
#include <QTime>

using logtext::At;

namespace {

constexpr int kHeaderLength = 24;

// Three two-digit numbers at pos (date or time fields).
bool Triple(const QString &line, int pos, int out[3])
{
    for (int k = 0; k < 3; ++k) {
        const QString part = At(line, pos + 2 * k, 2);
        bool ok = part.size() == 2;
        out[k] = ok ? part.trimmed().toInt(&ok) : 0;
        if (!ok)
            return false;
    }
    return true;
}

// The date at 5-10 (year from 2000, month, day); false when it is no date.
bool LineDate(const QString &line, double &date)
{
    int d[3];
    if (!Triple(line, 5, d) || !QDate::isValid(2000 + d[0], d[1], d[2]))
        return false;
    date = modDate::MakeDate(2000 + d[0], d[1], d[2]);
    return true;
}

// The seconds of the time at 11-16; a time of day unless rollOver lets
// larger values carry into the next minute, hour or day.
bool LineSeconds(const QString &line, bool rollOver, qint64 &seconds)
{
    int t[3];
    if (!Triple(line, 11, t) || (!rollOver && !QTime::isValid(t[0], t[1], t[2])))
        return false;
    seconds = qint64(t[0]) * 3600 + t[1] * 60 + t[2];
    return true;
}

} // namespace

// ---- Alarm- and trouble-event records ----

bool clsGasEventLog::TakeListingLine(const QString &line, bool TestFlag, bool &header)
{
    header = false;
    const QString code = At(line, 3, 2);
    if (code.size() != 2 || code.at(0) != CodeLetter())
        return true; // no code of this listing: accepted, nothing taken
    const QChar c = code.at(1);
    if (c == QLatin1Char('A')) {
        if (line.size() < kHeaderLength)
            return false;
        if (!TestFlag) {
            setGasBaseInfo(6, At(line, 5, 10));
            setGasBaseInfo(7, At(line, 15, 10));
        }
        return true;
    }
    if (c == QLatin1Char('B'))
        return line.size() >= 16 && SerialLine(line, TestFlag);
    if (c == QLatin1Char('C'))
        return line.size() >= kHeaderLength && GasLine(line, TestFlag);
    if (c == QLatin1Char('D')) {
        header = line.size() >= kHeaderLength;
        return header && HeaderLine(line, TestFlag);
    }
    if (c >= QLatin1Char('0') && c <= LastEventDigit())
        return line.size() >= EventLineLength() && EventLine(line, TestFlag);
    return true;
}

bool clsGasEventLog::SerialLine(const QString &line, bool TestFlag)
{
    if (!TestFlag)
        setGasBaseInfo(8, At(line, 5, 12));
    double count = 0;
    if (!logtext::Number(At(line, 18, 4), &count))
        return false;
    if (!TestFlag)
        m_count = qint32(qBound<qint64>(0, modNumber::RoundHalfEven(count), qint64(Reach)));
    return true;
}

bool clsGasEventLog::GasLine(const QString &line, bool TestFlag)
{
    return logtext::GasTableLine(line, !TestFlag, m_header);
}

bool clsGasEventLog::HeaderLine(const QString &line, bool TestFlag)
{
    double date = 0;
    if (LineDate(line, date)) {
        if (!TestFlag)
            m_header.Dates = date;
    } else {
        m_error = true;
    }
    qint64 seconds = 0;
    if (LineSeconds(line, HeaderTimeRollsOver(), seconds)) {
        if (!TestFlag)
            m_header.Dates = modDate::AddSeconds(m_header.Dates, seconds);
    } else {
        m_error = true;
    }
    if (!TestFlag) {
        m_header.Names = NamePrefix() + modDate::Format(m_header.Dates, QStringLiteral("ddHHmmss"));
        m_header.FolderID = modDate::Format(m_header.Dates, QStringLiteral("MM/yy"));
    }
    return true;
}

bool clsGasEventLog::EventLine(const QString &line, bool TestFlag)
{
    const int digit = At(line, 4, 1).toInt();
    if (digit == 0)
        return false;
    if (TestFlag)
        return true;
    // Each event line of a log stands for its one event; it carries the
    // log's date as the image's events do.
    Entry &e = m_entries.write(0);
    e.GasNo = qint16(digit - 1);
    e.Events = modGasCommon::IndexToStatusCode(At(line, 5, 2));
    e.Dates = m_header.Dates;
    m_count = 1;
    return true;
}

// ---- Power-event record ----

bool clsPowerEvent::SetDataF0(const QString &vData, bool TestFlag)
{
    if (TestFlag)
        return true;
    if (m_count >= TableSize) {
        m_error = true;
        logtext::SetSerialLog(QStringLiteral("<<< too many power events in SetDataF0() >>> ") + vData);
        return true;
    }
    Entry &e = m_entries.write(m_count);
    double date = 0;
    qint64 seconds = 0;
    const bool good = LineDate(vData, date) && LineSeconds(vData, false, seconds);
    e.Dates = good ? modDate::AddSeconds(date, seconds) : 0.0;
    e.Flags = At(vData, 17, 4) == QLatin1String("1111");
    ++m_count;
    if (!good) {
        m_error = true;
        logtext::SetSerialLog(QStringLiteral("<<< improper date in SetDataF0() >>> ") + vData);
    }
    return true;
}
