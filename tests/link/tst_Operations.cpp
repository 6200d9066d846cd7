/*
 * Drives a connected link against a detector emulator through uploads, clears, power off,
 * calibrations, the clock and pump settings, live readings and flash-list downloads. For each
 * operation the tests check the exact requests the emulator receives, the link's return value and
 * status, the instrument's change flags and the lines written to the serial log. Each test builds
 * its own ReadFixture, whose constructor connects, reads the whole instrument and then empties the
 * emulator's request list, so each request a test counts comes from the operation under test.
 * Faults, busy replies and clocks are set on the emulator or fixture before the operation starts.
 */
#include "LinkFixture.h"

#include "foundation/modDate.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "support/FileSizeLimit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using Fault = DetectorEmulator::Fault;
using namespace KmifFrame;

namespace {

// A connected link whose object holds the detector's whole information.
struct ReadFixture : LinkFixture {
    // False when either the connect or the instrument read fails; every test checks it before
    // going on.
    bool ready = false;
    ReadFixture()
    {
        ready = connect() && link.GetInstrument(inst);
        // The idle ticks run before the request list is cleared, so any requests they cause stay
        // out of the counts the tests make.
        pumpIdleTicks();
        emu.clearRequests();
    }
    // Counts requests equal to the whole text, so "DW,C," does not match "DW,C,x".
    int sent(const QByteArray &text) const { return int(emu.requests().count(text)); }
    // True if any request begins with the head, whatever follows it.
    bool sentHead(const char *head) const
    {
        for (const QByteArray &r : emu.requests()) {
            if (r.startsWith(head))
                return true;
        }
        return false;
    }
};

} // namespace

// Each test is an independent scenario on a fresh fixture; none relies on the state left by
// another.
class TestOperations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingFlaggedSendsNothing()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        // A freshly read instrument has no raised flags, so the upload reports failure and puts
        // nothing on the line, yet it still logs its start and finish lines.
        QVERIFY(!uclKmif::HasSettingsToWrite(*f.inst));
        QVERIFY(!f.link.SetInstrument(f.inst));
        QVERIFY(f.emu.requests().isEmpty());
        const QStringList log = f.logLines();
        QVERIFY(!log.filter(QStringLiteral("---Instrument Upload Started---")).isEmpty());
        QVERIFY(!log.filter(QStringLiteral("---Instrument Upload Finished---")).isEmpty());
    }

    void oneChangedLevel()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.inst->setWarning(2, 30);
        QVERIFY(uclKmif::HasSettingsToWrite(*f.inst));
        QVERIFY(f.link.SetInstrument(f.inst));
        // Level 2 of the warning list set to 30; the other fields carry the values the emulator
        // reported.
        const QByteArray a1("A1,W, 10.0, 19.5,   30,  5.0,*****");
        // The emulator echoes the A1 write differently from what was sent, so the link sends it
        // three times in all, then still sends the DW write and the DW commit poll.
        QCOMPARE(f.emu.requests(), QList<QByteArray>({a1, a1, a1, "DW,W,", "DW,C,"}));
        QCOMPARE(f.emu.frames().first(), BuildFrame(a1, EOT));
        QCOMPARE(f.emu.frames().at(3), QByteArray("\x02" "0001DW,W,\x03" "F0\x04"));
        // Without an exact echo the level flags stay raised.
        QVERIFY(f.inst->Change_Warn(2));
        // The log shows the frame with its control bytes named; the two characters between ETX and
        // EOT sit at offset a1.size() + 6, after STX (1), the counter "0001" (4), the text and ETX
        // (1).
        QVERIFY(f.logLines().contains(QStringLiteral("W : [STX]0001A1,W, 10.0, 19.5,   30,  5.0,*****[ETX]")
                                      + QString::fromLatin1(BuildFrame(a1, EOT).mid(a1.size() + 6, 2)) + QStringLiteral("[EOT]")));
    }

    void formatsOfTheWrites()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.inst->setDispID(18);
        f.inst->setLcdBackLight(30);
        f.inst->setStationList(2, QStringLiteral("GATE"));
        f.inst->setGasEnabled(1, true);
        f.inst->setGasName(1, QString());
        QVERIFY(f.link.SetInstrument(f.inst));
        // DispID 18 is written as hex "12", and back light 30 as four hex digits "001E".
        QVERIFY(f.emu.requests().contains("XI,W,12"));
        QVERIFY(f.emu.requests().contains("XT,W,001E"));
        // The station index goes out as four hex digits and the name is padded with spaces to 16
        // characters.
        QVERIFY(f.emu.requests().contains("XS,W,0002,GATE            "));
        const QByteArray gj = f.emu.requests().first();
        QVERIFY(gj.startsWith("GJ,W,"));
        // The GJ write carries five 25-character records joined by four commas: 5 * 25 + 4 = 129
        // characters after the 5-character head.
        QCOMPARE(gj.size(), 5 + 129);
        // Record 1 starts at 5 + 26 (one record plus its comma); with an empty name its name field
        // is blank, but its full scale and unit stay.
        QCOMPARE(gj.mid(5 + 26, 25), QByteArray("            25.0 18.0vol%"));
        // Writes echoed exactly lower their flags, and the emulator now holds the new DispID.
        QVERIFY(!f.inst->Change_DispID());
        QVERIFY(!f.inst->Change_StationList(2));
        QCOMPARE(f.emu.read("XI,R"), QByteArray("12"));
    }

    // A channel switched on without gas data (no name, no full scale: the
    // fifth, which has no sensor) goes out as the detector reported it, never
    // as a blank record; a channel with a full scale keeps its record.
    void gasRecordWithoutGasData()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.inst->setGasEnabled(4, true);
        f.inst->setGasEnabled(0, true);
        QVERIFY(f.link.SetInstrument(f.inst));
        const QByteArray gj = f.emu.requests().first();
        QVERIFY(gj.startsWith("GJ,W,"));
        // 5 + 4 * 26 is the start of the fifth record, the last one, so nothing follows it.
        QCOMPARE(gj.mid(5 + 4 * 26), QByteArray(25, '*'));
        QCOMPARE(gj.mid(5, 25), QByteArray("CH4        100.0  5.0%LEL"));
    }

    void failureLeavesFlagsAndSendsNoCommit()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.inst->setAlarmMode(0);
        f.inst->setIntervals(30);
        f.inst->setUserList(3, QStringLiteral("NEW USER"));
        // The next four XP writes are rejected.
        f.emu.injectFault(Fault::Reject, 4, "XP,W");
        QVERIFY(!f.link.SetInstrument(f.inst));
        // The AP write is accepted on its first send.
        QCOMPARE(f.sent("AP,W,0"), 1);
        QCOMPARE(f.sent("XP,W,0002"), 4); // the code of 30 s
        // After the interval write fails, the upload stops: nothing later in the order and no
        // commit is sent.
        QVERIFY(!f.sentHead("XZ,W"));
        QVERIFY(!f.sentHead("DW,"));
        // The accepted write was never committed: its flag stays raised.
        QVERIFY(f.inst->Change_AlarmMode());
        QVERIFY(f.inst->Change_Interval());
        QVERIFY(f.inst->Change_UserList(3));
        QVERIFY(!f.logLines().filter(QStringLiteral("---Instrument Upload Failed---")).isEmpty());
    }

    void busyThenReadyCommit()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.emu.setBusyPolls(2);
        f.inst->setAlarmMode(0);
        QVERIFY(f.link.SetInstrument(f.inst));
        // Two busy replies and then a ready one give three commit polls; only then is the
        // alarm-mode flag lowered.
        QCOMPARE(f.sent("DW,C,"), 3);
        QVERIFY(!f.inst->Change_AlarmMode());
    }

    void commitGivesUpAtItsDeadline()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.emu.setBusyPolls(1000);
        f.inst->setAlarmMode(0);
        QVERIFY(!f.link.SetInstrument(f.inst));
        QCOMPARE(f.sent("DW,C,"), 24); // two minutes of polls five seconds apart
        // The flag stays raised, so a later upload sends the alarm mode again.
        QVERIFY(f.inst->Change_AlarmMode());
    }

    void unsafeValuesRefused_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<float>("stel");
        QTest::newRow("comma in an ID") << QStringLiteral("A,B") << 10.0f;
        QTest::newRow("control character in an ID") << QStringLiteral("A\rB") << 10.0f;
        // A level whose text is wider than its field in the write.
        QTest::newRow("level too long for its field") << QStringLiteral("OK") << 123456.0f;
        QTest::newRow("infinite level") << QStringLiteral("OK") << std::numeric_limits<float>::infinity();
        QTest::newRow("level not a number") << QStringLiteral("OK") << std::numeric_limits<float>::quiet_NaN();
    }
    void unsafeValuesRefused()
    {
        QFETCH(QString, userId);
        QFETCH(float, stel);
        ReadFixture f;
        QVERIFY(f.ready);
        km::ScriptedMessages messages;
        f.inst->setUserID(userId);
        f.inst->setStel(2, stel);
        QVERIFY(!f.link.SetInstrument(f.inst));
        // The check runs before any write, so one bad value stops the whole upload and no request
        // goes out.
        QVERIFY(f.emu.requests().isEmpty());
        QVERIFY(messages.shown.isEmpty()); // the link reports; its caller shows
        QVERIFY(f.link.Refusal().contains(QStringLiteral("cannot be sent")));
        // The refused user ID keeps its flag for a later attempt.
        QVERIFY(f.inst->Change_UserID());
    }

    void clearPollsUntilDone()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.emu.setBusyPolls(2);
        QVERIFY(f.link.BodyDataClear());
        // One XC write, then a poll for each of the two busy replies plus the one that reports
        // done.
        QCOMPARE(f.emu.requests(), QList<QByteArray>({"XC,W,", "XC,C,", "XC,C,", "XC,C,"}));
        QVERIFY(f.logLines().contains(QStringLiteral("--- Data Remove Finished---.")));

        // An unanswered clear is never sent twice and polls nothing.
        f.emu.clearRequests();
        f.emu.injectFault(Fault::DropReply, 1, "XC,W");
        QVERIFY(!f.link.BodyDataClear());
        // The write is never answered, so the test expects a single XC write and no poll.
        QCOMPARE(f.emu.requests(), QList<QByteArray>({"XC,W,"}));
        QVERIFY(f.logLines().contains(QStringLiteral("--- Data Remove Failed---.")));
    }

    void powerOffWithASilentDetector()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        // Four replies to the power-off command are dropped.
        f.emu.injectFault(Fault::DropReply, 4, "RO,W");
        // The power off still reports success: the link closes its port and returns to StatusNone,
        // and it logs that no acknowledgement came.
        QVERIFY(f.link.BodyPowerOff());
        QVERIFY(!f.link.Connected());
        QVERIFY(!f.link.PortOpen());
        QCOMPARE(f.link.Status(), qint32(uclKmif::StatusNone));
        QVERIFY(f.logLines().contains(QStringLiteral("--- Power off not acknowledged ---")));
        QVERIFY(f.logLines().contains(QStringLiteral("---Auto Power OFF Finished---.")));
    }

    void calibrationResultsPerChannel()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        f.emu.setZeroResult("01000");
        f.emu.setBusyPolls(2);
        // The zero calibration sends one SZ write with the channel mask, then polls until the two
        // busy replies are over.
        QVERIFY(f.link.ZeroCal(QStringLiteral("1111")));
        QCOMPARE(f.sent("SZ,C,"), 3);
        QCOMPARE(f.sent("SZ,W,1111"), 1);
        // With "01000" set on the emulator, channel 0 reads true and channel 1 false; indexes
        // outside 0 to 4 read false.
        QVERIFY(f.link.ZeroStatus(0));
        QVERIFY(!f.link.ZeroStatus(1));
        QVERIFY(!f.link.ZeroStatus(5));
        QVERIFY(!f.link.ZeroStatus(-1));

        f.emu.setSpanResult("00100");
        QVERIFY(f.link.SpanCal(QStringLiteral("11110")));
        QVERIFY(f.link.SpanStatus(0));
        QVERIFY(!f.link.SpanStatus(2));
    }

    // The clearing's polls wait at least one tick each, whatever the Delay
    // setting, however fast the detector answers "busy"; a cancel ends their
    // wait. Here a tick comes every 50 turns of the event loop.
    void clearPollsAreSpacedAndCanBeEnded()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        // Both fixture pumps are stopped, so the only ticks the link gets come from the ticker
        // below.
        f.pump.stop();
        f.busyPump.stop();
        Settings().LinkDelay = 0;
        f.emu.setBusyPolls(1'000'000);
        int turns = 0;
        int ticks = 0;
        int polls = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            // A tick is given only while the link is not waiting for a reply, so every tick falls
            // between polls.
            if (++turns % 50 == 0 && !f.waitsForReply()) {
                ++ticks;
                f.link.TimerTick();
            }
        });
        ticker.start(0);
        QObject::connect(&f.emu, &DetectorEmulator::requestReceived, &f.emu, [&](const QByteArray &text) {
            if (text == "XC,C," && ++polls == 10)
                f.link.setCancel(true);
        });
        QVERIFY(!f.link.BodyDataClear());
        // A poll after every tick at most: if the link polled without waiting for ticks, polls
        // would outrun ticks.
        QVERIFY2(polls <= ticks, qPrintable(QStringLiteral("%1 polls, %2 ticks").arg(polls).arg(ticks)));
        QCOMPARE(polls, 10);
        QVERIFY(f.logLines().contains(QStringLiteral("--- Data Remove Failed---.")));
    }

    // A stray CR while nothing waits must not repeat the last command: a
    // second span calibration is not the user's to start by line noise.
    void strayBytesWhileIdleAreDropped()
    {
        // The manual clock lets the test move time on by a fixed step between the two stray sends.
        km::ManualClock clock;
        km::ScopedClock scoped(&clock);
        ReadFixture f;
        QVERIFY(f.ready);
        QVERIFY(f.link.SpanCal(QStringLiteral("11110")));
        const auto logged = [&](const QString &line) {
            return kmtest::WaitUntil([&] { return f.logLines().contains(line); });
        };
        f.emu.sendRaw("\r");
        // A lone CR with no request pending is dropped and logged, not treated as a reason to
        // resend.
        QVERIFY(logged(QStringLiteral("<<< No request waits: 1 byte(s) dropped >>>")));
        clock.advanceMs(1000);
        const QByteArray late = DetectorEmulator::Frame("S1,W,\x06" "00000");
        f.emu.sendRaw(late);
        // The log names the frame among the dropped bytes but shows its data as asterisks.
        QVERIFY(logged(QStringLiteral("<<< No request waits: %1 byte(s) dropped, 1 frame(s) among them, the first: "
                                      "[STX]0001S1,W,****[ETX]**[EOT] >>>").arg(late.size())));
        // The span write went out once only, and the status stays done.
        QCOMPARE(f.sent("S1,W,11110"), 1);
        QCOMPARE(f.link.Status(), qint32(uclKmif::StatusDone));
    }

    void clockAndPump()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        QVERIFY(f.link.SetDateTime(modDate::MakeDate(2026, 3, 4, 5, 6, 7)));
        QVERIFY(f.link.SetPump(true));
        // The date is sent as yyMMddhhmmss: 2026-03-04 05:06:07 becomes "260304050607"; the pump
        // on becomes "1".
        QCOMPARE(f.emu.requests(), QList<QByteArray>({"HC,W,260304050607", "BP,W,1"}));
    }

    void liveReadingTick()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        // With the pump stopped, only the DenstTick calls below drive the reading requests.
        f.pump.stop();
        // Argument 1 of the Densty signal carries the reading; 20.9 is the value the emulator
        // answers with.
        QSignalSpy readings(&f.link, &uclKmif::Densty);
        f.link.DenstTick();
        QVERIFY(kmtest::WaitUntil([&] { return readings.count() == 1; }));
        QCOMPARE(readings.first().at(1).toFloat(), 20.9f);
        // A detector that stops answering: the ticks alternate between a poll and a time-out line.
        f.emu.setSilenceHandler({});
        f.emu.injectFault(Fault::DropReply, 10, "DN,R");
        f.link.DenstTick();
        QCOMPARE(f.link.Status(), qint32(uclKmif::StatusWaitReply));
        // The second tick finds the reply overdue: it logs one time-out line and returns the link
        // to idle, so the third tick polls again.
        f.link.DenstTick();
        QCOMPARE(f.link.Status(), qint32(uclKmif::StatusIdle));
        QCOMPARE(int(f.logLines().filter(QStringLiteral("--- Current reading download time out.")).size()), 1);
        f.link.DenstTick();
        QCOMPARE(f.link.Status(), qint32(uclKmif::StatusWaitReply));
    }

    void flashListMatchesGolden()
    {
        // A fixed clock makes the date written into the list reproducible.
        km::ManualClock clock(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
        km::ScopedClock scoped(&clock);
        ReadFixture f;
        QVERIFY(f.ready);
        QList<QByteArray> lines;
        for (int l = 0; l < 20; ++l) {
            QByteArray line;
            for (int b = 0; b < 16; ++b)
                line += QByteArray::number((l * 16 + b) % 256, 16).toUpper().rightJustified(2, '0');
            lines.append(line);
        }
        f.emu.setFlashLines(lines, 8);
        QSignalSpy progress(&f.link, &uclKmif::DumpMessage);
        const QString path = f.dir.file(QStringLiteral("DumpEF.dat"));
        QVERIFY(f.link.GetRomDump2(path));
        // One opening EF request, then each further block is asked for with an ACK after the head.
        QCOMPARE(f.sent("EF,R,"), 1);
        QCOMPARE(f.sent("EF,R,\x06"), 2);
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.last().first().toString(), QStringLiteral("Get Dump 000100-0001FF"));
        QFile got(path);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QFile golden(QStringLiteral(QT_TESTCASE_SOURCEDIR "/golden/DumpEF_20lines.dat"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QByteArray expected = golden.readAll();
        // The golden file holds the placeholder @DATE@ where the list has the fixed clock's time
        // in the locale's short format.
        expected.replace("@DATE@", QLocale().toString(clock.now(), QLocale::ShortFormat).toUtf8());
        QCOMPARE(got.readAll(), expected);
    }

    void flashListReportsDataThatIsNotHex()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        QList<QByteArray> lines(16, QByteArray(32, '4'));
        lines[3] = "4141ZZ41" + QByteArray(24, '4');
        f.emu.setFlashLines(lines, 16);
        const QString path = f.dir.file(QStringLiteral("DumpEF.dat"));
        QVERIFY(f.link.GetRomDump2(path));
        QFile got(path);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QVERIFY(got.readAll().contains("000030 41 41 ?? 41 44"));
        QVERIFY(f.logLines().contains(QStringLiteral("<<< Flash list block 1 holds data that is not hexadecimal >>>")));
    }

    // A flash list the disk does not take whole (past a file-size limit) is a
    // failed download that names the file, with no list left behind.
    void flashListFileNotWritten()
    {
        ReadFixture f;
        QVERIFY(f.ready);
        // 160 lines: a list of about 13 KiB, while the serial log's record
        // of their frames stays below the limit of 8 KiB.
        f.emu.setFlashLines(QList<QByteArray>(160, QByteArray(32, '4')), 16);
        const QString path = f.dir.file(QStringLiteral("DumpEF.dat"));
        // The serial log starts afresh, so that it stays below the limit.
        QVERIFY(QFile::resize(SerialLog::Path(), 0));
        bool listed = true;
        {
            // The limit holds only inside this block, so the log and file checks below run without
            // it.
            FileSizeLimit full(8192);
            QVERIFY(full.isSet());
            listed = f.link.GetRomDump2(path);
        }
        QVERIFY(!listed);
        QVERIFY(!QFile::exists(path));
        // Hidden files are listed too, so no partial or temporary copy of the list may remain.
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("DumpEF*")}, QDir::Files | QDir::Hidden), QStringList());
        const QStringList said = f.logLines().filter(QStringLiteral("Flash list file cannot be written"));
        QCOMPARE(said.size(), 1);
        // The log line names both the file's path and the reason for the failure.
        QVERIFY2(said.first().contains(path) && said.first().contains(QStringLiteral("File too large")),
                 qPrintable(said.first()));
    }
};

// Registers the class so that the test runner runs it.
KM_TEST_MAIN_CLASS(TestOperations)
#include "tst_Operations.moc"
