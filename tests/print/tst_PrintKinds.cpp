/*
 * Runs one print request of each print kind through the print form, using a database loaded once
 * from the full image, and checks the pages that come out. Prepare fills the form for a kind,
 * whether from records loaded into Sources, from grid cells, from rows written into the database,
 * or from a certificate callback. For each data row, everyKind resets the shared rig, prepares,
 * prints, and then checks four things: no message was shown, no drawn cell misfits, the page
 * count, and the expected texts. Every row shares the rig created in initTestCase, so each row
 * must begin with Reset.
 */
#include "CellFit.h"
#include "PrintRig.h"

#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "logs/snapshot_history/clsLeak.h"
#include "logs/snapshot_history/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "print/PrintTarget.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

namespace {

// What a request of one kind prints from: the records and the grid.
struct Sources {
    clsInterval interval;
    clsAlarm alarm;
    clsSnapShot snap;
    clsLeak leak;
    // The form keeps the addresses of these members, so a Sources must outlive the GoPrinter call
    // that reads them.
    GridControl grid;
};

// A record-table grid as the Log Browse page shows one: heads and n rows.
void TableGrid(GridControl &grid, int kind, int rows)
{
    QStringList heads;
    // Every kind except the snapshot gets six columns, with an empty fourth heading; the snapshot
    // gets eight.
    int cols = 6;
    if (kind == PrintKind::SnapShot) {
        heads = {QStringLiteral("No"), QStringLiteral("User ID"), QStringLiteral("Station ID"), QStringLiteral("Date/Time"),
                 QStringLiteral("G0"), QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")};
        cols = 8;
    } else {
        heads = {QStringLiteral("No"), QStringLiteral("User ID"), QStringLiteral("Station ID"), QString(),
                 QStringLiteral("Date/Time"), QStringLiteral("LeakHead")};
    }
    QList<QStringList> data;
    // Cells read c<column>r<row>, after a leading row number. With three rows and six columns, the
    // last cell is c5r3, which the "1 table" row looks for.
    for (int r = 1; r <= rows; ++r) {
        QStringList row{QString::number(r)};
        for (int c = 1; c < cols; ++c)
            row << QStringLiteral("c%1r%2").arg(c).arg(r);
        data << row;
    }
    // The heading counts already equal cols, so mid keeps every heading here.
    FillGrid(grid, heads.mid(0, cols), data);
}

// Prepares the form for a request of the kind from the full image's logs.
bool Prepare(PrintRig &rig, Sources &src, int kind, int printType)
{
    frmPrint &f = rig.form;
    f.DataType = kind;
    f.PrintType = qint16(printType);
    f.ModelName = QString::fromLatin1(PrintRig::Model);
    f.frmObj = &src.grid;
    // Each case returns false when its source cannot be loaded or written, which fails the row
    // through QVERIFY in everyKind.
    switch (kind) {
    case PrintKind::IntervalTrend:
    case PrintKind::BarHole:
        // A bar-hole log prints like an interval log; the image holds none.
        src.interval.setModelName(f.ModelName);
        // Both cases load the first interval log, whatever kind was asked for.
        src.interval.setSeqNo(qint32(rig.FirstLog(PrintKind::IntervalTrend)));
        if (!src.interval.ReLoad())
            return false;
        f.IntervalData = &src.interval;
        TableGrid(src.grid, kind, 3);
        return true;
    case PrintKind::AlarmTrend:
        src.alarm.setModelName(f.ModelName);
        src.alarm.setSeqNo(qint32(rig.FirstLog(kind)));
        if (!src.alarm.ReLoad())
            return false;
        f.AlarmData = &src.alarm;
        // The grid gets as many rows as the loaded alarm log holds; the "2 table" row looks for
        // c5r720 in it.
        TableGrid(src.grid, kind, src.alarm.DataCount());
        return true;
    case PrintKind::SnapShot:
        src.snap.setModelName(f.ModelName);
        src.snap.setSeqNo(qint32(rig.FirstLog(kind)));
        if (!src.snap.ReLoad())
            return false;
        f.SnapData = &src.snap;
        TableGrid(src.grid, kind, 4);
        return true;
    case PrintKind::LeakCheck:
        // The image holds no leak check: a record with its serial number.
        if (!src.leak.setGasBaseInfo(8, QStringLiteral("SN-LEAK")))
            return false;
        f.LeakData = &src.leak;
        TableGrid(src.grid, kind, 4);
        return true;
    case PrintKind::CalibrationDueList:
    case PrintKind::BumpDueList: {
        // Both due lists print from this grid alone, with no record behind it; the "4" and "12"
        // rows look for SN-1.
        QStringList heads = QStringLiteral("No.|SerialNo|UserID|StationID|A|B|C|D|E|Last Download").split(QLatin1Char('|'));
        FillGrid(src.grid, heads,
                 {QStringLiteral("1|SN-1|U1|S1|2026/01/02|-----|-----|-----|-----|2026/01/01").split(QLatin1Char('|'))});
        return true;
    }
    case PrintKind::CalibrationReport:
        // The report body is drawn by this callback at a fixed position; the "15" row checks for
        // its text and for the absence of the logger heading.
        f.PrintCertificate = [](PrintTarget &t) {
            t.CurrentX(1000);
            t.CurrentY(3000);
            t.Print(QStringLiteral("REPORT BODY"), true);
        };
        return true;
    case PrintKind::CalibrationHistory: {
        // The image holds bump tests only: a calibration history of one gas,
        // stored under a key past 32 bits.
        const qint64 key = rig.AddLogHead(3, (qint64(1) << 32) + 3);
        f.SeqNo = key;
        // The && skips the history insert when the head update fails. The "3" row expects "20.5
        // vol%" and "OXY(25.0vol%)" from these values.
        return rig.Exec(QStringLiteral("UPDATE Log_head SET Gas1Name = ?, Gas1Full = ?, Gas1Point = ?, Gas1Unit = ? "
                                       "WHERE SeqNo = ?"),
                        {QStringLiteral("OXY"), 25.0, 1, QStringLiteral("vol%"), key}) &&
               rig.Exec(QStringLiteral("INSERT INTO cHistory (RelNo, Dates, Gas1Before, Gas1After) VALUES (?, ?, ?, ?)"),
                        {key, 46001.5, 20.5, 30.0});
    }
    case PrintKind::SensorHistory: {
        const qint64 key = rig.AddLogHead(8);
        f.SeqNo = key;
        // The "8" row looks for the H2S gas name inserted here.
        return rig.Exec(QStringLiteral("INSERT INTO SensorHistory (RelNo, Dates, SensorNo, GasName, FullScale) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {key, 46001.25, 3, QStringLiteral("H2S"), 100.0});
    }
    default:
        // Every other kind prints from the image's first log of its kind; a SeqNo of zero or below
        // means none exists.
        f.SeqNo = rig.FirstLog(kind);
        return f.SeqNo > 0;
    }
}

} // namespace

class TestPrintKinds : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintRig> m_rig;

private Q_SLOTS:
    // The rig and its imported image are built once and shared by every row of every test.
    void initTestCase()
    {
        m_rig = std::make_unique<PrintRig>();
        QVERIFY(m_rig->db.isReady());
        QVERIFY(m_rig->ImportFullImage());
    }
    void cleanupTestCase() { m_rig.reset(); }

    // The printType column is 0 for the table rows and -1 for the graph rows. kindText must appear
    // on the first page, texts may appear anywhere, and a pages value of 0 leaves the page count
    // unchecked.
    void everyKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("printType");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("pages");
        QTest::newRow("1 table") << 1 << 0 << "(Interval Trend)" << QStringList{"Data Count", "Gas(FullScale)", "c5r3"} << 1;
        QTest::newRow("1 graph") << 1 << -1 << "(Interval Trend)" << QStringList{"Data Browse", "Interval Trend", "Avg"} << 1;
        QTest::newRow("2 table") << 2 << 0 << "(Alarm Trend)" << QStringList{"Alarm Date/Time", "c5r720"} << 0;
        QTest::newRow("2 graph") << 2 << -1 << "(Alarm Trend)" << QStringList{"Alarm Trend", "Alarm"} << 1;
        QTest::newRow("3") << 3 << 0 << "(Calibration History)" << QStringList{"Before", "After", "20.5 vol%", "OVER", "OXY(25.0vol%)"} << 1;
        QTest::newRow("4") << 4 << 0 << "(Last Calibration)" << QStringList{"SerialNo", "SN-1", "2026/01/02"} << 1;
        QTest::newRow("5") << 5 << 0 << "(Alarm Event)" << QStringList{"Gas", "Event", "Serial No."} << 0;
        QTest::newRow("6") << 6 << 0 << "(Trouble Event)" << QStringList{"Gas/Body", "Station ID"} << 0;
        QTest::newRow("7") << 7 << 0 << "(Power Event)" << QStringList{"Power"} << 0;
        QTest::newRow("8") << 8 << 0 << "(Sensor History)" << QStringList{"SensorNO", "H2S", "SN-4711"} << 1;
        QTest::newRow("9") << 9 << 0 << "(Bar Hole)" << QStringList{"Interval Time (sec)", "-----"} << 1;
        QTest::newRow("10") << 10 << 0 << "(Bump Test)" << QStringList{"Test Result", "Concentration", "Judge"} << 0;
        QTest::newRow("11") << 11 << 0 << "(Normal Op Snap Log)" << QStringList{"User ID", "c7r4"} << 1;
        QTest::newRow("12") << 12 << 0 << "(Last Bump Test)" << QStringList{"SN-1"} << 1;
        QTest::newRow("13") << 13 << 0 << "(Leak Check Snap Log)" << QStringList{"SN-LEAK", "LeakHead", "c5r4"} << 1;
        QTest::newRow("15") << 15 << 0 << "CALIBRATION REPORT" << QStringList{"REPORT BODY"} << 1;
    }
    void everyKind()
    {
        QFETCH(int, kind);
        QFETCH(int, printType);
        QFETCH(QString, kindText);
        QFETCH(QStringList, texts);
        QFETCH(int, pages);
        PrintRig &rig = *m_rig;
        // The rig is shared across rows, so Reset clears what the previous row left behind.
        rig.Reset();
        Sources src;
        QVERIFY(Prepare(rig, src, kind, printType));
        // The log is made before GoPrinter so that it collects the cells the print draws.
        printcells::CellLog drawn;
        QVERIFY(rig.form.GoPrinter());
        // Any message shown during printing fails the row and reports the message texts.
        QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(QLatin1Char('\n'))));
        const QStringList misfits = Misfits(drawn.cells);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
        const QStringList printed = rig.pages();
        // Setting KM_PRINT_DUMP writes every page to the debug output, with a separator line
        // between pages.
        if (qEnvironmentVariableIsSet("KM_PRINT_DUMP"))
            qDebug().noquote() << printed.join(QStringLiteral("\n=====PAGE=====\n"));
        QVERIFY(!printed.isEmpty());
        if (pages > 0)
            QCOMPARE(printed.size(), pages);
        QVERIFY(printed.first().contains(kindText));
        // Every kind but the calibration report carries the logger heading on its first page.
        QCOMPARE(printed.first().contains(QStringLiteral("KM-7160 Data Logger")), kind != PrintKind::CalibrationReport);
        const QString all = printed.join(QLatin1Char('\n'));
        // Each expected text is searched for in all pages joined, so it may fall on any page.
        for (const QString &t : texts)
            QVERIFY2(all.contains(t), qPrintable(t));
    }
};

KM_TEST_MAIN_CLASS(TestPrintKinds)
#include "tst_PrintKinds.moc"
