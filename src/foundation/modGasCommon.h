#pragma once
#include <QString>
#include <QtGlobal>

class GasListSource;

// The vocabulary of gas readings: status codes that stand in value fields
// instead of readings, their long and short texts, number formats by count of
// decimals, gas channel titles, the gas record of the instrument's gas
// information reply, and a few conversions of raw values and codes.
namespace modGasCommon {

// Status codes stored in a single-precision value field instead of a reading.
namespace Code {
inline constexpr int NoData = -101;
inline constexpr int Normal = -102;
inline constexpr int Warning = -103;
inline constexpr int Alarm = -104;
inline constexpr int Stel = -105;
inline constexpr int Twa = -106;
inline constexpr int Over = -107;
inline constexpr int RawFEFE = -118;
inline constexpr int RawDDDD = -121;
inline constexpr int UnitLel = -173;
inline constexpr int UnitPpm = -174;
inline constexpr int UnitVol = -175;
} // namespace Code

// Kinds of the text ValueToText returned last.
namespace Kind {
inline constexpr qint16 Number = 0;
inline constexpr qint16 AlarmState = 1;
inline constexpr qint16 SensorFailure = 2;
inline constexpr qint16 SystemFailure = 3;
inline constexpr qint16 Event = 4;
inline constexpr qint16 Placeholder = 9;
} // namespace Kind

inline const QString AbsentText = QStringLiteral("-----");
inline const QString NotApplicableText = QStringLiteral("*****");
inline const QString EmptyTitle = QStringLiteral("----(---)");

// The kind of the text that ValueToText returned last (Kind::...). Grids and
// exports read it right after their call to tell a number from a state text.
extern qint16 ValueTextKind;

// Display text of a reading or status code, the value compared exactly. A
// reading is formatted with 1, 2 or 3 decimals, any other count as a whole
// number, with the user's decimal separator. Sets ValueTextKind and also
// stores the kind into *kind when given.
QString ValueToText(float value, qint16 decimals, qint16 *kind = nullptr);

// Short event text of a status code (alarm and trouble event columns); empty
// for -101, -181, -182 and any code that is not a status code.
QString StatusCodeShortText(qint32 code);

// The value text, "OVER" when its number lies outside 0..fullScale, or
// "-----" for a channel without gas (full scale -101). A text that is not a
// number passes unchanged.
QString ValueOrOver(const QString &valueText, float fullScale);

// The unit that follows a value: with a ratio above 0 the unit of the unit
// event (" %LEL", " ppm", " vol%"), else a blank and the channel's unit (or
// the override text when given and the value exceeds the full scale).
QString UnitSuffix(qint16 unitCode, float ratio, float value, float fullScale,
                   const QString &overrideText, const QString &unitText);

// Title of a gas channel: name(full scale unit), e.g. "OXY(25.0vol%)";
// "----(---)" for an empty channel, a channel the source lacks, or no source.
QString GasTitle(const GasListSource *source, int channel);
QString GasTitle(const GasListSource &source, int channel);

// The same from the parts; a full scale of exactly -1 leaves out the number.
QString GasTitleText(const QString &name, const QString &unit, float fullScale, qint16 decimals);

// Exactly five characters: the value right-aligned with its decimals ("  5.0"),
// the last five characters of a longer number, "*****" below 0. Used in
// requests to the detector, so the decimal point is always ".".
QString FormatByPoint(float value, qint16 decimals);

// Number format of a count of decimals: "#0", "#0.0" .. "#0.000000000";
// empty (general form) for any other count.
QString PointFormat(qint16 decimals);

// A number formatted as PointFormat(decimals) says, with the user's decimal
// separator; the general form when the format is empty.
QString FormatNumber(float value, qint16 decimals);

// A value text of the detector: its number, or a status code by its first
// three letters ("OVE", "WAR", "ALR", "STE", "TWA", "NOR"); "FAI", "MAX" and
// "MIN" give 0, any other text -101.
float TextToValueCode(const QString &text);

// Count of characters after the first "." (trailing blanks count), 0 without.
qint16 DecimalCount(const QString &text);

// Status code of an event record's status index (decimal text); 0 for a text
// that is not a number, -101 for an index that names no status.
qint16 IndexToStatusCode(const QString &indexText);

// Status code of a snapshot's alarm bit byte: the first set of STEL, TWA,
// OVER, ALARM, WARNING decides; 255 or none of them gives -101.
qint16 AlarmBitsToCode(qint16 bits);

// Ratio word of a gas entry: up to 0xD000 the value itself, above it steps of
// 100 from 50000.
float DecodeRawValue(qint32 raw);

// Interval code of a logging interval in seconds (5 for any other value).
qint16 IntervalToCode(qint16 seconds);
// Logging interval in seconds of an interval code (300 for a code the table
// does not hold).
qint16 CodeToInterval(qint16 code);
// True for a code of the table (0 to 6).
bool IsIntervalCode(qint16 code);

// The value brought to a multiple of step (halves to the even multiple); 0 for
// a value below 0 or a step of 0. Any quotient is accepted: a level typed far
// beyond the channel's range comes back as typed, for the range check to
// refuse.
float RoundToStep(float value, float step);

// The 25-character gas record of the gas information reply.
inline const QString NoSensorRecord = QString(25, QLatin1Char('*'));

// Fills one channel of an instrument from a gas record (25 "*": no sensor).
// Fields are set in the order name, enabled, full scale, reading step,
// decimals, unit; a full scale or reading step that is not a number stops
// there (what was set stays) and the result is false.
template <typename Instrument>
bool SetGasInfoRecord(const QString &record, Instrument &inst, int channel);

namespace detail {
bool RecordNumber(const QString &field, float *value);
}

template <typename Instrument>
bool SetGasInfoRecord(const QString &record, Instrument &inst, int channel)
{
    if (record == NoSensorRecord) {
        inst.setGasName(channel, QString());
        inst.setGasEnabled(channel, false);
        inst.setGasFullScale(channel, float(Code::NoData));
        inst.setGasDesit(channel, 0.0f);
        inst.setGasPoint(channel, qint16(Code::NoData));
        inst.setGasUnit(channel, QString());
        return true;
    }
    inst.setGasName(channel, record.mid(0, 10).trimmed());
    inst.setGasEnabled(channel, true);
    float v = 0.0f;
    if (!detail::RecordNumber(record.mid(11, 5), &v))
        return false;
    inst.setGasFullScale(channel, v);
    if (!detail::RecordNumber(record.mid(16, 5), &v))
        return false;
    inst.setGasDesit(channel, v);
    inst.setGasPoint(channel, DecimalCount(record.mid(11, 5)));
    inst.setGasUnit(channel, record.mid(21, 4).trimmed());
    return true;
}

// The back colour of a grid cell that shows a status or event code, as a
// colour value with red in the low byte; 0 means no colour of its own. Only
// codes 0 and -101 read shade: grey when it is non-zero, else 0.
quint32 GetEventCodeColor(qint32 code, qint32 shade);

} // namespace modGasCommon
