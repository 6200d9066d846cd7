#include "DownloadRig.h"
#include "foundation/modTrendFile.h"
#include "link/uclKmif.h"
#include "support/DetectorEmulator.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

using namespace downloadrig;

namespace {

// Runs the event loop until the condition holds or the turns run out; it
// counts loop turns, not time.
bool SpinUntil(const std::function<bool()> &done, int turns = 400000)
{
    for (int i = 0; i < turns && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

} // namespace

// The real main window, offscreen, against the detector emulator on a
// pseudo-terminal named by KM7160_PORT, with AUTO LOAD MODE set.
class TestDownloadEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void automaticDownloadStoresClearsAndSwitchesOff()
    {
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
        TempDataFolder dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        {
            QFile ini(dir.file(QStringLiteral("KM7160.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("Auto Load Mode\tTrue\tTrue\r\nTimeout\t1\r\n");
        }
        DetectorEmulator emu;
        QVERIFY(emu.isOpen());
        emu.setImage(DetectorImage().bytes());
        qputenv("KM7160_PORT", emu.devicePath().toLocal8Bit());
        km::ScriptedMessages messages;
        {
            frmMain w;
            QVERIFY(w.Load());
            uclKmif &link = w.uclKM7150();
            link.setTimerEnabled(false);
            emu.setSilenceHandler([&link] { link.TimerTick(); });
            auto *control = w.findChild<DownloadControl *>(QStringLiteral("DownloadControl"));
            QVERIFY(control);
            control->WaitTicks = [&w](int ticks) {
                for (int k = 0; k < ticks; ++k)
                    w.tmrInter_Timer();
            };
            // The pauses between the clearing's polls and the power-off pause
            // count the link's ticks: one per loop turn on which no reply is
            // awaited, from the moment the detector is told to clear.
            QTimer ticker;
            ticker.setInterval(0);
            QObject::connect(&ticker, &QTimer::timeout, &link, [&link] {
                if (link.Status() != uclKmif::StatusWaitReply && link.Status() != uclKmif::StatusWaitAck)
                    link.TimerTick();
            });
            QObject::connect(&emu, &DetectorEmulator::requestReceived, &ticker, [&ticker](const QByteArray &t) {
                if (t.startsWith("XC,W") || t.startsWith("RO,W"))
                    ticker.start();
            });

            link.TimerTick(); // the lines come up: the connect poll goes out
            QVERIFY(SpinUntil([&] { return emu.poweredOff() && !w.IsBusy() && Settings().DownloadState == 0; }));
            ticker.stop();

            QVERIFY(emu.requests().contains("XC,W,"));
            QVERIFY(std::any_of(emu.requests().cbegin(), emu.requests().cend(),
                                [](const QByteArray &r) { return r.startsWith("EP,R,"); }));
            DbSession db(w.DatabasePath);
            QCOMPARE(db.scalar(QString::fromLatin1(kStoredRows)).toLongLong(), kDetectorImageRows);
            QVERIFY(QFile::exists(modTrendFile::TrendFilePath(QStringLiteral("03/24"),
                                                              QStringLiteral("iv05140709_SN0001"))));
            const auto lines = DownloadLog::Lines(w.controlAs<QTextEdit>(QStringLiteral("rtbLog")));
            QVERIFY(!lines.isEmpty());
            QCOMPARE(lines.first().text, modMain::ResText(5410).trimmed());
            QCOMPARE(lines.first().colour, DownloadLog::AutoResult);
            w.close();
        }
        qunsetenv("KM7160_PORT");
        modMain::ReleaseDatabaseLock();
        QDir::setCurrent(old);
    }
};

KM_TEST_MAIN_CLASS(TestDownloadEndToEnd)
#include "tst_DownloadEndToEnd.moc"
