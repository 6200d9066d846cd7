/*
 * Drives the property grid through one PropertyRig that initTestCase builds over a database filled
 * from a full memory image, and after each Show checks the grid's texts, merge flags, alignment
 * and shading, the two buttons and the browse selection. Most tests first copy a stored log of a
 * kind with CopyLog, so the rows they change belong to the copy and the stored logs that the
 * goldens are drawn from stay as they were. Qt runs the slots in declaration order, and failedRead
 * relies on that to drop SensorHistory only after sensorHistory has read it. Each test but
 * failedRead also expects that no message was shown.
 */
#include "Goldens.h"
#include "PropertyRig.h"

#include "foundation/modTrendFile.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {

// The model the full image's logs are stored under. Show passes it on so the head row can be
// found, and "another model finds no head row" shows what happens with any other model.
const QString Model = PropertyRig::Model;

// Builds a key in the form Show takes, "<SeqNo> <code>". For example, Key(90001, "a") gives "90001
// a".
QString Key(qint64 seq, const char *code) { return QString::number(seq) + QLatin1Char(' ') + QLatin1String(code); }

// Writes an alarm trend's file of `records` records whose record 361 holds
// the four channel readings given (a reading of 0 is stored as -100); its
// channel 2 is then overwritten with a stored 0, "no data".
bool WriteTrendFile(const QString &path, int records, const QList<float> &at361)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Records are numbered from 1 and each one gets four channel values. Only record 361 takes the
    // given readings, every other reading is 1.0, and the last argument grows by one per record
    // from 45000.
    for (int n = 1; n <= records; ++n)
        for (int ch = 1; ch <= 4; ++ch)
            if (!modTrendFile::PutTrendValue(n, f, qint16(ch), n == 361 ? at361.value(ch - 1) : 1.0f, 45000.0 + n))
                return false;
    // The guard keeps files of fewer than 361 records from growing, because seeking past the end
    // and writing would add bytes and could give the 360-record case a record 361. The offset is
    // 360 (record 361 counted from 0) times 28, plus 8 + 4, which comes to 10092.
    if (records >= 361 && (!f.seek(360 * 28 + 8 + 4) || f.write(QByteArray(4, '\0')) != 4))
        return false;
    return true;
}

} // namespace

class TestPropertyGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<PropertyRig> rig;
    // SeqNo of the bar-hole head row that initTestCase inserts. dispatch's "90001 a" row names it
    // directly.
    qint64 m_barHole = 90001;

    // Lowest SeqNo stored with this Types. KeyOf needs a code, so "x" is passed and then dropped
    // again by SeqOf.
    qint64 first(int types) const { return PropertyRig::SeqOf(PropertyRig::KeyOf(types, QStringLiteral("x"))); }

private slots:
    void initTestCase()
    {
        // Grid titles and texts are compared in English, so the language is set before anything is
        // shown.
        modMain::SetLanguage(modMain::Language::English);
        rig = std::make_unique<PropertyRig>();
        // Every later slot reads this database, so a failed preparation stops the run here.
        QVERIFY(rig->db.isReady());
        // Stores the logs of every kind plus the calibration history and both leak checks. The
        // bar-hole row inserted next copies the first interval log's head, keeps only its gas 1
        // columns and sets Types 9, Last 2.0 and LunchBreak 1.
        QVERIFY(rig->StoreFullImage());
        // A bar-hole log: slot 1 of an interval log only, lunch break, no end.
        QVERIFY(PropertyRig::Exec(
            QStringLiteral("INSERT INTO Log_head (SeqNo, Types, Model, Names, Dates, Last, SerialNo, FolderID, "
                           "LunchBreak, Interval, Gas1Name, Gas1Unit, Gas1Full, Gas1Point, Gas1Enable, Gas1Avr) "
                           "SELECT ?, 9, Model, Names, Dates, 2.0, SerialNo, FolderID, 1, Interval, Gas1Name, "
                           "Gas1Unit, Gas1Full, Gas1Point, Gas1Enable, Gas1Avr FROM Log_head WHERE SeqNo = ?"),
            {m_barHole, first(1)}));
    }

    // Head and dispatch: what each kind code does to the buttons, the
    // selection and the first rows, starting from a selection of log 77.
    void dispatch_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<bool>("detail");
        // types is the Types the selection should hold afterwards. When the selection must stay at
        // 77, it is -1, and SeqNo must then stay at 77 too.
        QTest::addColumn<int>("types"); // -1: unchanged
        const QStringList folder{QStringLiteral("Property|Value"), QStringLiteral("Type|Folder")};
        // Each of these codes, under key "3 <code>", expects the two-row folder layout, both
        // buttons off and the selection left at 77.
        for (const char *code : {"#", "S", "T", "U", "M", "I", "J", "A", "D", "E", "B", "R", "X", "N", "O", "Y"})
            QTest::addRow("folder %s", code) << QStringLiteral("3 ") + QLatin1String(code) << QString() << folder
                                             << false << -1;
        // The bar-hole row becomes the selection (Types 9, SeqNo 90001) and the buttons come on.
        QTest::newRow("a is a bar-hole log") << QStringLiteral("90001 a") << Model
                                             << QStringList{QStringLiteral("Property|Value|Value|Value|Value")} << true
                                             << 9;
        // An empty key stands for the first leak check, whose SeqNo is known only once the image
        // has been stored.
        QTest::newRow("d is a leak check") << QString() << Model
                                           << QStringList{QStringLiteral("Property|Value"),
                                                          QStringLiteral("Name|lk09141000_SN0001")}
                                           << true << 13;
        // Q shows the sensor-history titles and enables the buttons, yet leaves the selection at
        // 77.
        QTest::newRow("Q keeps the selection")
            << QStringLiteral("5 Q") << Model
            << QStringList{QStringLiteral("DateTime|SensorNO|Gas|FullScale"), QStringLiteral("|||")} << true << -1;
        // An unknown code still lays out a two-column grid with one empty row.
        QTest::newRow("unknown code") << QStringLiteral("5 Z") << Model
                                      << QStringList{QStringLiteral("Property|Value"), QStringLiteral("|")} << true << -1;
        // A model with no head row gives the interval layout with empty cells, yet the selection
        // still becomes Types 1, SeqNo 1.
        QTest::newRow("another model finds no head row")
            << QStringLiteral("1 G") << QStringLiteral("KM-0000")
            << QStringList{QStringLiteral("Property|Value|Value|Value|Value"), QStringLiteral("||||")} << true << 1;
        // Twenty digits exceed qint64's range of about 9.2e18, so the row expects the selection to
        // stay at 77.
        QTest::newRow("a number that is no 64-bit integer")
            << QStringLiteral("99999999999999999999 G") << Model
            << QStringList{QStringLiteral("Property|Value|Value|Value|Value"), QStringLiteral("||||")} << true << -1;
    }
    void dispatch()
    {
        QFETCH(QString, key);
        QFETCH(QString, model);
        QFETCH(QStringList, firstRows);
        QFETCH(bool, detail);
        QFETCH(int, types);
        // The leak-check key is resolved here at run time.
        if (key.isEmpty())
            key = PropertyRig::KeyOf(13, QStringLiteral("d"));
        // The selection is set to a value no shown log has, so each comparison below proves
        // whether Show changed it.
        rig->browse.Types = 77;
        rig->browse.SeqNo = 77;
        // The buttons start opposite to the expected state, so a Show that left them alone fails
        // the check.
        rig->cmdDetail.setEnabled(!detail);
        rig->cmdLogInst.setEnabled(!detail);
        // The rig's layout callback counts layouts, and Show must add exactly one.
        const int layouts = rig->layouts;
        rig->Show(key, model);
        // Only the leading rows are compared. For a folder row, mid(0, 2) keeps the title and the
        // "Type|Folder" row.
        QCOMPARE(rig->Texts().mid(0, firstRows.size()), firstRows);
        QCOMPARE(rig->cmdDetail.isEnabled(), detail);
        QCOMPARE(rig->cmdLogInst.isEnabled(), detail);
        QCOMPARE(rig->browse.Types, types < 0 ? 77 : types);
        // SeqOf takes the number before the space, so "90001 a" gives 90001.
        QCOMPARE(qint64(rig->browse.SeqNo), types < 0 ? 77 : PropertyRig::SeqOf(key));
        QCOMPARE(rig->browse.ModelName(), model);
        QCOMPARE(rig->layouts, layouts + 1);
        QVERIFY(rig->messages.shown.isEmpty());
    }

    // One whole grid per layout: texts, merge flags, alignment and shading.
    void goldens_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("grid");
        // Each row shows the first stored log of a Types under its code and compares the full Dump
        // with a stored grid.
        QTest::newRow("interval") << 1 << "G" << goldens::IntervalGrid;
        QTest::newRow("bar-hole") << 9 << "a" << goldens::BarHoleGrid;
        QTest::newRow("alarm trend") << 2 << "K" << goldens::AlarmTrendGrid;
        QTest::newRow("calibration") << 3 << "H" << goldens::CalibrationGrid;
        QTest::newRow("bump test") << 10 << "b" << goldens::BumpGrid;
        QTest::newRow("snapshot") << 11 << "c" << goldens::SnapshotGrid;
        QTest::newRow("leak check") << 13 << "d" << goldens::LeakGrid;
        QTest::newRow("alarm events") << 5 << "V" << goldens::AlarmEventGrid;
        QTest::newRow("trouble events") << 6 << "W" << goldens::TroubleEventGrid;
        QTest::newRow("power events") << 7 << "P" << goldens::PowerEventGrid;
    }
    void goldens()
    {
        QFETCH(int, types);
        QFETCH(QString, code);
        QFETCH(QStringList, grid);
        rig->Show(PropertyRig::KeyOf(types, code), Model);
        QCOMPARE(rig->Dump(), grid);
        QVERIFY(rig->messages.shown.isEmpty());
        // The head's merge flags do not outlive the next layout.
        rig->Show(QStringLiteral("1 #"), Model);
        // The folder layout has no merged row, so an "M" carried over from the previous head would
        // show up here.
        QCOMPARE(rig->Dump(), (QStringList{QStringLiteral("- ^Property|^Value"), QStringLiteral("- <Type|<Folder")}));
    }

    // A log stored under a key past 32 bits shows as the same log under a small key.
    void keyPastThirtyTwoBits()
    {
        // (1 << 32) + 3 is 4294967299, a key past 32 bits. Up to 1000 of the newest cHistory rows
        // move with the copy, so the grid must equal the calibration golden.
        const qint64 big = PropertyRig::CopyLog(PropertyRig::SeqOf(PropertyRig::KeyOf(3, QStringLiteral("H"))),
                                                (qint64(1) << 32) + 3, QStringLiteral("cHistory"), 1000);
        rig->Show(QString::number(big) + QStringLiteral(" H"), Model);
        QCOMPARE(rig->Dump(), goldens::CalibrationGrid);
        // The selection keeps the full 64-bit key rather than a truncated one.
        QCOMPARE(rig->browse.SeqNo, big);
        QVERIFY(rig->messages.shown.isEmpty());
    }

    // Record lists cut to their fixed counts: rows, and the rows that matter.
    void recordLists_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("checkRow");
        QTest::addColumn<QString>("checkText");
        QTest::newRow("no events") << 5 << "V" << "Alarm_Event" << 0 << 2 << 1 << "||";
        QTest::newRow("10 events") << 5 << "V" << "Alarm_Event" << 10 << 11 << 10
                                   << "25 Sep 2024 20:44:00|GAS2(25.0vol%)|OVER";
        QTest::newRow("11 events") << 5 << "V" << "Alarm_Event" << 11 << 11 << 10 << "...|Total|11 Datas";
        QTest::newRow("11 events, row 9 empty") << 6 << "W" << "Trouble_Event" << 11 << 11 << 9 << "||";
        QTest::newRow("11 power events") << 7 << "P" << "Power_Event" << 11 << 11 << 10 << "...|Total 11 Datas";
        QTest::newRow("bump 1") << 10 << "b" << "Bump" << 1 << 7 << 6 << "||||";
        QTest::newRow("bump 2") << 10 << "b" << "Bump" << 2 << 13 << 7
                                << "28 Mar 2024 07:43:00|GAS0(25.0vol%)|32.3 vol%|32.4 vol%|PASS";
        QTest::newRow("bump 4") << 10 << "b" << "Bump" << 4 << 14 << 13 << "...|Total|4|Datas|";
        // Calibration follows the same six-line step as bump: one record gives 7 lines and two
        // give 13.
        QTest::newRow("calibration 1") << 3 << "H" << "cHistory" << 1 << 7 << 5
                                       << "25 Mar 2024 10:04:00|GAS4(25.0vol%)|-----|-----";
        QTest::newRow("calibration 2") << 3 << "H" << "cHistory" << 2 << 13 << 12 << "|||";
    }
    void recordLists()
    {
        QFETCH(int, types);
        QFETCH(QString, code);
        QFETCH(QString, table);
        QFETCH(int, keep);
        QFETCH(int, rows);
        QFETCH(int, checkRow);
        QFETCH(QString, checkText);
        // Each row takes a fresh copy with its own keep detail rows, so earlier rows' copies do
        // not add events to this one.
        const qint64 seq = PropertyRig::CopyLog(first(types), 0, table, keep);
        QVERIFY(seq != 0);
        rig->Show(Key(seq, qPrintable(code)), Model);
        const QStringList texts = rig->Texts();
        QCOMPARE(texts.size(), rows);
        QCOMPARE(texts.at(checkRow), checkText);
        QVERIFY(rig->messages.shown.isEmpty());
    }

    // An event at midnight shows its date alone; equal dates keep the order
    // in which they were stored, newest stored first.
    void eventDates()
    {
        // Two power events are copied and both are given the same whole-number date, which is
        // midnight. Their order then depends only on how they were stored.
        const qint64 seq = PropertyRig::CopyLog(first(7), 0, QStringLiteral("Power_Event"), 2);
        QVERIFY(PropertyRig::Exec(QStringLiteral("UPDATE Power_Event SET Dates = 45000 WHERE RelNo = ?"), {seq}));
        rig->Show(Key(seq, "P"), Model);
        QCOMPARE(rig->Texts(), (QStringList{QStringLiteral("DateTime|Power"), QStringLiteral("15 Mar 2023|OFF"),
                                            QStringLiteral("15 Mar 2023|ON")}));
    }

    // The readings at the alarm moment: record 361 of the log's trend file,
    // with the units and marks of the value row.
    void alarmMoment_data()
    {
        QTest::addColumn<qint64>("seq");
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<int>("records"); // 0: no file
        QTest::addColumn<QString>("values");
        const QString none = QStringLiteral("Value|-----|-----|-----|-----");
        // A seq of 0 lets CopyLog take the next free key, while 40000 is past qint16's 32767. In
        // both cases record 361 exists, so the file's readings show.
        QTest::newRow("361 records") << qint64(0) << "03/24" << 361
                                     << "Value|12.5 vol%|-----|0.0 vol%|25.0 vol%";
        QTest::newRow("SeqNo above 32767") << qint64(40000) << "03/24" << 400
                                           << "Value|12.5 vol%|-----|0.0 vol%|25.0 vol%";
        // With only 360 records there is no record 361, so no readings show.
        QTest::newRow("360 records") << qint64(0) << "03/24" << 360 << none;
        QTest::newRow("no trend file") << qint64(0) << "03/24" << 0 << none;
        // A FolderID of "../.." gets no file written, and the row expects no readings.
        QTest::newRow("bad FolderID") << qint64(0) << "../.." << 0 << none;
    }
    void alarmMoment()
    {
        QFETCH(qint64, seq);
        QFETCH(QString, folderId);
        QFETCH(int, records);
        QFETCH(QString, values);
        seq = PropertyRig::CopyLog(first(2), seq);
        QVERIFY(seq != 0);
        // The name is unique per key, so each row's trend file is its own.
        const QString names = QStringLiteral("moment_%1").arg(seq);
        QVERIFY(PropertyRig::Exec(QStringLiteral("UPDATE Log_head SET Names = ?, FolderID = ? WHERE SeqNo = ?"),
                                  {names, folderId, seq}));
        if (records > 0) {
            const QString path = modTrendFile::TrendFilePath(folderId, names, true);
            QVERIFY(!path.isEmpty());
            // 12.5; a stored 0 (no data); a reading of 0; exactly the full scale.
            QVERIFY(WriteTrendFile(path, records, {12.5f, 3.0f, 0.0f, 25.0f}));
        }
        // Readings of 77 left over in the page would surface here if Show kept them when no record
        // 361 can be read.
        rig->page.AlarmMomentReadings.fill(77);
        rig->Show(Key(seq, "K"), Model);
        const QStringList texts = rig->Texts();
        QCOMPARE(texts.size(), 14);
        QCOMPARE(texts.at(9), values);
        QCOMPARE(texts.at(1).section(QLatin1Char('|'), 1, 1), names); // the rest is built
        QCOMPARE(texts.at(10), QStringLiteral("Warning|19.5 vol%|19.5 vol%|19.5 vol%|19.5 vol%"));
        QCOMPARE(rig->browse.SeqNo, seq);
        QVERIFY(rig->messages.shown.isEmpty());
    }

    // Faults and pinned quirks, each on a copy of a stored log changed by one
    // statement: the grid row that shows it.
    void faults_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("change"); // "?" is the copy's key
        QTest::addColumn<int>("checkRow");
        QTest::addColumn<QString>("checkText");
        // A full scale of 50000 with Gas1Point 0 is past qint16's range and still shows as
        // "50000".
        QTest::newRow("calibration full scale above 32767")
            << 3 << "H" << "cHistory"
            << "UPDATE Log_head SET Gas1Full = 50000, Gas1Point = 0 WHERE SeqNo = ?" << 1
            << "25 Mar 2024 10:04:00|GAS0(50000vol%)|20 vol%|21 vol%";
        // With a full scale of 2.5 and Gas1Point 1, both readings are expected as OVER.
        QTest::newRow("calibration 2.5 counts as 2")
            << 3 << "H" << "cHistory"
            << "UPDATE Log_head SET Gas1Full = 2.5, Gas1Point = 1 WHERE SeqNo = ?" << 1
            << "25 Mar 2024 10:04:00|GAS0(2.5vol%)|OVER|OVER";
        // An empty table copies only the head, and the NULL name and date show as empty cells.
        QTest::newRow("Null name and date") << 11 << "c" << ""
                                            << "UPDATE Log_head SET Names = NULL, Dates = NULL WHERE SeqNo = ?" << 1
                                            << "Name||||";
        QTest::newRow("Null date of a record")
            << 10 << "b" << "Bump" << "UPDATE Bump SET Dates = NULL, Gas1Unit = NULL WHERE RelNo = ?" << 1
            << "|GAS0(25.0vol%)|23.9 |24.0 |PASS";
        QTest::newRow("Null unit of the head")
            << 11 << "c" << "SnapShot" << "UPDATE Log_head SET Gas1Name = NULL WHERE SeqNo = ?" << 8
            << "Gas(FullScale)|GAS0(25.0vol%)|GAS1(25.0vol%)|GAS2(25.0vol%)|GAS3(25.0vol%)";
        QTest::newRow("snapshot gas 1 without reading shows gas 5")
            << 11 << "c" << "SnapShot" << "UPDATE SnapShot SET Gas1val = -101 WHERE RelNo = ?" << 9
            << "Concentration|20.4 vol%|20.1 vol%|20.2 vol%|20.3 vol%";
        QTest::newRow("snapshot without detail row: unmerged repeats")
            << 11 << "c" << "" << "UPDATE Log_head SET Gas1Enable = 0 WHERE SeqNo = ?" << 8 << "||||";
        QTest::newRow("interval slot 1 off, slot 5 on")
            << 1 << "G" << "" << "UPDATE Log_head SET Gas1Enable = 0, Gas5Avr = 3, Gas5Max = 4 WHERE SeqNo = ?" << 9
            << "Avg|3.0 vol%|15.0 vol%|15.0 vol%|15.0 vol%";
        // With both slots off, the row expects gas 1 to still show slot 5's maximum of 4.0 and the
        // other gases OVER.
        QTest::newRow("interval both off: slot 5's maximum without test")
            << 1 << "G" << "" << "UPDATE Log_head SET Gas1Enable = 0, Gas5Enable = 0, Gas5Max = 4 WHERE SeqNo = ?" << 10
            << "Max|4.0 vol%|OVER|OVER|OVER";
        QTest::newRow("interval full scale -101")
            << 1 << "G" << "" << "UPDATE Log_head SET Gas2Full = -101, Gas2Warning = 30 WHERE SeqNo = ?" << 9
            << "Avg|15.0 vol%|-----|15.0 vol%|15.0 vol%";
        QTest::newRow("bump markers keep the unit")
            << 10 << "b" << "Bump" << "UPDATE Bump SET Gas1Before = -121, Gas1After = -118 WHERE RelNo = ?" << 1
            << "28 Mar 2024 08:11:00|GAS0(25.0vol%)|***** vol%|----- vol%|PASS";
        // A disabled gas 4 shows "-----" on the PEAK line.
        QTest::newRow("leak check disabled")
            << 13 << "d" << "Leak" << "UPDATE Log_head SET Gas4Enable = 0 WHERE SeqNo = ?" << 9 << "PEAK|-----";
        QTest::newRow("leak check raw marker")
            << 13 << "d" << "Leak" << "UPDATE Leak SET Gas4val = -121 WHERE RelNo = ?" << 9 << "PEAK|*****";
    }
    void faults()
    {
        QFETCH(int, types);
        QFETCH(QString, code);
        QFETCH(QString, table);
        QFETCH(QString, change);
        QFETCH(int, checkRow);
        QFETCH(QString, checkText);
        // Five detail rows of table are kept, and the change binds the copy's SeqNo to its single
        // "?".
        const qint64 seq = PropertyRig::CopyLog(first(types), 0, table, 5);
        QVERIFY(seq != 0);
        QVERIFY(PropertyRig::Exec(change, {seq}));
        rig->Show(Key(seq, qPrintable(code)), Model);
        QCOMPARE(rig->Texts().at(checkRow), checkText);
        QVERIFY(rig->messages.shown.isEmpty());
    }

    // Without a detail row the property rows do not merge: each value cell
    // shows its repeated value.
    void snapshotWithoutDetailRow()
    {
        // No table is named, so the copy has a head row but no SnapShot rows.
        const qint64 seq = PropertyRig::CopyLog(first(11));
        rig->Show(Key(seq, "c"), Model);
        const QStringList grid = rig->Dump();
        QCOMPARE(grid.at(0), QStringLiteral("M ^Property|^Value|^Value|^Value|^Value"));
        QCOMPARE(grid.at(3), QStringLiteral("- <Serial No.|<SN0001|<SN0001|<SN0001|<SN0001"));
        QCOMPARE(grid.at(8), QStringLiteral("- <|^#|^#|^#|^#"));
    }

    // The model is bound, never pasted: an apostrophe finds its log.
    void modelWithQuote()
    {
        const qint64 seq = PropertyRig::CopyLog(first(11));
        // The model holds a single quote, a double quote and SQL keywords, and the exact string
        // must still find the copy.
        const QString model = QStringLiteral("KM'7160\" OR 1=1 --");
        QVERIFY(PropertyRig::Exec(QStringLiteral("UPDATE Log_head SET Model = ? WHERE SeqNo = ?"), {model, seq}));
        rig->Show(Key(seq, "c"), model);
        QCOMPARE(rig->Texts().at(3), QStringLiteral("Serial No.|SN0001|SN0001|SN0001|SN0001"));
        rig->Show(Key(seq, "c"), QStringLiteral("KM'7160"));
        QCOMPARE(rig->Texts().at(3), QStringLiteral("||||"));
    }

    // A sensor history read from a database that holds one.
    void sensorHistory()
    {
        const qint64 seq = PropertyRig::CopyLog(first(11));
        // Two history rows with SeqNo 1 and 2 are dated at noon on consecutive days (45000.5,
        // 45001.5) and given sensors 1 and 2.
        for (int k = 0; k < 2; ++k)
            QVERIFY(PropertyRig::Exec(QStringLiteral("INSERT INTO SensorHistory (SeqNo, RelNo, Dates, SensorNo, "
                                                     "GasName, FullScale) VALUES (?, ?, ?, ?, ?, ?)"),
                                      {k + 1, seq, 45000.5 + k, k + 1, QStringLiteral("OXY"), 25.5}));
        rig->Show(Key(seq, "Q"), Model);
        // The later date comes first, and the full scale is centred.
        QCOMPARE(rig->Dump(), (QStringList{QStringLiteral("- ^DateTime|^SensorNO|^Gas|^FullScale"),
                                           QStringLiteral("- <16 Mar 2023 12:00:00|<2|<OXY|^25.5"),
                                           QStringLiteral("- <15 Mar 2023 12:00:00|<1|<OXY|^25.5")}));
    }

    // A failing read is shown once with the database's text; the grid keeps
    // its title row. Runs last: it drops a table.
    void failedRead()
    {
        // Dropping the table makes the history read fail. No later slot needs it.
        QVERIFY(PropertyRig::Exec(QStringLiteral("DROP TABLE SensorHistory")));
        rig->Show(PropertyRig::KeyOf(11, QStringLiteral("Q")), Model);
        QCOMPARE(rig->messages.shown.size(), 1);
        // The one message must carry the database's text, which names the missing table.
        QVERIFY(rig->messages.shown.first().text.contains(QStringLiteral("SensorHistory")));
        QCOMPARE(rig->Texts(), (QStringList{QStringLiteral("DateTime|SensorNO|Gas|FullScale"), QStringLiteral("|||")}));
        // The shown message is cleared so the rig ends with none recorded.
        rig->messages.shown.clear();
    }
};

KM_TEST_MAIN_CLASS(TestPropertyGrid)
#include "tst_PropertyGrid.moc"
