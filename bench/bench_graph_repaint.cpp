// Repaint time of the trend graph at its largest: five series of 16361 points
// and 2048 event marks on a 1920 x 1080 control. Prints the mean time per
// repaint; an optional argument names a PNG file that receives the picture.
#include "graph/BusyGraph.h"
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

    graphtest::BusyGraph busy;
    busy.size = QSize(1920, 1080);
    busy.points = GraphModel::kMaxSamples + 1;
    busy.marksPerSeries = 410;
    busy.title = QStringLiteral("Data Browse (bench)");
    uclTvqGraph g;
    const int written = graphtest::FillBusyGraph(g, busy);
    const int points = busy.points;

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
