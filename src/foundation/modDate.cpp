#include "foundation/modDate.h"

#include "platform/Clock.h"

#include <QList>

#include <cmath>

namespace modDate {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;

// Whole seconds of a serial counted from the epoch. For negative serials the
// fraction still counts forward from the start of its day, as the original
// date type does: -1.25 is 1899-12-29 06:00.
qint64 toSeconds(double serial)
{
    double days = std::trunc(serial);
    double frac = std::fabs(serial - days);
    qint64 secOfDay = static_cast<qint64>(std::nearbyint(frac * kSecondsPerDay));
    return static_cast<qint64>(days) * 86400 + secOfDay;
}

// A date serial carries no zone, so the zone marker ("t" to "tttt" outside
// quotes) leaves a time pattern together with what stands there only for its
// sake: the brackets around it ("H:mm:ss (t)") and the blanks or comma that
// part it from the time ("h:mm:ss AP, t", "t HH:mm:ss").
QString WithoutZone(const QString &pattern)
{
    struct Letter {
        QChar c;
        bool literal; // inside quotes, or a quote itself
    };
    QList<Letter> p;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            p.append({c, true});
        } else {
            p.append({c, quoted});
        }
    }
    auto is = [&p](qsizetype i, QChar c) { return i >= 0 && i < p.size() && !p[i].literal && p[i].c == c; };
    auto parts = [&p](qsizetype i) {
        return i >= 0 && i < p.size() && !p[i].literal &&
               (p[i].c.isSpace() || p[i].c == QLatin1Char(','));
    };
    for (qsizetype i = 0; i < p.size();) {
        if (!is(i, QLatin1Char('t'))) {
            ++i;
            continue;
        }
        qsizetype from = i, to = i;
        while (is(to, QLatin1Char('t')))
            ++to;
        if (is(from - 1, QLatin1Char('(')) && is(to, QLatin1Char(')'))) {
            --from;
            ++to;
        }
        if (parts(from - 1)) {
            while (parts(from - 1))
                --from;
        } else {
            while (parts(to))
                ++to;
        }
        p.remove(from, to - from);
        i = from;
    }
    QString out;
    for (const Letter &l : p)
        out += l.c;
    return out;
}

double fromParts(qint64 days, qint64 secOfDay)
{
    // secOfDay may be 86400 after rounding; carry it.
    days += secOfDay / 86400;
    secOfDay %= 86400;
    double frac = double(secOfDay) / kSecondsPerDay;
    return days >= 0 ? double(days) + frac : double(days) - frac;
}
} // namespace

double MakeDate(int year, int month, int day, int hour, int minute, int second)
{
    QDate d(year, month, day);
    if (!d.isValid())
        return 0.0;
    qint64 days = kEpoch.daysTo(d);
    return fromParts(days, qint64(hour) * 3600 + qint64(minute) * 60 + second);
}

double MakeDateCarry(int year, int month, int day, int hour, int minute, int second)
{
    // Month first, carrying into the year, then days from the first of the month.
    int m0 = month - 1;
    year += (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
    m0 = ((m0 % 12) + 12) % 12;
    QDate first(year, m0 + 1, 1);
    if (!first.isValid())
        return 0.0;
    qint64 days = kEpoch.daysTo(first) + (day - 1);
    qint64 secs = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // Floor division so negative times borrow from the day.
    qint64 dayCarry = secs >= 0 ? secs / 86400 : -((86399 - secs) / 86400);
    secs -= dayCarry * 86400;
    return fromParts(days + dayCarry, secs);
}

double FromDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0.0;
    qint64 days = kEpoch.daysTo(dt.date());
    QTime t = dt.time();
    return fromParts(days, qint64(t.hour()) * 3600 + t.minute() * 60 + t.second() + (t.msec() >= 500 ? 1 : 0));
}

QDateTime ToDateTime(double serial)
{
    // A serial that is no number or lies millions of years away (read from a
    // damaged file) is no date: its seconds would not fit a whole number.
    if (!(std::fabs(serial) < 1e9))
        return {};
    qint64 secs = toSeconds(serial);
    double days = std::trunc(serial);
    qint64 d = static_cast<qint64>(days);
    qint64 secOfDay = secs - d * 86400;
    if (secOfDay >= 86400) {
        d += 1;
        secOfDay -= 86400;
    }
    QDate date = kEpoch.addDays(d);
    // Tagged UTC only so that Qt applies no daylight-saving rules: a serial is
    // plain wall-clock time, and an hour a local zone skips must still exist.
    return QDateTime(date, QTime(0, 0).addSecs(int(secOfDay)), Qt::UTC);
}

double RoundToSecond(double serial)
{
    return FromDateTime(ToDateTime(serial));
}

double DatePart(double serial)
{
    return std::trunc(serial);
}

QString Format(double serial, const QString &pattern)
{
    return ToDateTime(serial).toString(pattern);
}

double Now()
{
    return FromDateTime(km::Clock::instance().now());
}

qint64 SecondsBetween(double a, double b)
{
    return ToDateTime(a).secsTo(ToDateTime(b));
}

double AddSeconds(double serial, qint64 seconds)
{
    // Plain arithmetic: the walks call this once per sample.
    qint64 secs = toSeconds(serial) + seconds;
    qint64 days = secs >= 0 ? secs / 86400 : -((86399 - secs) / 86400);
    return fromParts(days, secs - days * 86400);
}

QString GeneralDate(double serial)
{
    return GeneralDate(serial, QLocale());
}

QString ShortDate(double serial)
{
    return ShortDate(serial, QLocale());
}

QString ShortDate(double serial, const QLocale &locale)
{
    return locale.toString(ToDateTime(RoundToSecond(serial)).date(), QLocale::ShortFormat);
}

QString GeneralDate(double serial, const QLocale &locale)
{
    const QDateTime dt = ToDateTime(RoundToSecond(serial));
    const QString date = locale.toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + dt.time().toString(WithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

} // namespace modDate
