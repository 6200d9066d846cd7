/*
 * Golden and data-driven tests for the log browse page's two grids. Each test builds a BrowseRig,
 * fills one log object of the selection through the fixture helpers, picks the kind with sel.Types
 * and calls ShowLogTable. It then reads text, background colours, alignment, spans and the
 * DateRole value back from the record grid and the summary grid. Settings is shared by all tests,
 * so init puts language, debug mode and condensed view back to known values before each one. The
 * record grid counts a header row, so a log of six entries gives seven grid rows. The last test
 * calls LogBrowsePage::fix001 directly to pin which code and count pairs it reports as ordinary.
 */
#include "BrowseRig.h"

#include "support/TestRegistry.h"
#include "foundation/ResText.h"
#include "ui/browse/BrowseCells.h"

#include <QTest>

using Codes = std::array<float, 5>;
// Registers the five-slot array of event codes with Qt's meta-type system so that
// QTest::addColumn<Codes> and QFETCH can carry it through a data row.
Q_DECLARE_METATYPE(Codes)

using namespace browse;
using namespace fixture;

namespace {
// Expected background colours, packed by the same cells::Rgb helper used to read them back; orange
// marks the warning cells and red the alarm cells in the rows below.
const quint32 kOrange = cells::Rgb(255, 128, 0);
const quint32 kRed = cells::Rgb(255, 0, 0);
} // namespace

class TestBrowseTables : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. Tests write DebugMode and CondensedView
    // into the shared Settings, so each one has to start again from English, debug off and
    // condensed off.
    void init()
    {
        modMain::SetLanguage(modMain::Language::English);
        Settings().DebugMode = false;
        Settings().CondensedView = false;
    }

    // Locks the full summary of the fixture's standard interval log: 18 property rows by one label
    // column plus four gas columns.
    void intervalSummaryGolden()
    {
        BrowseRig rig;
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        rig.page->ShowLogTable();
        GridControl &s = rig.summary();
        QCOMPARE(s.Rows(), 18);
        QCOMPARE(s.Cols(), 5);
        const QString na = QStringLiteral("*****");
        const QList<QStringList> expected = {
            {"Property", "Value", "Value", "Value", "Value"},
            {"Name", "iv1", "iv1", "iv1", "iv1"},
            {},
            {"Serial No.", "SN0001", "SN0001", "SN0001", "SN0001"},
            {"Station ID", "ST1", "ST1", "ST1", "ST1"},
            {"User ID", "US1", "US1", "US1", "US1"},
            {"Data Count", "6", "6", "6", "6"}, // the hidden unit change is not counted
            {"Interval Time (sec)", "10", "10", "10", "10"},
            {"Gas(FullScale)", "CH4(100%LEL)", "O2(25.0vol%)", "CO(500ppm)", "H2S(30.0ppm)"},
            {"Avg", "10 %LEL", "20.8 vol%", "1 ppm", "0.1 ppm"},
            {"Max", "40 %LEL", "20.9 vol%", "3 ppm", "0.5 ppm"},
            {"Max Date/Time", "01/02 10:00:10", "01/02 10:00:00", "01/02 10:00:10", "01/02 10:00:10"},
            {"Min", na, "20.8 vol%", na, na},
            {"Min Date/Time", na, "01/02 10:00:10", na, na},
            {"Warning", "10 %LEL", "19.5 vol%", "25 ppm", "5.0 ppm"},
            {"Alarm", "20 %LEL", "18.0 vol%", "50 ppm", "10.0 ppm"},
            {"STEL", na, na, "200 ppm", na},
            {"TWA", na, na, "25 ppm", "1.0 ppm"},
        };
        // Row 2 holds the period text, whose format comes from modDate::GeneralDate, so its empty
        // expectation is skipped here and the period is rebuilt from that same function below.
        for (int r = 0; r < 18; ++r)
            if (!expected[r].isEmpty())
                QCOMPARE(rig.row(s, r), expected[r]);
        QCOMPARE(s.TextMatrix(2, 1), modDate::GeneralDate(At(10, 0, 0)) + QStringLiteral(" to ") +
                                         modDate::GeneralDate(At(10, 0, 30)));
        // The gas header row is grey only in the gas columns; the label cell has no background,
        // which reads back as 0.
        QCOMPARE(cells::Back(s, 8, 0), 0u);
        for (int c = 1; c < 5; ++c)
            QCOMPARE(cells::Back(s, 8, c), cells::Rgb(224, 224, 224));
        QCOMPARE(s.columnSpan(1, 1), 4); // property rows show one wide value
        // Row 9 holds a separate average per gas, so its value cells are not merged.
        QCOMPARE(s.columnSpan(9, 1), 1);
    }

    // Rows vary slot 0's and slot 4's maximum. With slot 0 at -101 and slot 4 positive, column 1
    // takes slot 4's gas and vol% text. With slot 0 positive, its own gas, range and average stay
    // but the maximum comes from slot 4. With both at -101, the Avg and Max cells show dashes and
    // the date shows asterisks.
    void summaryVariants_data()
    {
        QTest::addColumn<float>("max0");
        QTest::addColumn<float>("max4");
        QTest::addColumn<QStringList>("column1"); // rows 8 to 11
        QTest::newRow("slot 4 stands in") << -101.0f << 7.5f
                                          << QStringList{"CH4(100.0vol%)", "2.5 vol%", "7.5 vol%", "01/02 10:00:20"};
        QTest::newRow("slot 4 maximum beside slot 0")
            << 40.0f << 7.5f << QStringList{"CH4(100%LEL)", "10 %LEL", "7.5 vol%", "01/02 10:00:20"};
        QTest::newRow("neither slot") << -101.0f << -101.0f << QStringList{"CH4(100%LEL)", "-----", "-----", "*****"};
    }
    void summaryVariants()
    {
        QFETCH(float, max0);
        QFETCH(float, max4);
        BrowseRig rig;
        rig.graph(); // the record table stays untouched
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        StandardInterval(log);
        log.header().Gas[0].Max = max0;
        log.header().Gas[4].Max = max4;
        log.header().Gas[4].Avr = 2.5f;
        // Slot 4 gets a real maximum time only when its maximum is positive, which is why the date
        // cell reads 10:00:20 in the first two rows.
        log.header().Gas[4].MaxDate = max4 > 0 ? At(10, 0, 20) : 2.0;
        rig.page->ShowLogTable();
        QStringList col1;
        for (int r = 8; r <= 11; ++r)
            col1 << rig.summary().TextMatrix(r, 1);
        QTEST(col1, "column1");
        QCOMPARE(rig.summary().TextMatrix(14, 1), QStringLiteral("10 %LEL")); // levels always slot 0's
        QCOMPARE(rig.summary().TextMatrix(6, 1), QStringLiteral("7")); // not corrected in Graph mode
        // In graph mode the record grid stays at zero rows, while the summary is still filled.
        QCOMPARE(rig.grid().Rows(), 0);
    }

    // Locks the record grid of the standard interval log: a header row and six entries, with the
    // date column checked through DateRole rather than through its text.
    void intervalTableGolden()
    {
        BrowseRig rig;
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        rig.page->ShowLogTable();
        GridControl &g = rig.grid();
        QCOMPARE(g.Rows(), 7);
        QCOMPARE(g.Cols(), 6);
        QCOMPARE(rig.row(g, 0), (QStringList{"No", "Date/Time", "CH4(100%LEL)", "O2(25.0vol%)", "CO(500ppm)", "H2S(30.0ppm)"}));
        const QList<QStringList> cells = {
            {"1", "12 %LEL", "20.9 vol%", "0 ppm", "0.0 ppm"},
            {"2", "-----", "-----", "WARNING", "-----"},
            {"3", "13 %LEL", "20.8 vol%", "3 ppm", "0.5 ppm"},
            // after the change to ppm column 2 shows slot 4 with the ppm suffix
            {"4", "5.5 ppm", "20.9 vol%", "0 ppm", "0.0 ppm"},
            {"5", "WARNING/ALARM <vol%>", "-----", "-----", "-----"},
            {"6", "5.5 ppm", "20.9 vol%", "0 ppm", "0.0 ppm"},
        };
        const QList<double> dates = {At(10, 0, 0), At(10, 0, 5), At(10, 0, 10), At(10, 0, 20), At(10, 0, 25),
                                     At(10, 0, 30)};
        for (int r = 1; r <= 6; ++r) {
            QStringList t = rig.row(g, r);
            // Column 1's text is dropped before comparing because its format comes from modDate;
            // the raw date held in DateRole is compared with the expected times instead.
            t.removeAt(1);
            QCOMPARE(t, cells[r - 1]);
            QCOMPARE(g.item(r, 1)->data(LogBrowsePage::DateRole).toDouble(), dates[r - 1]);
        }
        // Only the cell carrying an event is coloured: CO's warning in row 2 and the joined text
        // in row 5. Neighbouring dash cells such as O2 on row 5 read back 0.
        QCOMPARE(cells::Back(g, 2, 4), kOrange);
        QCOMPARE(cells::Back(g, 5, 2), kOrange); // the join keeps the first colour
        QCOMPARE(cells::Back(g, 5, 3), 0u);
        // In a table of this size, event text is left-aligned and measured values are centred;
        // largeTablesKeepEventsCentred shows the size at which this changes.
        QCOMPARE(g.item(5, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(g.item(4, 2)->textAlignment(), int(Qt::AlignCenter));
    }

    // The table is read long after its fill (drawn, scrolled to, jumped
    // from), while the log object may already hold the next log.
    void intervalTableOutlivesItsLogObject()
    {
        BrowseRig rig;
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        rig.page->ShowLogTable();
        // Clears and refills the same log object after the fill. The grid must still show the
        // first log's rows and dates, so the test fails if the table reads its cells from the log
        // afterwards.
        clsInterval &next = rig.sel.Interval();
        next.ClearDatas();
        StandardGases(next);
        Value(next, 0, At(11, 0, 0), {40, 19.0f, 7, 1.5f, -101});
        GridControl &g = rig.grid();
        QCOMPARE(rig.row(g, 1), (QStringList{"1", modDate::GeneralDate(At(10, 0, 0)), "12 %LEL", "20.9 vol%", "0 ppm", "0.0 ppm"}));
        QCOMPARE(rig.row(g, 6).mid(2), (QStringList{"5.5 ppm", "20.9 vol%", "0 ppm", "0.0 ppm"}));
        QCOMPARE(g.item(6, 1)->data(LogBrowsePage::DateRole).toDouble(), At(10, 0, 30));
    }

    // Event only keeps the header plus two events. Debug adds the hidden unit change as an eighth
    // row. Both together give header plus three events, where row 2 is the unit change and shows
    // ppm; row 1 is numbered 1 in every case.
    void intervalTableCases_data()
    {
        QTest::addColumn<bool>("eventOnly");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("row2col2");
        QTest::newRow("event only numbers the events") << true << false << 3 << "WARNING/ALARM <vol%>";
        QTest::newRow("debug shows the unit change") << false << true << 8 << "-----";
        QTest::newRow("debug and event only") << true << true << 4 << "ppm";
    }
    void intervalTableCases()
    {
        QFETCH(bool, eventOnly);
        QFETCH(bool, debug);
        Settings().DebugMode = debug;
        BrowseRig rig;
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        // The checkbox changes what ShowLogTable writes, so it is set before the fill.
        rig.w.chkEvent->setChecked(eventOnly);
        rig.page->ShowLogTable();
        QTEST(rig.grid().Rows(), "rows");
        QCOMPARE(rig.grid().TextMatrix(1, 0), QStringLiteral("1"));
        QTEST(rig.grid().TextMatrix(2, 2), "row2col2");
        // Debug mode counts the unit change in Data Count, giving 7 instead of 6.
        QCOMPARE(rig.summary().TextMatrix(6, 1), debug ? QStringLiteral("7") : QStringLiteral("6"));
    }

    // Four samples at 0, 10, 20 and 30 seconds plus one failure event in slot 1. Codes that end
    // the table leave three rows written and end the period at 10:00:10; the others write all
    // five. The rows agree with fix001Codes, where -132 is ordinary only with a count of 0.
    void failureEndsTheTable_data()
    {
        QTest::addColumn<float>("code");
        QTest::addColumn<int>("at"); // seconds after 10:00:00
        QTest::addColumn<int>("written");
        QTest::newRow("Fail(ALK.) stops after its second") << -150.0f << 10 << 3;
        QTest::newRow("Fail(Sen.) after a sample stops") << -132.0f << 10 << 3;
        QTest::newRow("Fail(Sen.) before any sample does not") << -132.0f << -5 << 5;
        QTest::newRow("Fail(FLOW) never stops") << -152.0f << 10 << 5;
    }
    void failureEndsTheTable()
    {
        QFETCH(float, code);
        QFETCH(int, at);
        QFETCH(int, written);
        BrowseRig rig;
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        log.ClearDatas();
        SetHeader(log, "cut");
        StandardGases(log);
        for (int k = 0; k < 4; ++k)
            Value(log, k, At(10, 0, 10 * k), {1, 20.9f, 0, 0, -101});
        // The event time is an offset from 10:00:00, so -5 places the failure before the first
        // sample.
        Event(log, 0, modDate::AddSeconds(At(10, 0, 0), at), {-101, code, -101, -101, -101});
        rig.page->ShowLogTable();
        GridControl &g = rig.grid();
        QCOMPARE(g.Rows(), 6); // the count of the whole log; rows past the cut stay empty
        int filled = 0;
        for (int r = 1; r < g.Rows(); ++r)
            filled += g.TextMatrix(r, 0).isEmpty() ? 0 : 1;
        QCOMPARE(filled, written);
        const QString period = rig.summary().TextMatrix(2, 1);
        // A cut table ends its period at the failure's time instead of at the last sample's.
        if (written < 5)
            QVERIFY2(period.endsWith(QStringLiteral(" to ") + modDate::GeneralDate(At(10, 0, 10))), qPrintable(period));
        else
            QVERIFY(period.endsWith(modDate::GeneralDate(At(10, 0, 30))));
    }

    // Each row puts one event row after a single sample, then checks columns 2 to 5 and column 2's
    // colour. The expected text shows -103 as WARNING and -104 as ALARM. A warning or alarm of
    // slot 4 is joined into column 2 with a <vol%> tag.
    void eventRowsAndJoins_data()
    {
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<QStringList>("columns"); // 2 to 5
        QTest::addColumn<quint32>("back2");
        QTest::newRow("alarm with a warning of slot 4")
            << Codes{-104, -101, -101, -101, -103}
            << QStringList{"ALARM/WARNING <vol%>", "-----", "-----", "-----"} << kRed;
        QTest::newRow("slot 4 alone") << Codes{-101, -101, -101, -101, -103}
                                      << QStringList{"WARNING <vol%>", "-----", "-----", "-----"} << kOrange;
        QTest::newRow("slot 4 event of another kind adds nothing")
            << Codes{-103, -101, -101, -101, -170}
            << QStringList{"WARNING", "-----", "-----", "-----"} << kOrange;
        // A unit change of slot 4 beside a real event has no column: column 2 stays.
        QTest::newRow("slot 4 unit change with a real event")
            << Codes{-101, -101, -104, -101, -175}
            << QStringList{"-----", "-----", "ALARM", "-----"} << 0u;
        QTest::newRow("station change") << Codes{-101, -182, -101, -101, -101}
                                        << QStringList{"-----", "S ID Change:ST9", "-----", "-----"} << 0u;
    }
    void eventRowsAndJoins()
    {
        QFETCH(Codes, codes);
        QFETCH(QStringList, columns);
        BrowseRig rig;
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        log.ClearDatas();
        SetHeader(log, "ev");
        StandardGases(log);
        Value(log, 0, At(10, 0, 0), {1, 20.9f, 0, 0, 2.5f});
        // The station text is padded with spaces; the expected cell shows it trimmed.
        Event(log, 0, At(10, 0, 5), codes, QStringLiteral("  ST9   "));
        rig.page->ShowLogTable();
        GridControl &g = rig.grid();
        QCOMPARE(g.Cols(), 6);
        QCOMPARE(rig.row(g, 2).mid(2), columns);
        // Column 2 is red when its joined text starts with an alarm, orange when it starts with a
        // warning, and uncoloured when it holds only dashes.
        QTEST(cells::Back(g, 2, 2), "back2");
    }

    // With slot 4's ratio set, the unit change at 10:00:10 stays hidden outside debug mode. The
    // sample after it shows slot 4 in vol% in column 2, so the grid has three rows.
    void volModeShowsSlot4()
    {
        BrowseRig rig;
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        log.ClearDatas();
        SetHeader(log, "vol");
        StandardGases(log);
        log.header().Gas[4].Ratio = 1;
        Value(log, 0, At(10, 0, 0), {1, 20.9f, 0, 0, 2.5f});
        Value(log, 1, At(10, 0, 20), {150, 20.9f, 0, 0, 2.5f});
        Event(log, 0, At(10, 0, 10), {-175, -101, -101, -101, -101});
        rig.page->ShowLogTable();
        QCOMPARE(rig.grid().TextMatrix(1, 2), QStringLiteral("1 %LEL"));
        QCOMPARE(rig.grid().TextMatrix(2, 2), QStringLiteral("2.5 vol%"));
        QCOMPARE(rig.grid().Rows(), 3);
    }

    // Each log has one event at 9:00, before every sample, so it lands in row 1 and the grid has
    // samples plus two rows. Up to 5400 rows the event is left-aligned; at 5401 it is centred
    // unless the condensed view is on.
    void largeTablesKeepEventsCentred_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<bool>("condensed");
        QTest::addColumn<bool>("left");
        QTest::newRow("5400 rows") << 5398 << false << true;
        QTest::newRow("5401 rows") << 5399 << false << false;
        QTest::newRow("5401 rows condensed") << 5399 << true << true;
    }
    void largeTablesKeepEventsCentred()
    {
        QFETCH(int, samples);
        QFETCH(bool, condensed);
        Settings().CondensedView = condensed;
        BrowseRig rig;
        rig.sel.Types = 1;
        clsInterval &log = rig.sel.Interval();
        log.ClearDatas();
        SetHeader(log, "big");
        StandardGases(log);
        for (int k = 0; k < samples; ++k)
            Value(log, k, modDate::AddSeconds(At(10, 0, 0), k), {1, 20.9f, 0, 0, -101});
        Event(log, 0, At(9, 0, 0), {-104, -101, -101, -101, -101});
        rig.page->ShowLogTable();
        QCOMPARE(rig.grid().Rows(), samples + 2);
        QCOMPARE(rig.grid().TextMatrix(1, 2), QStringLiteral("ALARM"));
        const int a = rig.grid().item(1, 2)->textAlignment();
        QFETCH(bool, left);
        QCOMPARE(a, left ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
    }

    // Alarm logs of one-second samples, where sample 2 puts slot 0 at 100. With 720 samples, grid
    // row 361 (sample 360) must be red from column 1 to 5 and scrolled to the middle of the view.
    void alarmTrendTable_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<bool>("red");
        QTest::newRow("720 samples") << 720 << true;
        QTest::newRow("360 samples") << 360 << false;
    }
    void alarmTrendTable()
    {
        QFETCH(int, samples);
        BrowseRig rig;
        rig.sel.Types = 2;
        clsAlarm &a = rig.sel.Alarm();
        a.ClearDatas();
        SetHeader(a, "al");
        StandardGases(a);
        a.setDataCount(qint16(samples));
        for (qint16 k = 0; k < samples; ++k) {
            a.setDateTimes(k, modDate::AddSeconds(At(10, 0, 0), k));
            const std::array<float, 5> v{k == 2 ? 100.0f : 45.0f, 20.9f, 3, 0, 5.5f};
            for (int g = 0; g < 5; ++g)
                a.setValue(qint16(g), k, v[size_t(g)]);
        }
        // The host window is shown so that the viewport has a real height and rowAt can find the
        // visible rows.
        rig.host.show();
        rig.page->ShowLogTable();
        GridControl &g = rig.grid();
        QCOMPARE(g.Rows(), samples + 1);
        QCOMPARE(rig.row(g, 1).mid(2), (QStringList{"45 %LEL", "20.9 vol%", "3 ppm", "0.0 ppm"}));
        QCOMPARE(g.TextMatrix(3, 2), QStringLiteral("5.5 vol%")); // slot 0 at full scale continues with slot 4
        QFETCH(bool, red);
        if (red) {
            QCOMPARE(cells::Back(g, 361, 0), 0u);
            for (int c = 1; c <= 5; ++c)
                QCOMPARE(cells::Back(g, 361, c), kRed);
            const int top = g.rowAt(0);
            const int bottom = g.rowAt(g.viewport()->height() - 1);
            // Allows two rows of slack between the view's centre and row 361.
            QVERIFY2(top < 361 && bottom > 361 && qAbs((top + bottom) / 2 - 361) <= 2,
                     qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
        }
        // Alarm logs have a shorter 13-row summary, whose row 2 is the alarm time.
        QCOMPARE(rig.summary().Rows(), 13);
        QCOMPARE(rig.summary().TextMatrix(2, 0), QStringLiteral("Alarm Date/Time"));
        QCOMPARE(rig.row(rig.summary(), 11), (QStringList{"STEL", "*****", "*****", "200 ppm", "*****"}));
    }

    // Switches to kind 4 after an interval fill. The summary collapses to one cell and is hidden
    // even though it was shown by hand, while the record grid keeps the earlier log's seven rows.
    void kindWithoutSummaryHidesIt()
    {
        BrowseRig rig;
        rig.sel.Types = 1;
        StandardInterval(rig.sel.Interval());
        rig.page->ShowLogTable();
        rig.w.vfgSummary->show();
        rig.sel.Types = 4;
        rig.page->ShowLogTable();
        QCOMPARE(rig.summary().Rows(), 1);
        QCOMPARE(rig.summary().Cols(), 1);
        QVERIFY(rig.summary().isHidden());
        QCOMPARE(rig.grid().Rows(), 7); // the record table keeps the earlier log
    }

    // Calls LogBrowsePage::fix001 with a code and a count and checks whether it reports the pair
    // as ordinary. -132 flips from ordinary to not once the count is 1, while -152 stays ordinary
    // even at 7.
    void fix001Codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ordinary");
        QTest::newRow("-132 before samples") << -132 << 0 << true;
        QTest::newRow("-132 after samples") << -132 << 1 << false;
        QTest::newRow("-152") << -152 << 7 << true;
        QTest::newRow("-150") << -150 << 0 << false;
        QTest::newRow("-151") << -151 << 0 << false;
        QTest::newRow("-153") << -153 << 3 << false;
        QTest::newRow("-157") << -157 << 3 << false;
        QTest::newRow("-104") << -104 << 9 << true;
        QTest::newRow("-158") << -158 << 9 << true;
    }
    void fix001Codes()
    {
        QFETCH(int, code);
        QFETCH(int, count);
        QTEST(LogBrowsePage::fix001(qint16(code), count), "ordinary");
    }
};

KM_TEST_MAIN_CLASS(TestBrowseTables)
#include "tst_BrowseTables.moc"
