#include "ui/main/PageInstallers.h"

#include "ui/main/frmMain.h"
#include "ui/properties/PropertyGrid.h"

#include <QPushButton>

namespace PageInstallers {

// Plugs the property grid vfgLog (ShowLogProperties) into the window.
void InstallPropertyGrid(frmMain &window)
{
    const PageContext ctx = window.pageContext();
    const DataPageControls &d = ctx.controls.data;
    // Detail stays off until a stored log is chosen.
    d.cmdDetail->setEnabled(false);
    MainState &state = ctx.state;
    PageServices &services = ctx.services;
    auto *page = new PropertyGrid({d.vfgLog, d.cmdDetail, d.cmdLogInst}, ctx.browse,
                                  [&state] { return state.DatabasePath; },
                                  [&services] {
                                      if (services.LayoutWindow)
                                          services.LayoutWindow();
                                  },
                                  &window);
    services.ShowLogProperties = [page](const QString &key, const QString &model) {
        page->ShowLogProperties(key, model);
    };
}

} // namespace PageInstallers
