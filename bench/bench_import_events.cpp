// Import (parse and store) of a memory image whose event regions are full:
// 256 alarm-event blocks, 256 trouble-event blocks and 256 power-event
// blocks, once into an empty database and again into the database that
// already holds them (every event a duplicate). Prints times and rows per second.
#include "foundation/DbSession.h"
#include "instrument/clsInstrument.h"
#include "logs/events/clsEventCollections.h"
#include "support/FullImage.h"
#include "support/PreparedDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace imagebuild;

namespace {

struct Figures {
    qint64 ms = 0;
    qint64 walkMs = 0;
    qint64 logs = 0;
};

template <typename Logs>
void Store(Logs &logs, clsInstrument &inst, const QString &image, Figures &f, QElapsedTimer &t, qint64 &walk)
{
    logs.setModelName(QStringLiteral("KM-7160"));
    logs.setInstruments(&inst);
    const qint64 before = t.elapsed();
    logs.ReadBinaryLog(image);
    walk += t.elapsed() - before;
    for (int i = 1; i <= logs.Count(); ++i)
        logs.Item(i)->Update();
    f.logs += logs.Count();
}

Figures Import(const QString &image)
{
    clsInstrument inst;
    inst.setSerialNo(QStringLiteral("SN0"));
    QElapsedTimer t;
    t.start();
    Figures f;
    clsAlarmEvents alarms;
    clsTroubleEvents troubles;
    clsPowerEvents powers;
    {
        // As the program's image import does: one connection for the import,
        // flushed to disk when it ends.
        DbBatch batch(modMain::DatabasePath());
        Store(alarms, inst, image, f, t, f.walkMs);
        Store(troubles, inst, image, f, t, f.walkMs);
        Store(powers, inst, image, f, t, f.walkMs);
    }
    f.ms = t.elapsed();
    return f;
}

qint64 Rows()
{
    DbSession db(modMain::DatabasePath());
    qint64 n = 0;
    for (const char *table : {"Log_head", "Alarm_Event", "Trouble_Event", "Power_Event"})
        n += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PreparedDatabase db;
    if (!db.isReady()) {
        std::printf("database could not be prepared\n");
        return 1;
    }
    ImageBuilder b;
    FillPowerRegion(b);
    FillEventRegion(b, 0x50000);
    FillEventRegion(b, 0x60000);
    b.save(db.imagePath());

    const Figures first = Import(db.imagePath());
    const qint64 rows = Rows();
    const Figures second = Import(db.imagePath());
    std::printf("event logs in the image: %lld, rows stored %lld\n", static_cast<long long>(first.logs),
                static_cast<long long>(rows));
    std::printf("first import (empty database):  %lld ms (walks %lld ms), %.0f rows/s\n",
                static_cast<long long>(first.ms), static_cast<long long>(first.walkMs),
                first.ms > 0 ? rows * 1000.0 / double(first.ms) : 0.0);
    std::printf("second import (all duplicates): %lld ms (walks %lld ms), rows added %lld\n",
                static_cast<long long>(second.ms), static_cast<long long>(second.walkMs),
                static_cast<long long>(Rows() - rows));
    return 0;
}
