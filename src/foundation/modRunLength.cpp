/*
 * Turns run-length text into hexadecimal text one character at a time. A symbol character adds the
 * two digits of a fixed byte, and a pair of digit characters adds one byte. A count character sets
 * how often the next complete word is written. The part-built word and the repeat count carry over
 * between characters until the fourth digit arrives; the word is then written and both are reset.
 */
#include "foundation/modRunLength.h"

namespace modRunLength {

namespace {

bool isSymbol(int c) { return c >= 32 && c <= 47; }
bool isPairDigit(int c) { return c >= 48 && c <= 63; }
bool isCount(int c) { return c >= 64 && c <= 127; }

QChar hexDigit(int v)
{
    // Only the low four bits of v are used, so callers pass b >> 4 and b for the two digits of one
    // byte.
    return QLatin1Char("0123456789ABCDEF"[v & 0xF]);
}

} // namespace

int RunLengthSymbol(int code)
{
    switch (code) {
    case 33: return 0x00;
    case 34: return 0xFF;
    case 35: return 0xD1;
    case 36: return 0x01;
    case 37: return 0x02;
    case 38: return 0x03;
    case 39: return 0xFE;
    default: return -1;
    }
}

QString DecodeRunLength(const QString &text)
{
    QString result;
    QString word;
    int repeat = 1;
    const qsizetype n = text.size();

    for (qsizetype i = 0; i < n; ++i) {
        const int c = text.at(i).unicode();
        bool added = false;
        if (isSymbol(c)) {
            const int b = RunLengthSymbol(c);
            if (b >= 0) {
                word += hexDigit(b >> 4);
                word += hexDigit(b);
            }
            added = true;
        } else if (isPairDigit(c)) {
            // A pair without a valid second digit defines no byte: skip the
            // first character and read on from the second.
            if (i + 1 < n && isPairDigit(text.at(i + 1).unicode())) {
                // Each digit character stands for its code minus 48: "1?" gives the digits 1 and
                // 15, so the byte 1F.
                word += hexDigit(c - 48);
                word += hexDigit(text.at(i + 1).unicode() - 48);
                ++i;
                added = true;
            }
        } else if (isCount(c)) {
            repeat = c - 64;
            if (i + 1 < n && isCount(text.at(i + 1).unicode())) {
                // Two count characters in a row form one count: "AB" gives 1 * 64 + 2 = 66. A
                // single "@" gives 0, and the next complete word is then written no times.
                repeat = repeat * 64 + (text.at(i + 1).unicode() - 64);
                ++i;
            }
        }
        if (added && word.size() == 4) {
            for (int r = 0; r < repeat; ++r)
                result += word;
            word.clear();
            repeat = 1;
        }
    }
    return result;
}

} // namespace modRunLength
