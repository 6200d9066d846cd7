#include "foundation/modNumber.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace modNumber {

qint64 RoundHalfEven(double v)
{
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
