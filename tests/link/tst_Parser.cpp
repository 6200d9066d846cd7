/*
 * Feeds single reply frames straight into a link's ParseReply and checks both whether each is
 * accepted and what the attached instrument or link then holds. Each row of the replies table
 * pairs a reply text with a probe function that formats the stored values, so one test body covers
 * many reply heads. The instrument starts with several fields set to 7, so a probe that still
 * reads 7 shows that the reply stored nothing there. Separate tests cover replies that carry
 * status characters and a frame too short to parse.
 */
#include "foundation/modDate.h"
#include "link/KmifFrames.h"
#include "link/uclKmif.h"
#include "instrument/clsInstrument.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "foundation/ProgramSettings.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace KmifFrame;
using Probe = std::function<QString(const clsInstrument &, const uclKmif &)>;
Q_DECLARE_METATYPE(Probe)

namespace {
// Seven significant digits, so floats such as 20.9f print as "20.9"; bools print as "0" or "1",
// and dates as plain numbers.
QString N(double v) { return QString::number(v, 'g', 7); }
}

class TestParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, pointing the program's data folder at the temporary folder.
    void init() { Settings().StartFolder = m_dir.path(); }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const QByteArray &text, bool accepted, Probe p, const QString &expected) {
            QTest::newRow(name) << text << accepted << p << expected;
        };
        row("hex setting", "SC,R,001E", true, [](auto &i, auto &) { return N(i.CalLimit()); }, "30");
        // A code the table does not hold reads as 300 s, marked changed: the
        // detector does not hold 300 s, and Update writes it.
        row("interval code as seconds", "XP,R,0003", true,
            [](auto &i, auto &) { return N(i.Intervals()) + ' ' + N(i.Change_Interval()); }, "60 0");
        row("interval code not in the table", "XP,R,000A", true,
            [](auto &i, auto &) { return N(i.Intervals()) + ' ' + N(i.Change_Interval()); }, "300 1");
        row("hex read with decimal test", "XI,R,12", true, [](auto &i, auto &) { return N(i.DispID()); }, "18");
        // Hex letters fail the test for decimal digits, so the reply is refused and DispID keeps
        // the 7 set before the parse.
        row("hex letters fail the decimal test", "XI,R,0A", false, [](auto &i, auto &) { return N(i.DispID()); }, "7");
        // The value is taken as 16 bits with a sign, so FFFF gives -1.
        row("FFFF is -1", "HF,R,FFFF", true, [](auto &i, auto &) { return N(i.pressOffset()); }, "-1");
        row("above FFFF ends the parse", "HF,R,10000", false, [](auto &i, auto &) { return N(i.pressOffset()); }, "7");
        row("bump read accepted without storing", "BK,R,XY", true, [](auto &i, auto &) { return N(i.BumpLimit()); }, "7");
        row("level list with a bad field", "A1,R,10,*****,abc,20,30", false,
            [](auto &i, auto &) { return QStringList{N(i.Warning(0)), N(i.Warning(1)), N(i.Warning(2)), N(i.Warning(3)), N(i.Warning(4))}.join(' '); },
            "10 -101 -101 20 30");
        row("level flags cleared", "A2,R,1,2,3,4,5", true, [](auto &i, auto &) { return N(i.Change_Alarm(0) + i.Change_Alarm(4)); }, "0");
        row("serial number trimmed", "IN,R,  SN-9  ", true, [](auto &i, auto &) { return i.SerialNo(); }, "SN-9");
        // An empty value is refused and the serial number keeps its fill of 20 dashes.
        row("nothing after the head", "IN,R,", false, [](auto &i, auto &) { return i.SerialNo(); }, QString(20, '-'));
        // The first record is 24 characters, one short of the 25 the record needs.
        row("gas record too short", "GJ,R,CH4        100.0  5.0%LE,2,3,4,5", false, [](auto &i, auto &) { return N(i.GasEnabled(0)); }, "0");
        row("gas records", "GJ,R,CH4        100.0  5.0%LEL,O2          25.0 18.0vol%,*************************,"
                           "*************************,*************************",
            true, [](auto &i, auto &) { return i.GasName(1) + ' ' + N(i.GasFullScale(1)) + ' ' + N(i.GasPoint(0)) + ' ' + i.GasUnit(1); },
            "O2 25 1 vol%");
        row("impossible clock date", "HC,R,240230101010", false, [](auto &i, auto &) { return i.FailLine(); }, "HC,R");
        row("leap day clock", "HC,R,240229101010", true, [](auto &i, auto &) { return N(i.SysDate()); },
            N(modDate::MakeDate(2024, 2, 29, 10, 10, 10)));
        row("calibration records", "SO,R,260101120000  0.0 50.0,260101120500 -0.5 20.9,260101121000  0.0 50.0,"
                                   "26AB01121500  0.0 25.0,000000000000----------",
            true, [](auto &i, auto &) { return N(i.CalibBefore(1)) + ' ' + N(i.CalibAfter(1)) + ' ' + N(i.CalibDate(0)); },
            "-101 20.9 " + N(modDate::MakeDate(2026, 1, 1, 12, 0, 0)));
        row("last record of another length", "SO,R,260101120000  0.0 50.0,260101120500 20.8 20.9,260101121000  0.0 50.0,"
                                             "260101121500  0.0 25.0,0000",
            false, [](auto &i, auto &) { return N(i.CalibAfter(3)); }, "25");
        row("custom model", "XF,R,1", true, [](auto &, auto &l) { return l.ModelName(); }, "FUMELINE");
        row("zero flags", "UZ,R,10119", true, [](auto &i, auto &) { return N(i.Zero(0)) + N(i.Zero(1)) + N(i.Zero(2)) + N(i.Zero(3)); }, "1011");
        // Zero flags need five characters; four make the reply fail and nothing is set.
        row("zero flags of another length", "UZ,R,1011", false, [](auto &i, auto &) { return N(i.Zero(0)); }, "0");
        // Index 007F (127) is the last entry that is stored; 0080 is accepted but stores nothing.
        row("station list entry", "XS,R,007F,FAR STATION", true, [](auto &i, auto &) { return i.StationList(127); }, "FAR STATION");
        row("station list past the end", "XS,R,0080,X", true, [](auto &i, auto &) { return i.StationList(0); }, QString(16, '-'));
        row("station index not hex", "XS,R,00G0,X", false, [](auto &i, auto &) { return i.StationList(0); }, QString(16, '-'));
        row("current station keeps text before a comma", "XS,R,****,NORTH,GATE", true, [](auto &i, auto &) { return i.StationID(); }, "NORTH");
        row("bump values out of range skipped", "BU,R,4,2,1,0", true,
            [](auto &i, auto &) { return N(i.BumpTime()) + N(i.BumpThreshold()) + N(i.BumpFailCalTime()) + N(i.BumpFailAfter()); }, "2210");
        row("bump value not a number", "BU,R,1,x,1,0", false, [](auto &i, auto &) { return N(i.BumpTime()) + N(i.BumpThreshold()); }, "11");
        row("password kept as sent", "MP,R,1, 12 ", true, [](auto &i, auto &) { return N(i.UseUserPassword()) + '[' + i.UserPassword2() + ']'; }, "1[ 12 ]");
        row("converter readings", "HA,R,0001,0002,0003,0004,0005,0006,FFFF,42F6E979", true,
            [](auto &i, auto &) { return N(i.AnalogValue(6)) + ' ' + N(i.AdrealValue()); }, "-1 123.456");
        row("write echo equal", "AP,W,0", true, [](auto &i, auto &) { return N(i.AlarmMode()); }, "0");
        // A write echo is accepted only when it equals the value the instrument holds, and a
        // differing echo changes nothing.
        row("write echo differs", "AP,W,3", false, [](auto &i, auto &) { return N(i.AlarmMode()); }, "0");
        row("number beyond any whole number", "XF,R," + QByteArray(80, '1'), false,
            [](auto &, auto &l) { return l.ModelName(); }, "KM-7160");
        row("unknown head", "ZZ,R,1", false, [](auto &, auto &) { return QString(); }, QString());
    }
    void replies()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        QFETCH(Probe, probe);
        QFETCH(QString, expected);
        uclKmif link;
        // With the timer off, nothing but the single ParseReply call changes the link's state.
        link.setTimerEnabled(false);
        auto inst = std::make_shared<clsInstrument>();
        inst->setDispID(7);
        inst->setpressOffset(7);
        inst->setBumpLimit(7);
        // Preset values that the rows compare against; a probe that still reads 7 means nothing
        // was stored there.
        inst->setBumpThreshold(1);
        link.setInstrument(inst);
        QByteArray frame = BuildFrame(text, EOT);
        QCOMPARE(link.ParseReply(frame), accepted);
        QCOMPARE(probe(*inst, link), expected);
    }

    void statusCharacterRows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("clear acknowledged") << QByteArray("XC,W,\x06") << true;
        QTest::newRow("clear refused") << QByteArray("XC,W,\x15") << false;
        // SUB (0x1a) on a poll means busy and is accepted; an ACK on a zero poll without its
        // result is refused.
        QTest::newRow("zero still running") << QByteArray("SZ,C,\x1a") << true;
        QTest::newRow("zero poll without result") << QByteArray("SZ,C,\x06") << false;
        QTest::newRow("completion poll busy") << QByteArray("DW,C,\x1a") << true;
        // A NAK refuses the write even when other characters follow it.
        QTest::newRow("serial number refused") << QByteArray("SN,W,\x15" "1") << false;
    }
    void statusCharacterRows()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        uclKmif link;
        link.setTimerEnabled(false);
        QByteArray frame = BuildFrame(text, EOT);
        QCOMPARE(link.ParseReply(frame), accepted);
    }

    void shortFrameIsAFormatError()
    {
        uclKmif link;
        link.setTimerEnabled(false);
        QByteArray frame = BuildFrame("IN,R,", EOT);
        // 14 bytes: STX (1), "0001" (4), "IN,R," (5), ETX (1), two characters (2) and EOT (1),
        // which is too few for a reply with a value.
        QCOMPARE(frame.size(), 14);
        QVERIFY(!link.ParseReply(frame));
    }

private:
    // A temporary data folder that the init slot points Settings().StartFolder at before each
    // test.
    TempDataFolder m_dir;
};

KM_TEST_MAIN_CLASS(TestParser)
#include "tst_Parser.moc"
