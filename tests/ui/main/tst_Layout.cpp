/*
 * Tests MainLayout's layout arithmetic on a LayoutModel, reading back left, top, width, height,
 * visibility and column widths, and in two cases a real window built through SettingsRig.
 * GridModel sets up a single grid for the column-width functions, and ColWidths reads their result
 * back with -1 for columns left alone. FullModel starts from the design sizes with at most one
 * page frame visible. Most expected values are fractions of the given outer size, such as a button
 * column of 12 percent of the width.
 */
#include "SettingsRig.h"

#include "platform/widgets/GridControl.h"
#include "support/TestRegistry.h"
#include "ui/main/MainLayout.h"

#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {
using Widths = QList<double>;

// Sets only the width and column count that the column functions read.
LayoutModel GridModel(const QString &grid, double width, int cols)
{
    LayoutModel m;
    m.at(grid).width = width;
    m.at(grid).cols = cols;
    return m;
}

Widths ColWidths(const LayoutModel &m, const QString &grid, int cols)
{
    Widths w;
    const LayoutItem it = m.value(grid);
    for (int c = 0; c < cols; ++c)
        w << it.colWidths.value(c, -1); // -1: left as it was
    return w;
}

// Each fraMenu frame is visible only when its index equals visiblePage, so -1 hides them all.
LayoutModel FullModel(int visiblePage)
{
    LayoutModel m;
    MainLayout::SetDesignSizes(m);
    for (int i = 0; i < MainLayout::kPageCount; ++i)
        m.at(MainLayout::Indexed("fraMenu", i)).visible = i == visiblePage;
    return m;
}
} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void minimumSizeAndMinimised()
    {
        LayoutModel m = FullModel(0);
        LayoutInputs in;
        in.outerWidth = in.scaleWidth = 10000;
        in.outerHeight = in.scaleHeight = 8000;
        LayoutResult r = MainLayout::Run(m, in);
        // 10000 by 8000 is below the minimum, so both sides are raised, to 11640 by 9000.
        QCOMPARE(r.outerWidth, 11640.0);
        QCOMPARE(r.outerHeight, 9000.0);
        // 0.12 × 11640 = 1396.8 for the buttons, so fraMenu3 is 11640 − 1396.8 − 240 = 10003.2
        // wide, although only page 0 is visible.
        QCOMPARE(m.W("fraMenu3"), 11640 - 0.12 * 11640 - 240); // every frame placed, shown or not

        // Only too low: keeps its width.
        in.outerWidth = in.scaleWidth = 15000;
        r = MainLayout::Run(m, in);
        QCOMPARE(r.outerWidth, 15000.0);
        QCOMPARE(r.outerHeight, 9000.0);

        LayoutModel untouched = FullModel(0);
        untouched.moved.clear();
        // With windowState 1 Run lays nothing out and moves no entry.
        in.windowState = 1;
        QVERIFY(!MainLayout::Run(untouched, in).laidOut);
        QVERIFY(untouched.moved.isEmpty());
    }

    void startSize_data()
    {
        QTest::addColumn<int>("executeCount");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("expected");
        // On a first start the size comes from the screen: on the large one 23040 = 0.8 × 28800
        // and 9720 = 0.6 × 16200.
        QTest::newRow("first start, 800 x 600 pixels") << 1 << QSizeF(12000, 9000) << QSizeF(11640, 8250);
        QTest::newRow("first start, large screen") << 1 << QSizeF(28800, 16200) << QSizeF(23040, 9720);
        QTest::newRow("later start keeps the saved size") << 2 << QSizeF(28800, 16200) << QSizeF(13000, 9500);
        QTest::newRow("no count yet") << 0 << QSizeF(28800, 16200) << QSizeF(13000, 9500);
        // Other counts keep the saved 13000 by 9500, cut to the screen on each side separately, as
        // the last row shows.
        QTest::newRow("saved size beyond the screen is cut to it") << 2 << QSizeF(12000, 9000) << QSizeF(12000, 9000);
        QTest::newRow("saved width beyond the screen") << 2 << QSizeF(12000, 16200) << QSizeF(12000, 9500);
    }
    void startSize()
    {
        QFETCH(int, executeCount);
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, expected);
        QCOMPARE(MainLayout::StartSize(executeCount, screen, QSizeF(13000, 9500)), expected);
    }

    void pageButtonsAndDownloadPage()
    {
        LayoutModel m = FullModel(0);
        LayoutInputs in;
        in.outerWidth = in.scaleWidth = 12000;
        in.outerHeight = in.scaleHeight = 9840;
        QCOMPARE(MainLayout::Run(m, in).page, 0);
        // At 12000 wide the button column is 1440, 12 percent; seven buttons share 9840 − 840, so
        // h is about 1285.7.
        const double BW = 1440, h = (9840 - 840) / 7.0;
        QCOMPARE(m.L("cmdInst0"), 12000 - BW - 120);
        QCOMPARE(m.T("cmdInst5"), 180 + 5 * (h + 120));
        QCOMPARE(m.T("cmdInst6"), 180 + 6 * (h + 120));
        // FW is 12000 − 1440 − 240 = 10320, so rtbLog is 6192 wide and fraDown1 starts at 120 +
        // 6192 + 60 = 6372.
        const double FW = 12000 - BW - 240, FH = 9840 - 180;
        QCOMPARE(m.W("rtbLog"), 0.6 * FW);
        QCOMPARE(m.H("rtbLog"), 0.55 * FH);
        QCOMPARE(m.L("shpStatus2"), 0.6 * FW / 2);
        QCOMPARE(m.L("lblStatus8"), 0.6 * FW / 2 + 200 + 60);
        QCOMPARE(m.L("fraDown1"), 120 + 0.6 * FW + 60);
        QCOMPARE(m.W("fraDown1"), FW - 0.6 * FW - 240);
        // The fraDown2 buttons take nine slots of its height less 900, each followed by a 120 gap.
        const double slot = (m.H("fraDown2") - 900) / 9;
        QCOMPARE(m.T("cmdDown4"), 240 + 4 * (slot + 120));
        QCOMPARE(m.T("cmdInportDat"), 240 + 7 * (slot + 120)); // slots 5 and 6 stay blank
        QVERIFY(!m.visible("cmdDown5"));
        QVERIFY(!m.visible("picOptionToTovan"));
        // The bottom frame ends 120 above the frame height FH.
        QCOMPARE(m.H("fraDown3") + m.T("fraDown3"), FH - 120);
    }

    void firstVisiblePageOnly()
    {
        LayoutModel m = FullModel(-1);
        m.at("fraMenu4").visible = true;
        m.at("fraMenu5").visible = true;
        LayoutInputs in;
        in.outerWidth = in.scaleWidth = 12000;
        in.outerHeight = in.scaleHeight = 9000;
        // With pages 4 and 5 visible only page 4 is laid out, so the option page's grid stays
        // unmoved.
        QCOMPARE(MainLayout::Run(m, in).page, 4);
        QVERIFY(!m.moved.contains("vfgOption"));
        m.at("fraMenu4").visible = m.at("fraMenu5").visible = false;
        QCOMPARE(MainLayout::Run(m, in).page, -1);
    }

    void historyFrames()
    {
        LayoutModel m = FullModel(4);
        // With the last argument true, fraMenu41 takes the whole 8000 less 120 and fraMenu42 is
        // hidden.
        MainLayout::HistoryPage(m, 0, 120, 10000, 8000, true);
        QCOMPARE(m.H("fraMenu41"), 7880.0);
        QVERIFY(!m.visible("fraMenu42"));
        // With false the height is halved: fraMenu41 is 4000 high and fraMenu42 starts 120 below
        // it.
        MainLayout::HistoryPage(m, 0, 120, 10000, 8000, false);
        QCOMPARE(m.H("fraMenu41"), 4000.0);
        QCOMPARE(m.T("fraMenu42"), 4120.0);
        QVERIFY(m.visible("fraMenu42"));
        // The print button's right edge stays on the grid's.
        QCOMPARE(m.L("cmdLastBump") + m.W("cmdLastBump"), m.L("vfgBumpHistory") + m.W("vfgBumpHistory"));
    }

    void columnWidths_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<Widths>("expected");
        QTest::newRow("log 5 EN") << "vfgLog" << 600.0 << 5 << "EN" << Widths{150, 105, 105, 105, -1};
        QTest::newRow("log 5 JP") << "vfgLog" << 600.0 << 5 << "JP" << Widths{120, 120, 120, 120, -1};
        // 25 percent of 614 is 153.5, rounded half to even to 154; 17.5 percent is 107.45, giving
        // 107.
        QTest::newRow("log half to even") << "vfgLog" << 614.0 << 5 << "EN" << Widths{154, 107, 107, 107, -1};
        QTest::newRow("log 6 untouched") << "vfgLog" << 600.0 << 6 << "EN" << Widths{-1, -1, -1, -1, -1, -1};
        QTest::newRow("browse 8") << "vfgBrowse" << 1000.0 << 8 << ""
                                  << Widths{50, 125, 125, 190, 125, 125, 125, 125};
        QTest::newRow("browse 9") << "vfgBrowse" << 1000.0 << 9 << ""
                                  << Widths{50, 160, 70, 120, 120, 120, 120, 120, -1};
        QTest::newRow("browse 1") << "vfgBrowse" << 1000.0 << 1 << "" << Widths{-1};
        QTest::newRow("browse 10") << "vfgBrowse" << 1000.0 << 10 << "" << Widths(10, -1);
        QTest::newRow("summary 5") << "vfgSummary" << 1000.0 << 5 << "" << Widths{260, 185, 185, 185, -1};
        QTest::newRow("summary 2") << "vfgSummary" << 1000.0 << 2 << "" << Widths{260, -1};
        // 540 is 6 percent of 9000 and 940 is (9000 − 540) / 9; the last column stays -1.
        QTest::newRow("history 10") << "vfgHistory" << 9000.0 << 10 << ""
                                    << Widths{540, 940, 940, 940, 940, 940, 940, 940, 940, -1};
        QTest::newRow("history 1") << "vfgHistory" << 9000.0 << 1 << "" << Widths{540};
        QTest::newRow("option 6 EN") << "vfgOption" << 1000.0 << 6 << "EN" << Widths{150, 170, 170, 170, 170, 110};
        QTest::newRow("option other language") << "vfgOption" << 1000.0 << 6 << "FR" << Widths(6, -1);
        QTest::newRow("sensor 5") << "vfgInstSensor" << 1000.0 << 5 << "" << Widths{250, 188, 188, 188, 126};
        QTest::newRow("sensor 1") << "vfgInstSensor" << 1000.0 << 1 << "" << Widths{100};
        QTest::newRow("inst 6") << "vfgInst" << 1000.0 << 6 << "JP" << Widths{190, 250, 120, 120, 120, -1};
        QTest::newRow("inst 5 untouched") << "vfgInst" << 1000.0 << 5 << "EN" << Widths(5, -1);
    }
    void columnWidths()
    {
        QFETCH(QString, grid);
        QFETCH(double, width);
        QFETCH(int, cols);
        QFETCH(QString, lang);
        QFETCH(Widths, expected);
        LayoutModel m = GridModel(grid, width, cols);
        if (grid == "vfgLog")
            MainLayout::LogGridColumns(m, lang);
        else if (grid == "vfgBrowse" || grid == "vfgSummary") {
            m.at("vfgSummary").visible = grid == "vfgSummary";
            MainLayout::BrowseColumns(m);
        } else if (grid == "vfgHistory")
            MainLayout::HistoryColumns(m, grid);
        else if (grid == "vfgOption")
            MainLayout::OptionColumns(m, lang);
        else if (grid == "vfgInstSensor")
            MainLayout::SensorColumns(m);
        else
            MainLayout::InstColumns(m, lang);
        QCOMPARE(ColWidths(m, grid, cols), expected);
    }

    // The Option grid shows every row: the frames above give up height, down
    // to what their blocks need.
    void optionGridShowsAllRows_data()
    {
        QTest::addColumn<double>("rows");
        QTest::addColumn<double>("frame");
        // Expected frame heights: 0.7 × 8000 when the rows fit, 8000 − 600 − rows when the frames
        // must shrink, and at least 3135 + 480.
        QTest::newRow("room enough") << 1500.0 << 0.7 * 8000;
        QTest::newRow("frames give up height") << 3000.0 << 8000 - 600 - 3000.0;
        QTest::newRow("down to their blocks") << 6000.0 << 3135 + 480.0;
    }
    void optionGridShowsAllRows()
    {
        QFETCH(double, rows);
        QFETCH(double, frame);
        LayoutModel m = FullModel(5);
        m.at("vfgOption").rowsHeight = rows;
        MainLayout::OptionPage(m, 12000, 8000, "EN");
        QCOMPARE(m.H("fraOption0"), frame);
        // The grid's bottom stays 240 above the page's bottom whichever case applies.
        QCOMPARE(m.T("vfgOption") + m.H("vfgOption"), 8000 - 240.0);
        // At the 3615 floor the grid may be shorter than its rows, so the height check applies
        // only above it.
        if (frame > 3135 + 480.0)
            QVERIFY(m.H("vfgOption") >= rows);
    }

    // At the default window size the history grids beside the status frame
    // show every row, head and value whole, without scrolling.
    void historyGridsShowEverything_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("japanese");
        for (const char *grid : {"vfgInst", "vfgBump"})
            for (const bool japanese : {false, true})
                QTest::newRow(qPrintable(QString::fromLatin1(grid) + (japanese ? " JP" : " EN")))
                    << QString::fromLatin1(grid) << japanese;
    }
    void historyGridsShowEverything()
    {
        QFETCH(QString, grid);
        QFETCH(bool, japanese);
        SettingsRig rig(japanese ? modMain::Language::Japanese : modMain::Language::English);
        QVERIFY(rig.loaded);
        // The default window size in pixels; the Instrument page is opened after a real connect
        // and read.
        rig.window->resize(821, 600);
        rig.window->show();
        QVERIFY(rig.connectAndRead());
        QTest::mouseClick(rig.window->pages().cmdInst[1], Qt::LeftButton);
        QCoreApplication::processEvents();
        const auto *g = rig.window->findChild<GridControl *>(grid);
        QVERIFY(g && g->isVisible());
        QCOMPARE(g->Rows(), 7);
        QVERIFY(!g->horizontalScrollBar()->isVisible());
        QVERIFY(!g->verticalScrollBar()->isVisible());
        // The set-point grid below keeps all its rows too.
        QVERIFY(!rig.window->pages().instruments.vfgInstSensor->verticalScrollBar()->isVisible());
        const QRect view = g->viewport()->rect();
        // The style's text margin on either side of a cell.
        const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) {
                const QRect cell = g->visualRect(g->model()->index(r, c));
                const QString at = QStringLiteral("row %1 col %2 %3 in %4").arg(r).arg(c).arg(
                    QDebug::toString(cell), QDebug::toString(view));
                // Every cell, header or value, must lie wholly inside the viewport.
                QVERIFY2(view.contains(cell), qPrintable(at));
                const QTableWidgetItem *it = g->item(r, c);
                if (!it || it->text().isEmpty())
                    continue;
                // A heading may break at its blanks; a value stays on one line.
                const QFontMetrics fm(it->data(Qt::FontRole).isValid() ? it->font() : g->font());
                // The height of 0xffff leaves only the width to limit wrapping; the wrapped height
                // is compared with the cell afterwards.
                const QRect room(0, 0, cell.width() - margin, 0xffff);
                const QSize text = r < g->FixedRows()
                                       ? fm.boundingRect(room, Qt::TextWordWrap, it->text()).size()
                                       : QSize(fm.horizontalAdvance(it->text()), fm.height());
                QVERIFY2(text.width() <= room.width() && text.height() <= cell.height(),
                         qPrintable(it->text() + QLatin1Char(' ') + at));
            }
    }

    void browseModes()
    {
        LayoutModel m = FullModel(3);
        m.at("chkBrowse2").visible = true;
        m.at("vfgSummary").visible = false;
        // Given true and false, the browse grid shows while the graph and chkBrowse2 are hidden;
        // the hidden graph is still placed, ending 800 above the bottom.
        MainLayout::BrowsePage(m, 10000, 8000, true, false);
        QVERIFY(m.visible("vfgBrowse") && !m.visible("tvqGraph") && !m.visible("chkBrowse2"));
        QCOMPARE(m.L("chkOutline"), 3405.0);
        QCOMPARE(m.T("vfgBrowse") + m.H("vfgBrowse"), 8000 - 120.0);
        QCOMPARE(m.T("tvqGraph") + m.H("tvqGraph"), 8000 - 800.0);
        // The right edge of cmdBrowse4 stays on the grid's right edge.
        QCOMPARE(m.L("cmdBrowse4") + m.W("cmdBrowse4"), m.L("vfgBrowse") + m.W("vfgBrowse"));
        m.at("vfgSummary").visible = true;
        MainLayout::BrowsePage(m, 10000, 8000, false, true);
        QVERIFY(!m.visible("vfgBrowse") && m.visible("tvqGraph") && m.visible("cmbBrowse"));
        QCOMPARE(m.T("vfgBrowse") + m.H("vfgBrowse"), 8000 - 120.0);
        QCOMPARE(m.T("chkBrowse0"), 8000 - 680.0);
        // In graph mode the summary takes 0.3 × 8000 = 2400.
        QCOMPARE(m.H("vfgSummary"), 0.3 * 8000);
        // A bar-hole log sets no mode: the summary takes the room.
        MainLayout::BrowsePage(m, 10000, 8000, false, false);
        // With both flags false the summary grows to 0.8 × 8000 = 6400, and neither the browse
        // grid nor the graph is shown.
        QCOMPARE(m.H("vfgSummary"), 0.8 * 8000);
        QVERIFY(!m.visible("vfgBrowse") && !m.visible("tvqGraph"));
    }
};

KM_TEST_MAIN_CLASS(TestLayout)
#include "tst_Layout.moc"
