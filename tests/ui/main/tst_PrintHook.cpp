/*
 * Prints the history page's calibration due list through the window's `GoPrinter` hook. A printer
 * choice built without a file acts as a cancel: the hook returns false after asking once. A choice
 * naming a PDF file makes the hook succeed without any message. The PDF's text, extracted by the
 * external pdftotext tool, must carry the grid's heading, a cell value and the calibration
 * caption.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "print/PrinterChoice.h"
#include "print/frmPrint.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/main/frmMain.h"

#include <QFile>
#include <QProcess>
#include <QTest>

class TestPrintHook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
    }

    // A page that does not link the print library prints its due list
    // through the window's hook; a cancelled choice prints nothing.
    void dueListThroughTheHook()
    {
        TempDataFolder dir;
        km::ScriptedMessages messages;
        frmMain w;
        GridControl *grid = w.pages().history.vfgHistory;
        QVERIFY(grid);
        grid->setRows(2);
        grid->setCols(10);
        // Ten headings over one data row v0 to v9, so "v9" can only come from the last column.
        const QStringList heads = QStringLiteral("No.|SerialNo|UserID|StationID|A|B|C|D|E|Last Download").split(QLatin1Char('|'));
        for (int c = 0; c < 10; ++c) {
            grid->setTextMatrix(0, c, heads.at(c));
            grid->setTextMatrix(1, c, QStringLiteral("v%1").arg(c));
        }
        PrintRequest r;
        r.DataType = PrintKind::CalibrationDueList;
        r.frmObj = grid;
        QVERIFY(w.services().GoPrinter);

        km::PdfPrinterChoice cancel;
        QVERIFY(!w.services().GoPrinter(r));
        QCOMPARE(cancel.asked, 1);

        km::PdfPrinterChoice choice(dir.file(QStringLiteral("due.pdf")));
        QVERIFY(w.services().GoPrinter(r));
        QVERIFY(messages.shown.isEmpty());
        QProcess p;
        // `-layout` keeps the column order and "-" sends the text to standard output; the wait
        // allows up to 60 seconds.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), choice.file, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // This caption is not in the grid, so it must come from the due-list print layout.
        QVERIFY(text.contains(QStringLiteral("(Last Calibration)")));
        QVERIFY(text.contains(QStringLiteral("Last Download")));
        QVERIFY(text.contains(QStringLiteral("v9")));
    }
};

KM_TEST_MAIN_CLASS(TestPrintHook)
#include "tst_PrintHook.moc"
