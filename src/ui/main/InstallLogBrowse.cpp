#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the Log Browse page (ShowTrendGraph) into the window.
void InstallLogBrowse(frmMain &window)
{
    Q_UNUSED(window);
}

} // namespace PageInstallers
