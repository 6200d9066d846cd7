/*
 * Damages a stored interval-trend log and checks that a graph print of it fails cleanly. It
 * imports a full memory image, finds the first interval-trend log, and overwrites one sample time
 * in its trend file. It then reloads the log and prints a graph of it. The job must return false,
 * show exactly one message naming the file, and leave no PDF.
 */
#include "PrintRig.h"

#include "foundation/ResText.h"
#include "foundation/modTrendFile.h"
#include "logs/trend/clsInterval.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

// A graph print of a trend log whose file holds a sample time no graph can
// place: nothing is printed, and the user is told the file is damaged.
class TestPrintDamagedTrend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void damagedTrendFileIsNotPrinted()
    {
        PrintRig rig;
        QVERIFY(rig.db.isReady());
        QVERIFY(rig.ImportFullImage());
        // FirstLog returns the smallest SeqNo of that kind, 0 when none was imported.
        const qint64 seqNo = rig.FirstLog(PrintKind::IntervalTrend);
        QString path;
        {
            DbSession db(modMain::DatabasePath());
            QSqlQuery q = db.select(QStringLiteral("SELECT Names, FolderID FROM Log_head WHERE SeqNo = ?"), {seqNo});
            QVERIFY(q.next());
            // The trend file path is built from the head row's FolderID and Names, in that order
            // of arguments.
            path = modTrendFile::TrendFilePath(q.value(1).toString(), q.value(0).toString());
        }
        {
            // The QFile is scoped so it is closed and flushed before the log reloads from the same
            // file.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(modTrendFile::PutTrendValue(2, f, 1, 77.0f, 0.0)); // 1899-12-30
        }
        clsInterval log;
        log.setModelName(QString::fromLatin1(PrintRig::Model));
        log.setSeqNo(seqNo);
        QVERIFY(log.ReLoad());
        // The reload must still succeed with the damaged sample in place; the failure is expected
        // only from the print.
        QVERIFY(log.DataCount() > 2);

        frmPrint &f = rig.form;
        f.DataType = PrintKind::IntervalTrend;
        f.PrintType = -1;
        f.ModelName = QString::fromLatin1(PrintRig::Model);
        f.SeqNo = qint16(seqNo);
        f.IntervalData = &log;
        QVERIFY(!f.GoPrinter());
        QCOMPARE(rig.messages.shown.size(), 1);
        // The expected text nests ResText(20018, path) inside ResText(5390, …), so the message
        // carries the damaged file's path.
        QCOMPARE(rig.messages.shown.first().text, modMain::ResText(5390, modMain::ResText(20018, path)));
        QVERIFY(!QFile::exists(rig.pdf()));
    }
};

KM_TEST_MAIN_CLASS(TestPrintDamagedTrend)
#include "tst_PrintDamagedTrend.moc"
