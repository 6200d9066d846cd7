#include "BenchFixture.h"

#include "BenchImport.h"
#include "foundation/DatabasePreparation.h"
#include "foundation/DatabaseSchema.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "platform/MessageSeam.h"
#include "support/SiteImages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace benchfixture {

namespace {

// Raised whenever the generated images or the way they are imported change,
// so a cached fixture of the old mix is not taken for the new one.
constexpr int kGeneratorVersion = 1;

QString CacheRoot()
{
    const QString env = qEnvironmentVariable("KM_BENCH_CACHE");
    return env.isEmpty() ? QDir::home().filePath(QStringLiteral(".cache/km7160-bench")) : env;
}

// A fingerprint of the database layout the program creates today, and of
// the generator.
QString LayoutKey()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("layout.mdb"));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(kGeneratorVersion));
    if (!modMain::CreateLogDatabase(path))
        return {};
    DbSession db(path);
    if (!modMain::UpgradeLogDatabase(db).ok)
        return {};
    QSqlQuery q = db.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    while (q.next())
        for (int k = 0; k < 3; ++k)
            hash.addData(q.value(k).toString().toUtf8() + '\n');
    return QString::fromLatin1(hash.result().toHex().left(12));
}

qint64 Scalar(DbSession &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toLongLong();
}

// What a page benchmark looks for, read from the finished database.
bool Describe(Fixture &f)
{
    DbSession db(f.databasePath);
    if (!db.isOpen())
        return false;
    f.logs = Scalar(db, QStringLiteral("SELECT COUNT(*) FROM Log_head"));
    const QString serial0 = QString::fromLatin1(siteimages::SerialOf(0));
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
    return f.logs > 0 && f.longTrendSeqNo > 0 && f.alarmTrendSeqNo > 0;
}

void PrintSummary(const Fixture &f)
{
    const qint64 bytes = QFileInfo(f.databasePath).size();
    qint64 trendBytes = 0, trendFiles = 0;
    for (const auto &e : std::filesystem::recursive_directory_iterator(f.dataFolder.toStdString()))
        if (e.is_regular_file()) {
            trendBytes += qint64(e.file_size());
            ++trendFiles;
        }
    std::printf("fixture: %s\n", qPrintable(f.folder));
    std::printf("  %lld logs stored; database %.1f MB, %.0f bytes per stored log; %lld trend files, %.1f MB\n",
                static_cast<long long>(f.logs), double(bytes) / 1e6, f.logs > 0 ? double(bytes) / double(f.logs) : 0.0,
                static_cast<long long>(trendFiles), double(trendBytes) / 1e6);
    if (f.buildSeconds > 0)
        std::printf("  made in %.1f s\n", f.buildSeconds);
    std::fflush(stdout);
}

// Imports every detector's image into a fresh database in folder.
bool Build(const QString &folder)
{
    km::ScriptedMessages messages;
    Settings().StartFolder = folder;
    Settings().CommandLineDataFolder = folder;
    if (modMain::PrepareDatabase() != modMain::PrepareResult::Ready)
        return false;
    const QString image = QDir(folder).filePath(QStringLiteral("KM7160.DAT"));
    bool ok = true;
    QElapsedTimer t;
    t.start();
    {
        // One batch for the whole site: every image's own batch joins it.
        DbBatch batch(modMain::DatabasePath());
        for (int d = 0; d < Detectors && ok; ++d) {
            ok = siteimages::DetectorImage(d, d == 0).save(image) && benchimages::ImportImage(image, d);
            if ((d + 1) % 100 == 0) {
                std::printf("  fixture: %d of %d detectors imported (%.0f s)\n", d + 1, Detectors,
                            double(t.elapsed()) / 1000.0);
                std::fflush(stdout);
            }
        }
        ok = batch.close() && ok;
    }
    modMain::ReleaseDatabaseLock();
    Settings().CommandLineDataFolder.clear();
    QFile::remove(image);
    return ok;
}

} // namespace

Fixture Get()
{
    Fixture f;
    const QString key = LayoutKey();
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
    const QString complete = QDir(f.folder).filePath(QStringLiteral("complete"));

    QLockFile lock(root.filePath(QStringLiteral("fixture-") + key + QStringLiteral(".lock")));
    lock.setStaleLockTime(3600 * 1000);
    if (!lock.lock()) {
        std::printf("fixture: the cache lock cannot be taken\n");
        return f;
    }
    if (!QFileInfo::exists(complete)) {
        std::printf("fixture: making the %d-log database in %s (a few minutes, once)\n", Detectors * LogsPerDetector,
                    qPrintable(f.folder));
        std::fflush(stdout);
        const QString building = f.folder + QStringLiteral(".building");
        QDir(building).removeRecursively();
        QDir(f.folder).removeRecursively();
        QElapsedTimer t;
        t.start();
        if (!QDir().mkpath(building) || !Build(building) || !QDir().rename(building, f.folder)) {
            std::printf("fixture: making it failed\n");
            return f;
        }
        f.buildSeconds = double(t.elapsed()) / 1000.0;
        QFile marker(complete);
        if (!marker.open(QIODevice::WriteOnly) || marker.write(key.toLatin1()) < 0)
            return f;
    }
    f.ok = Describe(f);
    PrintSummary(f);
    return f;
}

WorkingCopy::WorkingCopy() : m_fixture(Get())
{
    namespace fs = std::filesystem;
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
        const fs::path target = to / modMain::DataFolderName / fs::relative(e.path(), from);
        if (e.is_directory()) {
            fs::create_directories(target, ec);
        } else {
            fs::create_hard_link(e.path(), target, ec);
            if (ec)
                fs::copy_file(e.path(), target, ec);
        }
        if (ec)
            return;
    }
    Settings().StartFolder = m_dir.path();
    Settings().CommandLineDataFolder = m_dir.path();
    km::ScriptedMessages messages;
    m_ready = modMain::PrepareDatabase() == modMain::PrepareResult::Ready;
}

WorkingCopy::~WorkingCopy()
{
    if (m_ready)
        modMain::ReleaseDatabaseLock();
    Settings().CommandLineDataFolder.clear();
}

LogHead ReadLogHead(qint64 seqNo)
{
    DbSession db(modMain::DatabasePath());
    LogHead h;
    h.model = db.scalar(QStringLiteral("SELECT Model FROM Log_head WHERE SeqNo = ?"), {seqNo}).toString();
    h.dataCount = db.scalar(QStringLiteral("SELECT Dcount FROM Log_head WHERE SeqNo = ?"), {seqNo}).toLongLong();
    return h;
}

} // namespace benchfixture
