#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "instrument/clsInstrument.h"
#include "link/uclKmif.h"
#include "platform/MessageSeam.h"
#include "support/DetectorEmulator.h"
#include "support/TempDataFolder.h"
#include "support/WaitUntil.h"
#include "ui/main/DownloadControl.h"
#include "ui/main/frmMain.h"
#include "ui/settings/OptionPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>

// The real main window in a fresh start folder, its link on a pseudo-terminal
// with the detector emulator at the other end, message boxes answered from a
// script (Yes when empty). iniLines go into the settings file after its
// time-out line.
class SettingsRig {
public:
    explicit SettingsRig(modMain::Language language = modMain::Language::English, const QByteArray &iniLines = {})
        : m_old(QDir::currentPath())
    {
        Settings() = ProgramSettings();
        modMain::SetLanguage(language);
        QDir::setCurrent(dir.path());
        QFile ini(dir.file(QStringLiteral("KM7160.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("Timeout\t1\r\n" + iniLines);
        ini.close();
        qputenv("KM7160_PORT", emu.devicePath().toLocal8Bit());
        window = std::make_unique<frmMain>();
        loaded = window->Load();
        uclKmif &l = link();
        l.setTimerEnabled(false);
        emu.setSilenceHandler([&l] { l.TimerTick(); });
        // The link's ticks while it waits for time rather than a reply.
        QObject::connect(&pump, &QTimer::timeout, &pump, [&l] {
            const qint32 s = l.Status();
            if (s != uclKmif::StatusListing && s != uclKmif::StatusWaitReply && s != uclKmif::StatusWaitAck
                && s != uclKmif::StatusWaitBlock)
                l.TimerTick();
        });
        page = window->findChild<OptionPage *>(QStringLiteral("OptionPage"));
        control = window->findChild<DownloadControl *>(QStringLiteral("DownloadControl"));
    }
    ~SettingsRig()
    {
        pump.stop();
        window.reset();
        qunsetenv("KM7160_PORT");
        modMain::ReleaseDatabaseLock();
        QDir::setCurrent(m_old);
    }

    uclKmif &link() { return window->uclKM7150(); }
    clsInstrument &inst() { return window->Instrument(); }
    const OptionPageControls &option() const { return window->pages().option; }

    // Connects, then reads the detector's information as the Download page does.
    bool connectAndRead()
    {
        link().TimerTick();
        if (!kmtest::WaitUntil([this] { return link().Connected() && link().Status() == uclKmif::StatusDone; }))
            return false;
        pump.start(0);
        const bool ok = control && control->DownloadInstrumentInfo();
        emu.clearRequests();
        return ok;
    }

    TempDataFolder dir;
    DetectorEmulator emu;
    km::ScriptedMessages messages;
    std::unique_ptr<frmMain> window;
    QTimer pump;
    OptionPage *page = nullptr;
    DownloadControl *control = nullptr;
    bool loaded = false;

private:
    QString m_old;
};
