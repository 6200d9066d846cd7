/*
 * Turns the float value fields of gas readings into display text and back. Status codes such as
 * -104, stored in place of a reading, become texts through the kStatus table, which ValueToText,
 * StatusCodeShortText and IndexToStatusCode all search, by code or by event index. Numbers go
 * through FormatWithDecimals, which writes "." as the point. Display paths then pass through
 * Localised to get the user's separator, while FormatByPoint keeps the ".". ValueToText also
 * leaves the kind of its result in the shared ValueTextKind, and a caller must read it before the
 * next call overwrites it.
 */
#include "foundation/modGasCommon.h"

#include "foundation/GasListSource.h"
#include "foundation/modNumber.h"
#include "platform/PlatformInfo.h"


#include <array>
#include <charconv>
#include <cmath>

namespace modGasCommon {

// Starts as Kind::Number and is overwritten by every ValueToText call, numbers included, so it
// only ever describes the most recent call.
qint16 ValueTextKind = Kind::Number;

namespace {

// A row ties a code to its long text, its kind for ValueTextKind, its short event text and the
// event-record index that IndexToStatusCode maps back to the code.
struct StatusRow {
    qint16 code;
    const char *text;      // ValueToText
    qint16 kind;
    const char *shortText; // StatusCodeShortText; empty for none
    qint16 index;          // status index of event records; -1 for none
};

// One row per status code.
constexpr std::array<StatusRow, 44> kStatus{{
    {-101, "-----", Kind::Placeholder, "", -1},
    {-102, "NORMAL", Kind::AlarmState, "NORMAL", 0},
    {-103, "WARNING", Kind::AlarmState, "WARNING", 1},
    {-104, "ALARM", Kind::AlarmState, "ALARM", 2},
    {-105, "STEL", Kind::AlarmState, "STEL", 3},
    {-106, "TWA", Kind::AlarmState, "TWA", 4},
    {-107, "OVER", Kind::AlarmState, "OVER", 5},
    {-118, "-----", Kind::Placeholder, "*****", -1},
    {-121, "*****", Kind::Placeholder, "NODATA", -1},
    {-130, "Fail(Air)", Kind::SensorFailure, "Fail(Air)", 16},
    {-131, "Fail(Span)", Kind::SensorFailure, "Fail(Span)", 17},
    {-132, "Fail(Sen.)", Kind::SensorFailure, "Fail(Sens.)", 18},
    {-133, "Fail(Com.)", Kind::SensorFailure, "Fail(Com.)", 19},
    {-134, "Fail(Ram)", Kind::SensorFailure, "Fail(Ram)", 20},
    {-135, "Fail(Rom)", Kind::SensorFailure, "Fail(Rom)", 21},
    {-136, "Fail(Ext.)", Kind::SensorFailure, "Fail(Ext.)", 22},
    {-137, "Fail(Fol.)", Kind::SensorFailure, "Fail(Fol.)", 23},
    {-150, "Fail(ALK.)", Kind::SystemFailure, "Fail(ALK.)", 32},
    {-151, "Fail(Li-ion)", Kind::SystemFailure, "Fail(Li-ion)", 33},
    {-152, "Fail(FLOW)", Kind::SystemFailure, "Fail(FLOW)", 34},
    {-153, "Fail(RAM)", Kind::SystemFailure, "Fail(RAM)", 35},
    {-154, "Fail(ROM)", Kind::SystemFailure, "Fail(ROM)", 36},
    {-155, "Fail(FRAM)", Kind::SystemFailure, "Fail(FRAM)", 37},
    {-156, "Fail(FLA.)", Kind::SystemFailure, "Fail(FLA.)", 38},
    {-157, "Fail(CLO.)", Kind::SystemFailure, "Fail(CLO.)", 39},
    {-158, "NORMAL", Kind::SystemFailure, "NORMAL", 40},
    {-170, "CAL ON", Kind::Event, "CALON", 48},
    {-171, "CAL OFF", Kind::Event, "CALOFF", 49},
    {-172, "CLEAR", Kind::Event, "CLR", 50},
    {-173, "LEL", Kind::Event, "LEL", 51},
    {-174, "ppm", Kind::Event, "ppm", 52},
    {-175, "vol", Kind::Event, "vol", 53},
    {-176, "ELE ON", Kind::Event, "EL. ON", 54},
    {-177, "ELE OFF", Kind::Event, "EL.OFF", 55},
    {-178, "CAT ON", Kind::Event, "CATON", 56},
    {-179, "CAT OFF", Kind::Event, "CATOFF", 57},
    {-180, "AIR", Kind::Event, "AIR", 58},
    {-181, "N2ADJ", Kind::Event, "", 59},
    {-182, "STATION", Kind::Event, "", 60},
    {-193, "-WARNING", Kind::AlarmState, "-WARNING", 6},
    {-194, "-ALARM", Kind::AlarmState, "-ALARM", 7},
    {-195, "-STEL", Kind::AlarmState, "-STEL", 8},
    {-196, "-TWA", Kind::AlarmState, "-TWA", 9},
    {-197, "-OVER", Kind::AlarmState, "-OVER", 10},
}};

// A linear scan that returns the first match. The pointer points into the constant table and stays
// valid, and nullptr means the code has no row.
const StatusRow *RowOfCode(qint32 code)
{
    for (const StatusRow &r : kStatus)
        if (r.code == code)
            return &r;
    return nullptr;
}

// Raw 16-bit value words that the readers may pass through unconverted.
constexpr float kRawFFFF = 65535.0f;
constexpr float kRawFF07 = 65287.0f;
constexpr float kRawDDDD = 56797.0f;

bool IsCodeRange(float value)
{
    // The whole-number test stops a value such as -102.5 from being cut to -102 by the qint32 cast
    // in ValueToText and shown as NORMAL.
    return value >= -197.0f && value <= -101.0f && value == std::trunc(value);
}

// Fixed-point text with "." as the separator, whatever the user's locale.
// Rounded from the exact binary value; a true half (2.5, 0.125) goes to the
// even neighbour, as every rounding of the program does.
QString FixedText(float value, int decimals)
{
    // Room for the largest float with nine decimals.
    char buf[64];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, double(value), std::chars_format::fixed, decimals);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    // When every character after the sign is a 0 or the point, the value rounded to zero: -0.001
    // with 2 decimals gives "-0.00", which becomes "0.00".
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + s.count(QLatin1Char('.')) == s.size() - 1)
        s.remove(0, 1); // no "-0.00"
    return s;
}

// Formats "#0" (decimals 0) or "#0." followed by n zeros; anything else the
// general form. The separator is "." here.
QString FormatWithDecimals(float value, int decimals)
{
    if (!std::isfinite(value))
        return modNumber::SingleText(value);
    // Counts 0 to 9 match the formats that PointFormat names; 12.3f with -1 decimals instead gives
    // "12.3" from SingleText.
    if (decimals >= 0 && decimals <= 9)
        return FixedText(value, decimals);
    return modNumber::SingleText(value);
}

QString Localised(QString text)
{
    const QChar sep = km::DecimalSeparator();
    if (sep != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), sep);
    return text;
}

QString TitleOf(const QString &name, const QString &unit, float fullScale, qint16 decimals)
{
    return name + QLatin1Char('(') + FormatNumber(fullScale, decimals) + unit + QLatin1Char(')');
}

} // namespace

QString ValueToText(float value, qint16 decimals, qint16 *kind)
{
    QString text;
    qint16 k = Kind::Number;
    // Raw words are tested first. Only whole values from -197 to -101 that have a row in kStatus
    // become code texts.
    if (value == kRawFFFF || value == kRawFF07) {
        text = AbsentText;
        k = Kind::Placeholder;
    } else if (value == kRawDDDD) {
        text = NotApplicableText;
        k = Kind::Placeholder;
    } else if (const StatusRow *r = IsCodeRange(value) ? RowOfCode(qint32(value)) : nullptr) {
        text = QString::fromLatin1(r->text);
        k = r->kind;
    } else {
        // Decimal counts outside 1 to 3 give a whole number, rounded half to even: 7.5 with 5
        // decimals shows as "8".
        const int d = (decimals >= 1 && decimals <= 3) ? decimals : 0;
        text = Localised(FormatWithDecimals(value, d));
    }
    ValueTextKind = k;
    if (kind)
        *kind = k;
    return text;
}

QString StatusCodeShortText(qint32 code)
{
    const StatusRow *r = RowOfCode(code);
    return r ? QString::fromLatin1(r->shortText) : QString();
}

QString ValueOrOver(const QString &valueText, float fullScale)
{
    // A full scale of -101 marks a channel without gas, and it wins over any value text.
    if (fullScale == float(Code::NoData))
        return AbsentText;
    bool ok = false;
    const double v = modNumber::ParseNumber(valueText, &ok);
    if (!ok)
        return valueText;
    // The comparison uses the parsed number: with full scale 25, "30.5" and "-0.1" both become
    // "OVER", while "25" stays as it is.
    if (v < 0.0 || v > double(fullScale))
        return QStringLiteral("OVER");
    return valueText;
}

QString UnitSuffix(qint16 unitCode, float ratio, float value, float fullScale, const QString &overrideText,
                   const QString &unitText)
{
    // A positive ratio ignores the value, the full scale and both texts. A unit code other than
    // the three listed gives an empty suffix, with no blank.
    if (ratio > 0.0f) {
        switch (unitCode) {
        case Code::UnitLel:
            return QStringLiteral(" %LEL");
        case Code::UnitPpm:
            return QStringLiteral(" ppm");
        case Code::UnitVol:
            return QStringLiteral(" vol%");
        default:
            return {};
        }
    }
    if (!overrideText.isEmpty() && value > fullScale)
        return QLatin1Char(' ') + overrideText;
    return QLatin1Char(' ') + unitText;
}

QString GasTitle(const GasListSource *source, int channel)
{
    if (!source)
        return EmptyTitle;
    // Reads columns 0, 1, 3 and 4 of the channel's gas list. A blank name returns the empty title
    // before the other columns are read.
    const QString name = source->GasListInfo(channel, 0).toString();
    if (name.trimmed().isEmpty())
        return EmptyTitle;
    const float fullScale = source->GasListInfo(channel, 1).toFloat();
    const qint16 decimals = qint16(source->GasListInfo(channel, 3).toInt());
    const QString unit = source->GasListInfo(channel, 4).toString();
    return TitleOf(name, unit, fullScale, decimals);
}

QString GasTitle(const GasListSource &source, int channel)
{
    return GasTitle(&source, channel);
}

QString GasTitleText(const QString &name, const QString &unit, float fullScale, qint16 decimals)
{
    if (name.trimmed().isEmpty())
        return EmptyTitle;
    if (fullScale == -1.0f)
        return name + QLatin1Char('(') + unit + QLatin1Char(')');
    return TitleOf(name, unit, fullScale, decimals);
}

QString FormatByPoint(float value, qint16 decimals)
{
    if (value < 0.0f)
        return NotApplicableText;
    const int d = (decimals >= 1 && decimals <= 3) ? decimals : 0;
    // There is no Localised call here, so the point stays ".". Four blanks go in front and the
    // last five characters are kept: 5.0 with 1 decimal gives "  5.0", and 12345.6 gives "345.6".
    const QString padded = QStringLiteral("    ") + FormatWithDecimals(value, d);
    return padded.right(5);
}

QString PointFormat(qint16 decimals)
{
    if (decimals == 0)
        return QStringLiteral("#0");
    if (decimals >= 1 && decimals <= 9)
        return QStringLiteral("#0.") + QString(decimals, QLatin1Char('0'));
    return {};
}

QString FormatNumber(float value, qint16 decimals)
{
    return Localised(FormatWithDecimals(value, decimals));
}

float TextToValueCode(const QString &text)
{
    bool ok = false;
    const double v = modNumber::ParseNumber(text, &ok);
    // Numbers are tried first, so "-104" is read as the number -104 and not by its letters.
    if (ok)
        return float(v);
    // Only the first three characters after trimming count, upper-cased: "over 40" gives -107, and
    // "xyz" gives -101.
    const QString head = text.trimmed().left(3).toUpper();
    if (head == QLatin1String("OVE"))
        return float(Code::Over);
    if (head == QLatin1String("WAR"))
        return float(Code::Warning);
    if (head == QLatin1String("ALR"))
        return float(Code::Alarm);
    if (head == QLatin1String("STE"))
        return float(Code::Stel);
    if (head == QLatin1String("TWA"))
        return float(Code::Twa);
    if (head == QLatin1String("NOR"))
        return float(Code::Normal);
    if (head == QLatin1String("FAI") || head == QLatin1String("MAX") || head == QLatin1String("MIN"))
        return 0.0f;
    return float(Code::NoData);
}

qint16 DecimalCount(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    return qint16(text.size() - dot - 1);
}

qint16 IndexToStatusCode(const QString &indexText)
{
    bool ok = false;
    const double v = modNumber::ParseNumber(indexText, &ok);
    if (!ok)
        return 0;
    // Indexes from -1 to 255 are looked up. Only rows with an index of 0 or more take part, so -1
    // and indexes without a row, such as 11, give -101.
    if (v < -1.0 || v > 255.0)
        return Code::NoData;
    // A fractional index is rounded half to even first: "2.5" becomes 2 and names ALARM (-104).
    const qint64 index = modNumber::RoundHalfEven(v);
    for (const StatusRow &r : kStatus)
        if (r.index >= 0 && r.index == index)
            return r.code;
    return Code::NoData;
}

qint16 AlarmBitsToCode(qint16 bits)
{
    // 255 is tested before the bits, because with every bit set it would otherwise give STEL.
    if (bits == 255)
        return Code::NoData;
    if (bits & 0x08)
        return Code::Stel;
    if (bits & 0x10)
        return Code::Twa;
    if (bits & 0x80)
        return Code::Over;
    if (bits & 0x02)
        return Code::Alarm;
    if (bits & 0x01)
        return Code::Warning;
    return Code::NoData;
}

float DecodeRawValue(qint32 raw)
{
    // Values up to 53248 pass unchanged; above that, each step adds 100: 53250 gives 50000 + 100 *
    // 2 = 50200. The product is taken in 64 bits so that a large raw word cannot overflow.
    if (raw <= 53248)
        return float(raw);
    return float(50000 + 100 * qint64(raw - 53248));
}

namespace {
// The detector's logging intervals in seconds, indexed by their code.
constexpr qint16 IntervalSeconds[] = {10, 20, 30, 60, 180, 300, 600};
// Code 5 is also the table's 300-second entry, so IntervalToCode gives 5 both for 300 and for an
// unknown interval such as 45.
constexpr qint16 OtherIntervalCode = 5;
} // namespace

qint16 IntervalToCode(qint16 seconds)
{
    for (qint16 code = 0; code < qint16(std::size(IntervalSeconds)); ++code)
        if (IntervalSeconds[code] == seconds)
            return code;
    return OtherIntervalCode;
}

bool IsIntervalCode(qint16 code)
{
    return code >= 0 && code < qint16(std::size(IntervalSeconds));
}

qint16 CodeToInterval(qint16 code)
{
    return IntervalSeconds[IsIntervalCode(code) ? code : OtherIntervalCode];
}

float RoundToStep(float value, float step)
{
    if (value < 0.0f || step == 0.0f)
        return 0.0f;
    // Single precision, as the levels are. The quotient is rounded as a
    // floating-point number, so no quotient is out of range.
    const float quotient = value / step;
    // With 12.34 and step 0.5, the quotient 24.68 rounds to 25, giving 12.5. nearbyint rounds
    // halves to even under the default rounding mode.
    return std::nearbyint(quotient) * step;
}

namespace detail {
bool RecordNumber(const QString &field, float *value)
{
    bool ok = false;
    const double v = modNumber::ParseNumber(field, &ok);
    // The output is written only on success, so after a failed parse the caller's variable keeps
    // its previous value.
    if (ok)
        *value = float(v);
    return ok;
}
} // namespace detail

quint32 GetEventCodeColor(qint32 code, qint32 shade)
{
    auto rgb = [](quint32 r, quint32 g, quint32 b) { return r | (g << 8) | (b << 16); };
    if (code == 0 || code == Code::NoData)
        return shade != 0 ? rgb(192, 192, 192) : 0;
    if (code >= -197 && code <= -193)
        return rgb(160, 160, 0);
    // Codes -150 to -157 and -130 to -136 share grey. Other codes go to the switch, whose default
    // 0 means no colour of its own.
    if ((code >= -157 && code <= -150) || (code >= -136 && code <= -130))
        return rgb(128, 128, 128);
    switch (code) {
    case Code::Over:
        return rgb(255, 64, 64);
    case Code::Twa:
        return rgb(192, 128, 192);
    case Code::Stel:
        return rgb(255, 192, 192);
    case Code::Alarm:
        return rgb(255, 0, 0);
    case Code::Warning:
        return rgb(255, 128, 0);
    case Code::Normal:
        return rgb(64, 192, 128);
    default:
        return 0;
    }
}

} // namespace modGasCommon
