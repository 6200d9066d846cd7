#pragma once

class GridControl;
class clsAlarm;

// The grids of an alarm-trend log, shared by the Log Browse page and the
// detail window: both show one such log the same way.
namespace browse {

// The Property/Value summary: rows 0 to 7 merge their value over columns 1
// to 4; rows 8 to 12 show gas slots 0 to 3 with their titles and levels.
void FillAlarmSummary(GridControl &g, const clsAlarm &log);
// The record table: a head row and one row per sample; the alarm-moment
// row 361 is painted red, made the current row and scrolled to the middle.
void FillAlarmTable(GridControl &g, const clsAlarm &log);

} // namespace browse
