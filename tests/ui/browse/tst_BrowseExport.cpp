/*
 * Checks the Log Browse export text built by BuildLogExportText from in-memory interval and alarm
 * trends. It covers a full golden interval export, single lines under other file types, unit
 * columns and the debug switch, the conversion of slot 4's vol reading to %LEL, edge cases in the
 * head block, and the bar-hole and empty forms. It also checks ExportField quoting and the
 * separator, unit-column and conversion flags that ExportFormat::ForItem picks for each list and
 * item. Every test builds its own log from the fixture helpers and compares text exactly, in
 * English.
 */
#include "BrowseRig.h"

#include "support/TestRegistry.h"
#include "foundation/ResText.h"
#include "ui/browse/LogExportText.h"

#include <QTest>

using namespace browse;
using namespace fixture;

namespace {

// Joins with CR LF and ends with one more, as the export does; splitting such text on CR LF
// therefore leaves a final empty element.
QString Lines(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// The head block for StandardInterval, ending with an empty entry for the blank line before the
// table; its size is the index of the table heading in a split export.
const QStringList kIntervalHead = {
    QStringLiteral("KM-7160 Data Sample (Interval Trend)"),
    QStringLiteral("Property,Value"),
    QStringLiteral("Name,iv1"),
    QStringLiteral("Sampling Date/Time,2024/01/02 10:00:00 to 2024/01/02 10:00:30"),
    QStringLiteral("Serial No.,SN0001"),
    QStringLiteral("Station ID,ST1"),
    QStringLiteral("User ID,US1"),
    QStringLiteral("Data Count,7"),
    QStringLiteral("Interval Time (sec),10"),
    QStringLiteral("Gas(FullScale),Avg,Max,Max Date/Time,Min,Min Date/Time,Warning,Alarm,STEL,TWA"),
    QStringLiteral("CH4(100%LEL),10 %LEL,40 %LEL,01/02 10:00:10,0 %LEL,01/02 10:00:00,10 %LEL,20 %LEL,*****,*****"),
    QStringLiteral("O2(25.0vol%),20.8 vol%,20.9 vol%,01/02 10:00:00,20.8 vol%,01/02 10:00:10,19.5 vol%,18.0 vol%,"
                   "*****,*****"),
    QStringLiteral("CO(500ppm),1 ppm,3 ppm,01/02 10:00:10,0 ppm,01/02 10:00:00,25 ppm,50 ppm,200 ppm,25 ppm"),
    QStringLiteral("H2S(30.0ppm),0.1 ppm,0.5 ppm,01/02 10:00:10,0.0 ppm,01/02 10:00:00,5.0 ppm,10.0 ppm,-----,"
                   "1.0 ppm"),
    QString(),
};

// Export errors are only printed as warnings; the text comparison alone decides the test.
QString Export(const ExportLog &log, int list, int item, bool debug = false)
{
    QString error;
    const QString t = BuildLogExportText(log, ExportFormat::ForItem(list, item, debug), &error);
    if (!error.isEmpty())
        qWarning() << error;
    return t;
}

// The ExportLog keeps only a pointer to log, so the log must outlive it.
ExportLog IntervalLog(clsInterval &log, qint32 types = 1)
{
    ExportLog e;
    e.Types = types;
    e.Interval = &log;
    return e;
}

// Slot 0 at full scale continues with slot 4's vol reading in the alarm trend.
void AlarmTrend(clsAlarm &a, float ratio0, int samples = 3)
{
    // Sample k is taken at 10:00:0k; slot 0 reads 100 at k=1 and 45 otherwise, and slot 4 reads
    // 5.5 throughout.
    a.ClearDatas();
    SetHeader(a, "al1");
    StandardGases(a);
    a.header().Gas[0].Ratio = ratio0;
    a.setDataCount(qint16(samples));
    for (qint16 k = 0; k < samples; ++k) {
        a.setDateTimes(k, At(10, 0, k));
        const std::array<float, 5> v{k == 1 ? 100.0f : 45.0f, 20.9f, 3, 0, 5.5f};
        for (int g = 0; g < 5; ++g)
            a.setValue(qint16(g), k, v[size_t(g)]);
    }
}

} // namespace

class TestBrowseExport : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test, so all expected headings and words are in English.
    void init() { modMain::SetLanguage(modMain::Language::English); }

    void intervalTrendGolden()
    {
        clsInterval log;
        StandardInterval(log);
        const QStringList table = {
            QStringLiteral("No,Date/Time,CH4(100%LEL),O2(25.0vol%),CO(500ppm),H2S(30.0ppm)"),
            QStringLiteral("1,2024/01/02 10:00:00,12 %LEL,20.9 vol%,0 ppm,0.0 ppm"),
            QStringLiteral("2,2024/01/02 10:00:05,-----,-----,WARNING,-----"),
            QStringLiteral("3,2024/01/02 10:00:10,13 %LEL,20.8 vol%,3 ppm,0.5 ppm"),
            // after the hidden change to ppm slot 0 keeps its own reading
            QStringLiteral("4,2024/01/02 10:00:20,12 ppm,20.9 vol%,0 ppm,0.0 ppm"),
            QStringLiteral("5,2024/01/02 10:00:25,WARNING/ALARM,-----,-----,-----"),
            QStringLiteral("6,2024/01/02 10:00:30,OVER,20.9 vol%,0 ppm,0.0 ppm"),
        };
        // The head's Data Count of 7 counts the hidden event at 10:00:10, but the table has six
        // rows.
        QCOMPARE(Export(IntervalLog(log), kListLelText, 1), Lines(kIntervalHead + table));
        // A second export of the same log gives the same text.
        QCOMPARE(Export(IntervalLog(log), kListLelText, 1), Lines(kIntervalHead + table));
    }

    void intervalTrendVariants_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<int>("line"); // index of the line after the head block
        QTest::addColumn<QString>("expected");
        // Item 5 splits each reading into a value field and a unit field, so every gas heading is
        // followed by an empty column.
        QTest::newRow("unit columns: head") << kListLelText << 5 << false << 0
                                            << "No,Date/Time,CH4(100%LEL),,O2(25.0vol%),,CO(500ppm),,H2S(30.0ppm)";
        QTest::newRow("unit columns: value line")
            << kListLelText << 5 << false << 1 << "1,2024/01/02 10:00:00,12, %LEL,20.9, vol%,0, ppm,0.0, ppm";
        QTest::newRow("unit columns: event line")
            << kListLelText << 5 << false << 2 << "2,2024/01/02 10:00:05,,-----,,-----,,WARNING,,-----";
        // Row 6's reading becomes OVER with an empty unit field, so the other columns keep their
        // places.
        QTest::newRow("unit columns: OVER keeps an empty unit")
            << kListLelText << 5 << false << 6 << "6,2024/01/02 10:00:30,OVER,,20.9, vol%,0, ppm,0.0, ppm";
        QTest::newRow("tab") << kListLelText << 2 << false << 1
                             << "1\t2024/01/02 10:00:00\t12 %LEL\t20.9 vol%\t0 ppm\t0.0 ppm";
        // With debug, the event at 10:00:10 appears as row 4 with the text "ppm", and the later
        // rows move down by one.
        QTest::newRow("debug lists the unit change")
            << kListLelText << 1 << true << 4 << "4,2024/01/02 10:00:10,ppm,-----,-----,-----";
        QTest::newRow("item 4 of the unit list has no conversion")
            << kListUnitText << 4 << false << 1 << "1,2024/01/02 10:00:00,12, %LEL,20.9, vol%,0, ppm,0.0, ppm";
    }
    void intervalTrendVariants()
    {
        QFETCH(int, list);
        QFETCH(int, item);
        QFETCH(bool, debug);
        QFETCH(int, line);
        QFETCH(QString, expected);
        clsInterval log;
        StandardInterval(log);
        const QStringList lines = Export(IntervalLog(log), list, item, debug).split(QStringLiteral("\r\n"));
        // value() gives an empty string past the end, so a short export fails the comparison
        // instead of crashing.
        QCOMPARE(lines.value(kIntervalHead.size() + line), expected);
    }

    void volReadingsAndTheLelConversion_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("item");
        QTest::addColumn<float>("ratio0");
        QTest::addColumn<float>("ratio4");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vol without ratio") << kListLelText << 1 << 50000.0f << 0.0f
                                           << "2,2024/01/02 10:00:20,5.5 vol%,20.9 vol%,0 ppm,0.0 ppm";
        // Slot 4's ratio changes nothing: the line matches the row without it.
        QTest::newRow("vol with slot 4 ratio") << kListLelText << 1 << 50000.0f << 1.0f
                                               << "2,2024/01/02 10:00:20,5.5 vol%,20.9 vol%,0 ppm,0.0 ppm";
        // With ratio 50000 and item 4, the 5.5 vol% reading is printed as 110 %LEL in the
        // unit-column layout.
        QTest::newRow("converted to %LEL") << kListLelText << 4 << 50000.0f << 0.0f
                                           << "2,2024/01/02 10:00:20,110, %LEL,20.9, vol%,0, ppm,0.0, ppm";
        // No ratio to divide by: slot 4's reading with its own unit.
        QTest::newRow("ratio 0 skips the conversion") << kListLelText << 4 << 0.0f << 0.0f
                                                      << "2,2024/01/02 10:00:20,5.5, vol%,20.9, vol%,0, ppm,0.0, ppm";
    }
    void volReadingsAndTheLelConversion()
    {
        QFETCH(int, list);
        QFETCH(int, item);
        QFETCH(float, ratio0);
        QFETCH(float, ratio4);
        QFETCH(QString, expected);
        clsInterval log;
        log.ClearDatas();
        SetHeader(log, "iv2");
        StandardGases(log);
        log.header().Gas[0].Ratio = ratio0;
        log.header().Gas[4].Ratio = ratio4;
        Value(log, 0, At(10, 0, 0), {12, 20.9f, 0, 0, -101});
        Value(log, 1, At(10, 0, 20), {12, 20.9f, 0, 0, 5.5f});
        Event(log, 0, At(10, 0, 10), {-175, -101, -101, -101, -101});
        const QStringList lines = Export(IntervalLog(log), list, item).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(kIntervalHead.size() + 2), expected);
    }

    void intervalHeadEdges()
    {
        clsInterval log;
        StandardInterval(log);
        // A Last of 2.0 leaves the end of the sampling range empty, as "to " with nothing after
        // it, and LunchBreak 1 adds "(After Lunch break)" to the start.
        log.header().Last = 2.0;
        log.header().LunchBreak = 1;
        // Slot 0 absent, slot 4 present: slot 4 stands in, no conversion.
        log.header().Gas[0].Max = -101;
        log.header().Gas[4].Max = 7.5f;
        log.header().Gas[4].Avr = 2.5f;
        log.header().Gas[4].MaxDate = At(10, 0, 20);
        log.header().Names = QStringLiteral("a,\"b\"");
        const QStringList lines = Export(IntervalLog(log), kListLelText, 4).split(QStringLiteral("\r\n"));
        // A name holding a comma and quotes is wrapped in quotes, with each inner quote doubled.
        QCOMPARE(lines[2], QStringLiteral("Name,\"a,\"\"b\"\"\""));
        QCOMPARE(lines[3], QStringLiteral("Sampling Date/Time,2024/01/02 10:00:00 (After Lunch break)  to "));
        // Slot 4's heading, average, maximum and its date stand in; fields slot 4 never set print
        // as "-----".
        QCOMPARE(lines[10], QStringLiteral("CH4(100.0vol%),2.5 vol%,7.5 vol%,01/02 10:00:20,-----,-----,-----,-----,"
                                           "*****,*****"));
        QCOMPARE(lines[15], QStringLiteral("No,Date/Time,CH4(100.0vol%),,O2(25.0vol%),,CO(500ppm),,H2S(30.0ppm)"));
    }

    void barHoleEndsAfterTheStatistics()
    {
        clsInterval log;
        StandardInterval(log);
        // Types 9 gives the bar-hole form.
        const QString t = Export(IntervalLog(log, 9), kListText, 1);
        // The expected text keeps only the first twelve head lines, through the O2 statistics,
        // then a blank line: no CO or H2S rows and no table.
        QStringList head = kIntervalHead.mid(0, 12);
        head[0] = QStringLiteral("KM-7160 Data Sample (Bar Hole)");
        // The Data Count line becomes a pair of dashes.
        head[7] = QStringLiteral("-----,-----");
        QCOMPARE(t, Lines(head + QStringList{QString()}));
        QVERIFY(t.endsWith(QStringLiteral("*****,*****\r\n\r\n")));
    }

    // No gases set: each of the four table columns shows a "----(---)" placeholder, and the head
    // reports "Data Count,0".
    void emptyIntervalGivesTheHeadBlock()
    {
        clsInterval log;
        log.ClearDatas();
        SetHeader(log, "iv3");
        const QString t = Export(IntervalLog(log), kListUnitText, 1);
        QVERIFY(t.endsWith(QStringLiteral("\r\n\r\nNo,Date/Time,----(---),----(---),----(---),----(---)\r\n")));
        QVERIFY(t.contains(QStringLiteral("\r\nData Count,0\r\n")));
    }

    void alarmTrend_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<float>("ratio0");
        QTest::addColumn<QString>("line1");
        // Sample 2 is the one where slot 0 reads 100; every variant shows slot 4's 5.5 in slot 0's
        // column, converted to 110 %LEL only for item 4 with a non-zero ratio.
        QTest::newRow("own reading") << 1 << 50000.0f << "2,2024/01/02 10:00:01,5.5 vol%,20.9 vol%,3 ppm,0.0 ppm";
        QTest::newRow("unit columns") << 5 << 50000.0f << "2,2024/01/02 10:00:01,5.5, vol%,20.9, vol%,3, ppm,0.0, ppm";
        QTest::newRow("%LEL in the general number form")
            << 4 << 50000.0f << "2,2024/01/02 10:00:01,110, %LEL,20.9, vol%,3, ppm,0.0, ppm";
        QTest::newRow("ratio 0 keeps slot 4") << 4 << 0.0f
                                              << "2,2024/01/02 10:00:01,5.5, vol%,20.9, vol%,3, ppm,0.0, ppm";
    }
    void alarmTrend()
    {
        QFETCH(int, item);
        QFETCH(float, ratio0);
        QFETCH(QString, line1);
        clsAlarm a;
        AlarmTrend(a, ratio0);
        const QStringList lines =
            Export(ExportLog::FromAlarm(a, 5, QStringLiteral("KM-7160")), kListLelText, item).split(QStringLiteral("\r\n"));
        // The alarm head starts with an "Alarm Date/Time" taken from the header's start date, not
        // a sampling range.
        QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("KM-7160 Data Sample (Alarm Trend)"),
                                             QStringLiteral("Property,Value"), QStringLiteral("Name,al1"),
                                             QStringLiteral("Alarm Date/Time,2024/01/02 10:00:00")}));
        QCOMPARE(lines[7], QStringLiteral("Data Count,3"));
        // Alarm trends list only thresholds per gas: no average, maximum or minimum columns.
        QCOMPARE(lines[9], QStringLiteral("Gas(FullScale),Warning,Alarm,STEL,TWA"));
        QCOMPARE(lines[10], QStringLiteral("CH4(100%LEL),10 %LEL,20 %LEL,*****,*****"));
        QCOMPARE(lines[13], QStringLiteral("H2S(30.0ppm),5.0 ppm,10.0 ppm,-----,1.0 ppm"));
        QCOMPARE(lines[14], QString());
        QVERIFY(lines[16].startsWith(QStringLiteral("1,2024/01/02 10:00:00,45")));
        QCOMPARE(lines[17], line1);
        QCOMPARE(lines.size(), 20); // three samples and the final CR LF
    }

    void fieldsAreQuotedOnlyWhenTheyMustBe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("field");
        // A field is quoted only when it holds the current separator, a quote or a line break; a
        // leading minus is not a reason.
        QTest::newRow("plain") << "-----" << "," << "-----";
        QTest::newRow("negative number stays") << "-0.5" << "," << "-0.5";
        QTest::newRow("comma") << "a,b" << "," << "\"a,b\"";
        // Under tabs a comma is plain text and stays unquoted.
        QTest::newRow("comma under tabs") << "a,b" << "\t" << "a,b";
        QTest::newRow("tab under tabs") << "a\tb" << "\t" << "\"a\tb\"";
        // A quote forces quoting under any separator and is doubled inside.
        QTest::newRow("quote") << "a\"b" << "\t" << "\"a\"\"b\"";
        QTest::newRow("line break") << "a\nb" << "," << "\"a\nb\"";
    }
    void fieldsAreQuotedOnlyWhenTheyMustBe()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, field);
        QCOMPARE(ExportField(text, separator), field);
    }

    void fileTypeItems_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("units");
        QTest::addColumn<bool>("lel");
        // Only item 4 of kListLelText turns on the %LEL conversion; item 4 of kListUnitText gives
        // the same unit columns without it.
        QTest::newRow("comma") << kListText << 1 << "," << false << false;
        QTest::newRow("tab") << kListText << 2 << "\t" << false << false;
        QTest::newRow("text comma") << kListText << 3 << "," << false << false;
        QTest::newRow("5703 item 4 converts") << kListLelText << 4 << "," << true << true;
        QTest::newRow("5703 item 5") << kListLelText << 5 << "," << true << false;
        QTest::newRow("5704 item 4 does not") << kListUnitText << 4 << "," << true << false;
    }
    void fileTypeItems()
    {
        QFETCH(int, list);
        QFETCH(int, item);
        const ExportFormat f = ExportFormat::ForItem(list, item, false);
        // QTEST compares each value against the data column of the same name.
        QTEST(f.separator, "separator");
        QTEST(f.unitColumns, "units");
        QTEST(f.lelConversion, "lel");
    }
};

// Registers the class with the shared runner, so KM_TEST_CLASS=TestBrowseExport runs it alone.
KM_TEST_MAIN_CLASS(TestBrowseExport)
#include "tst_BrowseExport.moc"
