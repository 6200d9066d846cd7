#include "DownloadRig.h"
#include "platform/Clock.h"
#include "support/FullImage.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"
#include "ui/main/ImageImport.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

// An import's cost must not grow with what other detectors have stored:
// every look-up it makes runs on an index, and a look-up of Log_head on the
// primary key or on an index narrowed to one detector (serial number first)
// or to one trend folder.
class TestImportQueryPlans : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyLookupOfAnImportRunsOnAnIndex()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        QVERIFY(imagebuild::FullImage().save(db.imagePath()));
        ScriptedDetector link;
        clsInstrument instrument;
        instrument.setSerialNo(QStringLiteral("SN0001"));
        ImageImport import(link, {});
        import.ImageFilePath = db.imagePath();
        import.Instrument = &instrument;
        QStringList statements;
        {
            // The first import stores; the second, a minute later, finds
            // every log stored and dates the event and history heads anew.
            km::ManualClock clock;
            km::ScopedClock scoped(&clock);
            DbBatch batch(modMain::DatabasePath());
            QVERIFY(import.ImportAll());
            clock.setNow(clock.now().addSecs(60));
            QVERIFY(import.ImportAll());
            statements = batch.statements();
        }
        QStringList lookups;
        for (const QString &sql : std::as_const(statements))
            if (!sql.startsWith(QLatin1String("INSERT")))
                lookups << sql;
        // The duplicate tests of every kind, the head look-ups and the keys.
        for (const char *expected : {"SELECT SeqNo FROM Log_head WHERE Dates >= ?", "SELECT SeqNo FROM Log_head WHERE UserID = ?",
                                     "FROM Alarm_Event WHERE RelNo = ?", "FROM Trouble_Event WHERE RelNo = ?",
                                     "FROM Power_Event WHERE RelNo = ?", "FROM Bump WHERE RelNo = ?",
                                     "UPDATE Log_head SET Dates = ? WHERE UserID = ?", "WHERE SeqNo = ?",
                                     "SELECT MAX(SeqNo) FROM Log_head",
                                     "SELECT Names FROM Log_head WHERE FolderID = ?"})
            QVERIFY2(!lookups.filter(QLatin1String(expected)).isEmpty(), expected);
        // The free trend name reads only the folder's names in reach of the
        // log's own, not every name of the month.
        const QStringList nameLookups = lookups.filter(QLatin1String("SELECT Names FROM Log_head WHERE FolderID = ?"));
        QCOMPARE(nameLookups.size(), 1);
        QVERIFY2(nameLookups.first().contains(QLatin1String("Names >= ? AND Names < ?")), qPrintable(nameLookups.first()));

        const QRegularExpression byDetector(QStringLiteral(
            R"(^SEARCH Log_head( USING (COVERING )?INDEX \w+ \((SerialNo|FolderID)=\?| USING INTEGER PRIMARY KEY|$))"));
        DbSession s(modMain::DatabasePath());
        for (const QString &sql : std::as_const(lookups)) {
            // The plan does not depend on the values; nulls fill the places.
            const QVariantList values(sql.count(u'?'), QVariant());
            QSqlQuery plan = s.select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
            QVERIFY2(plan.isActive(), qPrintable(sql));
            QStringList steps;
            while (plan.next())
                steps << plan.value(3).toString();
            const QString shown = sql + QStringLiteral("\n  ") + steps.join(QStringLiteral("\n  "));
            QVERIFY2(!steps.isEmpty(), qPrintable(shown));
            for (const QString &step : std::as_const(steps)) {
                QVERIFY2(!step.startsWith(QLatin1String("SCAN")), qPrintable(shown));
                if (step.startsWith(QLatin1String("SEARCH Log_head")))
                    QVERIFY2(byDetector.match(step).hasMatch(), qPrintable(shown));
                if (nameLookups.contains(sql))
                    QVERIFY2(step.contains(QLatin1String("Names>?")), qPrintable(shown));
            }
        }
    }
};

KM_TEST_MAIN_CLASS(TestImportQueryPlans)
#include "tst_ImportQueryPlans.moc"
