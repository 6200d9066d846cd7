#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the Calibration History page (ShowCalHistory, ShowBumpHistory, optHistory_Click, optBumpHistory_Click) into the window.
void InstallHistory(frmMain &window)
{
    Q_UNUSED(window);
}

} // namespace PageInstallers
