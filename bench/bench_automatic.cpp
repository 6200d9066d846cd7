// The whole automatic run of the main window (offscreen) against the
// detector emulator pacing its bytes at 921600 baud with a full memory image:
// instrument read, full image download, import, the two fixed two-second
// waits, clearing and power-off, each timed; then each transfer step's
// requests sent again back to back by the plainest client through the same
// emulator, side by side with the program's time.
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "link/uclKmif.h"
#include "support/DetectorEmulator.h"
#include "support/FullImage.h"
#include "support/TempDataFolder.h"
#include "ui/main/DownloadControl.h"
#include "ui/main/DownloadLink.h"
#include "ui/common/DownloadLog.h"
#include "ui/main/frmMain.h"

#if __has_include("PlainClient.h")
#include "PlainClient.h"
#define KM_HAVE_PLAIN_CLIENT 1
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextEdit>

#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kBaud = 921600;

struct Step {
    const char *name;
    double start = 0;
    double seconds = 0;
    qsizetype firstRequest = 0;
    qsizetype endRequest = 0;
    bool transfer = false;
    bool powerOff = false;
};

// The window's link with a stopwatch on every step.
class TimedLink : public DownloadLink {
public:
    TimedLink(std::unique_ptr<DownloadLink> inner, const DetectorEmulator &emu) : m_in(std::move(inner)), m_emu(emu)
    {
        m_clock.start();
    }
    std::vector<Step> steps;
    double imageEnd = -1;
    bool poweredOff = false;

    template <typename F>
    auto timed(const char *name, bool transfer, F &&call)
    {
        Step s{name, now(), 0, m_emu.requests().size(), 0, transfer, QByteArray(name).startsWith("power-off")};
        auto result = call();
        s.seconds = now() - s.start;
        s.endRequest = m_emu.requests().size();
        steps.push_back(s);
        return result;
    }
    double now() const { return double(m_clock.nsecsElapsed()) / 1e9; }

    bool Connected() const override { return m_in->Connected(); }
    bool PortOpen() const override { return m_in->PortOpen(); }
    int Status() const override { return m_in->Status(); }
    bool Cancel() const override { return m_in->Cancel(); }
    bool BinaryRetry() const override { return m_in->BinaryRetry(); }
    bool ReplyReceived() const override { return m_in->ReplyReceived(); }
    QString ModelName() const override { return m_in->ModelName(); }
    void AddLog(const QString &text) override { m_in->AddLog(text); }
    bool GetInstrument(const std::shared_ptr<clsInstrument> &i) override
    {
        return timed("instrument read", true, [&] { return m_in->GetInstrument(i); });
    }
    bool GetLatestHistory(const std::shared_ptr<clsInstrument> &i) override
    {
        return timed("latest calibration", true, [&] { return m_in->GetLatestHistory(i); });
    }
    bool GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &i) override
    {
        return timed("latest bump test", true, [&] { return m_in->GetLatestBumpHistory(i); });
    }
    bool GetBinDump(const QString &path, int first, int last) override
    {
        const bool ok = timed("image download", true, [&] { return m_in->GetBinDump(path, first, last); });
        imageEnd = now();
        return ok;
    }
    bool GetFastBinDump(const QString &path) override
    {
        const bool ok = timed("image download", true, [&] { return m_in->GetFastBinDump(path); });
        imageEnd = now();
        return ok;
    }
    bool ReadBinDump(const QString &path, ImageLogReader &c) override
    {
        static const char *kinds[] = {"  interval trends", "  snapshots", "  alarm trends", "  alarm events",
                                      "  trouble events", "  histories", "  power events"};
        const char *name = m_walks < 7 ? kinds[m_walks] : "  logs";
        ++m_walks;
        return timed(name, false, [&] { return m_in->ReadBinDump(path, c); });
    }
    bool BodyDataClear() override
    {
        return timed("clearing", true, [&] { return m_in->BodyDataClear(); });
    }
    bool BodyPowerOff() override
    {
        const bool ok = timed("power-off (less its fixed 5 s pause)", true, [&] { return m_in->BodyPowerOff(); });
        poweredOff = true;
        return ok;
    }

private:
    std::unique_ptr<DownloadLink> m_in;
    const DetectorEmulator &m_emu;
    QElapsedTimer m_clock;
    int m_walks = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempDataFolder dir;
    QDir::setCurrent(dir.path());
    {
        QFile ini(dir.file(QStringLiteral("KM7160.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("Auto Load Mode\tTrue\tTrue\r\nCompletely Read\tTrue\r\n");
    }
    DetectorEmulator emu;
    emu.setPacingBaud(kBaud);
    emu.setImage(imagebuild::FullImage().bytes());
    qputenv("KM7160_PORT", emu.devicePath().toLocal8Bit());

    frmMain w;
    if (!w.Load())
        return 1;
    auto timedOwner = std::make_unique<TimedLink>(MakeKmifDownloadLink(w.uclKM7150()), emu);
    TimedLink *timed = timedOwner.get();
    DownloadControl *control = DownloadControl::Install(w, std::move(timedOwner));
    control->ConnectEvents(w.uclKM7150());
    const auto wait = control->WaitTicks;
    control->WaitTicks = [&](int ticks) {
        timed->timed("fixed wait", false, [&] {
            wait(ticks);
            return true;
        });
    };
    QElapsedTimer total;
    total.start();
    while (!(timed->poweredOff && !w.IsBusy()) && total.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const double totalSeconds = double(total.nsecsElapsed()) / 1e9;
    // The import runs between the end of the image download and the first
    // fixed wait (or the power-off when nothing is cleared).
    double importSeconds = -1;
    for (const Step &st : timed->steps)
        if (importSeconds < 0 && timed->imageEnd >= 0 && st.start >= timed->imageEnd && st.name[0] != ' ')
            importSeconds = st.start - timed->imageEnd;
    qint64 rows = 0;
    {
        DbSession db(w.DatabasePath);
        rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")).toLongLong();
    }

    std::printf("automatic run at %d baud, full image: %.3f s in all, %lld logs stored\n", kBaud, totalSeconds,
                static_cast<long long>(rows));
    w.uclKM7150().setPortOpen(false);
    for (size_t k = 0; k < timed->steps.size(); ++k) {
        const Step &s = timed->steps[k];
        // The power-off's own pause is no transfer.
        const double program = s.powerOff ? s.seconds - 5.0 : s.seconds;
        std::printf("  %-40s %8.3f s", s.name, program);
        // A log kind's walk, then its stores until the next step begins.
        if (s.name[0] == ' ' && k + 1 < timed->steps.size())
            std::printf("   walk and store %8.3f s", timed->steps[k + 1].start - s.start);
#ifdef KM_HAVE_PLAIN_CLIENT
        if (s.transfer && s.endRequest > s.firstRequest) {
            emu.revive();
            const QList<QByteArray> texts = emu.requests().mid(s.firstRequest, s.endRequest - s.firstRequest);
            const PlainRun plain = RunPlainClient(emu.devicePath(), texts, kBaud);
            std::printf("   plain client %8.3f s (%d exchanges), program / plain %.3f", plain.seconds, plain.exchanges,
                        plain.seconds > 0 ? program / plain.seconds : 0.0);
        }
#endif
        std::printf("\n");
    }
    std::printf("  %-40s %8.3f s\n", "import (parse and store)", importSeconds);
    // The whole run in one process, the emulator's side included (its image
    // is half a megabyte); the limit is 64 MB.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("  %-40s %8.1f MB\n", "peak memory (resident)", double(usage.ru_maxrss) / 1024.0);
    // Whatever went wrong in the run, as the download log box shows it.
    for (const DownloadLog::Line &l : DownloadLog::Lines(w.controlAs<QTextEdit>(QStringLiteral("rtbLog"))))
        if (l.colour == DownloadLog::Failed && !l.text.isEmpty())
            std::printf("  failed: %s\n", qPrintable(l.text));
    return 0;
}
