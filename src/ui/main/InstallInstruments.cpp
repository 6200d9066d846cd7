#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the Instruments page (ShowInstrument) into the window.
void InstallInstruments(frmMain &window)
{
    Q_UNUSED(window);
}

} // namespace PageInstallers
