// What a collection reads from a hostile region is stored into a fresh
// database and read back. The first byte chooses the collection, the rest is
// laid into its region.
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "fuzz/FuzzCommon.h"
#include "fuzz/ImageRegions.h"
#include "instrument/clsInstrument.h"
#include "logs/snapshot_history/clsLeak.h"
#include "platform/MessageSeam.h"

#include <type_traits>

namespace {

template <typename Record>
bool Store(Record &log)
{
    if constexpr (std::is_same_v<Record, clsHistory>) {
        log.HistoryUpdate();
        return !log.Error();
    } else if constexpr (std::is_same_v<decltype(log.Update()), bool>) {
        return log.Update() && !log.Error();
    } else {
        log.Update();
        return !log.Error();
    }
}

template <typename Record>
void ReLoadAll(const QList<qint64> &keys)
{
    for (qint64 key : keys) {
        Record rec;
        rec.setSeqNo(key);
        rec.setModelName(QStringLiteral("KM-7160"));
        rec.ReLoad();
    }
}

} // namespace

namespace {

// Opening a database costs far more than a run should take (the connection
// reads the whole schema), so the target keeps one database prepared at
// start-up and one batch connection on it for the whole fuzzing run, as an
// import does for its logs. After each run the database is made fresh again:
// every table that was empty after preparation is emptied, the few rows
// preparation writes must still be as they were, and the trend files written
// are deleted.
QStringList g_emptyTables;
QHash<QString, qint64> g_preparedRows;
// What the data folder (the trend files) held after preparation.
QStringList g_preparedFiles;

QStringList DataFiles()
{
    return QDir(modMain::DataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

qint64 RowCount(DbSession &db, const QString &table)
{
    QSqlQuery &q = db.selectReused(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    KM_FUZZ_CHECK(q.next());
    return q.value(0).toLongLong();
}

void MakeFresh()
{
    DbSession db(modMain::DatabasePath());
    KM_FUZZ_CHECK(db.isOpen());
    for (const QString &table : std::as_const(g_emptyTables))
        KM_FUZZ_CHECK(db.execReused(QStringLiteral("DELETE FROM \"%1\"").arg(table)));
    for (auto it = g_preparedRows.cbegin(); it != g_preparedRows.cend(); ++it)
        KM_FUZZ_CHECK(RowCount(db, it.key()) == it.value());
    const QDir data(modMain::DataFolder());
    for (const QString &name : DataFiles()) {
        if (g_preparedFiles.contains(name))
            continue;
        const QString path = data.filePath(name);
        KM_FUZZ_CHECK(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kmfuzz::StartQt();
    static km::ScriptedMessages messages;
    QDir scratch(kmfuzz::Scratch());
    scratch.mkdir(QStringLiteral("run"));
    const QString folder = scratch.filePath(QStringLiteral("run"));
    Settings().StartFolder = folder;
    Settings().CommandLineDataFolder = folder;
    KM_FUZZ_CHECK(modMain::PrepareDatabase() == modMain::PrepareResult::Ready);
    static DbBatch batch(modMain::DatabasePath());
    KM_FUZZ_CHECK(batch.isOpen());
    DbSession db(modMain::DatabasePath());
    QStringList tables;
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (q.next())
            tables << q.value(0).toString();
    }
    KM_FUZZ_CHECK(!tables.isEmpty());
    g_preparedFiles = DataFiles();
    for (const QString &table : std::as_const(tables)) {
        if (table.startsWith(QLatin1String("sqlite_")))
            continue;
        const qint64 rows = RowCount(db, table);
        if (rows == 0)
            g_emptyTables << table;
        else
            g_preparedRows.insert(table, rows);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = kmfuzz::Kind(data[0] % kmfuzz::KindCount);
    clsInstrument instrument;
    instrument.setSerialNo(QStringLiteral("SN0001"));
    instrument.setStationID(QStringLiteral("ST01"));
    instrument.setUserID(QStringLiteral("USER01"));
    {
        const modBinaryDump::Image image = kmfuzz::ImageWith(kind, data + 1, size - 1);
        kmfuzz::WithCollection(kind, [&](auto &logs) {
            logs.setModelName(QStringLiteral("KM-7160"));
            logs.ReadBinaryLog(image);
            for (int i = 1; i <= logs.Count(); ++i) {
                auto *log = logs.Item(i);
                log->setInstrument(&instrument);
                Store(*log);
            }
        });
    }

    QList<qint64> keys;
    {
        DbSession db(modMain::DatabasePath());
        QSqlQuery q = db.select(QStringLiteral("SELECT SeqNo FROM Log_head ORDER BY SeqNo"));
        while (q.next())
            keys << q.value(0).toLongLong();
    }
    kmfuzz::WithCollection(kind, [&](auto &logs) {
        using Record = std::remove_pointer_t<decltype(logs.Item(1))>;
        ReLoadAll<Record>(keys);
    });
    if (kind == kmfuzz::SnapShots)
        ReLoadAll<clsLeak>(keys);

    MakeFresh();
    return 0;
}
