/*
 * Tests the start-up path: turning a command line into switches (debug, data folder, power
 * events), rebuilding that line from shell arguments, refusing a second running copy through a
 * lock file in the data folder while taking over a stale one, shifting serial logs into numbered
 * generations, and the splash window that hands over after a count of timer ticks. Tests that
 * touch files work in a temporary data folder. Tests that show messages record them through a
 * scripted seam instead of opening real boxes.
 */
#include "foundation/ProgramSettings.h"
#include "platform/MessageSeam.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/main/SerialLogFiles.h"
#include "ui/main/SingleInstance.h"
#include "ui/main/StartSwitches.h"
#include "ui/main/frmOpen.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSysInfo>
#include <QTest>

namespace {
// If the open fails, QVERIFY fails the test but returns only from this helper, so the caller keeps
// running.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// An absent or unreadable file reads as "<missing>", so a failed comparison prints a telling value
// rather than an empty one.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Switches match in any case but only as whole words. The folder after -D: may follow blanks,
    // and quotes let it hold blanks.
    void switches_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("power");
        QTest::newRow("none") << "" << false << "" << false;
        QTest::newRow("lower-case folder") << "-d:C:\\Data" << false << "C:\\Data" << false;
        QTest::newRow("blanks after switch, debug after") << "-D:  C:\\Data -DEBUG" << true << "C:\\Data" << false;
        QTest::newRow("quoted folder with blank") << "-D:\"C:\\My Data\" -7160" << false << "C:\\My Data" << true;
        // A quote that never closes yields no folder at all, not the rest of the line.
        QTest::newRow("quote never closed") << "-D:\"C:\\My Data" << false << "" << false;
        QTest::newRow("switch at the very end") << "-debug -D:" << true << "" << false;
        QTest::newRow("folder keeps its case") << "-7160 -D:/Home/Km" << false << "/Home/Km" << true;
        QTest::newRow("mixed case whole words") << "-Debug -7160" << true << "" << true;
        // A switch counts only as a whole word.
        QTest::newRow("inside longer words") << "-debugger x-7160y -DEBUG2" << false << "" << false;
        QTest::newRow("folder named like a switch") << "-D:/srv/km-7160" << false << "/srv/km-7160" << false;
        QTest::newRow("quoted folder holding switches") << "-D:\"/a -7160 -debug\"" << false << "/a -7160 -debug"
                                                        << false;
        // After the blanks, the next word is taken as the folder even though it looks like a
        // switch, so -7160 sets no power flag here while the later -debug still counts.
        QTest::newRow("folder word after blanks") << "-D:  -7160 -debug" << true << "-7160" << false;
        QTest::newRow("data switch inside a word") << "x-D:/a -7160" << false << "" << true;
        // Only the first -D: gives the folder, so "/b" is ignored.
        QTest::newRow("first data switch wins") << "-d:/a -D:/b" << false << "/a" << false;
    }
    void switches()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, debug);
        QFETCH(QString, folder);
        QFETCH(bool, power);
        // Each row checks all three fields at once, so a switch wrongly set by another row's words
        // shows up here.
        const StartSwitches s = modStartup::ParseCommandLine(commandLine);
        QCOMPARE(s.DebugMode, debug);
        QCOMPARE(s.CommandLineDataFolder, folder);
        QCOMPARE(s.ShowPowerEvents, power);
    }

    // The shell strips the quotes; a folder with blanks must still arrive whole.
    void argumentsKeepFolderWithBlanks_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("folder");
        QTest::newRow("joined") << QStringList{"-DEBUG", "-D:/my data"} << "/my data";
        // A bare -d: followed by its own argument still gets the folder, blank included.
        QTest::newRow("separate") << QStringList{"-d:", "/my data", "-7160"} << "/my data";
        QTest::newRow("plain") << QStringList{"-D:/data", "x y"} << "/data";
        // Inside one argument the switch is not a whole word, so no folder is found.
        QTest::newRow("switch inside an argument") << QStringList{"note -D:/x y"} << "";
    }
    void argumentsKeepFolderWithBlanks()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, folder);
        // Round trip: the arguments are joined into one command line, then parsed as a real start
        // would be.
        QCOMPARE(modStartup::ParseCommandLine(modStartup::CommandLineFromArguments(args)).CommandLineDataFolder,
                 folder);
    }

    void secondInstanceRefused()
    {
        TempDataFolder dir;
        km::ScriptedMessages messages;
        {
            // The inner scope ends both instances, and that is what lets the third copy acquire
            // afterwards. The refused copy must not remove the first one's lock file.
            SingleInstance first(dir.path());
            QVERIFY(frmOpen::CheckSingleInstance(first));
            SingleInstance second(dir.path());
            QVERIFY(!frmOpen::CheckSingleInstance(second));
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].icon, km::MsgIcon::Critical);
            QVERIFY(QFile::exists(first.lockPath()));
        }
        // Once the first copy has ended, a new start runs.
        SingleInstance third(dir.path());
        QVERIFY(third.TryAcquire());
    }

    void staleInstanceLockTakenOver()
    {
        TempDataFolder dir;
        SingleInstance instance(dir.path());
        // Left by a copy that died: a process id that no longer runs on this host.
        WriteFile(instance.lockPath(), "2147483646\nkm7160\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        // The lock names this host but a process that does not run, so TryAcquire takes it over
        // instead of refusing.
        QVERIFY(instance.TryAcquire());
    }

    void serialLogRotationKeepsNineGenerations()
    {
        TempDataFolder dir;
        WriteFile(dir.file("SerialLog.log"), "current");
        // Generations 1 to 9 are all present. After rotation, each moves up one, generation 9's
        // old content is dropped, and no tenth file appears.
        for (int n = 1; n <= 9; ++n)
            WriteFile(dir.file(QStringLiteral("SerialLog%1.log").arg(n)), "gen" + QByteArray::number(n));
        QVERIFY(modStartup::RotateSerialLogs(dir.path()));
        QVERIFY(!QFile::exists(dir.file("SerialLog.log")));
        QCOMPARE(ReadFile(dir.file("SerialLog1.log")), QByteArray("current"));
        for (int n = 2; n <= 9; ++n)
            QCOMPARE(ReadFile(dir.file(QStringLiteral("SerialLog%1.log").arg(n))), "gen" + QByteArray::number(n - 1));
        QVERIFY(!QFile::exists(dir.file("SerialLog10.log")));
    }

    void serialLogRotationMovesGaps()
    {
        TempDataFolder dir;
        WriteFile(dir.file("SerialLog.log"), "current");
        WriteFile(dir.file("SerialLog2.log"), "gen2");
        // The trailing slash must be accepted. With SerialLog1 absent, SerialLog2 still moves to
        // 3, leaving a gap at 2.
        QVERIFY(modStartup::RotateSerialLogs(dir.path() + QLatin1Char('/')));
        QCOMPARE(ReadFile(dir.file("SerialLog1.log")), QByteArray("current"));
        QVERIFY(!QFile::exists(dir.file("SerialLog2.log")));
        QCOMPARE(ReadFile(dir.file("SerialLog3.log")), QByteArray("gen2"));
    }

    // A generation that cannot be replaced ends the rotation; nothing below it is lost.
    void serialLogRotationStopsAtAFailure()
    {
        TempDataFolder dir;
        WriteFile(dir.file("SerialLog.log"), "current");
        WriteFile(dir.file("SerialLog8.log"), "gen8");
        // A directory in the oldest slot cannot be replaced. Rotation then reports failure and
        // leaves every lower generation and the current log where they were.
        QVERIFY(QDir(dir.path()).mkpath("SerialLog9.log/blocked")); // cannot be removed as a file
        QVERIFY(!modStartup::RotateSerialLogs(dir.path()));
        QCOMPARE(ReadFile(dir.file("SerialLog8.log")), QByteArray("gen8"));
        QCOMPARE(ReadFile(dir.file("SerialLog.log")), QByteArray("current"));
        // The start goes on: the current log is deleted all the same.
        QVERIFY(modStartup::DeleteCurrentSerialLog(dir.path()));
        QVERIFY(!QFile::exists(dir.file("SerialLog.log")));
    }

    void splashHandsOverAfterFiveTicks()
    {
        int handed = 0;
        frmOpen splash([&handed] { ++handed; });
        splash.Activate();
        // Activate starts the count. The fifth tick hands over, and later ticks must not call the
        // handover again.
        for (int k = 0; k < 4; ++k)
            splash.tmrTimer_Timer();
        QCOMPARE(handed, 0);
        splash.tmrTimer_Timer();
        QCOMPARE(handed, 1);
        splash.tmrTimer_Timer();
        QCOMPARE(handed, 1);
    }

    void splashNamesThePlatform()
    {
        frmOpen splash([] {});
        // The label is found by its object name, so renaming it in the splash breaks this check.
        QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("lblPCs"))->text(), QStringLiteral("for Linux"));
    }

    void splashPauseHoldsTheStart()
    {
        int handed = 0;
        frmOpen *splash = nullptr;
        // The pause box is answered while the ticks go on behind it.
        class PauseBox : public km::ScriptedMessages {
        public:
            std::function<void()> whileOpen;
            // The hook runs before the box is recorded and answered, standing in for ticks that
            // arrive while a modal box is open.
            km::MsgAnswer show(const QString &t, const QString &ti, km::MsgButtons b, km::MsgIcon i) override
            {
                if (whileOpen)
                    whileOpen();
                return ScriptedMessages::show(t, ti, b, i);
            }
        } box;
        frmOpen s([&handed] { ++handed; });
        splash = &s;
        // Seven ticks, more than the five that normally hand over, must not hand over while the
        // pause box is open.
        box.whileOpen = [splash, &handed] {
            for (int k = 0; k < 7; ++k)
                splash->tmrTimer_Timer();
            QCOMPARE(handed, 0);
        };
        s.Activate();
        // The double-click shows the pause box. The handover comes only once the box is answered.
        s.fraOpen_DblClick();
        QCOMPARE(box.texts(), QStringList{"Pause!!"});
        QCOMPARE(handed, 1);
    }
};

KM_TEST_MAIN_CLASS(TestStartUp)
#include "tst_StartUp.moc"
