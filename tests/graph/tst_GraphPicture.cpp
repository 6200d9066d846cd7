/*
 * Draws a crowded graph from a fixed recipe and compares it pixel by pixel with a stored reference
 * picture. The recipe is set on a BusyGraph, and FillBusyGraph loads it into a uclTvqGraph. Both
 * the drawn picture and the reference are converted to 32-bit RGB, so their scan lines can be read
 * as QRgb words. When the sizes differ, the reference is missing or any pixel differs, the drawn
 * picture is saved to the temp folder so it can be looked at.
 */
#include "BusyGraph.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QImage>
#include <QTest>

class TestGraphPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The picture stays what the renderer drew before its marks were made
    // faster, pixel for pixel.
    void busyPictureMatchesReference()
    {
        // 600 marks of three texts, many overlapping, some at the plot's edges.
        graphtest::BusyGraph busy;
        // Every field below shapes the picture, so changing any of them means the reference
        // picture has to be drawn again.
        busy.size = QSize(960, 540);
        busy.points = 3001;
        busy.period = 90;
        busy.gapEvery = 397;
        busy.marksPerSeries = 120;
        busy.markStride = 25;
        busy.flags = {QStringLiteral("ALARM"), QStringLiteral("WARN"), QStringLiteral("STEL")};
        uclTvqGraph g;
        graphtest::FillBusyGraph(g, busy);
        // Converting both sides to Format_RGB32 gives them the same pixel layout, whatever format
        // Picture() or the PNG loader returns; without it a scan line could not be read as QRgb
        // values.
        const QImage actual = g.Picture().convertToFormat(QImage::Format_RGB32);
        // Whatever fails, the picture drawn is kept for a look.
        const QString saved = QDir::temp().filePath(QStringLiteral("busy_graph_actual.png"));
        const QString path = QFINDTESTDATA("reference/busy_graph.png");
        const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
        // A missing or differently sized reference stops the test before the loop, which would
        // otherwise index past the smaller image, so the picture is saved here first.
        if (reference.isNull() || reference.size() != actual.size())
            actual.save(saved);
        QVERIFY2(!reference.isNull(), qPrintable(QStringLiteral("no reference picture; the one drawn is in ") + saved));
        QCOMPARE(actual.size(), reference.size());
        qint64 differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < actual.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            const auto *r = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
            // differing++ == 0 is true only for the first mismatch, so first keeps the top-most,
            // then left-most, differing pixel while the count goes on growing.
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
