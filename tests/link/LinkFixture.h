#pragma once
#include "foundation/ProgramSettings.h"
#include "instrument/clsInstrument.h"
#include "link/KmifFrames.h"
#include "link/uclKmif.h"
#include "support/DetectorEmulator.h"
#include "support/TempDataFolder.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>

// A link on a real pseudo-terminal with the emulator at the other end. The
// link's own timer is off; the emulator ticks it while it keeps silent (also
// while it holds back a reply that is still due, so a time-out can race it).
// While an operation waits for time rather than for a reply (the quiet line
// after a failed download), the fixture ticks it on every turn of the event
// loop on which no byte is on the line.
struct LinkFixture {
    TempDataFolder dir;
    DetectorEmulator emu;
    uclKmif link;
    std::shared_ptr<clsInstrument> inst = std::make_shared<clsInstrument>();

    LinkFixture()
    {
        Settings().StartFolder = dir.path();
        link.setTimerEnabled(false);
        link.setTimeout(1);
        link.setRetry(3);
        link.setSerialComm(true);
        link.setCommPort(emu.devicePath());
        link.setRTSEnable(true);
        link.setDTREnable(true);
        link.setHandshaking(2);
        link.setSettings(QStringLiteral("921600,n,8,1"));
        link.setPortOpen(true);
        emu.setSilenceHandler([this] { link.TimerTick(); });
        QObject::connect(&busyPump, &QTimer::timeout, &busyPump, [this] {
            if (link.Busy() && !waitsForReply() && !pump.isActive() && !emu.silent() && emu.lineIdle())
                link.TimerTick();
        });
        busyPump.start(0);
    }
    QTimer busyPump;

    bool waitsForReply() const
    {
        const qint32 s = link.Status();
        return s == uclKmif::StatusListing || s == uclKmif::StatusWaitReply || s == uclKmif::StatusWaitAck
               || s == uclKmif::StatusWaitBlock;
    }

    // Ticks the link on every event-loop turn while it waits for time to
    // pass rather than for a reply (pauses between polls, power off).
    QTimer pump;
    void pumpIdleTicks()
    {
        QObject::connect(&pump, &QTimer::timeout, &pump, [this] {
            if (!waitsForReply())
                link.TimerTick();
        });
        pump.start(0);
    }

    // The lines come up on the first tick, which also sends the first poll.
    bool connect()
    {
        link.TimerTick();
        return kmtest::WaitUntil([this] { return link.Connected() && link.Status() == uclKmif::StatusDone; });
    }

    QStringList logLines() const
    {
        QFile f(SerialLog::Path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        for (QString &l : lines)
            l = l.mid(9); // drop "hh:mm:ss "
        return lines;
    }
};
