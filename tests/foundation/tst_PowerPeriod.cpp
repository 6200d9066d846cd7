/*
 * Builds a database in a temporary data folder with four log heads and eight power events, then
 * checks that GetPowerPeriod picks, for a log date, the latest power-on before that date and the
 * first power-off after it. Only events of log heads with the given model and serial and a Types
 * of 7 are used. The rows of period_data trace the edge cases: times equal to an event, no earlier
 * on, no later off, and blank or empty serials. A last test checks that OpenLogHeadQuery binds its
 * values as parameters and refuses conditions, column lists or order lists that carry more than
 * names and placeholders.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "platform/MessageSeam.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// The day is fixed and only the time varies, so every event and log date in these tests is on one
// day and they order by time of day.
double at(int h, int m, int s = 0)
{
    return modDate::MakeDate(2026, 3, 1, h, m, s);
}

} // namespace

class TestPowerPeriod : public QObject {
    Q_OBJECT

    TempDataFolder m_tmp;
    km::ScriptedMessages m_msgs;

private Q_SLOTS:
    void initTestCase()
    {
        // The folder must be set before PrepareDatabase so that the database is created inside the
        // temporary folder that m_tmp owns.
        Settings().CommandLineDataFolder = m_tmp.path();
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        DbSession db(modMain::DatabasePath());
        const QString head = QStringLiteral("INSERT INTO Log_head (SeqNo, SerialNo, Types, Model) VALUES (?, ?, ?, ?)");
        QVERIFY(db.exec(head, {1, "S1", 7, "KM-7160"}));
        QVERIFY(db.exec(head, {2, "S1", 7, "KM-7180"}));          // same serial, other model
        QVERIFY(db.exec(head, {3, "S1", 1, "KM-7160"}));          // not a power-event log
        // Twenty dashes is how an empty serial is stored, which the "empty serial as dashes" row
        // relies on.
        QVERIFY(db.exec(head, {4, QString(20, QLatin1Char('-')), 7, "KM-7160"}));
        const QString ev = QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, Dates, Power_Type) VALUES (?, ?, ?, ?)");
        // Gives each event its own SeqNo, 1 to 8 in list order.
        int key = 0;
        // Head 1 alternates on 10:00, off 11:00, on 12:00, off 13:00. Head 2 has an on at 11:30
        // and head 3 an on at 11:45. Both fall between 10:00 and 12:00, so the "exactly at on" row
        // still getting 10:00 also shows that other models and other Types are filtered out.
        for (const auto &[rel, when, on] : std::initializer_list<std::tuple<int, double, int>>{
                 {1, at(10, 0), 1}, {1, at(11, 0), 0}, {1, at(12, 0), 1}, {1, at(13, 0), 0},
                 {2, at(11, 30), 1}, {2, at(11, 40), 0}, {3, at(11, 45), 1}, {4, at(8, 0), 1}})
            QVERIFY(db.exec(ev, {++key, rel, when, on}));
    }
    void cleanupTestCase()
    {
        // The lock is released while the data folder setting still names the temporary folder.
        modMain::ReleaseDatabaseLock();
        Settings().CommandLineDataFolder.clear();
    }

    void period_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<double>("logDate");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::newRow("inside first") << "S1" << at(10, 30) << at(10, 0) << at(11, 0);
        QTest::newRow("inside second") << "S1" << at(12, 30) << at(12, 0) << at(13, 0);
        // Worked case at 11:30: the last on before it is 10:00. The off at 11:00 is already past,
        // so the end is the next off after the log date, 13:00.
        QTest::newRow("while off") << "S1" << at(11, 30) << at(10, 0) << at(13, 0);
        // With no on before 9:00, start and end both fall back to the log date.
        QTest::newRow("before any on: off not looked up") << "S1" << at(9, 0) << at(9, 0) << at(9, 0);
        // No off follows 14:00, so only the end falls back to the log date.
        QTest::newRow("no off after") << "S1" << at(14, 0) << at(12, 0) << at(14, 0);
        // An on at exactly the log date does not count, so start goes back to 10:00. The 1e-9 row
        // shows the same holds for a value only a hair above it.
        QTest::newRow("exactly at on") << "S1" << at(12, 0) << at(10, 0) << at(13, 0);
        QTest::newRow("exactly at on, last bits off") << "S1" << at(12, 0) + 1e-9 << at(10, 0) << at(13, 0);
        // An off at exactly the log date does not end the period, so the end is the next off,
        // 13:00.
        QTest::newRow("exactly at off") << "S1" << at(11, 0) << at(10, 0) << at(13, 0);
        // One second later is already enough for the 12:00 on to count.
        QTest::newRow("a second after on") << "S1" << at(12, 0, 1) << at(12, 0) << at(13, 0);
        QTest::newRow("a second before off") << "S1" << at(12, 59, 59) << at(12, 0) << at(13, 0);
        QTest::newRow("blanks around serial") << " S1 " << at(10, 30) << at(10, 0) << at(11, 0);
        // An empty serial matches head 4 through its dashes. Its on at 8:00 has no off after it,
        // so the end is the log date, 8:30.
        QTest::newRow("empty serial as dashes") << "" << at(8, 30) << at(8, 0) << at(8, 30);
        // An unknown serial finds no events, so both values equal the log date.
        QTest::newRow("unknown serial") << "S9" << at(10, 30) << at(10, 30) << at(10, 30);
    }
    void period()
    {
        QFETCH(QString, serial);
        QFETCH(double, logDate);
        QFETCH(double, start);
        QFETCH(double, end);
        // Starting at -1 makes a call that leaves either output unset fail the comparison.
        double s = -1, e = -1;
        QVERIFY(modMain::GetPowerPeriod(QStringLiteral("KM-7160"), serial, logDate, s, e));
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }

    void otherModelHasItsOwnEvents()
    {
        double s = -1, e = -1;
        // The lower-case model name still finds head 2, whose only events are on 11:30 and off
        // 11:40.
        QVERIFY(modMain::GetPowerPeriod(QStringLiteral("km-7180"), QStringLiteral("S1"), at(11, 35), s, e));
        QCOMPARE(s, at(11, 30));
        QCOMPARE(e, at(11, 40));
    }

    void logHeadQueryBindsItsValues()
    {
        DbSession db(modMain::DatabasePath());
        // Of the heads for this model, sequences 1, 3 and 4, only 3 has Types other than 7. The
        // lower-case "s1" still matches the row stored as "S1".
        QSqlQuery q = modMain::OpenLogHeadQuery(db, QStringLiteral("SeqNo, Types"), QStringLiteral("KM-7160"),
                                                QStringLiteral("SerialNo = ? AND Types <> ?"), QStringLiteral("SeqNo DESC"),
                                                {QStringLiteral("s1"), 7});
        QVERIFY(q.isActive());
        QVERIFY(q.last());
        QCOMPARE(q.value(0).toInt(), 3);
        QVERIFY(!q.next());

        // A model with a quote is a value like any other.
        QSqlQuery none = modMain::OpenLogHeadQuery(db, QStringLiteral("*"), QStringLiteral("x' OR '1'='1"));
        QVERIFY(none.isActive());
        QVERIFY(!none.next());
        // Values written into the condition, or column and order lists that
        // are not plain names, are refused.
        QVERIFY(!modMain::OpenLogHeadQuery(db, QStringLiteral("*"), QStringLiteral("KM-7160"),
                                           QStringLiteral("SerialNo = 'S1'"))
                     .isActive());
        // A column list that carries a further clause is refused, giving an inactive query.
        QVERIFY(!modMain::OpenLogHeadQuery(db, QStringLiteral("* FROM Power_Event --"), QStringLiteral("KM-7160"))
                     .isActive());
        // An order list holding a second statement is refused the same way.
        QVERIFY(!modMain::OpenLogHeadQuery(db, QStringLiteral("*"), QStringLiteral("KM-7160"), {},
                                           QStringLiteral("Dates; DROP TABLE Leak"))
                     .isActive());
    }
};

KM_TEST_MAIN_CLASS(TestPowerPeriod)
#include "tst_PowerPeriod.moc"
