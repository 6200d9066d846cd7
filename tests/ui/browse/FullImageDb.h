#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "instrument/clsInstrument.h"
#include "logs/events/clsEventCollections.h"
#include "logs/snapshot_history/clsHistorys.h"
#include "logs/snapshot_history/clsSnapShots.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "support/FullImage.h"

#include <type_traits>

// A database filled from a full memory image through the logs' own readers
// and stores, as a download does.
namespace fullimage {

inline const QString kModel = QStringLiteral("KM-7160");

template <typename Logs>
void Store(const QString &imagePath, clsInstrument &instrument)
{
    Logs logs;
    logs.setModelName(kModel);
    logs.setInstruments(&instrument);
    logs.ReadBinaryLog(imagePath);
    for (int i = 1; i <= logs.Count(); ++i) {
        auto *log = logs.Item(i);
        log->setInstrument(&instrument);
        if constexpr (std::is_same_v<Logs, clsHistorys>)
            log->HistoryUpdate();
        else
            log->Update();
    }
}

inline bool Fill(const QString &imagePath)
{
    if (!imagebuild::FullImage().save(imagePath))
        return false;
    clsInstrument instrument;
    DbBatch batch(modMain::DatabasePath()); // one connection and one flush, as an import does
    Store<clsIntervals>(imagePath, instrument);
    Store<clsSnapShots>(imagePath, instrument);
    Store<clsAlarms>(imagePath, instrument);
    Store<clsAlarmEvents>(imagePath, instrument);
    Store<clsTroubleEvents>(imagePath, instrument);
    Store<clsHistorys>(imagePath, instrument);
    Store<clsPowerEvents>(imagePath, instrument);
    return batch.close();
}

// One calibration history of two dates, stored through its own reader.
inline bool StoreCalibration(const QString &imagePath)
{
    using namespace imagebuild;
    ImageBuilder b;
    for (int k = 0; k < 2; ++k) {
        Header h = FiveGasHeader(300 + k, k);
        h.lunchBreak = 0; // the kind byte: calibration
        QByteArray entries;
        for (int g = 0; g < 3; ++g)
            entries += char(0x60 + g) + Word(quint16(200 + g)) + Word(quint16(209 + g));
        b.write(0x70000 + k * 0x100, (HeaderBytes(h) + QByteArray(2, '\0') + entries + char(0xFF)).left(256));
    }
    if (!b.save(imagePath))
        return false;
    clsInstrument instrument;
    Store<clsHistorys>(imagePath, instrument);
    return true;
}

// SeqNo of the first stored log of a kind, 0 when there is none.
inline qint64 FirstOf(int types)
{
    DbSession db(modMain::DatabasePath());
    return db.scalar(QStringLiteral("SELECT MIN(SeqNo) FROM Log_head WHERE Types = ?"), {types}).toLongLong();
}

} // namespace fullimage
