#include "link/modHexSingle.h"

#include <cstring>

namespace modHexSingle {

float HexToSingle(const QString &text, bool *ok)
{
    *ok = false;
    if (text.size() < 7)
        return 0;
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i) {
        // A pair cut short by the end of the text reads as its one digit.
        const QString pair = text.mid(2 * i, 2);
        if (pair.isEmpty())
            return 0;
        uint b = 0;
        for (QChar c : pair) {
            const int d = QStringView(QStringLiteral("0123456789ABCDEF")).indexOf(c.toUpper());
            if (d < 0)
                return 0;
            b = b * 16 + uint(d);
        }
        bits = (bits << 8) | b;
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    *ok = true;
    return f;
}

} // namespace modHexSingle
