/*
 * Drives the browse page's trend graph through BrowseRig. Each graph test fills the selected
 * interval or alarm log with generated samples, calls ShowTrendGraph and reads back what
 * uclTvqGraph plotted. Samples and AlarmSamples rebuild a log from scratch with timestamps counted
 * from At(10, 0, 0), so the expected x values can be recomputed from sample indices. sel.Types 1
 * makes the page read the interval log and 2 the alarm log. The checks cover sample thinning, slot
 * substitution, series switched by events, zoom choices, the alarm mark, and how the series, Event
 * and cursor boxes in chkBrowse stay in step with what the graph shows.
 */
#include "BrowseRig.h"

#include "foundation/ResText.h"
#include "foundation/modGasCommon.h"
#include "support/ButtonWays.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace browse;
using namespace fixture;

namespace {

// Rebuilds log as one sample every 10 s from At(10, 0, 0). Slots 0 to 3 all carry slot0[k] and
// slot 4 carries the fixed slot4, so any of the first four series can be checked against slot0.
// Sample k sits 10·k seconds in, so k = 3 lands at 10:00:30.
void Samples(clsInterval &log, const QList<float> &slot0, float slot4 = -101)
{
    log.ClearDatas();
    SetHeader(log, "g");
    StandardGases(log);
    for (qsizetype k = 0; k < slot0.size(); ++k)
        Value(log, qint32(k), modDate::AddSeconds(At(10, 0, 0), 10 * k),
              {slot0[k], slot0[k], slot0[k], slot0[k], slot4});
}

// Rebuilds the alarm log with n samples one second apart and every gas value at 1. setDataCount
// sizes the log before the indexed setters fill indices 0 to n-1.
void AlarmSamples(clsAlarm &a, int n)
{
    a.ClearDatas();
    SetHeader(a, "al");
    StandardGases(a);
    a.setDataCount(qint16(n));
    for (qint16 k = 0; k < n; ++k) {
        a.setDateTimes(k, modDate::AddSeconds(At(10, 0, 0), k));
        for (int g = 0; g < 5; ++g)
            a.setValue(qint16(g), k, 1);
    }
}

// Collects the zoom combo's entries in order, so a whole list can be compared in one step.
QStringList ZoomEntries(BrowseRig &rig)
{
    QStringList t;
    for (int k = 0; k < rig.w.cmbBrowse->count(); ++k)
        t << rig.w.cmbBrowse->itemText(k);
    return t;
}

} // namespace

class TestBrowseGraph : public QObject {
    Q_OBJECT

private slots:
    void init() { modMain::SetLanguage(modMain::Language::English); }

    void thinning_data()
    {
        QTest::addColumn<QList<float>>("readings");
        QTest::addColumn<QList<int>>("plotted");
        // Thinning keeps the first and last samples and, around each change of value, both the
        // sample before the change and the changed one. For 1,1,1,2,2 that is 0 (first), 2 (last
        // before the change), 3 (the change) and 4 (last). A flat run of 1000 keeps only its two
        // ends.
        QList<float> flat(1000, 5.0f);
        QTest::newRow("1000 equal samples") << flat << QList<int>{0, 999};
        QTest::newRow("1,1,1,2,2") << QList<float>{1, 1, 1, 2, 2} << QList<int>{0, 2, 3, 4};
        QTest::newRow("change at the end") << QList<float>{1, 1, 1, 1, 2} << QList<int>{0, 3, 4};
    }
    void thinning()
    {
        QFETCH(QList<float>, readings);
        QFETCH(QList<int>, plotted);
        BrowseRig rig;
        rig.graph();
        rig.sel.Types = 1;
        Samples(rig.sel.Interval(), readings);
        rig.page->ShowTrendGraph();
        uclTvqGraph &g = *rig.w.tvqGraph;
        QCOMPARE(int(g.SampleCount()), int(plotted.size()));
        for (qsizetype n = 0; n < plotted.size(); ++n) {
            // x is recomputed from the kept index, so kept index 3 must sit 30 s after the start.
            // y of series 1 must equal the original reading at that index.
            QCOMPARE(g.valueX(int(n)), modDate::AddSeconds(At(10, 0, 0), 10 * plotted[n]));
            QCOMPARE(g.valueY(1, int(n)), readings[plotted[n]]);
        }
        // The top title names the page and the log kind. The bottom title spans from the first
        // sample to the last one, which lies 10·(size−1) seconds later.
        QVERIFY(g.TitleTop().startsWith(QStringLiteral("Data Browse")));
        QVERIFY(g.TitleTop().endsWith(QStringLiteral(" - Interval Trend")));
        QCOMPARE(g.TitleBottom(), QStringLiteral("Sampling Date/Time: 02-Jan-24 10:00:00 to ") +
                                      modDate::Format(modDate::AddSeconds(At(10, 0, 0), 10 * (readings.size() - 1)),
                                                      QStringLiteral("dd-MMM-yy HH:mm:ss")));
    }

    void slotFourStandsIn()
    {
        BrowseRig rig;
        rig.graph();
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        Samples(log, {1, 2, 3, 4, 5, 6}, 2.34f);
        // With slot 0 disabled, slot 4 takes the first series and the first check box, so its
        // title, the CH4 name and its value 2.34 all appear at position 0.
        log.header().Gas[0].Enable = false;
        rig.page->ShowTrendGraph();
        uclTvqGraph &g = *rig.w.tvqGraph;
        QCOMPARE(rig.w.chkBrowse[0]->text(), modGasCommon::GasTitle(log, 4));
        QVERIFY(rig.w.chkBrowse[0]->isChecked());
        QVERIFY(!rig.w.chkBrowse[0]->isHidden());
        QCOMPARE(g.ValueName(0), QStringLiteral("CH4"));
        QCOMPARE(g.valueY(0, 0), 2.3f); // rounded to slot 4's one decimal
        QVERIFY(g.SampleVisible(0));
        // The Event box at index 5 stays visible.
        QVERIFY(!rig.w.chkBrowse[5]->isHidden());
    }

    void volEventSwitchesSeriesZero_data()
    {
        QTest::addColumn<float>("ratio0");
        QTest::addColumn<float>("expected");
        // The ratio of slot 0 decides what series 0 shows between the events. A ratio of 50000
        // gives 50, and a ratio of 0 falls back to the full scale of 100.
        QTest::newRow("converted by the ratio") << 50000.0f << 50.0f;
        QTest::newRow("ratio 0 draws the full scale") << 0.0f << 100.0f;
    }
    void volEventSwitchesSeriesZero()
    {
        QFETCH(float, ratio0);
        BrowseRig rig;
        rig.graph();
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        Samples(log, {1, 2, 3, 4, 5, 6}, 2.5f);
        log.header().Gas[0].Ratio = ratio0;
        // Events at +15 s and +35 s bracket samples 2 (20 s) and 3 (30 s). The -175 event switches
        // series 0 away from slot 0's readings and the -174 event switches it back. Sample 1 (10
        // s), before both events, therefore shows 2, and sample 4 (40 s) shows 5 again.
        Event(log, 0, modDate::AddSeconds(At(10, 0, 0), 15), {-175, -101, -101, -101, -101});
        Event(log, 1, modDate::AddSeconds(At(10, 0, 0), 35), {-174, -174, -101, -101, -101});
        rig.page->ShowTrendGraph();
        uclTvqGraph &g = *rig.w.tvqGraph;
        QCOMPARE(g.valueY(0, 1), 2.0f);
        QTEST(g.valueY(0, 2), "expected");
        QTEST(g.valueY(0, 3), "expected");
        QCOMPARE(g.valueY(0, 4), 5.0f); // back after "ppm"
        // Marks: -175 none, -174 "ppm" on both slots.
        QCOMPARE(int(g.EventCount(0)), 1);
        QCOMPARE(g.EventFlag(0, 0), QStringLiteral("ppm"));
        QCOMPARE(int(g.EventCount(1)), 1);
        // Slot 2 has no event code, so it gets no mark.
        QCOMPARE(int(g.EventCount(2)), 0);
    }

    void zoomFactorsByPoints_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QStringList>("entries");
        // Zoom factors are offered by sample count. Thirty points allow only 1, one more point
        // adds 3, and 501 points list all seven factors up to 50. In every case the first entry
        // stays selected at zoom 1.
        QTest::newRow("30") << 30 << QStringList{"1"};
        QTest::newRow("31") << 31 << QStringList{"1", "3"};
        QTest::newRow("501") << 501 << QStringList{"1", "3", "5", "10", "20", "30", "50"};
    }
    void zoomFactorsByPoints()
    {
        QFETCH(int, points);
        BrowseRig rig;
        rig.graph();
        rig.sel.Types = 2;
        AlarmSamples(rig.sel.Alarm(), points);
        rig.page->ShowTrendGraph();
        QTEST(ZoomEntries(rig), "entries");
        QCOMPARE(rig.w.cmbBrowse->currentIndex(), 0);
        QCOMPARE(int(rig.w.tvqGraph->Zoom()), 1);
        if (points == 501) {
            // Entry 3 of the 501-point list is 10, and the click handler applies it as the graph
            // zoom.
            rig.w.cmbBrowse->setCurrentIndex(3);
            rig.page->cmbBrowse_Click();
            QCOMPARE(int(rig.w.tvqGraph->Zoom()), 10);
        }
    }

    void alarmMark_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<QString>("mark");
        // Index 360 carries the "Alarm" mark on series 1000, the row the Event box also hides,
        // only when the log holds 362 samples. With 361 samples that index is the last sample and
        // gets no mark.
        QTest::newRow("361") << 361 << "";
        QTest::newRow("362") << 362 << "Alarm";
    }
    void alarmMark()
    {
        QFETCH(int, samples);
        BrowseRig rig;
        rig.graph();
        rig.sel.Types = 2;
        AlarmSamples(rig.sel.Alarm(), samples);
        rig.page->ShowTrendGraph();
        QTEST(rig.w.tvqGraph->EventFlag(1000, 360), "mark");
        QVERIFY(rig.w.tvqGraph->TitleTop().endsWith(QStringLiteral(" - Alarm Trend")));
    }

    void eventAndGasSwitches()
    {
        BrowseRig rig;
        rig.graph();
        rig.sel.Types = 2;
        AlarmSamples(rig.sel.Alarm(), 400);
        rig.page->ShowTrendGraph();
        uclTvqGraph &g = *rig.w.tvqGraph;
        QVERIFY(g.EventVisible(1000));
        rig.w.chkBrowse[5]->click(); // Event off
        for (int s = 0; s < 4; ++s)
            QVERIFY(!g.EventVisible(s));
        QVERIFY(!g.EventVisible(1000));
        rig.w.chkBrowse[1]->click(); // gas off
        QVERIFY(!g.SampleVisible(1));
        rig.w.chkBrowse[1]->click(); // gas on while Event is off: line without marks
        QVERIFY(g.SampleVisible(1));
        QVERIFY(!g.EventVisible(1));
        // setChecked(true) followed by click() leaves the cursor box cleared, and that must hide
        // the cursor.
        rig.w.chkBrowse[6]->setChecked(true);
        rig.w.chkBrowse[6]->click();
        QVERIFY(!g.CursorVisible());
    }

    // The series, Event and cursor boxes follow their state however it
    // changes; filling the graph sets the series boxes and switches nothing.
    void graphBoxesFollowTheirState_data()
    {
        // AddRows supplies the int column how, one row per way of changing a button. Change then
        // applies that way.
        buttonways::AddRows();
    }
    void graphBoxesFollowTheirState()
    {
        QFETCH(int, how);
        BrowseRig rig;
        rig.host.show();
        rig.graph();
        rig.sel.Types = 2;
        AlarmSamples(rig.sel.Alarm(), 400);
        rig.page->ShowTrendGraph();
        uclTvqGraph &g = *rig.w.tvqGraph;
        QVERIFY(g.SampleVisible(1) && g.EventVisible(1) && g.EventVisible(1000));
        // Clearing series box 1 hides both its line and its marks, whichever way the box was
        // changed.
        buttonways::Change(rig.w.chkBrowse[1], how);
        QVERIFY(!rig.w.chkBrowse[1]->isChecked());
        QVERIFY(!g.SampleVisible(1) && !g.EventVisible(1));
        buttonways::Change(rig.w.chkBrowse[5], how);
        QVERIFY(!rig.w.chkBrowse[5]->isChecked());
        QVERIFY(!g.EventVisible(0) && !g.EventVisible(1000));
        buttonways::Change(rig.w.chkBrowse[6], how);
        QCOMPARE(g.CursorVisible(), rig.w.chkBrowse[6]->isChecked());
        // Refilling the graph rechecks series box 1 and shows its line again. It leaves the Event
        // box as it was, so the marks stay hidden.
        rig.page->ShowTrendGraph();
        QVERIFY(rig.w.chkBrowse[1]->isChecked() && g.SampleVisible(1));
        QVERIFY(!g.EventVisible(1) && !g.EventVisible(1000));
    }

    void validPointCount()
    {
        clsInterval log;
        log.ClearDatas();
        SetHeader(log, "v");
        SetGas(log, 2, {"CO", 500, 0, "ppm", 0, true});
        // Slot 2 holds seven readings, and GetMaxValidPointCount counts 5 of them. The other slots
        // hold 5 each yet add nothing: once slot 2 is disabled, the count drops to 0.
        const QList<float> v{1, -107, 2, -101, -107, 3, -121};
        for (qsizetype k = 0; k < v.size(); ++k)
            Value(log, qint32(k), At(10, 0, int(k)), {5, 5, v[k], 5, 5});
        QCOMPARE(LogBrowsePage::GetMaxValidPointCount(log), 5);
        log.header().Gas[2].Enable = false;
        QCOMPARE(LogBrowsePage::GetMaxValidPointCount(log), 0);
    }
};

KM_TEST_MAIN_CLASS(TestBrowseGraph)
#include "tst_BrowseGraph.moc"
