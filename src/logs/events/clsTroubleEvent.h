#pragma once
#include "logs/events/clsGasEventLog.h"

#include "foundation/modDate.h"

// One trouble-event log (kind 6): sensor and system failures and the
// detector's own events (calibration, unit changes and the like).
class clsTroubleEvent : public clsGasEventLog {
public:
    clsTroubleEvent() { ClearDatas(); }

    qint32 LogTypes() const override { return 6; }
    QString KindName() const override { return QStringLiteral("Trouble Events"); }

    // The date of an entry; outside 0..1023 0, and the setter does nothing.
    double DateTimes(qint16 index) const { return (index >= 0 && index < Reach) ? Dates(index) : 0.0; }
    void setDateTimes(qint16 index, double value) { setDates(index, value); }
    // Sets the event count, at most 1024.
    void setDataCount(qint16 value) { m_count = qBound<qint32>(0, value, Reach); }


    // Lines of a text listing: serial number and event count ("DB"), gas
    // slots 3 and 4 ("DC"), date ("DD"), one event ("D1".."D5").
    bool SetDataDB(const QString &vData, bool TestFlag) { return SerialLine(vData, TestFlag); }
    bool SetDataDC(const QString &vData, bool TestFlag) { return GasLine(vData, TestFlag); }
    bool SetDataDD(const QString &vData, bool TestFlag) { return HeaderLine(vData, TestFlag); }
    bool SetDataD0(const QString &vData, bool TestFlag) { return EventLine(vData, TestFlag); }

protected:
    QString EventTable() const override { return QStringLiteral("Trouble_Event"); }
    bool HeadHasLogNo() const override { return false; }
    // One bad event costs only its own row.
    bool SkipFailedRows() const override { return true; }
    QChar CodeLetter() const override { return QLatin1Char('D'); }
    QChar LastEventDigit() const override { return QLatin1Char('5'); }
    int EventLineLength() const override { return 24; }
    bool HeaderTimeRollsOver() const override { return false; }
    QString NamePrefix() const override { return QStringLiteral("te"); }
    void ClearEntry(Entry &e, double now) const override
    {
        e.Dates = now;
        e.Events = 0;
    }
};
