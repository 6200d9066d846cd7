/*
 * Builds the Instruments page with the window's instrument and a status hook, and registers its
 * ShowInstrument with the window's services.
 */
#include "ui/main/PageInstallers.h"

#include "link/uclKmif.h"
#include "ui/main/frmMain.h"
#include "ui/settings/InstrumentsPage.h"

namespace PageInstallers {

// Plugs the Instruments page (ShowInstrument) into the window.
void InstallInstruments(frmMain &window)
{
    InstrumentsPage::Hooks hooks;
    frmMain *w = &window;
    // Reads the link's status at each call, not once.
    hooks.LinkStatus = [w] { return w->uclKM7150().Status(); };
    auto *page = new InstrumentsPage(window.pages().instruments, window.Instrument(), hooks, &window);
    page->setObjectName(QStringLiteral("InstrumentsPage"));
    window.services().ShowInstrument = [page] { page->ShowInstrument(); };
}

} // namespace PageInstallers
