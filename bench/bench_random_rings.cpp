// Reads many random interval-trend rings (tests/support/RandomRings.h) through
// the walk and compares every log with what was built. Prints the logs lost
// (not found, or found with other samples, events or statistics), the logs
// made up, those of them in rings the walk did not report (lost or made up
// silently), and the rings reported failed although every block in them is
// as a detector writes it, counted by each cause the walk names, with one
// example of each and the number of every such ring. Not part of the tests.
//
//   bench_random_rings [rings [seed [first]]]   (100000 rings from seed 7160 by default; with
//   first, the rings before it are made but not read)
#include "support/RandomRingCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rings = args.size() > 1 ? args[1].toInt() : 100000;
    const quint32 seed = args.size() > 2 ? args[2].toUInt() : 7160;
    const int first = args.size() > 3 ? args[3].toInt() : 0;
    QRandomGenerator rng(seed);
    qint64 built = 0, lost = 0, madeUp = 0, reported = 0, wrapped = 0, silentLost = 0, silentMadeUp = 0;
    // Logs lost that no block whose records end where its head reading
    // ends explains, reported or not.
    qint64 lostElsewhere = 0;
    QMap<QString, qint64> shapes, ringShapes;
    // Rings reported failed, by each cause the walk named, with the first
    // ring of each cause as an example.
    QMap<QString, qint64> causes, causesWhole;
    QMap<QString, QString> examples;
    QMap<QString, QStringList> numbers; // every ring reported of each cause
    static const QRegularExpression causeOf(QStringLiteral("^\\d+ block\\(s\\) of the interval trend (.*?) \\(first at.*$"));
    int shown = 0, shownLoss = 0;
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rings; ++r) {
        const randomrings::Ring ring = randomrings::MakeRing(rng, r % 2 == 1);
        if (r < first)
            continue;
        const randomrings::Outcome o = randomrings::Check(ring);
        built += o.built;
        lost += o.lost;
        madeUp += o.madeUp;
        reported += o.reported ? 1 : 0;
        if (!o.reported) {
            silentLost += o.lost;
            silentMadeUp += o.madeUp;
        }
        for (const QString &f : o.faults)
            lostElsewhere += f.contains(QLatin1String("ending where its head reading ends")) ? 0 : 1;
        QSet<QString> named;
        for (const QString &line : o.message.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = causeOf.match(line);
            const QString cause = m.hasMatch() ? m.captured(1) : line;
            named.insert(cause);
            if (!examples.contains(cause))
                examples.insert(cause, QStringLiteral("ring %1 (%2 IDs%3): %4")
                                           .arg(r)
                                           .arg(QLatin1String(r % 2 ? "random" : "realistic"))
                                           .arg(QLatin1String(ring.wrapped ? ", wrapped" : ""))
                                           .arg(line));
        }
        for (const QString &c : std::as_const(named)) {
            ++causes[c];
            causesWhole[c] += o.lost || o.madeUp ? 0 : 1;
            numbers[c] << QString::number(r) + QLatin1String(o.lost || o.madeUp ? "*" : "");
        }
        wrapped += ring.wrapped ? 1 : 0;
        for (const randomrings::Log &log : ring.logs)
            for (const QString &s : log.shapes)
                ++shapes[s];
        for (const QString &s : ring.shapes)
            ++ringShapes[s];
        // The first rings reported, the first that lost or made up a log,
        // and every ring that did so unreported.
        const bool silent = !o.reported && (o.lost || o.madeUp);
        if ((o.reported && !(o.lost || o.madeUp) && shown++ < 10) || ((o.lost || o.madeUp) && shownLoss++ < 20) ||
            silent) {
            std::printf("ring %d (%s IDs%s): %d lost, %d made up%s%s\n", r, r % 2 ? "random" : "realistic",
                        ring.wrapped ? ", wrapped" : "", o.lost, o.madeUp, o.reported ? ", reported: " : "",
                        qPrintable(o.message));
            for (const QString &f : o.faults.mid(0, 3))
                std::printf("    %s\n", qPrintable(f));
        }
    }
    std::printf("%d rings (%lld wrapped, seed %u) in %.1f s: %lld logs built, %lld lost, %lld made up, %lld rings "
                "reported failed; in rings not reported %lld lost, %lld made up; %lld lost in logs whose records "
                "end nowhere a head reading ends\n",
                rings, wrapped, seed, double(timer.elapsed()) / 1000.0, built, lost, madeUp, reported, silentLost,
                silentMadeUp, lostElsewhere);
    // The rings of each cause, and how many of them hold every log right;
    // those that lost or made up a log are starred.
    for (auto it = causes.cbegin(); it != causes.cend(); ++it)
        std::printf("  rings reported: %lld (%lld with every log right): %s\n    e.g. %s\n    rings: %s\n", it.value(),
                    causesWhole.value(it.key()), qPrintable(it.key()), qPrintable(examples.value(it.key())),
                    qPrintable(numbers.value(it.key()).join(QLatin1String(", "))));
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it)
        std::printf("  logs %s: %lld\n", qPrintable(it.key()), it.value());
    for (auto it = ringShapes.cbegin(); it != ringShapes.cend(); ++it)
        std::printf("  rings %s: %lld\n", qPrintable(it.key()), it.value());
    return lost || madeUp || reported ? 1 : 0;
}
