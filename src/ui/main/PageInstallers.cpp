/*
 * Runs every page installer on the window in a fixed order, navigation first and the detail window
 * last.
 */
#include "ui/main/PageInstallers.h"

namespace PageInstallers {

void InstallAll(frmMain &window)
{
    InstallNavigation(window);
    InstallPropertyGrid(window);
    InstallLogBrowse(window);
    InstallHistory(window);
    InstallInstruments(window);
    InstallOption(window);
    InstallPrintWindow(window);
    InstallDetailWindow(window);
}

} // namespace PageInstallers
