#include "link/KmifFrames.h"
#include "link/LinkTexts.h"
#include "link/uclKmif.h"

#include "foundation/modGasCommon.h"
#include "instrument/clsInstrument.h"
#include "platform/Clock.h"

#include <QLocale>

#include <cmath>

// Writing the changed settings. The whole write is planned before the first
// frame: every text and number that goes into a frame is checked first, so a
// value that would break the frame's fields refuses the write and nothing is
// sent. The change flags of the accepted writes are cleared only when the
// detector has committed them; after any failure they stay raised and the
// next call sends the same settings again.

namespace {

using LinkTexts::NowText;

struct PlannedWrite {
    QByteArray text;
    std::function<void()> clear; // flags to clear once committed
};

class WritePlan {
public:
    explicit WritePlan(clsInstrument &inst) : i(inst) {}

    clsInstrument &i;
    QList<PlannedWrite> writes;
    QString refused; // the first value that cannot be sent

    void add(const QByteArray &text, std::function<void()> clear = {}) { writes.append({text, std::move(clear)}); }

    // Texts that end up inside a frame: printable ASCII without the field separator.
    QByteArray text(const QString &value, int width, const QString &what)
    {
        for (QChar c : value) {
            if (c.unicode() < 32 || c.unicode() > 126 || c == QLatin1Char(',')) {
                refuse(what, value);
                break;
            }
        }
        return value.leftJustified(width, QLatin1Char(' '), true).toLatin1();
    }

    // A value in its five-character field ("*****" for a negative one).
    QByteArray level(float value, qint16 point, const QString &what)
    {
        if (!std::isfinite(value)) {
            refuse(what, QString::number(double(value)));
            return "*****";
        }
        if (value < 0)
            return "*****";
        const int decimals = (point >= 1 && point <= 3) ? point : 0;
        const QString t = QString::number(double(value), 'f', decimals);
        if (t.size() > 5)
            refuse(what, t);
        return t.rightJustified(5, QLatin1Char(' ')).toLatin1();
    }

    void refuse(const QString &what, const QString &value)
    {
        if (refused.isEmpty())
            refused = QStringLiteral("%1 \"%2\"").arg(what, value);
    }
};

QByteArray Decimal(qint32 v) { return QByteArray::number(v); }
using KmifFrame::Hex4;
// The same hexadecimal digits the detector's reply of this setting carries.
QByteArray HexDigits(qint16 v) { return QByteArray::number(quint16(v), 16).toUpper(); }

// Every write the flagged settings call for, in the detector's order.
void PlanSettings(WritePlan &plan)
{
    clsInstrument &i = plan.i;
    // 1-3: identity.
    if (i.Change_UserID())
        plan.add("XZ,W,****," + plan.text(i.UserID(), 16, QStringLiteral("User ID")), [&i] { i.setChange_UserID(false); });
    if (i.Change_StationID())
        plan.add("XS,W,****," + plan.text(i.StationID(), 16, QStringLiteral("Station ID")),
                 [&i] { i.setChange_StationID(false); });
    if (i.Change_SerialNo())
        plan.add("IN,W," + plan.text(i.SerialNo(), 20, QStringLiteral("Serial No.")), [&i] { i.setChange_SerialNo(false); });
    // 4: the gas records, started by the enable flags of channels 0 to 3.
    if (i.Change_GasEnable(0) || i.Change_GasEnable(1) || i.Change_GasEnable(2) || i.Change_GasEnable(3)) {
        QByteArrayList records;
        for (int ch = 0; ch < 5; ++ch) {
            // A channel without gas data (no name, no full scale) is written
            // as the detector reports a channel without a sensor: a blank
            // record would leave the detector unable to report its gases.
            const bool gasData = !i.GasName(ch).trimmed().isEmpty() || i.GasFullScale(ch) > 0;
            if (!i.GasEnabled(ch) || !gasData) {
                records.append(QByteArray(25, '*'));
                continue;
            }
            const QString what = QStringLiteral("Gas %1").arg(ch + 1);
            records.append(plan.text(i.GasName(ch), 11, what) + plan.level(i.GasFullScale(ch), i.GasPoint(ch), what)
                           + plan.level(i.GasDesit(ch), i.GasPoint(ch), what) + plan.text(i.GasUnit(ch), 4, what));
        }
        plan.add("GJ,W," + records.join(','), [&i] {
            for (int ch = 0; ch < 5; ++ch)
                i.setChange_GasEnable(ch, false);
        });
    }
    // 5-19: settings of one field.
    if (i.Change_HCMode())
        plan.add("LP,W," + Decimal(i.HcMode()));
    if (i.Change_AlarmMode())
        plan.add("AP,W," + Decimal(i.AlarmMode()), [&i] { i.setChange_AlarmMode(false); });
    if (i.Change_DispID())
        plan.add("XI,W," + HexDigits(i.DispID()), [&i] { i.setChange_DispID(false); });
    if (i.Change_PeakBar())
        plan.add("EB,W," + HexDigits(i.PeakBar()), [&i] { i.setChange_PeakBar(false); });
    if (i.Change_DispCalLimit())
        plan.add(i.DispCalLimit() != 0 ? "SD,W,1" : "SD,W,0", [&i] { i.setChange_DispCalLimit(false); });
    if (i.Change_CalCheck())
        plan.add("SM,W," + Decimal(i.CalCheck()), [&i] { i.setChange_CalCheck(false); });
    if (i.Change_LunchBreak())
        plan.add("XL,W," + Decimal(i.LunchBreak()), [&i] { i.setChange_LunchBreak(false); });
    if (i.Change_AlarmSilence())
        plan.add("XA,W," + Decimal(i.AlarmSilence()), [&i] { i.setChange_AlarmSilence(false); });
    if (i.Change_Confermation())
        plan.add("XB,W," + HexDigits(i.Confermation()), [&i] { i.setChange_Confermation(false); });
    if (i.Change_LogOverWrite())
        plan.add("XW,W," + Decimal(i.LogOverWrite()), [&i] { i.setChange_LogOverWrite(false); });
    if (i.Change_LcdBackLight())
        plan.add("XT,W," + Hex4(i.LcdBackLight()), [&i] { i.setChange_LcdBackLight(false); });
    if (i.Change_StelTwaOnOff())
        plan.add("AM,W," + Decimal(i.StelTwaOnOff()));
    if (i.Change_LcBhMode() || i.Change_BhTime() || i.Change_LcBuzzer())
        plan.add("WB,W," + Decimal(i.LcBhMode()) + ',' + Decimal(i.BhTime()) + ',' + Decimal(i.LcBuzzer()));
    if (i.Change_AlarmOnOff())
        plan.add("AF,W," + Decimal(i.AlarmOnOff()));
    if (i.Change_AlarmO2())
        plan.add("AT,W," + Decimal(i.AlarmO2()), [&i] { i.setChange_AlarmO2(false); });

    // Level lists of five channels.
    using Get = float (clsInstrument::*)(int) const;
    using Flag = bool (clsInstrument::*)(int) const;
    using SetFlag = void (clsInstrument::*)(int, bool);
    auto levels = [&](const char *head, Get get, Flag flag, SetFlag setFlag, bool clearAfter, const QString &what) {
        bool any = false;
        for (int ch = 0; ch < 5; ++ch)
            any = any || (i.*flag)(ch);
        if (!any)
            return;
        QByteArrayList fields;
        for (int ch = 0; ch < 5; ++ch)
            fields.append(plan.level((i.*get)(ch), i.GasPoint(ch), what));
        std::function<void()> clear;
        if (clearAfter)
            clear = [&i, setFlag] {
                for (int ch = 0; ch < 5; ++ch)
                    (i.*setFlag)(ch, false);
            };
        plan.add(QByteArray(head) + fields.join(','), clear);
    };
    // 20: three passes. Their flags are cleared only on an exact echo over
    // IrDA, which this platform does not have, so they stay raised.
    for (int pass = 0; pass < 3; ++pass) {
        levels("A1,W,", &clsInstrument::Warning, &clsInstrument::Change_Warn, &clsInstrument::setChange_Warn, false,
               QStringLiteral("Warning level"));
        levels("A2,W,", &clsInstrument::Alarm, &clsInstrument::Change_Alarm, &clsInstrument::setChange_Alarm, false,
               QStringLiteral("Alarm level"));
        levels("SA,W,", &clsInstrument::AutoCalib, &clsInstrument::Change_AutoCal, &clsInstrument::setChange_AutoCal,
               false, QStringLiteral("Calibration gas"));
    }
    // 21-27.
    levels("AS,W,", &clsInstrument::Stel, &clsInstrument::Change_Stel, &clsInstrument::setChange_Stel, true,
           QStringLiteral("STEL level"));
    levels("AW,W,", &clsInstrument::Twa, &clsInstrument::Change_Twa, &clsInstrument::setChange_Twa, true,
           QStringLiteral("TWA level"));
    if (i.Change_CalLimit())
        plan.add("SC,W," + Hex4(i.CalLimit()), [&i] { i.setChange_CalLimit(false); });
    if (i.Change_Interval())
        plan.add("XP,W," + Hex4(modGasCommon::IntervalToCode(i.Intervals())), [&i] { i.setChange_Interval(false); });
    bool zero = false;
    for (int ch = 0; ch < 5; ++ch)
        zero = zero || i.Change_Zero(ch);
    if (zero) {
        QByteArray digits;
        for (int ch = 0; ch < 5; ++ch)
            digits += QByteArray::number(i.Zero(ch)).right(1);
        plan.add("UZ,W," + digits, [&i] {
            for (int ch = 0; ch < 5; ++ch)
                i.setChange_Zero(ch, false);
        });
    }
    if (i.Change_AutoZero())
        plan.add("SJ,W," + Decimal(i.AutoZero()), [&i] { i.setChange_AutoZero(false); });
    if (i.Change_DemandZero())
        plan.add("SG,W," + Decimal(i.DemandZero()), [&i] { i.setChange_DemandZero(false); });
    // 28-29: the list entries.
    for (int n = 0; n < 128; ++n) {
        if (i.Change_StationList(n))
            plan.add("XS,W," + Hex4(qint16(n)) + ',' + plan.text(i.StationList(n), 16, QStringLiteral("Station list")),
                     [&i, n] { i.setChange_StationList(n, false); });
    }
    for (int n = 0; n < 128; ++n) {
        if (i.Change_UserList(n))
            plan.add("XZ,W," + Hex4(qint16(n)) + ',' + plan.text(i.UserList(n), 16, QStringLiteral("User list")),
                     [&i, n] { i.setChange_UserList(n, false); });
    }

}

} // namespace

bool uclKmif::HasSettingsToWrite(clsInstrument &instrument)
{
    WritePlan plan(instrument);
    PlanSettings(plan);
    return !plan.writes.isEmpty();
}

bool uclKmif::SetInstrument(const std::shared_ptr<clsInstrument> &iObj)
{
    m_refusal.clear();
    if (!iObj) {
        SerialLog::Write(LinkTexts::Text(5538, "---Instrument Upload Failed---. Date = ~1~c", NowText()));
        return false;
    }
    Operation op(*this);
    if (!op.ok())
        return false;
    m_cancel = false;
    m_instrument = iObj;
    const qint64 startMs = km::Clock::instance().monotonicMs();
    SerialLog::Write(LinkTexts::Text(5536, "---Instrument Upload Started---. Date = ~1", NowText()));

    clsInstrument &i = *iObj;
    WritePlan plan(i);
    PlanSettings(plan);

    if (!plan.refused.isEmpty()) {
        const QString msg = QStringLiteral("The settings were not written: %1 cannot be sent to the detector "
                                           "(a comma, a control character or a value too long for its field).")
                                .arg(plan.refused);
        SerialLog::Write(msg);
        m_refusal = msg; // the caller tells the user
        SerialLog::Write(LinkTexts::Text(5538, "---Instrument Upload Failed---. Date = ~1~c", NowText()));
        return false;
    }

    bool success = true;
    bool written = false;
    QList<std::function<void()>> toClear;
    for (const PlannedWrite &w : plan.writes) {
        if (!Request(w.text, StatusWaitAck)) {
            success = false;
            break;
        }
        written = true;
        if (w.clear)
            toClear.append(w.clear);
    }
    if (success && written) {
        success = Request("DW,W,", StatusWaitAck);
        if (success) {
            m_completion = false;
            success = pollUntilDone("DW,C,", StatusWaitAck, 50, 2 * 60 * 10, [this] { return m_completion; });
        }
    }
    if (success) {
        for (const auto &clear : toClear)
            clear();
        const QString took = LinkTexts::ElapsedText(startMs);
        SerialLog::Write(LinkTexts::Text(5537, "---Instrument Upload Finished---. Date = ~1[Time = ~2]~c", NowText(), took));
    } else {
        SerialLog::Write(LinkTexts::Text(5538, "---Instrument Upload Failed---. Date = ~1~c", NowText()));
    }
    return written && success;
}
