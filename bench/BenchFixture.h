#pragma once
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The large-site database every page benchmark runs on: 100,000 stored logs
// of every kind (interval and bar-hole trends, alarm trends, snapshots, leak
// checks, alarm, trouble and power events, calibration and bump-test
// histories) of 1,000 detectors, dated over five years, with their trend
// files. It is made once by the program's own image import from generated
// memory images (support/SiteImages.h: detector n has serial "SN%04d")
// and kept in a cache folder between runs: $KM_BENCH_CACHE, else
// ~/.cache/km7160-bench. It is made again when the database layout or the
// generator changes. Making it takes a few minutes; later runs find it at once.
// A site of a tenth the size (100 detectors, 10,000 logs) is made the same way.
//
// The interval trends of every fourth detector, the longest one among them,
// carry readings that change from sample to sample (a slow drift, noise and
// a few alarm excursions), as a site's logs do: a detector's image cannot
// hold that many changes, so their trend files are rewritten after the import.
namespace benchfixture {

inline constexpr int Detectors = 1000;
inline constexpr int SmallSiteDetectors = 100;
inline constexpr int LogsPerDetector = 100;

struct Fixture {
    bool ok = false;
    QString folder;       // holds KM7160.mdb and its "Data" folder; never write into it
    QString databasePath;
    QString dataFolder;
    qint64 logs = 0;      // Log_head rows
    double buildSeconds = 0; // 0 when taken from the cache
    // An interval trend of 16361 samples of five gases (Log_head SeqNo and Names).
    qint64 longTrendSeqNo = -1;
    QString longTrendName;
    // An alarm trend of 720 samples.
    qint64 alarmTrendSeqNo = -1;
    QString alarmTrendName;
};

// The detector counts a page benchmark runs on: those given as arguments
// after the program name, else the small site and the large one.
QList<int> SiteSizes(const QStringList &arguments);

// The main of a page benchmark: a widget application offscreen (unless a
// platform is named), then the run for each site size of the arguments.
// Returns the program's exit code: 1 when a run failed.
int RunSites(int argc, char **argv, const std::function<bool(int detectors)> &run);

// The fixture of that many detectors, made when the cache does not hold the
// current one. Prints what it does and the database size per stored log.
// Safe against other processes making it at the same time (they wait for one
// another).
Fixture Get(int detectors = Detectors);

// The model and sample count (Log_head Model and Dcount) of a log of the
// database the program has open (a working copy).
struct LogHead {
    QString model;
    qint64 dataCount = 0;
};
LogHead ReadLogHead(qint64 seqNo);

// A writable copy of the fixture in a fresh temporary folder that the
// program's settings point at, prepared (and locked) as at start-up, so
// modMain::DatabasePath() and DataFolder() answer the copy. The database
// file is copied; trend files are hard links (a program write replaces a
// file, never changes it in place). Released and removed on destruction.
class WorkingCopy {
public:
    explicit WorkingCopy(int detectors = Detectors);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;

    bool isReady() const { return m_ready; }
    const Fixture &fixture() const { return m_fixture; }
    QString path() const { return m_dir.path(); }

private:
    Fixture m_fixture;
    QTemporaryDir m_dir;
    bool m_ready = false;
};

} // namespace benchfixture
