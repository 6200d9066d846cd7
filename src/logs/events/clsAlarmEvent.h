#pragma once
#include "logs/events/clsGasEventLog.h"

// One alarm-event log (kind 5): the alarms, warnings and ends of them that
// the detector noted while it was switched on once.
class clsAlarmEvent : public clsGasEventLog {
public:
    clsAlarmEvent() { ClearDatas(); }

    qint32 LogTypes() const override { return 5; }
    QString KindName() const override { return QStringLiteral("Alarm Events"); }


    // Lines of a text listing: serial number and event count ("CB"), gas
    // slots 3 and 4 ("CC"), date ("CD"), one event ("C1".."C4").
    bool SetDataBB(const QString &vData, bool TestFlag) { return SerialLine(vData, TestFlag); }
    bool SetDataBC(const QString &vData, bool TestFlag) { return GasLine(vData, TestFlag); }
    bool SetDataBD(const QString &vData, bool TestFlag) { return HeaderLine(vData, TestFlag); }
    bool SetDataB0(const QString &vData, bool TestFlag) { return EventLine(vData, TestFlag); }

protected:
    QString EventTable() const override { return QStringLiteral("Alarm_Event"); }
    bool HeadHasLogNo() const override { return true; }
    bool SkipFailedRows() const override { return false; }
    QChar CodeLetter() const override { return QLatin1Char('C'); }
    QChar LastEventDigit() const override { return QLatin1Char('4'); }
    int EventLineLength() const override { return 25; }
    bool HeaderTimeRollsOver() const override { return true; }
    QString NamePrefix() const override { return QStringLiteral("ae"); }
    void ClearEntry(Entry &e, double) const override
    {
        e.GasNo = 0;
        e.Events = 0;
    }
};
