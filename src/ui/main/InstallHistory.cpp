#include "ui/main/PageInstallers.h"

#include "ui/browse/BrowseDatasType.h"
#include "ui/common/PageControls.h"
#include "ui/history/HistoryPage.h"
#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the Calibration History page (ShowCalHistory, ShowBumpHistory, optHistory_Click, optBumpHistory_Click) into
// the window, and the calibration report opened from the Log Browse page's calibration records.
void InstallHistory(frmMain &window)
{
    auto *page = new HistoryPage(window.pageContext(), &window);
    page->setObjectName(QStringLiteral("HistoryPage"));
    PageServices &s = window.services();
    s.ShowCalHistory = [page] { page->ShowCalHistory(); };
    s.ShowBumpHistory = [page] { page->ShowBumpHistory(); };
    s.optHistory_Click = [page](int index) { page->optHistory_Click(index); };
    s.optBumpHistory_Click = [page](int index) { page->optBumpHistory_Click(index); };
    s.btnCertificate_Click = [page, &window](int row) {
        const BrowsePageControls &b = window.pages().browse;
        page->btnCertificate_Click(b.vfgBrowse, b.vfgSummary, window.BrowseDatas().SeqNo, row);
    };
}

} // namespace PageInstallers
