/*
 * Turns a parsed detector reply into instrument state. Store looks at the two-letter code and the
 * R or W letter of the head. It tries the three tables of simple settings first, then a chain of
 * heads with their own layouts. A read stores converted fields into the clsInstrument and clears
 * the matching change flag, while a write reply is checked against the member it should echo.
 * Conversions throw KmifConversionFailure on bad text and ParseReply answers with fromStart, so a
 * handler that sets fromStart before storing makes a later failure count as accepted.
 */
#include "link/KmifFrames.h"
#include "link/KmifReplyParser.h"

#include "foundation/modGasCommon.h"
#include "link/modHexSingle.h"

#include "foundation/modDate.h"
#include "instrument/clsInstrument.h"
#include "platform/Clock.h"

#include <QDate>

using namespace KmifConvert;

namespace {

// Both only log a fixed marker line; callers still return false themselves.
void FormatError() { SerialLog::Write(QStringLiteral("<<< Format error >>>")); }
void ResponseError() { SerialLog::Write(QStringLiteral("<<< Response error >>>")); }

// IntervalCode: a hexadecimal interval code, kept as its seconds.
enum class Conv { Decimal, Hex, HexDecimalTest, Flag, IntervalCode };
// Equal means the write echo, converted as a read would be, must equal the member. FlagEcho means
// the echo must read 1 for a nonzero member and 0 for zero.
enum class Echo { Equal, FlagEcho };

// A setting of one field: its read row stores field 1 and clears the flag;
// its write row checks the detector's echo against the member.
struct OneField {
    const char *code;
    // Selects both the format test in Passes and the conversion in Convert for field 1.
    Conv conv;
    qint16 (clsInstrument::*get)() const;
    void (clsInstrument::*set)(qint16);
    // Called with false after a good read, marking the member as matching the detector.
    void (clsInstrument::*clear)(bool);
    Echo echo;
    // Result of a read whose field fails the format test. The member is left untouched either way,
    // so true only lets such a read pass without storing.
    bool acceptFailedRead;
};

// Store searches this table before any other and takes the first row whose code matches. Each code
// appears once, and a code added here would shadow a later branch of Store with the same code.
const OneField kOneField[] = {
    {"LP", Conv::Decimal, &clsInstrument::HcMode, &clsInstrument::setHcMode, &clsInstrument::setChange_HCMode, Echo::Equal, false},
    {"AP", Conv::Decimal, &clsInstrument::AlarmMode, &clsInstrument::setAlarmMode, &clsInstrument::setChange_AlarmMode, Echo::Equal, false},
    {"SC", Conv::Hex, &clsInstrument::CalLimit, &clsInstrument::setCalLimit, &clsInstrument::setChange_CalLimit, Echo::Equal, false},
    {"XP", Conv::IntervalCode, &clsInstrument::Intervals, &clsInstrument::setIntervals, &clsInstrument::setChange_Interval, Echo::Equal, false},
    {"XI", Conv::HexDecimalTest, &clsInstrument::DispID, &clsInstrument::setDispID, &clsInstrument::setChange_DispID, Echo::Equal, false},
    {"EB", Conv::HexDecimalTest, &clsInstrument::PeakBar, &clsInstrument::setPeakBar, &clsInstrument::setChange_PeakBar, Echo::Equal, false},
    {"SD", Conv::Decimal, &clsInstrument::DispCalLimit, &clsInstrument::setDispCalLimit, &clsInstrument::setChange_DispCalLimit, Echo::FlagEcho, false},
    {"SM", Conv::Decimal, &clsInstrument::CalCheck, &clsInstrument::setCalCheck, &clsInstrument::setChange_CalCheck, Echo::Equal, false},
    {"BJ", Conv::Flag, &clsInstrument::DispBumpLimit, &clsInstrument::setDispBumpLimit, &clsInstrument::setChange_DispBumpLimit, Echo::FlagEcho, true},
    {"BK", Conv::Hex, &clsInstrument::BumpLimit, &clsInstrument::setBumpLimit, &clsInstrument::setChange_BumpLimit, Echo::Equal, true},
    {"BL", Conv::Decimal, &clsInstrument::BumpCheck, &clsInstrument::setBumpCheck, &clsInstrument::setChange_BumpCheck, Echo::Equal, true},
    {"BV", Conv::Decimal, &clsInstrument::BumpFunction, &clsInstrument::setBumpFunction, &clsInstrument::setChange_BumpFunction, Echo::Equal, true},
    {"XL", Conv::Decimal, &clsInstrument::LunchBreak, &clsInstrument::setLunchBreak, &clsInstrument::setChange_LunchBreak, Echo::Equal, false},
    {"LE", Conv::Decimal, &clsInstrument::Lc_PpmAuto, &clsInstrument::setLc_PpmAuto, &clsInstrument::setChange_Lc_PpmAuto, Echo::Equal, false},
    {"XF", Conv::Decimal, &clsInstrument::IsCustom, &clsInstrument::setIsCustom, &clsInstrument::setChange_IsCustom, Echo::Equal, false},
    {"XA", Conv::Decimal, &clsInstrument::AlarmSilence, &clsInstrument::setAlarmSilence, &clsInstrument::setChange_AlarmSilence, Echo::Equal, false},
    {"XB", Conv::Hex, &clsInstrument::Confermation, &clsInstrument::setConfermation, &clsInstrument::setChange_Confermation, Echo::Equal, false},
    {"XW", Conv::Decimal, &clsInstrument::LogOverWrite, &clsInstrument::setLogOverWrite, &clsInstrument::setChange_LogOverWrite, Echo::Equal, false},
    {"XT", Conv::Hex, &clsInstrument::LcdBackLight, &clsInstrument::setLcdBackLight, &clsInstrument::setChange_LcdBackLight, Echo::Equal, false},
    {"HF", Conv::Hex, &clsInstrument::pressOffset, &clsInstrument::setpressOffset, &clsInstrument::setChange_pressOffset, Echo::Equal, false},
    {"AF", Conv::Decimal, &clsInstrument::AlarmOnOff, &clsInstrument::setAlarmOnOff, &clsInstrument::setChange_AlarmOnOff, Echo::Equal, false},
    {"AM", Conv::Decimal, &clsInstrument::StelTwaOnOff, &clsInstrument::setStelTwaOnOff, &clsInstrument::setChange_StelTwaOnOff, Echo::Equal, false},
    {"AT", Conv::Decimal, &clsInstrument::AlarmO2, &clsInstrument::setAlarmO2, &clsInstrument::setChange_AlarmO2, Echo::Equal, false},
    {"SJ", Conv::Flag, &clsInstrument::AutoZero, &clsInstrument::setAutoZero, &clsInstrument::setChange_AutoZero, Echo::FlagEcho, false},
    {"SG", Conv::Flag, &clsInstrument::DemandZero, &clsInstrument::setDemandZero, &clsInstrument::setChange_DemandZero, Echo::FlagEcho, false},
};

// Hex and IntervalCode fields must be hexadecimal. Decimal, Flag and HexDecimalTest fields must
// pass the decimal test, so a HexDecimalTest field such as 1A fails even though Hex16 could read
// it.
bool Passes(Conv conv, const QString &f)
{
    switch (conv) {
    case Conv::Hex:
    case Conv::IntervalCode: return IsHex(f);
    default: return KmifFrame::IsDecimalNumber(f);
    }
}

// HexDecimalTest converts as hexadecimal after the decimal test: 10 passes and is stored as 16.
// Flag only looks for a leading 1. The final return covers only values outside the enum.
qint16 Convert(Conv conv, const QString &f)
{
    switch (conv) {
    case Conv::Decimal: return Decimal16(f);
    case Conv::Hex:
    case Conv::HexDecimalTest: return Hex16(f);
    case Conv::Flag: return Flag(f);
    case Conv::IntervalCode: return modGasCommon::CodeToInterval(Hex16(f));
    }
    return 0;
}

// Example: a member of 5 needs the field to trim to 1; a field of 2 fails even though the member
// is nonzero.
bool FlagEcho(const QString &f, qint32 member)
{
    if (!KmifFrame::IsDecimalNumber(f))
        return false;
    return f.trimmed() == (member != 0 ? QLatin1String("1") : QLatin1String("0"));
}

// Store only calls this for read or write heads, so whatever is not a read is a write echo.
bool OneFieldRow(const OneField &row, const KmifReply &r, clsInstrument &inst)
{
    const QString f = r.field(1);
    if (r.head.at(3) == 'R') {
        // A failed format test stores nothing and leaves the change flag set.
        if (!Passes(row.conv, f))
            return row.acceptFailedRead;
        (inst.*row.set)(Convert(row.conv, f));
        // A code the table does not hold shows as 300 s, which the detector
        // does not hold: it stays marked changed, so that Update writes it.
        (inst.*row.clear)(row.conv == Conv::IntervalCode && !modGasCommon::IsIntervalCode(Hex16(f)));
        return true;
    }
    // Writes store nothing. FlagEcho rows compare the echo as 1 or 0; the other rows convert it
    // and compare it with the member.
    if (row.echo == Echo::FlagEcho)
        return FlagEcho(f, (inst.*row.get)());
    // Convert can still throw for a field that passes the test but overflows 16 bits, for example
    // a decimal 40000.
    return Passes(row.conv, f) && Convert(row.conv, f) == (inst.*row.get)();
}

// Text settings: trimmed, no test.
struct TextField {
    const char *code;
    QString (clsInstrument::*get)() const;
    void (clsInstrument::*set)(const QString &);
    void (clsInstrument::*clear)(bool);
};

// Reads store field 1 trimmed and clear the flag. Writes compare trimmed field 1 with the trimmed
// member, so only surrounding spaces may differ.
const TextField kTextField[] = {
    {"IN", &clsInstrument::SerialNo, &clsInstrument::setSerialNo, &clsInstrument::setChange_SerialNo},
    {"HN", &clsInstrument::DummySerial, &clsInstrument::setDummySerial, &clsInstrument::setChange_DummySerial},
    {"BS", &clsInstrument::SpecNo, &clsInstrument::setSpecNo, &clsInstrument::setChange_SpecNo},
};

// Level lists: one value or stars per channel.
struct LevelList {
    const char *code;
    // Per-channel setter, called with the channel 0 to 4 and the converted value.
    void (clsInstrument::*set)(int, float);
    void (clsInstrument::*clear)(int, bool);
};

const LevelList kLevelList[] = {
    {"A1", &clsInstrument::setWarning, &clsInstrument::setChange_Warn},
    {"A2", &clsInstrument::setAlarm, &clsInstrument::setChange_Alarm},
    {"AS", &clsInstrument::setStel, &clsInstrument::setChange_Stel},
    {"AW", &clsInstrument::setTwa, &clsInstrument::setChange_Twa},
    {"SA", &clsInstrument::setAutoCalib, &clsInstrument::setChange_AutoCal},
};

// The reply must hold exactly five fields, one per channel. A write is accepted when every field
// has the value-or-stars form and is not compared with the members. A read stores each good
// channel and clears its flag, skips bad ones and returns false. For example, fields 10, *****, x,
// 20, 30 store channels 0, 1, 3 and 4 (channel 1 as -101) and leave channel 2.
bool LevelListRow(const LevelList &row, const KmifReply &r, clsInstrument &inst, bool *fromStart)
{
    if (r.count() != 5)
        return false;
    if (r.head.at(3) == 'W') {
        for (const QString &f : r.fields) {
            if (!KmifFrame::IsValueOrStars(f))
                return false;
        }
        return true;
    }
    *fromStart = true;
    // fromStart is set before any store, so a conversion failure after some channels were written
    // still counts as accepted by ParseReply.
    bool accepted = true;
    for (int n = 0; n < 5; ++n) {
        const QString &f = r.fields.at(n);
        if (!KmifFrame::IsValueOrStars(f)) {
            accepted = false;
            continue;
        }
        (inst.*row.set)(n, ValueOrStars(f));
        (inst.*row.clear)(n, false);
    }
    return accepted;
}

// A pair of digits of a date record; false when it is not a number.
bool Pair(const QString &rec, int pos, int *out)
{
    // out is written only when the two characters pass the decimal test.
    const QString p = rec.mid(pos, 2);
    if (!KmifFrame::IsDecimalNumber(p))
        return false;
    *out = int(Decimal16(p));
    return true;
}

// Returns -101, the no-value mark, when the text holds the row's marker anywhere or fails the
// decimal test. For the bump row, any value containing FAIL gives -101.
float RecordValue(const QString &v, const QString &marker)
{
    if (v.contains(marker))
        return -101.0f;
    return KmifFrame::IsDecimalNumber(v) ? v.trimmed().toFloat() : -101.0f;
}

// date reads back the member that setDate wrote, so the time of day can be added onto the date
// part. marker is the text that turns a value into -101.
struct DateRecordRow {
    double (clsInstrument::*date)(int) const;
    void (clsInstrument::*setDate)(int, double);
    void (clsInstrument::*setFirst)(int, float);
    void (clsInstrument::*setSecond)(int, float);
    const char *marker;
};

// Each channel's record is 22 characters: yymmdd at 0, hhmmss at 6, then two 5-character values at
// 12 and 17. A record starting 240315123045 sets 2024-03-15, then adds 12*3600 + 30*60 + 45 =
// 45045 seconds, giving 12:30:45. If only the time pairs are numbers, the seconds are added to
// whatever date the member already held.
bool DateRecords(const DateRecordRow &row, const KmifReply &r, clsInstrument &inst)
{
    if (r.count() != 5)
        return false;
    for (int ch = 0; ch < 5; ++ch) {
        const QString rec = r.fields.at(ch);
        // A record of any other length is skipped and that channel's members keep their values.
        if (rec.size() != 22)
            continue;
        int y, mo, d, h, mi, s;
        if (Pair(rec, 0, &y) && Pair(rec, 2, &mo) && Pair(rec, 4, &d))
            (inst.*row.setDate)(ch, modDate::MakeDateCarry(2000 + y, mo, d, 0, 0, 0));
        if (Pair(rec, 6, &h) && Pair(rec, 8, &mi) && Pair(rec, 10, &s))
            (inst.*row.setDate)(ch, modDate::AddSeconds((inst.*row.date)(ch), qint64(h) * 3600 + mi * 60 + s));
        const QString marker = QString::fromLatin1(row.marker);
        (inst.*row.setFirst)(ch, RecordValue(rec.mid(12, 5), marker));
        (inst.*row.setSecond)(ch, RecordValue(rec.mid(17, 5), marker));
    }
    // The result depends only on the fifth record having 22 characters.
    return r.fields.at(4).size() == 22;
}

// Field 1 must be 12 characters, yymmddhhmmss, each pair two digits forming a real date and time.
// 240315123045 is accepted as 2024-03-15 12:30:45, while 240230000000 fails because February 30 is
// not a valid date.
bool Clock(const KmifReply &r, clsInstrument &inst)
{
    const QString f = r.field(1);
    if (f.size() != 12)
        return false;
    int v[6];
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
        const QString p = f.mid(2 * i, 2);
        ok = p.at(0).isDigit() && p.at(1).isDigit();
        v[i] = p.toInt();
    }
    const QDate date(2000 + v[0], v[1], v[2]);
    if (ok && date.isValid() && QTime::isValid(v[3], v[4], v[5])) {
        inst.setSysDate(modDate::MakeDate(2000 + v[0], v[1], v[2], v[3], v[4], v[5]));
        // The offset is modDate::Now() minus the detector's time just stored.
        inst.setSysDateOffset(modDate::Now() - inst.SysDate());
        return true;
    }
    // Failure marks the fail line with HC,R and logs the raw field.
    inst.setFailLine(QStringLiteral("HC,R"));
    SerialLog::Write(QStringLiteral("<<< improper date at HC >>> ") + f);
    return false;
}

// The field must have exactly length characters (5 for UZ, 4 for AO), but only the first four are
// used, one per channel. Each ASCII digit stores 1 when it is 1 and 0 otherwise, then clears that
// channel's flag; any other character is skipped and makes the result false. Example: 1020x for UZ
// stores 1, 0, 0, 0 and returns true, because the fifth character is never examined.
bool Flags4(const KmifReply &r, clsInstrument &inst, int length, void (clsInstrument::*set)(int, qint16),
            void (clsInstrument::*clear)(int, bool), bool *fromStart)
{
    const QString f = r.field(1);
    if (r.count() < 1 || f.size() != length) {
        FormatError();
        return false;
    }
    *fromStart = true;
    bool accepted = true;
    for (int ch = 0; ch < 4; ++ch) {
        const QChar c = f.at(ch);
        // isDigit also accepts digits outside ASCII, so the second test keeps only 0 to 9.
        if (!c.isDigit() || c.unicode() > '9') {
            accepted = false;
            continue;
        }
        (inst.*set)(ch, c == QLatin1Char('1') ? 1 : 0);
        (inst.*clear)(ch, false);
    }
    return accepted;
}

// Two fields of the several-field settings: value stored when in range.
struct RangedField {
    void (clsInstrument::*set)(qint16);
    void (clsInstrument::*clear)(bool);
    // Highest value stored; the lowest is 0.
    qint16 max;
};

// Fields are taken by position from fields.at(0), so the caller must check the count first. A
// field that is not a decimal number throws out of Decimal16. A number outside 0 to max is skipped
// silently, leaving that member and its change flag: a bump time of 5 against max 3 is dropped,
// yet the reply is still accepted.
bool Ranged(const KmifReply &r, const RangedField *rows, int n, clsInstrument &inst)
{
    for (int i = 0; i < n; ++i) {
        const qint16 v = Decimal16(r.fields.at(i));
        if (v < 0 || v > rows[i].max)
            continue;
        (inst.*rows[i].set)(v);
        (inst.*rows[i].clear)(false);
    }
    return true;
}

// Reads one 14-field sensor entry starting at first into entry e of the LS or LI members. The six
// leading values are converted before anything is stored, so a bad one throws with the entry
// untouched. Coefficients are converted while storing, so a bad coefficient leaves the earlier
// members of this entry written.
void SensorEntry(const KmifReply &r, int first, clsInstrument &inst, int e, bool ls)
{
    // name, full scale, digit (and decimals), unit, element volume, ratio, 8 coefficients
    auto hexSingle = [](const QString &t) {
        bool ok = false;
        const float f = modHexSingle::HexToSingle(t, &ok);
        if (!ok)
            throw KmifConversionFailure{};
        return f;
    };
    const QString name = r.fields.at(first);
    const float fs = Real(r.fields.at(first + 1));
    const QString digit = r.fields.at(first + 2);
    const float dg = Real(digit);
    const QString unit = r.fields.at(first + 3);
    const qint32 vol = Hex32(r.fields.at(first + 4));
    const float ratio = hexSingle(r.fields.at(first + 5));
    if (ls) {
        inst.setLS_Name(e, name);
        inst.setLS_FullScale(e, fs);
        inst.setLS_Digit(e, dg);
        inst.setLS_Point(e, modGasCommon::DecimalCount(digit));
        inst.setLS_Unit(e, unit);
        inst.setLS_elem_vol(e, vol);
        inst.setLS_Ratio(e, ratio);
        for (int k = 0; k < 4; ++k) {
            inst.setLS_Linear1(e, k, double(hexSingle(r.fields.at(first + 6 + k))));
            inst.setLS_Linear2(e, k, double(hexSingle(r.fields.at(first + 10 + k))));
        }
    } else {
        // LI keeps the element volume as 16 bits, so a value outside that range fails the whole
        // entry before any store.
        if (vol < -32768 || vol > 32767)
            throw KmifConversionFailure{};
        inst.setLI_Name(e, name);
        inst.setLI_FullScale(e, fs);
        inst.setLI_Digit(e, dg);
        inst.setLI_Point(e, modGasCommon::DecimalCount(digit));
        inst.setLI_Unit(e, unit);
        inst.setLI_elem_vol(e, qint16(vol));
        inst.setLI_Ratio(e, ratio);
        for (int k = 0; k < 4; ++k) {
            inst.setLI_Linear1(e, k, double(hexSingle(r.fields.at(first + 6 + k))));
            inst.setLI_Linear2(e, k, double(hexSingle(r.fields.at(first + 10 + k))));
        }
    }
}

} // namespace

namespace KmifReplyFields {

// Returns whether the reply is accepted. Table rows are tried first, then each head with its own
// layout in turn.
bool Store(const KmifReply &r, clsInstrument &inst, bool *handled, bool *fromStart)
{
    *handled = true;
    *fromStart = false;
    // The head is code, comma, then R or W, as in LP,R, so position 3 is the direction letter.
    const QByteArray code = r.head.left(2);
    const bool read = r.head.at(3) == 'R';
    const bool write = r.head.at(3) == 'W';

    for (const OneField &row : kOneField) {
        if (code == row.code && (read || write))
            return OneFieldRow(row, r, inst);
    }
    for (const TextField &row : kTextField) {
        if (code != row.code || !(read || write))
            continue;
        if (read) {
            (inst.*row.set)(r.field(1).trimmed());
            (inst.*row.clear)(false);
            return true;
        }
        return r.field(1).trimmed() == (inst.*row.get)().trimmed();
    }
    for (const LevelList &row : kLevelList) {
        if (code == row.code && (read || write))
            return LevelListRow(row, r, inst, fromStart);
    }

    const QByteArray &h = r.head;
    if (h == "UJ,R") {
        const QString f = r.field(1);
        // The spec type is a single character 0 to 4; anything else is rejected and nothing is
        // stored.
        if (f.size() != 1 || f.at(0) < QLatin1Char('0') || f.at(0) > QLatin1Char('4'))
            return false;
        inst.setSpecType(f);
        inst.setChange_SpecType(false);
        return true;
    }
    // The echo must equal the member exactly, untrimmed.
    if (h == "UJ,W")
        return r.field(1) == inst.SpecType();
    if (h == "CP,R" || h == "CP,W") {
        const QString f = r.field(1);
        if (!IsHex(f))
            return false;
        // The write echo is compared as a 32-bit number, so leading zeros or letter case may
        // differ from the member's text form.
        if (h == "CP,W")
            return Hex32(f) == inst.FlowLevel();
        inst.setFlowLevel(Hex32(f));
        inst.setChange_FlowLevel(false);
        return true;
    }
    // VP stores a decimal ROM number and VS the hexadecimal text as SUM, with no change flag to
    // clear.
    if (h == "VP,R") {
        if (!KmifFrame::IsDecimalNumber(r.field(1)))
            return false;
        inst.setRomNumber(Decimal32(r.field(1)));
        return true;
    }
    if (h == "VS,R") {
        if (!IsHex(r.field(1)))
            return false;
        inst.setSUM(r.field(1));
        return true;
    }
    if (h == "BU,R") {
        // Exactly four fields are needed; unlike WB, a wrong count is rejected without a log line.
        if (r.count() != 4)
            return false;
        static const RangedField rows[] = {
            {&clsInstrument::setBumpTime, &clsInstrument::setChange_BumpTime, 3},
            {&clsInstrument::setBumpThreshold, &clsInstrument::setChange_BumpThreshold, 4},
            {&clsInstrument::setBumpFailCalTime, &clsInstrument::setChange_BumpFailCalTime, 1},
            {&clsInstrument::setBumpFailAfter, &clsInstrument::setChange_BumpFailAfter, 1},
        };
        return Ranged(r, rows, 4, inst);
    }
    if (h == "WB,R") {
        if (r.count() != 3) {
            FormatError();
            return false;
        }
        static const RangedField rows[] = {
            {&clsInstrument::setLcBhMode, &clsInstrument::setChange_LcBhMode, 1},
            {&clsInstrument::setBhTime, &clsInstrument::setChange_BhTime, 2},
            {&clsInstrument::setLcBuzzer, &clsInstrument::setChange_LcBuzzer, 1},
        };
        return Ranged(r, rows, 3, inst);
    }
    if (h == "MP,R") {
        if (!KmifFrame::IsDecimalNumber(r.field(1)))
            return false;
        inst.setUseUserPassword(Flag(r.field(1)));
        inst.setChange_UseUserPassword(false);
        // The password is stored as sent, while the MP,W echo below compares it trimmed.
        inst.setUserPassword2(r.field(2));
        inst.setChange_UserPassword2(false);
        return true;
    }
    if (h == "MP,W")
        return FlagEcho(r.field(1), inst.UseUserPassword()) && r.field(2).trimmed() == inst.UserPassword2();
    if (h == "UZ,R")
        return Flags4(r, inst, 5, &clsInstrument::setZero, &clsInstrument::setChange_Zero, fromStart);
    if (h == "AO,R")
        return Flags4(r, inst, 4, &clsInstrument::setOverScale, &clsInstrument::setChange_OverScale, fromStart);
    // A zero write echo is accepted on the length of field 1 alone.
    if (h == "UZ,W") {
        if (r.field(1).size() == 4)
            return true;
        ResponseError();
        return false;
    }
    // XS is the station list and XZ the user list. A field 1 of **** carries the single current
    // ID, stored trimmed, as asked for by read-table slots 1 and 2. Otherwise field 1 is a
    // hexadecimal list index, as sent from slots 66 onward, and the entry is stored untrimmed.
    if (h == "XS,R" || h == "XZ,R") {
        const bool station = h == "XS,R";
        const QString f1 = r.field(1);
        if (f1 == QLatin1String("****")) {
            if (station) {
                inst.setStationID(r.field(2).trimmed());
                inst.setChange_StationID(false);
            } else {
                inst.setUserID(r.field(2).trimmed());
                inst.setChange_UserID(false);
            }
            return true;
        }
        const int index = Hex16(f1);
        if (station) {
            inst.setStationList(index, r.field(2));
            inst.setChange_StationList(index, false);
        } else {
            inst.setUserList(index, r.field(2));
            inst.setChange_UserList(index, false);
        }
        return true;
    }
    // The shape (5 fields of 25 characters) is checked before any store, so a wrong shape changes
    // nothing. A record SetGasInfoRecord rejects after that throws, and since fromStart stays
    // false, ParseReply reports failure although earlier channels are already stored.
    if (h == "GJ,R") {
        if (r.count() != 5) {
            FormatError();
            return false;
        }
        for (const QString &f : r.fields) {
            if (f.size() != 25)
                return false;
        }
        for (int ch = 0; ch < 5; ++ch) {
            if (!modGasCommon::SetGasInfoRecord(r.fields.at(ch), inst, ch))
                throw KmifConversionFailure{};
            inst.setChange_GasEnable(ch, false);
        }
        return true;
    }
    if (h == "HC,R")
        return Clock(r, inst);
    if (h == "SO,R") {
        static const DateRecordRow row{&clsInstrument::CalibDate, &clsInstrument::setCalibDate,
                                       &clsInstrument::setCalibBefore, &clsInstrument::setCalibAfter, "-"};
        return DateRecords(row, r, inst);
    }
    if (h == "BO,R") {
        static const DateRecordRow row{&clsInstrument::BumpDates, &clsInstrument::setBumpDates,
                                       &clsInstrument::setBumpResult, &clsInstrument::setBumpConcentration, "FAIL"};
        return DateRecords(row, r, inst);
    }
    // Only channels whose field is a decimal number are stored. The reply is always accepted, and
    // ParseReply then emits the five limit values.
    if (h == "DN,R") {
        for (int ch = 0; ch < 5; ++ch) {
            if (KmifFrame::IsDecimalNumber(r.field(ch + 1)))
                inst.setLimitValue(ch, Real(r.field(ch + 1)));
        }
        return true;
    }
    // Fields 1 to 7 are 16-bit analog values and field 8 is a hexadecimal single. Non-hex fields
    // are skipped, but a hex field 8 that HexToSingle rejects throws.
    if (h == "HA,R") {
        for (int i = 0; i < 7; ++i) {
            if (IsHex(r.field(i + 1)))
                inst.setAnalogValue(i, Hex16(r.field(i + 1)));
        }
        if (IsHex(r.field(8))) {
            bool ok = false;
            const float f = modHexSingle::HexToSingle(r.field(8), &ok);
            if (!ok)
                throw KmifConversionFailure{};
            inst.setAdrealValue(f);
        }
        return true;
    }
    // Thirty fields hold two sensor entries of 14 fields each, read from positions 1 and 16 of
    // fields.
    if (h == "LS,R") {
        if (r.count() != 30) {
            FormatError();
            return false;
        }
        for (int e = 0; e < 2; ++e) {
            SensorEntry(r, 15 * e + 1, inst, e, true);
            inst.setChange_LSData(e, false);
        }
        return true;
    }
    // Field 1 gives the first entry index, and the two entries go to base and base + 15, read from
    // positions 1 and 15 of fields. The first index outside 0 to LiEntries ends the loop with the
    // reply accepted. fromStart makes a later conversion failure count as accepted too.
    if (h == "LI,R") {
        if (r.count() != 29) {
            FormatError();
            return false;
        }
        *fromStart = true;
        const int base = Hex16(r.field(1));
        for (int e = 0; e < 2; ++e) {
            const int entry = base + 15 * e;
            if (entry < 0 || entry >= clsInstrument::LiEntries)
                return true;
            SensorEntry(r, 14 * e + 1, inst, entry, false);
        }
        return true;
    }
    *handled = false;
    // handled is false here, so the caller can tell an unknown head from a rejected reply.
    return false;
}

} // namespace KmifReplyFields
