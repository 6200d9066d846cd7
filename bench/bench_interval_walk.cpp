// The interval-trend walk (clsIntervals::ReadBinaryLog on an image in memory)
// on generated rings: one long log over 250 pages, a ring full of short logs,
// and the same with logs cut off without trailer mixed in. Prints for each
// ring its logs, pages and samples as built, then the fastest, median and
// slowest of several rounds of ten walks (after one walk not timed), each
// walk into a fresh collection, and the median walk's time per page. A walk
// that reports anything, or finds other logs or samples than were built,
// fails the run, so a wrong walk is never read as a fast one.
//
// Then rings of a head page and 8, 64 and 255 packed pages (the last the
// whole ring; tests/support/ChainRing.h), whose head readings nest across
// every page's end: a look-ahead that weighs each of them afresh grows some
// 64 times a page. What the walk finds there is not known in advance: the
// run prints it (logs, samples, whether the walk reported, its message's
// first line) and fails only when walks of the same ring disagree. A walk
// over 100 ms is timed alone, one a round. The time per page shows whether
// the walk stays linear in the ring. Not part of the tests.
//
//   bench_interval_walk [rounds [ring...]]
//
// rounds: 15 by default. ring: which rings to time, in that order: long,
// short or cut for the generated ones, a number for packed pages; all of
// them by default (long short cut 8 64 255).
#include "BenchTiming.h"

#include "logs/trend/clsIntervals.h"
#include "support/ChainRing.h"
#include "support/ImageBuilder.h"
#include "support/PreparedDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

using namespace imagebuild;

namespace {

constexpr qint32 kRingFirst = 0x40000;
constexpr qint32 kPage = 0x100;
constexpr int kInterval = 60;
// A walk takes about a millisecond: a round times several, for figures
// finer than the timer's noise.
constexpr int kWalksPerRound = 10;

// A ring laid out as the detector fills its pages: a piece that does not fit
// in the rest of its page starts the next page, whose rest stays erased.
struct Ring {
    const char *name = "";
    ImageBuilder image;
    qint32 at = kRingFirst;
    int logs = 0;
    int cut = 0; // logs without trailer
    qint64 samples = 0; // of every gas, repeats counted
    qint64 events = 0;

    qint32 endOf(const QList<QByteArray> &pieces) const
    {
        qint32 p = at;
        for (const QByteArray &piece : pieces)
            p = PiecePlace(p, piece.size()) + qint32(piece.size());
        return p;
    }
    void put(const QList<QByteArray> &pieces)
    {
        for (const QByteArray &piece : pieces) {
            at = PiecePlace(at, piece.size());
            image.write(at, piece);
            at += qint32(piece.size());
        }
    }
    int pages() const { return (at - kRingFirst + kPage - 1) / kPage; }
};

QByteArray Date(int logNo, qint64 seconds)
{
    const QDateTime t = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(logNo) * 3600 + seconds);
    return DateBytes(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                     t.time().second());
}

// A detector with CH4, O2, CO, H2S and CO2; a log lists the first gases.
QByteArray Head(int logNo, int gases)
{
    static const GasEntry kGases[] = {{0x02, "CH4", 1000, 0, 0x11}, {0x03, "O2", 250, 0, 0x01},
                                      {0x04, "CO", 500, 0, 0x20},   {0x05, "H2S", 1000, 0, 0x21},
                                      {0x06, "CO2", 500, 0, 0x02}};
    Header h;
    h.logNo = quint16(logNo);
    h.serial = "SN71600042";
    h.interval = kInterval;
    h.date = Date(logNo, 0);
    for (int g = 0; g < gases; ++g)
        h.gases << kGases[g];
    return HeaderBytes(h);
}

QByteArray Trailer(int logNo, int gases, qint64 samples)
{
    QList<Statistic> stats;
    for (int g = 0; g < gases; ++g)
        stats << Statistic{quint8(0x20 + g), 150, 900, 100};
    return TrailerBytes(stats, Date(logNo, samples / gases * kInterval));
}

const QByteArray kMarker("\xEE\xEE", 2);

// One log of five gases: head, one data block filling the pages (an event
// among every sixteen records) and a trailer, ending in page 249.
Ring OneLongLog()
{
    Ring r;
    r.name = "one long log";
    constexpr int gases = 5;
    r.put({Head(1, gases)});
    const QByteArray trailer = Trailer(1, gases, 16000);
    for (int k = 0;; ++k) {
        const bool event = k % 16 == 5;
        QByteArray rec = event ? EventRecord(k % gases, 3, 2) : ValueRecord(k % gases, quint16(100 + k % 900), 1);
        if (k == 0)
            rec.prepend(kMarker);
        if (r.endOf({rec, trailer}) > kRingFirst + 250 * kPage)
            break;
        r.put({rec});
        ++(event ? r.events : r.samples);
    }
    r.put({trailer});
    r.logs = 1;
    return r;
}

// Short logs (1 to 5 gases, 3 to 8 records) from the ring's first page up to
// its last, which stays blank; with cutOff, one log in four has no trailer
// and the next head follows at once.
Ring ShortLogs(bool cutOff)
{
    QRandomGenerator rng(7160);
    Ring r;
    r.name = cutOff ? "short logs, a quarter cut off" : "full ring of short logs";
    for (int n = 1;; ++n) {
        const int gases = 1 + int(rng.bounded(5));
        const int records = 3 + int(rng.bounded(6));
        QList<QByteArray> pieces{Head(n, gases)};
        qint64 samples = 0, events = 0;
        for (int k = 0; k < records; ++k) {
            // A value first: an event of gas 0 there would make the block
            // read as a head as well, which is not what is timed here.
            const bool event = k > 0 && rng.bounded(5) == 0;
            const int repeat = 1 + int(rng.bounded(3));
            QByteArray rec = event ? EventRecord(int(rng.bounded(gases)), quint16(rng.bounded(60)), 2)
                                   : ValueRecord(k % gases, quint16(100 + rng.bounded(900)), repeat);
            if (k == 0)
                rec.prepend(kMarker);
            pieces << rec;
            if (event)
                ++events;
            else
                samples += repeat;
        }
        const bool closed = !cutOff || rng.bounded(4) != 0;
        if (closed)
            pieces << Trailer(n, gases, samples);
        if (r.endOf(pieces) > kRingFirst + 255 * kPage)
            break;
        r.put(pieces);
        ++r.logs;
        r.cut += closed ? 0 : 1;
        r.samples += samples;
        r.events += events;
    }
    return r;
}

// What one walk found.
struct Found {
    bool whole = false;
    int logs = 0;
    qint64 samples = 0;
    QString message;
    bool operator==(const Found &) const = default;
};

Found Walk(const modBinaryDump::Image &image)
{
    clsIntervals logs;
    Found f;
    f.whole = logs.ReadBinaryLog(image);
    f.logs = logs.Count();
    for (int i = 1; i <= logs.Count(); ++i)
        for (int g = 0; g < 5; ++g)
            f.samples += logs.Item(i)->SampleCounter(g);
    f.message = logs.MessageString();
    return f;
}

void PrintFound(const char *what, const Found &w)
{
    const QStringList lines = w.message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::printf("  %s: %s, %d logs, %lld samples", what, w.whole ? "whole" : "reported", w.logs,
                static_cast<long long>(w.samples));
    if (!lines.isEmpty())
        std::printf(", message of %lld lines: %s", static_cast<long long>(lines.size()),
                    qPrintable(lines.first().trimmed()));
    std::printf("\n");
}

// Walks for the rounds, walks walks a round, each into a fresh collection;
// what every walk found goes to found. A walk is timed with the count of
// what it found and the collection's clean-up: each walk then finds the
// allocator as the walk before left it, as an import of image after image
// does.
benchtiming::Figures TimeWalks(const modBinaryDump::Image &image, int rounds, int walks, QList<Found> &found)
{
    found.reserve(rounds * walks);
    return benchtiming::Measure(rounds, [&] {
        for (int k = 0; k < walks; ++k)
            found << Walk(image);
    });
}

void PrintTimes(int walks, int pages, const benchtiming::Figures &f)
{
    benchtiming::PrintFigures(qPrintable(QStringLiteral("  %1 walk(s)").arg(walks)), f);
    const double walk = f.median / walks;
    std::printf("  median walk %.3f ms over %d pages: %.2f us a page\n", walk, pages, walk * 1000 / pages);
    std::fflush(stdout);
}

// Times the walks of a generated ring and checks every walk; false when one
// reported something or found other logs.
bool Time(const Ring &ring, int rounds)
{
    const modBinaryDump::Image image = ring.image.image();
    std::printf("%s: %d logs (%d without trailer), %d pages, %lld samples, %lld events\n", ring.name, ring.logs,
                ring.cut, ring.pages(), static_cast<long long>(ring.samples), static_cast<long long>(ring.events));
    Walk(image); // the first walk pays for warming the allocator and the caches
    QList<Found> found;
    const benchtiming::Figures f = TimeWalks(image, rounds, kWalksPerRound, found);
    bool ok = true;
    for (qsizetype k = 0; k < found.size(); ++k) {
        const Found &w = found[k];
        if (!w.whole || !w.message.isEmpty() || w.logs != ring.logs || w.samples != ring.samples) {
            std::printf("  walk %lld: %s, %d logs and %lld samples found: %s\n", static_cast<long long>(k + 1),
                        w.whole ? "whole" : "failed", w.logs, static_cast<long long>(w.samples),
                        qPrintable(w.message));
            ok = false;
        }
    }
    std::printf("  found %d logs, nothing reported: %s\n", found.first().logs, ok ? "yes" : "NO");
    PrintTimes(kWalksPerRound, ring.pages(), f);
    return ok;
}

// Times the walks of the ring of a head page and copies packed pages. What
// a walk finds there is not known in advance: it is printed, and the run
// fails only when walks disagree. A walk over 100 ms is timed alone: ten
// of them a round would make the rounds of a slow walk take minutes, while
// a bound far above a linear walk of the whole ring (some 10 ms) keeps the
// number of walks a round from changing run by run on a busy machine.
bool TimePacked(int copies, int rounds)
{
    const int pages = copies + 1;
    ImageBuilder b;
    b.write(kRingFirst, ChainRing(copies));
    const modBinaryDump::Image image = b.image();
    std::printf("packed pages: a head page and %d packed pages, %d pages\n", copies, pages);
    std::fflush(stdout); // a run cut off by a time limit still says which ring it was on
    QElapsedTimer t;
    t.start();
    const Found first = Walk(image);
    const double firstMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("  first walk, not among the rounds: %.1f ms\n", firstMs);
    PrintFound("first walk found", first);
    std::fflush(stdout);
    const int walks = firstMs > 100 ? 1 : kWalksPerRound;
    QList<Found> found;
    const benchtiming::Figures f = TimeWalks(image, rounds, walks, found);
    int differing = 0;
    for (qsizetype k = 0; k < found.size(); ++k) {
        if (found[k] == first)
            continue;
        if (++differing <= 3)
            PrintFound(qPrintable(QStringLiteral("walk %1 found").arg(k + 1)), found[k]);
    }
    std::printf("  walks that found otherwise than the first: %d of %lld\n", differing,
                static_cast<long long>(found.size()));
    PrintTimes(walks, pages, f);
    return differing == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? qMax(1, args[1].toInt()) : 15;
    QStringList rings = args.mid(2);
    if (rings.isEmpty())
        rings = {QStringLiteral("long"), QStringLiteral("short"), QStringLiteral("cut"), QStringLiteral("8"),
                 QStringLiteral("64"), QStringLiteral("255")};
    for (const QString &r : std::as_const(rings)) {
        bool number = false;
        const int copies = r.toInt(&number);
        if (number ? copies < 0 || copies > 255
                   : r != QLatin1String("long") && r != QLatin1String("short") && r != QLatin1String("cut")) {
            std::fprintf(stderr, "usage: %s [rounds [long | short | cut | packed pages 0..255]...]\n", argv[0]);
            return 2;
        }
    }
    // Trend files and the database go to a temporary folder, never the
    // checkout.
    PreparedDatabase db;
    if (!db.isReady()) {
        std::printf("database could not be prepared\n");
        return 1;
    }
    benchtiming::PrintMachine("walks timed");
    bool ok = true;
    for (const QString &r : std::as_const(rings)) {
        if (r == QLatin1String("long"))
            ok = Time(OneLongLog(), rounds) && ok;
        else if (r == QLatin1String("short"))
            ok = Time(ShortLogs(false), rounds) && ok;
        else if (r == QLatin1String("cut"))
            ok = Time(ShortLogs(true), rounds) && ok;
        else
            ok = TimePacked(r.toInt(), rounds) && ok;
    }
    benchtiming::PrintMachine("walks done");
    return ok ? 0 : 1;
}
