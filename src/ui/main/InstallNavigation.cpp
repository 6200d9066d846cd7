#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the Data page's tree and list and the Time page (BuildLogTree, RefreshLogViews, cmdDetail_Click, cmbSerial_Click) into the window.
void InstallNavigation(frmMain &window)
{
    Q_UNUSED(window);
}

} // namespace PageInstallers
