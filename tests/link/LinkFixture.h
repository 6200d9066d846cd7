#pragma once
#include "foundation/ProgramSettings.h"
#include "instrument/clsInstrument.h"
#include "link/KmifFrames.h"
#include "link/uclKmif.h"
#include "platform/Clock.h"
#include "platform/SerialLinkPort.h"
#include "support/DetectorEmulator.h"
#include "support/TempDataFolder.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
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
    km::SerialLinkPort *port = new km::SerialLinkPort; // the link owns it
    uclKmif link{nullptr, port};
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

    // Time as a line knows it, from now on: the clock moves a millisecond on
    // every turn of the event loop on which no byte is on the line, and the
    // link ticks every 100 ms of it, also while it waits for a reply. Bytes
    // that come some milliseconds late then come within the tick they would
    // come in on a real line.
    QTimer clockPump;
    void tickByClock(km::ManualClock &clock)
    {
        busyPump.stop();
        emu.setSilenceHandler({});
        QObject::connect(&clockPump, &QTimer::timeout, &clockPump, [this, &clock] {
            if (!emu.lineIdle())
                return;
            clock.advanceMs(1);
            if (clock.monotonicMs() % 100 == 0)
                link.TimerTick();
        });
        clockPump.start(0);
    }

    // What a read meets that was signalled before the input was flushed:
    // the port's read notifier fires with nothing to read, errno holding
    // what an earlier call left there.
    void readWithNothingThere(int staleErrno)
    {
        errno = staleErrno;
        const auto notifiers = port->findChildren<QSocketNotifier *>();
        for (QSocketNotifier *n : notifiers) {
            if (n->type() == QSocketNotifier::Read && n->isEnabled()) {
                QEvent activated(QEvent::SockAct);
                QCoreApplication::sendEvent(n, &activated);
                return; // the port may change its notifiers as it handles this
            }
        }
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
