#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "instrument/clsInstrument.h"
#include "link/ImageLogReader.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "support/DetectorEmulator.h"
#include "support/EventBlocks.h"
#include "support/ImageBuilder.h"
#include "support/TempDataFolder.h"
#include "support/WaitUntil.h"
#include "RecordingLink.h"
#include "link/uclKmif.h"
#include "ui/main/DownloadControl.h"
#include "ui/main/DownloadLink.h"
#include "ui/common/DownloadLog.h"
#include "ui/main/frmMain.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace downloadrig {

using namespace imagebuild;

inline Header TwoGasHeader()
{
    Header h;
    GasEntry co;
    co.code = 0x03;
    co.name = "CO";
    co.full = 500;
    co.format = 0x20;
    h.gases = {GasEntry{}, co};
    return h;
}

// One interval trend, one alarm-event log, two power events and one
// calibration history; `broken` adds a history block that cannot be read.
inline ImageBuilder DetectorImage(bool broken = false)
{
    ImageBuilder b;
    Header trend;
    trend.gases = {GasEntry{}};
    b.write(0x40000, HeaderBytes(trend) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 209, 5) +
                         TrailerBytes({Statistic{0x20, 209, 209, 209}}, DateBytes(2024, 3, 5, 14, 12, 9)));
    b.write(0x50000, EventBlock(TwoGasHeader(), {{0x70, 0x03}, {0x71, 0x02}}));
    b.write(0x0000, PowerBlock(1, DateBytes(2024, 3, 5, 8, 0, 0), 1));
    b.write(0x0100, PowerBlock(2, DateBytes(2024, 3, 5, 9, 0, 0), 0));
    Header hist = TwoGasHeader();
    hist.date = DateBytes(2024, 3, 5, 10, 30, 0);
    const QByteArray cal = HeaderBytes(hist) + QByteArray(2, '\0') + char(0x60) + Word(1) + Word(2);
    b.write(0x70000, cal + char(0xFF));
    if (broken)
        b.write(0x70100, cal + char(0x66) + Word(1) + Word(2) + char(0xFF));
    return b;
}

inline const char *kStoredRows = "SELECT (SELECT COUNT(*) FROM Log_head) * 1000 + (SELECT COUNT(*) FROM Alarm_Event) * 100 + "
                          "(SELECT COUNT(*) FROM Power_Event) * 10 + (SELECT COUNT(*) FROM cHistory)";

// Ticks the link, on every loop turn, while an operation of a test whose
// link timer is off waits for time rather than for a reply (the quiet line
// after the last block), the line idle and the detector not silent. paused:
// while it holds, another pump of the test ticks the link.
inline void TickWhileWaitingForTime(QTimer &pump, uclKmif &link, DetectorEmulator &emu,
                                    const std::function<bool()> &paused = {})
{
    pump.setInterval(0);
    QObject::connect(&pump, &QTimer::timeout, &link, [&link, &emu, paused] {
        const qint32 s = link.Status();
        const bool waits = s == uclKmif::StatusWaitReply || s == uclKmif::StatusWaitAck
                           || s == uclKmif::StatusWaitBlock || s == uclKmif::StatusListing;
        if (link.Busy() && !waits && !(paused && paused()) && !emu.silent() && emu.lineIdle())
            link.TimerTick();
    });
    pump.start();
}

// How an automatic run goes besides its image.
struct RunScript {
    bool removal = true;   // "Automatic Data Removal"
    bool complete = false; // "Completely Read": every block of the memory
    // Time as a line knows it: the clock moves a millisecond on every turn
    // of the event loop on which no byte is on the line, and the link ticks
    // every 100 ms of it. Without a clock the link ticks on loop turns.
    km::ManualClock *clock = nullptr;
    // Faults put on the line before the detector connects.
    std::function<void(DetectorEmulator &)> line;
};

// Runs the automatic mode of the real main window started in folder, against
// the emulator holding image, until the detector is switched off, and hands
// the window and the emulator to inspect before the window closes.
inline void RunAutomaticIn(const QString &folder, const QByteArray &image, const RunScript &script,
                           const std::function<void(frmMain &, DetectorEmulator &)> &inspect)
{
    Settings() = ProgramSettings();
    modMain::SetLanguage(modMain::Language::English);
    const QString old = QDir::currentPath();
    QDir::setCurrent(folder);
    // Undone however the run ends, a failed check included.
    const auto restore = qScopeGuard([&old] {
        qunsetenv("KM7160_PORT");
        modMain::ReleaseDatabaseLock();
        QDir::setCurrent(old);
    });
    {
        QFile ini(QDir(folder).filePath(QStringLiteral("KM7160.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QVERIFY(ini.write(QByteArray("Auto Load Mode\tTrue\t") + (script.removal ? "True" : "False") +
                          "\r\nTimeout\t1\r\n") > 0);
        if (script.complete)
            QVERIFY(ini.write("Completely Read\tTrue\r\n") > 0);
    }
    DetectorEmulator emu;
    QVERIFY(emu.isOpen());
    emu.setImage(image);
    if (script.line)
        script.line(emu);
    qputenv("KM7160_PORT", emu.devicePath().toLocal8Bit());
    km::ScriptedMessages messages;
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
    // The pauses between the clearing's polls and the power-off pause count
    // the link's ticks: one per loop turn on which no reply is awaited, from
    // the moment the detector is told to clear.
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &link, [&link] {
        if (link.Status() != uclKmif::StatusWaitReply && link.Status() != uclKmif::StatusWaitAck)
            link.TimerTick();
    });
    QObject::connect(&emu, &DetectorEmulator::requestReceived, &ticker, [&ticker, &script](const QByteArray &t) {
        if (!script.clock && (t.startsWith("XC,W") || t.startsWith("RO,W")))
            ticker.start();
    });
    // Before that, the link's ticks while an operation waits for time rather
    // than for a reply (the quiet line after the last block).
    QTimer busyPump;
    QTimer clockPump;
    clockPump.setInterval(0);
    QObject::connect(&clockPump, &QTimer::timeout, &link, [&] {
        if (!emu.lineIdle())
            return;
        script.clock->advanceMs(1);
        if (script.clock->monotonicMs() % 100 == 0)
            link.TimerTick();
    });
    if (script.clock) {
        emu.setSilenceHandler({});
        clockPump.start();
    } else {
        TickWhileWaitingForTime(busyPump, link, emu, [&ticker] { return ticker.isActive(); });
    }
    link.TimerTick(); // the lines come up: the connect poll goes out
    QVERIFY(kmtest::WaitUntil([&] { return emu.poweredOff() && !w.IsBusy() && Settings().DownloadState == 0; },
                              120000));
    ticker.stop();
    inspect(w, emu);
    w.close();
}

} // namespace downloadrig

// The rows one DetectorImage gives, in the figure kStoredRows makes.
inline constexpr qint64 kDetectorImageRows = 4 * 1000 + 2 * 100 + 2 * 10 + 1;

// A detector behind the download link, answering as the test scripts it. Its
// image download copies a prepared image into place.
class ScriptedDetector : public DownloadLink {
public:
    bool connected = true;
    int status = 2;
    bool cancel = false;
    bool binaryRetry = false;
    bool replyReceived = true;
    bool instrumentOk = true;
    bool clearOk = true;
    bool powerOffOk = true;
    // One entry per image download: false with binaryRetry is a time-out.
    QList<bool> dumpResults;
    QString imageSource;
    std::function<void()> duringInstrument;
    std::function<void()> duringDump;
    int instrumentReads = 0, dumps = 0, clears = 0, powerOffs = 0;
    QStringList serialLog;

    bool Connected() const override { return connected; }
    bool PortOpen() const override { return portOpen; }
    bool portOpen = true;
    int Status() const override { return status; }
    bool Cancel() const override { return cancel; }
    bool BinaryRetry() const override { return binaryRetry; }
    bool ReplyReceived() const override { return replyReceived; }
    QString ModelName() const override { return QStringLiteral("KM-7160"); }
    void AddLog(const QString &text) override { serialLog << text; }
    bool GetInstrument(const std::shared_ptr<clsInstrument> &inst) override
    {
        ++instrumentReads;
        if (duringInstrument)
            duringInstrument();
        inst->setSerialNo(QStringLiteral("SN0001"));
        return instrumentOk && !cancel;
    }
    // Whether the latest calibration is read (and then stored).
    bool latestHistory = false;
    bool GetLatestHistory(const std::shared_ptr<clsInstrument> &) override { return latestHistory; }
    bool GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &) override { return false; }
    bool GetBinDump(const QString &path, int, int) override { return GetFastBinDump(path); }
    bool GetFastBinDump(const QString &path) override
    {
        if (duringDump)
            duringDump();
        const bool ok = dumps < dumpResults.size() ? dumpResults[dumps] : true;
        ++dumps;
        binaryRetry = !ok && binaryRetry;
        if (ok) {
            QFile::remove(path);
            QFile::copy(imageSource, path);
        }
        return ok;
    }
    bool ReadBinDump(const QString &path, ImageLogReader &collection) override
    {
        return collection.ReadBinaryLog(path);
    }
    bool BodyDataClear() override
    {
        ++clears;
        return clearOk;
    }
    bool BodyPowerOff() override
    {
        ++powerOffs;
        connected = false;
        return powerOffOk;
    }
};

// The main window loaded in a fresh start folder, its download control over
// a scripted detector, message boxes answered Yes, the clock held still;
// dataFolder, when given, is the "-D:" folder it is started with.
class DownloadRig {
public:
    explicit DownloadRig(const QString &dataFolder = {}) : m_old(QDir::currentPath())
    {
        Settings() = ProgramSettings();
        Settings().CommandLineDataFolder = dataFolder;
        modMain::SetLanguage(modMain::Language::English);
        QDir::setCurrent(m_dir.path());
        ok = window.Load();
        auto recording = std::make_unique<RecordingLink>();
        link = recording.get();
        window.setLink(std::move(recording));
        auto scripted = std::make_unique<ScriptedDetector>();
        detector = scripted.get();
        detector->imageSource = m_dir.file(QStringLiteral("prepared.img"));
        control = DownloadControl::Install(window, std::move(scripted));
        // The window's 100 ms ticks, driven at once.
        control->WaitTicks = [this](int ticks) {
            for (int k = 0; k < ticks; ++k)
                window.tmrInter_Timer();
            waited += ticks;
        };
    }
    ~DownloadRig()
    {
        modMain::ReleaseDatabaseLock();
        QDir::setCurrent(m_old);
    }

    QString file(const QString &name) const { return m_dir.file(name); }
    QString preparedImage() const { return m_dir.file(QStringLiteral("prepared.img")); }
    qint64 Rows(const QString &sql) const
    {
        DbSession db(window.DatabasePath);
        return db.scalar(sql).toLongLong();
    }
    QList<DownloadLog::Line> logLines() const
    {
        return DownloadLog::Lines(window.controlAs<QTextEdit>(QStringLiteral("rtbLog")));
    }
    // The colour of the last line holding the text (invalid when none).
    QColor colourOf(const QString &text) const
    {
        QColor c;
        const QString wanted = text.trimmed();
        for (const DownloadLog::Line &l : logLines())
            if (!wanted.isEmpty() && l.text.trimmed() == wanted)
                c = l.colour;
        return c;
    }
    QColor colourOf(int textId) const { return colourOf(modMain::ResText(textId)); }
    bool serialLogHas(const QString &text) const { return detector->serialLog.contains(text); }
    bool anyRed() const
    {
        for (const DownloadLog::Line &l : logLines())
            if (l.colour == DownloadLog::Failed && !l.text.isEmpty())
                return true;
        return false;
    }

    km::ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    km::ScopedClock useClock{&clock};
    km::ScriptedMessages messages;

private:
    TempDataFolder m_dir;
    QString m_old;

public:
    frmMain window;
    bool ok = false;
    RecordingLink *link = nullptr;
    ScriptedDetector *detector = nullptr;
    DownloadControl *control = nullptr;
    int waited = 0;
};
