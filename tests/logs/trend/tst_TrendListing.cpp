/*
 * Tests that reading a detector's text listing line by line builds interval and alarm trend logs.
 * Each line goes through SetDatas, either as a check that stores nothing or for real; Update then
 * writes the log's head row and its trend file. Rows reads the results back from the database that
 * PreparedDatabase sets up.
 */
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
QString Pad(const QString &s, int n) { return s.leftJustified(n, QLatin1Char(' ')); }

// A gas-table line whose gas slot 3 is "CO" (full 500, one decimal) and
// whose gas slot 4 is empty.
QString GasTable(const QString &id)
{
    // The line is padded to 69 characters first, so the replaces below land at fixed columns
    // whatever the length of id.
    QString line = Pad(id, 69);
    line.replace(4, 3, QStringLiteral("CO "));
    line.replace(46, 5, QStringLiteral("500.0"));
    line.replace(51, 5, QStringLiteral("  0.1"));
    line.replace(56, 4, QStringLiteral("****"));
    // The listing's leading slash goes in front, so column 4 of the padded text is character 5 of
    // the line.
    return QLatin1Char('/') + line;
}

// Each call opens its own session on the main database and reads the first column of the first row
// as a count.
qint64 Rows(const QString &sql)
{
    DbSession db(modMain::DatabasePath());
    return db.scalar(sql).toLongLong();
}
} // namespace

class TestTrendListing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void intervalListing()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const QStringList lines{
            QStringLiteral("/01AAUSER01    ST01      "),
            QStringLiteral("/01ABSN0001      ------0"),
            GasTable(QStringLiteral("01AC")),
            QStringLiteral("/01AD240305140709  60    "),
            QStringLiteral("/01A402") + QString(17, QLatin1Char(' ')) + QStringLiteral("   5"),
            QStringLiteral("00640065\x01"),
            QStringLiteral("/01AI  9.5 10.1240305150000"),
        };

        clsIntervals check;
        for (const QString &line : lines)
            QVERIFY(check.SetDatas(line, true));
        // A gas-table line too short for its columns, and an AI line without a number, are both
        // refused.
        QVERIFY(!check.SetDatas(QStringLiteral("/01ACshort"), true));
        QVERIFY(!check.SetDatas(QStringLiteral("/01AIxx"), true));
        // Each refused line is appended after a CRLF with its slash dropped, so two failures give
        // two CRLF-led entries.
        QCOMPARE(check.FailLine(), QStringLiteral("\r\n01ACshort\r\n01AIxx"));
        QCOMPARE(check.Count(), 1);
        // A check only validates, so the log it counts keeps an empty name.
        QCOMPARE(check.Item(1)->GasBaseInfo(0).toString(), QString()); // a check fills nothing
        QCOMPARE(check.Item(1)->DataCode(), QStringLiteral("A4"));

        clsIntervals logs;
        for (const QString &line : lines)
            QVERIFY(logs.SetDatas(line, false));
        clsInterval *log = logs.Item(QStringLiteral("01 L"));
        QVERIFY(log);
        // The name is built from the start 240305140709 (day 05, 14:07:09) and the serial SN0001.
        QCOMPARE(log->GasBaseInfo(0).toString(), QStringLiteral("iv05140709_SN0001"));
        QCOMPARE(log->GasBaseInfo(7).toString(), QStringLiteral("ST01"));
        QCOMPARE(log->GasListInfo(3, 0).toString(), QStringLiteral("CO"));
        QCOMPARE(log->GasListInfo(3, 3).toInt(), 1);
        QCOMPARE(log->GasListInfo(3, 5).toFloat(), 10.1f);
        QCOMPARE(log->GasListInfo(3, 6).toFloat(), -101.0f);
        // The first event lies 5 seconds after the log's start.
        QCOMPARE(log->EventDateTimes(0), modDate::AddSeconds(modDate::MakeDate(2024, 3, 5, 14, 7, 9), 5));
        // "00640065" gives two samples on slot 3, 0x64 and 0x65; with one decimal the second is
        // 10.1, the value GasListInfo(3, 5) reports.
        QCOMPARE(log->SampleCounter(3), 2);
        QVERIFY(!log->Duplicate());
        log->Update();
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 1 AND Dcount = 3")), 1);
        // The trend file goes in folder "03/24", taken from the log's month and year.
        QFile f(modTrendFile::TrendFilePath(QStringLiteral("03/24"), QStringLiteral("iv05140709_SN0001")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto records = modTrendFile::ReadTrendRecords(f);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[1].Values[3], 10.1f);

        // Listed again, the log is known as stored and its data lines change nothing.
        clsIntervals again;
        for (const QString &line : lines)
            again.SetDatas(line, false);
        // The log is already stored from the import above, so the same lines count no samples this
        // time.
        QVERIFY(again.Item(1)->Duplicate());
        QCOMPARE(again.Item(1)->SampleCounter(3), 0);
    }

    void alarmListing_data()
    {
        QTest::addColumn<QString>("sampling");
        QTest::addColumn<int>("records");
        // With sampling 0 the log is an alarm trend ("al") keeping all 540 samples; with 2 it is
        // named "iv" and keeps the last 180.
        QTest::newRow("every sample") << "0" << 540;
        QTest::newRow("sampling 2 keeps 361 to 540") << "2" << 180;
    }
    void alarmListing()
    {
        QFETCH(QString, sampling);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        clsAlarms logs;
        QVERIFY(logs.SetDatas(QStringLiteral("/07BAUSER01                "), false));
        // A non-digit in the field after the serial refuses the line.
        QVERIFY(!logs.SetDatas(QStringLiteral("/07BBSN0001      -12x4-0"), false));
        QVERIFY(logs.SetDatas(QStringLiteral("/07BBSN0001      -1234-") + sampling, false));
        QVERIFY(logs.SetDatas(GasTable(QStringLiteral("07BC")), false));
        QVERIFY(logs.SetDatas(QStringLiteral("/07BD240305140709  60   "), false));
        QVERIFY(logs.SetDatas(QStringLiteral("/07B4"), false));
        QVERIFY(logs.SetDatas(QStringLiteral("H\\0064"), false)); // 540 samples of 10.0
        clsAlarm *log = logs.Item(QStringLiteral("07 L"));
        QCOMPARE(log->GasBaseInfo(0).toString(),
                 (sampling == QLatin1String("0") ? QStringLiteral("al") : QStringLiteral("iv")) +
                     QStringLiteral("05140709_SN0001"));
        // Each sample takes 28 bytes of TrendData, so its size divided by 28 is the record count.
        QTEST(int(log->TrendData().size() / 28), "records");
        log->Update();
        // The stored head's Dcount matches the number of samples kept.
        QTEST(int(Rows(QStringLiteral("SELECT Dcount FROM Log_head WHERE Types = 2"))), "records");
    }
};

KM_TEST_MAIN_CLASS(TestTrendListing)
#include "tst_TrendListing.moc"
