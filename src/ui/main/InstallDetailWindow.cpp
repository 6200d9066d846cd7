#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// The detail window's opener: the request a page makes, with the Log Browse
// page's view state added here, since the detail window takes it over.
void InstallDetailWindow(frmMain &window)
{
    window.services().ShowDetailWindow = [&window](qint64 seqNo, qint32 kind, const QString &model, double baseDate) {
        const DetailRequest request{seqNo, kind, baseDate, model, window.BrowseView()};
        Q_UNUSED(request);
    };
}

} // namespace PageInstallers
