#include "graph/uclTvqGraph.h"
#include "platform/widgets/GridControl.h"
#include "platform/widgets/Twips.h"
#include "support/ModalPoll.h"
#include "support/TestRegistry.h"
#include "ui/common/PageControls.h"
#include "ui/detail/DetailLogs.h"
#include "ui/detail/frmIntermittence.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>


// The main window's detail hook opens the window modally with the Log
// Browse page's view, and returns once it is closed.
class TestDetailOpener : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithThePageView()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const qint64 seq = detailfix::StoreAlarm(detailfix::StandardHeader(), 720);
        QVERIFY(seq > 0);
        frmMain w;
        w.show(); // its frame counts in the size the detail window takes
        const BrowsePageControls &b = w.pages().browse;
        b.optBrowse[1]->setChecked(true);
        b.chkBrowse[6]->setChecked(false);
        b.vfgSummary->show();
        bool graphShown = false, summaryShown = false, cursor = true;
        QSize size;
        WhenModalShown<detail::frmIntermittence>([&](detail::frmIntermittence *d) {
            graphShown = !d->tvqGraph->isHidden() && d->vfgBrowse->isHidden();
            summaryShown = !d->vfgSummary->isHidden();
            cursor = d->chkBrowse[6]->isChecked();
            size = d->frameGeometry().size();
            d->cmdBrowse[4]->click();
        });
        w.services().ShowDetailWindow(seq, 2, detailfix::kModel, 0);
        QVERIFY(graphShown);
        QVERIFY(summaryShown);
        QVERIFY(!cursor);
        // The main window's size, or the window's smallest.
        QCOMPARE(size.width(), qMax(w.frameGeometry().width(), Twips::ToPixels(detail::frmIntermittence::kMinWidth)));
        QCOMPARE(size.height(), qMax(w.frameGeometry().height(), Twips::ToPixels(detail::frmIntermittence::kMinHeight)));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

KM_TEST_MAIN_CLASS(TestDetailOpener)
#include "tst_DetailOpener.moc"
