/*
 * Drives a full main window over a temporary data folder: it loads the window, imports a saved
 * memory image and opens the data page. It then feeds the property grid two log keys through the
 * window's services, and after each it checks the grid's shape, the Detail button and the column
 * widths. The working directory points at the temporary folder while the window lives, and the
 * inner scope destroys the window before the old directory comes back.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "support/FullImage.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/main/frmMain.h"

#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The property grid plugged into the window: Detail off at the start, the
// grid filled through the window's hook and its columns sized by their count.
class TestPropertyGridWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hookAndColumns()
    {
        TempDataFolder dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // Settings and language are reset so that no earlier state changes the English texts
        // compared below, such as "Data Count".
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
        // Collects every box the window would show; the test ends by requiring that none appeared.
        km::ScriptedMessages msgs;
        {
            // The inner scope destroys the window before the working directory is restored.
            frmMain w;
            QVERIFY(w.Load());
            w.resize(1400, 900);
            w.show();
            const DataPageControls &d = w.pages().data;
            QVERIFY(!d.cmdDetail->isEnabled());
            // The image must sit in the data folder before the import reads it.
            QVERIFY(imagebuild::FullImage().save(dir.file(QStringLiteral("KM7160.DAT"))));
            w.services().cmdInportDat_Click();
            w.cmdInst_Click(2);
            // The lowest sequence number of a type 1 log, which is the log the import just stored.
            const qint64 seq = DbSession(modMain::DatabasePath())
                                   .scalar(QStringLiteral("SELECT MIN(SeqNo) FROM Log_head WHERE Types = 1"))
                                   .toLongLong();
            QVERIFY(seq > 0);

            // The key is the sequence number and a letter. With " G" the grid takes 5 columns and
            // enables Detail; with "1 I" below it takes 2 and disables it.
            w.services().ShowLogProperties(QString::number(seq) + QStringLiteral(" G"), QStringLiteral("KM-7160"));
            QCOMPARE(d.vfgLog->Cols(), 5);
            QCOMPARE(d.vfgLog->TextMatrix(6, 0), QStringLiteral("Data Count"));
            QVERIFY(d.cmdDetail->isEnabled());
            QCOMPARE(w.BrowseDatas().Types, 1);
            QCOMPARE(qint64(w.BrowseDatas().SeqNo), seq);
            const int width = d.vfgLog->width();
            // The shares widened where a text needs more; the last column takes the rest.
            int total = 0;
            for (int c = 0; c < 5; ++c) {
                for (int r = 0; r < d.vfgLog->Rows(); ++r)
                    if (d.vfgLog->columnSpan(r, c) == 1)
                        QVERIFY(d.vfgLog->TextWidth(r, c) <= d.vfgLog->columnWidth(c));
                total += d.vfgLog->columnWidth(c);
            }
            // The columns together must cover at least the viewport less the width a vertical
            // scroll bar takes.
            QVERIFY(total >= d.vfgLog->viewport()->width() - d.vfgLog->verticalScrollBar()->sizeHint().width());

            w.services().ShowLogProperties(QStringLiteral("1 I"), QStringLiteral("KM-7160"));
            QCOMPARE(d.vfgLog->Cols(), 2);
            QVERIFY(!d.cmdDetail->isEnabled());
            // The first of 2 columns takes 30% of the width measured for the 5-column fill, within
            // 2 pixels: a 1000-pixel grid gives 298 to 302.
            QVERIFY(qAbs(d.vfgLog->columnWidth(0) - 0.3 * width) <= 2);
            QVERIFY(msgs.shown.isEmpty());
        }
        QDir::setCurrent(old);
    }
};

KM_TEST_MAIN_CLASS(TestPropertyGridWindow)
#include "tst_PropertyGridWindow.moc"
