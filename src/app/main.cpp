/*
 * Starts the Qt application and sends program messages to widget message boxes. It ends with code
 * 1 when another instance already runs, and copies the command-line switches into the settings. It
 * then shows a splash whose callback builds and loads the main window; a failed load ends the
 * event loop with code 1. After the loop returns, the message sink is unhooked.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/FileSizeSignal.h"
#include "platform/MessageSeam.h"
#include "platform/QtTranslation.h"
#include "platform/widgets/WidgetMessages.h"
#include "ui/main/SingleInstance.h"
#include "ui/main/StartSwitches.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmOpen.h"

#include <QApplication>

int main(int argc, char **argv)
{
    km::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    // Qt's standard buttons and file dialogs speak the language of the
    // program's own texts.
    km::InstallQtTranslation(modMain::LanguageInUse() == modMain::Language::Japanese);
    km::WidgetMessages boxes;
    km::InstallMessages(&boxes);

    SingleInstance instance;
    if (!frmOpen::CheckSingleInstance(instance))
        return 1;

    // mid(1) drops the program's own path, so only the switches are parsed.
    const StartSwitches sw = modStartup::ParseCommandLine(modStartup::CommandLineFromArguments(app.arguments().mid(1)));
    Settings().DebugMode = sw.DebugMode;
    Settings().CommandLineDataFolder = sw.CommandLineDataFolder;
    Settings().Show7160 = sw.ShowPowerEvents;

    frmMain *mainWindow = nullptr;
    frmOpen *splash = new frmOpen([&mainWindow, &boxes] {
        mainWindow = new frmMain;
        mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        // The callback runs inside the event loop, so exit(1) makes app.exec return 1.
        if (!mainWindow->Load()) {
            delete mainWindow;
            mainWindow = nullptr;
            QCoreApplication::exit(1);
            return;
        }
        mainWindow->show();
        boxes.setParent(mainWindow);
    });
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->Load();
    splash->Activate();
    const int rc = app.exec();
    km::InstallMessages(nullptr);
    return rc;
}
