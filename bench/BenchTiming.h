#pragma once
// Times a step over several rounds and keeps the fastest, the median and the
// slowest, in milliseconds: the figures the page benchmarks print.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace benchtiming {

struct Figures {
    double best = 0;
    double median = 0;
    double worst = 0;
};

inline Figures Measure(int rounds, const std::function<void()> &step)
{
    QList<double> ms;
    for (int k = 0; k < rounds; ++k) {
        QElapsedTimer t;
        t.start();
        step();
        ms << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2), ms.last()};
}

// One line of figures; with a target above 0, whether the median meets it.
inline void PrintFigures(const char *what, const Figures &f, double target = 0)
{
    std::printf("%-44s best %8.1f ms  median %8.1f ms  worst %8.1f ms", what, f.best, f.median, f.worst);
    if (target > 0)
        std::printf("  target < %.0f ms  %s", target, f.median < target ? "met" : "NOT MET");
    std::printf("\n");
}

// The core count and the load averages (1, 5 and 15 minutes) the figures
// were taken under: the machine may be shared.
inline void PrintMachine(const char *when)
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const QByteArray load = f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').mid(0, 3).join(' ') : "unknown";
    std::printf("%s: %d cores, load %s\n", when, QThread::idealThreadCount(), load.constData());
    std::fflush(stdout);
}

} // namespace benchtiming
