/*
 * Drives the main window through its Data and Time pages after importing a full memory image from
 * a temporary start folder, and checks that a failed database rebuild leaves the window usable.
 * `ScriptedMessages` collects every message the window shows, so a test can require none or
 * exactly one. `FindText` locates a log node in the Data page tree by walking it depth first.
 */
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "support/FullImage.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/main/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The first node with the text, depth first.
QTreeWidgetItem *FindText(QTreeWidgetItem *n, const QString &text)
{
    // The node is tested before its children, so a matching parent wins over any matching
    // descendant.
    if (n->text(0) == text)
        return n;
    // The expansion is never undone, so every branch searched stays open and a found leaf has a
    // visible row to scroll to and click.
    n->setExpanded(true); // a branch gets its items when opened
    for (int i = 0; i < n->childCount(); ++i)
        if (QTreeWidgetItem *f = FindText(n->child(i), text))
            return f;
    // Null when neither the node nor any descendant matches; the caller checks for that with
    // `QVERIFY`.
    return nullptr;
}

} // namespace

// The Data and Time pages in the main window, on the logs of a full memory image.
class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test runs `init` before each test function; a default-constructed settings object and
        // English captions keep one test's `DebugMode` or `DataSelect` changes out of the next,
        // and fix the texts compared below.
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
    }

    void dataAndTimePages()
    {
        InStartFolder folder;
        Settings().DebugMode = true;
        km::ScriptedMessages msgs;
        frmMain w;
        QVERIFY(w.Load());
        w.resize(1200, 800);
        w.show();
        // The image is written before the import command runs, and the later checks on tree
        // children and Time page rows rely on that data.
        QVERIFY(imagebuild::FullImage().save(folder.file("KM7160.DAT")));
        w.services().cmdInportDat_Click();
        const PageControls &p = w.pages();
        w.cmdInst_Click(2);
        // Here button index and page number match (2 shows 2, 6 shows 6).
        QCOMPARE(w.visiblePage(), 2);
        for (QCheckBox *b : p.data.chkLog)
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); // on the box, not past its text
        // Each click turns one log type on, so after the settings reset all three entries go from
        // 0 to 1.
        QVERIFY(Settings().DataSelect == (std::array<int, 3>{1, 1, 1}));
        QTreeWidget *tree = p.data.tvwLog;
        QVERIFY(tree->topLevelItemCount() >= 1);
        QVERIFY(tree->topLevelItem(0)->childCount() > 0);
        QVERIFY(!w.TreeDirty);
        // A folder lists its logs.
        QTreeWidgetItem *leaf = FindText(tree->topLevelItem(0), QStringLiteral("Interval Trend"));
        QVERIFY(leaf);
        // Scrolling first puts `visualItemRect` inside the viewport, so the click lands on the
        // leaf rather than on an off-screen rectangle.
        tree->scrollToItem(leaf);
        tree->setCurrentItem(leaf);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(leaf).center());
        QVERIFY(p.data.lvwLog->topLevelItemCount() > 0);
        QVERIFY(w.BrowseDatas().Types != 0);
        // A screenshot is saved only when `KM_SHOTS` names a folder; the test passes either way.
        if (const QString dir = qEnvironmentVariable("KM_SHOTS"); !dir.isEmpty())
            w.grab().save(QDir(dir).filePath("data-page.png"));

        w.cmdInst_Click(6);
        QCOMPARE(w.visiblePage(), 6);
        QVERIFY(p.time.cmbSerial->count() > 0);
        QVERIFY(p.time.vfgTimeSummary->Rows() > 1);
        QCOMPARE(p.time.cmdSave->text(), QStringLiteral("Export"));
        QCOMPARE(p.time.chkItem[1]->text(), QStringLiteral("Power Event"));
        QVERIFY(p.time.chkItem[7]->isChecked());
        if (const QString dir = qEnvironmentVariable("KM_SHOTS"); !dir.isEmpty())
            w.grab().save(QDir(dir).filePath("time-page.png"));
        // Neither page may have raised a message.
        QVERIFY(msgs.shown.isEmpty());
    }

    // A rebuild that fails still gives back the boxes and page buttons: the
    // window can close again. The box is put back, and so is its setting.
    void failedRebuildLeavesWindowFree()
    {
        InStartFolder folder;
        km::ScriptedMessages msgs;
        frmMain w;
        QVERIFY(w.Load());
        w.show();
        QCheckBox *box = w.pages().data.chkLog[0];
        w.cmdInst_Click(2);
        // The path points into a folder that was never created, so the rebuild triggered by the
        // click fails.
        w.DatabasePath = folder.file("gone/KM7160.mdb");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // The click's toggle is reverted on the box and in its `DataSelect` entry.
        QVERIFY(!box->isChecked());
        QCOMPARE(Settings().DataSelect[0], 0);
        // Exactly one message reports the failure.
        QCOMPARE(msgs.shown.size(), 1);
        QVERIFY(!w.IsBusy());
        for (QPushButton *b : w.pages().cmdInst)
            QVERIFY(b->isEnabled());
        for (QCheckBox *b : w.pages().data.chkLog)
            QVERIFY(b->isEnabled());
    }
};

KM_TEST_MAIN_CLASS(TestNavigation)
#include "tst_Navigation.moc"
