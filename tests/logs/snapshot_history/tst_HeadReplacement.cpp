#include "foundation/DbSession.h"
#include "logs/common/LogStore.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <optional>

namespace {

LogHeader HistoryHead()
{
    LogHeader h;
    h.Names = QStringLiteral("Calibration Histories");
    h.Dates = 46000.5;
    h.FolderID = QStringLiteral("-----");
    h.UserID = QStringLiteral("USER01");
    h.StationID = QStringLiteral("ST01");
    h.SerialNo = QStringLiteral("SN0001");
    h.Gas[0].Name = QStringLiteral("O2");
    h.Gas[0].Unit = QStringLiteral("%");
    h.Gas[0].Full = 25.0f;
    h.Gas[0].Alarm = 19.5f;
    return h;
}

// Every column of the head row, as text.
QStringList HeadRow(DbSession &db)
{
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = 1"));
    QStringList out;
    if (!q.next())
        return out;
    for (int k = 0; k < q.record().count(); ++k)
        out << (q.value(k).isNull() ? QStringLiteral("<null>") : q.value(k).toString());
    return out;
}

} // namespace

// A history head is put in place of the stored one at every store; a stored
// row that already holds the same values is left unwritten, and any other
// is written as it would be inserted.
class TestHeadReplacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headIsRewrittenOnlyWhenItChanges_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("inBatch"); // the head was written and committed in this import batch
        for (bool inBatch : {false, true}) {
            auto row = [&](const char *tag, int change, bool written) {
                QTest::addRow("%s%s", tag, inBatch ? ", written in the batch" : "") << change << written << inBatch;
            };
            row("the same head", 0, false);
            row("a later date", 1, true);
            row("the next log number", 6, true);
            row("a changed alarm level", 2, true);
            row("a name in other case", 3, true);
            if (!inBatch) {
                row("a column the head leaves out holds a value", 4, true);
                row("a blank unit stored as null", 5, true);
            }
        }
    }
    void headIsRewrittenOnlyWhenItChanges()
    {
        QFETCH(int, change);
        QFETCH(bool, written);
        QFETCH(bool, inBatch);
        PreparedDatabase prepared;
        QVERIFY(prepared.isReady());
        std::optional<DbBatch> batch;
        if (inBatch)
            batch.emplace(modMain::DatabasePath());
        DbSession db(modMain::DatabasePath());
        const QString model = QStringLiteral("KM-7160");
        QString error;
        LogHeader h = HistoryHead();
        QVERIFY(db.begin());
        QVERIFY2(logstore::InsertLogHead(db, 1, h, 3, 7, model, false, &error), qPrintable(error));
        QVERIFY(db.commit());
        logstore::RememberHead(db, 1, h, 3, 7, model, false);
        if (change == 4)
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_head SET Last = 45000 WHERE SeqNo = 1")));
        if (change == 5)
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_head SET Gas2Unit = NULL WHERE SeqNo = 1")));
        const QStringList before = HeadRow(db);
        if (change == 1)
            h.Dates += 1.0 / 86400;
        if (change == 2)
            h.Gas[0].Alarm = 18.0f;
        if (change == 3)
            h.Names = QStringLiteral("calibration histories");
        if (change == 6)
            h.LogNo += 1;
        // A row left alone is never deleted: the trigger would refuse it.
        if (!written)
            QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Log_head "
                                           "BEGIN SELECT RAISE(ABORT, 'rewritten'); END")));
        QVERIFY2(logstore::ReplaceLogHead(db, 1, h, 3, 7, model, false, &error), qPrintable(error));
        // In the batch the row is known and not read back.
        if (batch)
            QVERIFY(!batch->statements().contains(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ?")));

        // What is stored is what an insert of the head on an empty table stores.
        const QStringList after = HeadRow(db);
        QVERIFY(db.exec(QStringLiteral("DROP TRIGGER IF EXISTS keep")));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM Log_head")));
        QVERIFY(logstore::InsertLogHead(db, 1, h, 3, 7, model, false, &error));
        QCOMPARE(after, HeadRow(db));
        QCOMPARE(after != before, written);
    }
};

KM_TEST_MAIN_CLASS(TestHeadReplacement)
#include "tst_HeadReplacement.moc"
