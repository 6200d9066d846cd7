#pragma once

class frmMain;

// Each page plugs into the main window through an installer of its own, run
// once when the window has built its controls (after the download control).
// An installer makes its page's object from frmMain::pageContext() (the typed
// controls, the hooks, the shared state, the browse selection and the
// instrument) and fills the hooks that the page answers in
// frmMain::services(). One file per installer: Install<Page>.cpp.
namespace PageInstallers {

void InstallNavigation(frmMain &window);   // Data page tree and list, Time page
void InstallPropertyGrid(frmMain &window); // vfgLog
void InstallLogBrowse(frmMain &window);    // Log Browse page
void InstallHistory(frmMain &window);      // Calibration History page
void InstallInstruments(frmMain &window);  // Instruments page
void InstallOption(frmMain &window);       // Option page
void InstallPrintWindow(frmMain &window);  // GoPrinter
void InstallDetailWindow(frmMain &window); // ShowDetailWindow

// All of the above, in this order.
void InstallAll(frmMain &window);

} // namespace PageInstallers
