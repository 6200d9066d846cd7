#pragma once
#include "foundation/modDate.h"
#include "graph/uclTvqGraph.h"

#include <QStringList>

#include <cmath>

// A busy trend picture as a long log shows it: five series of sine waves
// with gaps, one X point every 10 s, and rows of event marks, many of them
// overlapping. Shared by the picture test and the repaint benchmark.
namespace graphtest {

struct BusyGraph {
    QSize size;
    int points = 0;
    double period = 300;   // samples per radian of the waves
    int gapEvery = 997;    // every so many samples a gap
    int marksPerSeries = 0;
    int maxMarks = 2048;
    int markStride = 39;   // samples between neighbouring marks
    QStringList flags{QStringLiteral("ALARM")};
    QString title = QStringLiteral("Data Browse");
};

// Fills g and draws it once (the first pass finds the Y ranges); the number
// of marks written.
inline int FillBusyGraph(uclTvqGraph &g, const BusyGraph &b)
{
    g.resize(b.size);
    g.Clear();
    const quint32 colors[5] = {0x00FF00, 0xFF0000, 0x0080FF, 0x0000FF, 0xFF00FF};
    const char *names[5] = {"CH4", "O2", "CO", "H2S", "LEL"};
    for (int s = 0; s < 5; ++s)
        g.AddSample(QString::fromLatin1(names[s]), colors[s], QStringLiteral("#0.0"), s == 1 ? 25 : 100);
    g.TitleTop(b.title);
    g.TitleBottom(QStringLiteral("Sampling Date/Time"));
    const double start = modDate::MakeDate(2026, 1, 1);
    for (int i = 0; i < b.points; ++i) {
        g.valueX(i, modDate::AddSeconds(start, qint64(i) * 10));
        for (int s = 0; s < 5; ++s) {
            const float v = float(20 + 15 * std::sin(i / b.period + s) + s * 5);
            g.valueY(s, i, i % b.gapEvery == 0 ? -0.01f : v);
        }
    }
    int written = 0;
    for (int s = 0; s < 5 && written < b.maxMarks; ++s) {
        int k = 0;
        for (; k < b.marksPerSeries && written < b.maxMarks; ++k, ++written) {
            g.EventX(s, k, g.valueX((k * b.markStride + s * 7) % b.points));
            g.EventFlag(s, k, b.flags[(k + s) % b.flags.size()]);
        }
        g.EventCount(s, qint16(k));
        g.EventVisible(s, true);
    }
    g.SampleCount(qint16(b.points));
    g.Zoom(1);
    g.MinX(0);
    g.MaxX(0);
    g.MinY(0, 0);
    g.MaxY(0, 0);
    g.Refresh();
    return written;
}

} // namespace graphtest
