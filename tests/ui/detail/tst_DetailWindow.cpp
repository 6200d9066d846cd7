/*
 * Tests frmIntermittence, the detail window for one stored alarm-trend or interval-trend log.
 * initTestCase prepares a database and stores four logs with DetailLogs.h's StoreAlarm, keeping
 * their SeqNos in m_logs. Most tests then open one log by SeqNo, with a BrowseViewState from View,
 * and check which widgets show, the table and summary cells and colours, the graph's series, marks
 * and zoom, export, print, closing and the layout in twips. A few call the fill helpers
 * FillAlarmTable and FillZoomList on bare widgets. One ScriptedMessages lives for the whole run to
 * supply file names and record shown messages. Twips::SetPerPixel(15) fixes the scale the layout
 * checks rely on.
 */
#include "DetailLogs.h"

#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "graph/uclTvqGraph.h"
#include "platform/widgets/GridControl.h"
#include "print/PrinterChoice.h"
#include "print/frmPrint.h"
#include "platform/widgets/Twips.h"
#include "support/ButtonWays.h"
#include "support/TestRegistry.h"
#include "ui/browse/AlarmTrendGrids.h"
#include "ui/browse/BrowseCells.h"
#include "ui/browse/TrendGraphSwitches.h"
#include "ui/detail/frmIntermittence.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QImage>
#include <QTest>

using namespace detailfix;
using detail::frmIntermittence;
namespace cells = browse::cells;

namespace {

// Every column of row r, the head row included, for comparing a row whole.
QStringList Row(const GridControl &g, int r)
{
    QStringList t;
    for (int c = 0; c < g.Cols(); ++c)
        t << g.TextMatrix(r, c);
    return t;
}

// Every entry of the list, in order.
QStringList ZoomEntries(const QComboBox &c)
{
    QStringList t;
    for (int k = 0; k < c.count(); ++k)
        t << c.itemText(k);
    return t;
}

// The text of a printed PDF (pdftotext -layout); empty when it is missing.
QString PdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Waits at most 60 seconds; if pdftotext cannot run or does not finish, the empty result makes
    // the text checks fail instead of hanging.
    return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Lets the layout checks give rectangles in twips, the units the window lays itself out in.
QRect Px(double left, double top, double width, double height) { return Twips::ToPixels(left, top, width, height); }

// View's icons are single-coloured 16x16 pictures, so the centre pixel tells which of the four the
// window took.
QRgb IconColour(const QWidget &w) { return w.windowIcon().pixmap(16, 16).toImage().pixel(8, 8); }

// The stored logs every test opens.
struct Logs {
    qint64 full = 0;     // 720 samples, slot 0 above full scale after the alarm moment
    qint64 four = 0;     // 4 samples, started at midnight
    qint64 interval = 0; // 720 samples with Sampling 2
    qint64 noRatio = 0;  // 720 samples, slot 0's Ratio 0
};

} // namespace

// Every test reads the four logs stored once in initTestCase, and each opens its own window so
// that no view state carries over.
class TestDetailWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<PreparedDatabase> m_db;
    // Made once for the whole run; tests that count its messages clear shown first.
    std::unique_ptr<km::ScriptedMessages> m_messages;
    Logs m_logs;

    // print expects the 2 passed here as PrintForm().DataType.
    std::unique_ptr<frmIntermittence> Open(qint64 seqNo, const BrowseViewState &view)
    {
        return std::make_unique<frmIntermittence>(seqNo, 2, kModel, view);
    }

private slots:
    void initTestCase()
    {
        modMain::SetLanguage(modMain::Language::English);
        // Set before any window is made, since the windows size themselves in twips.
        Twips::SetPerPixel(15);
        m_db = std::make_unique<PreparedDatabase>();
        QVERIFY(m_db->isReady());
        m_messages = std::make_unique<km::ScriptedMessages>();
        // full uses the default header; four starts at midnight on 2024-03-06; interval stores
        // Sampling 2; noRatio gives slot 0 a Ratio of 0.
        m_logs.full = StoreAlarm(StandardHeader(), 720);
        m_logs.four = StoreAlarm(StandardHeader(625, DateBytes(2024, 3, 6, 0, 0, 0)), 4);
        m_logs.interval = StoreAlarm(StandardHeader(), 720, StandardWords, 2);
        m_logs.noRatio = StoreAlarm(StandardHeader(0), 720);
        // StoreAlarm returns 0 on failure, so each SeqNo must be nonzero before any test runs.
        QVERIFY(m_logs.full && m_logs.four && m_logs.interval && m_logs.noRatio);
    }
    void cleanupTestCase()
    {
        // Puts back the twip scale this test case changed.
        Twips::SetPerPixel(0);
        m_messages.reset();
        m_db.reset();
    }

    void opening_data()
    {
        QTest::addColumn<int>("log");
        QTest::addColumn<bool>("graphView");
        QTest::addColumn<bool>("tableShown");
        QTest::addColumn<bool>("graphEnabled");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("icon");
        QTest::newRow("720 in Table") << 0 << false << true << true << "Data View(Alarm Trend)" << QColor(Qt::red);
        QTest::newRow("720 in Graph") << 0 << true << false << true << "Data View(Alarm Trend)" << QColor(Qt::green);
        QTest::newRow("4 samples, Graph asked") << 1 << true << true << false << "Data View(Alarm Trend)"
                                                << QColor(Qt::red);
        QTest::newRow("Sampling 2 in Table") << 2 << false << true << true << "Data View(Interval Trend)"
                                             << QColor(Qt::blue);
        QTest::newRow("Sampling 2 in Graph") << 2 << true << false << true << "Data View(Interval Trend)"
                                             << QColor(Qt::yellow);
    }
    void opening()
    {
        QFETCH(int, log);
        QFETCH(bool, graphView);
        QFETCH(bool, tableShown);
        QFETCH(bool, graphEnabled);
        QFETCH(QString, caption);
        QFETCH(QColor, icon);
        // Indexed by the log column; noRatio is not opened here.
        const qint64 seq[] = {m_logs.full, m_logs.four, m_logs.interval};
        auto w = Open(seq[log], View(graphView));
        QVERIFY(w->Loaded());
        QCOMPARE(w->windowTitle(), modMain::ProgramTitle());
        QCOMPARE(w->fraMenu->title(), caption);
        QCOMPARE(w->optBrowse[0]->isChecked(), tableShown);
        QCOMPARE(w->optBrowse[1]->isEnabled(), graphEnabled);
        QCOMPARE(w->vfgBrowse->isHidden(), !tableShown);
        QCOMPARE(w->tvqGraph->isHidden(), tableShown);
        QCOMPARE(w->cmbBrowse->isHidden(), tableShown);
        QCOMPARE(w->lblTitle1->isHidden(), tableShown);
        QVERIFY(!w->fraMenu->isHidden());
        QVERIFY(w->chkEvent->isHidden() && !w->chkEvent->isEnabled());
        QVERIFY(w->cmdBrowse[1]->isHidden());
        // Alarm logs take AlarmG (red) in Table and Alarm0 (green) in Graph; interval logs take
        // IntervalG (blue) and Interval0 (yellow). The four-sample log falls back to Table, so it
        // shows red even though Graph was asked for.
        QCOMPARE(IconColour(*w), icon.rgb());
        // In Graph the fitted slots' switches and Event and Cursor show; in Table none.
        const bool shown[7] = {true, true, true, false, false, true, true};
        for (int k = 0; k < 7; ++k)
            QCOMPARE(w->chkBrowse[size_t(k)]->isHidden(), tableShown || !shown[k]);
        // The table and the summary are filled whichever view shows.
        QCOMPARE(w->vfgBrowse->Rows(), log == 1 ? 5 : 721);
        QCOMPARE(w->vfgSummary->Rows(), 13);
    }

    void viewSwitches()
    {
        // Opens in Table with the Cursor switch off, so the graph starts without its cursor.
        auto w = Open(m_logs.full, View(false, false, true, false));
        QVERIFY(!w->chkBrowse[6]->isChecked());
        w->optBrowse[1]->click();
        QVERIFY(w->vfgBrowse->isHidden() && !w->tvqGraph->isHidden());
        QVERIFY(!w->tvqGraph->CursorVisible());
        QCOMPARE(IconColour(*w), QColor(Qt::green).rgb());
        // An enabled slot cleared by the user is checked again by the next fill.
        w->chkBrowse[1]->click();
        QVERIFY(!w->tvqGraph->SampleVisible(1));
        w->optBrowse[0]->click();
        QVERIFY(w->tvqGraph->isHidden() && !w->vfgBrowse->isHidden());
        for (QCheckBox *box : w->chkBrowse)
            QVERIFY(box->isHidden());
        w->optBrowse[1]->click();
        QVERIFY(w->chkBrowse[1]->isChecked() && w->tvqGraph->SampleVisible(1));
    }

    // The series and cursor boxes follow their state however it changes.
    void graphBoxesFollowTheirState_data()
    {
        // AddRows supplies the how column, the ways a box can be changed, and Change applies one
        // of them.
        buttonways::AddRows();
    }
    void graphBoxesFollowTheirState()
    {
        QFETCH(int, how);
        auto w = Open(m_logs.full, View(false, false, true, false));
        w->optBrowse[1]->click();
        uclTvqGraph &g = *w->tvqGraph;
        QVERIFY(g.SampleVisible(1) && !g.CursorVisible());
        buttonways::Change(w->chkBrowse[1], how);
        QVERIFY(!w->chkBrowse[1]->isChecked());
        QVERIFY(!g.SampleVisible(1));
        buttonways::Change(w->chkBrowse[6], how);
        QVERIFY(w->chkBrowse[6]->isChecked());
        QVERIFY(g.CursorVisible());
        buttonways::Change(w->chkBrowse[1], how);
        // The view had Event on, so checking the series again brings back its marks as well.
        QVERIFY(g.SampleVisible(1) && g.EventVisible(1));
    }

    // A log that cannot be read (gone, or its samples' trend file gone)
    // shows why and opens no window.
    void unreadableLogReportsAndCloses_data()
    {
        QTest::addColumn<bool>("logThere");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no such log") << false << "not in the database";
        QTest::newRow("trend file missing") << true << "does not exist";
    }
    void unreadableLogReportsAndCloses()
    {
        QFETCH(bool, logThere);
        m_messages->shown.clear();
        // 999999 stands for a SeqNo no stored log has.
        const qint64 seq = logThere ? StoreAlarm(StandardHeader(), 720) : 999999;
        QVERIFY(seq > 0);
        if (logThere) {
            DbSession db(modMain::DatabasePath());
            QSqlQuery q = db.select(QStringLiteral("SELECT FolderID, Names FROM Log_head WHERE SeqNo = ?"), {seq});
            QVERIFY(q.next());
            // The trend file is found from the log's FolderID and Names, so the head row stays
            // while its samples are gone.
            QVERIFY(QFile::remove(modTrendFile::TrendFilePath(q.value(0).toString(), q.value(1).toString())));
        }
        frmIntermittence w(seq, 2, kModel, View(true));
        QVERIFY(!w.Loaded());
        QCOMPARE(m_messages->shown.size(), 1);
        QFETCH(QString, cause);
        QVERIFY2(m_messages->shown[0].text.contains(cause), qPrintable(m_messages->shown[0].text));
        // A window that did not load returns Rejected without being shown.
        QCOMPARE(w.ShowModal(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
    }

    // Escape closes nothing; the close box and Return do.
    void closing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("stays");
        QTest::newRow("Escape on the window") << "window" << true;
        QTest::newRow("Escape on the zoom list") << "zoom" << true;
        QTest::newRow("Escape on the graph") << "graph" << true;
        QTest::newRow("close box") << "close" << false;
        QTest::newRow("Return button") << "return" << false;
    }
    void closing()
    {
        QFETCH(QString, target);
        auto w = Open(m_logs.full, View(true));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (target == QLatin1String("close"))
            w->close();
        else if (target == QLatin1String("return"))
            QTest::mouseClick(w->cmdBrowse[4], Qt::LeftButton);
        else {
            // Escape is sent to each widget in turn, because any of them could have a handler that
            // closes the window.
            QWidget *at = target == QLatin1String("zoom")    ? static_cast<QWidget *>(w->cmbBrowse)
                          : target == QLatin1String("graph") ? static_cast<QWidget *>(w->tvqGraph)
                                                             : static_cast<QWidget *>(w.get());
            at->setFocus();
            QTest::keyClick(at, Qt::Key_Escape);
        }
        QTEST(w->isVisible(), "stays");
    }

    void summary_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("head") << 0 << QStringList{"Property", "Value", "Value", "Value", "Value"};
        QTest::newRow("date") << 2 << QStringList{"Alarm Date/Time", "", "", "", ""};
        QTest::newRow("count") << 6 << QStringList{"Data Count", "720", "720", "720", "720"};
        QTest::newRow("interval") << 7 << QStringList{"Interval Time (sec)", "1", "1", "1", "1"};
        QTest::newRow("titles") << 8 << QStringList{"Gas(FullScale)", "CH4(100%LEL)", "O2(25.0vol%)", "CO(500ppm)",
                                                   "----(---)"};
        QTest::newRow("warning") << 9 << QStringList{"Warning", "10 %LEL", "19.5 vol%", "25 ppm", "-----"};
        QTest::newRow("alarm") << 10 << QStringList{"Alarm", "20 %LEL", "18.0 vol%", "50 ppm", "-----"};
        QTest::newRow("stel") << 11 << QStringList{"STEL", "*****", "*****", "200 ppm", "-----"};
        QTest::newRow("twa") << 12 << QStringList{"TWA", "*****", "*****", "25 ppm", "-----"};
    }
    void summary()
    {
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        auto w = Open(m_logs.full, View(false, true));
        const GridControl &s = *w->vfgSummary;
        QStringList got = Row(s, row);
        // The alarm time is checked against modDate's own formatting of the header date and then
        // blanked, so the expected row holds only fixed texts.
        if (row == 2) {
            QCOMPARE(got[1], modDate::GeneralDate(modDate::MakeDate(2024, 3, 5, 14, 7, 9)));
            got = QStringList{got[0], "", "", "", ""};
        }
        QCOMPARE(got, cells);
        // Rows 0 to 7 show one merged value cell; rows 8 to 12 four cells.
        QCOMPARE(s.columnSpan(row, 1), row <= 7 ? 4 : 1);
        // The gas title row is shaded grey only in its value cells; the Property column keeps no
        // back colour.
        QCOMPARE(cells::Back(s, 8, 1), cells::Rgb(224, 224, 224));
        QCOMPARE(cells::Back(s, 8, 0), 0u);
    }

    void summaryDateAtMidnight()
    {
        auto w = Open(m_logs.four, View(false, true));
        QCOMPARE(w->vfgSummary->TextMatrix(2, 1), modDate::GeneralDate(modDate::MakeDate(2024, 3, 6, 0, 0, 0)));
        // A time of exactly midnight is shown as a date alone.
        QVERIFY(!w->vfgSummary->TextMatrix(2, 1).contains(QLatin1Char(':')));
    }

    void recordTable()
    {
        auto w = Open(m_logs.full, View(false));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        GridControl &g = *w->vfgBrowse;
        QCOMPARE(g.Rows(), 721);
        QCOMPARE(g.Cols(), 6);
        QCOMPARE(Row(g, 0), (QStringList{"No", "Date/Time", "CH4(100%LEL)", "O2(25.0vol%)", "CO(500ppm)", "----(---)"}));
        // Row 1 is sample 0: slot 0 at 50, O2's 209 as 20.9, CO's 0 % 10 = 0, and the unfitted
        // slot 3 as dashes.
        QCOMPARE(Row(g, 1).mid(2), (QStringList{"50 %LEL", "20.9 vol%", "0 ppm", "-----"}));
        // From the alarm moment on slot 0 is at or above its full scale: slot 4's reading shows.
        QCOMPARE(g.TextMatrix(361, 2), QStringLiteral("4.50 vol%"));
        QCOMPARE(g.TextMatrix(362, 2), QStringLiteral("4.50 vol%"));
        // The alarm moment's sample carries the header's date.
        QCOMPARE(g.TextMatrix(361, 1), modDate::GeneralDate(modDate::MakeDate(2024, 3, 5, 14, 7, 9)));
        // The red back covers columns 1 to 5 only; the No column keeps none.
        QCOMPARE(cells::Back(g, 361, 0), 0u);
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(cells::Back(g, 361, c), cells::Rgb(255, 0, 0));
        QCOMPARE(cells::Back(g, 360, 1), 0u);
        // The current cell starts on the alarm row, in its last column.
        QCOMPARE(g.Row(), 361);
        QCOMPARE(g.Col(), 5);
        // Row 361 shows red in all five cells, the current one too.
        const QImage shown = g.viewport()->grab().toImage();
        for (int c = 1; c <= 5; ++c) {
            const QRect cell = g.visualRect(g.model()->index(361, c));
            QCOMPARE(QColor(shown.pixel(cell.right() - 3, cell.top() + 3)), QColor(255, 0, 0));
        }
        const int top = g.TopRow();
        const int bottom = g.BottomRow();
        // The alarm row must be scrolled to within 1.5 rows of the middle of the visible rows.
        QVERIFY2(top < 361 && bottom > 361 && qAbs((top + bottom) / 2.0 - 361) <= 1.5,
                 qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
        w->close();
    }

    // Slot 0's text at its full scale and beyond, with slot 4's reading.
    void slotZero_data()
    {
        QTest::addColumn<float>("r0");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<float>("r4");
        QTest::addColumn<float>("ratio4");
        QTest::addColumn<QString>("text");
        // At or above its full scale, slot 0 shows slot 4's reading when that is above 0 and at
        // most slot 4's full scale. Otherwise it shows "OVER" above full scale and its own text at
        // it; a slot 0 that is not enabled shows "OVER" above full scale whatever slot 4 reads.
        QTest::newRow("at full scale, slot 4 within") << 100.0f << true << 2.5f << 0.0f << "2.50 vol%";
        QTest::newRow("slot 4 with a ratio") << 100.0f << true << 2.5f << 50.0f << "2.50 vol%";
        QTest::newRow("above, slot 4 no data") << 120.0f << true << -101.0f << 0.0f << "OVER";
        QTest::newRow("at full scale, slot 4 no data") << 100.0f << true << -101.0f << 0.0f << "100 %LEL";
        QTest::newRow("above, not enabled") << 120.0f << false << 2.5f << 0.0f << "OVER";
        QTest::newRow("slot 4 at 0") << 100.0f << true << 0.0f << 0.0f << "100 %LEL";
        QTest::newRow("slot 4 above its full scale") << 100.0f << true << 100.5f << 0.0f << "100 %LEL";
        QTest::newRow("slot 4 at its full scale") << 100.0f << true << 100.0f << 0.0f << "100.00 vol%";
        QTest::newRow("below full scale") << 99.0f << true << 2.5f << 0.0f << "99 %LEL";
    }
    void slotZero()
    {
        QFETCH(float, r0);
        QFETCH(bool, enabled);
        QFETCH(float, r4);
        QFETCH(float, ratio4);
        QFETCH(QString, text);
        clsAlarm a;
        a.ClearDatas();
        LogHeader &h = a.header();
        // The header is built by hand and filled into a bare GridControl, so only FillAlarmTable's
        // rule for slot 0 is tested.
        h.Gas[0] = GasChannel{};
        h.Gas[0].Name = QStringLiteral("CH4");
        h.Gas[0].Full = 100;
        h.Gas[0].Point = 0;
        h.Gas[0].Unit = QStringLiteral("%LEL");
        h.Gas[0].Ratio = 625;
        h.Gas[0].Enable = enabled;
        h.Gas[4].Name = QStringLiteral("CH4");
        h.Gas[4].Full = 100;
        h.Gas[4].Point = 2;
        h.Gas[4].Unit = QStringLiteral("vol%");
        h.Gas[4].Ratio = ratio4;
        h.Gas[4].Enable = true;
        a.setDataCount(1);
        a.setValue(0, 0, r0);
        a.setValue(4, 0, r4);
        GridControl g;
        browse::FillAlarmTable(g, a);
        QCOMPARE(g.TextMatrix(1, 2), text);
    }

    void graph()
    {
        auto w = Open(m_logs.full, View(true));
        uclTvqGraph &g = *w->tvqGraph;
        // All 720 samples are loaded even though the zoom starts at 1.
        QCOMPARE(int(g.SampleCount()), 720);
        QCOMPARE(ZoomEntries(*w->cmbBrowse), (QStringList{"1", "3", "5", "10", "20", "30", "50"}));
        QCOMPARE(w->cmbBrowse->currentIndex(), 0);
        QCOMPARE(int(g.Zoom()), 1);
        // The alarm moment, sample 360, carries the "Alarm" flag, shown because the view has Event
        // on.
        QCOMPARE(g.EventFlag(1000, 360), QStringLiteral("Alarm"));
        QVERIFY(g.EventVisible(1000));
        QVERIFY(g.TitleTop().endsWith(QStringLiteral(" - Alarm Trend")));
        // Slot 0 above its full scale after the alarm moment: slot 4 by slot 0's ratio.
        QCOMPARE(g.valueY(0, 0), 50.0f);
        // 4.50 vol% * 1000000 / 625 = 7200, which stands in for slot 0's 120.
        QCOMPARE(g.valueY(0, 361), float(4.5 * 1000000.0 / 625.0));
        QCOMPARE(g.DrawLineWidth(), 1.0f); // the graph's own widths, not the printer's
        QVERIFY(g.Font().bold());
        for (int k = 0; k < 4; ++k) {
            const QCheckBox &box = *w->chkBrowse[size_t(k)];
            // The setting stores a colour with red in its lowest byte, then green and blue.
            const quint32 rgb = Settings().GraphColors[size_t(k)];
            QCOMPARE(box.palette().color(QPalette::WindowText),
                     QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
            // Slot 3 is not fitted, so its switch and series stay off.
            QCOMPARE(box.isChecked(), k != 3);
            QCOMPARE(g.SampleVisible(k), k != 3);
        }
        QCOMPARE(w->chkBrowse[0]->text(), QStringLiteral("CH4(100%LEL)"));
        QCOMPARE(w->chkBrowse[3]->text(), QStringLiteral("----(---)"));

        // Event off hides every mark; a gas switch then shows its series without marks.
        w->chkBrowse[5]->click();
        QVERIFY(!g.EventVisible(1000));
        for (int s = 0; s < 4; ++s)
            QVERIFY(!g.EventVisible(s));
        w->chkBrowse[0]->click();
        // The second click turns the series back on, and with Event off it comes back without
        // marks.
        w->chkBrowse[0]->click();
        QVERIFY(g.SampleVisible(0) && !g.EventVisible(0));
        w->chkBrowse[6]->click();
        QVERIFY(!g.CursorVisible());
        w->cmbBrowse->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, so the signal is raised by hand; index 3 is the
        // "10" entry.
        emit w->cmbBrowse->activated(3);
        QCOMPARE(int(g.Zoom()), 10);
    }

    void graphWithoutRatio()
    {
        auto w = Open(m_logs.noRatio, View(true));
        // Nothing to convert by: slot 0 stays at its full scale.
        QCOMPARE(w->tvqGraph->valueY(0, 361), 100.0f);
    }

    void alarmMark_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<bool>("mark");
        // With 361 samples the last one is the alarm moment itself and no mark is set; with 362 it
        // is.
        QTest::newRow("361") << 361 << false;
        QTest::newRow("362") << 362 << true;
    }
    void alarmMark()
    {
        QFETCH(int, samples);
        QFETCH(bool, mark);
        auto w = Open(StoreAlarm(StandardHeader(), samples), View(true, false, false));
        QCOMPARE(w->tvqGraph->EventFlag(1000, 360) == QStringLiteral("Alarm"), mark);
        QVERIFY(!w->tvqGraph->EventVisible(1000)); // the Event switch was off
        // The red row needs the row only.
        QCOMPARE(cells::Back(*w->vfgBrowse, 361, 1), cells::Rgb(255, 0, 0));
    }

    void zoomList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("720") << 720 << QStringList{"1", "3", "5", "10", "20", "30", "50"};
        QTest::newRow("31") << 31 << QStringList{"1", "3"};
        // 31 samples still offer zoom 3; 30 offer only 1.
        QTest::newRow("30") << 30 << QStringList{"1"};
    }
    void zoomList()
    {
        QFETCH(int, count);
        QFETCH(QStringList, entries);
        QComboBox c;
        browse::FillZoomList(c, count);
        QCOMPARE(ZoomEntries(c), entries);
    }

    // Export saves the table as text and the graph as its picture; Cancel
    // ends the command.
    void exportButton()
    {
        m_messages->shown.clear();
        auto w = Open(m_logs.full, View(false));
        // Output files go into the prepared database's folder, which the fixture provides.
        const QString text = m_db->file(QStringLiteral("detail.csv"));
        m_messages->files = {text};
        w->cmdBrowse[2]->click();
        QFile f(text);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readLine(), QByteArray("KM-7160 Data Sample (Alarm Trend)\r\n"));
        // In Graph, Export saves the graph's picture as a BMP of the same size.
        w->optBrowse[1]->click();
        const QString bitmap = m_db->file(QStringLiteral("detail.bmp"));
        m_messages->files = {bitmap};
        w->cmdBrowse[2]->click();
        const QImage saved(bitmap, "BMP");
        QCOMPARE(saved.size(), w->tvqGraph->Picture().size());
        m_messages->files.clear();
        w->cmdBrowse[2]->click(); // cancelled: nothing asked further, nothing fails
        QCOMPARE(m_messages->shown.size(), 0);
    }

    void print_data()
    {
        QTest::addColumn<bool>("graphView");
        QTest::newRow("table") << false;
        QTest::newRow("graph") << true;
    }
    void print()
    {
        QFETCH(bool, graphView);
        auto w = Open(m_logs.full, View(graphView));
        // The choice sends the print job to this PDF file and counts how often it was asked for.
        km::PdfPrinterChoice choice(m_db->file(QStringLiteral("detail.pdf")));
        // Removed first, so a PDF left over from the other row cannot pass the text checks.
        QFile::remove(choice.file);
        w->cmdBrowse[0]->click();
        QCOMPARE(choice.asked, 1);
        // The job reads this window's own table and record.
        QCOMPARE(PrintForm().frmObj, w->vfgBrowse);
        QCOMPARE(PrintForm().AlarmData, &w->Selection().Alarm());
        QCOMPARE(PrintForm().DataType, 2);
        // Table prints with type 0 and Graph with type -1.
        QCOMPARE(int(PrintForm().PrintType), graphView ? -1 : 0);
        const QString text = PdfText(choice.file);
        QVERIFY(text.contains(QStringLiteral("Alarm Trend")));
        // Every sample row carries slot 1's 20.9 vol%; the graph prints no rows.
        QCOMPARE(int(text.count(QStringLiteral("20.9 vol%"))), graphView ? 0 : 720);
        // Each row number stands apart from its date, three-digit ones too.
        static const QRegularExpression separate(QStringLiteral("^ *\\d{1,3} +\\d+ \\S+ \\d{4} "),
                                                 QRegularExpression::MultilineOption);
        // Row numbers go up to 720, so one to three digits cover all of them, each followed by
        // spaces and the date.
        QCOMPARE(int(text.count(separate)), graphView ? 0 : 720);
    }

    void layout_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::newRow("summary hidden") << false;
        QTest::newRow("summary shown") << true;
    }
    void layout()
    {
        QFETCH(bool, summary);
        auto w = Open(m_logs.full, View(false, summary));
        const double SW = Twips::FromPixels(w->width());
        const double SH = Twips::FromPixels(w->height());
        QCOMPARE(SW, 12315.0);
        // With SW = 12315, FW = 12315 - 1477.8 - 240 = 10597.2, and FH = 9000 - 180 = 8820 when
        // the height keeps View's 9000.
        const double FW = SW - 0.12 * SW - 240;
        const double FH = SH - 180;
        QCOMPARE(w->fraMenu->geometry(), Px(0, 120, FW, FH));
        QCOMPARE(w->optBrowse[0]->y(), Twips::ToPixels(240));
        const double T0 = 612;
        // With the summary shown, the table starts at 612 + 0.3 * 8820 + 120 = 3378, below the
        // summary grid.
        const double top = summary ? T0 + 0.3 * FH + 120 : T0;
        if (summary)
            QCOMPARE(w->vfgSummary->geometry(), Px(120, T0, FW - 240, 0.3 * FH));
        // The table ends 120 and the graph 800 above the frame's bottom, whether the summary shows or not.
        QCOMPARE(w->vfgBrowse->geometry(), Px(120, top, FW - 240, FH - top - 120));
        QCOMPARE(w->tvqGraph->geometry(), Px(120, top, FW - 240, FH - top - 800));
        QCOMPARE(w->chkBrowse[0]->y(), Twips::ToPixels(FH - 680));
        QCOMPARE(w->chkBrowse[2]->x(), Twips::ToPixels(FW / 2));
        QCOMPARE(w->chkBrowse[5]->y(), Twips::ToPixels(FH - 680 + 252));
        // Return alone at the right edge of the table; Print, Export and Summary touching.
        const double VW = FW - 240;
        // VW = 10597.2 - 240 = 10357.2, so each button is 0.12 * VW = 1242.864 twips wide.
        const double B = 0.12 * VW;
        QCOMPARE(w->cmdBrowse[4]->geometry(), Px(120 + VW - B, 240, B, 252));
        QCOMPARE(w->cmdBrowse[3]->geometry(), Px(120 + VW - 2 * B - 240, 240, B, 252));
        QCOMPARE(w->cmdBrowse[2]->geometry(), Px(120 + VW - 3 * B - 240, 240, B, 252));
        QCOMPARE(w->cmdBrowse[0]->geometry(), Px(120 + VW - 4 * B - 240, 240, B, 252));
        // No and Date/Time take 7% and 19%, and the four gas columns share 74% equally, so the
        // shares add up to the whole width.
        const double shares[5] = {0.07, 0.19, 0.74 / 4, 0.74 / 4, 0.74 / 4};
        // The shares, widened where a text needs more from what the others
        // leave beyond their texts: together the shared columns keep their room.
        int shared = 0, given = 0;
        for (int c = 0; c < 5; ++c) {
            shared += Twips::ToPixels(std::nearbyint(shares[c] * VW));
            given += w->vfgBrowse->columnWidth(c);
            for (int r = 0; r < w->vfgBrowse->Rows(); ++r)
                QVERIFY(w->vfgBrowse->TextWidth(r, c) <= w->vfgBrowse->columnWidth(c));
        }
        // Rounding each column to whole pixels may drift the total by a few pixels, so up to 5 is
        // allowed.
        QVERIFY(qAbs(given - shared) <= 5);
        for (int c = 0; summary && c < w->vfgSummary->Cols(); ++c)
            for (int r = 0; r < w->vfgSummary->Rows(); ++r)
                if (w->vfgSummary->columnSpan(r, c) == 1)
                    QVERIFY(w->vfgSummary->TextWidth(r, c) <= w->vfgSummary->columnWidth(c));
    }

    void minimumSize()
    {
        BrowseViewState v = View(false);
        // Both sizes are below the window's minimum, so it opens at kMinWidth by kMinHeight.
        v.windowWidth = 6000;
        v.windowHeight = 5000;
        auto w = Open(m_logs.full, v);
        QCOMPARE(w->width(), Twips::ToPixels(frmIntermittence::kMinWidth));
        QCOMPARE(w->height(), Twips::ToPixels(frmIntermittence::kMinHeight));
    }

    void summaryAndReturn()
    {
        auto w = Open(m_logs.full, View(true));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->vfgSummary->isHidden());
        w->cmdBrowse[3]->click();
        QVERIFY(!w->vfgSummary->isHidden());
        QWidget *focus = QApplication::focusWidget();
        // Summary toggles the grid and leaves the focus on the graph.
        QVERIFY(focus && (focus == w->tvqGraph || w->tvqGraph->isAncestorOf(focus)));
        w->cmdBrowse[3]->click();
        QVERIFY(w->vfgSummary->isHidden());
        w->cmdBrowse[4]->click();
        QVERIFY(!w->isVisible());
        // Return closes the window with Rejected.
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
};

KM_TEST_MAIN_CLASS(TestDetailWindow)
#include "tst_DetailWindow.moc"
