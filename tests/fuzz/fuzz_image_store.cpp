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
        rec.setSeqNo(qint32(key));
        rec.setModelName(QStringLiteral("KM-7160"));
        rec.ReLoad();
    }
}

} // namespace

namespace {

// A fresh database costs more to create than a run should take; each run
// starts from a copy of one made at start-up.
QByteArray g_freshDatabase;

void PrepareIn(const QString &folder)
{
    Settings().StartFolder = folder;
    Settings().CommandLineDataFolder = folder;
    KM_FUZZ_CHECK(modMain::PrepareDatabase() == modMain::PrepareResult::Ready);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kmfuzz::StartQt();
    static km::ScriptedMessages messages;
    QDir scratch(kmfuzz::Scratch());
    scratch.mkdir(QStringLiteral("template"));
    PrepareIn(scratch.filePath(QStringLiteral("template")));
    QFile db(modMain::DatabasePath());
    KM_FUZZ_CHECK(db.open(QIODevice::ReadOnly));
    g_freshDatabase = db.readAll();
    modMain::ReleaseDatabaseLock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = kmfuzz::Kind(data[0] % kmfuzz::KindCount);
    QDir scratch(kmfuzz::Scratch());
    scratch.mkdir(QStringLiteral("run"));
    const QString folder = scratch.filePath(QStringLiteral("run"));
    kmfuzz::WriteFile(QDir(folder).filePath(QLatin1String(modMain::DatabaseFileName)), g_freshDatabase);
    PrepareIn(folder);
    clsInstrument instrument;
    instrument.setSerialNo(QStringLiteral("SN0001"));
    instrument.setStationID(QStringLiteral("ST01"));
    instrument.setUserID(QStringLiteral("USER01"));
    {
        const modBinaryDump::Image image = kmfuzz::ImageWith(kind, data + 1, size - 1);
        DbBatch batch(modMain::DatabasePath());
        kmfuzz::WithCollection(kind, [&](auto &logs) {
            logs.setModelName(QStringLiteral("KM-7160"));
            logs.ReadBinaryLog(image);
            for (int i = 1; i <= logs.Count(); ++i) {
                auto *log = logs.Item(i);
                log->setInstrument(&instrument);
                Store(*log);
            }
        });
        batch.close();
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

    modMain::ReleaseDatabaseLock();
    QDir(folder).removeRecursively();
    return 0;
}
