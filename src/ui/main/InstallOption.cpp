#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the Option page (ShowOptionSettings) into the window.
void InstallOption(frmMain &window)
{
    Q_UNUSED(window);
}

} // namespace PageInstallers
