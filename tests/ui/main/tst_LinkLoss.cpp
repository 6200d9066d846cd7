#include "DownloadRig.h"
#include "link/KmifFrames.h"
#include "link/uclKmif.h"
#include "platform/SerialLinkPort.h"
#include "platform/UsbConverterSearch.h"
#include "support/DetectorEmulator.h"
#include "support/TestRegistry.h"
#include "support/WaitUntil.h"
#include "ui/main/StatusLamp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace downloadrig;

namespace {


// The serial devices the converter search finds, as a test lists them.
class FakeDevices : public km::SerialDeviceEnumerator {
public:
    QList<km::SerialDeviceInfo> list;
    QList<km::SerialDeviceInfo> devices() const override { return list; }
    void put(const QString &path, quint16 vendor, quint16 product = 0xEA60)
    {
        list.append({QFileInfo(path).fileName(), path, true, vendor, product});
    }
};

// The real main window, offscreen, its port named by KM7160_PORT (or, with
// no name, found by the converter search among the devices given). The
// emulator's line is published under a name in the start folder, so it can
// vanish and come back under the same name as a converter does. The link's
// timer is off: the test ticks it, the emulator ticks it while it keeps
// silent, and a pump ticks it while an operation waits for time rather
// than for a reply.
class LineRig {
public:
    // oldSerialLog: the serial log an earlier run left.
    explicit LineRig(const QString &port, const QByteArray &ini = {},
                     std::shared_ptr<FakeDevices> devices = std::make_shared<FakeDevices>(),
                     const QByteArray &oldSerialLog = {})
        : devices(std::move(devices)), m_old(QDir::currentPath())
    {
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
        QDir::setCurrent(m_dir.path());
        QFile f(m_dir.file(QStringLiteral("KM7160.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write("Timeout\t1\r\n" + ini);
        f.close();
        if (!oldSerialLog.isNull()) {
            QFile old(m_dir.file(QStringLiteral("SerialLog.log")));
            if (old.open(QIODevice::WriteOnly))
                old.write(oldSerialLog);
        }
        if (port.isNull())
            qunsetenv("KM7160_PORT");
        else
            qputenv("KM7160_PORT", port.toLocal8Bit());
        window = std::make_unique<frmMain>(nullptr, nullptr, this->devices);
        ok = window->Load();
        link().setTimerEnabled(false);
        auto *control = window->findChild<DownloadControl *>(QStringLiteral("DownloadControl"));
        control->WaitTicks = [this](int ticks) {
            for (int k = 0; k < ticks; ++k)
                window->tmrInter_Timer();
        };
        QObject::connect(&m_pump, &QTimer::timeout, &m_pump, [this] {
            const qint32 s = link().Status();
            if (link().Busy() && s != uclKmif::StatusWaitReply && s != uclKmif::StatusWaitAck)
                link().TimerTick();
        });
        m_pump.start(0);
    }
    ~LineRig()
    {
        m_pump.stop();
        window.reset();
        qunsetenv("KM7160_PORT");
        modMain::ReleaseDatabaseLock();
        QDir::setCurrent(m_old);
    }

    uclKmif &link() { return window->uclKM7150(); }
    QString file(const QString &name) const { return m_dir.file(name); }
    // Ticks the link; after each tick the event loop turns until the link
    // waits for no answer (the exchange a tick started has ended), so every
    // tick finds the link where the one before left it.
    void tick(int ticks)
    {
        for (int k = 0; k < ticks; ++k) {
            link().TimerTick();
            kmtest::WaitUntil([this] {
                const qint32 s = link().Status();
                return s != uclKmif::StatusListing && s != uclKmif::StatusWaitReply && s != uclKmif::StatusWaitAck &&
                       s != uclKmif::StatusWaitBlock;
            });
        }
    }
    QStringList serialLog(const QString &name = QStringLiteral("SerialLog.log")) const
    {
        QFile f(m_dir.file(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString &l : lines)
            l = l.mid(9); // drop "hh:mm:ss "
        return lines;
    }
    QColor portLamp() const { return window->pages().download.shpStatus[0]->fillColor(); }
    QStringList box() const
    {
        QStringList lines;
        for (const DownloadLog::Line &l : DownloadLog::Lines(window->controlAs<QTextEdit>(QStringLiteral("rtbLog"))))
            lines << l.text;
        return lines;
    }

    km::ScriptedMessages messages;
    std::shared_ptr<FakeDevices> devices;

private:
    TempDataFolder m_dir;
    QString m_old;
    QTimer m_pump;

public:
    std::unique_ptr<frmMain> window;
    bool ok = false;
};

enum class Loss { HangUp, ReadFails, Vanish };

// The image blocks among the requests, in the order they were asked for.
QList<QByteArray> BlockRequests(const QList<QByteArray> &requests)
{
    QList<QByteArray> blocks;
    for (const QByteArray &r : requests)
        if (r.startsWith("EP,R,"))
            blocks << r;
    return blocks;
}

} // namespace

Q_DECLARE_METATYPE(Loss)

class TestLinkLoss : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The line goes while the program idles: it is noticed at once, logged
    // once, shown on the lamp, and the port reopens when the device is back.
    void lineLostWhileIdle_data()
    {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("hang-up") << Loss::HangUp;
        QTest::newRow("read fails") << Loss::ReadFails;
        QTest::newRow("device vanishes") << Loss::Vanish;
    }
    void lineLostWhileIdle()
    {
        QFETCH(Loss, loss);
        DetectorEmulator emu;
        TempDataFolder names;
        const QString device = names.file(QStringLiteral("ttyKM"));
        QVERIFY(emu.publishAt(device));
        LineRig rig(device);
        QVERIFY(rig.ok);
        emu.setSilenceHandler([&rig] { rig.link().TimerTick(); });
        rig.tick(1);
        QVERIFY(kmtest::WaitUntil([&] { return rig.link().Connected(); }));
        QCOMPARE(rig.portLamp(), rig.window->LampOnColors.fill);

        const qsizetype before = rig.serialLog().size();
        switch (loss) {
        case Loss::HangUp: emu.hangUp(); break;
        case Loss::ReadFails: emu.failRead(); break;
        case Loss::Vanish: emu.vanish(); break;
        }
        QTRY_VERIFY(!rig.link().PortOpen());
        QCOMPARE(rig.portLamp(), rig.window->LampOffColors.fill);
        // Half a minute without the device: the reopening tries leave no trace.
        rig.tick(300);
        const QStringList during = rig.serialLog().mid(before);
        QVERIFY2(during.size() <= 3, qPrintable(during.mid(0, 10).join('\n')));
        QCOMPARE(during.filter(QStringLiteral("Line lost")).size(), 1);
        QVERIFY(!rig.link().PortOpen());
        QCOMPARE(rig.portLamp(), rig.window->LampOffColors.fill);

        QVERIFY(emu.comeBack());
        rig.tick(31);
        QVERIFY(rig.link().PortOpen());
        QCOMPARE(rig.portLamp(), rig.window->LampOnColors.fill);
        QVERIFY(kmtest::WaitUntil([&] { return rig.link().Connected(); }));
        QCOMPARE(rig.serialLog().filter(QStringLiteral("Port reopened")).size(), 1);
    }

    // The converter unplugged; another maker's device takes its old name and
    // the converter comes back under a new one: the search finds it there,
    // and the other device is never opened.
    void reopenFindsTheConverterUnderANewName()
    {
        DetectorEmulator emu;
        DetectorEmulator other;
        other.setIdentity("another device");
        TempDataFolder names;
        const QString first = names.file(QStringLiteral("ttyUSB0"));
        const QString second = names.file(QStringLiteral("ttyUSB1"));
        QVERIFY(emu.publishAt(first));
        auto devices = std::make_shared<FakeDevices>();
        devices->put(first, 0x10C4);
        LineRig rig(QString(), {}, devices);
        QVERIFY(rig.ok);
        emu.setSilenceHandler([&rig] { rig.link().TimerTick(); });
        rig.tick(1);
        QVERIFY(kmtest::WaitUntil([&] { return rig.link().Connected(); }));

        emu.vanish();
        QTRY_VERIFY(!rig.link().PortOpen());
        QVERIFY(emu.comeBack());
        QVERIFY(emu.publishAt(second));
        QVERIFY(other.publishAt(first));
        devices->list.clear();
        devices->put(first, 0x1A86, 0x7523);
        devices->put(second, 0x10C4);
        rig.tick(31);
        QVERIFY(rig.link().PortOpen());
        QVERIFY(kmtest::WaitUntil([&] { return rig.link().Connected(); }));
        QVERIFY(other.frames().isEmpty());
        const QStringList log = rig.serialLog();
        QCOMPARE(log.filter(QStringLiteral("--- Port reopened: %1 ---").arg(second)).size(), 1);
        QVERIFY(log.filter(QStringLiteral("Port reopened: %1 ").arg(first)).isEmpty());
    }

    // A port that cannot be opened is shown as closed, and the download log
    // says once which device was tried and why.
    void portThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("converters");
        QTest::addColumn<int>("text");
        QTest::newRow("no converter") << QString() << 0 << 5396;
        QTest::newRow("two converters") << QString() << 2 << 20016;
        QTest::newRow("no such device") << QStringLiteral("ttyNone") << 0 << 5397;
        QTest::newRow("not permitted") << QStringLiteral("ttyLocked") << 0 << 5398;
        QTest::newRow("folder not entered") << QStringLiteral("locked/ttyKM") << 0 << 5398;
    }
    void portThatCannotBeOpened()
    {
        QFETCH(QString, port);
        QFETCH(int, converters);
        QFETCH(int, text);
        TempDataFolder names;
        QString device;
        if (!port.isNull()) {
            device = names.file(port);
            if (text == 5398) {
                if (::geteuid() == 0)
                    QSKIP("the superuser may open any device");
                QVERIFY(QDir(names.path()).mkpath(QFileInfo(device).path()));
                QFile f(device);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.close();
                // Either the device itself or a folder on its way is closed to this account.
                if (port.contains(QLatin1Char('/')))
                    QVERIFY(QFile::setPermissions(QFileInfo(device).path(), QFileDevice::Permissions()));
                else
                    QVERIFY(f.setPermissions(QFileDevice::Permissions()));
            }
        }
        auto devices = std::make_shared<FakeDevices>();
        for (int k = 0; k < converters; ++k)
            devices->put(names.file(QStringLiteral("ttyUSB%1").arg(k)), 0x10C4);
        LineRig rig(device, {}, devices);
        if (port.contains(QLatin1Char('/')))
            QFile::setPermissions(QFileInfo(device).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(rig.ok);
        // Two converters: the box first, then the same cause in the download log.
        QCOMPARE(rig.messages.shown.size(), converters > 1 ? 1 : 0);
        QCOMPARE(rig.portLamp(), rig.window->LampOffColors.fill);
        const QString told = modMain::ResText(text, QDir::toNativeSeparators(device));
        QCOMPARE(rig.box().count(told), 1);
        if (text != 5396)
            QCOMPARE(rig.box().count(modMain::ResText(5396)), 0);
        // Its tries to open the port again are not told again.
        const qsizetype before = rig.serialLog().size();
        rig.tick(100);
        QCOMPARE(rig.box().count(told), 1);
        QCOMPARE(rig.serialLog().size(), before);
        QCOMPARE(rig.portLamp(), rig.window->LampOffColors.fill);
    }

    // A device behind a folder this account may not enter is refused, not
    // missing. The superuser enters every folder: the check runs as nobody.
    void deviceBehindAClosedFolderIsNotPermitted()
    {
        TempDataFolder names;
        const QString folder = names.file(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        QFile device(folder + QStringLiteral("/ttyKM"));
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        const auto failure = [&device] {
            km::SerialLinkPort port;
            return port.open(device.fileName()) ? -1 : int(port.openFailure());
        };
        int got = -2;
        if (::geteuid() != 0) {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
            got = failure();
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            // The temporary folder is the superuser's own and closed to others.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(100);
                ::_exit(failure());
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QVERIFY(WEXITSTATUS(status) != 100);
            got = WEXITSTATUS(status);
        }
        QCOMPARE(got, int(km::LinkPort::OpenFailure::NotPermitted));
    }

    // The serial log of a run holds that run's own start, a failure to open
    // the port among it, whether the older logs are kept or not.
    void startFailureInTheRunsSerialLog_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("Serial Log File OFF") << false;
        QTest::newRow("Serial Log File ON") << true;
    }
    void startFailureInTheRunsSerialLog()
    {
        QFETCH(bool, keep);
        TempDataFolder names;
        const QString device = names.file(QStringLiteral("ttyNone"));
        LineRig rig(device, keep ? "Serial Log File\tON\r\n" : "Serial Log File\tOFF\r\n",
                    std::make_shared<FakeDevices>(), "12:00:00 the run before\r\n");
        QVERIFY(rig.ok);
        const QStringList log = rig.serialLog();
        QCOMPARE(log.filter(QStringLiteral("Port open failed: %1").arg(device)).size(), 1);
        QVERIFY(log.filter(QStringLiteral("the run before")).isEmpty());
        const QStringList before = rig.serialLog(QStringLiteral("SerialLog1.log"));
        QCOMPARE(before, keep ? QStringList{QStringLiteral("the run before")} : QStringList());
    }

    // With no Delay line the clearing still waits a tick between its polls;
    // a detector that stays busy is waited for until the user presses the
    // window's close box. No transfer dialog (no Cancel) shows meanwhile.
    // The press ends the wait and the window stays; the one thing said is
    // that the clearing was not confirmed, by Clear Logger Data and by an
    // automatic run with removal alike.
    void clearWaitEndsAtTheCloseBox_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("Clear Logger Data") << false;
        QTest::newRow("automatic run with removal") << true;
    }
    void clearWaitEndsAtTheCloseBox()
    {
        QFETCH(bool, automatic);
        DetectorEmulator emu;
        LineRig rig(emu.devicePath(), automatic ? "Auto Load Mode\tTrue\tTrue\r\n" : "");
        QVERIFY(rig.ok);
        QCOMPARE(Settings().LinkDelay, qint16(0));
        QCOMPARE(Settings().AutoRemoveData, automatic);
        auto *control = rig.window->findChild<DownloadControl *>(QStringLiteral("DownloadControl"));
        emu.setSilenceHandler([&rig] { rig.link().TimerTick(); });
        emu.setBusyPolls(1'000'000);
        int polls = 0;
        bool closed = true;
        bool dialogShowing = true;
        QObject::connect(&emu, &DetectorEmulator::requestReceived, &emu, [&](const QByteArray &text) {
            if (text != "XC,C,")
                return;
            if (++polls == 5) {
                dialogShowing = control->upload() && control->upload()->isVisible();
                closed = rig.window->windowHandle()->close(); // the close box
            }
            if (polls == 300)
                rig.link().setCancel(true); // the test's own way out
        });
        rig.window->show();
        rig.tick(1); // the connection; an automatic run starts from it
        const DownloadPageControls &d = rig.window->pages().download;
        if (!automatic) {
            // The page offers the download once it has taken in the connection.
            QVERIFY(kmtest::WaitUntil([&] { return rig.link().Connected() && d.cmdDown[0]->isEnabled(); }));
            QTest::mouseClick(d.cmdDown[0], Qt::LeftButton);
            QVERIFY(kmtest::WaitUntil([&] { return d.cmdDown[3]->isEnabled(); }));
            QTest::mouseClick(d.cmdDown[3], Qt::LeftButton);
        }
        QVERIFY(kmtest::WaitUntil([&] { return polls >= 5 && !rig.window->IsBusy() && Settings().DownloadState == 0; }));
        QVERIFY(!dialogShowing);
        QVERIFY(!closed);
        QVERIFY(rig.window->isVisible());
        QVERIFY2(polls < 10, qPrintable(QString::number(polls)));
        QCOMPARE(rig.box().count(modMain::ResText(20017).trimmed()), 1);
        QVERIFY(!rig.box().contains(modMain::ResText(5434).trimmed()));
        QVERIFY2(rig.messages.notified.isEmpty(), qPrintable(rig.messages.notified.value(0).text));
        const QStringList log = rig.serialLog();
        QCOMPARE(log.filter(QStringLiteral("close box")).size(), 1);
        QVERIFY(log.filter(QStringLiteral("Cancel")).isEmpty());
        if (automatic) // the run went on to its end
            QVERIFY(emu.requests().contains("RO,W,"));
    }

    // An interval ring that starts after erased pages lies past where the
    // fast download stops reading the area by records; the download reads
    // the rest of the area itself. Its logs are stored by the download, and
    // Clear Logger Data then reads nothing more; a line lost in that read
    // fails the download: nothing is stored, nor is the detector cleared.
    void downloadReadsThePassedOverRing_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::newRow("Download, then Clear Logger Data") << false;
        QTest::newRow("automatic run with removal, line lost in the ring's read") << true;
    }
    void downloadReadsThePassedOverRing()
    {
        QFETCH(bool, lost);
        ImageBuilder image;
        Header head;
        head.gases = {GasEntry{}};
        for (int k = 0; k < 4; ++k) {
            head.date = DateBytes(2024, 3, 5, 14, k, 0);
            image.write(0x44000 + k * 0x100, HeaderBytes(head) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 209, 5) +
                                                 TrailerBytes({Statistic{0x20, 209, 209, 209}}, head.date));
        }
        DetectorEmulator emu;
        emu.setImage(image.bytes());
        LineRig rig(emu.devicePath(), lost ? "Auto Load Mode\tTrue\tTrue\r\n" : "");
        QVERIFY(rig.ok);
        emu.setSilenceHandler([&rig] { rig.link().TimerTick(); });
        if (lost) // the first block past the read of the area by records
            emu.injectFault(DetectorEmulator::Fault::LostLine, 1, "EP,R,0203");
        rig.tick(1);
        auto intervalLogs = [&rig] {
            DbSession db(rig.window->DatabasePath);
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types IN (1, 9)")).toInt();
        };
        if (lost) {
            const QString failed = modMain::ResText(5411).trimmed();
            QVERIFY(kmtest::WaitUntil([&] {
                return !rig.window->IsBusy() && Settings().DownloadState == 0 &&
                       (rig.box().contains(failed) || rig.box().contains(modMain::ResText(5410).trimmed()));
            }));
            QVERIFY(rig.box().contains(failed));
            QVERIFY(rig.box().contains(modMain::ResText(5466).trimmed()));
            QCOMPARE(BlockRequests(emu.requests()).last(), QByteArray("EP,R,0203"));
            QVERIFY(!emu.requests().contains("XC,W,"));
            QCOMPARE(intervalLogs(), 0);
            return;
        }
        const DownloadPageControls &d = rig.window->pages().download;
        QVERIFY(kmtest::WaitUntil([&] { return rig.link().Connected() && d.cmdDown[0]->isEnabled(); }));
        QTest::mouseClick(d.cmdDown[0], Qt::LeftButton);
        QVERIFY(kmtest::WaitUntil([&] { return d.cmdDown[3]->isEnabled(); }));
        QCOMPARE(intervalLogs(), 4);
        const qsizetype downloaded = emu.requests().size();
        QTest::mouseClick(d.cmdDown[3], Qt::LeftButton);
        QVERIFY(kmtest::WaitUntil([&] {
            return !rig.window->IsBusy() && rig.box().contains(modMain::ResText(5434).trimmed());
        }));
        QVERIFY(emu.requests().mid(downloaded).contains("XC,W,"));
        QVERIFY(BlockRequests(emu.requests().mid(downloaded)).isEmpty());
    }

    // An automatic run whose line is lost ends there: no power-off goes to
    // the dead line, and the run says it failed.
    void automaticRunEndsAtALostLine()
    {
        DetectorEmulator emu;
        TempDataFolder names;
        const QString device = names.file(QStringLiteral("ttyKM"));
        QVERIFY(emu.publishAt(device));
        LineRig rig(device, "Auto Load Mode\tTrue\tTrue\r\n");
        QVERIFY(rig.ok);
        emu.setSilenceHandler([&rig] { rig.link().TimerTick(); });
        emu.injectFault(DetectorEmulator::Fault::LostLine, 1, "XP,R");
        rig.tick(1);
        QVERIFY(kmtest::WaitUntil([&] { return rig.box().contains(modMain::ResText(5411).trimmed()); }));
        QVERIFY(kmtest::WaitUntil([&] { return !rig.window->IsBusy() && Settings().DownloadState == 0; }));
        const QStringList log = rig.serialLog();
        QVERIFY2(log.filter(QStringLiteral("Power OFF")).isEmpty(), qPrintable(log.join('\n')));
        QVERIFY(log.filter(QStringLiteral("Power off")).isEmpty());
        QCOMPARE(log.filter(QStringLiteral("Line lost")).size(), 1);
        QCOMPARE(log.filter(QStringLiteral("---Automatic Mode Failed Finished---")).size(), 1);
        QCOMPARE(rig.portLamp(), rig.window->LampOffColors.fill);
    }
};

KM_TEST_MAIN_CLASS(TestLinkLoss)
#include "tst_LinkLoss.moc"
