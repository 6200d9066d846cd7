#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the print window (GoPrinter) into the window.
void InstallPrintWindow(frmMain &window)
{
    Q_UNUSED(window);
}

} // namespace PageInstallers
