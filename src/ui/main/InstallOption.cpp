/*
 * Builds the option page and the font-and-colour settings on the window's option container, and
 * wires both into the window's services. The OptionPage gets a set of hooks, and each hook reaches
 * the link, the instrument, the busy guard or the log through the captured window pointer when it
 * is called, not when it is installed. The page's ShowOptionSettings and InterTick are then
 * published as services. DisplaySettings gets its own hooks for the graph colour buttons, the
 * detail dialog and the same page's option settings. Both objects take the window as their Qt
 * parent, so they are deleted with it.
 */
#include "ui/main/PageInstallers.h"

#include "instrument/clsInstrument.h"
#include "link/uclKmif.h"
#include "ui/main/frmMain.h"
#include "ui/settings/DisplaySettings.h"
#include "ui/settings/OptionPage.h"
#include "ui/settings/frmFsDialog.h"

#include <memory>

namespace PageInstallers {

// Plugs the Option page (ShowOptionSettings, its commands and clock labels) into the window.
void InstallOption(frmMain &window)
{
    frmMain *w = &window;
    OptionPage::Hooks hooks;
    hooks.link = [w] { return &w->link(); };
    hooks.LinkStatus = [w] { return w->uclKM7150().Status(); };
    hooks.Connected = [w] { return w->uclKM7150().Connected(); };
    hooks.ReadThisConnection = [w] { return w->InstrumentReadThisConnection; };
    // Each call makes a fresh BusyGuard on the window and erases its type. The window stays marked
    // busy until the caller drops the last copy of the returned pointer.
    hooks.HoldBusy = [w] { return std::shared_ptr<void>(std::make_shared<frmMain::BusyGuard>(*w)); };
    hooks.SetInstrument = [w] {
        // The window owns the object; the link only borrows it for the write.
        return w->uclKM7150().SetInstrument(std::shared_ptr<clsInstrument>(&w->Instrument(), [](clsInstrument *) {}));
    };
    hooks.WriteRefusal = [w] { return w->uclKM7150().Refusal(); };
    hooks.HasSettingsToWrite = [w] { return uclKmif::HasSettingsToWrite(w->Instrument()); };
    hooks.SetDateTime = [w](double date) { return w->uclKM7150().SetDateTime(date); };
    hooks.AppendLogText = [w](const QString &text, const QColor &colour) {
        // The log service may be unset, and then the text is dropped rather than calling an empty
        // function.
        if (w->services().AppendLogText)
            w->services().AppendLogText(text, colour);
    };
    // A pointer to the window's own flag, so the page reads and writes the live value and not a
    // copy.
    hooks.OptionGridBusy = &window.OptionGridBusy;
    hooks.dialogParent = &window;
    auto *page = new OptionPage(window.pages().option, window.Instrument(), hooks, &window);
    page->setObjectName(QStringLiteral("OptionPage"));
    PageServices &s = window.services();
    // The page is captured as a raw pointer. This holds because the window parents the page and
    // outlives every service call.
    s.ShowOptionSettings = [page] { page->ShowOptionSettings(); };
    s.InterTick = [page] { page->InterTick(); };

    DisplaySettings::Hooks display;
    display.GraphColorButton = [w](int slot) { return w->GraphColorButton(slot); };
    display.SetGraphColorButton = [w](int slot, quint32 bgr) { w->SetGraphColorButton(slot, bgr); };
    display.graph = window.pages().browse.tvqGraph;
    display.ShowDetailSettings = [w] {
        frmFsDialog dialog(w); // centred over the main window
        dialog.setInstrument(&w->Instrument());
        dialog.exec();
    };
    // The option-settings button of the display part opens the same OptionPage that is created
    // above.
    display.ShowOptionSettings = [page] { page->ShowOptionSettings(); };
    auto *fontAndColor = new DisplaySettings(window.pages().option, display, &window);
    fontAndColor->setObjectName(QStringLiteral("DisplaySettings"));
}

} // namespace PageInstallers
