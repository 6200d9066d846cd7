#include "foundation/modNumber.h"

#include <QLocale>

#include <cfenv>
#include <cmath>
#include <limits>

namespace modNumber {

qint64 RoundHalfEven(double v)
{
    // A number from a file or a reply can lie beyond any 64-bit whole number
    // (or be no number at all); converting it would be undefined, so it
    // saturates and the callers' range checks refuse it.
    if (std::isnan(v))
        return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (v >= limit)
        return std::numeric_limits<qint64>::max();
    if (v < -limit)
        return std::numeric_limits<qint64>::min();
    // nearbyint honours the current rounding mode; the program never changes
    // it from FE_TONEAREST, which rounds halves to even.
    return static_cast<qint64>(std::nearbyint(v));
}

double StoreSingle(float v)
{
    return QString::number(double(v), 'g', 7).toDouble();
}

QString SingleText(float v)
{
    return QString::number(double(v), 'g', 7);
}

double ParseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    bool good = false;
    double v = 0.0;
    if (!t.isEmpty()) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(t, &good);
        if (!good) {
            QString swapped = t;
            if (swapped.count(QLatin1Char(',')) == 1 && !swapped.contains(QLatin1Char('.'))) {
                swapped.replace(QLatin1Char(','), QLatin1Char('.'));
                v = c.toDouble(swapped, &good);
            }
        }
    }
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace modNumber
