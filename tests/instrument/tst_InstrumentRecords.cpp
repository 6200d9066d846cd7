/*
 * Checks how an instrument's calibration and bump-test state is stored in a log database, and how
 * its log header is read back from one; each test gets a freshly created database. HistoryUpdate
 * writes one row per serial number to cLatestHist and cLatestBumpHist, replacing any earlier row
 * for that serial. LoadDatabase fills the object from the Log_head row with a given SeqNo and
 * model. rows reads a table back in SeqNo order as maps of field name to value. fill gives every
 * slot known values, with slot 4 left unset. The ManualClock installed in init fixes the time
 * written to WriteDates, and cleanup uninstalls it before deleting the folder.
 */
#include "foundation/DatabaseSchema.h"
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "instrument/clsInstrument.h"
#include "platform/Clock.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

namespace {

// One table row: SeqNo taken from column 0, plus every column by name.
struct Row {
    qint64 seqNo;
    QVariantMap values;
};

QList<Row> rows(const QString &path, const QString &table)
{
    DbSession db(path);
    QList<Row> out;
    // Column 0 is read as SeqNo, so each table read this way must have SeqNo as its first column.
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM %1 ORDER BY SeqNo").arg(table));
    while (q.next()) {
        Row r{q.value(0).toLongLong(), {}};
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r.values.insert(rec.fieldName(i), rec.value(i));
        out << r;
    }
    return out;
}

// A detector with a full calibration and bump-test state.
void fill(clsInstrument &o, const QString &serial)
{
    o.setSerialNo(serial);
    o.setUserID(QStringLiteral(" U01 "));
    // The tests expect an empty station ID to be stored as 16 dashes.
    o.setStationID(QString()); // stored and matched as dashes
    o.setCalLimit(30);
    o.setBumpLimit(7);
    o.setBumpFunction(1);
    // Slot s gets name G<s> and point s; only slot 4 is disabled. The columns number gases from 1,
    // so slot 4 shows up as Gas5.
    for (int s = 0; s < clsInstrument::SlotCount; ++s) {
        o.setGasName(s, QStringLiteral("G%1").arg(s));
        o.setGasDesit(s, 0.1f);
        o.setGasPoint(s, qint16(s));
        o.setGasUnit(s, QStringLiteral("ppm"));
        o.setGasEnabled(s, s != 4);
        o.setAutoCalib(s, 12.3f);
        o.setCalibDate(s, modDate::MakeDate(2026, 3, 15, 13, 5, 9));
        o.setCalibBefore(s, 11.9f);
        o.setCalibAfter(s, 12.3f);
        o.setBumpConcentration(s, 50.0f);
        o.setBumpDates(s, modDate::MakeDate(2026, 4, 1, 8, 0, 0));
        o.setBumpResult(s, 49.7f);
    }
    // The not-set date and -101 are given to slot 4; the tests expect all three fields as -101 in
    // the stored rows.
    o.setCalibDate(4, modDate::NotSetDate);
    o.setCalibBefore(4, -101);
    o.setBumpResult(4, -101);
}

} // namespace

class TestInstrumentRecords : public QObject {
    Q_OBJECT
private:
    // Created in init and deleted in cleanup, so each test gets its own folder and database.
    TempDataFolder *m_dir = nullptr;
    QString m_db;
    // Its starting time is the WriteDates that storedRowReadsBackAsStored expects;
    // secondStoreReplacesTheRow moves it on.
    km::ManualClock m_clock;

private Q_SLOTS:
    void init()
    {
        m_dir = new TempDataFolder;
        m_db = m_dir->file(QStringLiteral("KM7160.mdb"));
        QVERIFY(modMain::CreateLogDatabase(m_db));
        // Installed only after the database exists; cleanup uninstalls it before deleting the
        // folder.
        km::Clock::install(&m_clock);
    }
    void cleanup()
    {
        // The clock is uninstalled first, so no later code can read a clock that belongs to this
        // object.
        km::Clock::install(nullptr);
        delete m_dir;
        m_dir = nullptr;
    }

    void storedRowReadsBackAsStored()
    {
        clsInstrument o;
        fill(o, QStringLiteral("SN-1"));
        // One store writes one row to each table, both with SeqNo 1.
        QVERIFY(o.HistoryUpdate(m_db));

        const QList<Row> cal = rows(m_db, QStringLiteral("cLatestHist"));
        QCOMPARE(cal.size(), 1);
        const QVariantMap &c = cal[0].values;
        QCOMPARE(cal[0].seqNo, 1);
        // A blank station is stored as 16 dashes, and the user ID loses its surrounding blanks.
        QCOMPARE(c[QStringLiteral("StationID")].toString(), QString(16, QLatin1Char('-')));
        QCOMPARE(c[QStringLiteral("UserID")].toString(), QStringLiteral("U01"));
        QCOMPARE(c[QStringLiteral("SerialNo")].toString(), QStringLiteral("SN-1"));
        QCOMPARE(c[QStringLiteral("WriteDates")].toDouble(), modDate::MakeDate(2026, 1, 1, 12, 0, 0));
        QCOMPARE(c[QStringLiteral("CalLimit")].toInt(), 30);
        QCOMPARE(c[QStringLiteral("Gas1Name")].toString(), QStringLiteral("G0"));
        QCOMPARE(c[QStringLiteral("Gas2Desit")].toDouble(), 0.1); // seven digits, not 0.100000001
        QCOMPARE(c[QStringLiteral("Gas3Point")].toInt(), 2);
        // Gas5 is slot 4, the one fill disabled; Gas1 is slot 0.
        QCOMPARE(c[QStringLiteral("Gas5Enable")].toInt(), 0);
        QCOMPARE(c[QStringLiteral("Gas1Enable")].toInt(), 1);
        QCOMPARE(c[QStringLiteral("Gas1AutoCal")].toDouble(), 12.3);
        QCOMPARE(c[QStringLiteral("Gas1CalDate")].toDouble(), modDate::MakeDate(2026, 3, 15, 13, 5, 9));
        QCOMPARE(c[QStringLiteral("Gas5CalDate")].toDouble(), -101.0);
        QCOMPARE(c[QStringLiteral("Gas5Before")].toDouble(), -101.0);
        QCOMPARE(c[QStringLiteral("Gas4After")].toDouble(), 12.3);

        const QList<Row> bump = rows(m_db, QStringLiteral("cLatestBumpHist"));
        QCOMPARE(bump.size(), 1);
        const QVariantMap &b = bump[0].values;
        QCOMPARE(b[QStringLiteral("BumpLimit")].toInt(), 7);
        QCOMPARE(b[QStringLiteral("Gas2Concentration")].toDouble(), 50.0);
        QCOMPARE(b[QStringLiteral("Gas2BumpDate")].toDouble(), modDate::MakeDate(2026, 4, 1, 8, 0, 0));
        QCOMPARE(b[QStringLiteral("Gas1Result")].toDouble(), 49.7);
        QCOMPARE(b[QStringLiteral("Gas5Result")].toDouble(), -101.0);
    }

    void secondStoreReplacesTheRow()
    {
        clsInstrument o;
        fill(o, QStringLiteral("SN-1"));
        QVERIFY(o.HistoryUpdate(m_db));
        clsInstrument other;
        fill(other, QStringLiteral("OTHER"));
        QVERIFY(other.HistoryUpdate(m_db));

        // Moving the clock shows that the replacing row gets a new WriteDates.
        m_clock.setNow(QDateTime(QDate(2026, 2, 2), QTime(9, 30)));
        o.setSerialNo(QStringLiteral("sn-1")); // IDs match without regard to case
        o.setCalLimit(60);
        QVERIFY(o.HistoryUpdate(m_db));

        // In both tables the first SN-1 row is gone, and a new row with SeqNo 3 follows the OTHER
        // row. The old row is deleted and a new one appended, rather than updated in place; the
        // serial matched even though its letter case changed.
        for (const QString &table : {QStringLiteral("cLatestHist"), QStringLiteral("cLatestBumpHist")}) {
            const QList<Row> r = rows(m_db, table);
            QCOMPARE(r.size(), 2);
            QCOMPARE(r[0].values[QStringLiteral("SerialNo")].toString(), QStringLiteral("OTHER"));
            QCOMPARE(r[1].seqNo, 3);
            QCOMPARE(r[1].values[QStringLiteral("WriteDates")].toDouble(), modDate::MakeDate(2026, 2, 2, 9, 30, 0));
        }
        QCOMPARE(rows(m_db, QStringLiteral("cLatestHist"))[1].values[QStringLiteral("CalLimit")].toInt(), 60);
    }

    void bumpRowStaysWithoutBumpFunction()
    {
        clsInstrument o;
        fill(o, QStringLiteral("SN-1"));
        QVERIFY(o.HistoryUpdate(m_db));
        // With the bump function off, a store leaves the bump table as it was: BumpLimit stays 7
        // while CalLimit becomes 99.
        o.setBumpFunction(0);
        o.setBumpLimit(99);
        o.setCalLimit(99);
        QVERIFY(o.HistoryUpdate(m_db));
        const QList<Row> bump = rows(m_db, QStringLiteral("cLatestBumpHist"));
        QCOMPARE(bump.size(), 1);
        QCOMPARE(bump[0].values[QStringLiteral("BumpLimit")].toInt(), 7);
        QCOMPARE(rows(m_db, QStringLiteral("cLatestHist"))[0].values[QStringLiteral("CalLimit")].toInt(), 99);
    }

    void failingInsertKeepsTheOldRows_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("calibration") << QStringLiteral("cLatestHist");
        QTest::newRow("bump test") << QStringLiteral("cLatestBumpHist");
    }
    void failingInsertKeepsTheOldRows()
    {
        QFETCH(QString, failingTable);
        clsInstrument o;
        fill(o, QStringLiteral("SN-1"));
        QVERIFY(o.HistoryUpdate(m_db));
        {
            // The session closes at the end of this block, before HistoryUpdate opens the
            // database.
            DbSession db(m_db);
            // The trigger aborts every insert into one table. The test expects both tables
            // unchanged, so the two writes succeed or fail together whichever table refuses.
            QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(failingTable)));
        }
        o.setCalLimit(99);
        o.setBumpLimit(99);
        QVERIFY(!o.HistoryUpdate(m_db));
        const QList<Row> cal = rows(m_db, QStringLiteral("cLatestHist"));
        const QList<Row> bump = rows(m_db, QStringLiteral("cLatestBumpHist"));
        QCOMPARE(cal.size(), 1);
        QCOMPARE(bump.size(), 1);
        QCOMPARE(cal[0].values[QStringLiteral("CalLimit")].toInt(), 30);
        QCOMPARE(bump[0].values[QStringLiteral("BumpLimit")].toInt(), 7);
    }

    void missingDatabaseStoresAndLoadsNothing()
    {
        // A path inside a folder that does not exist.
        const QString missing = m_dir->file(QStringLiteral("none/KM7160.mdb"));
        clsInstrument o;
        fill(o, QStringLiteral("SN-1"));
        QVERIFY(!o.HistoryUpdate(missing));
        QVERIFY(!o.LoadDatabase(1, QStringLiteral("KM-7160"), missing));
        // Neither call creates the file, and the failed load leaves the object as it was.
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(o.SerialNo(), QStringLiteral("SN-1"));
    }

    void loadDatabaseFillsFromTheLogHeader()
    {
        {
            DbSession db(m_db);
            // Row 7 gives gas 1 a padded name and unit, a max date and a min date of -101. Gas 2
            // is disabled with a blank name, and later gases are null. UserID is padded and
            // StationID is null.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, UserID, StationID, SerialNo, Interval, "
                                           "Gas1Name, Gas1Full, Gas1Desit, Gas1Enable, Gas1Point, Gas1Unit, "
                                           "Gas1Avr, Gas1Max, Gas1Min, Gas1MaxDate, Gas1MinDate, "
                                           "Gas2Enable, Gas2Name, Model) "
                                           "VALUES (7, ?, ?, ?, 60, ?, 100, 0.5, 1, 1, ?, 3.25, 9.5, 0, ?, ?, 0, ?, ?)"),
                            {QStringLiteral(" U1 "), QString(), QStringLiteral("SN-7"), QStringLiteral("  CO "),
                             QStringLiteral("ppm "), 46000.5, -101.0, QStringLiteral("   "),
                             QStringLiteral("KM-7160")}));
        }
        clsInstrument o;
        o.setGasName(0, QStringLiteral("before"));
        o.setCalLimit(5); // not in the header: kept
        // Clearing the flags first lets the checks at the end show that the load sets none of
        // them.
        o.ClearChangeFlags();

        // No row for this key or this model: nothing changes.
        QVERIFY(!o.LoadDatabase(8, QStringLiteral("KM-7160"), m_db));
        QVERIFY(!o.LoadDatabase(7, QStringLiteral("KM-7180"), m_db));
        QCOMPARE(o.GasName(0), QStringLiteral("before"));

        // The model matches without regard to letter case.
        QVERIFY(o.LoadDatabase(7, QStringLiteral("km-7160"), m_db));
        QCOMPARE(o.UserID(), QStringLiteral("U1"));
        QCOMPARE(o.StationID(), QString(16, QLatin1Char('-')));
        QCOMPARE(o.SerialNo(), QStringLiteral("SN-7"));
        QCOMPARE(o.Intervals(), qint16(60));
        QCOMPARE(o.GasName(0), QStringLiteral("CO"));
        QCOMPARE(o.GasUnit(0), QStringLiteral("ppm ")); // as stored
        QCOMPARE(o.GasFullScale(0), 100.0f);
        QCOMPARE(o.GasDesit(0), 0.5f);
        QCOMPARE(o.GasPoint(0), qint16(1));
        QVERIFY(o.GasEnabled(0));
        QCOMPARE(o.LogAvr(0), 3.25f);
        QCOMPARE(o.LogMax(0), 9.5f);
        QCOMPARE(o.LogMin(0), 0.0f);
        QCOMPARE(o.LogMaxDate(0), 46000.5);
        QCOMPARE(o.LogMinDate(0), -101.0);
        QCOMPARE(o.CalLimit(), qint16(5));
        // Null and blank columns take their stand-ins.
        QCOMPARE(o.GasName(1), QStringLiteral("*"));
        QVERIFY(!o.GasEnabled(1));
        QCOMPARE(o.GasName(2), QStringLiteral("*"));
        QCOMPARE(o.GasUnit(2), QStringLiteral(" "));
        QVERIFY(o.GasEnabled(2));
        QCOMPARE(o.LogMax(2), -101.0f);
        QCOMPARE(o.LogMinDate(2), -101.0);
        QCOMPARE(o.GasFullScale(2), 0.0f);
        // Values of a stored log are no edits.
        QVERIFY(!o.Change_UserID() && !o.Change_SerialNo() && !o.Change_Interval());
        QVERIFY(!o.Change_GasEnable(0) && !o.Change_GasPoint(0));
    }

    void loadDatabaseRefusesAValueOutOfRange()
    {
        {
            DbSession db(m_db);
            // Gas3Point 40000 does not fit a signed 16-bit value (largest 32767). The whole load
            // is refused, so SerialNo stays OLD and gas 1's name stays empty.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, SerialNo, Interval, Gas1Name, Gas3Point, "
                                           "Model) VALUES (1, 'NEW', 60, 'CO', 40000, 'KM-7160')")));
        }
        clsInstrument o;
        o.setSerialNo(QStringLiteral("OLD"));
        QVERIFY(!o.LoadDatabase(1, QStringLiteral("KM-7160"), m_db));
        QCOMPARE(o.SerialNo(), QStringLiteral("OLD"));
        QCOMPARE(o.GasName(0), QString());
    }
};

KM_TEST_MAIN_CLASS(TestInstrumentRecords)
#include "tst_InstrumentRecords.moc"
