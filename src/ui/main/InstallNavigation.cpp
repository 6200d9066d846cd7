/*
 * Builds the Data page's navigation and the Time page, copying their controls out of the window's
 * page context and reaching the window's state, browse data and services through hooks. The pages
 * are owned by the window, and their entry points are then registered in the services.
 */
#include "ui/main/PageInstallers.h"

#include "link/uclKmif.h"
#include "platform/widgets/GridControl.h"
#include "ui/main/frmMain.h"
#include "ui/navigation/LogNavigation.h"
#include "ui/navigation/TimePage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace PageInstallers {

// Plugs the Data page's tree and list and the Time page into the window: the
// pages get their controls and the window's members through hooks, and
// answer BuildLogTree and cmbSerial_Click.
void InstallNavigation(frmMain &window)
{
    PageContext ctx = window.pageContext();
    const DataPageControls &d = ctx.controls.data;
    LogNavigation::Controls c;
    c.tvwLog = d.tvwLog;
    c.lvwLog = d.lvwLog;
    c.vfgLog = d.vfgLog;
    c.cmdDetail = d.cmdDetail;
    c.cmdLogInst = d.cmdLogInst;
    c.chkLog = d.chkLog;
    c.chkRawData = d.chkRawData;
    // Every command button the navigation's array holds is copied, in the same order.
    for (size_t i = 0; i < c.cmdInst.size(); ++i)
        c.cmdInst[i] = ctx.controls.cmdInst[i];
    c.mnuDeletes = d.mnuDeletes;
    c.mnuDelete = d.mnuDelete;

    PageServices &services = ctx.services;
    MainState &state = ctx.state;
    BrowseDatasType &browse = ctx.browse;
    LogNavigation::Hooks h;
    h.DatabasePath = [&state] { return state.DatabasePath; };
    // Returns a reference, so the navigation can set and clear the window's dirty flag itself.
    h.TreeDirty = [&state]() -> bool & { return state.TreeDirty; };
    h.LinkModelName = [&window] { return window.uclKM7150().ModelName(); };
    h.BrowseDatas = [&browse]() -> BrowseDatasType & { return browse; };
    // These forwarding hooks look the service up at each call, so a service installed later is
    // still reached, and an empty one does nothing.
    h.ShowLogProperties = [&services](const QString &key, const QString &model) {
        if (services.ShowLogProperties)
            services.ShowLogProperties(key, model);
    };
    h.cmdDetail_Click = [&services] {
        if (services.cmdDetail_Click)
            services.cmdDetail_Click();
    };
    // With no password service installed, the answer is false.
    h.AskPassword = [&services] { return services.AskPassword && services.AskPassword(); };
    auto *nav = new LogNavigation(c, h, &window);
    nav->setObjectName(QStringLiteral("LogNavigation"));
    services.BuildLogTree = [nav] { nav->BuildLogTree(); };

    const TimePageControls &t = ctx.controls.time;
    TimePage::Controls tc;
    tc.cmbSerial = t.cmbSerial;
    for (size_t i = 0; i < tc.chkItem.size(); ++i)
        tc.chkItem[i] = t.chkItem[i + 1];
    tc.cmdSave = t.cmdSave;
    tc.vfgTimeSummary = t.vfgTimeSummary;
    // The Time page is given only the database path, read at each call.
    auto *time = new TimePage(tc, TimePage::Hooks{[&state] { return state.DatabasePath; }}, &window);
    time->setObjectName(QStringLiteral("TimePage"));
    services.cmbSerial_Click = [time] { time->cmbSerial_Click(); };
}

} // namespace PageInstallers
