// Import of a whole memory image with every region full (the program's own
// image import: seven log kinds, one import batch), first into an empty
// database and then into the 100,000-log one of the shared fixture; each time
// a first import and a re-import in which every log is a duplicate.
#include "BenchFixture.h"
#include "BenchImport.h"
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "platform/Clock.h"
#include "support/FullImage.h"
#include "support/PreparedDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// A detector the fixture does not hold.
constexpr int kDetector = 9999;
constexpr int kRounds = 3;

struct Run {
    double seconds = 0;
    double cpuSeconds = 0; // the process's processor time (user and system): less swayed by other loads
    double walkSeconds = 0;
    bool clean = false;
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Run Import(const QString &image)
{
    QElapsedTimer t;
    t.start();
    const double cpu = CpuSeconds();
    Run r;
    r.clean = benchimages::ImportImage(image, kDetector, &r.walkSeconds);
    r.seconds = double(t.nsecsElapsed()) / 1e9;
    r.cpuSeconds = CpuSeconds() - cpu;
    return r;
}

qint64 Rows()
{
    DbSession db(modMain::DatabasePath());
    qint64 n = 0;
    for (const char *table : {"Log_head", "Interval_Event", "Alarm_Event", "Trouble_Event", "Power_Event", "SnapShot",
                              "Leak", "cHistory", "Bump"})
        n += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
    return n;
}

struct Figures {
    std::vector<Run> first, again;
    qint64 added = 0, addedAgain = 0;
};

// One round in a prepared database: a first import, then re-imports.
void Round(const QString &image, Figures &f)
{
    const qint64 before = Rows();
    f.first.push_back(Import(image));
    const qint64 after = Rows();
    f.added = after - before;
    for (int k = 0; k < 3; ++k)
        f.again.push_back(Import(image));
    f.addedAgain = Rows() - after;
}

double Median(std::vector<Run> runs, double Run::*field)
{
    std::sort(runs.begin(), runs.end(), [&](const Run &a, const Run &b) { return a.*field < b.*field; });
    return runs.empty() ? 0 : runs[runs.size() / 2].*field * 1000.0;
}

void Print(const char *name, const Figures &f)
{
    const bool clean = std::all_of(f.first.begin(), f.first.end(), [](const Run &r) { return r.clean; }) &&
                       std::all_of(f.again.begin(), f.again.end(), [](const Run &r) { return r.clean; });
    std::printf("%s\n", name);
    std::printf("  first import:             %7.1f ms (processor %6.1f ms, walks %5.1f ms), %lld rows added\n",
                Median(f.first, &Run::seconds), Median(f.first, &Run::cpuSeconds), Median(f.first, &Run::walkSeconds),
                static_cast<long long>(f.added));
    std::printf("  re-import, all duplicate: %7.1f ms (processor %6.1f ms, walks %5.1f ms), %lld rows added%s\n",
                Median(f.again, &Run::seconds), Median(f.again, &Run::cpuSeconds), Median(f.again, &Run::walkSeconds),
                static_cast<long long>(f.addedAgain), clean ? "" : "  (AN IMPORT WAS NOT CLEAN)");
}

// "--dump FOLDER": a first import and, a minute and a half later, a
// re-import, on a clock that moves only then; the folder they wrote
// (database, trend files) is copied to FOLDER, so that what two builds store
// can be compared byte for byte.
int Dump(const imagebuild::ImageBuilder &image, const char *folder)
{
    km::ManualClock clock;
    km::ScopedClock scoped(&clock);
    PreparedDatabase db;
    if (!db.isReady() || !image.save(db.imagePath()) || !Import(db.imagePath()).clean)
        return 1;
    clock.setNow(clock.now().addSecs(90));
    if (!Import(db.imagePath()).clean)
        return 1;
    std::error_code ec;
    std::filesystem::copy(db.path().toStdString(), folder, std::filesystem::copy_options::recursive, ec);
    return ec ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const imagebuild::ImageBuilder image = imagebuild::FullImage();
    if (argc > 2 && qstrcmp(argv[1], "--dump") == 0)
        return Dump(image, argv[2]);

    Figures empty;
    for (int r = 0; r < kRounds; ++r) {
        PreparedDatabase db;
        if (!db.isReady() || !image.save(db.imagePath()))
            return 1;
        Round(db.imagePath(), empty);
    }
    // "--empty" skips the large database (and the making of the fixture).
    const bool emptyOnly = argc > 1 && qstrcmp(argv[1], "--empty") == 0;
    Figures large;
    for (int r = 0; r < kRounds && !emptyOnly; ++r) {
        benchfixture::WorkingCopy copy;
        const QString path = copy.path() + QStringLiteral("/KM7160.DAT");
        if (!copy.isReady() || !image.save(path))
            return 1;
        Round(path, large);
    }
    std::printf("full image, every region full; medians of %d rounds, %d threads available\n", kRounds,
                QThread::idealThreadCount());
    Print("into an empty database", empty);
    if (emptyOnly)
        return 0;
    Print("into the 100,000-log database", large);
    std::printf("100,000-log / empty: first %.2f, re-import %.2f\n",
                Median(large.first, &Run::seconds) / Median(empty.first, &Run::seconds),
                Median(large.again, &Run::seconds) / Median(empty.again, &Run::seconds));
    return 0;
}
