/*
 * Checks clsInstrument through Qt Test: which lets raise change flags, which flags
 * ClearChangeFlags, ClearDatas and SetChangeFlags(true) reach, how identity texts are trimmed, how
 * each kind of indexed member treats a bad index, the defaults of a new object, what ClearDatas
 * leaves alone, and the gas title and printable filter helpers. The change-flag rows pack three
 * lambdas per setting into FlagCase, so one test body can drive every setting in the same order.
 * Each test builds its own objects, so no state carries from one test to the next.
 */
#include "foundation/modGasCommon.h"
#include "instrument/clsInstrument.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// One writable setting: how to let it, and how to read its change flag.
struct FlagCase {
    // Applies a value through the setting's setter; the rows pass values the test expects to raise
    // the flag.
    std::function<void(clsInstrument &)> let;
    std::function<bool(const clsInstrument &)> flag;
    // Called before any let, to show that reading alone leaves the flag down.
    std::function<void(const clsInstrument &)> read; // every getter of the setting
};

// Placeholder texts for a cleared or blank identity: user, station and list entries use 16 dashes,
// while serial numbers use 20.
const QString dashes16(16, QLatin1Char('-'));
const QString dashes20(20, QLatin1Char('-'));

} // namespace

// Registers FlagCase with Qt's metatype system so it can serve as a column type in addColumn and
// QFETCH.
Q_DECLARE_METATYPE(FlagCase)

class TestInstrument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changeFlags_data()
    {
        QTest::addColumn<FlagCase>("c");
        // The same column also gives the flag expected after SetChangeFlags(true) on a new object.
        QTest::addColumn<bool>("covered"); // cleared by ClearChangeFlags / ClearDatas

        using I = clsInstrument;
// Builds a row named after the setting by pasting set##Name. For example, OBJ(HcMode,
// Change_HCMode, 1, true) yields row "HcMode", which calls o.setHcMode(1) and checks
// o.Change_HCMode().
#define OBJ(Name, Flag, Value, Covered)                                                            \
    QTest::newRow(#Name) << FlagCase{[](I &o) { o.set##Name(Value); },                              \
                                     [](const I &o) { return o.Flag(); },                          \
                                     [](const I &o) { (void)o.Name(); }}                           \
                         << Covered;
// Indexed variant: it passes the same Index to the setter, the flag and the getter, and names rows
// like "GasPoint[4]". Every indexed row is expected to be covered by the clears.
#define SLOTCASE(Name, Flag, Index, Value)                                                             \
    QTest::newRow(#Name "[" #Index "]")                                                            \
        << FlagCase{[](I &o) { o.set##Name(Index, Value); },                                       \
                    [](const I &o) { return o.Flag(Index); },                                      \
                    [](const I &o) { (void)o.Name(Index); }}                                       \
        << true;
        // Some values are deliberately awkward: padded or empty strings, and values equal to the
        // defaults (CalLimit starts at 1). The flag must still rise for these. Intervals uses 60
        // because a let that repeats its current value does not count.
        OBJ(UserID, Change_UserID, QStringLiteral(" U1 "), true)
        OBJ(StationID, Change_StationID, QString(), true)
        OBJ(SerialNo, Change_SerialNo, QStringLiteral("SN"), true)
        OBJ(DummySerial, Change_DummySerial, QStringLiteral("D"), true)
        OBJ(HcMode, Change_HCMode, 1, true)
        OBJ(AlarmMode, Change_AlarmMode, 0, true)
        OBJ(Intervals, Change_Interval, 60, true)
        OBJ(DispID, Change_DispID, 1, true)
        OBJ(DispCalLimit, Change_DispCalLimit, 0, true)
        OBJ(CalLimit, Change_CalLimit, 1, true) // same value still counts
        OBJ(CalCheck, Change_CalCheck, 1, true)
        OBJ(LunchBreak, Change_LunchBreak, 1, true)
        OBJ(AlarmSilence, Change_AlarmSilence, 1, true)
        OBJ(Confermation, Change_Confermation, 1, true)
        OBJ(LogOverWrite, Change_LogOverWrite, 1, true)
        OBJ(LcdBackLight, Change_LcdBackLight, 1, true)
        OBJ(autoBackLight, Change_autoBackLight, 0, true)
        OBJ(AlarmOnOff, Change_AlarmOnOff, 0, true)
        OBJ(StelTwaOnOff, Change_StelTwaOnOff, 0, true)
        OBJ(BumpTime, Change_BumpTime, 3, true)
        OBJ(BumpThreshold, Change_BumpThreshold, 2, true)
        OBJ(BumpFailAfter, Change_BumpFailAfter, 2, true)
        OBJ(BumpFailCalTime, Change_BumpFailCalTime, 1, true)
        OBJ(LcBhMode, Change_LcBhMode, 1, true)
        OBJ(BhTime, Change_BhTime, 1, true)
        OBJ(LcBuzzer, Change_LcBuzzer, 1, true)
        OBJ(AlarmO2, Change_AlarmO2, 2, true)
        OBJ(AutoZero, Change_AutoZero, 1, true)
        OBJ(DemandZero, Change_DemandZero, 1, true)
        OBJ(UseUserPassword, Change_UseUserPassword, 1, true)
        OBJ(UserPassword2, Change_UserPassword2, QStringLiteral("1234"), true)
        OBJ(SpecType, Change_SpecType, QStringLiteral("1"), true)
        OBJ(SpecNo, Change_SpecNo, QStringLiteral("S"), true)
        OBJ(PeakBar, Change_PeakBar, 1, true)
        OBJ(Lc_PpmAuto, Change_Lc_PpmAuto, 1, true)
        OBJ(IsCustom, Change_IsCustom, 1, true)
        OBJ(FlowLevel, Change_FlowLevel, 70000, false)
        OBJ(pressOffset, Change_pressOffset, 5, false)
        OBJ(BumpFunction, Change_BumpFunction, 1, false)
        OBJ(BumpCheck, Change_BumpCheck, 1, false)
        OBJ(BumpLimit, Change_BumpLimit, 30, false)
        OBJ(DispBumpLimit, Change_DispBumpLimit, 1, false)
        SLOTCASE(GasEnabled, Change_GasEnable, 0, true)
        SLOTCASE(GasPoint, Change_GasPoint, 4, 1)
        SLOTCASE(AutoCalib, Change_AutoCal, 2, 50.0f)
        SLOTCASE(Ratio, Change_Ratio, 1, 1.5f)
        SLOTCASE(Warning, Change_Warn, 0, 10.0f)
        SLOTCASE(Alarm, Change_Alarm, 3, 20.0f)
        SLOTCASE(Stel, Change_Stel, 4, 5.0f)
        SLOTCASE(Twa, Change_Twa, 1, 1.0f)
        SLOTCASE(Zero, Change_Zero, 2, 1)
        SLOTCASE(OverScale, Change_OverScale, 3, 1)
        SLOTCASE(StationList, Change_StationList, 127, QStringLiteral("ST"))
        SLOTCASE(UserList, Change_UserList, 0, QString())
        SLOTCASE(LS_Name, Change_LSData, 1, QStringLiteral("CH4"))
        SLOTCASE(LS_elem_vol, Change_LSData, 0, 100000)
#undef OBJ
#undef SLOTCASE
    }
    // The order matters: the flag starts down, stays down after a read, and rises after a let.
    // Then each clearing path is checked against the covered column.
    void changeFlags()
    {
        QFETCH(FlagCase, c);
        QFETCH(bool, covered);
        clsInstrument o;
        QVERIFY(!c.flag(o));
        c.read(o);
        QVERIFY2(!c.flag(o), "a read raised the flag");
        c.let(o);
        QVERIFY2(c.flag(o), "the let did not raise the flag");
        o.ClearChangeFlags();
        // Covered flags drop back to false, while uncovered ones stay raised, so the expected
        // value is !covered.
        QCOMPARE(c.flag(o), !covered);

        // ClearDatas clears exactly what ClearChangeFlags clears.
        c.let(o);
        // The let is repeated so the flag is raised again before ClearDatas, whatever the previous
        // step left.
        o.ClearDatas();
        QCOMPARE(c.flag(o), !covered);

        // SetChangeFlags(true) raises only the covered flags.
        clsInstrument fresh;
        fresh.SetChangeFlags(true);
        QCOMPARE(c.flag(fresh), covered);
    }

    // Unlike the other lets, Intervals raises its flag only when the value differs. On a new
    // object setIntervals(0) leaves the flag down, while 10 raises it.
    void intervalsCountsOnlyAChange()
    {
        clsInstrument o;
        o.setIntervals(0);
        QVERIFY(!o.Change_Interval());
        o.setIntervals(10);
        QVERIFY(o.Change_Interval());
        QCOMPARE(o.Intervals(), qint16(10));
    }

    void identityTexts_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("serial");
        // Empty or all-blank input falls back to the dash placeholder.
        QTest::newRow("empty") << QString() << dashes16 << dashes20;
        QTest::newRow("blanks") << QStringLiteral("    ") << dashes16 << dashes20;
        // Outer blanks are trimmed and inner ones are kept, so "  A 1  " becomes "A 1".
        QTest::newRow("padded") << QStringLiteral("  A 1  ") << QStringLiteral("A 1") << QStringLiteral("A 1");
    }
    void identityTexts()
    {
        QFETCH(QString, given);
        QFETCH(QString, user);
        QFETCH(QString, serial);
        clsInstrument o;
        o.setUserID(given);
        o.setStationID(given);
        o.setSerialNo(given);
        o.setDummySerial(given);
        QCOMPARE(o.UserID(), user);
        QCOMPARE(o.StationID(), user);
        QCOMPARE(o.SerialNo(), serial);
        QCOMPARE(o.DummySerial(), serial);
    }

    // Each family of indexed members has its own out-of-range rule, and each is checked at the
    // first index past its end.
    void indexRules()
    {
        clsInstrument o;
        // Slot members ignore a bad index.
        o.setGasName(5, QStringLiteral("X"));
        o.setGasEnabled(-1, true);
        // An ignored let leaves the getter at an empty or zero value, and no flag for that index.
        QCOMPARE(o.GasName(5), QString());
        QCOMPARE(o.GasFullScale(-1), 0.0f);
        QVERIFY(!o.Change_GasEnable(-1));
        // Alarm levels reach the spare record without a flag, and throw beyond it.
        o.setWarning(5, 7.5f);
        QCOMPARE(o.Warning(5), 7.5f);
        QVERIFY(!o.Change_Warn(5));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, o.setWarning(6, 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)o.Twa(-1));
        // Lists ignore entry 128.
        o.setStationList(128, QStringLiteral("X"));
        // Entry 127 is the last valid list entry, as newObjectIsCleared shows.
        QCOMPARE(o.StationList(128), QString());
        QVERIFY(!o.Change_StationList(128));
        // The fixed tables throw.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)o.AnalogValue(9));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, o.setLimitValue(6, 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, o.setLI_Name(31, QString()));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, o.setChange_LSData(2, true));
        // LI lets raise nothing.
        o.setLI_Name(30, QStringLiteral("X"));
        o.setLS_Name(0, QStringLiteral("X"));
        // Flags are cleared here so that only the LI let below could raise an LS flag.
        o.ClearChangeFlags();
        o.setLI_Linear2_d(0, 1.0);
        QVERIFY(!o.Change_LSData(0) && !o.Change_LSData(1));
    }

    void newObjectIsCleared()
    {
        // Declared const to show the getters work on a const object.
        const clsInstrument o;
        QCOMPARE(o.UserID(), dashes16);
        QCOMPARE(o.StationID(), dashes16);
        QCOMPARE(o.SerialNo(), dashes20);
        QCOMPARE(o.DummySerial(), dashes20);
        QCOMPARE(o.StationList(127), dashes16);
        QCOMPARE(o.UserList(0), dashes16);
        QCOMPARE(o.CalLimit(), qint16(1));
        QCOMPARE(o.BumpTime(), qint16(2));
        QCOMPARE(o.SpecType(), QStringLiteral("0"));
        QCOMPARE(o.UserPassword2(), QString()); // no factory password in the program
        for (int s = 0; s < clsInstrument::SlotCount; ++s) {
            QCOMPARE(o.GasName(s), QString());
            QVERIFY(!o.GasEnabled(s));
            // Slot fields start at the -101 sentinel rather than zero.
            QCOMPARE(o.GasFullScale(s), -101.0f);
            QCOMPARE(o.GasPoint(s), qint16(-101));
            QCOMPARE(o.Warning(s), -101.0f);
            QCOMPARE(o.CalibDate(s), -101.0);
        }
        // The spare alarm record starts at 0, not at the slots' -101.
        QCOMPARE(o.Warning(5), 0.0f);
    }

    // Sets members ClearDatas should keep alongside ones it should reset, then checks both groups
    // after a single call.
    void clearDatasKeepsWhatItDoesNotReset()
    {
        clsInstrument o;
        o.setDispID(3);
        o.setLunchBreak(4);
        o.setSpecNo(QStringLiteral("S9"));
        o.setFlowLevel(123456);
        o.setpressOffset(-7);
        o.setSUM(QStringLiteral("ABCD"));
        o.setFailLine(QStringLiteral("HC,R"));
        o.setBumpResult(2, 48.5f);
        o.setLogMaxDate(1, 45000.5);
        o.setLI_Ratio(3, 2.5f);
        o.setWarning(5, 9.0f);
        o.setHcMode(1);
        o.setUserID(QStringLiteral("U"));
        o.setStationList(3, QStringLiteral("X"));
        // CommFlags is set true here and must read false after ClearDatas.
        o.setCommFlags(true);
        o.setGasName(0, QStringLiteral("CO"));

        o.ClearDatas();

        QCOMPARE(o.DispID(), qint16(3));
        QCOMPARE(o.LunchBreak(), qint16(4));
        QCOMPARE(o.SpecNo(), QStringLiteral("S9"));
        QCOMPARE(o.FlowLevel(), 123456);
        QCOMPARE(o.pressOffset(), qint16(-7));
        QCOMPARE(o.SUM(), QStringLiteral("ABCD"));
        QCOMPARE(o.FailLine(), QStringLiteral("HC,R"));
        QCOMPARE(o.BumpResult(2), 48.5f);
        QCOMPARE(o.LogMaxDate(1), 45000.5);
        QCOMPARE(o.LI_Ratio(3), 2.5f);
        QCOMPARE(o.Warning(5), 9.0f);
        // ... and resets the rest.
        QCOMPARE(o.HcMode(), qint16(0));
        QCOMPARE(o.UserID(), dashes16);
        QCOMPARE(o.StationList(3), dashes16);
        QVERIFY(!o.CommFlags());
        QCOMPARE(o.GasName(0), QString());
    }

    // GasTitle must equal GasTitleText built from the slot's own name, unit, full scale and
    // decimal point.
    void gasTitleReadsTheSlot()
    {
        clsInstrument o;
        o.setGasName(1, QStringLiteral("CO"));
        o.setGasUnit(1, QStringLiteral("ppm"));
        o.setGasFullScale(1, 500);
        o.setGasPoint(1, 0);
        QCOMPARE(modGasCommon::GasTitle(o, 1), modGasCommon::GasTitleText(QStringLiteral("CO"), QStringLiteral("ppm"), 500, 0));
        // An empty slot gives the dash title.
        QCOMPARE(modGasCommon::GasTitle(o, 0), QStringLiteral("----(---)")); // empty slot
        // Slot 5 is out of range, so the result is invalid. Entry 9 of a valid slot returns a null
        // gas-list value instead.
        QVERIFY(!o.GasListInfo(5, 0).isValid());
        QVERIFY(IsGasListNull(o.GasListInfo(1, 9)));
    }

    void filterPrintable()
    {
        // Drops CR, tab, DEL (0x7F) and the non-ASCII 0xE9, and keeps '~' and the space, which lie
        // at the two ends of printable ASCII.
        QCOMPARE(clsInstrument::FilterPrintable(QStringLiteral("A\rB\tC") + QChar(0x7F) + QChar(0xE9) + QStringLiteral("~ ")),
                 QStringLiteral("ABC~ "));
    }
};

KM_TEST_MAIN_CLASS(TestInstrument)
#include "tst_clsInstrument.moc"
