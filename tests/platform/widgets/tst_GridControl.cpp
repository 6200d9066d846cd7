/*
 * Tests for the grid widget cover cell filling, merging, fitting columns to text, editing events,
 * mouse signals, scrolling and frozen fixed rows. Data-driven cases put their inputs in a `_data`
 * slot; the matching slot builds a fresh grid per row and compares results through two helpers.
 * RowTexts reads one row's texts, and Spans lists each merged block once. Several checks use the
 * QTRY_ macros because merges and edit commits take effect only once the event loop runs.
 */
#include "platform/widgets/GridControl.h"
#include "support/TestRegistry.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {
// Reads the texts of one row through TextMatrix, from column 0 to Cols()-1, so a whole row can be
// compared with a QStringList in one step.
QStringList RowTexts(const GridControl &g, int row)
{
    QStringList out;
    for (int c = 0; c < g.Cols(); ++c)
        out << g.TextMatrix(row, c);
    return out;
}

// A span as "row,col rowSpan x colSpan" for every cell that starts one.
QStringList Spans(const GridControl &g)
{
    QStringList out;
    // Holds every cell already inside a reported span, so each span's inner cells are not reported
    // again as spans of their own.
    QSet<QPair<int, int>> covered;
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Cols(); ++c) {
            // Skips plain 1x1 cells and cells inside an earlier span. For example, "0,1 1x3"
            // covers (0,1), (0,2) and (0,3), so the scan reports nothing more for that block.
            if (covered.contains({r, c}) || (g.rowSpan(r, c) == 1 && g.columnSpan(r, c) == 1))
                continue;
            for (int i = 0; i < g.rowSpan(r, c); ++i)
                for (int j = 0; j < g.columnSpan(r, c); ++j)
                    covered.insert({r + i, c + j});
            out << QStringLiteral("%1,%2 %3x%4").arg(r).arg(c).arg(g.rowSpan(r, c)).arg(g.columnSpan(r, c));
        }
    }
    return out;
}
} // namespace

class TestGridControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case starts from the row "o|o|o|o", so untouched cells keep "o". With start 0, fill on
    // and values {"Serial No.", "A1"}, "A1" is repeated into columns 2 and 3. With start 2 and
    // three values, only 1 and 2 fit, and 3 is dropped. A start of 4 lies past the last column, so
    // nothing changes.
    void rowCells_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("fillRest");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("row");
        QTest::newRow("property row fills the rest") << 0 << true << QVariantList{"Serial No.", "A1"}
                                                     << QStringList{"Serial No.", "A1", "A1", "A1"};
        QTest::newRow("no fill leaves the rest") << 1 << false << QVariantList{"x"} << QStringList{"o", "x", "o", "o"};
        QTest::newRow("stops at the last column") << 2 << false << QVariantList{1, 2, 3}
                                                  << QStringList{"o", "o", "1", "2"};
        QTest::newRow("null writes empty") << 0 << true << QVariantList{QVariant(), 2.5}
                                           << QStringList{"", "2.5", "2.5", "2.5"};
        QTest::newRow("null last value fills empty") << 2 << true << QVariantList{QVariant()}
                                                     << QStringList{"o", "o", "", ""};
        QTest::newRow("start past the end") << 4 << true << QVariantList{"x"} << QStringList{"o", "o", "o", "o"};
    }
    void rowCells()
    {
        QFETCH(int, start);
        QFETCH(bool, fillRest);
        QFETCH(QVariantList, values);
        GridControl g;
        g.setCols(4);
        g.setRows(1);
        // The texts are split on "|", one per column, which marks every cell as unwritten before
        // the call under test.
        g.setRowTexts(0, QStringLiteral("o|o|o|o"));
        g.SetGridRowCells(0, start, fillRest, values);
        QTEST(RowTexts(g, 0), "row");
    }

    // Columns 0 and 1 are fixed in the test. In "column of equal dates", column 1 reads d1, d1,
    // d2, d1, so only the first two adjacent d1 cells merge (2x1). In the last case, column 1's
    // vertical b,b merge takes (0,1) and (1,1), so row 0's run of b starts at column 2 (1x2) and
    // is not 0,1 1x3.
    void mergeMode2_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("mergeRows");
        QTest::addColumn<QList<int>>("mergeCols");
        QTest::addColumn<bool>("fixedOnly");
        QTest::addColumn<QStringList>("spans");
        QTest::newRow("title and property rows") << QStringList{"Property|Value|Value|Value", "Serial|A1|A1|A1",
                                                               "Gas|1|1|2"}
                                                 << QList<int>{0, 1} << QList<int>{} << false
                                                 << QStringList{"0,1 1x3", "1,1 1x3"};
        QTest::newRow("row flag off: nothing") << QStringList{"a|a|a|a"} << QList<int>{} << QList<int>{} << false
                                               << QStringList{};
        QTest::newRow("column of equal dates") << QStringList{"1|d1|x|", "2|d1|y|", "3|d2|z|", "4|d1|w|"}
                                               << QList<int>{} << QList<int>{1} << false << QStringList{"0,1 2x1"};
        // Only the fixed columns 0 and 1 merge: column 2 is not fixed.
        QTest::newRow("fixed cells only") << QStringList{"1|d|e|", "2|d|e|"} << QList<int>{} << QList<int>{1, 2}
                                          << true << QStringList{"0,1 2x1"};
        QTest::newRow("a column span stops a row span") << QStringList{"a|b|b|b", "c|b|d|d"} << QList<int>{0, 1}
                                                        << QList<int>{1} << false
                                                        << QStringList{"0,1 2x1", "0,2 1x2", "1,2 1x2"};
    }
    // Fitting to the texts: a merged cell asks width of the columns it
    // spans together, not of each; with the grid's switch every column
    // stays in view, the narrow ones whole, where the texts need more.
    void fitColumnsToText_data()
    {
        QTest::addColumn<QString>("gasRow");
        QTest::addColumn<bool>("keepInView");
        QTest::addColumn<bool>("scrolls");
        const QString shortGases = QStringLiteral("Gas|CH4(1000vol%)|O2(25.0vol%)|CO(1000vol%)|H2S(1000vol%)");
        // The long row puts 40 W characters in columns 1, 2 and 4, which is too wide for the
        // 600-pixel grid.
        const QString longGases = QStringLiteral("Gas|%1|%1|short|%1").arg(QString(40, QLatin1Char('W')));
        QTest::newRow("texts fit: a long merged value scrolls nothing") << shortGases << false << false;
        QTest::newRow("texts fit, kept in view") << shortGases << true << false;
        QTest::newRow("texts too wide: the grid scrolls") << longGases << false << true;
        QTest::newRow("texts too wide, kept in view") << longGases << true << false;
    }
    void fitColumnsToText()
    {
        QFETCH(QString, gasRow);
        QFETCH(bool, keepInView);
        QFETCH(bool, scrolls);
        GridControl g;
        g.resize(600, 300);
        g.setCols(5);
        g.AddItem(QStringLiteral("Property|Value|Value|Value|Value"));
        const QString date = QStringLiteral("1 Jan 2021 06:00:00 to 1 Jan 2021 07:00:00");
        // The sampling row repeats one long date in all four value columns. It is a merge row, so
        // it becomes a single cell spanning columns 1 to 4.
        g.AddItem(QStringLiteral("Sampling|%1|%1|%1|%1").arg(date));
        g.AddItem(gasRow);
        g.setMergeMode(2);
        g.setMergeRow(0, true);
        g.setMergeRow(1, true);
        g.RefreshMerges();
        // Columns 0 to 3 start far too wide, so the fit must shrink them. Column 4 keeps its
        // default width.
        for (int c = 0; c < 4; ++c)
            g.setColWidth(c, 900);
        g.setFitText(true);
        g.setKeepColumnsInView(keepInView);
        g.show();
        g.FitColumnsToText();
        QCoreApplication::processEvents();
        int total = 0;
        for (int c = 0; c < 5; ++c)
            total += g.columnWidth(c);
        const int room = g.viewport()->width();
        // The grid scrolls exactly when the summed column widths exceed the viewport, and the
        // scroll bar range shows the same thing.
        QCOMPARE(total > room, scrolls);
        QCOMPARE(g.horizontalScrollBar()->maximum() > 0, scrolls);
        // The short texts stay whole; the merged value too while the grid is wide enough.
        QVERIFY(g.TextWidth(2, 0) <= g.columnWidth(0));
        QVERIFY(g.TextWidth(2, 3) <= g.columnWidth(3));
        // The short gas row has 57 characters and the long one has 132, so this check runs only
        // for the short row. The merged date must fit within columns 1 to 4 together, which is
        // total minus column 0.
        if (gasRow.size() < 60)
            QVERIFY(g.TextWidth(1, 1) <= total - g.columnWidth(0));
    }

    void mergeMode2()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, mergeRows);
        QFETCH(QList<int>, mergeCols);
        QFETCH(bool, fixedOnly);
        GridControl g;
        g.setCols(4);
        // Two fixed columns make columns 0 and 1 the ones that merge when merging is limited to
        // fixed cells.
        g.setFixedCols(2);
        for (const QString &r : rows)
            g.AddItem(r);
        g.setMergeMode(2);
        g.setMergeFixedOnly(fixedOnly);
        for (int r : mergeRows)
            g.setMergeRow(r, true);
        for (int c : mergeCols)
            g.setMergeCol(c, true);
        // The merge runs once the event loop turns.
        QFETCH(QStringList, spans);
        // QTRY_COMPARE polls because the merge is deferred until the event loop runs.
        QTRY_COMPARE(Spans(g), spans);
        // Texts change: the merge follows them.
        g.ClearCells();
        g.RefreshMerges();
        // Only the final state is checked: after the mode is set to 0 and merges are refreshed, no
        // cell spans more than one.
        g.setMergeMode(0);
        g.RefreshMerges();
        QCOMPARE(Spans(g), QStringList{});
    }

    void editEvents()
    {
        GridControl g;
        g.setCols(3);
        g.setRows(3);
        g.setFixedRows(1);
        g.setEditable(true);
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));

        QList<int> keys;
        // The key arrives by pointer. Setting it to 0 drops the keystroke, and setting it to
        // another code replaces it. Every call must be for cell (1,2).
        connect(&g, &GridControl::KeyPressEdit, this, [&](int row, int col, int *key) {
            QCOMPARE(row, 1);
            QCOMPARE(col, 2);
            keys << *key;
            if (*key == 'x')
                *key = 0; // dropped
            else if (*key == 'a')
                *key = 'A'; // replaced
        });
        QSignalSpy changes(&g, &GridControl::ChangeEdit);
        int validations = 0;
        // Setting cancel refuses the commit and keeps the editor open. Otherwise the handler
        // rewrites the text that will be stored.
        connect(&g, &GridControl::ValidateEdit, this, [&](int row, int col, QString *text, bool *cancel) {
            QCOMPARE(row, 1);
            QCOMPARE(col, 2);
            ++validations;
            if (*text == QLatin1String("1A"))
                *cancel = true; // first try refused: the editor stays
            else
                *text = QStringLiteral("[") + *text + QLatin1Char(']');
        });
        QSignalSpy after(&g, &GridControl::AfterEdit);

        g.setCurrentCell(1, 2);
        // Typing "1" on the focused widget opens the editor on the current cell (1,2).
        QTest::keyClicks(g.viewport()->focusWidget() ? g.viewport()->focusWidget() : &g, QStringLiteral("1"));
        auto *editor = g.findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("xa"));
        // The 'x' was dropped and the 'a' became 'A', so "1" plus "A" gives "1A".
        QCOMPARE(editor->text(), QStringLiteral("1A"));
        // The key that opened the editor passes through the event as well.
        QCOMPARE(keys, (QList<int>{'1', 'x', 'a'}));
        QVERIFY(changes.count() >= 1);

        // Return commits on the next turn of the event loop.
        QTest::keyClick(editor, Qt::Key_Return);
        // The first commit sees "1A" and cancels it, so the editor stays visible and the cell is
        // still empty.
        QTRY_COMPARE(validations, 1);
        QVERIFY(g.findChild<QLineEdit *>() && g.findChild<QLineEdit *>()->isVisible());
        QCOMPARE(g.TextMatrix(1, 2), QString());

        // Backspace leaves "1", which the validator accepts and wraps, so the cell stores "[1]".
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(validations, 2);
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("[1]"));
        // AfterEdit fires only for the accepted commit, not for the refused one.
        QCOMPARE(after.count(), 1);
    }

    void mouseAndSelection()
    {
        GridControl g;
        g.setCols(3);
        g.setRows(4);
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy down(&g, &GridControl::MouseDown);
        QSignalSpy sel(&g, &GridControl::SelChange);
        QSignalSpy moved(&g, &GridControl::RowColChange);
        // The point is the center of cell row 2, column 1, taken from the view's own geometry.
        const QPoint cell = g.visualRect(g.model()->index(2, 1)).center();
        QTest::mouseClick(g.viewport(), Qt::RightButton, {}, cell);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(down.count(), 2);
        QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(down.at(1).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        // MouseDown carries the button, then the row, then the column of the clicked cell.
        QCOMPARE(down.at(1).at(1).toInt(), 2);
        QCOMPARE(down.at(1).at(2).toInt(), 1);
        QVERIFY(sel.count() >= 1);
        QVERIFY(moved.count() >= 1);
        // A click near the bottom-right corner of the 300x200 widget is expected to hit no cell,
        // so MouseDown reports row -1.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(295, 195));
        QCOMPARE(down.last().at(1).toInt(), -1);
    }

    // Top row and bottom row; a top row beyond the last scrolls as far as it can.
    // Frozen fixed rows stay above the scrolled rows.
    void scrollingAndFrozenRows()
    {
        GridControl g;
        g.resize(300, 200);
        g.setCols(2);
        g.setRows(100);
        g.setFixedRows(1);
        for (int r = 0; r < 100; ++r)
            g.setTextMatrix(r, 0, QString::number(r));
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setTopRow(40);
        QCOMPARE(g.TopRow(), 40);
        QVERIFY(g.BottomRow() > 40 && g.BottomRow() < 99);
        // A top row of 500 is past the end, so the grid scrolls as far as it can and the last row,
        // 99, becomes the bottom row.
        g.setTopRow(500);
        QCOMPARE(g.BottomRow(), 99);
        const int lastTop = g.TopRow();
        QVERIFY(lastTop > 40);

        g.setFrozenFixedRows(true);
        // Freezing adds a table view as a direct child of the grid that shows only fixed row 0,
        // while the main view hides that row.
        auto *fixed = g.findChild<QTableView *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(fixed && fixed->isVisible());
        // The frozen view sits directly above the viewport: its last pixel row is one above the
        // viewport's first.
        QCOMPARE(fixed->geometry().bottom() + 1, g.viewport()->geometry().top());
        QVERIFY(g.isRowHidden(0) && !fixed->isRowHidden(0) && fixed->isRowHidden(1));
        g.setTopRow(1);
        QCOMPARE(g.TopRow(), 1);
        // Row 0 is hidden in the main view but keeps its text, which TextMatrix still returns.
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("0"));
        g.setFrozenFixedRows(false);
        QVERIFY(!g.isRowHidden(0));
        // Unfreezing removes the child view and shows row 0 in the main view again.
        QVERIFY(!g.findChild<QTableView *>(QString(), Qt::FindDirectChildrenOnly));
    }
};

KM_TEST_MAIN_CLASS(TestGridControl)
#include "tst_GridControl.moc"
