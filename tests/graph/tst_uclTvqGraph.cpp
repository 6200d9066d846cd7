/*
 * Checks the graph control through its public surface: the pixels of its picture, keys and mouse
 * presses that move the cursor or the readout, zoom with the horizontal scroll bar, and printing
 * into a given area of a page. makeGraph builds one standard graph in the order the hosts fill it:
 * series, X values, Y values, events, zoom and range, then Refresh. pixelAt turns twip positions
 * into pixels using the screen's twips per pixel. setPrintArea sets the draw area as fractions of
 * a page. Some tests connect to KeyDown and MouseDown to act as the host, whose handlers can
 * change the values passed by reference before the control acts on them.
 */
#include "GraphFixture.h"
#include "graph/GraphFormat.h"
#include "graph/GraphSurface.h"
#include "graph/uclTvqGraph.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace graphtest;

namespace {
// kRed is the packed series colour; renderedPixels converts it with GraphFormat::ToQColor before
// looking for it on the line.
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kWhite = 0xFFFFFF;

// A graph of one red series with a gap at point 5 and an event at point 8,
// filled in the hosts' order.
std::unique_ptr<uclTvqGraph> makeGraph(int points = 11)
{
    auto g = std::make_unique<uclTvqGraph>();
    g->resize(600, 400);
    g->Clear();
    g->AddSample(QStringLiteral("CO"), kRed, QStringLiteral("#0.0"), 10);
    fillX(*g, points);
    for (int i = 0; i < points; ++i)
        g->valueY(0, i, i == 5 ? GraphModel::kNoData : 3.5f);
    // Row 0, mark 0 is placed at the X value of point 8 and flagged; EventCount(0, 1) makes that
    // single mark count, and EventVisible shows the row.
    g->EventX(0, 0, g->valueX(8));
    g->EventFlag(0, 0, QStringLiteral("ALARM"));
    g->EventCount(0, 1);
    g->EventVisible(0, true);
    g->Zoom(1);
    // With zoom 1 and both X bounds at 0, the tests expect the whole X range to be shown, up to
    // the last point's seconds.
    g->MinX(0);
    g->MaxX(0);
    g->MinY(0, 0);
    g->MaxY(0, 10);
    // The picture is drawn only here, after every setting above; the tests read Picture() straight
    // after makeGraph returns.
    g->Refresh();
    return g;
}

QColor pixelAt(const QImage &img, float xTwips, float yTwips)
{
    const float tx = GraphSurface::ScreenTwipsPerPixelX();
    const float ty = GraphSurface::ScreenTwipsPerPixelY();
    // The twip position is divided by twips per pixel and truncated; for example, at 15 twips per
    // pixel, x = 1507 twips lands on pixel 100.
    return img.pixelColor(int(xTwips / tx), int(yTwips / ty));
}

// The drawing area the print form gives the graph on a page.
QSizeF setPrintArea(uclTvqGraph &g, const QPaintDevice &page)
{
    // In twips: left at 2% and width 95% of the page width, top at 40% and height 45% of the page
    // height, so the graph must stay between 40% and 85% of the page's height.
    const QSizeF size = GraphSurface::ScaleSizeTwips(page);
    g.SetDrawLeft(float(size.width() * 0.02));
    g.SetDrawTop(float(size.height() * 0.4));
    g.SetDrawWidth(float(size.width() * 0.95));
    g.SetDrawHeight(float(size.height() * 0.45));
    return size;
}

bool allBackground(const QImage &img, int fromRow, int toRow, QColor back)
{
    // Rows from fromRow up to, but not including, toRow are checked; an empty range returns true.
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != back)
                return false;
    return true;
}
} // namespace

class TestTvqGraph : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renderedPixels()
    {
        auto g = makeGraph();
        const QImage img = g->Picture();
        QCOMPARE(img.size(), QSize(600, 400));
        const QColor red = GraphFormat::ToQColor(kRed);
        // yPos and xPos map data values to twips on the picture; mid takes the X halfway between
        // two points, so each check falls on a line segment rather than on a point.
        const float y = g->yPos(3.5f);
        auto mid = [&](int a, int b) { return (g->xPos(float(g->Seconds(a))) + g->xPos(float(g->Seconds(b)))) / 2; };
        QCOMPARE(pixelAt(img, mid(1, 2), y), red);
        QCOMPARE(pixelAt(img, mid(5, 6), y), red);                    // flat stretch after the gap
        QCOMPARE(pixelAt(img, mid(4, 5), y), QColor(Qt::white));      // the gap itself
        // Frame in the scale colour (black) on the left edge of the plot.
        QCOMPARE(pixelAt(img, g->PlotLeft(), g->PlotTop() + g->PlotHeight() * 0.45f), QColor(Qt::black));
        // The event mark hangs above its row (bottom - 600 for a single series), filled in the series colour.
        QCOMPARE(g->EventRowY(0), g->PlotBottom() - 600);
        QCOMPARE(pixelAt(img, g->xPos(float(g->Seconds(8))), g->EventRowY(0) - 55), red);
        // The cursor is never part of the picture.
        QVERIFY(g->CursorShown());
        // Moving the cursor must leave Picture() equal to the image taken before the move.
        QTest::keyClick(g->picGraph(), Qt::Key_Right);
        QCOMPARE(g->CursorGeometry().index, 1);
        QCOMPARE(g->Picture(), img);
        // A 9-point font comes back after the smaller event texts.
        QCOMPARE(g->Font().pointSizeF(), QApplication::font().pointSizeF());
    }

    void redrawWithoutSamplesShowsBackground()
    {
        auto g = makeGraph();
        // Clear drops the series, so the Refresh draws nothing but the grey background set just
        // before it, and the cursor goes off with no data.
        g->BackColor(GraphFormat::FromRgb(240, 240, 240));
        g->Clear();
        g->Refresh();
        const QImage img = g->Picture();
        QVERIFY(allBackground(img, 0, img.height(), QColor(240, 240, 240)));
        QVERIFY(!g->CursorShown());
    }

    void autoRedrawOffKeepsPicture()
    {
        auto g = makeGraph();
        // With AutoRedraw off, a resize keeps the old 600x400 picture until Refresh draws it again
        // at the new size.
        g->AutoRedraw(false);
        g->resize(300, 200);
        QCOMPARE(g->Picture().size(), QSize(600, 400));
        g->Refresh();
        QCOMPARE(g->Picture().size(), QSize(300, 200));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<float>("from");
        QTest::addColumn<float>("cursor");
        QTest::addColumn<float>("offset");
        // Every row starts at index 20. Plain arrows move the cursor one point and Shift arrows
        // move it ten. Up and Down change the readout offset instead (Up by -1, Shift+Down by 10).
        // Any other key changes nothing.
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 20.0f << 21.0f << 0.0f;
        QTest::newRow("shift right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 20.0f << 30.0f << 0.0f;
        QTest::newRow("shift left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 20.0f << 10.0f << 0.0f;
        QTest::newRow("up moves the readout") << int(Qt::Key_Up) << 0 << 20.0f << 20.0f << -1.0f;
        QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 20.0f << 20.0f << 10.0f;
        QTest::newRow("other key") << int(Qt::Key_A) << 0 << 20.0f << 20.0f << 0.0f;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(float, from);
        // 100 points leave room for a ten-point step either way from index 20.
        auto g = makeGraph(100);
        g->CursorIndex(from);
        QTest::keyClick(g->picGraph(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(g->CursorIndex(), "cursor");
        QTEST(g->ReadoutOffset(), "offset");
    }

    void hostSeesInputFirst()
    {
        auto g = makeGraph(100);
        g->CursorIndex(50);
        int downs = 0;
        // The key code arrives by reference; setting it to 0 makes the control ignore the key, so
        // the cursor stays at 50.
        connect(g.get(), &uclTvqGraph::KeyDown, g.get(), [&](qint16 &code, qint16 &) {
            ++downs;
            code = 0; // the host swallows the key
        });
        QTest::keyClick(g->picGraph(), Qt::Key_Right);
        QCOMPARE(downs, 1);
        QCOMPARE(g->CursorIndex(), 50.0f);

        // The press lands where the host's handler left X.
        const float target = g->xPos(float(g->Seconds(70))) - 1;
        // The handler moves X to 1 twip left of point 70, whatever was pressed; the cursor then
        // lands on 70, so the control uses the X the handler left, not the pixel at (10, 100).
        connect(g.get(), &uclTvqGraph::MouseDown, g.get(), [&](qint16 &, qint16 &, float &x, float &) { x = target; });
        QTest::mouseClick(g->picGraph(), Qt::LeftButton, {}, QPoint(10, 100));
        QCOMPARE(g->CursorIndex(), 70.0f);
    }

    void mousePressPutsCursor()
    {
        auto g = makeGraph(100);
        float pressedX = -1;
        qint16 pressedButton = 0;
        connect(g.get(), &uclTvqGraph::MouseDown, g.get(), [&](qint16 &b, qint16 &, float &x, float &) {
            pressedButton = b;
            pressedX = x;
        });
        const float tpp = GraphSurface::ScreenTwipsPerPixelX();
        // One pixel right of point 40; the test expects the cursor on 41.
        const int px = int(g->xPos(float(g->Seconds(40))) / tpp) + 1; // just right of point 40
        QTest::mouseClick(g->picGraph(), Qt::RightButton, {}, QPoint(px, 100));
        // The right button arrives as 2, and X arrives as the pressed pixel times twips per pixel.
        QCOMPARE(pressedButton, qint16(2));
        QCOMPARE(pressedX, float(px) * tpp);
        QCOMPARE(g->CursorIndex(), 41.0f);
    }

    void zoomAndScroll()
    {
        auto g = makeGraph(100);
        // At zoom 4 over 100 points, the test expects the bar shown with a maximum of 74 and a
        // page step of 24, with the view ending at point 24.
        g->Zoom(4);
        QScrollBar *bar = g->hslWidth();
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->maximum(), 74);
        QCOMPARE(bar->pageStep(), 24);
        QCOMPARE(g->MaxX(), float(g->Seconds(24)));
        g->CursorIndex(80);
        g->Refresh();
        QCOMPARE(g->CursorIndex(), 24.0f); // pulled back into the window
        bar->setValue(74);
        QCOMPARE(g->MinX(), float(g->Seconds(74)));
        QCOMPARE(g->MaxX(), float(g->Seconds(99)));
        g->Zoom(0); // refused: the old zoom stays
        QCOMPARE(g->Zoom(), qint16(4));
        g->Zoom(1);
        // Back at zoom 1, the bar hides and resets to 0, while the view still reaches point 99.
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 0);
        QCOMPARE(g->MaxX(), float(g->Seconds(99)));
        g->Clear();
        g->SampleCount(1);
        g->Zoom(5); // one X point: ignored
        QCOMPARE(g->Zoom(), qint16(1));
    }

    void drawsInsideTheGivenArea()
    {
        auto g = makeGraph(400);
        // Row 1000 gets one mark at X point 360; with row 0 hidden, it is the shared mark checked
        // below.
        g->EventFlag(1000, 360, QStringLiteral("Alarm"));
        g->EventVisible(1000, true);
        g->EventVisible(0, false);
        // Painting onto a white 800x1000 image lets the test read where PrintGraph drew.
        QImage page(800, 1000, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        const QSizeF size = setPrintArea(*g, page);
        g->PrintGraph(p);
        p.end();
        // DrawObj is null again once PrintGraph returns, so the graph holds no reference to the
        // page painter.
        QCOMPARE(g->DrawObj(), nullptr);
        QVERIFY(!g->CursorShown()); // the cursor stays off paper and off the cleared picture
        QVERIFY(g->PlotTop() > g->SetDrawTop());
        QVERIFY(g->PlotBottom() < g->SetDrawTop() + g->SetDrawHeight());
        QVERIFY(g->PlotLeft() + g->PlotWidth() <= g->SetDrawLeft() + g->SetDrawWidth());
        // The draw area's top in pixels is 40% of the page height in twips, divided by the page's
        // twips per pixel; nothing may be drawn above it, and something must be drawn below it.
        const int areaTop = int(size.height() * 0.4 / GraphSurface::TwipsPerPixelY(page));
        QVERIFY(allBackground(page, 0, areaTop, QColor(Qt::white)));
        QVERIFY(!allBackground(page, areaTop, page.height(), QColor(Qt::white)));
        // The shared mark at X point 360 points up from plot bottom - 300.
        QCOMPARE(g->SharedEventRowY(), g->PlotBottom() - 300);
        // 60 twips below the shared row's Y lies inside the mark that points up from there.
        QCOMPARE(pixelAt(page, g->xPos(float(g->Seconds(360))), g->PlotBottom() - 300 + 60), QColor(1, 0, 0));
        // The control's own picture is cleared while the graph goes elsewhere.
        QVERIFY(allBackground(g->Picture(), 0, g->Picture().height(), QColor(Qt::white)));
    }

    void printsToPdf()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("graph.pdf"));
        auto g = makeGraph(400);
        g->DrawLineWidth(2);
        g->ScaleLineWidth(1);
        // The high-resolution printer has its own resolution, so setPrintArea gives sizes that
        // differ from those of the image page in the test above.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        setPrintArea(*g, printer);
        g->PrintGraph(painter);
        QVERIFY(painter.end());
        QVERIFY(g->PlotTop() > g->SetDrawTop());
        QVERIFY(g->PlotLeft() + g->PlotWidth() <= g->SetDrawLeft() + g->SetDrawWidth());
        QVERIFY(QFileInfo(file).size() > 0);
    }
};

KM_TEST_MAIN_CLASS(TestTvqGraph)
#include "tst_uclTvqGraph.moc"
