/*
 * Checks the graph model's sums and rules without painting: the series, point and event tables,
 * the date check on X writes, the Y-scale and layout numbers, label, segment and event-mark
 * placement, cursor keys, zoom windows, and number and colour formatting. Each test that needs a
 * model builds its own GraphModel, fills it with the GraphFixture helpers, and calls CalcLayout
 * with the fake metrics (60 twips a character, 180 a line) before it reads any position.
 * Data-driven cases pair a `_data` slot, which lays out the rows, with the slot of the same name,
 * which fetches the columns and runs the check.
 */
#include "GraphFixture.h"
#include "graph/GraphFormat.h"
#include "graph/GraphModel.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <limits>
#include <stdexcept>

using namespace graphtest;

// Qt Test runs the private slots in the order they are declared; because every model is local to
// its slot, no state carries from one test to the next.
class TestGraphModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshControl()
    {
        GraphModel g;
        // A fresh model already counts one series slot before any AddSample has been called.
        QCOMPARE(g.SampleDataCount(), 1);
        QCOMPARE(g.SampleCount(), qint16(0));
        QCOMPARE(g.Zoom(), qint16(1));
        QCOMPARE(g.TestDisp(), false);
        // MaxSamples reports 16360, while xPointSeconds shows that valueX also accepts index 16360
        // itself.
        QCOMPARE(g.MaxSamples(), 16360);
        QCOMPARE(g.MaxEvents(), 2048);
        // The draw area starts at 1000 by 1000 until the host sets it, as titlesAndDrawArea does.
        QCOMPARE(g.SetDrawWidth(), 1000.0f);
        QCOMPARE(g.SetDrawHeight(), 1000.0f);
        QCOMPARE(g.DrawLineWidth(), 1.0f);
        QCOMPARE(g.ScaleLineWidth(), 1.0f);
        QCOMPARE(g.ScaleColor(), 0u);
    }

    void addSampleSlots()
    {
        GraphModel g;
        // The first AddSample fills the slot a fresh model already counts, so it returns 0 and the
        // count stays 1; each later call appends and returns the new index.
        QCOMPARE(g.AddSample(QStringLiteral("CH4")), 0);
        QCOMPARE(g.SampleDataCount(), 1);
        QCOMPARE(g.ValueColor(0), 0u);
        QCOMPARE(g.FormatY(0), QString());
        QVERIFY(g.SampleVisible(0));
        QVERIFY(!g.EventVisible(0));
        QCOMPARE(g.AddSample(QStringLiteral("O2"), 255, QStringLiteral("#0.0")), 1);
        QCOMPARE(g.SampleDataCount(), 2);
        g.AddSample(QStringLiteral("CO"));
        QCOMPARE(g.AddSample(QStringLiteral("H2S")), 3);
        QCOMPARE(g.SampleDataCount(), 4);
        // Writes past the series are ignored, reads give empty values.
        g.ValueColor(7, 99);
        // These writes aim at series 7, past the four that exist, and the reads that follow check
        // that none of them landed.
        g.MinY(7, 5);
        QCOMPARE(g.ValueColor(7), 0u);
        QCOMPARE(g.ValueName(7), QString());

        // On a second model, AddSample with an empty name returns 0 and the next AddSample returns
        // 0 again, so a slot with no name is taken by the following call.
        GraphModel e;
        QCOMPARE(e.AddSample(QString()), 0);
        QCOMPARE(e.AddSample(QStringLiteral("CO")), 0);
    }

    void xPointSeconds()
    {
        GraphModel g;
        const double d = baseDate();
        g.valueX(0, d);
        g.valueX(1, modDate::AddSeconds(d, 90));
        // Seconds(i) is point i's distance from point 0, here 90 s.
        QCOMPARE(g.Seconds(1), 90);
        g.valueX(0, modDate::AddSeconds(d, 30));
        QCOMPARE(g.Seconds(1), 90); // computed once, at the write
        QCOMPARE(g.SampleCount(), qint16(0));
        // DataX sets the sample count to the index it is given, 5 here, whereas valueX leaves the
        // count at 0.
        g.DataX(5, modDate::AddSeconds(d, 300));
        QCOMPARE(g.SampleCount(), qint16(5));
        g.DataX(16360, d);
        QCOMPARE(g.valueX(16360), 0.0);
        // The X table takes indexes 0 to 16360; one past that, or any index below 0, throws
        // std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, g.valueX(16361, d));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, g.valueX(-1, d));
    }

    // A date the axis cannot place (a damaged log's) is refused with
    // GraphDateError and stored nowhere; 68 years away still fits.
    void datesTheAxisCannotPlace_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<bool>("fits");
        const double d = baseDate();
        // The limit is the qint32 range of seconds from point 0: 24855 days is 2147472000 s, below
        // 2147483647, while 24856 days is 2147558400 s, above it.
        QTest::newRow("24855 days later") << d + 24855 << true;
        QTest::newRow("24856 days later") << d + 24856 << false;
        QTest::newRow("day 0") << 0.0 << false;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    }
    void datesTheAxisCannotPlace()
    {
        QFETCH(double, date);
        QFETCH(bool, fits);
        GraphModel g;
        g.valueX(0, baseDate());
        if (fits) {
            g.valueX(1, date);
            // The row that fits stores its offset in seconds, 24855 * 86400.
            QCOMPARE(g.Seconds(1), qint32(24855 * 86400));
            return;
        }
        // After the refusal, point 1 still reads 0.0, and EventX runs the same check, refusing the
        // date while leaving the event count at 0.
        QVERIFY_THROWS_EXCEPTION(GraphDateError, g.valueX(1, date));
        QCOMPARE(g.valueX(1), 0.0);
        g.AddSample(QStringLiteral("CH4"));
        QVERIFY_THROWS_EXCEPTION(GraphDateError, g.EventX(0, 0, date));
        QCOMPARE(g.EventCount(0), qint16(0));
    }

    void valuesAndEvents()
    {
        GraphModel g;
        g.AddSample(QStringLiteral("CO"));
        // Y writes need no X point; index 100 is accepted on an empty table.
        g.valueY(0, 100, 1);
        g.valueY(0, 40, 2);
        g.valueY(5, 3, 9); // past the series: ignored
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, g.valueY(0, 16361, 1));

        // Events before any X point keep 0 seconds and leave the count.
        g.EventX(0, 3, baseDate());
        QCOMPARE(g.EventCount(0), qint16(0));
        g.valueX(0, baseDate());
        g.EventX(0, 3, modDate::AddSeconds(baseDate(), 120));
        // EventX sets the event count to the index written, 3 here, just as DataX sets the sample
        // count.
        QCOMPARE(g.EventCount(0), qint16(3));
        g.EventX(0, 2048, baseDate()); // ignored
        // MaxEvents is 2048, so event indexes run from 0 to 2047 and a read at 2048 gives 0.0.
        QCOMPARE(g.EventX(0, 2048), 0.0);

        g.EventFlag(1000, 360, QStringLiteral("Alarm"));
        // A flag written through series 1000 reads back through series 1 as well as through 1000,
        // while its visibility switch is kept apart from series 0's.
        QCOMPARE(g.EventFlag(1, 360), QStringLiteral("Alarm"));
        QCOMPARE(g.EventFlag(1000, 360), QStringLiteral("Alarm"));
        g.EventFlag(0, 2048, QStringLiteral("X"));
        QCOMPARE(g.EventFlag(0, 2048), QString());
        g.EventVisible(1000, true);
        QVERIFY(g.EventVisible(1000));
        QVERIFY(!g.EventVisible(0));

        g.MinX(5);
        g.MaxX(50);
        // Clear keeps the X window (5 to 50) but drops the event flags and goes back to the single
        // series slot.
        g.Clear();
        QCOMPARE(g.MinX(), 5.0f);
        QCOMPARE(g.MaxX(), 50.0f);
        QCOMPARE(g.EventFlag(1000, 360), QString());
        QCOMPARE(g.SampleDataCount(), 1);
        QVERIFY(g.EventVisible(1000)); // the shared switch keeps its state
    }

    void formatXResetByLayout()
    {
        GraphModel g;
        g.AddSample(QStringLiteral("CO"));
        fillX(g, 3);
        g.FormatX(QStringLiteral("hh:nn:ss"));
        QCOMPARE(g.ScaleXFormat(), QStringLiteral("hh:nn:ss"));
        g.CalcLayout(fakeMetrics());
        // The format set by hand stays readable as ScaleXFormat, but CalcLayout replaces FormatX
        // with "mm/dd hh:nn:ss" for this table of three points a minute apart.
        QCOMPARE(g.FormatX(), QStringLiteral("mm/dd hh:nn:ss"));
    }

    void yScale_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<float>("fullScale");
        QTest::addColumn<float>("presetMin");
        QTest::addColumn<float>("presetMax");
        QTest::addColumn<float>("minY");
        QTest::addColumn<float>("maxY");
        QTest::addColumn<float>("step");
        const float nd = GraphModel::kNoData;
        // In every row the step is a tenth of the span from MinY to MaxY: 70 / 10 = 7, 6 / 10 =
        // 0.6, (3 - -4) / 10 = 0.7, 100 / 10 = 10, and 0 for no data.
        QTest::newRow("0..50 full scale 100") << QList<float>{0, 25, 50} << 100.0f << 0.0f << 0.0f << 0.0f << 70.0f << 7.0f;
        QTest::newRow("0..4.2 full scale 5") << QList<float>{0, 4.2f} << 5.0f << 0.0f << 0.0f << 0.0f << 6.0f << 0.6f;
        QTest::newRow("all no data") << QList<float>{nd, nd} << 10.0f << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f;
        QTest::newRow("lowest -3.7") << QList<float>{-3.7f, 2} << 5.0f << 0.0f << 0.0f << -4.0f << 3.0f << 0.7f;
        // -2.5 rounds to -2, not -3, so a tie goes to the even whole number; the span 1 - -2 = 3
        // then gives a step of 0.3.
        QTest::newRow("lowest -2.5 halves to even") << QList<float>{-2.5f, 0} << 5.0f << 0.0f << 0.0f << -2.0f << 1.0f << 0.3f;
        // A preset range of 0 to 100 is kept even though the data reaches 500.
        QTest::newRow("host range 0..100") << QList<float>{0, 500} << 100.0f << 0.0f << 100.0f << 0.0f << 100.0f << 10.0f;
        // A preset MinY paired with a MaxY of 0 is dropped, and the range comes from the data,
        // exactly as in the first row.
        QTest::newRow("host MinY with MaxY 0") << QList<float>{30, 50} << 100.0f << 20.0f << 0.0f << 0.0f << 70.0f << 7.0f;
    }
    void yScale()
    {
        QFETCH(QList<float>, values);
        QFETCH(float, fullScale);
        QFETCH(float, presetMin);
        QFETCH(float, presetMax);
        GraphModel g;
        oneSeries(g, values, QStringLiteral("#0.0"), fullScale);
        g.MinY(0, presetMin);
        g.MaxY(0, presetMax);
        g.CalcLayout(fakeMetrics());
        QTEST(g.MinY(0), "minY");
        QTEST(g.MaxY(0), "maxY");
        QFETCH(float, step);
        // The step is compared in thousandths so that the float rounding of tenths such as 0.6 and
        // 0.7 cannot fail the test.
        QCOMPARE(qRound(g.PosYStp(0) * 1000), qRound(step * 1000));
    }

    void yLabels_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<float>("fullScale");
        QTest::addColumn<QStringList>("texts");
        const float nd = GraphModel::kNoData;
        // Labels run from MinY to MaxY by the step, which makes 11 texts whenever the step is not
        // 0.
        QTest::newRow("0..70 in steps of 7") << QList<float>{0, 50} << 100.0f
                                           << QStringList{"0.0", "7.0", "14.0", "21.0", "28.0", "35.0", "42.0",
                                                          "49.0", "56.0", "63.0", "70.0"};
        QTest::newRow("0..6 in steps of 0.6") << QList<float>{0, 4.2f} << 5.0f
                                            << QStringList{"0.0", "0.6", "1.2", "1.8", "2.4", "3.0", "3.6", "4.2",
                                                           "4.8", "5.4", "6.0"};
        // With no data the range is 0 to 0, and only one label is made.
        QTest::newRow("no data: one label") << QList<float>{nd, nd} << 10.0f << QStringList{"0.0"};
    }
    void yLabels()
    {
        QFETCH(QList<float>, values);
        QFETCH(float, fullScale);
        QFETCH(QStringList, texts);
        GraphModel g;
        oneSeries(g, values, QStringLiteral("#0.0"), fullScale);
        const GraphMetrics m = fakeMetrics();
        g.CalcLayout(m);
        const std::vector<GraphYColumn> cols = g.YColumns(m);
        QCOMPARE(int(cols.size()), 1);
        QStringList shown;
        for (const auto &[pos, text] : cols[0].labels)
            shown << text;
        QCOMPARE(shown, texts);
        // Right-aligned on the column's edge, centred on the value's height.
        const auto &first = cols[0].labels.front();
        // For "0.0" at 60 twips a character, the text starts at edge + 530 - 180, so its right end
        // sits 530 twips right of the column edge.
        QCOMPARE(float(first.first.x()), cols[0].edge + 530 - 60.0f * float(first.second.size()));
        // 90 twips is half of the 180-twip line height, which centres the lowest label on the
        // plot's bottom edge.
        QCOMPARE(float(first.first.y()), g.PlotBottom() - 90);
    }

    void layout_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<float>("plotLeft");
        QTest::addColumn<QList<float>>("columnEdges");
        // "#0.0" measures 240 twips: each series takes 240 + 240 of the width,
        // and series on the left 240 + 180 of the left margin.
        QTest::newRow("one series on the right") << 1 << -1 << 0.0f << QList<float>{8520};
        // With two columns on the left, PlotLeft = 2 * (240 + 180) = 840; the other series sit
        // right of the plot, 530 twips apart.
        QTest::newRow("four series, two left") << 4 << -1 << 840.0f << QList<float>{0, 530, 7920, 8450};
        QTest::newRow("five series, two left") << 5 << -1 << 840.0f << QList<float>{0, 530, 7440, 7970, 8500};
        // The hidden row still expects PlotLeft 840 and the full width cut, so hiding a series
        // removes its column but not its space.
        QTest::newRow("hidden series takes no column") << 4 << 0 << 840.0f << QList<float>{0, 7920, 8450};
    }
    void layout()
    {
        QFETCH(int, series);
        QFETCH(int, hidden);
        GraphModel g;
        for (int s = 0; s < series; ++s)
            g.AddSample(QStringLiteral("G%1").arg(s), 0, QStringLiteral("#0.0"));
        if (hidden >= 0)
            g.SampleVisible(hidden, false);
        fillX(g, 11);
        const GraphMetrics m = fakeMetrics(9000, 6000);
        g.CalcLayout(m);
        QTEST(g.PlotLeft(), "plotLeft");
        // Each series costs 480 twips of width, visible or not: 9000 - 4 * 480 = 7080 for four
        // series.
        QCOMPARE(g.PlotWidth(), 9000.0f - float(series) * 480);
        QCOMPARE(g.PlotTop(), 120.0f);
        // 6000 - 180 - 180 - 120 = 5520, with the plot starting 120 twips below the top.
        QCOMPARE(g.PlotHeight(), 6000.0f - 180 - 180 - 120);
        // Eleven points 60 s apart span ten steps, so the window's end is 600 s.
        QCOMPARE(g.MaxX(), 600.0f);
        // ScaleX is the number of twips per second of the window.
        QCOMPARE(g.ScaleX(), g.PlotWidth() / 600);
        QList<float> edges;
        for (const GraphYColumn &c : g.YColumns(m))
            edges << c.edge;
        QTEST(edges, "columnEdges");
    }

    void titlesAndDrawArea()
    {
        GraphModel g;
        g.AddSample(QStringLiteral("CO"));
        fillX(g, 5);
        g.TitleTop(QStringLiteral("Top"));
        g.TitleBottom(QStringLiteral("Bottom"));
        GraphMetrics m = fakeMetrics();
        // With isPicGraph off, the plot is placed inside the draw area the host set, not at the
        // surface origin.
        m.isPicGraph = false;
        g.SetDrawLeft(200);
        g.SetDrawTop(4000);
        g.SetDrawWidth(9000);
        g.SetDrawHeight(4500);
        g.CalcLayout(m);
        QCOMPARE(g.PlotLeft(), 200.0f);
        // The top title adds one 180-twip line above the plot: 4000 + 120 + 180 = 4300.
        QCOMPARE(g.PlotTop(), 4000.0f + 120 + 180);
        // 4500 - 180 - 540 - 120 = 3660, where three 180-twip lines are taken below the plot.
        QCOMPARE(g.PlotHeight(), 4500.0f - 180 - 3 * 180 - 120);
        QVERIFY(g.PlotLeft() + g.PlotWidth() <= 200 + 9000);
    }

    void xLabels()
    {
        GraphModel g;
        g.AddSample(QStringLiteral("CO"), 0, QStringLiteral("#0.0"));
        fillX(g, 101);
        const GraphMetrics m = fakeMetrics(20000, 6000);
        g.CalcLayout(m);
        const std::vector<GraphXLabel> labels = g.XLabels(m);
        // Step 10 from X point 0; point 0 sits at x 0 and is left out.
        QVERIFY(!labels.empty());
        // The first label falls at point 10: 07:08:00 plus 10 * 60 s gives 07:18:00.
        QCOMPARE(labels.front().index, 10);
        QCOMPARE(labels.front().text, QStringLiteral("05/06 07:18:00"));
        QCOMPARE(labels.back().index, 100);
        QVERIFY(!labels.back().grid); // at MaxX: tick and text, no grid line
        QVERIFY(labels.front().grid);
        for (size_t i = 1; i < labels.size(); ++i)
            QCOMPARE(labels[i].index - labels[i - 1].index, 10);

        // Labels wider than their spacing: every other one is left out.
        const std::vector<GraphXLabel> crowded = g.XLabels(fakeMetrics(20000, 6000));
        GraphMetrics wide = fakeMetrics(20000, 6000);
        // "05/06 07:18:00" has 14 characters, so it measures 840 twips at 60 each and 2240 at 160;
        // with the plot about 19520 twips wide over 6000 s, labels 600 s apart lie about 1950
        // twips apart, so only the wider text overlaps.
        wide.textWidth = [](const QString &s) { return 160.0f * float(s.size()); };
        const std::vector<GraphXLabel> sparse = g.XLabels(wide);
        QVERIFY(sparse.size() < crowded.size());
        for (size_t i = 1; i < sparse.size(); ++i)
            QVERIFY(sparse[i].textLeft > sparse[i - 1].x);
    }

    void segments_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<QList<bool>>("dots");
        QTest::addColumn<QList<int>>("fromPoint");
        QTest::addColumn<QList<float>>("fromValue");
        QTest::addColumn<QList<float>>("toValue");
        const float nd = GraphModel::kNoData;
        QTest::newRow("gap between two readings")
            << QList<float>{5, nd, 7} << QList<bool>{true, false} << QList<int>{0, 1} << QList<float>{5, 7}
            << QList<float>{5, 7};
        QTest::newRow("run of missing samples")
            << QList<float>{nd, nd, 4} << QList<bool>{true, false} << QList<int>{0, 1} << QList<float>{nd, 4}
            << QList<float>{nd, 4};
        QTest::newRow("plain line") << QList<float>{1, 2, 3} << QList<bool>{false, false} << QList<int>{0, 1}
                                    << QList<float>{1, 2} << QList<float>{2, 3};
    }
    void segments()
    {
        QFETCH(QList<float>, values);
        QFETCH(QList<bool>, dots);
        QFETCH(QList<int>, fromPoint);
        QFETCH(QList<float>, fromValue);
        QFETCH(QList<float>, toValue);
        GraphModel g;
        oneSeries(g, values);
        // A fixed MaxY gives yPos a known range, so the expected end points below can be worked
        // out.
        g.MaxY(0, 10);
        g.CalcLayout(fakeMetrics());
        std::vector<GraphSegment> seg;
        g.SeriesSegments(0, seg);
        QCOMPARE(int(seg.size()), int(dots.size()));
        for (int i = 0; i < dots.size(); ++i) {
            QCOMPARE(seg[size_t(i)].dot, dots[i]);
            // Each segment starts at the X of its listed point, so after a gap the second segment
            // starts at the gap's own point and is drawn flat at the next reading.
            QCOMPARE(float(seg[size_t(i)].from.x()), g.xPos(float(g.Seconds(fromPoint[i]))));
            QCOMPARE(float(seg[size_t(i)].from.y()), g.yPos(fromValue[i]));
            QCOMPARE(float(seg[size_t(i)].to.y()), g.yPos(toValue[i]));
        }
        // A window ending at point 1: the line into it is drawn, none starts there.
        g.MinX(0);
        g.MaxX(60);
        g.CalcLayout(fakeMetrics());
        g.SeriesSegments(0, seg);
        // Only the line from point 0 into point 1 is left once the window ends at 60 s.
        QCOMPARE(int(seg.size()), 1);
    }

    void eventMarks()
    {
        GraphModel g;
        for (int s = 0; s < 4; ++s)
            g.AddSample(QStringLiteral("G%1").arg(s), quint32(s + 10), QStringLiteral("#0.0"));
        fillX(g, 400, 10);
        for (int s : {1, 3}) {
            g.EventX(s, 0, modDate::AddSeconds(baseDate(), 100));
            g.EventFlag(s, 0, QStringLiteral("ALARM"));
            g.EventX(s, 1, modDate::AddSeconds(baseDate(), 200));
            g.EventFlag(s, 1, QString()); // no text: never drawn
            g.EventCount(s, 2);
            g.EventVisible(s, true);
        }
        // A count past the table reads no further than the table (empty entries).
        g.EventCount(3, 30000);
        g.EventFlag(1000, 360, QStringLiteral("Alarm"));
        g.EventVisible(1000, true);
        const GraphMetrics m = fakeMetrics();
        g.CalcLayout(m);
        const std::vector<GraphEventMark> marks = g.EventMarks(m);
        // There are three marks: the ALARM marks of series 1 and 3 and the shared "Alarm"; the
        // empty flags and series 3's oversized count add nothing.
        QCOMPARE(int(marks.size()), 3);
        QCOMPARE(marks[0].y, g.PlotTop() + 450);
        // This mark's text sits 240 twips above its row, while the next mark's text sits 120
        // below.
        QCOMPARE(float(marks[0].textPos.y()), g.PlotTop() + 450 - 240);
        // 11 is series 1's colour, s + 10 from the loop above.
        QCOMPARE(marks[0].color, 11u);
        QCOMPARE(marks[1].y, g.PlotBottom() - 1050);
        QCOMPARE(float(marks[1].textPos.y()), g.PlotBottom() - 1050 + 120);
        // The shared row reports series -1 with its own index, 360, points up, and is drawn red
        // whatever the series colours are.
        QCOMPARE(marks[2].series, -1);
        QCOMPARE(marks[2].index, 360);
        QVERIFY(marks[2].pointsUp);
        QCOMPARE(marks[2].y, g.PlotBottom() - 300);
        QCOMPARE(marks[2].color, GraphFormat::FromRgb(1, 0, 0));
        QCOMPARE(g.EventRowY(1), g.PlotTop() + 450);

        // Window edges: an event at MinX or MaxX is drawn, one a second outside is not.
        g.EventVisible(1000, false);
        g.EventVisible(3, false);
        g.MinX(100);
        g.MaxX(3000);
        g.CalcLayout(m);
        // With the window starting at 100 s, series 1's ALARM at 100 s lies on the edge and is the
        // only mark still drawn.
        QCOMPARE(int(g.EventMarks(m).size()), 1);
        g.MinX(101);
        g.CalcLayout(m);
        QCOMPARE(int(g.EventMarks(m).size()), 0);
    }

    void findSampleIndex_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("index");
        // The points sit at 0, 60, 120 and 180 s; each x gives the first point later than it,
        // except that 0 gives 0 and anything past 180 gives the last point, 3.
        QTest::newRow("on point 0") << 0.0f << 0;
        QTest::newRow("between 0 and 1") << 30.0f << 1;
        QTest::newRow("on point 1 gives the later") << 60.0f << 2;
        QTest::newRow("before the last") << 170.0f << 3;
        QTest::newRow("right of the last") << 500.0f << 3;
    }
    void findSampleIndex()
    {
        QFETCH(float, x);
        GraphModel g;
        fillX(g, 4);
        QTEST(g.FindSampleIndex(x), "index");
    }

    void cursorKeys_data()
    {
        QTest::addColumn<float>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<float>("to");
        // 39 and 37 are the right and left arrow key codes; shift value 1 asks for a ten-point
        // jump, and value 2 alone moves a single point.
        QTest::newRow("right at the last") << 99.0f << 39 << 0 << 99.0f;
        QTest::newRow("right") << 98.0f << 39 << 0 << 99.0f;
        // A ten-point jump is made only if it lands at 98 or less going right, or at 0 or more
        // going left; otherwise the cursor stays where it is.
        QTest::newRow("shift right from 88") << 88.0f << 39 << 1 << 98.0f;
        QTest::newRow("shift right from 89") << 89.0f << 39 << 1 << 89.0f;
        QTest::newRow("shift left from 9") << 9.0f << 37 << 1 << 9.0f;
        QTest::newRow("shift left from 10") << 10.0f << 37 << 1 << 0.0f;
        QTest::newRow("left at 0") << 0.0f << 37 << 0 << 0.0f;
        QTest::newRow("ctrl bit alone is a single step") << 50.0f << 37 << 2 << 49.0f;
    }
    void cursorKeys()
    {
        QFETCH(float, from);
        QFETCH(int, key);
        QFETCH(int, shift);
        GraphModel g;
        fillX(g, 100);
        g.CursorIndex(from);
        g.CursorKey(key, shift, 100);
        QTEST(g.CursorIndex(), "to");
    }

    void readoutOffsetLimit()
    {
        GraphModel g;
        fillX(g, 10);
        const float h = 25;
        for (int i = 0; i < 40; ++i)
            g.CursorKey(38, 0, h);
        // With up-arrow presses, the readout offset stops at -h, which is -25 for h = 25, however
        // many presses follow.
        QCOMPARE(g.ReadoutOffset(), -25.0f);
        g.CursorKey(38, 1, h);
        QCOMPARE(g.ReadoutOffset(), -25.0f);
        // Shift with the down-arrow returns true and moves the offset by 10, from -25 to -15.
        QVERIFY(g.CursorKey(40, 1, h));
        QCOMPARE(g.ReadoutOffset(), -15.0f);
    }

    void zoomWindow_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("scrollMax");
        QTest::addColumn<int>("largeChange");
        QTest::addColumn<int>("endIndex");
        // points / zoom is 25 for zoom 4, so largeChange = 25 - 1 = 24 and scrollMax = 99 - 25 =
        // 74; for zoom 3, 100 / 3 = 33 gives 32 and 66.
        QTest::newRow("4 on 100") << 100 << 4 << true << 74 << 24 << 24;
        QTest::newRow("3 on 100") << 100 << 3 << true << 66 << 32 << 32;
        QTest::newRow("1 shows all") << 100 << 1 << true << -1 << 99 << 99;
        QTest::newRow("0 refused") << 100 << 0 << false << 0 << 0 << 0;
        QTest::newRow("negative refused") << 100 << -3 << false << 0 << 0 << 0;
        // 100 / 80 leaves one point in the window, fewer than the two needed, so the zoom is
        // refused.
        QTest::newRow("fewer than two points left") << 100 << 80 << false << 0 << 0 << 0;
        QTest::newRow("one X point") << 1 << 5 << false << 0 << 0 << 0;
    }
    void zoomWindow()
    {
        QFETCH(int, points);
        QFETCH(int, zoom);
        GraphModel g;
        fillX(g, points);
        const GraphZoomWindow w = g.ZoomWindow(zoom);
        QTEST(w.accepted, "accepted");
        if (w.accepted) {
            QTEST(w.scrollMax, "scrollMax");
            QTEST(w.largeChange, "largeChange");
            QTEST(w.endIndex, "endIndex");
        }
    }

    void scrollWindowStaysInTable_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("4 on 100 at the end") << 100 << 4 << 74 << 99;
        // 230 points at zoom 20 would end one past the last point.
        QTest::newRow("20 on 230 at the end") << 230 << 20 << 218 << 229;
    }
    void scrollWindowStaysInTable()
    {
        QFETCH(int, points);
        QFETCH(int, zoom);
        QFETCH(int, first);
        QFETCH(int, last);
        GraphModel g;
        fillX(g, points);
        // Stale seconds past the last point must never be read.
        g.valueX(points, modDate::AddSeconds(baseDate(), 999999));
        const GraphZoomWindow w = g.ZoomWindow(zoom);
        QCOMPARE(w.scrollMax, first);
        g.ZoomFactor(qint16(zoom));
        g.ZoomStart(w);
        // ScrollTo(scrollMax) puts MinX at point first and MaxX at first + points / zoom: 74 + 25
        // = 99 and 218 + 11 = 229.
        g.ScrollTo(w.scrollMax);
        QCOMPARE(g.MinX(), float(g.Seconds(first)));
        QCOMPARE(g.MaxX(), float(g.Seconds(last)));
    }

    void searchEvent()
    {
        GraphModel g;
        g.AddSample(QStringLiteral("A"));
        g.AddSample(QStringLiteral("B"));
        // 401 points 10 s apart give a window of 0 to 4000 s.
        fillX(g, 401, 10);
        auto ev = [&](int s, int k, int secs, const QString &text) {
            g.EventX(s, k, modDate::AddSeconds(baseDate(), secs));
            g.EventFlag(s, k, text);
            g.EventCount(s, qint16(k + 1));
            g.EventVisible(s, true);
        };
        ev(0, 0, 1000, QStringLiteral("ALARM"));
        ev(1, 0, 1000, QStringLiteral("WARNING"));
        ev(0, 1, 2000, QString());
        ev(1, 1, 3000, QStringLiteral("OVER"));
        const GraphMetrics m = fakeMetrics();
        g.CalcLayout(m);
        // EventMarks runs once after the layout, as a paint would, before any search is made.
        g.EventMarks(m);
        QCOMPARE(g.MaxX(), 4000.0f);
        double date = -1;
        QString name;
        auto search = [&](float x, float y) {
            // date and name are filled in by the search; name comes back empty when no mark is
            // hit.
            g.SearchEvent(x, qint32(y), date, name);
            return name;
        };
        const float rowA = g.EventRowY(0);
        const float rowB = g.EventRowY(1);
        QCOMPARE(search(1000, rowA + 10), QStringLiteral("ALARM"));
        QCOMPARE(search(1000, rowB - 10), QStringLiteral("WARNING"));
        QCOMPARE(date, modDate::AddSeconds(baseDate(), 1000));
        QCOMPARE(search(1099, rowA), QStringLiteral("ALARM"));   // 99 < 4000 / 40
        QCOMPARE(search(1100, rowA), QString());                  // 100 is not
        QCOMPARE(search(2000, rowA), QString());                  // no text, never found
        // 180 twips off the row is out of reach, while 10 twips above or below is still a hit.
        QCOMPARE(search(1000, rowA + 180), QString());             // too far in Y
        QCOMPARE(search(4001, rowB), QString());                  // outside the window
        // A failed search sets date to 0.0 rather than keeping the last hit's date.
        QCOMPARE(date, 0.0);
    }

    void readout()
    {
        GraphModel g;
        g.AddSample(QStringLiteral("CO"), 0, QStringLiteral("#0.0"));
        g.AddSample(QStringLiteral("H2S"));
        g.AddSample(QStringLiteral("LOW"));
        fillX(g, 3);
        fillY(g, 0, {1, 12.3f, 2});
        fillY(g, 1, {1, GraphModel::kNoData, 1});
        fillY(g, 2, {1, -50, 1});
        g.SampleVisible(2, false);
        g.MaxY(0, 20);
        g.MaxY(1, 20);
        g.MaxY(2, 20);
        g.CalcLayout(fakeMetrics());
        g.CursorIndex(1);
        auto size = [](const QString &) { return QPointF(600, 300); };
        GraphCursor c = g.PlaceCursor(15, 15, size);
        // The readout lists the visible series at the cursor's point, shows -----  for no data,
        // and leaves the hidden LOW series out.
        QCOMPARE(c.text, QStringLiteral("[05/06 07:09:00]\r\nCO : 12.3\r\nH2S : -----\r\n"));
        // A series added with no format reads back "##0.0" after the layout and readout.
        QCOMPARE(g.FormatY(1), QStringLiteral("##0.0"));
        // The hidden series' point below the frame decides the height, kept on the frame.
        QCOMPARE(c.labelTop, g.PlotBottom() - 300);
        // Exactly in the middle: right of the line.
        QCOMPARE(c.labelLeft, c.lineX + 30);
        g.CursorIndex(2);
        c = g.PlaceCursor(15, 15, size);
        QCOMPARE(c.labelLeft, c.lineX - 600 - 30);

        // Pulled into the window after zooming or scrolling.
        g.MinX(60);
        g.MaxX(60);
        g.CursorIndex(0);
        // With the window shrunk to 60 s alone, a cursor at either side is moved to point 1, and
        // CursorIndex is updated to match.
        QCOMPARE(g.PlaceCursor(15, 15, size).index, 1);
        g.CursorIndex(2);
        QCOMPARE(g.PlaceCursor(15, 15, size).index, 1);
        QCOMPARE(g.CursorIndex(), 1.0f);
    }

    void emptyGraphPressIsIgnored()
    {
        GraphModel g;
        // A press on a graph with no X points returns false and leaves the cursor at 0.
        QVERIFY(!g.CursorPress(500));
        QCOMPARE(g.CursorIndex(), 0.0f);
        QCOMPARE(g.PlaceCursor(15, 15, [](const QString &) { return QPointF(); }).text, QString());
    }

    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << 12.3 << "#0.0" << "12.3";
        QTest::newRow("zero") << 0.0 << "#0.0" << "0.0";
        // 0.66 rounds to 0.7 when the pattern has one decimal place.
        QTest::newRow("rounded") << 0.66 << "##0.0" << "0.7";
        QTest::newRow("two decimals") << 20.9 << "#0.00" << "20.90";
        QTest::newRow("whole") << 7.0 << "0" << "7";
        QTest::newRow("negative") << -4.0 << "#0.0" << "-4.0";
        // -0.01 rounds to zero and is shown without a minus sign.
        QTest::newRow("negative zero shows no sign") << -0.01 << "#0.0" << "0.0";
        QTest::newRow("no pattern") << 1.5 << "" << "1.5";
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QTEST(GraphFormat::FormatNumber(value, pattern), "text");
    }

    void blendColor()
    {
        // The factor weights the first colour: 240 * 0.8 = 192 and 255 * 0.8 = 204 against black,
        // and a factor of 1 returns the first colour unchanged.
        QCOMPARE(GraphFormat::BlendColor(GraphFormat::FromRgb(240, 240, 240), 0, 0.8f), GraphFormat::FromRgb(192, 192, 192));
        QCOMPARE(GraphFormat::BlendColor(0xFFFFFF, 0, 0.8f), GraphFormat::FromRgb(204, 204, 204));
        QCOMPARE(GraphFormat::BlendColor(0x123456, 0x654321, 1.0f), 0x123456u);
    }
};

KM_TEST_MAIN_CLASS(TestGraphModel)
#include "tst_GraphModel.moc"
