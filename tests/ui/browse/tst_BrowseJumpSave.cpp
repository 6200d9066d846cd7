/*
 * Tests the browse page's jump from an event to the nearest stored alarm-trend log, and its export
 * of the shown log to a file. StoreAlarm writes alarm heads into the prepared database through the
 * log's own Update, so FindNearestAlarmTrend and the click handlers on table cells and graph marks
 * search real rows. Each jump is recorded in rig.details. The saving tests feed file names,
 * filters and answers through RecordingMessages. They check the proposed name, the filter list,
 * the written text, the kept last-save path, and that the cursor and grid updates are restored.
 * init resets the search window to -30..45 s before every test.
 */
#include "BrowseRig.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"
#include "ui/browse/BrowseCells.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

using namespace browse;
using namespace fixture;

namespace {

const QString kModel = QStringLiteral("KM-7160");

// Stores an alarm-trend head through the log's own store; its SeqNo.
qint64 StoreAlarm(const QString &serial, double date, const QString &model = kModel)
{
    // The counter makes every stored name unique (al1, al2, ...) across all calls in the process.
    static int n = 0;
    clsAlarm a;
    a.ClearDatas();
    a.setModelName(model);
    LogHeader &h = a.header();
    h.Names = QStringLiteral("al%1").arg(++n);
    h.Dates = date;
    h.SerialNo = serial;
    h.FolderID = QStringLiteral("01/24");
    a.Update();
    if (a.Error())
        qWarning() << a.ErrorText();
    // The new head's SeqNo is read back as the largest SeqNo in Log_head. An Update error is only
    // logged.
    DbSession db(modMain::DatabasePath());
    return db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_head")).toLongLong();
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so a missing file never equals an
    // expected non-empty text.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBrowseJumpSave : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        modMain::SetLanguage(modMain::Language::English);
        Settings().TrendSearchFrom = -30;
        Settings().TrendSearchTo = 45;
    }

    void nearestAlarmTrend_data()
    {
        QTest::addColumn<QList<int>>("offsets"); // seconds from the event of each stored log
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("found"); // index into offsets, -1 none
        // Offsets are seconds from the event, and only logs within [from, to] are searched; the
        // smallest distance wins. For -10 and 20 the distances are 10 against 20, so index 0 wins.
        // -10 and 10 tie and the earlier log is taken, while -20 and 5 pick the later log at 5 s.
        // Even inside the 0..1200 window, 700 s is too far but 599 s is found.
        QTest::newRow("10 s against 20 s") << QList<int>{-10, 20} << -30 << 45 << 0;
        QTest::newRow("tie goes to the earlier") << QList<int>{-10, 10} << -30 << 45 << 0;
        QTest::newRow("nearer although later") << QList<int>{-20, 5} << -30 << 45 << 1;
        QTest::newRow("outside the window") << QList<int>{-31, 46} << -30 << 45 << -1;
        QTest::newRow("no farther than 599 s") << QList<int>{700} << 0 << 1200 << -1;
        QTest::newRow("599 s is taken") << QList<int>{599} << 0 << 1200 << 0;
    }
    void nearestAlarmTrend()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(int, found);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        Settings().TrendSearchFrom = qint16(QTest::currentDataTag() ? 0 : 0);
        QFETCH(int, from);
        QFETCH(int, to);
        Settings().TrendSearchFrom = qint16(from);
        Settings().TrendSearchTo = qint16(to);
        const double event = At(10, 0, 0);
        QList<qint64> seq;
        for (int o : offsets)
            seq << StoreAlarm(QStringLiteral("SN'1"), modDate::AddSeconds(event, o));
        QCOMPARE(LogBrowsePage::FindNearestAlarmTrend(9999, QStringLiteral("SN'1"), event, kModel),
                 found < 0 ? -1 : seq[found]);
    }

    void otherSerialModelOrItselfNeverFound()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const double event = At(10, 0, 0);
        StoreAlarm(QStringLiteral("SN2"), event);
        StoreAlarm(QStringLiteral("SN1"), event, QStringLiteral("OTHER"));
        const qint64 own = StoreAlarm(QStringLiteral("SN1"), event);
        // Only the last head matches both the serial and the model. Passing its SeqNo as the
        // caller's own excludes it, so the result is -1, while passing 0 lets it be found.
        QCOMPARE(LogBrowsePage::FindNearestAlarmTrend(own, QStringLiteral("SN1"), event, kModel), -1);
        QCOMPARE(LogBrowsePage::FindNearestAlarmTrend(0, QStringLiteral("SN1"), event, kModel), own);
    }

    void clickOnAnEventCell_data()
    {
        QTest::addColumn<float>("code0");
        QTest::addColumn<float>("code4");
        QTest::addColumn<bool>("leads");
        // The code in slot 0 decides whether clicking the event cell jumps. -104 (ALARM) jumps,
        // alone or with -103 in slot 4; -132 and -194 do not.
        QTest::newRow("ALARM") << -104.0f << -101.0f << true;
        QTest::newRow("alarm joined with a warning") << -104.0f << -103.0f << true;
        QTest::newRow("Fail(Sen.)") << -132.0f << -101.0f << false;
        QTest::newRow("end of an alarm") << -194.0f << -101.0f << false;
    }
    void clickOnAnEventCell()
    {
        QFETCH(float, code0);
        QFETCH(float, code4);
        QFETCH(bool, leads);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        // The trend head lies 7 s after the event at 10:00:05, inside the -30..45 window set by
        // init.
        const qint64 trend = StoreAlarm(QStringLiteral("SN0001"), At(10, 0, 12));
        BrowseRig rig;
        rig.sel.Types = 1;
        rig.sel.SeqNo = 1234;
        rig.sel.setModelName(kModel);
        clsInterval &log = rig.sel.Interval();
        log.ClearDatas();
        SetHeader(log, "iv");
        StandardGases(log);
        Value(log, 0, At(10, 0, 0), {1, 20.9f, 0, 0, -101});
        Event(log, 0, At(10, 0, 5), {code0, -101, -101, -101, code4});
        rig.page->ShowLogTable();
        GridControl &g = rig.grid();
        g.setTextMatrix(2, 1, QStringLiteral("not a date")); // the jump reads the kept date, not the text
        // A click on column 3 of the event row must not jump; only the click on column 2 can. When
        // it does, details holds the trend's SeqNo, kind 2, the event time and the model.
        rig.page->vfgBrowse_MouseDown(1, 2, 3); // a plain cell
        rig.page->vfgBrowse_MouseDown(1, 2, 2);
        QCOMPARE(rig.details.size(), leads ? 1 : 0);
        if (leads) {
            QCOMPARE(rig.details[0].SeqNo, qint64(trend));
            QCOMPARE(rig.details[0].LogKind, 2);
            QCOMPARE(rig.details[0].BaseDate, At(10, 0, 5));
            QCOMPARE(rig.details[0].ModelName, kModel);
        }
        // No cursor attribute is left set on the grid's viewport after the clicks.
        QVERIFY(!g.viewport()->testAttribute(Qt::WA_SetCursor));
    }

    void clickOnAGraphMark_data()
    {
        QTest::addColumn<float>("code");
        QTest::addColumn<bool>("eventBox");
        QTest::addColumn<bool>("leads");
        // Graph marks lead to a trend only for ALARM and OVER, and only while the Event box is
        // checked.
        QTest::newRow("ALARM") << -104.0f << true << true;
        QTest::newRow("OVER") << -107.0f << true << true;
        QTest::newRow("CAL ON") << -170.0f << true << false;
        QTest::newRow("end of an alarm") << -194.0f << true << false;
        QTest::newRow("Event box clear") << -104.0f << false << false;
    }
    void clickOnAGraphMark()
    {
        QFETCH(float, code);
        QFETCH(bool, eventBox);
        QFETCH(bool, leads);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const qint64 trend = StoreAlarm(QStringLiteral("SN0001"), At(10, 0, 40));
        BrowseRig rig;
        rig.graph();
        rig.host.show();
        rig.sel.Types = 1;
        rig.sel.setModelName(kModel);
        clsInterval &log = rig.sel.Interval();
        log.ClearDatas();
        SetHeader(log, "iv");
        StandardGases(log);
        for (int k = 0; k < 8; ++k)
            Value(log, k, At(10, 0, 10 * k), {float(k), 20.9f, 0, 0, -101});
        // The event on slot 1 lies at 30 s. The trend head at 40 s is 10 s later, inside the
        // window.
        Event(log, 0, At(10, 0, 30), {-101, code, -101, -101, -101});
        rig.page->ShowTrendGraph();
        uclTvqGraph &g = *rig.w.tvqGraph;
        // The window is exposed and the graph refreshed before positions are taken from xPos and
        // EventRowY.
        QVERIFY(QTest::qWaitForWindowExposed(&rig.host));
        g.Refresh();
        rig.w.chkBrowse[5]->setChecked(eventBox);
        rig.page->tvqGraph_MouseMove(g.xPos(30), g.EventRowY(1));
        // Hovering over the mark sets pointer 99 when a click would jump and 0 otherwise. The
        // click resets the pointer to 0 in either case.
        QCOMPARE(g.MousePointer(), leads ? 99 : 0);
        rig.page->tvqGraph_MouseDown(1, g.xPos(30), g.EventRowY(1));
        QCOMPARE(rig.details.size(), leads ? 1 : 0);
        if (leads) {
            QCOMPARE(rig.details[0].SeqNo, qint64(trend));
            QCOMPARE(rig.details[0].BaseDate, At(10, 0, 30));
        }
        QCOMPARE(g.MousePointer(), 0);
    }

    void noTrendFoundSaysSo()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        km::ScriptedMessages messages;
        BrowseRig rig;
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        log.ClearDatas();
        SetHeader(log, "iv");
        StandardGases(log);
        Value(log, 0, At(10, 0, 0), {1, 20.9f, 0, 0, -101});
        // The prepared database holds no alarm-trend head, so clicking the -103 event finds
        // nothing. There is no jump, and exactly one message appears, titled Trend search.
        Event(log, 0, At(10, 0, 5), {-103, -101, -101, -101, -101});
        rig.page->ShowLogTable();
        rig.page->vfgBrowse_MouseDown(1, 2, 2);
        QCOMPARE(rig.details.size(), 0);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Trend data not found")});
        QCOMPARE(messages.shown[0].title, QStringLiteral("Trend search"));
    }

    void reportRowChoice_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("afterMissing");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("chosen"); // 0: no menu
        // Rows pair as Before (odd) and After (even): row 4 chooses row 3 and row 1 chooses
        // itself. Column 7 holds '-----' in every row and still allows the menu. A '-----' in
        // column 5 of the After row gives no menu, and neither does a Japanese interface or the
        // heading row.
        QTest::newRow("After row gives its Before row") << 4 << false << false << 3;
        QTest::newRow("Before row") << 1 << false << false << 1;
        QTest::newRow("missing After reading") << 3 << true << false << 0;
        QTest::newRow("Japanese interface") << 3 << false << true << 0;
        QTest::newRow("heading row") << 0 << false << false << 0;
    }
    void reportRowChoice()
    {
        QFETCH(int, row);
        QFETCH(bool, afterMissing);
        QFETCH(bool, japanese);
        QFETCH(int, chosen);
        modMain::SetLanguage(japanese ? modMain::Language::Japanese : modMain::Language::English);
        BrowseRig rig;
        rig.sel.Types = 3;
        GridControl &g = rig.grid();
        g.setCols(9);
        g.setRows(5);
        for (int r = 1; r < 5; ++r)
            for (int c = 3; c <= 7; ++c)
                g.setTextMatrix(r, c, c == 7 ? QStringLiteral("-----") : QStringLiteral("1.0 ppm"));
        if (afterMissing)
            g.setTextMatrix(4, 5, QStringLiteral("-----"));
        rig.page->vfgBrowse_MouseDown(2, row, 3);
        QCOMPARE(rig.certificateMenus, chosen ? 1 : 0);
        if (chosen)
            QCOMPARE(int(rig.state.CertificateRow), chosen);
    }

    void defaultSaveNames_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("graph");
        QTest::addColumn<QString>("proposal"); // "<start>" stands for the start folder
        // The proposal reuses the last saved path, with its extension swapped for csv or bmp
        // according to the shown view. A csv extension in any letter case is kept as it is. With
        // no earlier save, the proposal is Sample in Settings().StartFolder.
        QTest::newRow("first text save") << "" << false << "<start>/Sample.csv";
        QTest::newRow("first graph save") << "" << true << "<start>/Sample.bmp";
        QTest::newRow("text after txt") << "/d/Logs/day1.txt" << false << "/d/Logs/day1.csv";
        QTest::newRow("graph after text") << "/d/Logs/day1.txt" << true << "/d/Logs/day1.bmp";
        QTest::newRow("csv in any case") << "/d/Logs/day1.CsV" << false << "/d/Logs/day1.CsV";
        QTest::newRow("no extension") << "/d/Logs/report" << false << "/d/Logs/repcsv";
    }
    void defaultSaveNames()
    {
        QFETCH(QString, last);
        QFETCH(bool, graph);
        PreparedDatabase db;
        RecordingMessages messages; // answers no file: nothing is written
        BrowseRig rig;
        if (graph)
            rig.graph();
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        rig.lastSave = last;
        rig.page->SaveShownLog();
        QFETCH(QString, proposal);
        proposal.replace(QStringLiteral("<start>"), Settings().StartFolder);
        QCOMPARE(messages.proposals, QStringList{proposal});
        // With no file chosen, the last-save path stays as it was.
        QCOMPARE(rig.lastSave, last);
    }

    void fileTypeLists_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<bool>("lelTitle");
        QTest::addColumn<int>("items");
        // The number of entries in the dialog filter, split on ;;, depends on the log kind. For
        // interval logs it also depends on whether the heading in column 2 reads %LEL: 5 with it,
        // 4 without.
        QTest::newRow("interval in %LEL") << 1 << true << 5;
        QTest::newRow("interval otherwise") << 1 << false << 4;
        QTest::newRow("alarm trend") << 2 << false << 5;
        QTest::newRow("bar hole") << 9 << false << 3;
        QTest::newRow("calibration") << 3 << false << 3;
    }
    void fileTypeLists()
    {
        QFETCH(int, types);
        QFETCH(bool, lelTitle);
        PreparedDatabase db;
        RecordingMessages messages;
        BrowseRig rig;
        rig.sel.Types = types;
        rig.grid().setCols(6);
        rig.grid().setRows(1);
        rig.grid().setTextMatrix(0, 2, lelTitle ? QStringLiteral("CH4(100%LEL)") : QStringLiteral("O2(25.0vol%)"));
        rig.page->SaveShownLog();
        QCOMPARE(messages.dialogFilters.size(), 1);
        QTEST(int(messages.dialogFilters[0].split(QStringLiteral(";;")).size()), "items");
    }

    void savingWritesAndKeepsTheOldFileOnFailure()
    {
        PreparedDatabase db;
        RecordingMessages messages;
        BrowseRig rig;
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        // A file already holding old is created first, so the overwrite question gets asked.
        const QString path = db.file(QStringLiteral("day1.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        // No to the overwrite question: nothing is written.
        messages.files << path;
        messages.answers << km::MsgAnswer::No;
        rig.page->SaveShownLog();
        QCOMPARE(Read(path), QByteArray("old"));
        QVERIFY(rig.lastSave.isEmpty());

        // Yes: the file is replaced by the export text.
        messages.files << path;
        messages.answers << km::MsgAnswer::Yes;
        // DownloadState is set to 0 and must still be 0 after each save.
        Settings().DownloadState = 0;
        rig.page->SaveShownLog();
        const QByteArray text = Read(path);
        QVERIFY(text.startsWith("KM-7160 Data Sample (Interval Trend)\r\n"));
        // The last line is the row numbered 6, at 10:00:30, with its OVER event and the other
        // readings. Fields are comma separated and every line ends in CRLF.
        QVERIFY(text.endsWith("6,2024/01/02 10:00:30,OVER,20.9 vol%,0 ppm,0.0 ppm\r\n"));
        QCOMPARE(rig.lastSave, path);
        QCOMPARE(Settings().DownloadState, 0);

        // A file that cannot be written: an error, the old name kept.
        const int shownBefore = int(messages.shown.size());
        // This folder does not exist, so writing fails. The result is one Critical message, the
        // earlier lastSave kept, and the override cursor removed again.
        messages.files << db.file(QStringLiteral("missing/folder/x.csv"));
        rig.page->SaveShownLog();
        QCOMPARE(rig.lastSave, path);
        QCOMPARE(int(messages.shown.size()), shownBefore + 1);
        QCOMPARE(messages.shown.last().icon, km::MsgIcon::Critical);
        QCOMPARE(Settings().DownloadState, 0);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void chosenFileTypeDecidesTheText()
    {
        PreparedDatabase db;
        RecordingMessages messages;
        BrowseRig rig;
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        rig.page->ShowLogTable();
        const QString path = db.file(QStringLiteral("tab.csv"));
        messages.files << path;
        // Choosing the Tab csv filter makes the text tab separated, even though the file name ends
        // in .csv.
        messages.filters << QStringLiteral("Tab csv (*.csv)");
        rig.page->SaveShownLog();
        QCOMPARE(messages.overwriteSwitches, QList<bool>{false}); // the page asks itself
        QVERIFY(Read(path).contains("\r\n1\t2024/01/02 10:00:00\t12 %LEL\t20.9 vol%\t0 ppm\t0.0 ppm\r\n"));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Grid updates are switched back on after the export.
        QVERIFY(rig.grid().updatesEnabled());
    }

    void otherKindsGetOneMoreLineEnd()
    {
        PreparedDatabase db;
        RecordingMessages messages;
        BrowseRig rig;
        rig.sel.Types = 2;
        clsAlarm &a = rig.sel.Alarm();
        a.ClearDatas();
        SetHeader(a, "al");
        const QString path = db.file(QStringLiteral("al.csv"));
        messages.files << path;
        rig.page->SaveShownLog();
        // An alarm log with no gases or samples still gets its heading row, with '----(---)' in
        // each of the four gas columns, followed by an extra empty line.
        QVERIFY(Read(path).endsWith("No,Date/Time,----(---),----(---),----(---),----(---)\r\n\r\n"));
    }

    void queuedClickWaitsForTheExport()
    {
        PreparedDatabase db;
        RecordingMessages messages;
        BrowseRig rig;
        rig.host.show();
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        messages.files << db.file(QStringLiteral("q.csv"));
        const QPointF at(5, 5);
        // Press and release are posted, not sent, so they wait in the event queue while
        // SaveShownLog runs. The unchanged box, zero layouts and the four interval samples show
        // that the export neither handled them nor reloaded the log.
        QCoreApplication::postEvent(rig.w.chkOutline, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                                      Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(rig.w.chkOutline, new QMouseEvent(QEvent::MouseButtonRelease, at, at,
                                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        const bool before = rig.w.chkOutline->isChecked();
        rig.page->SaveShownLog();
        QCOMPARE(rig.w.chkOutline->isChecked(), before);
        QCOMPARE(rig.layouts, 0);
        QCOMPARE(rig.sel.Interval().DataCount(), 4);
    }
};

KM_TEST_MAIN_CLASS(TestBrowseJumpSave)
#include "tst_BrowseJumpSave.moc"
