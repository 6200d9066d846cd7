#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the property grid vfgLog (ShowLogProperties) into the window.
void InstallPropertyGrid(frmMain &window)
{
    Q_UNUSED(window);
}

} // namespace PageInstallers
