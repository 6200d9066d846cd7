#pragma once
#include "logs/events/clsAlarmEvent.h"
#include "logs/events/clsPowerEvent.h"
#include "logs/events/clsTroubleEvent.h"
#include "logs/snapshot_history/clsHistory.h"
#include "logs/snapshot_history/clsLeak.h"
#include "logs/snapshot_history/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"

#include <QString>

#include <memory>

// The log selected in the log browser: its kind, key and model, and one
// record per log kind into which the selected log is reloaded. Each record
// is made, cleared, the first time it is asked for; resetting one releases
// it, and the next use makes a fresh one.
class BrowseDatasType {
public:
    qint32 Types = 0; // Log_head.Types of the selected log; 0 for a folder
    qint64 SeqNo = 0;
    QString Keys;
    QString Sql;

    QString ModelName() const { return m_modelName; }
    // Also names the model of the alarm-trend record (the detail window
    // reloads alarm trends through it).
    void setModelName(const QString &name);

    clsInterval &Interval() { return made(m_interval); }
    clsAlarm &Alarm() { return made(m_alarm); }
    clsHistory &History() { return made(m_history); }
    clsAlarmEvent &AlarmEvent() { return made(m_alarmEvent); }
    clsTroubleEvent &Trouble() { return made(m_trouble); }
    clsPowerEvent &Power() { return made(m_power); }
    clsSnapShot &Snap() { return made(m_snap); }
    clsLeak &Leak() { return made(m_leak); }

    void resetInterval() { m_interval.reset(); }
    void resetAlarm() { m_alarm.reset(); }
    void resetHistory() { m_history.reset(); }
    void resetAlarmEvent() { m_alarmEvent.reset(); }
    void resetTrouble() { m_trouble.reset(); }
    void resetPower() { m_power.reset(); }
    void resetSnap() { m_snap.reset(); }
    void resetLeak() { m_leak.reset(); }

private:
    template <typename T>
    static T &made(std::unique_ptr<T> &p)
    {
        if (!p)
            p = std::make_unique<T>();
        return *p;
    }

    QString m_modelName;
    std::unique_ptr<clsInterval> m_interval;
    std::unique_ptr<clsAlarm> m_alarm;
    std::unique_ptr<clsHistory> m_history;
    std::unique_ptr<clsAlarmEvent> m_alarmEvent;
    std::unique_ptr<clsTroubleEvent> m_trouble;
    std::unique_ptr<clsPowerEvent> m_power;
    std::unique_ptr<clsSnapShot> m_snap;
    std::unique_ptr<clsLeak> m_leak;
};
