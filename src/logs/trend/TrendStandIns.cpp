/*
 * Turns detector status indexes and raw channel words into values, and values into display text.
 * IndexToStatusCode yields only codes that ValueToText has a text for, so an index passed through
 * both prints a word; an unknown index gives -101, which prints as dashes.
 */
#include "logs/trend/TrendStandIns.h"


namespace trendlocal {

// Five index bands map onto five descending code runs. For example, index 18 gives -130 - 2 =
// -132. Gaps such as 11..15 fall through to -101.
qint16 IndexToStatusCode(int index)
{
    if (index >= 0 && index <= 5)
        return qint16(-102 - index);
    if (index >= 6 && index <= 10)
        return qint16(-193 - (index - 6));
    if (index >= 16 && index <= 23)
        return qint16(-130 - (index - 16));
    if (index >= 32 && index <= 40)
        return qint16(-150 - (index - 32));
    if (index >= 48 && index <= 60)
        return qint16(-170 - (index - 48));
    return -101;
}

float DecodeRawValue(qint32 raw)
{
    // Words below 53249 are the value itself. From 53249 up, the word is multiplied by 100 and
    // offset, so 53250 gives 5325000 - 5274800 = 50200. The qint64 keeps that product from
    // overflowing.
    return raw < 53249 ? float(raw) : float(qint64(raw) * 100 - 5274800);
}

QString ValueToText(float value, int decimals)
{
    static const char *const alarm[] = {"NORMAL", "WARNING", "ALARM", "STEL", "TWA", "OVER"};
    static const char *const sensor[] = {"Fail(Air)", "Fail(Span)", "Fail(Sen.)", "Fail(Com.)",
                                         "Fail(Ram)", "Fail(Rom)",  "Fail(Ext.)", "Fail(Fol.)"};
    static const char *const system[] = {"Fail(ALK.)", "Fail(Li-ion)", "Fail(FLOW)", "Fail(RAM)", "Fail(ROM)",
                                         "Fail(FRAM)", "Fail(FLA.)",   "Fail(CLO.)", "NORMAL"};
    static const char *const events[] = {"CAL ON",  "CAL OFF", "CLEAR", "LEL", "ppm", "vol",    "ELE ON",
                                         "ELE OFF", "CAT ON",  "CAT OFF", "AIR", "N2ADJ", "STATION"};
    static const char *const ends[] = {"-WARNING", "-ALARM", "-STEL", "-TWA", "-OVER"};
    const int v = int(value);
    // Codes are matched only for whole values, so 2.5 always prints as a number. Each table is
    // indexed by how far the code lies below the start of its run, so -132 picks sensor[2].
    if (float(v) == value) {
        if (v == -101 || v == -118 || v == 65535 || v == 65287)
            return QStringLiteral("-----");
        if (v == -121 || v == 56797)
            return QStringLiteral("*****");
        if (v <= -102 && v >= -107)
            return QLatin1String(alarm[-102 - v]);
        if (v <= -130 && v >= -137)
            return QLatin1String(sensor[-130 - v]);
        if (v <= -150 && v >= -158)
            return QLatin1String(system[-150 - v]);
        if (v <= -170 && v >= -182)
            return QLatin1String(events[-170 - v]);
        if (v <= -193 && v >= -197)
            return QLatin1String(ends[-193 - v]);
    }
    // Decimals outside 1..3 print with none, so 12.34 with decimals 4 gives "12".
    return QString::number(double(value), 'f', (decimals >= 1 && decimals <= 3) ? decimals : 0);
}

} // namespace trendlocal
