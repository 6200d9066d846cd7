#include "foundation/modNumber.h"

#include <charconv>

#include <QLocale>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>

namespace modNumber {

qint64 RoundHalfEven(double v)
{
    // nearbyint honours the current rounding mode; the program never changes
    // it from FE_TONEAREST, which rounds halves to even. A value beyond the
    // 64-bit range has no whole number there: it takes the nearest end (the
    // cast alone would be undefined), not a number 0.
    if (std::isnan(v))
        return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (v >= limit)
        return std::numeric_limits<qint64>::max();
    if (v < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::nearbyint(v));
}

double StoreSingle(float v)
{
    // The text round trip is dear and a store meets the same few values
    // again and again (limits, blanks, scales): the last result for each
    // slot of a small table is kept and given again for the same bits.
    struct Slot {
        quint32 bits = 0;
        bool filled = false;
        double stored = 0;
    };
    thread_local std::array<Slot, 512> kept;
    const quint32 bits = std::bit_cast<quint32>(v);
    Slot &slot = kept[(bits ^ (bits >> 9) ^ (bits >> 18)) % kept.size()];
    if (!slot.filled || slot.bits != bits)
        slot = {bits, true, SingleText(v).toDouble()};
    return slot.stored;
}

QString SingleText(float v)
{
    if (!std::isfinite(v))
        return QString::number(double(v), 'g', 7);
    // Rounded from the exact value, a tie half to even, as the fixed-decimal
    // texts of the program do; always with ".", whatever the user's locale
    // (printf would follow it, and a stored "12,5" reads back as 0).
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 7);
    return QString::fromLatin1(buf, r.ptr - buf);
}

namespace {
// A plain decimal number ("12", "-0.5", "20.9"), the common case of the
// grids and exports, read without a locale; false for anything else.
bool PlainDecimal(QStringView t, double &v)
{
    if (t.isEmpty() || t.size() > 40)
        return false;
    char buf[41];
    qsizetype n = 0;
    bool digits = false;
    bool point = false;
    for (qsizetype k = 0; k < t.size(); ++k) {
        const char16_t ch = t[k].unicode();
        if (ch >= u'0' && ch <= u'9')
            digits = true;
        else if (ch == u'.' && !point && digits)
            point = true;
        else if (!(ch == u'-' && k == 0))
            return false;
        buf[n++] = char(ch);
    }
    if (!digits || buf[n - 1] == '.')
        return false;
    const auto r = std::from_chars(buf, buf + n, v);
    return r.ec == std::errc() && r.ptr == buf + n;
}
} // namespace

double ParseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    bool good = false;
    double v = 0.0;
    if (PlainDecimal(t, v)) {
        if (ok)
            *ok = true;
        return v;
    }
    // Words and placeholders ("OVER", "-----", "*****") are no numbers.
    if (!t.isEmpty() && (t[0].isLetter() || t[0] == QLatin1Char('*') || t.startsWith(QLatin1String("--")))) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    if (!t.isEmpty()) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(t, &good);
        // "nan" and "inf" are not plain numbers.
        if (good && !std::isfinite(v))
            good = false;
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
