// Import (parse and store) of a memory image whose trend regions are full of
// logs: once into an empty database, then again into the database that
// already holds them (every log a duplicate). Prints times and rows per second.
#include "foundation/DbSession.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "support/ImageBuilder.h"
#include "support/PreparedDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace imagebuild;

namespace {

Header FiveGasHeader(int log, int minute)
{
    Header h;
    h.logNo = quint16(log);
    for (int g = 0; g < 5; ++g)
        h.gases << GasEntry{quint8(0x02 + g), QByteArray("GAS") + QByteArray::number(g)};
    h.date = DateBytes(2024, 3, 1 + log % 28, log / 28, minute, 0);
    return h;
}

// The interval ring full: 32 logs of 8 pages each (header and data, six
// pages of samples, the last samples and the trailer), events among them.
void FillIntervalRing(ImageBuilder &b)
{
    for (int log = 0; log < 32; ++log) {
        const qint32 base = 0x40000 + log * 8 * 0x100;
        QByteArray first = HeaderBytes(FiveGasHeader(log, 0)) + QByteArray("\xEE\xEE", 2);
        int k = 0;
        for (; first.size() + 4 <= 0x100 - 4; ++k)
            first += (k % 16 == 5) ? EventRecord(k % 5, 3, 2) : ValueRecord(k % 5, quint16(100 + k), 1);
        b.write(base, first);
        for (int p = 1; p < 7; ++p) {
            QByteArray page;
            for (int r = 0; r < 64; ++r, ++k)
                page += (k % 16 == 5) ? EventRecord(k % 5, 3, 2) : ValueRecord(k % 5, quint16(100 + k % 900), 1);
            b.write(base + p * 0x100, page);
        }
        QByteArray last;
        for (int r = 0; r < 20; ++r, ++k)
            last += ValueRecord(k % 5, quint16(100 + k % 900), 1);
        QList<Statistic> stats;
        for (int g = 0; g < 5; ++g)
            stats << Statistic{quint8(0x20 + g), 150, 900, 100};
        last += TrailerBytes(stats, DateBytes(2024, 3, 1 + log % 28, log / 28, 59, 0));
        b.write(base + 7 * 0x100, last);
    }
}

// Nine alarm trends (one sector of the ring stays blank), every sample masked.
void FillAlarmRing(ImageBuilder &b)
{
    for (int s = 0; s < 10; ++s) {
        if (s == 9)
            continue;
        const qint32 sector = 0x10000 + s * 0x3000;
        b.write(sector, HeaderBytes(FiveGasHeader(s, 30)));
        for (int k = 1; k <= 720; ++k)
            b.write(sector + 384 + (k - 1) * 16,
                    AlarmSample(0x1F, {quint16(k), quint16(k + 1), quint16(k + 2), quint16(k + 3), quint16(k + 4)}));
    }
}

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
