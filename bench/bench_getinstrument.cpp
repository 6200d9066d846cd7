// A full read of the detector's information against the emulator pacing its
// bytes at 921600 baud, beside the plainest client sending the same requests.
#include "PlainClient.h"

#include "foundation/ProgramSettings.h"
#include "instrument/clsInstrument.h"
#include "link/uclKmif.h"
#include "support/TempDataFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int Baud = 921600;
    TempDataFolder dir;
    Settings().StartFolder = dir.path();
    DetectorEmulator emu;
    emu.setPacingBaud(Baud);
    QTextStream out(stdout);

    uclKmif link;
    QList<QByteArray> texts;
    // The request texts come from the link's own table, with empty entries dropped, so the plain
    // client sends just the requests the link makes.
    for (const QByteArray &t : link.ReadTable()) {
        if (!t.isEmpty())
            texts.append(t);
    }

    const PlainRun plain = RunPlainClient(emu.devicePath(), texts, Baud);

    link.setSerialComm(true);
    link.setCommPort(emu.devicePath());
    link.setSettings(QStringLiteral("921600,n,8,1"));
    link.setHandshaking(2);
    link.setPortOpen(true);
    // One timer tick starts the connection. Events are then pumped until the link reports that it
    // is connected and done, or until a million passes have run.
    link.TimerTick();
    for (int i = 0; i < 1000000 && !(link.Connected() && link.Status() == uclKmif::StatusDone); ++i)
        QCoreApplication::processEvents();
    // A fresh instrument object receives what is read. Only the GetInstrument call below is timed.
    auto inst = std::make_shared<clsInstrument>();
    QElapsedTimer timer;
    timer.start();
    const bool ok = link.GetInstrument(inst);
    const double program = double(timer.nsecsElapsed()) / 1e9;

    out << "GetInstrument: " << (ok ? "ok" : "FAILED") << ", " << texts.size() << " requests at " << Baud << " baud\n";
    out << QStringLiteral("  program      %1 s\n").arg(program, 0, 'f', 4);
    out << QStringLiteral("  plain client %1 s (%2 exchanges)\n").arg(plain.seconds, 0, 'f', 4).arg(plain.exchanges);
    out << QStringLiteral("  wire time    %1 s\n").arg(plain.wireSeconds, 0, 'f', 4);
    out << QStringLiteral("  program / plain = %1, program / wire = %2, plain / wire = %3\n")
               .arg(program / plain.seconds, 0, 'f', 3)
               .arg(program / plain.wireSeconds, 0, 'f', 3)
               .arg(plain.seconds / plain.wireSeconds, 0, 'f', 3);
    out << "  peak memory " << PeakMemoryKb() << " KB\n";
    // Unlike the download bench, there is no content check here: the result rests on
    // GetInstrument's return value alone.
    return ok ? 0 : 1;
}
