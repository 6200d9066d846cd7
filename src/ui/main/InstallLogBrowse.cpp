#include "ui/main/PageInstallers.h"

#include "ui/browse/LogBrowsePage.h"
#include "ui/common/PageControls.h"
#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the Log Browse page into the window: the Detail button (and the log
// list's double click through it), the redraw of the Data page's views that
// the Data page button runs, and the trend graph.
void InstallLogBrowse(frmMain &window)
{
    auto *page = new browse::LogBrowsePage(window.pageContext(), &window);
    PageServices &s = window.services();
    s.cmdDetail_Click = [page] { page->cmdDetail_Click(); };
    s.ShowTrendGraph = [page] { page->ShowTrendGraph(); };
    // The Data page's own refresh, when one is installed, runs inside the
    // page's redraw (its frame hidden meanwhile).
    std::function<void()> dataViews = s.RefreshLogViews;
    s.RefreshLogViews = [page, dataViews] { page->RefreshLogViews(dataViews); };
    // The report item of the calibration row's popup opens the report for the
    // row the popup was raised on; the history page installs what it does.
    if (QAction *report = window.pages().browse.btnCertificate) {
        QObject::connect(report, &QAction::triggered, page, [page, &window] {
            if (window.services().btnCertificate_Click)
                window.services().btnCertificate_Click(page->CertificateRow());
        });
    }
}

} // namespace PageInstallers
