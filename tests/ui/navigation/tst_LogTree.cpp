/*
 * Checks how the navigation tree is built from Log_head rows and how keys are read back. logkeys
 * splits a key into prefix and code and classifies the code, and BuildNodeWhereClause turns a node
 * key into a filter with bound values. The grouping boxes decide which serial, station and user
 * levels lie between a model and its month and folder nodes. Tests seed a NavDb, build through
 * NavPage and call tvwLog_Expand on a node before reading its children. Settings().Show7160 is
 * shared, so init clears it and any test that sets it puts it back.
 */
#include "NavFixture.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "support/TestRegistry.h"
#include "ui/navigation/LogKeys.h"

#include <QDir>
#include <QSqlQuery>

// The keys of nodes and items, the node filter and the tree built from Log_head.
class TestLogTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        modMain::SetLanguage(modMain::Language::English);
        // Power events stay hidden unless a test turns this on.
        Settings().Show7160 = false;
    }

    // The code is the text after the last space and the prefix is the text before it. A key with
    // no space, such as "5G", has no prefix, and its whole text is the code.
    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("number"); // -1: not a log number
        QTest::addColumn<int>("kind");      // logkeys::CodeClass

        const int grouping = int(logkeys::CodeClass::Grouping), folder = int(logkeys::CodeClass::Folder),
                  log = int(logkeys::CodeClass::Log), none = int(logkeys::CodeClass::None);
        QTest::newRow("interval log") << "125 G" << "G" << "125" << qint64(125) << log;
        QTest::newRow("station with inner blank") << "1.ST 04 T" << "T" << "1.ST 04" << qint64(-1) << grouping;
        QTest::newRow("short key has no prefix") << "5G" << "5G" << "" << qint64(-1) << none;
        QTest::newRow("alarm folder") << "1.A105/12 A" << "A" << "1.A105/12" << qint64(-1) << folder;
        // Codes are case-sensitive: lower-case 'a' classifies as a log, while 'A' is a folder.
        QTest::newRow("bar-hole log by case alone") << "7 a" << "a" << "7" << qint64(7) << log;
        QTest::newRow("model") << "0 #" << "#" << "0" << qint64(0) << grouping;
        // LogNumber accepts only plain digits. A sign, letters or any other text in the prefix
        // give no number, even when the code classifies as a log.
        QTest::newRow("number with a sign") << "-5 G" << "G" << "-5" << qint64(-1) << log;
        QTest::newRow("number with letters") << "12x G" << "G" << "12x" << qint64(-1) << log;
        QTest::newRow("SQL in the number") << "1 OR 1=1 G" << "G" << "1 OR 1=1" << qint64(-1) << log;
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(QString, prefix);
        QFETCH(qint64, number);
        QFETCH(int, kind);
        QCOMPARE(logkeys::Code(key), code);
        QCOMPARE(logkeys::Prefix(key), prefix);
        QCOMPARE(logkeys::LogNumber(key).value_or(-1), number);
        QCOMPARE(int(logkeys::Classify(code)), kind);
    }

    // The folder of interval trends below month 05/12 below serial A123.
    void filterOfAFolder()
    {
        NavDb db;
        db.head({.serial = QStringLiteral("A123")});
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        const QString folder = p.key({"KM-7160", "A123", "05/12", "Interval Trend"});
        bool found = false;
        // The filter holds placeholders and a matching value list, in the order Types, FolderID,
        // SerialNo. found reports whether the key matched a node.
        const NodeFilter f = p.nav->BuildNodeWhereClause(folder, &found);
        QVERIFY(found);
        QCOMPARE(f.Condition(), QStringLiteral("Types = ? AND FolderID = ? AND SerialNo = ?"));
        QCOMPARE(f.Values(), (QVariantList{1, QStringLiteral("05/12"), QStringLiteral("A123")}));
        // The model node gives an empty filter, and an unknown key sets found to false.
        QVERIFY(p.nav->BuildNodeWhereClause(p.key({"KM-7160"})).isEmpty());
        p.nav->BuildNodeWhereClause(QStringLiteral("9.nothing T"), &found);
        QVERIFY(!found);
    }

    // Below a model: the levels the boxes choose, then month and folder.
    void levels_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<bool>("station");
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("path");
        // Path letters: S for serial, T for station, U for user and M for month, each followed by
        // the node text, then the folder's bare code I.
        QTest::newRow("S T U") << true << true << true << "S:A1 T:ST1 U:U1 M:05/12 I";
        QTest::newRow("S T") << true << true << false << "S:A1 T:ST1 M:05/12 I";
        QTest::newRow("S U") << true << false << true << "S:A1 U:U1 M:05/12 I";
        QTest::newRow("S") << true << false << false << "S:A1 M:05/12 I";
        QTest::newRow("T U") << false << true << true << "T:ST1 U:U1 M:05/12 I";
        QTest::newRow("T") << false << true << false << "T:ST1 M:05/12 I";
        QTest::newRow("U") << false << false << true << "U:U1 M:05/12 I";
        QTest::newRow("none") << false << false << false << "M:05/12 I";
    }
    void levels()
    {
        QFETCH(bool, serial);
        QFETCH(bool, station);
        QFETCH(bool, user);
        QFETCH(QString, path);
        NavDb db;
        db.head({});
        NavPage p;
        p.group(serial, station, user);
        QVERIFY(p.build());
        QCOMPARE(p.tree->topLevelItemCount(), 1);
        QStringList walk;
        QTreeWidgetItem *n = p.tree->topLevelItem(0);
        QCOMPARE(n->text(0), QStringLiteral("KM-7160"));
        QCOMPARE(LogNavigation::ItemKey(n), QStringLiteral("0 #"));
        // Each node is expanded before its children are read, and the walk goes down while there
        // is exactly one child. It stops at the folder, which has none.
        while ((p.nav->tvwLog_Expand(n), n->childCount() == 1)) {
            n = n->child(0);
            const QString code = logkeys::Code(LogNavigation::ItemKey(n));
            // Folders are written by code alone, and the other levels as code:text.
            walk << (logkeys::Classify(code) == logkeys::CodeClass::Folder ? code : code + ':' + n->text(0));
        }
        QCOMPARE(n->childCount(), 0);
        QCOMPARE(walk.join(' '), path);
        // The first level counts the model from 1, deeper levels join the parent's prefix.
        const QTreeWidgetItem *first = p.tree->topLevelItem(0)->child(0);
        QVERIFY(LogNavigation::ItemKey(first).startsWith(QStringLiteral("1.") + first->text(0)));
        QCOMPARE(logkeys::Code(LogNavigation::ItemKey(n)), QStringLiteral("I"));
        // The folder's key shares its month's prefix, so only the code tells the two apart.
        QCOMPARE(logkeys::Prefix(LogNavigation::ItemKey(n)), logkeys::Prefix(LogNavigation::ItemKey(n->parent())));
    }

    // Folders come out in a fixed order whatever order the rows were inserted in. The dashed month
    // holds the kinds stored without a month, and Power Events appears there only with Show7160
    // on.
    void folderOrder()
    {
        NavDb db;
        for (int t : {2, 1, 11, 9, 13, 8})
            db.head({.types = t});
        for (int t : {7, 6, 5, 3, 10})
            db.head({.types = t, .folder = QStringLiteral("-----")});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        auto folders = [&](const QString &month) {
            QStringList t;
            QTreeWidgetItem *m = p.node({"KM-7160", month});
            if (m)
                p.nav->tvwLog_Expand(m);
            for (int i = 0; m && i < m->childCount(); ++i)
                t << m->child(i)->text(0);
            return t.join(',');
        };
        QCOMPARE(folders("05/12"),
                 QStringLiteral("Interval Trend,BarHole,Normal Op Snap Log,Leak Check Snap Log,Alarm Trend,"
                                "Sensor Change History"));
        QCOMPARE(folders("-----"), QStringLiteral("BumpTest,Calibration History,Alarm Events,Trouble Events"));
        Settings().Show7160 = true;
        // A rebuild is needed for the switch to take effect.
        QVERIFY(p.build());
        QCOMPARE(folders("-----"),
                 QStringLiteral("BumpTest,Calibration History,Alarm Events,Trouble Events,Power Events"));
        Settings().Show7160 = false;
    }

    // A node stands only for logs that its folders list: power events
    // without the switch that shows them, or a kind that no folder shows,
    // make no node, from the model down.
    void nodesOnlyForListedLogs()
    {
        NavDb db;
        db.head({});
        db.head({.types = 7, .folder = QStringLiteral("-----")});
        db.head({.types = 7, .serial = QStringLiteral("P9"), .folder = QStringLiteral("-----")});
        // Types 4 is listed in no folder, so month 07/12 never becomes a node.
        db.head({.types = 4, .folder = QStringLiteral("07/12")});
        // The second model's only row is a power event, so that model appears only while the
        // switch is on.
        db.head({.types = 7, .folder = QStringLiteral("-----"), .model = QStringLiteral("KM-P")});
        NavPage p;
        p.group(true, false, false);
        auto children = [&](const QStringList &path) {
            QStringList t;
            QTreeWidgetItem *n = p.node(path);
            if (n)
                p.nav->tvwLog_Expand(n);
            for (int i = 0; n && i < n->childCount(); ++i)
                t << n->child(i)->text(0);
            return t;
        };
        QVERIFY(p.build());
        // ModelList holds only the models that have a listed log.
        QCOMPARE(p.nav->ModelList(), QStringList{"KM-7160"});
        QCOMPARE(children({"KM-7160"}), QStringList{"A1"});
        QCOMPARE(children({"KM-7160", "A1"}), QStringList{"05/12"});

        Settings().Show7160 = true;
        QVERIFY(p.build());
        // The switch is turned off right after the build, yet expanding afterwards still shows the
        // power-event nodes made during that build.
        Settings().Show7160 = false;
        QCOMPARE(p.nav->ModelList(), (QStringList{"KM-7160", "KM-P"}));
        QCOMPARE(children({"KM-7160"}), (QStringList{"A1", "P9"}));
        QCOMPARE(children({"KM-7160", "A1"}), (QStringList{"-----", "05/12"}));
        QCOMPARE(children({"KM-P", "A1", "-----"}), QStringList{"Power Events"});
    }

    void modelsAtTheRoot()
    {
        NavDb db;
        NavPage p;
        // No log: one model node named after the link's model, no children.
        QVERIFY(p.build());
        QCOMPARE(p.tree->topLevelItemCount(), 1);
        QCOMPARE(p.tree->topLevelItem(0)->text(0), QStringLiteral("KM-7160"));
        QCOMPARE(p.tree->topLevelItem(0)->childCount(), 0);
        // With a single model the root has no expand decoration.
        QVERIFY(!p.tree->rootIsDecorated());

        db.head({.model = QStringLiteral("KM-7150")});
        db.head({.model = QStringLiteral("")}); // no model: never a node
        db.head({.model = QVariant()});
        // Not dirty: the model list follows the database, the tree does not.
        p.treeDirty = false;
        // BuildLogTree with treeDirty false refreshes ModelList but leaves the existing nodes as
        // they were.
        QVERIFY(p.nav->BuildLogTree());
        QCOMPARE(p.nav->ModelList(), QStringList{"KM-7150"});
        QCOMPARE(p.tree->topLevelItem(0)->text(0), QStringLiteral("KM-7160"));

        db.head({});
        QVERIFY(p.build());
        // After a full build, both models are decorated, expanded roots. Each is numbered by its
        // place in ModelList, so the second gets "1 #", and treeDirty is cleared.
        QCOMPARE(p.nav->ModelList(), (QStringList{"KM-7150", "KM-7160"}));
        QCOMPARE(p.tree->topLevelItemCount(), 2);
        QVERIFY(p.tree->rootIsDecorated());
        QVERIFY(p.tree->topLevelItem(0)->isExpanded() && p.tree->topLevelItem(1)->isExpanded());
        QCOMPARE(p.key({"KM-7160"}), QStringLiteral("1 #"));
        QVERIFY(!p.treeDirty);
    }

    // Keys joined without a separator meet; both nodes stay, each with its own logs.
    void keyClashKeepsBothNodes()
    {
        NavDb db;
        const qint64 a = db.head({.serial = QStringLiteral("12"), .station = QStringLiteral("34")});
        const qint64 b = db.head({.serial = QStringLiteral("123"), .station = QStringLiteral("4")});
        NavPage p;
        p.group(true, true, false);
        QVERIFY(p.build());
        // Serial 12 with station 34 and serial 123 with station 4 give the same text when joined
        // bare. Their keys still differ, and each node's filter finds only its own log.
        const QString ka = p.key({"KM-7160", "12", "34"});
        const QString kb = p.key({"KM-7160", "123", "4"});
        QVERIFY(!ka.isEmpty() && !kb.isEmpty());
        QVERIFY(ka != kb);
        QCOMPARE(logkeys::Code(kb), QStringLiteral("T"));
        p.click({"KM-7160", "12", "34", "05/12", "Interval Trend"});
        QCOMPARE(p.listKeys(), QStringList{QStringLiteral("%1 G").arg(a)});
        p.click({"KM-7160", "123", "4", "05/12", "Interval Trend"});
        QCOMPARE(p.listKeys(), QStringList{QStringLiteral("%1 G").arg(b)});
    }

    // The dashes, '' and Null make one node, whose filter finds all three.
    void emptyValuesMakeOneNode()
    {
        NavDb db;
        const QString dashes(20, '-');
        db.head({.serial = QString()});
        db.head({.serial = QStringLiteral("")});
        db.head({.serial = dashes});
        db.head({.serial = QStringLiteral("B2")});
        NavPage p;
        p.group(true, false, false);
        QVERIFY(p.build());
        // There are two serial nodes: one for the three empty forms and one for B2.
        QCOMPARE(p.tree->topLevelItem(0)->childCount(), 2);
        // The empty node shows the dashes as its text, and its list finds all three rows.
        p.click({"KM-7160", dashes, "05/12", "Interval Trend"});
        QCOMPARE(p.list->topLevelItemCount(), 3);
    }

    // A model name with a backslash still lists its logs.
    void modelNameWithBackslash()
    {
        NavDb db;
        const qint64 s = db.head({.model = QStringLiteral("KM\\7160")});
        NavPage p;
        p.group(false, false, false);
        QVERIFY(p.build());
        QTreeWidgetItem *folder = p.node({"KM\\7160", "05/12", "Interval Trend"});
        QVERIFY(folder);
        // GetNodeRootText returns the model name unchanged, backslash included, and the shown
        // entry carries it as the tag.
        QCOMPARE(p.nav->GetNodeRootText(folder), QStringLiteral("KM\\7160"));
        p.nav->tvwLog_NodeClick(folder);
        QCOMPARE(p.listKeys(), QStringList{QStringLiteral("%1 G").arg(s)});
        QCOMPARE(p.shown.last(), QStringLiteral("%1 G|KM\\7160").arg(s));
    }

    // Quotes in node texts are values, never SQL.
    void quotesInStationIds()
    {
        NavDb db;
        const qint64 evil = db.head({.station = QStringLiteral("x' OR '1'='1")});
        const qint64 apostrophe = db.head({.station = QStringLiteral("O'NEIL")});
        db.head({.station = QStringLiteral("ST9")});
        NavPage p;
        p.group(false, true, false);
        QVERIFY(p.build());
        p.click({"KM-7160", "x' OR '1'='1", "05/12", "Interval Trend"});
        QCOMPARE(p.listKeys(), QStringList{QStringLiteral("%1 G").arg(evil)});
        p.click({"KM-7160", "O'NEIL", "05/12", "Interval Trend"});
        QCOMPARE(p.listKeys(), QStringList{QStringLiteral("%1 G").arg(apostrophe)});

        // Deleting through the menu with one station node's key removes only that station's row,
        // leaving two of the three.
        p.del->setData(p.key({"KM-7160", "x' OR '1'='1"}));
        p.nav->mnuDelete_Click();
        QCOMPARE(db.count("SELECT COUNT(*) FROM Log_head"), 2);
        QCOMPARE(db.count("SELECT COUNT(*) FROM Log_head WHERE SeqNo = ?", {evil}), 0);
    }

    // A tree that cannot be built: one message with the database's own
    // cause, the tree keeps what it had, the box is put back as it was, and
    // the grouping boxes and page buttons are enabled again.
    void failingRebuildKeepsTreeAndBox_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("cause");
        // cause is a fragment of the database's message that must appear in the single message
        // shown.
        QTest::newRow("database gone") << false << "does not exist";
        QTest::newRow("database locked") << true << "database is locked";
    }
    void failingRebuildKeepsTreeAndBox()
    {
        QFETCH(bool, locked);
        NavDb db;
        db.head({});
        NavPage p;
        QVERIFY(p.build());
        const int before = p.tree->topLevelItem(0)->childCount();
        // Collects the messages the page shows in msgs.shown for the checks below.
        km::ScriptedMessages msgs;
        const QString lockName = QStringLiteral("locker");
        {
            // Another program holds the database: seen at once, not after a wait.
            DbSession::SetBusyTimeoutMs(0);
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
            other.setDatabaseName(db.path());
            QVERIFY(other.open());
            // The failure comes either from an exclusive transaction held on a second connection,
            // or from a database path inside a folder that does not exist.
            if (locked)
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            else
                p.dbPath = QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-folder/KM7160.mdb"));
            // This toggle asks for a rebuild, which fails.
            p.box(0)->toggle();
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        // The block has already destroyed the QSqlDatabase handle, which Qt requires before
        // removeDatabase can drop the connection without it still being in use.
        QSqlDatabase::removeDatabase(lockName);
        // Restores the normal busy timeout so that later tests wait on a lock again.
        DbSession::SetBusyTimeoutMs(DbSession::kBusyTimeoutMs);
        QCOMPARE(msgs.shown.size(), 1);
        QFETCH(QString, cause);
        QVERIFY2(msgs.shown[0].text.contains(cause), qPrintable(msgs.shown[0].text));
        QVERIFY(!p.box(0)->isChecked());
        QCOMPARE(p.tree->topLevelItem(0)->childCount(), before);
        QCOMPARE(p.tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("05/12"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(p.box(i)->isEnabled());
        // All seven page buttons, cmdInst0 to cmdInst6, are enabled again after the failure.
        for (int i = 0; i < 7; ++i)
            QVERIFY(p.root.findChild<QPushButton *>(QStringLiteral("cmdInst%1").arg(i))->isEnabled());
    }

    // A grouping box rebuilds the tree, selects the first node and lists it
    // whenever its state changes, however it is changed; once per change.
    void groupingBoxFollowsItsState_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("mouse click") << 0;
        QTest::newRow("space key") << 1;
        QTest::newRow("toggle()") << 2;
        QTest::newRow("setChecked()") << 3;
    }
    void groupingBoxFollowsItsState()
    {
        QFETCH(int, how);
        NavDb db;
        db.head({});
        NavPage p;
        // Starting clean shows that the box's own rebuild leaves treeDirty false.
        p.treeDirty = false;
        QCheckBox *box = p.box(0);
        auto change = [&](bool on) {
            switch (how) {
            case 0: QTest::mouseClick(box, Qt::LeftButton); break;
            case 1:
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
                break;
            case 2: box->toggle(); break;
            // Only setChecked takes the wanted state; the other three flip the box, which gives
            // the same result here because each call changes the state.
            default: box->setChecked(on); break;
            }
        };
        change(true);
        QVERIFY(box->isChecked());
        QCOMPARE(p.tree->currentItem(), p.tree->topLevelItem(0));
        // The serial node's key joins the model's place and the node text, "1.A1", with code S.
        QCOMPARE(p.key({"KM-7160", "A1"}), QStringLiteral("1.A1 S"));
        QCOMPARE(p.listTexts(), QStringList{"A1"});
        QCOMPARE(p.headers().first(), QStringLiteral("Serial No."));
        // One show per change of state, not one for each signal the box emits.
        QCOMPARE(p.shown.size(), 1);
        QVERIFY(!p.treeDirty);
        change(false);
        QVERIFY(!box->isChecked());
        QCOMPARE(p.listTexts(), QStringList{"05/12"});
        QCOMPARE(p.shown.size(), 2);
    }
};

KM_TEST_MAIN_CLASS(TestLogTree)
#include "tst_LogTree.moc"
