#include "foundation/ProgramSettings.h"
#include "platform/MessageSeam.h"
#include "ui/main/SingleInstance.h"
#include "ui/main/StartSwitches.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmOpen.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// STAND-IN for the message-box seam of the widgets layer, until it lands.
class BoxMessages : public km::MessageSeam {
public:
    km::MsgAnswer show(const QString &text, const QString &title, km::MsgButtons buttons, km::MsgIcon icon) override
    {
        QMessageBox box;
        box.setText(text);
        box.setWindowTitle(title);
        switch (icon) {
        case km::MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case km::MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case km::MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case km::MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case km::MsgIcon::None: break;
        }
        switch (buttons) {
        case km::MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case km::MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case km::MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case km::MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case km::MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return km::MsgAnswer::Yes;
        case QMessageBox::No: return km::MsgAnswer::No;
        case QMessageBox::Cancel: return km::MsgAnswer::Cancel;
        case QMessageBox::Retry: return km::MsgAnswer::Retry;
        default: return km::MsgAnswer::Ok;
        }
    }
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(nullptr, title, dir, filter);
    }
    QString saveFileName(const QString &title, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(nullptr, title, dir, filter);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BoxMessages boxes;
    km::InstallMessages(&boxes);

    SingleInstance instance;
    if (!frmOpen::CheckSingleInstance(instance))
        return 1;

    const StartSwitches sw = modStartup::ParseCommandLine(modStartup::CommandLineFromArguments(app.arguments().mid(1)));
    Settings().DebugMode = sw.DebugMode;
    Settings().CommandLineDataFolder = sw.CommandLineDataFolder;
    Settings().Show7160 = sw.ShowPowerEvents;

    frmMain *mainWindow = nullptr;
    frmOpen *splash = new frmOpen([&mainWindow] {
        mainWindow = new frmMain;
        mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        if (!mainWindow->Load()) {
            delete mainWindow;
            mainWindow = nullptr;
            QCoreApplication::exit(1);
            return;
        }
        mainWindow->show();
    });
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->Load();
    splash->Activate();
    const int rc = app.exec();
    km::InstallMessages(nullptr);
    return rc;
}
