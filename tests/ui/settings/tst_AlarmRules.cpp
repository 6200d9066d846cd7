/*
 * Table-driven checks of three AlarmRules functions on an instrument built by Detector:
 * IsAlarmSettingInRange for one level of a slot and kind, IsAlarmOrderValid for warning against
 * alarm, and CheckAutoCalRange for a calibration gas value against the slot's warning. Each row
 * builds a fresh clsInstrument and compares a single boolean, so the rows share no state. Slot 1
 * holds oxygen, and its AlarmO2 type decides which way its limits run.
 */
#include "instrument/clsInstrument.h"
#include "support/TestRegistry.h"
#include "ui/settings/AlarmRules.h"

#include <QTest>

using namespace AlarmRules;

namespace {
// Level value used for a warning or alarm that is not set.
constexpr float NotSet = -101.0f;

// Slot 0 full scale 100, slot 1 oxygen 25.0 vol%, the rest as given.
clsInstrument Detector(qint16 alarmO2, float warning1 = NotSet, float alarm1 = NotSet)
{
    // Only slots 0 and 1 get a full scale or name here, while the other slots keep what a new
    // clsInstrument holds.
    clsInstrument i;
    i.setGasFullScale(0, 100);
    i.setGasName(1, QStringLiteral("O2"));
    i.setGasFullScale(1, 25);
    i.setAlarmO2(alarmO2);
    i.setWarning(1, warning1);
    i.setAlarm(1, alarm1);
    return i;
}
} // namespace

class TestAlarmRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void range_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("alarmO2");
        QTest::addColumn<int>("kind");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("inRange");
        // Oxygen type 1 accepts 20.9 as a float but not 21, and rejects an alarm of 17.9.
        QTest::newRow("O2 type 1: 20.9 in single precision") << 1 << 1 << int(Warning) << 20.9f << true;
        QTest::newRow("O2 type 1: 21") << 1 << 1 << int(Warning) << 21.0f << false;
        QTest::newRow("O2 type 1: 17.9") << 1 << 1 << int(Alarm) << 17.9f << false;
        // Type 0 allows levels up to the 25.0 full scale.
        QTest::newRow("O2 type 0: 25") << 1 << 0 << int(Warning) << 25.0f << true;
        QTest::newRow("O2 type 0: 25.1") << 1 << 0 << int(Warning) << 25.1f << false;
        // Type 2 with an unset alarm rejects a warning of 0, and type 3 rejects any warning.
        QTest::newRow("O2 type 2, alarm not set: warning 0") << 1 << 2 << int(Warning) << 0.0f << false;
        QTest::newRow("O2 unknown type") << 1 << 3 << int(Warning) << 20.0f << false;
        QTest::newRow("slot 1 STEL") << 1 << 0 << int(Stel) << 20.0f << false;
        // Slot 0 (full scale 100) accepts an alarm of 60 but not 60.5, accepts a warning of 9999
        // and rejects TWA.
        QTest::newRow("slot 0 alarm 60 of 100") << 0 << 0 << int(Alarm) << 60.0f << true;
        QTest::newRow("slot 0 alarm 60.5") << 0 << 0 << int(Alarm) << 60.5f << false;
        QTest::newRow("slot 0 warning unbounded") << 0 << 0 << int(Warning) << 9999.0f << true;
        QTest::newRow("slot 0 TWA") << 0 << 0 << int(Twa) << 1.0f << false;
        // Slots 2 and 3 accept up to 200 and 30 respectively in these rows, and slot 4 accepts
        // nothing.
        QTest::newRow("slot 2: 200") << 2 << 0 << int(Stel) << 200.0f << true;
        QTest::newRow("slot 2: 201") << 2 << 0 << int(Twa) << 201.0f << false;
        QTest::newRow("slot 3: 30") << 3 << 0 << int(Warning) << 30.0f << true;
        QTest::newRow("slot 3: 30.1") << 3 << 0 << int(Alarm) << 30.1f << false;
        QTest::newRow("slot 4: nothing") << 4 << 0 << int(Warning) << 1.0f << false;
    }
    void range()
    {
        QFETCH(int, slot);
        QFETCH(int, alarmO2);
        QFETCH(int, kind);
        QFETCH(float, value);
        QFETCH(bool, inRange);
        // Warning and alarm stay NotSet, so only the slot, kind, value and AlarmO2 type vary.
        const clsInstrument i = Detector(qint16(alarmO2));
        QCOMPARE(IsAlarmSettingInRange(i, slot, value, kind), inRange);
    }

    void order_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("alarmO2");
        QTest::addColumn<float>("warning");
        QTest::addColumn<float>("alarm");
        QTest::addColumn<bool>("valid");
        // A warning above the alarm is refused, except on O2 type 1, where the rows expect the
        // reverse order. An unset warning passes.
        QTest::newRow("slot 2 warning above alarm") << 2 << 0 << 50.0f << 25.0f << false;
        QTest::newRow("equal levels") << 2 << 0 << 25.0f << 25.0f << true;
        QTest::newRow("warning not set") << 2 << 0 << NotSet << 5.0f << true;
        QTest::newRow("O2 type 1 reversed") << 1 << 1 << 19.0f << 18.0f << true;
        QTest::newRow("O2 type 0 not reversed") << 1 << 0 << 19.0f << 18.0f << false;
        QTest::newRow("O2 type 2 not reversed") << 1 << 2 << 19.0f << 18.0f << false;
    }
    void order()
    {
        QFETCH(int, slot);
        QFETCH(int, alarmO2);
        QFETCH(float, warning);
        QFETCH(float, alarm);
        QFETCH(bool, valid);
        clsInstrument i = Detector(qint16(alarmO2));
        // These setters override Detector's NotSet levels on the slot under test.
        i.setWarning(slot, warning);
        i.setAlarm(slot, alarm);
        QCOMPARE(IsAlarmOrderValid(i, slot), valid);
    }

    void calibrationGas_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<int>("alarmO2");
        QTest::addColumn<float>("warning");
        QTest::addColumn<float>("gasValue");
        QTest::addColumn<bool>("suits");
        // A normal slot takes a gas at or above its warning. Without a warning, slot 3 uses 25 as
        // its threshold.
        QTest::newRow("slot 3 below warning") << 3 << "H2S" << 0 << 25.0f << 24.0f << false;
        QTest::newRow("slot 3 at warning") << 3 << "H2S" << 0 << 25.0f << 25.0f << true;
        QTest::newRow("slot 3 threshold, no warning") << 3 << "H2S" << 0 << NotSet << 24.0f << false;
        QTest::newRow("slot 3 at threshold") << 3 << "H2S" << 0 << NotSet << 25.0f << true;
        // O2 type 1 reverses the test, so the gas must be at or below the warning. Type 2 uses
        // 19.5 even with a warning of 18.
        QTest::newRow("O2 type 1 below warning") << 1 << "O2" << 1 << 19.5f << 18.0f << true;
        QTest::newRow("O2 type 1 above warning") << 1 << "O2" << 1 << 19.5f << 20.0f << false;
        QTest::newRow("O2 type 2 threshold") << 1 << "O2" << 2 << 18.0f << 19.5f << true;
        QTest::newRow("O2 type 2 above threshold") << 1 << "O2" << 2 << 18.0f << 19.6f << false;
        // The gas name decides oxygen, so "OXY" counts on slot 2 while lower-case "o2" does not.
        // With everything unset, any gas suits.
        QTest::newRow("OXY counts as oxygen") << 2 << "OXY" << 0 << 19.5f << 18.0f << true;
        QTest::newRow("o2 in lower case is not oxygen") << 1 << "o2" << 1 << 19.5f << 18.0f << false;
        QTest::newRow("not set suits anything") << 4 << "CO" << 0 << NotSet << NotSet << true;
    }
    void calibrationGas()
    {
        QFETCH(int, slot);
        QFETCH(QString, gas);
        QFETCH(int, alarmO2);
        QFETCH(float, warning);
        QFETCH(float, gasValue);
        QFETCH(bool, suits);
        clsInstrument i = Detector(qint16(alarmO2));
        i.setGasName(slot, gas);
        i.setWarning(slot, warning);
        QCOMPARE(CheckAutoCalRange(i, slot, gasValue), suits);
    }
};

KM_TEST_MAIN_CLASS(TestAlarmRules)
#include "tst_AlarmRules.moc"
