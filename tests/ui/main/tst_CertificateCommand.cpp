/*
 * Checks the calibration report command of the main window against a prepared database. Each test
 * stores a log and a calibration record, fills the Log Browse grids as they look while that record
 * is shown, and registers an answer for the modal report window before the command is triggered.
 * That order matters: the command blocks in the modal window, so only the registered handler can
 * answer it. The tests then check the number shown, the rows of T_CERTIFICATE, how often a printer
 * was chosen, and the text of the printed PDF.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "print/PrinterChoice.h"
#include "support/ModalPoll.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/common/PageControls.h"
#include "ui/history/frmCertificate.h"
#include "ui/main/frmMain.h"
#include "platform/widgets/GridControl.h"

#include <QApplication>
#include <QScopeGuard>
#include <functional>
#include <memory>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// The Log Browse grids while a calibration history with one record is shown.
void FillBrowse(const BrowsePageControls &b, qint64 recordKey, const QString &when = QStringLiteral("2026/03/01 14:30:05"))
{
    // Nine columns: eight headed ones and a ninth, unheaded, that carries recordKey on row 1 only;
    // row 2 is the After line of the same record and carries no key.
    GridControl *g = b.vfgBrowse;
    g->setRows(3);
    g->setCols(9);
    const QStringList heads{"No", "Date/Time", "", "OXY(25.0vol%)", "H2S(30.0ppm)", "----(---)", "----(---)", "----(---)"};
    for (int c = 0; c < heads.size(); ++c)
        g->setTextMatrix(0, c, heads.at(c));
    g->SetGridRowCells(1, 0, false, {1, when, "Before", "20.1", "0.0", "-----", "-----", "-----",
                                     recordKey});
    g->SetGridRowCells(2, 0, false, {"", "", "After", "20.9", "0.0", "-----", "-----", "-----"});
    // Rows 1 to 3 of five hold the summary pairs; the serial number matches the SerialNo that
    // StoreRecord and the first test write.
    GridControl *s = b.vfgSummary;
    s->setRows(5);
    s->setCols(2);
    s->SetGridRowCells(1, 0, false, {"Serial No.", "SN-77"});
    s->SetGridRowCells(2, 0, false, {"Station ID", "ST-1"});
    s->SetGridRowCells(3, 0, false, {"User ID", "USER-1"});
}

// A calibration history log 5 with record 11 of the date given.
void StoreRecord(double date)
{
    DbSession s(modMain::DatabasePath());
    // The log's SeqNo 5 is the record's RelNo, which ties record 11 to the log that the tests
    // select with BrowseDatas().SeqNo.
    QVERIFY(s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, SerialNo, Types) VALUES (5, 'SN-77', 3)")));
    QVERIFY(s.exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, Dates) VALUES (11, 5, ?)"), {date}));
}

// The handler runs once a frmCertificate comes up modal, so it must be registered before the click
// that opens it.
void WhenReportShown(std::function<void(frmCertificate *)> answer) { WhenModalShown<frmCertificate>(std::move(answer)); }

// Answers the report window once it is up: types the executor and leaves by
// the button named.
void AnswerReport(const QString &button, const QString &executor, QString *numberShown)
{
    // The handler captures by value, but numberShown is the caller's pointer and must outlive the
    // report window.
    WhenReportShown([=](frmCertificate *w) {
        *numberShown = w->lblNumber_val->text();
        w->txtEXEC->setText(executor);
        // The observations are typed with a bare newline; the first test expects them stored as
        // "first\r\nsecond".
        w->txtOBSERV->setPlainText(QStringLiteral("first\nsecond"));
        w->findChild<QPushButton *>(button)->click();
    });
}

QString PdfText(const QString &file)
{
    // pdftotext must be on the path; "-" sends the text to standard output. When it is missing the
    // output is empty, and each contains check fails with the page it printed.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished();
    // The font may set "ff" and the like as one ligature glyph (a random number
    // holds them now and then): compatibility-normalise it back to letters.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class TestCertificateCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportIsNumberedStoredAndPrinted()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        km::ScriptedMessages messages;
        QTemporaryDir dir;
        km::PdfPrinterChoice choice(dir.filePath(QStringLiteral("report.pdf")));
        // 5 and 11 must agree with the SeqNo and record key given to the window and grids below.
        qint64 relNo = 0, recordKey = 0;
        {
            DbSession s(modMain::DatabasePath());
            QVERIFY(s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, SerialNo, Types) VALUES (5, 'SN-77', 3)")));
            QVERIFY(s.exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, Dates) VALUES (11, 5, 46082.6)")));
            relNo = 5;
            recordKey = 11;
        }
        frmMain w;
        // The window is never loaded here, so the database path and the selected log are set by
        // hand.
        w.DatabasePath = modMain::DatabasePath();
        w.BrowseDatas().SeqNo = qint32(relNo);
        FillBrowse(w.pages().browse, recordKey);
        // The number a report shows is this GUID followed by "-" and the certificate's number.
        const QString guid = modMain::CertificateGuid();

        // Closed: nothing stored, nothing printed.
        QString shown;
        AnswerReport(QStringLiteral("cmdClose"), QStringLiteral("nobody"), &shown);
        // Row 1 is the Before line, the one that carries the record key.
        w.services().btnCertificate_Click(1);
        // Closing still shows the number the report would get, "-1", yet stores and prints
        // nothing.
        QCOMPARE(shown, guid + QStringLiteral("-1"));
        QCOMPARE(choice.asked, 0);
        // This session stays open for the checks of every later step.
        DbSession check(modMain::DatabasePath());
        QCOMPARE(check.scalar(QStringLiteral("SELECT COUNT(*) FROM T_CERTIFICATE")).toInt(), 0);

        // Print: stored as number 1 for this detector and calibration, then printed.
        AnswerReport(QStringLiteral("cmdPrint"), QStringLiteral("O'Neil"), &shown);
        w.services().btnCertificate_Click(1);
        QCOMPARE(shown, guid + QStringLiteral("-1"));
        QCOMPARE(choice.asked, 1);
        // The apostrophe in O'Neil checks that the executor reaches the database intact.
        QCOMPARE(check.scalar(QStringLiteral("SELECT EXECUTOR FROM T_CERTIFICATE WHERE C_NUMBER = 1 AND RelNo = 5 "
                                             "AND SeqNo = 11 AND SerialNo = 'SN-77'"))
                     .toString(),
                 QStringLiteral("O'Neil"));
        QCOMPARE(check.scalar(QStringLiteral("SELECT OBSERVATIONS FROM T_CERTIFICATE")).toString(),
                 QStringLiteral("first\r\nsecond"));
        const QString page = PdfText(choice.file);
        for (const QString &s : {QStringLiteral("CALIBRATION REPORT"), guid + QStringLiteral("-1"),
                                 QStringLiteral("SN-77"), QStringLiteral("O'Neil"), QStringLiteral("0-25.0vol%"),
                                 modDate::ShortDate(46082.6), QStringLiteral("second"), QStringLiteral("1/1")})
            QVERIFY2(page.contains(s), qPrintable(s + QStringLiteral(" not in: ") + page));
        // The record's time of day is not printed, only its date.
        QVERIFY(!page.contains(QStringLiteral("14:30:05")));

        // Opened again: the same number and texts.
        QString executorShown;
        // Reopened, the stored row is read back: the same number, and the executor filled in from
        // it.
        WhenReportShown([&](frmCertificate *r) {
            shown = r->lblNumber_val->text();
            executorShown = r->txtEXEC->text();
            r->cmdClose->click();
        });
        w.services().btnCertificate_Click(1);
        QCOMPARE(shown, guid + QStringLiteral("-1"));
        QCOMPARE(executorShown, QStringLiteral("O'Neil"));
        // No message box appeared in any of the three openings.
        QVERIFY(messages.shown.isEmpty());
    }

    // The issue date is the record's date in the short date form of the
    // user's locale, however the locale writes its dates and times.
    void issueDateInTheLocalesShortForm_data()
    {
        // Each row gives the short date form the locale writes for 28 March 2024.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("issueDate");
        QTest::newRow("C") << "C" << "28 Mar 2024";
        QTest::newRow("hu_HU") << "hu_HU" << "2024. 03. 28.";
        QTest::newRow("ko_KR") << "ko_KR" << "24. 3. 28.";
        QTest::newRow("sk_SK") << "sk_SK" << "28. 3. 2024";
        QTest::newRow("en_US") << "en_US" << "3/28/24";
        QTest::newRow("ja_JP") << "ja_JP" << "2024/03/28";
    }
    void issueDateInTheLocalesShortForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, issueDate);
        // before keeps the default locale; the scope guard restores it even when a check ends the
        // test early.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        PreparedDatabase db;
        QVERIFY(db.isReady());
        km::ScriptedMessages messages;
        QTemporaryDir dir;
        km::PdfPrinterChoice choice(dir.filePath(QStringLiteral("report.pdf")));
        // The record has a time of 08:00, which the issue date must not show.
        const double recorded = modDate::MakeDate(2024, 3, 28, 8, 0, 0);
        StoreRecord(recorded);
        frmMain w;
        w.DatabasePath = modMain::DatabasePath();
        w.BrowseDatas().SeqNo = 5;
        // The record table shows the date as every table does.
        FillBrowse(w.pages().browse, 11, modDate::GeneralDate(recorded));
        QString shown;
        WhenReportShown([&shown](frmCertificate *r) {
            shown = r->lblDate_val->text();
            QTest::mouseClick(r->cmdPrint, Qt::LeftButton);
        });
        // The Report action passes CertificateRow to the command, so it is set before the trigger.
        w.CertificateRow = 1;
        w.pages().browse.btnCertificate->trigger();
        QCOMPARE(shown, issueDate);
        QCOMPARE(choice.asked, 1);
        // PdfText runs a second time only to print the page when the check fails.
        QVERIFY2(PdfText(choice.file).contains(issueDate), qPrintable(PdfText(choice.file)));
    }

    // Return typed after the executor's name neither stores nor prints:
    // only a click on Print does.
    void returnInTheReportWindowStoresNothing()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        km::ScriptedMessages messages;
        QTemporaryDir dir;
        km::PdfPrinterChoice choice(dir.filePath(QStringLiteral("report.pdf")));
        StoreRecord(46082.6);
        frmMain w;
        w.DatabasePath = modMain::DatabasePath();
        w.BrowseDatas().SeqNo = 5;
        FillBrowse(w.pages().browse, 11);
        auto rows = [] {
            DbSession check(modMain::DatabasePath());
            return check.scalar(QStringLiteral("SELECT COUNT(*) FROM T_CERTIFICATE")).toInt();
        };
        bool openAfterReturn = false, defaultButton = false;
        int rowsAfterReturn = -1, askedAfterReturn = -1;
        WhenReportShown([&](frmCertificate *r) {
            // A default or auto-default button would be clicked by Return, so none may exist.
            for (QPushButton *b : r->findChildren<QPushButton *>())
                defaultButton = defaultButton || b->isDefault() || b->autoDefault();
            r->txtEXEC->setFocus();
            QTest::keyClicks(r->txtEXEC, QStringLiteral("J. Smith"));
            // Both the main Return key and the keypad Enter key are sent.
            QTest::keyClick(r->txtEXEC, Qt::Key_Return);
            QTest::keyClick(r->txtEXEC, Qt::Key_Enter);
            // These snapshots are taken while the window is still up, before the click on Print.
            openAfterReturn = r->isVisible();
            rowsAfterReturn = rows();
            askedAfterReturn = choice.asked;
            QTest::mouseClick(r->cmdPrint, Qt::LeftButton);
        });
        w.CertificateRow = 1;
        w.pages().browse.btnCertificate->trigger();
        QVERIFY(!defaultButton);
        QVERIFY(openAfterReturn);
        QCOMPARE(rowsAfterReturn, 0);
        QCOMPARE(askedAfterReturn, 0);
        // The click on Print stores the name typed and prints.
        QCOMPARE(rows(), 1);
        QCOMPARE(choice.asked, 1);
        DbSession check(modMain::DatabasePath());
        QCOMPARE(check.scalar(QStringLiteral("SELECT EXECUTOR FROM T_CERTIFICATE")).toString(),
                 QStringLiteral("J. Smith"));
    }

    // The popup's "Report" item reaches the report command with the row the
    // popup was raised on.
    void reportItemOpensTheReportOfItsRow()
    {
        frmMain w;
        int asked = -1;
        // The command is replaced by a recorder, so no report window opens and no database is
        // needed.
        w.services().btnCertificate_Click = [&asked](int row) { asked = row; };
        w.CertificateRow = 3;
        QVERIFY(w.pages().browse.btnCertificate);
        w.pages().browse.btnCertificate->trigger();
        QCOMPARE(asked, 3);
    }
};

KM_TEST_MAIN_CLASS(TestCertificateCommand)
#include "tst_CertificateCommand.moc"
