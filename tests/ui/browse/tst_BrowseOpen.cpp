/*
 * Opens logs of each kind from a full prepared database image on the browse page. It checks the
 * caption, button states, summary and table contents, the Graph/Table, Event Only and Condensed
 * switches, and the export text of event, history and snapshot logs. initTestCase builds one
 * database for the whole class and adds three derived heads. Each test then picks a log with
 * select and opens it through cmdDetail_Click or rig.viewData. Because m_db lives across tests, a
 * test that moves a file on disk puts it back before any check can return early. init resets the
 * view settings, so each test starts in the complete, uncondensed view.
 */
#include "BrowseRig.h"
#include "FullImageDb.h"

#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "support/ButtonWays.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"
#include "ui/browse/BrowseCells.h"
#include "ui/browse/LogExportText.h"

#include "foundation/modTrendFile.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace browse;

namespace {

QString Caption(BrowseRig &rig) { return rig.w.fraMenu3->title(); }

// Encodes the four command buttons as 1 or 0, then E or - for Event Only and C or - for Condensed.
// For example, 1110-- means the fourth button and both switches are disabled.
QString Enabled(BrowseRig &rig)
{
    QString s;
    for (int k = 0; k < 4; ++k)
        s += rig.w.cmdBrowse[size_t(k)]->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    s += rig.w.chkEvent->isEnabled() ? QLatin1Char('E') : QLatin1Char('-');
    s += rig.w.chkOutline->isEnabled() ? QLatin1Char('C') : QLatin1Char('-');
    return s;
}

} // namespace

class TestBrowseOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<PreparedDatabase> m_db;

    // A seqNo of -1 picks the first log of that kind in the image. Any other value, 0 included, is
    // used as given.
    void select(BrowseRig &rig, int types, qint64 seqNo = -1)
    {
        rig.sel.Types = types;
        rig.sel.SeqNo = seqNo >= 0 ? seqNo : fullimage::FirstOf(types);
        rig.sel.setModelName(fullimage::kModel);
    }

private slots:
    void initTestCase()
    {
        modMain::SetLanguage(modMain::Language::English);
        m_db = std::make_unique<PreparedDatabase>();
        QVERIFY(m_db->isReady());
        QVERIFY(fullimage::Fill(m_db->imagePath()));
        QVERIFY(fullimage::StoreCalibration(m_db->file(QStringLiteral("cal.DAT"))));
        QVERIFY(fullimage::FirstOf(3) != 0);
        DbSession db(modMain::DatabasePath());
        // A bar-hole log and an alarm-area log recorded like an interval trend.
        const qint64 iv = fullimage::FirstOf(1);
        // Copies the first interval head to SeqNo 90001 as kind 9 with Sampling 1; the placeholder
        // is bound to iv.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Types, Model, Names, Dates, Last, SerialNo, "
                                       "FolderID, Sampling) SELECT 90001, 9, Model, Names, Dates, Last, SerialNo, "
                                       "FolderID, 1 FROM Log_head WHERE SeqNo = ?"),
                        {iv}));
        // 90002 is an alarm-trend head with Sampling 2.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Types, Model, Names, Dates, SerialNo, FolderID, "
                                       "Sampling) SELECT 90002, 2, Model, Names, Dates, SerialNo, FolderID, 2 "
                                       "FROM Log_head WHERE SeqNo = ?"),
                        {fullimage::FirstOf(2)}));
        // An interval trend whose gases are not enabled: no usable samples for a graph.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Types, Model, Names, Dates, Last, SerialNo, "
                                       "FolderID, Sampling) SELECT 90003, 1, Model, Names, Dates, Last, SerialNo, "
                                       "FolderID, 0 FROM Log_head WHERE SeqNo = ?"),
                        {iv}));
        // 90003 copies the interval head with Sampling 0, and every one of its five gases is then
        // disabled.
        QVERIFY(db.exec(QStringLiteral("UPDATE Log_head SET Gas1Enable = 0, Gas2Enable = 0, Gas3Enable = 0, "
                                       "Gas4Enable = 0, Gas5Enable = 0 WHERE SeqNo = 90003")));
    }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // Condensed switches change these settings, so every test starts from the same pair.
        Settings().CompletelyView = true;
        Settings().CondensedView = false;
    }

    void openingByKind_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("seqNo");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("graphEnabled");
        QTest::addColumn<int>("summaryRows");
        // Each row gives the caption, the Enabled code, whether Graph can be chosen and the
        // summary row count. The kind 2 head with Sampling 2 is captioned as an interval trend.
        // Sensor history is opened with SeqNo 0.
        QTest::newRow("interval") << 1 << -1 << "Data View(Interval Trend)" << "1111EC" << true << 18;
        QTest::newRow("interval without usable samples")
            << 1 << 90003 << "Data View(Interval Trend)" << "1111EC" << false << 18;
        QTest::newRow("bar hole") << 9 << 90001 << "Data View(BarHole)" << "1110--" << false << 18;
        QTest::newRow("alarm trend") << 2 << -1 << "Data View(Alarm Trend)" << "1111--" << true << 13;
        QTest::newRow("alarm trend, Sampling 2") << 2 << 90002 << "Data View(Interval Trend)" << "1111--" << true
                                                 << 13;
        QTest::newRow("calibration") << 3 << -1 << "Data View(Calibration History)" << "1111--" << false << 5;
        QTest::newRow("bump test") << 10 << -1 << "Data View(BumpTest)" << "1111--" << false << 5;
        QTest::newRow("alarm events") << 5 << -1 << "Data View(Alarm Events)" << "1111--" << false << 5;
        QTest::newRow("trouble events") << 6 << -1 << "Data View(Trouble Events)" << "1111--" << false << 5;
        QTest::newRow("power events") << 7 << -1 << "Data View(Power Events)" << "1111--" << false << 5;
        QTest::newRow("sensor history") << 8 << 0 << "Data View(Sensor Change History)" << "1111--" << false << 4;
        QTest::newRow("snapshot") << 11 << -1 << "Data View(Normal Op Snap Log)" << "1111--" << false << 3;
    }
    void openingByKind()
    {
        QFETCH(int, types);
        QFETCH(int, seqNo);
        BrowseRig rig;
        rig.host.show();
        rig.graph(); // trend logs keep the mode; the others go to Table
        select(rig, types, seqNo);
        // Only sensor history may run with SeqNo 0.
        QVERIFY(rig.sel.SeqNo != 0 || types == 8);
        rig.page->cmdDetail_Click();
        QTEST(Caption(rig), "caption");
        QTEST(Enabled(rig), "enabled");
        QFETCH(bool, graphEnabled);
        QCOMPARE(rig.w.optBrowse[1]->isEnabled(), graphEnabled);
        // A bar-hole log has neither Table nor Graph checked and Table disabled. Only the summary
        // is shown, and the grid stays empty.
        if (types == 9) {
            QVERIFY(!rig.w.optBrowse[0]->isChecked() && !rig.w.optBrowse[1]->isChecked());
            QVERIFY(!rig.w.optBrowse[0]->isEnabled());
            QVERIFY(!rig.summary().isHidden());
            QCOMPARE(rig.grid().Rows(), 0);
        } else {
            QCOMPARE(rig.w.optBrowse[1]->isChecked(), graphEnabled);
        }
        QTEST(rig.summary().Rows(), "summaryRows");
        // Opening leaves the views unrefreshed and restores the cursor and grid updates. It shows
        // the detail menu frame in place of the Data page frame and lays out exactly once.
        QVERIFY(!rig.page->ViewsRefreshed);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(rig.grid().updatesEnabled());
        QVERIFY(!rig.w.fraMenu3->isHidden());
        QVERIFY(rig.controls.fraMenu[2]->isHidden());
        QCOMPARE(rig.layouts, 1);
        // Without a usable graph, the log lands in the table and fills at least one grid row.
        if (!graphEnabled && types != 9)
            QVERIFY(rig.grid().Rows() >= 1);
        if (types == 8)
            QCOMPARE(rig.row(rig.summary(), 1), (QStringList{"Serial No.", "-----"}));
    }

    void noLogSelected()
    {
        km::ScriptedMessages messages;
        BrowseRig rig;
        rig.controls.fraMenu[2]->show();
        // Kind 0 means no selection. The page shows the message, keeps the Data page frame visible
        // and lays nothing out.
        rig.sel.Types = 0;
        rig.page->cmdDetail_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("No data selected. Select data to view.")});
        QVERIFY(!rig.controls.fraMenu[2]->isHidden());
        QCOMPARE(rig.layouts, 0);
    }

    void viewsAreFilledOncePerReload()
    {
        BrowseRig rig;
        rig.host.show();
        rig.graph();
        select(rig, 1);
        rig.page->cmdDetail_Click();
        QVERIFY(rig.w.tvqGraph->SampleCount() > 0);
        QCOMPARE(rig.grid().Rows(), 0); // not filled in Graph mode
        rig.w.optBrowse[0]->click();
        QVERIFY(rig.page->ViewsRefreshed);
        const int rows = rig.grid().Rows();
        QVERIFY(rows > 1);
        // A marker written into the grid survives a switch to Graph and back, so switching alone
        // does not refill the table.
        rig.grid().setTextMatrix(1, 0, QStringLiteral("kept"));
        rig.w.optBrowse[1]->click();
        rig.w.optBrowse[0]->click();
        QCOMPARE(rig.grid().TextMatrix(1, 0), QStringLiteral("kept"));
        // Condensed reloads the log and the views.
        rig.w.chkOutline->click();
        QVERIFY(Settings().CondensedView);
        QVERIFY(!rig.page->ViewsRefreshed);
    }

    // Table/Graph, "Event Only" and "Condensed" follow their state however
    // it changes, once per change.
    void switchesFollowTheirState_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("how");
        // Three controls times buttonways::Count ways of changing a button; each row is named
        // after both.
        for (const QByteArray control : {"Graph", "Event Only", "Condensed"})
            for (int how = 0; how < buttonways::Count; ++how)
                QTest::newRow((control + " by " + buttonways::Name(how)).constData())
                    << QString::fromLatin1(control) << how;
    }
    void switchesFollowTheirState()
    {
        QFETCH(QString, control);
        QFETCH(int, how);
        BrowseRig rig;
        rig.host.show();
        select(rig, 1);
        rig.viewData();
        const int rows = rig.grid().Rows();
        QCOMPARE(rig.layouts, 1);
        // Graph is an optBrowse button, while Event Only and Condensed are check boxes.
        QAbstractButton *box = control == QLatin1String("Graph")        ? static_cast<QAbstractButton *>(rig.w.optBrowse[1])
                               : control == QLatin1String("Event Only") ? rig.w.chkEvent
                                                                        : rig.w.chkOutline;
        buttonways::Change(box, how);
        QVERIFY(box->isChecked());
        // Graph hides the grid, shows the graph and lays out again. Event Only leaves fewer rows
        // and disables Condensed. Condensed turns the setting on and reloads, so the views count
        // as unrefreshed.
        if (control == QLatin1String("Graph")) {
            QVERIFY(rig.grid().isHidden() && !rig.w.tvqGraph->isHidden());
            QVERIFY(rig.page->ViewsRefreshed);
            QCOMPARE(rig.layouts, 2);
        } else if (control == QLatin1String("Event Only")) {
            QVERIFY(rig.grid().Rows() < rows);
            QVERIFY(!rig.w.chkOutline->isEnabled());
        } else {
            QVERIFY(Settings().CondensedView);
            QVERIFY(!rig.page->ViewsRefreshed);
            QCOMPARE(rig.layouts, 2);
        }
    }

    // A trend log whose samples cannot be read shows why and is not opened:
    // neither from the Data page nor by the Condensed switch of the open page.
    void unreadableTrendIsNotShown_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<bool>("whileShown");
        QTest::newRow("interval trend") << 1 << false;
        QTest::newRow("alarm trend") << 2 << false;
        QTest::newRow("interval trend, Condensed switched") << 1 << true;
    }
    void unreadableTrendIsNotShown()
    {
        QFETCH(int, types);
        QFETCH(bool, whileShown);
        BrowseRig rig;
        rig.table();
        select(rig, types);
        QString path;
        {
            DbSession db(modMain::DatabasePath());
            QSqlQuery q = db.select(QStringLiteral("SELECT FolderID, Names FROM Log_head WHERE SeqNo = ?"),
                                    {rig.sel.SeqNo});
            QVERIFY(q.next());
            path = modTrendFile::TrendFilePath(q.value(0).toString(), q.value(1).toString());
        }
        const QString kept = path + QStringLiteral(".kept");
        if (whileShown) {
            rig.viewData();
            QCOMPARE(rig.layouts, 1);
        }
        // The trend file is moved aside only for the call under test. It is put back before any
        // check, so a failed comparison cannot leave the shared image without it.
        QVERIFY(QFile::rename(path, kept));
        km::ScriptedMessages messages;
        if (whileShown)
            rig.w.chkOutline->toggle();
        else
            rig.viewData();
        QVERIFY(QFile::rename(kept, path));
        // Exactly one Critical message, saying the file does not exist.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown[0].text.contains(QStringLiteral("does not exist")), qPrintable(messages.shown[0].text));
        QCOMPARE(messages.shown[0].icon, km::MsgIcon::Critical);
        // The page is not shown (again): the user stays on, or goes back to, the Data page.
        QCOMPARE(rig.layouts, whileShown ? 1 : 0);
        QCOMPARE(rig.pageButtons, whileShown ? QList<int>{2} : QList<int>{});
    }

    void alarmTrendOpensAroundItsAlarm()
    {
        BrowseRig rig;
        rig.host.show();
        rig.table();
        select(rig, 2);
        rig.page->cmdDetail_Click();
        GridControl &g = rig.grid();
        // The alarm trend has 720 sample rows plus the heading. Opening scrolls the grid so that
        // row 361 lies between the top and bottom visible rows.
        QCOMPARE(g.Rows(), 721);
        const int top = g.rowAt(0);
        const int bottom = g.rowAt(g.viewport()->height() - 1);
        QVERIFY2(top < 361 && bottom > 361, qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
    }

    void buttons()
    {
        BrowseRig rig;
        rig.table();
        select(rig, 11);
        rig.page->cmdDetail_Click();
        // cmdBrowse[3] toggles the summary. cmdBrowse[0] records one print request carrying kind
        // 11, the SeqNo, the selection and the grid. cmdBrowse[4] asks for page 2.
        rig.w.cmdBrowse[3]->click();
        QVERIFY(!rig.summary().isHidden());
        rig.w.cmdBrowse[3]->click();
        QVERIFY(rig.summary().isHidden());
        rig.w.cmdBrowse[0]->click();
        QCOMPARE(rig.prints.size(), 1);
        QCOMPARE(rig.prints[0].PrintType, qint16(0));
        QCOMPARE(rig.prints[0].DataType, 11);
        QCOMPARE(rig.prints[0].SeqNo, qint64(rig.sel.SeqNo));
        QCOMPARE(rig.prints[0].selection, &rig.sel);
        QCOMPARE(rig.prints[0].frmObj, rig.w.vfgBrowse);
        rig.w.cmdBrowse[4]->click();
        QCOMPARE(rig.pageButtons, QList<int>{2});
    }

    void eventTablesAndTheirExport_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("head");
        // Each event kind reads its own table by RelNo and shows the given headings.
        QTest::newRow("alarm events") << 5 << "Alarm_Event" << QStringList{"No", "Date/Time", "Gas", "Event"};
        QTest::newRow("trouble events") << 6 << "Trouble_Event" << QStringList{"No", "Date/Time", "Gas/Body", "Event"};
        QTest::newRow("power events") << 7 << "Power_Event" << QStringList{"No", "Date/Time", "Power"};
    }
    void eventTablesAndTheirExport()
    {
        QFETCH(int, types);
        QFETCH(QString, table);
        QFETCH(QStringList, head);
        BrowseRig rig;
        rig.table();
        select(rig, 1);
        rig.page->cmdDetail_Click(); // an interval summary first
        select(rig, types);
        rig.page->cmdDetail_Click();
        DbSession db(modMain::DatabasePath());
        // The grid has one heading row plus one row per event of this log. More than one event is
        // required, so the newest-first check compares real rows.
        const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo = ?").arg(table), {rig.sel.SeqNo}).toInt();
        QVERIFY(n > 1);
        GridControl &g = rig.grid();
        QCOMPARE(g.Rows(), n + 1);
        QCOMPARE(rig.row(g, 0), head);
        // The identity summary, with nothing left of an earlier 18-row layout.
        GridControl &sum = rig.summary();
        QCOMPARE(sum.Cols(), 2);
        QStringList names;
        for (int r = 0; r < sum.Rows(); ++r)
            names << sum.TextMatrix(r, 0);
        QCOMPARE(names, (QStringList{"Property", "Serial No.", "Station ID", "User ID", "Last Download"}));
        // Nothing is left from the interval summary: cell (1,0) spans one column, and row 8, past
        // the five rows now shown, has no background.
        QCOMPARE(sum.columnSpan(1, 0), 1);
        QCOMPARE(browse::cells::Back(sum, 8, 1), 0u);
        // Newest first.
        const double newest = db.scalar(QStringLiteral("SELECT MAX(Dates) FROM %1 WHERE RelNo = ?").arg(table),
                                        {rig.sel.SeqNo}).toDouble();
        // Row 1 keeps the newest date in DateRole, and the last row is numbered n.
        QCOMPARE(g.item(1, 1)->data(LogBrowsePage::DateRole).toDouble(), newest);
        QCOMPARE(g.TextMatrix(n, 0), QString::number(n));

        const QStringList lines = BuildLogExportText(ExportLog::FromSelection(rig.sel), ExportFormat::ForItem(kListText, 1, false))
                                      .split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 7 + n + 1);
        QCOMPARE(lines[6], head.join(QLatin1Char(',')));
        QCOMPARE(lines[7].section(QLatin1Char(','), 1, 1), modDate::Format(newest, QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        QCOMPARE(lines[7].section(QLatin1Char(','), 2), QStringList(rig.row(g, 1).mid(2)).join(QLatin1Char(',')));
    }

    void historyTables()
    {
        BrowseRig rig;
        rig.table();
        select(rig, 3);
        rig.page->cmdDetail_Click();
        GridControl &g = rig.grid();
        const clsHistory &h = rig.sel.History();
        QVERIFY(h.DataCount() > 0);
        // Calibration history has nine columns and two rows per record. Hidden column 8 holds the
        // record's RealSeqNo on both rows of a pair.
        QCOMPARE(g.Cols(), 9);
        QCOMPARE(g.Rows(), 2 * h.DataCount() + 1);
        QVERIFY(g.isColumnHidden(8));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("Before"));
        QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("After"));
        QCOMPARE(g.TextMatrix(1, 8), g.TextMatrix(2, 8));
        QCOMPARE(g.TextMatrix(1, 8), QString::number(h.RealSeqNo(0)));
        // Only the Before row's data cells are shaded 240,240,240; its number column and the After
        // row are not.
        QCOMPARE(browse::cells::Back(g, 1, 1), browse::cells::Rgb(240, 240, 240));
        QCOMPARE(browse::cells::Back(g, 1, 0), 0u);
        QCOMPARE(browse::cells::Back(g, 2, 1), 0u);
        QCOMPARE(rig.summary().TextMatrix(1, 1), h.GasBaseInfo(8).toString());

        // A bump test has eight columns with column 7 shown, and three rows per record ending in
        // Judge. Its second row is shaded, and the Judge row is not.
        select(rig, 10);
        rig.page->cmdDetail_Click();
        QCOMPARE(g.Cols(), 8);
        QVERIFY(!g.isColumnHidden(7));
        QCOMPARE(g.Rows(), 3 * rig.sel.History().DataCount() + 1);
        QCOMPARE(g.TextMatrix(3, 2), QStringLiteral("Judge"));
        QCOMPARE(browse::cells::Back(g, 3, 1), 0u);
        QCOMPARE(browse::cells::Back(g, 2, 1), browse::cells::Rgb(240, 240, 240));
    }

    void snapshotTable()
    {
        BrowseRig rig;
        rig.table();
        select(rig, 11);
        rig.page->cmdDetail_Click();
        const clsSnapShot &s = rig.sel.Snap();
        QVERIFY(s.SnapCount() > 0);
        GridControl &g = rig.grid();
        QCOMPARE(g.Cols(), 8);
        // Two rows per snapshot, numbered only on the first row.
        QCOMPARE(g.Rows(), 2 * s.SnapCount() + 1);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g.TextMatrix(2, 0), QString());
        // Every value under its own head: User ID, Station ID, Date/Time.
        QCOMPARE(rig.row(g, 0).mid(0, 4), (QStringList{"No", "User ID", "Station ID", "Date/Time"}));
        for (int i = 0; i < s.SnapCount(); ++i) {
            QCOMPARE(g.TextMatrix(2 * i + 1, 1), s.UserID(i));
            QCOMPARE(g.TextMatrix(2 * i + 1, 2), s.StationID(i));
            QCOMPARE(g.TextMatrix(2 * i + 1, 3), modDate::GeneralDate(s.GasDate(i)));
        }
        QVERIFY(!s.UserID(0).isEmpty());
        QCOMPARE(rig.summary().TextMatrix(1, 0), QStringLiteral("Sampling Date/Time"));
        QVERIFY(rig.summary().TextMatrix(1, 1).contains(QStringLiteral(" - ")));
        const QStringList lines = BuildLogExportText(ExportLog::FromSelection(rig.sel), ExportFormat::ForItem(kListText, 1, false))
                                      .split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("KM-7160 Data Sample (Normal Op Snap Log)"));
        QCOMPARE(lines.size(), 6 + 2 * s.SnapCount() + 1);
        QVERIFY(lines[7].startsWith(QStringLiteral(",,,,")));
    }
};

KM_TEST_MAIN_CLASS(TestBrowseOpen)
#include "tst_BrowseOpen.moc"
