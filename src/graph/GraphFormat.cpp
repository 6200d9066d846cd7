/*
 * Formats day serials and numbers for the graph's labels with small hand-written pattern readers.
 * It also mixes and converts colours kept as 0x00BBGGRR integers. Each routine stands alone and
 * keeps no state.
 */
#include "graph/GraphFormat.h"

#include "foundation/modDate.h"
#include "foundation/modNumber.h"

#include <algorithm>
#include <cmath>

namespace GraphFormat {

QString FormatDate(double serial, const QString &pattern)
{
    const QDateTime dt = modDate::ToDateTime(serial);
    const QDate d = dt.date();
    const QTime t = dt.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    // Tokens are matched in the lower-cased copy, so "YYYY" and "yyyy" both work. Characters that
    // are not tokens are copied from the original pattern with their case.
    const QString p = pattern.toLower();
    for (qsizetype i = 0; i < p.size();) {
        auto at = [&](const char *token) { return p.mid(i, qsizetype(qstrlen(token))) == QLatin1String(token); };
        // yyyy is tried before yy so that a four-letter year is not read as two two-digit years.
        if (at("yyyy")) {
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (at("yy")) {
            out += two(d.year() % 100);
            i += 2;
        } else if (at("mm")) {
            out += two(d.month());
            i += 2;
        } else if (at("dd")) {
            out += two(d.day());
            i += 2;
        } else if (at("hh")) {
            out += two(t.hour());
            i += 2;
        } else if (at("nn")) {
            out += two(t.minute());
            i += 2;
        } else if (at("ss")) {
            out += two(t.second());
            i += 2;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString FormatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return modNumber::SingleText(float(value));
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString frac = point < 0 ? QString() : pattern.mid(point + 1);
    // Example: "#0.0##" gives minWhole 1, minFrac 1 and maxFrac 3, so 3.5 is first written "3.500"
    // and then trimmed to "3.5".
    const int minWhole = int(whole.count(QLatin1Char('0')));
    const int minFrac = int(frac.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(frac.count(QLatin1Char('#')));

    // The sign is taken off here and put back at the end, once the rounding is known.
    QString text = QString::number(std::fabs(value), 'f', maxFrac);
    // Optional decimals ("#") drop their trailing zeros.
    if (maxFrac > minFrac) {
        qsizetype keep = text.size();
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        while (keep > dot + 1 + minFrac && text.at(keep - 1) == QLatin1Char('0'))
            --keep;
        if (keep == dot + 1)
            keep = dot; // no decimals left: no point either
        text.truncate(keep);
    }
    qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? text : text.left(dot);
    const QString rest = dot < 0 ? QString() : text.mid(dot);
    // With no "0" before the point, a lone zero whole part is dropped: "#.0" shows 0.5 as ".5".
    if (intPart == QLatin1String("0") && minWhole == 0)
        intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend(QLatin1Char('0'));
    QString result = intPart + rest;
    // A value that rounds to zero shows no sign.
    bool zero = true;
    for (QChar c : result)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    // Example: -0.04 with "0.0" becomes "0.0" and gets no minus sign.
    if (value < 0 && !zero)
        result.prepend(QLatin1Char('-'));
    return result;
}

quint32 BlendColor(quint32 first, quint32 second, float ratio)
{
    quint32 result = 0;
    // Only the three low bytes are mixed; the top byte of the result stays 0.
    for (int shift = 0; shift <= 16; shift += 8) {
        const float a = float((first >> shift) & 0xFF);
        const float b = float((second >> shift) & 0xFF);
        // Example: red 255 in first and 0 in second with ratio 0.8 gives 0 + 255 * 0.8 = 204.
        const float mixed = b + (a - b) * ratio;
        const qint64 c = std::clamp<qint64>(modNumber::RoundHalfEven(double(mixed)), 0, 255);
        result |= quint32(c) << shift;
    }
    return result;
}

QColor ToQColor(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

quint32 FromRgb(int red, int green, int blue)
{
    return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
}

} // namespace GraphFormat
