#include "ui/main/PageInstallers.h"

#include "ui/detail/frmIntermittence.h"
#include "ui/main/frmMain.h"

namespace PageInstallers {

// The detail window's opener: the log a page found near an event, with the
// Log Browse page's view state, shown modally over the main window. The
// event's time is not needed: the window shows the whole log.
void InstallDetailWindow(frmMain &window)
{
    window.services().ShowDetailWindow = [&window](qint64 seqNo, qint32 kind, const QString &model, double) {
        detail::frmIntermittence detailWindow(seqNo, kind, model, window.BrowseView(), &window);
        detailWindow.ShowModal();
    };
}

} // namespace PageInstallers
