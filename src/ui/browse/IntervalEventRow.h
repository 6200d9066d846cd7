#pragma once
#include <QtGlobal>

#include <array>

class clsInterval;

namespace browse {

// The codes of one event row of an interval trend, as the table and the
// export both judge them: a unit change (-173 %LEL, -174 ppm, -175 vol) sets
// the unit mode (the highest slot's wins) and, without the debug switch,
// marks the row as a unit change; any other code below -101 marks a real event.
struct IntervalEventRow {
    std::array<float, 5> code{};
    bool unitChange = false;
    bool real = false;
    // A row holding only unit changes is left out of the listing.
    bool hidden() const { return unitChange && !real; }
};

IntervalEventRow ReadIntervalEventRow(const clsInterval &log, qint32 row, bool debugMode, qint16 &unitMode);
bool IsUnitCode(float code);

} // namespace browse
