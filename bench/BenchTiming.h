#pragma once
// Times a step over several rounds and keeps the fastest, the median and the
// slowest, in milliseconds: the figures the page benchmarks print.
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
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

} // namespace benchtiming
