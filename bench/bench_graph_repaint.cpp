// Repaint time of the trend graph at its largest: five series of 16361 points
// and 2048 event marks on a 1920 x 1080 control. Prints the mean time per
// repaint; an optional argument names a PNG file that receives the picture.
#include "foundation/modDate.h"
#include "graph/GraphRenderer.h"
#include "graph/GraphSurface.h"
#include "graph/uclTvqGraph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    uclTvqGraph g;
    g.resize(1920, 1080);
    g.Clear();
    const quint32 colors[5] = {0x00FF00, 0xFF0000, 0x0080FF, 0x0000FF, 0xFF00FF};
    const char *names[5] = {"CH4", "O2", "CO", "H2S", "LEL"};
    for (int s = 0; s < 5; ++s)
        g.AddSample(QString::fromLatin1(names[s]), colors[s], QStringLiteral("#0.0"), s == 1 ? 25 : 100);
    g.TitleTop(QStringLiteral("Data Browse (bench)"));
    g.TitleBottom(QStringLiteral("Sampling Date/Time"));
    const double start = modDate::MakeDate(2026, 1, 1);
    const int points = g.MaxSamples() + 1;
    for (int i = 0; i < points; ++i) {
        g.valueX(i, modDate::AddSeconds(start, qint64(i) * 10));
        for (int s = 0; s < 5; ++s) {
            const float v = float(20 + 15 * std::sin(i / 300.0 + s) + s * 5);
            g.valueY(s, i, i % 997 == 0 ? -0.01f : v);
        }
    }
    int written = 0;
    for (int s = 0; s < 5 && written < 2048; ++s) {
        int k = 0;
        for (; k < 410 && written < 2048; ++k, ++written) {
            g.EventX(s, k, g.valueX((k * 39 + s * 7) % points));
            g.EventFlag(s, k, QStringLiteral("ALARM"));
        }
        g.EventCount(s, qint16(k));
        g.EventVisible(s, true);
    }
    g.SampleCount(qint16(points));
    g.Zoom(1);
    g.MinX(0);
    g.MaxX(0);
    g.MinY(0, 0);
    g.MaxY(0, 0);
    g.Refresh(); // first pass finds the Y ranges

    const int rounds = 20;
    QElapsedTimer t;
    double total = 0, fastest = 1e9;
    for (int r = 0; r < rounds; ++r) {
        t.restart();
        g.Refresh();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        total += ms;
        fastest = std::min(fastest, ms);
    }
    // The fastest round shows the code's own cost on a machine other work shares.
    std::printf("graph repaint: 5 series x %d points, %d event marks, 1920x1080: %.2f ms per repaint "
                "(fastest %.2f ms)\n",
                points, written, total / rounds, fastest);

    // Where the time goes: each step of the pass on its own.
    QImage img(1920, 1080, QImage::Format_RGB32);
    double layout = 0, scale = 0, series = 0, events = 0;
    for (int r = 0; r < rounds; ++r) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(g.Font());
        GraphSurface surface(p, GraphSurface::Kind::Other, 15, 15);
        t.restart();
        g.CalcLayout(surface.Metrics());
        layout += double(t.nsecsElapsed());
        t.restart();
        GraphRenderer::DrawScale(g, surface, 0xFFFFFF);
        scale += double(t.nsecsElapsed());
        t.restart();
        GraphRenderer::DrawSeries(g, surface);
        series += double(t.nsecsElapsed());
        t.restart();
        GraphRenderer::DrawEvents(g, surface);
        events += double(t.nsecsElapsed());
    }
    std::printf("  layout %.2f ms, scales %.2f ms, series %.2f ms, event marks %.2f ms\n", layout / 1e6 / rounds,
                scale / 1e6 / rounds, series / 1e6 / rounds, events / 1e6 / rounds);
    if (argc > 1)
        g.Picture().save(QString::fromLocal8Bit(argv[1]));
    return 0;
}
