/*
 * Checks DbBatch together with DbSession on a file in a temporary folder. While a batch is open,
 * separate sessions on the same path commit or drop their own transactions. Closing the batch
 * leaves one database file in delete journal mode. A path with no database stays absent.
 */
#include "foundation/DbSession.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

class TestDbBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionsShareTheBatchAndEachLogKeepsItsTransaction()
    {
        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("KM7160.mdb"));
        {
            DbSession s(path, DbSession::Mode::Create);
            QVERIFY(s.exec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
        }
        {
            // Sessions opened while the batch lives share it; the batch's scope ends before the
            // file checks below.
            DbBatch batch(path);
            QVERIFY(batch.isOpen());
            {
                DbSession s(path);
                DbTransaction tx(s);
                QVERIFY(s.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {1}));
                QVERIFY(tx.commit());
            }
            {
                // A log whose store fails leaves nothing behind.
                DbSession s(path);
                // The transaction ends without commit, so the insert of 2 is dropped and the count
                // stays 1.
                DbTransaction tx(s);
                QVERIFY(s.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {2}));
            }
            DbSession s(path);
            QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
        }
        // Flushed into the one database file, with no side files left.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        DbSession after(path);
        QCOMPARE(after.scalar(QStringLiteral("SELECT SUM(v) FROM t")).toInt(), 1);
        // Once the batch is gone the file is back in delete journal mode.
        QCOMPARE(after.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }

    void missingDatabaseStaysMissing()
    {
        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("none.mdb"));
        DbBatch batch(path);
        // Neither the batch nor a session in the default mode creates the file.
        QVERIFY(!batch.isOpen());
        DbSession s(path);
        QVERIFY(!s.isOpen());
        QVERIFY(!QFile::exists(path));
    }
};

KM_TEST_MAIN_CLASS(TestDbBatch)
#include "tst_DbBatch.moc"
