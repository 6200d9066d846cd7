/*
 * Checks alarm levels and calibration-gas concentrations against fixed limits for each slot and
 * against the levels the instrument already holds, using clsInstrument getters. The three
 * functions are independent. The order check and the slot 1, oxygen type 2 branch compare against
 * the other stored level, so their results depend on what the instrument holds when they are
 * called.
 */
#include "ui/settings/AlarmRules.h"

#include "instrument/clsInstrument.h"

#include <QString>

namespace AlarmRules {

bool IsAlarmSettingInRange(const clsInstrument &inst, int slot, float v, int kind)
{
    // Kinds outside 1..4 are refused before the slot is looked at.
    if (kind < Warning || kind > Twa)
        return false;
    const bool level = kind == Warning || kind == Alarm;
    switch (slot) {
    case 0:
        if (kind == Warning)
            return v >= 0;
        // The slot 0 alarm is capped at 60% of full scale; for example, a full scale of 100 allows
        // up to 60. STEL and TWA are refused for this slot.
        if (kind == Alarm)
            return v <= float(0.6f * inst.GasFullScale(0));
        return false;
    case 1:
        if (!level)
            return false;
        // Only warning and alarm kinds reach here; the allowed band depends on the oxygen alarm
        // type.
        switch (inst.AlarmO2()) {
        case 0:
            return v >= 18.0f && v <= 25.0f;
        case 1:
            return v >= 18.0f && v <= 20.9f;
        case 2:
            if (kind == Warning)
                return v <= inst.Alarm(1);
            // The warning may not exceed the stored alarm; the alarm must lie between the stored
            // warning and the full scale.
            return v >= inst.Warning(1) && v <= inst.GasFullScale(1);
        default:
            return false;
        }
    case 2:
        return v >= 0 && v <= 200.0f;
    case 3:
        return v >= 0 && v <= 30.0f;
    default:
        return false;
    }
}

bool IsAlarmOrderValid(const clsInstrument &inst, int slot)
{
    // A slot outside the instrument's range is never reported as out of order.
    if (slot < 0 || slot >= clsInstrument::SlotCount)
        return true;
    const float w = inst.Warning(slot);
    const float a = inst.Alarm(slot);
    if (w < 0 || a < 0)
        return true;
    if (slot == 1 && inst.AlarmO2() == 1)
        return w >= a;
    return w <= a;
}

bool CheckAutoCalRange(const clsInstrument &inst, int slot, float x)
{
    if (x < 0)
        return true;
    float m = 0;
    switch (slot) {
    case 0:
    case 2:
        m = 10.0f;
        break;
    case 1:
        m = 19.5f;
        break;
    case 3:
        m = 25.0f;
        break;
    default:
        break;
    }
    // An invalid slot gets -101, which counts as not set, so the fixed minimum m decides; m stays
    // 0 for slots past 3.
    const float w = (slot >= 0 && slot < clsInstrument::SlotCount) ? inst.Warning(slot) : -101.0f;
    const QString name = inst.GasName(slot);
    // For oxygen the concentration must not exceed the warning level (or m). For other gases it
    // must reach at least that level. For example, slot 0 with no warning rejects 8 because 8 <
    // 10.
    if (name == QLatin1String("O2") || name == QLatin1String("OXY")) {
        if (inst.AlarmO2() != 2 && w >= 0)
            return x <= w;
        return x <= m;
    }
    if (w >= 0)
        return x >= w;
    return x >= m;
}

} // namespace AlarmRules
