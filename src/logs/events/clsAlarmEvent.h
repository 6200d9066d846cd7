#pragma once
#include "logs/events/clsGasEventLog.h"

// One alarm-event log (kind 5): the alarms, warnings and ends of them that
// the detector noted while it was switched on once.
class clsAlarmEvent : public clsGasEventLog {
public:
    clsAlarmEvent() { ClearDatas(); }

    qint32 LogTypes() const override { return 5; }
    QString KindName() const override { return QStringLiteral("Alarm Events"); }


protected:
    QString EventTable() const override { return QStringLiteral("Alarm_Event"); }
    bool HeadHasLogNo() const override { return true; }
    bool SkipFailedRows() const override { return false; }
    void ClearEntry(Entry &e) const override
    {
        e.GasNo = 0;
        e.Events = 0;
    }
};
