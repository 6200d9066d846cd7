#include "foundation/modDate.h"
#include "graph/uclTvqGraph.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <cmath>

namespace {

// A busy picture: five series with gaps and 600 event marks of three texts
// (many overlapping, some at the plot's edges), as the trend pages show a
// long log.
void fillBusyGraph(uclTvqGraph &g)
{
    g.resize(960, 540);
    g.Clear();
    const quint32 colors[5] = {0x00FF00, 0xFF0000, 0x0080FF, 0x0000FF, 0xFF00FF};
    const char *names[5] = {"CH4", "O2", "CO", "H2S", "LEL"};
    for (int s = 0; s < 5; ++s)
        g.AddSample(QString::fromLatin1(names[s]), colors[s], QStringLiteral("#0.0"), s == 1 ? 25 : 100);
    g.TitleTop(QStringLiteral("Data Browse"));
    g.TitleBottom(QStringLiteral("Sampling Date/Time"));
    const double start = modDate::MakeDate(2026, 1, 1);
    const int points = 3001;
    for (int i = 0; i < points; ++i) {
        g.valueX(i, modDate::AddSeconds(start, qint64(i) * 10));
        for (int s = 0; s < 5; ++s)
            g.valueY(s, i, i % 397 == 0 ? -0.01f : float(20 + 15 * std::sin(i / 90.0 + s) + s * 5));
    }
    const char *flags[3] = {"ALARM", "WARN", "STEL"};
    for (int s = 0; s < 5; ++s) {
        int k = 0;
        for (; k < 120; ++k) {
            g.EventX(s, k, g.valueX((k * 25 + s * 7) % points));
            g.EventFlag(s, k, QString::fromLatin1(flags[(k + s) % 3]));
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
    g.Refresh();
}

} // namespace

class TestGraphPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The picture stays what the renderer drew before its marks were made
    // faster, pixel for pixel.
    void busyPictureMatchesReference()
    {
        uclTvqGraph g;
        fillBusyGraph(g);
        const QImage actual = g.Picture().convertToFormat(QImage::Format_RGB32);
        // Whatever fails, the picture drawn is kept for a look.
        const QString saved = QDir::temp().filePath(QStringLiteral("busy_graph_actual.png"));
        const QString path = QFINDTESTDATA("reference/busy_graph.png");
        const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
        if (reference.isNull() || reference.size() != actual.size())
            actual.save(saved);
        QVERIFY2(!reference.isNull(), qPrintable(QStringLiteral("no reference picture; the one drawn is in ") + saved));
        QCOMPARE(actual.size(), reference.size());
        qint64 differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < actual.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            const auto *r = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
            for (int x = 0; x < actual.width(); ++x)
                if (a[x] != r[x] && differing++ == 0)
                    first = QPoint(x, y);
        }
        if (differing > 0) {
            actual.save(saved);
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3); the picture drawn is in %4")
                                 .arg(differing)
                                 .arg(first.x())
                                 .arg(first.y())
                                 .arg(saved)));
        }
    }
};

KM_TEST_MAIN_CLASS(TestGraphPicture)
#include "tst_GraphPicture.moc"
