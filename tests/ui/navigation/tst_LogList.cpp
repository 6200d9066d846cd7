/*
 * Drives the log list below the navigation tree through the NavPage fixture. Each test fills a
 * NavDb with Log_head rows, sets the grouping boxes, builds the tree, then clicks nodes, list
 * items or headers. It then checks the list's headers, texts and keys, the selection held in
 * p.sel, and the key|tag strings that p.shown records each time properties are shown. Nodes are
 * reached by text path, so p.build() must succeed before any p.click or p.node call. The helpers
 * put mouse events at an item's centre so the view's own hit testing picks the item.
 */
#include "NavFixture.h"

#include "foundation/LogQueries.h"
#include "foundation/ResText.h"
#include "support/TestRegistry.h"
#include "ui/navigation/LogKeys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHeaderView>

namespace {
// Gives the stored date for a day and time of one fixed month, so every row built with it falls in
// the same month folder that the paths below name. The minute defaults to 0.
double At(int day, int hour, int minute = 0)
{
    return modDate::MakeDate(2012, 5, day, hour, minute, 0);
}
// The centre of the item's visual rect, in viewport coordinates, which is what QTest mouse events
// sent to viewport() expect; visualItemRect gives an empty rect for an item that is not shown.
QPoint Centre(QTreeWidget *w, QTreeWidgetItem *item)
{
    return w->visualItemRect(item).center();
}
// A user's double click: a click, then the second press that the system reports as a double click.
void DoubleClick(QTreeWidget *w, QTreeWidgetItem *item)
{
    const QPoint at = Centre(w, item);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

// The list below a node and the tree's and list's mouse events.
class TestLogList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test starts in English, because the checks compare translated headers and folder names
    // as literal strings.
    void init() { modMain::SetLanguage(modMain::Language::English); }

    // With only the serial box set, the model node lists its serial items in the tree's order, not
    // a header sort, and clears any selection left from before.
    void groupingLists()
    {
        NavDb db;
        db.head({.serial = QStringLiteral("B2")});
        db.head({.types = 2, .serial = QStringLiteral("A1")});
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        // Stale selection values that the click on the model node must reset to 0.
        p.sel.Types = 5;
        p.sel.SeqNo = 9;
        p.click({"KM-7160"});
        QCOMPARE(p.headers(), (QStringList{"Serial No.", "Type", "Date/Time"}));
        QCOMPARE(p.listTexts(), (QStringList{"A1", "B2"}));
        QVERIFY(!p.nav->ListSorted());
        QCOMPARE(p.list->currentItem(), p.list->topLevelItem(0));
        QCOMPARE(p.sel.Types, 0);
        QCOMPARE(p.sel.SeqNo, 0);
        // The first item has no tag: its properties are asked with an empty model.
        QCOMPARE(p.shown.last(), QStringLiteral("1.A1 S|"));
        QCOMPARE(p.sel.ModelName(), QString());

        // Going down a level changes the first column's header: a serial node lists months, and a
        // month node lists folders.
        p.click({"KM-7160", "A1"});
        QCOMPARE(p.headers().first(), QStringLiteral("(MM/YY)"));
        p.click({"KM-7160", "A1", "05/12"});
        QCOMPARE(p.headers().first(), QStringLiteral("Folder"));
        QCOMPARE(p.listTexts(), QStringList{"Alarm Trend"});
    }

    // A folder node lists its logs by name under the five columns of a trend folder. Names are
    // shown trimmed, so ' A-LOG ' sorts before B-LOG and shows as 'A-LOG'.
    void folderColumnsAndItems()
    {
        NavDb db;
        const qint64 b = db.head({.names = QStringLiteral("B-LOG"), .sampling = 1});
        const qint64 a = db.head({.names = QStringLiteral(" A-LOG "), .sampling = 2});
        db.head({.names = QStringLiteral("C-LOG"), .sampling = 5}); // no icon: not listed
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "05/12", "Interval Trend"});
        QCOMPARE(p.headers(), (QStringList{"Name", "SerialNo", "StationID", "UserID", "Date/Time"}));
        QCOMPARE(p.listTexts(), (QStringList{"A-LOG", "B-LOG"}));
        // Each log item's key is its SeqNo, a space and the folder's code letter.
        QCOMPARE(p.listKeys(), (QStringList{QStringLiteral("%1 G").arg(a), QStringLiteral("%1 G").arg(b)}));
        QTreeWidgetItem *first = p.list->topLevelItem(0);
        QCOMPARE(first->text(4), modDate::GeneralDate(At(1, 10)));
        // The item's tag carries the model name of its node path; after the click the selection's
        // ModelName() matches it.
        QCOMPARE(LogNavigation::ItemTag(first), QStringLiteral("KM-7160"));
        QVERIFY(p.nav->ListSorted() && !p.nav->ListDescending());
        // The click shows the first log and selects it.
        QCOMPARE(p.shown.last(), QStringLiteral("%1 G|KM-7160").arg(a));
        QCOMPARE(p.sel.Types, 1);
        QCOMPARE(p.sel.SeqNo, int(a));
        QCOMPARE(p.sel.ModelName(), QStringLiteral("KM-7160"));
        // The Name column takes a quarter of the list's width, truncated by int(): a 401 pixel
        // list gives a 100 pixel column.
        const int width = p.list->width();
        QCOMPARE(p.list->columnWidth(0), int(0.25 * width));
    }

    // An Alarm Trend folder whose only log is left out of the list. The grid then shows just a
    // header row and the Type row, both log buttons are disabled, and the seeded selection is
    // cleared.
    void alarmFolderOfSkippedLogs()
    {
        NavDb db;
        db.head({.types = 2, .sampling = 2});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        QTreeWidgetItem *folder = p.node({"KM-7160", "05/12", "Alarm Trend"});
        QVERIFY(folder);
        p.sel.Types = 2;
        p.sel.SeqNo = 1;
        // FillLogList is called directly with the folder's key and model tag rather than through a
        // click, so only the fill itself can clear the seeded selection.
        p.nav->FillLogList(LogNavigation::ItemKey(folder), QStringLiteral("KM-7160"));
        QCOMPARE(p.list->topLevelItemCount(), 0);
        QCOMPARE(p.headers().size(), 5);
        QCOMPARE(p.grid->Rows(), 2);
        QCOMPARE(p.grid->Cols(), 2);
        QCOMPARE(p.grid->TextMatrix(1, 0), QStringLiteral("Type"));
        QCOMPARE(p.grid->TextMatrix(1, 1), QStringLiteral("Folder"));
        QVERIFY(!p.root.findChild<QPushButton *>("cmdDetail")->isEnabled());
        QVERIFY(!p.root.findChild<QPushButton *>("cmdLogInst")->isEnabled());
        QCOMPARE(p.sel.Types, 0);
        QCOMPARE(p.sel.SeqNo, 0);
    }

    // One item per power-on period, with the period's dates.
    void snapshotsOfOnePeriod()
    {
        NavDb db;
        // The power record and its two Power_Event details at 8:00 and 18:00 give the period that
        // the snapshots below are placed in.
        const qint64 power = db.head({.types = 7, .folder = QStringLiteral("-----")});
        db.detail("Power_Event", power, {"Dates", "Power_Type"}, {At(1, 8), 1});
        db.detail("Power_Event", power, {"Dates", "Power_Type"}, {At(1, 18), 0});
        // Stored out of date order: the earliest gives the item.
        const qint64 s2 = db.head({.types = 11, .dates = At(1, 11)});
        const qint64 s1 = db.head({.types = 11, .dates = At(1, 9)});
        // A third snapshot inside the same period adds no item.
        db.head({.types = 11, .dates = At(1, 12)});
        const qint64 other = db.head({.types = 11, .dates = At(1, 7)}); // no power-on before: its own date
        Q_UNUSED(s2);
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "05/12", "Normal Op Snap Log"});
        QCOMPARE(p.headers(), (QStringList{"Name", "SerialNo", "Start Date/Time", "End Date/Time"}));
        // Two items remain: s1 at 9:00, the earliest of the period, rather than s2 at 11:00, and
        // 'other' at 7:00, which comes before the period's start.
        QCOMPARE(p.listKeys(), (QStringList{QStringLiteral("%1 c").arg(s1), QStringLiteral("%1 c").arg(other)}));
        // The start and end columns come from the power details, not from the snapshot's own date.
        // The snapshot outside the period shows its own date in both columns.
        QCOMPARE(p.list->topLevelItem(0)->text(2), modDate::GeneralDate(At(1, 8)));
        QCOMPARE(p.list->topLevelItem(0)->text(3), modDate::GeneralDate(At(1, 18)));
        QCOMPARE(p.list->topLevelItem(1)->text(2), modDate::GeneralDate(At(1, 7)));
        QCOMPARE(p.list->topLevelItem(1)->text(3), modDate::GeneralDate(At(1, 7)));
    }

    // The list is first reversed by hand, so it shows C, B, A while still counting as unsorted.
    // The first click on the Date/Time header sorts ascending anyway, and each later click flips
    // the direction.
    void headerClicksCycleTheSort()
    {
        NavDb db;
        db.head({.serial = QStringLiteral("B")});
        db.head({.serial = QStringLiteral("C")});
        db.head({.serial = QStringLiteral("A")});
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160"});
        QCOMPARE(p.listTexts(), (QStringList{"A", "B", "C"})); // the tree's order
        p.list->sortItems(0, Qt::DescendingOrder);               // as the tree could give it
        QVERIFY(!p.nav->ListSorted());
        // Five pixels inside the third header section in header viewport coordinates, with y at 5
        // so the press lands on the header itself.
        const int x = p.list->header()->sectionViewportPosition(2) + 5;
        auto clickHeader = [&] { QTest::mouseClick(p.list->header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5)); };
        clickHeader();
        QCOMPARE(p.listTexts(), (QStringList{"A", "B", "C"}));
        clickHeader();
        QCOMPARE(p.listTexts(), (QStringList{"C", "B", "A"}));
        clickHeader();
        QCOMPARE(p.listTexts(), (QStringList{"A", "B", "C"}));
    }

    void rightPressOpensTheMenu()
    {
        NavDb db;
        const qint64 s = db.head({});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "05/12", "Interval Trend"});
        p.shown.clear();
        QTreeWidgetItem *item = p.list->topLevelItem(0);
        // Empty list space: nothing.
        QTest::mousePress(p.list->viewport(), Qt::RightButton, {}, QPoint(5, p.list->viewport()->height() - 3));
        QVERIFY(p.shown.isEmpty());
        QVERIFY(!p.menu->isVisible());
        // A right press on an item shows its properties once, puts its key in the delete action's
        // data and opens the menu.
        QTest::mousePress(p.list->viewport(), Qt::RightButton, {}, Centre(p.list, item));
        QCOMPARE(p.del->data().toString(), QStringLiteral("%1 G").arg(s));
        QCOMPARE(p.shown, QStringList{QStringLiteral("%1 G|KM-7160").arg(s)});
        QVERIFY(p.menu->isVisible());
        p.menu->hide();
        // A right press does not set PressedLogKey; only a left press does, as the tree check at
        // the end shows.
        QVERIFY(p.nav->PressedLogKey.isEmpty());

        // A right press on a tree node lists it and offers it; the left press keeps its key.
        QTreeWidgetItem *month = p.node({"KM-7160", "05/12"});
        QTest::mousePress(p.tree->viewport(), Qt::RightButton, {}, Centre(p.tree, month));
        QCOMPARE(p.del->data().toString(), LogNavigation::ItemKey(month));
        QCOMPARE(p.listTexts(), QStringList{"Interval Trend"});
        QCOMPARE(p.tree->currentItem(), month);
        p.menu->hide();
        QTest::mousePress(p.tree->viewport(), Qt::LeftButton, {}, Centre(p.tree, month));
        QCOMPARE(p.nav->PressedLogKey, LogNavigation::ItemKey(month));
    }

    void doubleClicks()
    {
        NavDb db;
        db.head({});
        // A sensor-change log (types 8) in its own month gives the serial node a second month
        // item, 06/12.
        db.head({.types = 8, .folder = QStringLiteral("06/12")});
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "A1"});
        // A month item lists its folders and shows the first one.
        QTreeWidgetItem *june = p.list->topLevelItem(1);
        QCOMPARE(june->text(0), QStringLiteral("06/12"));
        // The serial node is collapsed first, so the check below shows that the double click
        // expands it again.
        p.node({"KM-7160", "A1"})->setExpanded(false);
        DoubleClick(p.list, june);
        QCOMPARE(p.listTexts(), QStringList{"Sensor Change History"});
        QVERIFY(p.node({"KM-7160", "A1"})->isExpanded());
        QCOMPARE(p.shown.last(), p.key({"KM-7160", "A1", "06/12", "Sensor Change History"}) + "|KM-7160");

        // The folder item lists its log; after a fill nothing is selected, so
        // a double click on the log opens nothing until a click selects it.
        DoubleClick(p.list, p.list->topLevelItem(0));
        QTreeWidgetItem *log = p.list->topLevelItem(0);
        QCOMPARE(logkeys::Code(LogNavigation::ItemKey(log)), QStringLiteral("Q"));
        QCOMPARE(p.sel.Types, 0);
        // With a pressed key but nothing selected, the handler does not reach Detail, because
        // p.sel.Types is still 0.
        p.nav->PressedLogKey = LogNavigation::ItemKey(log);
        p.nav->lvwLog_DblClick();
        QCOMPARE(p.detailClicks, 0);
        // A sensor-history item sets Types 8 although the grid would not.
        QTest::mouseClick(p.list->viewport(), Qt::LeftButton, {}, Centre(p.list, log));
        QCOMPARE(p.sel.Types, 8);
        QCOMPARE(p.sel.SeqNo, int(logkeys::LogNumber(LogNavigation::ItemKey(log)).value()));
        DoubleClick(p.list, log);
        QCOMPARE(p.detailClicks, 1);
    }

    // A click on a Leak Check folder selects its single log. Types is 13, SeqNo is the log's
    // number, and Keys is its item key with code d, with no SQL text set.
    void leakFolderClickSetsTheKey()
    {
        NavDb db;
        const qint64 l = db.head({.types = 13});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "05/12", "Leak Check Snap Log"});
        QCOMPARE(p.sel.Types, 13);
        QCOMPARE(p.sel.SeqNo, int(l));
        QCOMPARE(p.sel.Keys, QStringLiteral("%1 d").arg(l));
        QVERIFY(p.sel.Sql.isEmpty());
    }

    // The raw-data box follows its state however it changes.
    void rawDataBox()
    {
        NavDb db;
        NavPage p;
        auto *raw = p.root.findChild<QCheckBox *>("chkRawData");
        // Starting from false makes the first setChecked(true) a real change of state.
        Settings().ExportRawData = false;
        raw->setChecked(true);
        QVERIFY(Settings().ExportRawData);
        raw->toggle();
        QVERIFY(!Settings().ExportRawData);
        // The box is changed in turn by setChecked(), toggle(), a mouse click and the space key,
        // and the setting follows each one.
        QTest::mouseClick(raw, Qt::LeftButton);
        QVERIFY(Settings().ExportRawData);
        raw->setFocus();
        QTest::keyClick(raw, Qt::Key_Space);
        QVERIFY(!Settings().ExportRawData);
    }

    // The property grid and the selection follow the current node or item
    // however it moves: a click, the arrow keys, Home and End.
    void currentFollowsKeysAndClicks_data()
    {
        // onTree picks the view that is clicked, keys are pressed on that view afterwards, and
        // listed is the list expected after them.
        QTest::addColumn<bool>("onTree");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("shown"); // the listed item whose properties show
        const QStringList logs{"LOG-A", "LOG-B", "LOG-C"};
        QTest::newRow("list: click") << false << QList<int>{} << logs << "LOG-A";
        QTest::newRow("list: Down twice") << false << QList<int>{Qt::Key_Down, Qt::Key_Down} << logs << "LOG-C";
        QTest::newRow("list: Down twice, Up") << false << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << logs
                                              << "LOG-B";
        QTest::newRow("list: End") << false << QList<int>{Qt::Key_End} << logs << "LOG-C";
        QTest::newRow("tree: click on the model") << true << QList<int>{} << QStringList{"05/12"} << "05/12";
        // On the tree, Down from the model node moves to its month node, whose list holds its one
        // folder.
        QTest::newRow("tree: Down to the month") << true << QList<int>{Qt::Key_Down} << QStringList{"Interval Trend"}
                                                 << "Interval Trend";
    }
    void currentFollowsKeysAndClicks()
    {
        QFETCH(bool, onTree);
        QFETCH(QList<int>, keys);
        NavDb db;
        // The rows are stored out of name order; the list sorts them to LOG-A, LOG-B, LOG-C.
        for (const char *name : {"LOG-B", "LOG-A", "LOG-C"})
            db.head({.names = QString::fromLatin1(name)});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "05/12", "Interval Trend"});
        // This forgets the shows from the setup click, so the count below covers only this test's
        // click and keys.
        p.shown.clear();
        QTreeWidget *view = onTree ? p.tree : p.list;
        QTreeWidgetItem *first = onTree ? p.node({"KM-7160"}) : p.list->topLevelItem(0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(view, first));
        for (int key : keys)
            QTest::keyClick(view, Qt::Key(key));
        QTEST(p.listTexts(), "listed");
        QFETCH(QString, shown);
        const int at = int(p.listTexts().indexOf(shown));
        // On the tree, the shown item is the list's first item, which a node change shows; on the
        // list, the item is found by its text.
        QTreeWidgetItem *item = onTree ? p.list->topLevelItem(0) : p.list->topLevelItem(at);
        QVERIFY(item);
        const QString key = LogNavigation::ItemKey(item);
        // Once per change of the current node or item.
        QCOMPARE(p.shown.size(), 1 + int(keys.size()));
        // For Down, Down, Up that is 1 + 3 = 4 entries, and the last one belongs to LOG-B.
        QCOMPARE(p.shown.last(), key + QLatin1Char('|') + LogNavigation::ItemTag(item));
        if (!onTree) {
            QCOMPARE(p.sel.Types, 1);
            QCOMPARE(qint64(p.sel.SeqNo), logkeys::LogNumber(key).value());
            // Detail opens the log the list shows as current.
            DoubleClick(p.list, p.list->currentItem());
            QCOMPARE(p.detailClicks, 1);
            // The double click shows the same item again rather than another one.
            QCOMPARE(p.shown.last(), key + QLatin1Char('|') + LogNavigation::ItemTag(item));
        }
    }

    // A screen reader's selection moves the page as a click does: the
    // property grid and Detail show the row it selected, and the arrow keys
    // go on from that row.
    void assistiveSelectionIsFollowed_data()
    {
        QTest::addColumn<bool>("byAction"); // the row's Toggle action, else the table's row selection
        QTest::newRow("Toggle action of a cell") << true;
        QTest::newRow("row selection of the table") << false;
    }
    void assistiveSelectionIsFollowed()
    {
        QFETCH(bool, byAction);
        NavDb db;
        for (const char *name : {"LOG-A", "LOG-B", "LOG-C", "LOG-D", "LOG-E"})
            db.head({.types = 2, .names = QString::fromLatin1(name)});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "05/12", "Alarm Trend"});
        QTest::mouseClick(p.list->viewport(), Qt::LeftButton, {}, Centre(p.list, p.list->topLevelItem(0)));
        p.shown.clear();

        // Qt's accessibility interface for the list; its table interface reaches rows and cells as
        // a screen reader does.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(p.list);
        QVERIFY(list && list->tableInterface());
        auto select = [&](int row) {
            if (byAction) {
                QAccessibleInterface *cell = list->tableInterface()->cellAt(row, 0);
                QVERIFY(cell && cell->actionInterface());
                QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
                cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            } else {
                QVERIFY(list->tableInterface()->selectRow(row));
            }
        };
        auto keyOf = [&](int row) { return LogNavigation::ItemKey(p.list->topLevelItem(row)); };
        // Row 3, chosen without any mouse or key event, still becomes the current item and is
        // shown exactly once.
        select(3);
        QCOMPARE(p.list->currentItem(), p.list->topLevelItem(3));
        QCOMPARE(p.shown, QStringList{keyOf(3) + "|KM-7160"});
        QCOMPARE(p.sel.Types, 2);
        QCOMPARE(qint64(p.sel.SeqNo), logkeys::LogNumber(keyOf(3)).value());

        // Down goes on from row 3 to row 4, which proves the current item moved and not only the
        // selection.
        QTest::keyClick(p.list, Qt::Key_Down);
        QCOMPARE(p.list->currentItem(), p.list->topLevelItem(4));
        QCOMPARE(p.shown.last(), keyOf(4) + "|KM-7160");
        QCOMPARE(qint64(p.sel.SeqNo), logkeys::LogNumber(keyOf(4)).value());
        // Two shows in all: one for the accessible selection and one for the key.
        QCOMPARE(p.shown.size(), 2);
    }
};

KM_TEST_MAIN_CLASS(TestLogList)
#include "tst_LogList.moc"
