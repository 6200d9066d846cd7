/*
 * Holds the header fields and gas channel table of one log, and turns the binary log header block
 * into them. ReadLogHeadLayout first walks the gas list to find where the list, the scale words,
 * the date and the LunchBreak byte lie. ParseLogHeader then reads each list entry into its gas
 * slot through DecodeValueWord and Scaled. The indexed getters and setters map table indices onto
 * LogHeader and GasChannel fields; a setter that refuses a value returns before writing anything.
 */
#include "logs/common/clsLogRecord.h"

#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "link/modBinaryDump.h"
#include "foundation/DatabasePreparation.h"
#include "foundation/modUtilities.h"
#include "foundation/modGasCommon.h"

#include <cmath>
#include <iterator>
#include <limits>

using modBinaryDump::ByteAt;
using modBinaryDump::BytesToDate;
using modBinaryDump::BytesToText;
using modBinaryDump::ImageError;
using modBinaryDump::WordAt;

namespace {

const char *const kUnits[] = {"vol%", "%LEL", "ppm", "ppb"};

// Decimal points of a detector are small whole numbers: their powers of ten
// are exact doubles, taken from a table (the same values std::pow gives).
float Scaled(double word, int point)
{
    static constexpr double Exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Points 0..22 come from the table; negative points or points above 22 fall back to std::pow.
    // Example: word 1234 with point 2 gives 12.34.
    const double scale = (point >= 0 && point < int(std::size(Exact))) ? Exact[point] : std::pow(10.0, point);
    return float(word / scale);
}

bool Numeric(const QVariant &v, double &out)
{
    if (v.isNull() || !v.isValid())
        return false;
    bool ok = false;
    out = v.typeId() == QMetaType::QString ? modNumber::ParseNumber(v.toString(), &ok) : v.toDouble(&ok);
    return ok && std::isfinite(out);
}

// Whole number of a numeric value, half to even; false when it is no number.
bool WholeNumber(const QVariant &v, qint64 &out)
{
    double d = 0;
    if (!Numeric(v, d))
        return false;
    out = modNumber::RoundHalfEven(d);
    return true;
}

} // namespace

QVariant LogNull() { return GasListNull(); }
bool IsLogNull(const QVariant &v) { return IsGasListNull(v); }

float DecodeValueWord(quint8 high, quint8 low, int point)
{
    // Marker words return their marker code before any scaling, so they pass even with an unknown
    // point.
    const qint32 code = modBinaryDump::RawMarkerCode(high, low);
    if (code != 0)
        return float(code);
    const int word = high * 256 + low;
    if (point < 0 || point > 15) {
        if (word == 0)
            return 0;
        throw ImageError(QStringLiteral("A value for a gas channel without decimals"));
    }
    // Example: bytes 0x04 0xD2 give word 1234; with point 1 that is 123.4.
    return Scaled(word, point);
}

int HeaderRules::SlotOf(quint8 code, quint8 *base) const
{
    // Each base covers six codes: with the default bases, 0x24 lies in 0x22..0x27 and gives slot 2
    // with *base 0x22. The first matching base wins.
    for (quint8 b : GasCodeBases)
        if (code >= b && code <= b + 5) {
            if (base)
                *base = b;
            return code - b;
        }
    return -1;
}

LogHeadLayout ReadLogHeadLayout(const QByteArray &block, qint32 st, const HeaderRules &rules, qint32 maxEntries)
{
    LogHeadLayout l;
    // The gas list starts 60 bytes into the header block, and each entry is 26 bytes.
    qint32 at = st + 60;
    for (;; at += 26) {
        const int slot = rules.SlotOf(ByteAt(block, at));
        if (slot < 0)
            break;
        ++l.GasEntries;
        // Shifting right by slot is nonzero when this slot or any higher one was already named, so
        // a repeated slot or a lower one breaks the order.
        if (l.Slots >> slot)
            l.SlotsInOrder = false;
        l.Slots |= quint8(1u << slot);
        if (maxEntries >= 0 && l.GasEntries > maxEntries)
            break;
    }
    l.ListEnd = at;
    l.ListEndCode = ByteAt(block, at);
    l.ScaleWords = rules.ScaleCodes.contains(l.ListEndCode);
    // Example: a scale code at 200 puts the date at 214 and End at 221; without scale words the
    // date is at 201.
    l.DateAt = at + (l.ScaleWords ? 13 : 0) + 1;
    l.End = l.DateAt + 7;
    return l;
}

void ParseLogHeader(const QByteArray &block, qint32 &st, LogHeader &h, const HeaderRules &rules)
{
    h.LogNo = WordAt(block, st + 2);
    h.UserID = modMain::EmptyAsDashes(BytesToText(block, st + 5, 16), 0);
    h.StationID = modMain::EmptyAsDashes(BytesToText(block, st + 21, 16), 1);
    h.SerialNo = modMain::EmptyAsDashes(BytesToText(block, st + 38, 20), 2);
    // When the 13th character has code 3, the serial keeps its first 12 characters and is padded
    // back to 20 with blanks.
    if (h.SerialNo.size() >= 13 && h.SerialNo.at(12) == QChar(3))
        h.SerialNo = h.SerialNo.left(12) + QString(8, QLatin1Char(' '));
    h.Interval = WordAt(block, st + 58);

    // The layout pass fixes ListEnd first, so every entry read below names a valid slot and SlotOf
    // never gives -1 here.
    const LogHeadLayout l = ReadLogHeadLayout(block, st, rules);
    for (qint32 at = st + 60; at < l.ListEnd; at += 26) {
        quint8 base = 0;
        const int slot = rules.SlotOf(ByteAt(block, at), &base);
        if (rules.SetSampling && (base == 0x02 || base == 0x42))
            h.Sampling = base == 0x42 ? 1 : 0;
        GasChannel &g = h.Gas[size_t(slot)];
        g.Name = BytesToText(block, at + 1, 10).trimmed();
        const quint8 format = ByteAt(block, at + 15);
        // The low nibble holds the decimals and the high nibble a unit index: 0x12 gives 2
        // decimals and %LEL. An index of 4 or more gives a single blank.
        g.Point = qint16(format & 0x0F);
        const int unit = format >> 4;
        g.Unit = unit < 4 ? QLatin1String(kUnits[unit]) : QStringLiteral(" ");
        g.Full = Scaled(WordAt(block, at + 11), g.Point);
        g.Desit = Scaled(WordAt(block, at + 13), g.Point);
        float *levels[] = {&g.Warning, &g.Alarm, &g.Stel, &g.Twa};
        for (int k = 0; k < 4; ++k)
            *levels[k] = DecodeValueWord(ByteAt(block, at + 16 + 2 * k), ByteAt(block, at + 17 + 2 * k), g.Point);
        const quint16 ratio = WordAt(block, at + 24);
        // Ratio is read only for %LEL channels whose ratio word is not DD DD; any other channel
        // gets -121.
        g.Ratio = (g.Unit == QLatin1String("%LEL") && ratio != 0xDDDD)
                      ? Scaled(modGasCommon::DecodeRawValue(ratio), g.Point)
                      : -121.0f;
        // Slots not named in the list keep whatever values they held before.
        g.Enable = true;
    }

    if (l.ScaleWords)
        for (int k = 0; k < 6; ++k) {
            const quint16 w = WordAt(block, l.ListEnd + 1 + 2 * k);
            h.Scale[size_t(k)] = (rules.ScaleDdMarker && w == 0xDDDD) ? -121 : qint32(w);
        }
    h.Dates = BytesToDate(block, l.DateAt);
    h.LunchBreak = ByteAt(block, l.DateAt + 6);
    st = l.End;
}

QVariant clsLogRecord::GasBaseInfo(qint32 types) const
{
    const LogHeader &h = m_header;
    switch (types) {
    case 0: return h.Names;
    case 1: return h.LogNo;
    case 2: return h.Dates;
    case 3: return HasLast() ? QVariant(h.Last) : LogNull();
    case 6: return modMain::EmptyAsDashes(h.UserID, 0);
    case 7: return modMain::EmptyAsDashes(h.StationID, 1);
    case 8: return modMain::EmptyAsDashes(h.SerialNo, 2);
    case 9: return h.FolderID;
    case 10: return h.Interval;
    case 11: return h.Sampling;
    case 12: return h.Dcount;
    case 13: return h.LunchBreak;
    default:
        if (types >= 14 && types <= 19)
            return h.Scale[size_t(types - 14)];
        return LogNull();
    }
}

bool clsLogRecord::setGasBaseInfo(qint32 types, const QVariant &value)
{
    LogHeader &h = m_header;
    qint64 whole = 0;
    double number = 0;
    auto fits16 = [&](qint64 v) { return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max(); };
    switch (types) {
    case 0: h.Names = value.toString(); return true;
    case 9: h.FolderID = value.toString(); return true;
    case 1:
        if (!WholeNumber(value, whole) || !fits16(whole))
            return false;
        h.LogNo = qint32(whole);
        return true;
    case 2:
        // A double is taken as a day serial as it stands. A QDateTime or text goes through
        // QDateTime conversion and is refused when invalid.
        if (value.typeId() == QMetaType::Double) {
            h.Dates = value.toDouble();
            return true;
        }
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QString) {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return false;
            h.Dates = modDate::FromDateTime(dt);
            return true;
        }
        return false;
    case 6: h.UserID = modMain::EmptyAsDashes(value.toString(), 0); return true;
    case 7: h.StationID = modMain::EmptyAsDashes(value.toString(), 1); return true;
    case 8: h.SerialNo = modMain::EmptyAsDashes(value.toString(), 2); return true;
    case 10:
    case 12:
        if (!Numeric(value, number))
            return false;
        (types == 10 ? h.Interval : h.Dcount) = qint32(modNumber::RoundHalfEven(number));
        return true;
    case 11:
    case 13:
        // Sampling and LunchBreak must round to a 16-bit value, so 40000 is refused.
        if (!Numeric(value, number) || !fits16(modNumber::RoundHalfEven(number)))
            return false;
        (types == 11 ? h.Sampling : h.LunchBreak) = qint16(modNumber::RoundHalfEven(number));
        return true;
    default:
        if (types >= 14 && types <= 19 && Numeric(value, number)) {
            h.Scale[size_t(types - 14)] = qint32(modNumber::RoundHalfEven(float(number)));
            return true;
        }
        return false;
    }
}

QVariant clsLogRecord::GasListInfo(int gasNo, int types) const
{
    // An out-of-range slot gives an invalid QVariant (Empty), while an unknown index gives Null.
    // Slot 5 cannot be reached here.
    if (gasNo < 0 || gasNo > 4)
        return {};
    const GasChannel &g = m_header.Gas[size_t(gasNo)];
    switch (types) {
    case 0: return g.Name;
    case 1: return g.Full;
    case 2: return g.Desit;
    case 3: return g.Point;
    case 4: return g.Unit;
    case 5: return g.Max;
    case 6: return g.Min;
    case 7: return g.Avr;
    case 8: return g.MaxDate;
    case 9: return g.MinDate;
    case 10: return g.Enable;
    case 11: return g.Warning;
    case 12: return g.Alarm;
    case 13: return g.Stel;
    case 14: return g.Twa;
    case 15: return g.Ratio;
    default: return LogNull();
    }
}

bool clsLogRecord::setGasListInfo(int gasNo, int types, const QVariant &value)
{
    if (gasNo < 0 || gasNo > 4 || types < 0 || types > 15)
        return false;
    GasChannel &g = m_header.Gas[size_t(gasNo)];
    double number = 0;
    switch (types) {
    case 0: g.Name = value.toString(); return true;
    case 4: g.Unit = value.toString(); return true;
    case 3:
        if (!Numeric(value, number) || std::abs(modNumber::RoundHalfEven(number)) > 32767)
            return false;
        g.Point = qint16(modNumber::RoundHalfEven(number));
        return true;
    case 8:
    case 9:
        // Only a double day serial or a QDateTime is accepted; unlike the header date, text is
        // refused.
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::QDateTime)
            return false;
        (types == 8 ? g.MaxDate : g.MinDate) =
            value.typeId() == QMetaType::Double ? value.toDouble() : modDate::FromDateTime(value.toDateTime());
        return true;
    case 10:
        if (!value.canConvert<bool>() || IsLogNull(value))
            return false;
        g.Enable = value.toBool();
        return true;
    default: {
        if (!Numeric(value, number))
            return false;
        // Every nullptr index is handled by a case above, and types was checked to be 0..15, so
        // the pointer used is never null.
        float *fields[16] = {nullptr, &g.Full, &g.Desit, nullptr, nullptr, &g.Max, &g.Min, &g.Avr, nullptr,
                             nullptr, nullptr, &g.Warning, &g.Alarm, &g.Stel, &g.Twa, &g.Ratio};
        *fields[types] = float(number);
        return true;
    }
    }
}

void clsLogRecord::ClearDatas()
{
    LogHeader &h = m_header;
    h.Names.clear();
    h.FolderID.clear();
    // Dates and Last go back to the empty image date, and the three IDs to their dashed empty
    // forms.
    h.Dates = modDate::EmptyImageDate;
    h.Last = modDate::EmptyImageDate;
    h.UserID = modMain::EmptyAsDashes(QString(), 0);
    h.StationID = modMain::EmptyAsDashes(QString(), 1);
    h.SerialNo = modMain::EmptyAsDashes(QString(), 2);
    h.Interval = 0;
    h.Sampling = 0;
    h.Dcount = 0;
    h.LunchBreak = 0;
    h.Scale.fill(0);
    for (int k = 0; k < 5; ++k)
        h.Gas[size_t(k)] = GasChannel{};
    // Model name, instrument, key and the Error flag keep their values; the database path is read
    // again.
    m_seqNo = 0;
    m_errorText.clear();
    m_databasePath = modMain::DatabasePath();
}
