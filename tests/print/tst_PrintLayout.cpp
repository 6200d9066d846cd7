/*
 * Checks the pieces of printing one at a time, without a full print request. These pieces are row
 * and rule printing and page breaks on a target over a temporary PDF, the loading of interval and
 * alarm logs into a GraphModel, the matching of printed Y scales to those of the Log Browse page,
 * the limits on print line widths, the alarm kind text, and the printer choice dialog. In-memory
 * logs are built by IntervalLog, UnitEvents and ClimbingLog, and the graph is read back through
 * Series0 and YScales. Page owns the printer, the painter and the target.
 */
#include "CellFit.h"
#include "PrintRig.h"
#include "../ui/browse/BrowseRig.h"

#include "foundation/ProgramSettings.h"
#include "graph/GraphModel.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "print/PreviewGraph.h"
#include "print/PrintTarget.h"
#include "print/frmSetPrinter.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using UnitEventList = QList<QPair<int, int>>;

namespace {

// A painter on a PDF page and the print target over it.
struct Page {
    // The painter is begun on the PDF printer before the target is built over both of them.
    explicit Page(const QString &file) : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        painter.begin(&printer);
        target = std::make_unique<PrintTarget>(painter, printer);
    }
    // end runs in the destructor body, before any member is destroyed. The members then go in
    // reverse order: target, painter, printer.
    ~Page() { painter.end(); }
    QPrinter printer;
    QPainter painter;
    std::unique_ptr<PrintTarget> target;
};

double Minute(int k)
{
    // k / 1440 adds k minutes to a day number; for example, Minute(90) = 46000.0625.
    return 46000.0 + k / 1440.0;
}

// An interval log of gas slots 0 and 4 (full scale 100, one decimal), one
// value row a minute with the readings of slot 0; slot 4 reads 0.5.
void IntervalLog(clsInterval &log, const QList<float> &slot0, bool enable0, bool enable4, float ratio)
{
    // Every one of the five slots gets a name, a full scale and a setting, and only slots 0 and 4
    // can be enabled.
    for (int s = 0; s < 5; ++s) {
        log.setGasListInfo(s, 0, QStringLiteral("G%1").arg(s));
        log.setGasListInfo(s, 1, 100.0f);
        log.setGasListInfo(s, 3, 1);
        log.setGasListInfo(s, 10, s == 0 ? enable0 : s == 4 ? enable4 : false);
    }
    // The ratio is set on slot 0 alone.
    log.setGasListInfo(0, 15, ratio);
    log.setDataCount(qint32(slot0.size()));
    for (qint32 i = 0; i < slot0.size(); ++i) {
        log.setDateTimes(i, Minute(i));
        for (int s = 0; s < 5; ++s)
            log.setGasValue(qint16(s), i, s == 0 ? slot0.at(i) : s == 4 ? 0.5f : -101.0f);
    }
}

// Unit events of slot 0, each at the second of a value row.
void UnitEvents(clsInterval &log, const QList<QPair<int, int>> &atRowCode)
{
    // Each event's time is a value row's time, so a row and an event share the same second; only
    // slot 0 carries the code.
    log.setEventCount(qint32(atRowCode.size()));
    for (qint32 e = 0; e < atRowCode.size(); ++e) {
        log.setEventDateTimes(e, Minute(atRowCode.at(e).first));
        for (int s = 0; s < 6; ++s)
            log.setGasEvent(qint16(s), e, s == 0 ? float(atRowCode.at(e).second) : -101.0f);
    }
}

QList<float> Series0(const GraphModel &g)
{
    QList<float> v;
    // One Y value of series 0 is read for each sample, so a whole series can be compared at once.
    for (int n = 0; n < g.SampleCount(); ++n)
        v << g.valueY(0, n);
    return v;
}

// A trend log of the kind (1 interval, 2 alarm trend) with the standard
// gases, slot 3 at full scale full3, whose readings of slots 0 to 3 climb
// from 0 to top over ten samples.
void ClimbingLog(BrowseDatasType &sel, int kind, const std::array<float, 4> &top, float full3)
{
    // The interval or the alarm record of the selection is taken as a clsLogRecord, so the same
    // header setup serves both kinds.
    clsLogRecord &log = kind == 1 ? static_cast<clsLogRecord &>(sel.Interval()) : sel.Alarm();
    log.ClearDatas();
    fixture::SetHeader(log, "climb");
    fixture::StandardGases(log);
    // Slot 3's full scale is set after the standard gases so that it overrides theirs.
    log.header().Gas[3].Full = full3;
    sel.Types = kind;
    constexpr int n = 10;
    // at(s, k) = top[s] * k / 9, so each series rises from 0 at k = 0 to top at k = 9; for
    // example, a top of 55 gives about 24.44 at k = 4.
    auto at = [&top](int s, int k) { return top[size_t(s)] * float(k) / float(n - 1); };
    if (kind == 1) {
        for (int k = 0; k < n; ++k)
            fixture::Value(sel.Interval(), k, Minute(k), {at(0, k), at(1, k), at(2, k), at(3, k), -101});
        return;
    }
    clsAlarm &a = sel.Alarm();
    // The alarm path writes its count and values directly, with qint16 indexes.
    a.setDataCount(qint16(n));
    for (int k = 0; k < n; ++k) {
        a.setDateTimes(qint16(k), Minute(k));
        for (int s = 0; s < 4; ++s)
            a.setValue(qint16(s), qint16(k), at(s, k));
        a.setValue(4, qint16(k), -101);
    }
}

// The Y scale of every shown series as "name: label label ...".
QStringList YScales(GraphModel &g)
{
    // The scale is calculated before the columns are read. Text width and height are zero, so the
    // labels do not depend on fonts.
    g.CalcYScale();
    GraphMetrics m;
    m.textWidth = [](const QString &) { return 0.0f; };
    m.textHeight = [](const QString &) { return 0.0f; };
    QStringList scales;
    for (const GraphYColumn &c : g.YColumns(m)) {
        QStringList labels;
        for (const auto &label : c.labels)
            labels << label.second;
        scales << c.name + QStringLiteral(": ") + labels.join(QLatin1Char(' '));
    }
    return scales;
}

} // namespace

class TestPrintLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowPrinter()
    {
        QTemporaryDir dir;
        Page page(dir.filePath(QStringLiteral("rows.pdf")));
        PrintTarget &t = *page.target;
        frmPrint form;
        form.SetColumnStops(t, {0.10f, 0.12f, 0.14f, 0.60f, 1.0f});
        form.AlignAll(frmPrint::AlignCenter);
        const QString wide = QStringLiteral("A centred text much wider than its column");
        // The text must overflow its column; otherwise the checks for shrinking and cutting below
        // would prove nothing.
        QVERIFY(t.TextWidth(wide) > form.ColumnStops[1] - form.ColumnStops[0]);
        printcells::CellLog drawn;
        t.CurrentY(1000);
        form.PrintRow(t, {wide});
        // A centred text keeps to its column: at the smallest size, then cut.
        QCOMPARE(drawn.cells.size(), 1);
        QCOMPARE(drawn.cells.at(0).right, form.ColumnStops[1]);
        QCOMPARE(drawn.cells.at(0).font.pointSizeF(), printcells::SmallestPoints);
        QVERIFY(drawn.cells.at(0).text.endsWith(QChar(0x2026)));
        // A text at the left stop runs on over empty cells up to the next text.
        form.AlignAll(frmPrint::AlignLeft);
        form.PrintRow(t, {wide, QString(), QString(), QStringLiteral("next")});
        // Cells accumulate across calls. The two empty cells draw nothing, the wide text runs up
        // to the stop of "next", and "next" runs on to the page width: 1 + 2 = 3 cells.
        QCOMPARE(drawn.cells.size(), 3);
        QCOMPARE(drawn.cells.at(1).right, form.ColumnStops[3]);
        QCOMPARE(drawn.cells.at(1).text, wide);
        QCOMPARE(drawn.cells.at(2).right, t.ScaleWidth());
        const QStringList bad = Misfits(drawn.cells);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        t.CurrentY(1000);
        form.PrintRow(t, {wide});
        // Row height is 1.1 times the height of "W", and an empty row below still moves Y by the
        // same amount.
        const float rowHeight = 1.1f * t.TextHeight(QStringLiteral("W"));
        QVERIFY(qAbs(t.CurrentY() - (1000 + rowHeight)) < 0.01);

        t.CurrentY(2000);
        form.PrintRow(t, {QString()});
        QVERIFY(qAbs(t.CurrentY() - (2000 + rowHeight)) < 0.01);

        t.CurrentY(3000);
        frmPrint::ThinRule(t);
        // Each rule moves Y down by 30: 3000, then 3030, then 3060.
        QCOMPARE(t.CurrentY(), 3030.0f);
        frmPrint::ThickRule(t);
        QCOMPARE(t.CurrentY(), 3060.0f);
    }

    void pageBreakRule_data()
    {
        // A page breaks only when Y is past 0.95 of ScaleHeight and more items follow; exactly at
        // the limit, or on the last item, it does not.
        QTest::addColumn<float>("fraction"); // of 0.95 x ScaleHeight
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("newPage");
        QTest::newRow("below, more") << 0.9f << true << false;
        QTest::newRow("at, more") << 1.0f << true << false;
        QTest::newRow("above, more") << 1.01f << true << true;
        QTest::newRow("above, last item") << 1.01f << false << false;
    }
    void pageBreakRule()
    {
        QFETCH(float, fraction);
        QFETCH(bool, more);
        QFETCH(bool, newPage);
        QTemporaryDir dir;
        Page page(dir.filePath(QStringLiteral("break.pdf")));
        PrintTarget &t = *page.target;
        frmPrint form;
        form.DataType = PrintKind::AlarmEvents;
        // The "at" row puts Y exactly on the 0.95 limit.
        const float at = fraction == 1.0f ? 0.95f * t.ScaleHeight() : fraction * 0.95f * t.ScaleHeight();
        t.CurrentY(at);
        QCOMPARE(form.CheckPageBreak(t, more), newPage);
        QCOMPARE(t.PageCount(), newPage ? 2 : 1);
        // After a break there are two pages, and Y restarts at 0.1 of ScaleWidth, not of
        // ScaleHeight.
        QCOMPARE(t.CurrentY(), newPage ? 0.1f * t.ScaleWidth() : at);
    }

    void intervalGraph_data()
    {
        QTest::addColumn<QList<float>>("slot0");
        QTest::addColumn<bool>("enable0");
        QTest::addColumn<bool>("enable4");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<UnitEventList>("events"); // value row, unit code
        QTest::addColumn<QList<float>>("series0");          // one value per X point
        using Events = QList<QPair<int, int>>;
        QTest::newRow("steady: first and last") << QList<float>{5, 5, 5, 5, 5} << true << false << 1.0f << Events{}
                                                << QList<float>{5, 5};
        // From 5,5,5,7,7,7 the points are the first 5, the last 5 before the change, the first 7
        // and the last 7.
        QTest::newRow("one change: four points") << QList<float>{5, 5, 5, 7, 7, 7} << true << false << 1.0f
                                                 << Events{} << QList<float>{5, 5, 7, 7};
        // The 150 reading is held to full scale 100, -118 becomes kNoData, and 20.04 is kept at
        // one decimal as 20.0.
        QTest::newRow("full scale and gap") << QList<float>{150, -118, 20.04f} << true << false << 1.0f << Events{}
                                            << QList<float>{100, GraphModel::kNoData, 20.0f};
        // With slot 0 disabled and slot 4 enabled, series 0 shows slot 4's readings under slot 4's
        // name.
        QTest::newRow("slot 4 stands in") << QList<float>{1, 2} << false << true << 1.0f << Events{}
                                          << QList<float>{0.5f, 0.5f};
        // A value row at the second of an event comes before it.
        QTest::newRow("vol then LEL") << QList<float>{1, 2, 3, 4} << true << true << 50000.0f
                                      << Events{{1, -175}, {2, -173}} << QList<float>{1, 2, 10, 4};
        // With a ratio of 0, the event leaves the readings of slot 0 as they are.
        QTest::newRow("ratio 0: own reading") << QList<float>{1, 2, 3} << true << true << 0.0f << Events{{0, -175}}
                                              << QList<float>{1, 2, 3};
    }
    void intervalGraph()
    {
        QFETCH(QList<float>, slot0);
        QFETCH(bool, enable0);
        QFETCH(bool, enable4);
        QFETCH(float, ratio);
        QFETCH(UnitEventList, events);
        QFETCH(QList<float>, series0);
        clsInterval log;
        IntervalLog(log, slot0, enable0, enable4, ratio);
        UnitEvents(log, events);
        GraphModel g;
        previewgraph::LoadIntervalGraph(g, log);
        QCOMPARE(Series0(g), series0);
        // The series is visible when either slot is enabled, and it takes G4's name only when slot
        // 4 alone is enabled.
        QCOMPARE(g.SampleVisible(0), enable0 || enable4);
        QCOMPARE(g.ValueName(0), QString::fromLatin1(!enable0 && enable4 ? "G4" : "G0"));
        QCOMPARE(g.valueX(0), Minute(0));
    }

    // The printed trend graph's Y scales are those the Log Browse page shows
    // for the same log, and no two labels of a scale read alike.
    void graphScalesAsOnScreen_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<float>>("top"); // the highest readings of slots 0 to 3
        QTest::addColumn<float>("full3");       // full scale of slot 3 (H2S)
        QTest::addColumn<QStringList>("tops");  // the top label of every scale
        QTest::newRow("interval: low readings")
            << 1 << QList<float>{55, 20.9f, 2, 0.8f} << 30.0f << QStringList{"70", "30.0", "10", "10.0"};
        QTest::newRow("interval: all zero") << 1 << QList<float>{0, 0, 0, 0} << 30.0f
                                            << QStringList{"10", "10.0", "10", "10.0"};
        // The alarm trend passes each slot's full scale: one below 10
        // rounds its range to whole units, on paper as on screen.
        QTest::newRow("alarm trend: full scale 5") << 2 << QList<float>{55, 20.9f, 2, 1.5f} << 5.0f
                                                   << QStringList{"70", "30.0", "10", "3.0"};
    }
    void graphScalesAsOnScreen()
    {
        QFETCH(int, kind);
        QFETCH(QList<float>, top);
        QFETCH(float, full3);
        QFETCH(QStringList, tops);
        BrowseRig rig;
        // The browse page is switched to its graph, the same log feeds both the screen and the
        // form, and the two sets of scales are compared label by label.
        rig.graph();
        ClimbingLog(rig.sel, kind, {top[0], top[1], top[2], top[3]}, full3);
        rig.page->ShowTrendGraph();
        const QStringList screen = YScales(*rig.w.tvqGraph);

        frmPrint form;
        form.DataType = kind;
        form.IntervalData = &rig.sel.Interval();
        form.AlarmData = &rig.sel.Alarm();
        form.LoadPreviewGraph();
        const QStringList paper = YScales(*form.tvqPrint());
        QCOMPARE(paper, screen);
        QCOMPARE(paper.size(), tops.size());
        for (qsizetype s = 0; s < paper.size(); ++s) {
            // The labels follow ": " and are parted by spaces; the last one is the top. A set
            // smaller than the list would mean two labels read alike.
            const QStringList labels = paper[s].section(QStringLiteral(": "), 1).split(QLatin1Char(' '));
            QCOMPARE(labels.last(), tops[s]);
            QVERIFY2(QSet<QString>(labels.cbegin(), labels.cend()).size() == labels.size(), qPrintable(paper[s]));
        }
    }

    // The settings' print line widths, as read from the file, reach the graph
    // only within 1 to 100.
    void printWidths_data()
    {
        QTest::addColumn<float>("data");
        QTest::addColumn<float>("scale");
        QTest::addColumn<float>("dataUsed");
        QTest::addColumn<float>("scaleUsed");
        QTest::newRow("in range") << 3.0f << 100.0f << 3.0f << 100.0f;
        // A width out of range becomes 1, not the nearer bound: 101 gives 1, not 100.
        QTest::newRow("below and above") << 0.5f << 101.0f << 1.0f << 1.0f;
    }
    void printWidths()
    {
        QFETCH(float, data);
        QFETCH(float, scale);
        QFETCH(float, dataUsed);
        QFETCH(float, scaleUsed);
        // The widths are restored before any QCOMPARE, because a failing compare returns at once
        // and would otherwise leave the global settings changed for later tests.
        const std::array<float, 2> kept = Settings().PrintWidths;
        Settings().PrintWidths = {data, scale};
        clsInterval log;
        IntervalLog(log, {1, 2}, true, false, 1);
        GraphModel g;
        previewgraph::LoadIntervalGraph(g, log);
        Settings().PrintWidths = kept;
        QCOMPARE(g.DrawLineWidth(), dataUsed);
        QCOMPARE(g.ScaleLineWidth(), scaleUsed);
    }

    // A log that still needs points past the graph's capacity stops there.
    void intervalGraphCapacity()
    {
        QList<float> readings;
        // The readings cycle from 0 to 49, so every row changes value and needs its own point. The
        // graph then stops at kMaxSamples + 1 points, the last one at row kMaxSamples.
        for (int i = 0; i < GraphModel::kMaxSamples + 100; ++i)
            readings << float(i % 50);
        clsInterval log;
        IntervalLog(log, readings, true, false, 1);
        GraphModel g;
        previewgraph::LoadIntervalGraph(g, log);
        QCOMPARE(int(g.SampleCount()), GraphModel::kMaxSamples + 1);
        QCOMPARE(g.valueX(GraphModel::kMaxSamples), Minute(GraphModel::kMaxSamples));
    }

    // An alarm-trend log sampled as an interval log says so in the page head.
    void alarmKindText_data()
    {
        QTest::addColumn<int>("sampling");
        QTest::addColumn<QString>("text");
        QTest::newRow("alarm") << 0 << "  (Alarm Trend)";
        // Both texts begin with two spaces, as KindText returns them.
        QTest::newRow("sampling 2") << 2 << "  (Interval Trend)";
    }
    void alarmKindText()
    {
        QFETCH(int, sampling);
        QFETCH(QString, text);
        clsAlarm log;
        QVERIFY(log.setGasBaseInfo(11, qint16(sampling)));
        frmPrint form;
        form.DataType = PrintKind::AlarmTrend;
        form.AlarmData = &log;
        QCOMPARE(form.KindText(), text);
    }

    void alarmGraph_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<float>("atAlarm"); // series 0 at X point 360
        // Slot 4 has readings only from sample 360 on, so with 361 samples point 360 is the last
        // one and gets no alarm mark, while with 362 it does.
        QTest::newRow("361 samples: no mark") << 361 << 50000.0f << false << 10.0f;
        QTest::newRow("362 samples: mark, slot 4 in ppm") << 362 << 50000.0f << true << 10.0f;
        QTest::newRow("ratio 0: full scale") << 720 << 0.0f << true << 100.0f;
    }
    void alarmGraph()
    {
        QFETCH(int, samples);
        QFETCH(float, ratio);
        QFETCH(bool, mark);
        QFETCH(float, atAlarm);
        clsAlarm log;
        for (int s = 0; s < 5; ++s) {
            log.setGasListInfo(s, 0, QStringLiteral("G%1").arg(s));
            log.setGasListInfo(s, 1, 100.0f);
            log.setGasListInfo(s, 3, 0);
            log.setGasListInfo(s, 10, true);
        }
        log.setGasListInfo(0, 15, ratio);
        log.setDataCount(qint16(samples));
        for (int k = 0; k < samples; ++k) {
            log.setDateTimes(qint16(k), Minute(k));
            // Slot 0's reading of 120 is held to full scale 100 wherever slot 4 has no reading.
            log.setValue(0, qint16(k), 120); // above full scale throughout
            log.setValue(4, qint16(k), k < 360 ? -101.0f : 0.5f);
        }
        GraphModel g;
        previewgraph::LoadAlarmGraph(g, log);
        QCOMPARE(int(g.SampleCount()), samples);
        QCOMPARE(g.valueY(0, 0), 100.0f); // before the alarm moment slot 4 has no reading
        // From point 360 on, slot 4's reading decides the value: 10 with a ratio of 50000, and
        // full scale 100 with a ratio of 0.
        QCOMPARE(g.valueY(0, 360), atAlarm);
        QCOMPARE(g.EventFlag(1000, 360), mark ? QStringLiteral("Alarm") : QString());
        QCOMPARE(g.EventVisible(1000), mark);
    }

    void printerList_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("defaultPrinter");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("preselected");
        // When the default's name appears twice, the later entry is preselected. A default not in
        // the list preselects nothing (-1), and with no printers installed the only entry is "PDF
        // file", at 0.
        QTest::newRow("default preselected") << QStringList{"A", "B", "C"} << "B" << QStringList{"A", "B", "C"} << 1;
        QTest::newRow("duplicate names: the later") << QStringList{"B", "A", "B"} << "B" << QStringList{"B", "A", "B"} << 2;
        QTest::newRow("default not listed") << QStringList{"A", "B"} << "X" << QStringList{"A", "B"} << -1;
        QTest::newRow("none installed") << QStringList{} << QString() << QStringList{"PDF file"} << 0;
    }
    void printerList()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, defaultPrinter);
        QFETCH(QStringList, entries);
        QFETCH(int, preselected);
        frmSetPrinter dlg;
        dlg.Load(installed, defaultPrinter);
        QStringList shown;
        for (int i = 0; i < dlg.cmbList()->count(); ++i)
            shown << dlg.cmbList()->itemText(i);
        QCOMPARE(shown, entries);
        QCOMPARE(dlg.cmbList()->currentIndex(), preselected);
        // OK stores the preselected index in SelNo.
        dlg.cmdOk()->click();
        QCOMPARE(int(dlg.SelNo), preselected);
        dlg.Load(installed, defaultPrinter);
        // Rejecting the dialog sets SelNo back to -1, even after an earlier OK.
        dlg.reject(); // Esc
        QCOMPARE(int(dlg.SelNo), -1);
    }
};

KM_TEST_MAIN_CLASS(TestPrintLayout)
#include "tst_PrintLayout.moc"
