/*
 * Sorts the five slot codes of one interval-trend event row. Each unit code writes the caller's
 * unitMode in slot order, so the highest slot holding one wins. Any other code below NoData marks
 * a real event.
 */
#include "ui/browse/IntervalEventRow.h"

#include "foundation/modGasCommon.h"
#include "logs/trend/clsInterval.h"

namespace browse {

bool IsUnitCode(float code)
{
    namespace Code = modGasCommon::Code;
    return code == float(Code::UnitLel) || code == float(Code::UnitPpm) || code == float(Code::UnitVol);
}

IntervalEventRow ReadIntervalEventRow(const clsInterval &log, qint32 row, bool debugMode, qint16 &unitMode)
{
    IntervalEventRow r;
    for (int c = 0; c < 5; ++c) {
        const float code = log.GasEvent(qint16(c), row).toFloat();
        r.code[size_t(c)] = code;
        if (IsUnitCode(code)) {
            unitMode = qint16(code);
            if (!debugMode)
                r.unitChange = true;
        } else if (code < float(modGasCommon::Code::NoData)) {
            r.real = true;
        }
    }
    return r;
}

} // namespace browse
