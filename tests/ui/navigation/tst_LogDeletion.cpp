/*
 * Tests deletion from the Data page through LogNavigation::mnuDelete_Click, on databases filled by
 * NavDb. fill() stores one log of each kind, optionally with a second model's logs on the same
 * serial, and m_logs keeps each log's SeqNo, detail table and trend file. gone() turns the
 * database and files into a sorted list of vanished logs, marking any that vanished only in part,
 * so each test compares one string with the names it expects. keyOf() turns a "path" or "path:log"
 * target into the key set on the Delete action's data. Message boxes are answered and recorded by
 * km::ScriptedMessages.
 */
#include "NavFixture.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "support/TestRegistry.h"
#include "ui/navigation/LogKeys.h"

#include <QDir>

namespace {

// One log of the deletion fixture: its head, one detail row and, for trend
// kinds, its trend file.
struct FixtureLog {
    // The table gone() counts detail rows in, by RelNo.
    QString table; // its detail table
    qint64 seq = 0;
    // Empty for kinds without a trend file; gone() then ignores files for that log.
    QString trendFile;
};

// Dates on one day at whole hours, so logs can be ordered by hour, as P1's two power rows and c1
// and c2 are.
double At(int day, int hour)
{
    return modDate::MakeDate(2012, 5, day, hour, 0, 0);
}

// Viewport coordinates for QTest mouse events; the item should be scrolled into view first, as
// deleteNode does.
QPoint Centre(QTreeWidget *w, QTreeWidgetItem *item)
{
    return w->visualItemRect(item).center();
}

} // namespace

// Deleting a model, a grouping node or folder, or one log: exactly those logs,
// their detail rows and their trend files go, nothing else.
class TestLogDeletion : public QObject {
    Q_OBJECT

    // The fixture logs by name; "other" and "nomodel" must always survive
    // unless a row names them.
    QMap<QString, FixtureLog> m_logs;

    // The detail columns follow the table: SnapShot and Leak also take SerialNo, Power_Event a
    // Power_Type, Interval_Data and Alarm_Data Datetimes, and the rest Dates. Types 1 and 9 also
    // get an Interval_Event row. Types 1, 2 and 9 get a trend file named after the log in its
    // folder.
    void add(NavDb &db, const QString &name, HeadRow h, const QString &table)
    {
        FixtureLog l;
        l.table = table;
        h.names = name;
        l.seq = db.head(h);
        if (table == QLatin1String("SnapShot") || table == QLatin1String("Leak"))
            db.detail(table, l.seq, {"SerialNo", "Dates"}, {h.serial, h.dates});
        else if (table == QLatin1String("Power_Event"))
            db.detail(table, l.seq, {"Dates", "Power_Type"}, {h.dates, 1});
        else if (table == QLatin1String("Interval_Data") || table == QLatin1String("Alarm_Data"))
            db.detail(table, l.seq, {"Datetimes"}, {h.dates});
        else
            db.detail(table, l.seq, {"Dates"}, {h.dates});
        if (h.types == 1 || h.types == 9)
            db.detail(QStringLiteral("Interval_Event"), l.seq, {"Datetimes"}, {h.dates});
        if (h.types == 1 || h.types == 2 || h.types == 9)
            l.trendFile = db.trendFile(h.folder, name);
        m_logs.insert(name, l);
    }

    // History-like kinds go in the "-----" folder. B2 differs only in its serial. nomodel has an
    // empty model and is the one log a model deletion leaves. X1 and Xc keep serial A1 under model
    // KM-X.
    void fill(NavDb &db, bool secondModel)
    {
        m_logs.clear();
        const QString hist = QStringLiteral("-----");
        add(db, "G1", {.types = 1}, "Interval_Data");
        add(db, "G2", {.types = 1, .folder = "06/12"}, "Interval_Data");
        add(db, "J1", {.types = 9}, "Interval_Data");
        add(db, "K1", {.types = 2}, "Alarm_Data");
        add(db, "H1", {.types = 3, .folder = hist}, "cHistory");
        add(db, "V1", {.types = 5, .folder = hist}, "Alarm_Event");
        add(db, "W1", {.types = 6, .folder = hist}, "Trouble_Event");
        add(db, "P1", {.types = 7, .folder = hist, .dates = At(1, 8)}, "Power_Event");
        // A second power row for P1, so P1 has two detail rows; gone() only asks whether any are
        // left.
        db.detail("Power_Event", m_logs["P1"].seq, {"Dates", "Power_Type"}, {At(1, 18), 0});
        add(db, "Q1", {.types = 8}, "SensorHistory");
        add(db, "b1", {.types = 10, .folder = hist}, "Bump");
        add(db, "c1", {.types = 11, .dates = At(1, 9)}, "SnapShot");
        add(db, "c2", {.types = 11, .dates = At(1, 10)}, "SnapShot"); // same power-on period as c1
        add(db, "d1", {.types = 13, .dates = At(1, 9)}, "Leak");
        add(db, "B2", {.types = 1, .serial = "B2"}, "Interval_Data");
        add(db, "nomodel", {.types = 1, .model = QString("")}, "Interval_Data");
        if (secondModel) {
            // Another model's detector with the same serial number.
            add(db, "X1", {.types = 1, .model = "KM-X"}, "Interval_Data");
            add(db, "Xc", {.types = 11, .model = "KM-X", .dates = At(1, 9)}, "SnapShot");
        }
    }

    bool exists(NavDb &db, const FixtureLog &l)
    {
        return db.count("SELECT COUNT(*) FROM Log_head WHERE SeqNo = ?", {l.seq}) == 1;
    }

    // Every fixture log is either wholly there (head, details, trend file) or wholly gone.
    QStringList gone(NavDb &db)
    {
        // G1 with its head deleted but its trend file still there is listed as "G1(partly)". The
        // sort is case-sensitive, so uppercase names come first ("W1,b1"), matching the expected
        // lists.
        QStringList g;
        for (auto it = m_logs.cbegin(); it != m_logs.cend(); ++it) {
            const FixtureLog &l = it.value();
            const bool head = exists(db, l);
            const bool details =
                db.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo = ?").arg(l.table), {l.seq}) > 0;
            const bool events = db.count("SELECT COUNT(*) FROM Interval_Event WHERE RelNo = ?", {l.seq}) > 0;
            const bool file = !l.trendFile.isEmpty() && QFile::exists(l.trendFile);
            // The trend file is checked only where one was made, and Interval_Event only for
            // Interval_Data logs.
            if (head != details || (l.trendFile.isEmpty() ? false : head != file) ||
                ((l.table == "Interval_Data") && head != events))
                g << it.key() + QStringLiteral("(partly)");
            else if (!head)
                g << it.key();
        }
        g.sort();
        return g;
    }

    // For "KM-7160|A1|05/12|Interval Trend:G1" it clicks the folder node so the list shows its
    // logs, then returns the key of the row whose first column reads G1. Returns an empty key when
    // no row matches.
    QString keyOf(NavPage &p, const QString &target)
    {
        // "path" of a node, or "path:log name" of a listed log.
        const QStringList parts = target.split(':');
        const QStringList path = parts.at(0).split('|');
        if (parts.size() == 1)
            return p.key(path);
        p.click(path);
        for (int i = 0; i < p.list->topLevelItemCount(); ++i)
            if (p.list->topLevelItem(i)->text(0) == parts.at(1))
                return LogNavigation::ItemKey(p.list->topLevelItem(i));
        return {};
    }

private Q_SLOTS:
    void init()
    {
        // English texts, so targets like "Interval Trend" match node texts. Power events are
        // listed unless a test turns Show7160 off, and cleanup turns it off again.
        modMain::SetLanguage(modMain::Language::English);
        Settings().Show7160 = true;
    }
    void cleanup() { Settings().Show7160 = false; }

    void scopes_data()
    {
        QTest::addColumn<bool>("secondModel");
        QTest::addColumn<bool>("show7160"); // power events listed
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("deleted");
        const QString all7160 = "B2,G1,G2,H1,J1,K1,P1,Q1,V1,W1,b1,c1,c2,d1";
        QTest::newRow("model, the only one") << false << true << "KM-7160" << all7160;
        QTest::newRow("model, one of two") << true << true << "KM-7160" << all7160;
        QTest::newRow("other model") << true << true << "KM-X" << "X1,Xc";
        QTest::newRow("serial node") << true << true << "KM-7160|A1" << "G1,G2,H1,J1,K1,P1,Q1,V1,W1,b1,c1,c2,d1";
        // G2 is in 06/12 and B2 is under serial B2, and the history-kind logs sit in the "-----"
        // folder, so none of them go.
        QTest::newRow("month node") << true << true << "KM-7160|A1|05/12" << "G1,J1,K1,Q1,c1,c2,d1";
        QTest::newRow("folder") << true << true << "KM-7160|A1|05/12|Interval Trend" << "G1";
        QTest::newRow("interval log") << true << true << "KM-7160|A1|05/12|Interval Trend:G1" << "G1";
        QTest::newRow("bar-hole log") << true << true << "KM-7160|A1|05/12|BarHole:J1" << "J1";
        QTest::newRow("alarm trend") << true << true << "KM-7160|A1|05/12|Alarm Trend:K1" << "K1";
        QTest::newRow("calibration history") << true << true << "KM-7160|A1|-----|Calibration History:H1" << "H1";
        QTest::newRow("alarm events") << true << true << "KM-7160|A1|-----|Alarm Events:V1" << "V1";
        QTest::newRow("trouble events") << true << true << "KM-7160|A1|-----|Trouble Events:W1" << "W1";
        QTest::newRow("power events") << true << true << "KM-7160|A1|-----|Power Events:P1" << "P1";
        QTest::newRow("sensor history") << true << true << "KM-7160|A1|05/12|Sensor Change History:Q1" << "Q1";
        QTest::newRow("bump test") << true << true << "KM-7160|A1|-----|BumpTest:b1" << "b1";
        // Xc has c1's serial and time under KM-X and must stay.
        QTest::newRow("snapshot period, not the other model's")
            << true << true << "KM-7160|A1|05/12|Normal Op Snap Log:c1" << "c1,c2";
        // Without the switch the power events are not listed, and no node
        // deletion takes them.
        QTest::newRow("model, power events not listed") << false << false << "KM-7160"
                                                          << "B2,G1,G2,H1,J1,K1,Q1,V1,W1,b1,c1,c2,d1";
        QTest::newRow("serial node, power events not listed")
            << true << false << "KM-7160|A1" << "G1,G2,H1,J1,K1,Q1,V1,W1,b1,c1,c2,d1";
        QTest::newRow("history node, power events not listed")
            << true << false << "KM-7160|A1|-----" << "H1,V1,W1,b1";
        QTest::newRow("leak check") << true << true << "KM-7160|A1|05/12|Leak Check Snap Log:d1" << "d1";
    }
    void scopes()
    {
        // Each row must show exactly one message, the Yes/No confirmation. The data folder must
        // survive, a deleted log's key must leave the list, and the tree must no longer be dirty.
        QFETCH(bool, secondModel);
        QFETCH(QString, target);
        QFETCH(QString, deleted);
        QFETCH(bool, show7160);
        Settings().Show7160 = show7160;
        NavDb db;
        fill(db, secondModel);
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        const QString key = keyOf(p, target);
        QVERIFY2(!key.isEmpty(), qPrintable(target));
        km::ScriptedMessages msgs;
        msgs.answers = {km::MsgAnswer::Yes};
        p.del->setData(key);
        p.nav->mnuDelete_Click();
        QCOMPARE(msgs.shown.size(), 1); // the confirmation, no error
        QCOMPARE(msgs.shown.first().buttons, km::MsgButtons::YesNo);
        QCOMPARE(gone(db).join(','), deleted);
        QVERIFY(QDir(modMain::DataFolder()).exists());
        // Only a key classed as a single log is checked against the list.
        if (logkeys::Classify(logkeys::Code(key)) == logkeys::CodeClass::Log)
            QVERIFY(!p.listKeys().contains(key));
        QVERIFY(!p.treeDirty);
    }

    // A refused password or a No changes nothing.
    void refusedOrNo()
    {
        NavDb db;
        fill(db, true);
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        km::ScriptedMessages msgs;
        p.del->setData(p.key({"KM-7160"}));
        // A refused password stops before any message. A No after the confirmation, ResText(5317),
        // deletes nothing either.
        p.passwordOk = false;
        p.nav->mnuDelete_Click();
        QVERIFY(msgs.shown.isEmpty());
        p.passwordOk = true;
        msgs.answers = {km::MsgAnswer::No};
        p.nav->mnuDelete_Click();
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(msgs.shown.first().text, modMain::ResText(5317));
        QVERIFY(gone(db).isEmpty());
    }

    // A statement failing part-way undoes the whole command and keeps every file.
    void failureRollsBack()
    {
        NavDb db;
        fill(db, false);
        {
            DbSession s(db.path());
            // Every delete on Log_head now aborts with "refused". Each target then shows the
            // confirmation and a Critical message carrying that text, and gone() staying empty
            // means detail rows and trend files survived as well.
            QVERIFY(s.exec("CREATE TRIGGER refuse BEFORE DELETE ON Log_head BEGIN SELECT RAISE(ABORT, 'refused'); "
                           "END"));
        }
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        for (const QString target : {"KM-7160|A1|05/12", "KM-7160|A1|05/12|Interval Trend:G1"}) {
            km::ScriptedMessages msgs;
            msgs.answers = {km::MsgAnswer::Yes};
            p.del->setData(keyOf(p, target));
            p.nav->mnuDelete_Click();
            QCOMPARE(msgs.shown.size(), 2);
            QVERIFY(msgs.shown.last().text.contains("refused"));
            QCOMPARE(msgs.shown.last().icon, km::MsgIcon::Critical);
            QVERIFY(gone(db).isEmpty());
        }
    }

    // Logs sharing Names and FolderID share one trend file: it stays while one remains.
    void sharedTrendFileStays()
    {
        NavDb db;
        // Both heads take the default folder 05/12, so the one file below belongs to both.
        const qint64 a = db.head({.serial = "S1", .names = "SAME"});
        const qint64 b = db.head({.serial = "S2", .names = "SAME"});
        const QString file = db.trendFile("05/12", "SAME");
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        km::ScriptedMessages msgs;
        msgs.answers = {km::MsgAnswer::Yes, km::MsgAnswer::Yes};
        p.del->setData(p.key({"KM-7160", "S1"}));
        p.nav->mnuDelete_Click();
        QCOMPARE(db.count("SELECT COUNT(*) FROM Log_head"), 1);
        QVERIFY(QFile::exists(file));
        p.del->setData(keyOf(p, "KM-7160|S2|05/12|Interval Trend:SAME"));
        // The listed log's key is its SeqNo, a space and "G".
        QCOMPARE(p.del->data().toString(), QStringLiteral("%1 G").arg(b));
        p.nav->mnuDelete_Click();
        QCOMPARE(db.count("SELECT COUNT(*) FROM Log_head"), 0);
        QVERIFY(!QFile::exists(file));
        Q_UNUSED(a);
    }

    // After a folder goes, the node at its parent's former place is listed; the
    // data folder and anything else in it stay after a whole model goes.
    void afterwards()
    {
        NavDb db;
        fill(db, false);
        // A file of no log, which must outlive the model's deletion.
        const QString foreign = QDir(modMain::DataFolder()).filePath("keep.txt");
        QFile f(foreign);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        km::ScriptedMessages msgs;
        msgs.answers = {km::MsgAnswer::Yes, km::MsgAnswer::Yes};
        QTreeWidgetItem *month = p.node({"KM-7160", "A1", "06/12"});
        // The month node's index is taken before deleting, because the deletion rebuilds the tree;
        // afterwards the node at that index must be current.
        const qsizetype index = p.nav->NodeIndex(LogNavigation::ItemKey(month));
        p.del->setData(p.key({"KM-7160", "A1", "06/12", "Interval Trend"}));
        p.nav->mnuDelete_Click();
        QTreeWidgetItem *now = p.nav->NodeAt(index);
        QCOMPARE(p.tree->currentItem(), now);
        p.nav->tvwLog_Expand(now);
        QCOMPARE(p.list->topLevelItemCount(), now->childCount());
        // The grid shows the first item of the new list, not the folder that went.
        QCOMPARE(p.shown.last(), LogNavigation::ItemKey(p.list->topLevelItem(0)) + QLatin1Char('|'));

        p.del->setData(p.key({"KM-7160"}));
        // After the whole model goes, one childless top-level node is left and nothing is
        // selected.
        p.nav->mnuDelete_Click();
        QCOMPARE(p.tree->topLevelItemCount(), 1);
        QCOMPARE(p.tree->topLevelItem(0)->childCount(), 0);
        // Nothing is left to list: the grid shows the empty folder and nothing opens.
        QCOMPARE(p.grid->TextMatrix(1, 0), modMain::ResText(5622));
        QVERIFY(!p.root.findChild<QPushButton *>("cmdDetail")->isEnabled());
        QCOMPARE(p.sel.SeqNo, 0);
        QVERIFY(QFile::exists(foreign));
        QCOMPARE(gone(db).size(), m_logs.size() - 1); // the log without a model stays
    }

    // Without the power events listed, a node whose listed logs were all
    // deleted goes, although its power events stay.
    void emptiedNodeGoes()
    {
        // With power events unlisted, P1 and the added KM-X power log XP stay through both
        // deletions while their nodes go.
        Settings().Show7160 = false;
        NavDb db;
        fill(db, true);
        add(db, "XP", {.types = 7, .folder = "-----", .model = "KM-X"}, "Power_Event");
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        km::ScriptedMessages msgs;
        msgs.answers = {km::MsgAnswer::Yes, km::MsgAnswer::Yes};
        // Each node is deleted as a user does: a right press on it, then
        // Delete in its menu.
        auto deleteNode = [&](const QStringList &path) {
            QTreeWidgetItem *node = p.node(path);
            QVERIFY(node);
            p.tree->scrollToItem(node);
            // The menu is opened by the right press and must be visible before its Delete item is
            // clicked.
            QTest::mousePress(p.tree->viewport(), Qt::RightButton, {}, Centre(p.tree, node));
            QVERIFY(p.menu->isVisible());
            QTest::mouseClick(p.menu, Qt::LeftButton, {}, p.menu->actionGeometry(p.del).center());
        };
        deleteNode({"KM-7160", "A1", "-----"});
        QCOMPARE(gone(db).join(','), QStringLiteral("H1,V1,W1,b1"));
        QVERIFY(!p.node({"KM-7160", "A1", "-----"}));
        QVERIFY(p.node({"KM-7160", "A1", "05/12"}));

        deleteNode({"KM-X"});
        QCOMPARE(gone(db).join(','), QStringLiteral("H1,V1,W1,X1,Xc,b1"));
        QCOMPARE(p.tree->topLevelItemCount(), 1);
        QCOMPARE(p.tree->topLevelItem(0)->text(0), QStringLiteral("KM-7160"));
        QCOMPARE(msgs.shown.size(), 2);
    }

    // Deleting the selected log through its menu: the grid and the selection
    // follow the item the list moves to, and the empty folder table once the
    // last one is gone.
    void pageFollowsTheListedLog()
    {
        NavDb db;
        for (const char *name : {"LOG-A", "LOG-B", "LOG-C"})
            db.head({.types = 2, .names = QString::fromLatin1(name)});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "05/12", "Alarm Trend"});
        km::ScriptedMessages msgs;
        msgs.answers = {km::MsgAnswer::Yes, km::MsgAnswer::Yes, km::MsgAnswer::Yes};
        // The left click selects the row first, so the right press and Delete act on the log the
        // page shows.
        auto deleteRow = [&](int row) {
            QTreeWidgetItem *item = p.list->topLevelItem(row);
            QTest::mouseClick(p.list->viewport(), Qt::LeftButton, {}, Centre(p.list, item));
            QTest::mousePress(p.list->viewport(), Qt::RightButton, {}, Centre(p.list, item));
            QVERIFY(p.menu->isVisible());
            QTest::mouseClick(p.menu, Qt::LeftButton, {}, p.menu->actionGeometry(p.del).center());
        };
        auto shows = [&](const QString &name) {
            const int row = int(p.listTexts().indexOf(name));
            QVERIFY(row >= 0);
            const QString key = LogNavigation::ItemKey(p.list->topLevelItem(row));
            QCOMPARE(p.list->currentItem(), p.list->topLevelItem(row));
            QCOMPARE(p.shown.last(), key + QStringLiteral("|KM-7160"));
            QCOMPARE(p.sel.Types, 2);
            QCOMPARE(qint64(p.sel.SeqNo), logkeys::LogNumber(key).value());
            QVERIFY(p.root.findChild<QPushButton *>("cmdDetail")->isEnabled());
        };
        // Deleting LOG-B at row 1 moves to LOG-C, now row 1. Deleting LOG-C moves to LOG-A.
        // Deleting row 0 leaves an empty list and a cleared selection.
        deleteRow(1);
        QCOMPARE(p.listTexts(), (QStringList{"LOG-A", "LOG-C"}));
        shows("LOG-C");
        deleteRow(1);
        shows("LOG-A");
        deleteRow(0);
        QCOMPARE(msgs.shown.size(), 3);
        QCOMPARE(db.count("SELECT COUNT(*) FROM Log_head"), 0);
        QCOMPARE(p.list->topLevelItemCount(), 0);
        QCOMPARE(p.grid->TextMatrix(1, 0), modMain::ResText(5622));
        QVERIFY(!p.root.findChild<QPushButton *>("cmdDetail")->isEnabled());
        QCOMPARE(p.sel.Types, 0);
        QCOMPARE(p.sel.SeqNo, 0);
    }
};

KM_TEST_MAIN_CLASS(TestLogDeletion)
#include "tst_LogDeletion.moc"
