/*
 * Small shared routines over plain text and the platform layer: key and text filters for
 * identifier fields, placeholder text for empty identifiers, and parsers for parts of list keys
 * and gas titles. They also give event-date text and the user's locale answers. Apart from
 * appending to the serial log file, the only state kept is the two version globals that
 * DetectWindowsVersion fills.
 */
#include "foundation/modUtilities.h"

#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "foundation/ProgramSettings.h"
#include "platform/PlatformInfo.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace modMain {

void AppendSerialLog(const QString &text)
{
    QFile f(QDir(Settings().StartFolder).filePath(QStringLiteral("SerialLog.log")));
    // A file that cannot be opened is skipped without any report.
    if (f.open(QIODevice::Append))
        f.write((text + QStringLiteral("\r\n")).toUtf8());
}

qint32 OsPlatformId = 0;
qint32 OsKind = 0;

namespace {

constexpr char16_t Backspace = 8;

bool isUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool isLower(int c) { return c >= 'a' && c <= 'z'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Blanks only, as the identifier fields pad with blanks; tabs are data.
QString trimBlanks(const QString &t)
{
    qsizetype b = 0;
    qsizetype e = t.size();
    while (b < e && t.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && t.at(e - 1) == QLatin1Char(' '))
        --e;
    return t.mid(b, e - b);
}

} // namespace

bool FilterIdKey(qint16 key)
{
    // Unlike IsValidIdText, this lets through "*" and lower-case letters but not "/".
    return key == Backspace || key == ' ' || key == '*' || key == '-' || isDigit(key) || isUpper(key)
        || isLower(key);
}

bool FilterListKey(qint16 key)
{
    return key == Backspace || key == ' ' || key == '-' || key == '/' || isDigit(key) || isUpper(key);
}

bool IsValidIdText(const QString &text)
{
    for (QChar ch : text) {
        const int c = ch.unicode();
        if (!(c == ' ' || c == '-' || c == '/' || isDigit(c) || isUpper(c)))
            return false;
    }
    return true;
}

QString EmptyAsDashes(const QString &text, qint32 kind)
{
    // Only blanks are trimmed, so a text of tabs is kept as it is and gets no placeholder.
    const QString t = trimBlanks(text);
    if (!t.isEmpty())
        return t;
    switch (kind) {
    case KindUserId:
    case KindStationId:
        return QString(16, QLatin1Char('-'));
    case KindSerialNo:
    case KindDummySerial:
        return QString(20, QLatin1Char('-'));
    default:
        return QStringLiteral("*");
    }
}

qint64 LeadingNumber(const QString &key)
{
    if (key.isEmpty())
        return 0;
    const qsizetype blank = key.indexOf(QLatin1Char(' '));
    QString part = blank < 0 ? key : key.left(blank);
    part.remove(QLatin1Char(' '));
    // Like a leading-number read: the longest numeric start counts, anything
    // else gives 0.
    qsizetype n = 0;
    // Example: "-1.5e3 G" gives part "-1.5e3" and lead "-1.5". The whole-number read fails, the
    // number read gives -1.5, and half-to-even rounding makes it -2.
    if (n < part.size() && (part.at(n) == QLatin1Char('-') || part.at(n) == QLatin1Char('+')))
        ++n;
    while (n < part.size() && (isDigit(part.at(n).unicode()) || part.at(n) == QLatin1Char('.')))
        ++n;
    const QString lead = part.left(n);
    // A key is a whole number: read it exactly, past the 53 bits a double holds.
    bool whole = false;
    const qint64 k = lead.toLongLong(&whole);
    if (whole)
        return k;
    bool ok = false;
    const double v = modNumber::ParseNumber(lead, &ok);
    // Values at or beyond the 64-bit range give 0 instead of an overflowing conversion.
    if (!ok || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
        return 0;
    return modNumber::RoundHalfEven(v);
}

QString DropLastTwo(const QString &text)
{
    return text.size() < 3 ? QString() : text.left(text.size() - 2);
}

QString LastWord(const QString &text)
{
    QString t = text;
    qsizetype p;
    // Each pass drops everything up to the first blank and trims: "12 a G " becomes "a G", then
    // "G".
    while ((p = t.indexOf(QLatin1Char(' '))) >= 0)
        t = trimBlanks(t.mid(p + 1));
    return t;
}

void DetectWindowsVersion()
{
    const km::OsVersionInfo v = km::OsVersion();
    OsPlatformId = v.platformId;
    OsKind = 0;
    // Any platform and version pair not listed here leaves OsKind at 0.
    if (v.platformId == 1 && v.major == 4) {
        if (v.minor == 0)
            OsKind = 1;
        else if (v.minor == 10)
            OsKind = 2;
        else if (v.minor == 90)
            OsKind = 4;
    } else if (v.platformId == 2) {
        if (v.major == 4 && v.minor == 0)
            OsKind = 3;
        else if (v.major == 5 && v.minor == 0)
            OsKind = 5;
        else if (v.major == 5 && v.minor == 1)
            OsKind = 6;
    }
}

QString FormatEventDate(float code, double date)
{
    // The code is checked first, so code -118 shows dashes even without a date.
    if (code == -118.0f)
        return QStringLiteral("-----");
    // NaN stands for a date that was never stored.
    if (date == modDate::EmptyImageDate || std::isnan(date))
        return QStringLiteral("*****");
    return modDate::Format(date, QStringLiteral("MM/dd HH:mm:ss"));
}

QString FormatEventDate2(float code, double date)
{
    return FormatEventDate(code, date);
}

bool IsDigitsOnly(const QString &text)
{
    for (QChar ch : text)
        if (!isDigit(ch.unicode()))
            return false;
    return true;
}

void SplitNameAndNumber(const QString &text, QString &namePart, QString &number)
{
    // p counts the characters up to and including the first "(".
    const qsizetype p = text.indexOf(QLatin1Char('(')) + 1;
    const QChar sep = UsesDecimalComma() ? QLatin1Char(',') : QLatin1Char('.');
    qsizetype stop = p;
    // Only digits and the user's decimal separator belong to the number: with a decimal comma,
    // "CO(12,5ppm)" gives "12,5" and "CO(ppm)".
    while (stop < text.size() && (isDigit(text.at(stop).unicode()) || text.at(stop) == sep))
        ++stop;
    number = text.mid(p, stop - p);
    namePart = text.left(p) + text.mid(stop);
}

QChar GetDecimalSeparator()
{
    return km::DecimalSeparator();
}

bool UsesDecimalComma()
{
    // Any separator other than "." counts, not only ",".
    return GetDecimalSeparator() != QLatin1Char('.');
}

QString GetUserLocaleInfo(qint32 item)
{
    switch (item) {
    case LOCALE_ICALENDARTYPE:
        return QString::number(km::CalendarType());
    case LOCALE_SSHORTDATE:
        return km::ShortDateFormat();
    default:
        return QString();
    }
}

quint16 MakeLanguageId(quint8 primary, quint8 sub)
{
    // sub goes from bit 10 upwards and primary below it: primary 17 with sub 1 gives 1024 + 17 =
    // 1041.
    return quint16((quint16(sub) << 10) | primary);
}

quint32 MakeLocaleId(quint16 languageId)
{
    // The locale id is the language id widened, with nothing added above its 16 bits.
    return languageId;
}

} // namespace modMain
