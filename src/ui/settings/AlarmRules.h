#pragma once

class clsInstrument;

// The rules the Option page applies to one sensor slot's alarm levels and
// calibration-gas concentration. They read the instrument and change nothing.
// Slot 1 is the oxygen slot by its number for the range and order rules; the
// calibration-gas rule recognises oxygen by the gas name. Negative levels and
// concentrations count as not set. Values are compared in single precision.
namespace AlarmRules {

enum LevelKind { Warning = 1, Alarm = 2, Stel = 3, Twa = 4 };

// The fixed range of a level kind in a slot (bounds inclusive).
bool IsAlarmSettingInRange(const clsInstrument &inst, int slot, float value, int kind);
// Warning at or below alarm (at or above for slot 1 with oxygen alarm type 1);
// true while either level is not set.
bool IsAlarmOrderValid(const clsInstrument &inst, int slot);
// Whether a calibration-gas concentration suits the slot's gas and warning level.
bool CheckAutoCalRange(const clsInstrument &inst, int slot, float value);

} // namespace AlarmRules
