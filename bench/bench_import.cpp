// Import (parse and store) of a memory image whose trend regions are full of
// logs: once into an empty database, then again into the database that
// already holds them (every log a duplicate). Prints times and rows per second.
#include "foundation/DbSession.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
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

Figures Import(const QString &image)
{
    QElapsedTimer t;
    t.start();
    Figures f;
    clsIntervals intervals;
    clsAlarms alarms;
    intervals.ReadBinaryLog(image);
    alarms.ReadBinaryLog(image);
    f.walkMs = t.elapsed();
    for (int i = 1; i <= intervals.Count(); ++i)
        intervals.Item(i)->Update();
    for (int i = 1; i <= alarms.Count(); ++i)
        alarms.Item(i)->Update();
    f.ms = t.elapsed();
    f.logs = intervals.Count() + alarms.Count();
    return f;
}

qint64 Count(const char *table)
{
    DbSession db(modMain::DatabasePath());
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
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
    FillIntervalRing(b);
    FillAlarmRing(b);
    b.save(db.imagePath());

    const Figures first = Import(db.imagePath());
    const qint64 heads = Count("Log_head"), events = Count("Interval_Event");
    const Figures second = Import(db.imagePath());
    const qint64 rows = heads + events;
    std::printf("trend logs in the image: %lld (Log_head rows %lld, Interval_Event rows %lld)\n",
                static_cast<long long>(first.logs), static_cast<long long>(heads), static_cast<long long>(events));
    std::printf("first import (empty database):  %lld ms (walks %lld ms), %.0f rows/s\n",
                static_cast<long long>(first.ms), static_cast<long long>(first.walkMs),
                first.ms > 0 ? rows * 1000.0 / double(first.ms) : 0.0);
    std::printf("second import (all duplicates): %lld ms (walks %lld ms), rows added %lld\n",
                static_cast<long long>(second.ms), static_cast<long long>(second.walkMs),
                static_cast<long long>(Count("Log_head") + Count("Interval_Event") - rows));
    return 0;
}
