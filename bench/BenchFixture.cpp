/*
 * Keeps a cached, ready-made benchmark database for each site size and hands out disposable copies
 * of it. Get hashes the schema of a freshly created and upgraded scratch database, together with
 * the generator version and the detector count, into a key that names the cache folder. Under a
 * lock file of that key it builds the folder when its complete marker is missing, then Describe
 * reads back the log count and the two trend logs the page benchmarks open. Build imports each
 * detector's generated image into a new database, then VaryReadings rewrites every fourth
 * detector's interval trend files with values from Readings and Noise. Build and WorkingCopy both
 * steer the program through the global Settings() folders and modMain's database lock, so
 * VaryReadings and ReadLogHead act on whichever database was last prepared.
 */
#include "BenchFixture.h"

#include "BenchImport.h"
#include "foundation/DatabasePreparation.h"
#include "foundation/DatabaseSchema.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modTrendFile.h"
#include "logs/trend/TrendStore.h"
#include "platform/MessageSeam.h"
#include "support/SiteImages.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace benchfixture {

namespace {

// Raised whenever the generated images, the way they are imported or the
// readings written over them change, so a cached fixture of the old mix is
// not taken for the new one.
constexpr int kGeneratorVersion = 3;

QString CacheRoot()
{
    // An empty KM_BENCH_CACHE counts as unset, so the home-folder default is taken.
    const QString env = qEnvironmentVariable("KM_BENCH_CACHE");
    return env.isEmpty() ? QDir::home().filePath(QStringLiteral(".cache/km7160-bench")) : env;
}

// A fingerprint of the database layout the program creates today, of the
// generator and of the site's size.
QString LayoutKey(int detectors)
{
    // The scratch database lives in a QTemporaryDir that is removed on return; because it is
    // created and upgraded as the program does it, any schema change alters the sqlite_master text
    // and so the key.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("layout.mdb"));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(kGeneratorVersion));
    // The default size adds nothing to the hash, so only other counts mix in, and each size gets
    // its own folder.
    if (detectors != Detectors)
        hash.addData(QByteArray("detectors ") + QByteArray::number(detectors));
    // An empty key is what Get reports as an unreadable layout.
    if (!modMain::CreateLogDatabase(path))
        return {};
    DbSession db(path);
    if (!modMain::UpgradeLogDatabase(db).ok)
        return {};
    // Sorting by type and name makes the hash independent of the order in which SQLite stores its
    // catalogue rows.
    QSqlQuery q = db.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    while (q.next())
        for (int k = 0; k < 3; ++k)
            hash.addData(q.value(k).toString().toUtf8() + '\n');
    // The first 12 hex digits (48 bits of the SHA-1) become the folder suffix "fixture-<key>".
    return QString::fromLatin1(hash.result().toHex().left(12));
}

qint64 Scalar(DbSession &db, const QString &sql, const QVariantList &values = {})
{
    // A null value comes back as 0.
    return db.scalar(sql, values).toLongLong();
}

// What a page benchmark looks for, read from the finished database.
bool Describe(Fixture &f)
{
    // Opens the cached database at f.databasePath, not the one modMain has prepared.
    DbSession db(f.databasePath);
    if (!db.isOpen())
        return false;
    f.logs = Scalar(db, QStringLiteral("SELECT COUNT(*) FROM Log_head"));
    // Detector 0's serial: both logs sought are taken from its logs.
    const QString serial0 = QString::fromLatin1(siteimages::SerialOf(0));
    // The lowest SeqNo among its Types 1 logs with at least LongTrendSamples samples.
    QSqlQuery q = db.select(QStringLiteral("SELECT SeqNo, Names FROM Log_head WHERE SerialNo = ? AND Types = 1 "
                                           "AND Dcount >= ? ORDER BY SeqNo"),
                            {serial0, siteimages::LongTrendSamples});
    if (q.next()) {
        f.longTrendSeqNo = q.value(0).toLongLong();
        f.longTrendName = q.value(1).toString();
    }
    QSqlQuery a = db.select(QStringLiteral("SELECT SeqNo, Names FROM Log_head WHERE SerialNo = ? AND Types = 2 "
                                           "ORDER BY SeqNo"),
                            {serial0});
    if (a.next()) {
        f.alarmTrendSeqNo = a.value(0).toLongLong();
        f.alarmTrendName = a.value(1).toString();
    }
    // The sequence numbers start at -1, so a log that was not found fails the check, as does an
    // empty database.
    return f.logs > 0 && f.longTrendSeqNo > 0 && f.alarmTrendSeqNo > 0;
}

void PrintSummary(const Fixture &f)
{
    const qint64 bytes = QFileInfo(f.databasePath).size();
    qint64 trendBytes = 0, trendFiles = 0;
    // Counts only regular files under the data folder, at any depth.
    for (const auto &e : std::filesystem::recursive_directory_iterator(f.dataFolder.toStdString()))
        if (e.is_regular_file()) {
            trendBytes += qint64(e.file_size());
            ++trendFiles;
        }
    std::printf("fixture: %s\n", qPrintable(f.folder));
    // The per-log figure is 0 rather than a division by zero when no logs are stored.
    std::printf("  %lld logs stored; database %.1f MB, %.0f bytes per stored log; %lld trend files, %.1f MB\n",
                static_cast<long long>(f.logs), double(bytes) / 1e6, f.logs > 0 ? double(bytes) / double(f.logs) : 0.0,
                static_cast<long long>(trendFiles), double(trendBytes) / 1e6);
    // buildSeconds stays 0 for a fixture taken from the cache, so the line is left out.
    if (f.buildSeconds > 0)
        std::printf("  made in %.1f s\n", f.buildSeconds);
    std::fflush(stdout);
}

// A reproducible pseudo-random number in [0, 1) for the three seeds.
double Noise(quint64 a, quint64 b, quint64 c)
{
    // Each seed is multiplied by its own odd constant and the products are combined with XOR; the
    // shift-and-multiply steps below spread every input bit over the whole word, so equal seeds
    // always give equal values and a rebuild reproduces the same readings.
    quint64 x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E5ull) * 0xC2B2AE3D27D4EB4Full ^ c * 0x165667B19E3779F9ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    // The top 53 bits over 2^53 give a double in [0, 1) with every step exactly representable.
    return double(x >> 11) / double(1ull << 53);
}

// The readings of sample i of n of a log with the seed: each gas drifts
// slowly and is noisy at its resolution, and three excursions take the toxic
// and combustible gases into alarm (the middle one of carbon monoxide past
// its full scale) and oxygen down, as a detector at work records them.
std::array<float, 5> Readings(quint64 seed, qint64 i, qint64 n)
{
    // The fraction of the log elapsed; max(n, 1) keeps an empty log from dividing by zero.
    const double t = double(i) / double(std::max<qint64>(n, 1));
    const double phase = Noise(seed, 0, 0) * 6.283;
    // Three full drift cycles over the log, each log starting at its own phase.
    const double drift = std::sin(6.283 * 3 * t + phase);
    // Noise in [-0.5, 0.5), different for each sample and gas.
    auto noise = [&](int g) { return Noise(seed, quint64(i), quint64(g)) - 0.5; };
    double excursion = 0; // 0 .. 1 inside an excursion
    bool middle = false;
    // Half-width in samples, at least 3: for n = 16361 it is about 81.8.
    const double width = std::max(3.0, double(n) / 200.0);
    for (int e = 0; e < 3; ++e) {
        // Centres near 20 %, 50 % and 80 % of the log, shifted by up to 10 %: for n = 1000, e = 1
        // and a Noise of 0.5 the centre is (0.2 + 0.3 + 0.05) × 1000 = 550.
        const double centre = (0.2 + 0.3 * e + 0.1 * Noise(seed, 1, quint64(e))) * double(n);
        const double d = std::abs(double(i) - centre);
        if (d < width) {
            // A triangle peaking at 1 on the centre and falling to 0 at the width; where
            // excursions overlap, the larger one wins.
            excursion = std::max(excursion, 1.0 - d / width);
            middle = middle || e == 1;
        }
    }
    std::array<float, 5> v{};
    v[0] = float(std::max(0.0, std::round(3 + 2 * drift + 2 * noise(0) + 55 * excursion)));          // CH4 %LEL
    v[1] = float(std::round(10 * (20.9 + 0.2 * drift + 0.2 * noise(1) - 3.0 * excursion)) / 10);      // O2 vol%
    v[2] = float(std::max(0.0, std::round(1 + drift + 2 * noise(2) + 25 * excursion)));              // H2S
    // At an excursion's peak CO reaches about 5 + 1100 = 1105 in the middle one and about 155 in
    // the others; O2 drops about 3 to roughly 17.9.
    v[3] = float(std::max(0.0, std::round(5 + 4 * drift + 4 * noise(3) + (middle ? 1100 : 150) * excursion))); // CO
    v[4] = float(std::round(420 + 30 * drift + 10 * noise(4)));                                       // CO2
    return v;
}

// Rewrites the trend files of the interval trends of every fourth detector
// with readings that change from sample to sample; their times, heads and
// events stay as imported.
bool VaryReadings()
{
    // Works on modMain's current database, so it must run while Build's folder settings and lock
    // are still in place.
    DbSession db(modMain::DatabasePath());
    QSqlQuery q = db.select(QStringLiteral("SELECT SeqNo, SerialNo, FolderID, Names FROM Log_head WHERE Types = 1 "
                                           "ORDER BY SeqNo"));
    int files = 0;
    while (q.next()) {
        // The serial is "SN%04d", so mid(2) drops the prefix: "SN0012" gives 12, which is kept;
        // detector 0 is kept too.
        const int detector = q.value(1).toString().mid(2).toInt();
        if (detector % 4 != 0)
            continue;
        const QString path = modTrendFile::TrendFilePath(q.value(2).toString(), q.value(3).toString());
        QList<modTrendFile::TrendRecord> records;
        QString why;
        // Any unreadable trend file fails the whole build.
        if (path.isEmpty() || !trendstore::ReadTrendFile(path, records, &why)) {
            std::printf("fixture: trend file of log %lld not read: %s\n", q.value(0).toLongLong(), qPrintable(why));
            return false;
        }
        QByteArray data;
        // Seeding with SeqNo gives each log its own readings and makes them the same on every
        // rebuild.
        const quint64 seed = q.value(0).toULongLong();
        for (qsizetype k = 0; k < records.size(); ++k) {
            const std::array<float, 5> v = Readings(seed, k, records.size());
            for (int g = 0; g < 5; ++g)
                trendstore::PutTrendValue(data, qint32(k + 1), g + 1, v[size_t(g)], records.at(k).Date);
        }
        if (!trendstore::WriteTrendFile(path, data, &why)) {
            std::printf("fixture: trend file %s not written: %s\n", qPrintable(path), qPrintable(why));
            return false;
        }
        ++files;
    }
    std::printf("  fixture: readings of %d interval trends made to vary sample by sample\n", files);
    // Fails on a query error, or when no file was rewritten.
    return q.lastError().type() == QSqlError::NoError && files > 0;
}

// Imports every detector's image into a fresh database in folder.
bool Build(const QString &folder, int detectors)
{
    km::ScriptedMessages messages;
    // Both settings point at the build folder so PrepareDatabase creates the database there.
    Settings().StartFolder = folder;
    Settings().CommandLineDataFolder = folder;
    if (modMain::PrepareDatabase() != modMain::PrepareResult::Ready)
        return false;
    // One image file, overwritten for each detector in turn.
    const QString image = QDir(folder).filePath(QStringLiteral("KM7160.DAT"));
    bool ok = true;
    QElapsedTimer t;
    t.start();
    {
        // One batch for the whole site: every image's own batch joins it.
        DbBatch batch(modMain::DatabasePath());
        // The loop stops at the first failed save or import.
        for (int d = 0; d < detectors && ok; ++d) {
            ok = siteimages::DetectorImage(d, d == 0).save(image) && benchimages::ImportImage(image, d);
            // A progress line every 100 detectors.
            if ((d + 1) % 100 == 0) {
                std::printf("  fixture: %d of %d detectors imported (%.0f s)\n", d + 1, detectors,
                            double(t.elapsed()) / 1000.0);
                std::fflush(stdout);
            }
        }
        // close() is evaluated first so the batch is closed even after a failure.
        ok = batch.close() && ok;
    }
    // Runs only after the batch is closed and only if everything succeeded.
    ok = ok && VaryReadings();
    modMain::ReleaseDatabaseLock();
    Settings().CommandLineDataFolder.clear();
    // Removed so the image does not stay inside the cached fixture.
    QFile::remove(image);
    return ok;
}

} // namespace

QList<int> SiteSizes(const QStringList &arguments)
{
    QList<int> sizes;
    // Starts after the program name; arguments that are not positive numbers are ignored, so
    // "bench 50 x 200" gives {50, 200} and "bench x" gives the defaults.
    for (qsizetype k = 1; k < arguments.size(); ++k)
        if (const int n = arguments.at(k).toInt(); n > 0)
            sizes << n;
    return sizes.isEmpty() ? QList<int>{SmallSiteDetectors, Detectors} : sizes;
}

int RunSites(int argc, char **argv, const std::function<bool(int detectors)> &run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Stops at the first size whose run fails; later sizes are not run.
    for (int detectors : SiteSizes(app.arguments()))
        if (!run(detectors))
            return 1;
    return 0;
}

Fixture Get(int detectors)
{
    Fixture f;
    const QString key = LayoutKey(detectors);
    if (key.isEmpty()) {
        std::printf("fixture: the database layout could not be read\n");
        return f;
    }
    QDir root(CacheRoot());
    if (!root.mkpath(QStringLiteral("."))) {
        std::printf("fixture: the cache folder %s cannot be made\n", qPrintable(root.path()));
        return f;
    }
    f.folder = root.filePath(QStringLiteral("fixture-") + key);
    f.databasePath = QDir(f.folder).filePath(QString::fromLatin1(modMain::DatabaseFileName));
    f.dataFolder = QDir(f.folder).filePath(QString::fromLatin1(modMain::DataFolderName));
    // Written only after a finished build, so its presence is what marks the folder as usable.
    const QString complete = QDir(f.folder).filePath(QStringLiteral("complete"));

    // The lock sits beside the folder and carries the same key, so only processes that need the
    // same fixture wait for one another; lock() blocks until it is taken, and the QLockFile
    // releases it on return.
    QLockFile lock(root.filePath(QStringLiteral("fixture-") + key + QStringLiteral(".lock")));
    // A lock older than an hour, left by a crashed process, is taken over.
    lock.setStaleLockTime(3600 * 1000);
    if (!lock.lock()) {
        std::printf("fixture: the cache lock cannot be taken\n");
        return f;
    }
    if (!QFileInfo::exists(complete)) {
        std::printf("fixture: making the %d-log database in %s (a few minutes, once)\n", detectors * LogsPerDetector,
                    qPrintable(f.folder));
        std::fflush(stdout);
        // Building happens in a sibling folder that is renamed into place, so f.folder never holds
        // a half-made fixture; leftovers of an interrupted build are removed first.
        const QString building = f.folder + QStringLiteral(".building");
        QDir(building).removeRecursively();
        QDir(f.folder).removeRecursively();
        QElapsedTimer t;
        t.start();
        if (!QDir().mkpath(building) || !Build(building, detectors) || !QDir().rename(building, f.folder)) {
            std::printf("fixture: making it failed\n");
            return f;
        }
        f.buildSeconds = double(t.elapsed()) / 1000.0;
        QFile marker(complete);
        // Without the key written into the marker, ok stays false and the next run builds the
        // fixture again.
        if (!marker.open(QIODevice::WriteOnly) || marker.write(key.toLatin1()) < 0)
            return f;
    }
    f.ok = Describe(f);
    PrintSummary(f);
    return f;
}

// m_fixture is declared before m_dir, so Get runs before the temporary folder is created.
WorkingCopy::WorkingCopy(int detectors) : m_fixture(Get(detectors))
{
    namespace fs = std::filesystem;
    // Every early return leaves m_ready false.
    if (!m_fixture.ok || !m_dir.isValid())
        return;
    std::error_code ec;
    const fs::path to(m_dir.path().toStdString());
    const fs::path database = to / modMain::DatabaseFileName;
    fs::copy_file(m_fixture.databasePath.toStdString(), database, ec);
    if (ec)
        return;
    // On the disk before any timing starts: a site's database was written
    // long before its next import, whose first flush would else write the
    // whole fresh copy.
    const int fd = ::open(database.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        return;
    const fs::path from(m_fixture.dataFolder.toStdString());
    for (const auto &e : fs::recursive_directory_iterator(from)) {
        // The directory iterator yields each folder before its contents, so directories exist by
        // the time their files are linked into them.
        const fs::path target = to / modMain::DataFolderName / fs::relative(e.path(), from);
        if (e.is_directory()) {
            fs::create_directories(target, ec);
        } else {
            // A hard link fails across file systems; the file is then copied instead.
            fs::create_hard_link(e.path(), target, ec);
            if (ec)
                fs::copy_file(e.path(), target, ec);
        }
        if (ec)
            return;
    }
    // Points the program at the copy; PrepareDatabase then opens it and takes its lock.
    Settings().StartFolder = m_dir.path();
    Settings().CommandLineDataFolder = m_dir.path();
    km::ScriptedMessages messages;
    m_ready = modMain::PrepareDatabase() == modMain::PrepareResult::Ready;
}

WorkingCopy::~WorkingCopy()
{
    // Only a prepared copy holds the lock; m_dir then removes the folder when members are
    // destroyed.
    if (m_ready)
        modMain::ReleaseDatabaseLock();
    Settings().CommandLineDataFolder.clear();
}

LogHead ReadLogHead(qint64 seqNo)
{
    // Reads whatever database modMain points at, normally a live WorkingCopy.
    DbSession db(modMain::DatabasePath());
    LogHead h;
    h.model = db.scalar(QStringLiteral("SELECT Model FROM Log_head WHERE SeqNo = ?"), {seqNo}).toString();
    h.dataCount = db.scalar(QStringLiteral("SELECT Dcount FROM Log_head WHERE SeqNo = ?"), {seqNo}).toLongLong();
    return h;
}

} // namespace benchfixture
