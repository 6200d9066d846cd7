// A full image download (all 1024 blocks) against the emulator pacing its
// bytes at 921600 baud, beside the plainest client requesting the same blocks.
#include "PlainClient.h"

#include "foundation/ProgramSettings.h"
#include "link/uclKmif.h"
#include "support/TempDataFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same rate paces the emulator, the plain client and the link's settings string
    // "921600,n,8,1". All three must change together.
    constexpr int Baud = 921600;
    TempDataFolder dir;
    Settings().StartFolder = dir.path();
    DetectorEmulator emu;
    emu.setPacingBaud(Baud);
    // 0x80000 bytes is 524288, which is 1024 blocks of 512 bytes. Every fourth byte is random and
    // the rest stay 0xFF. The fixed seed makes every run send the same image.
    QByteArray image(0x80000, char(0xFF));
    QRandomGenerator rng(7160);
    for (int i = 0; i < image.size(); i += 4)
        image[i] = char(rng.bounded(256));
    emu.setImage(image);
    QTextStream out(stdout);

    QList<QByteArray> texts;
    // One read request per block, with the block number in four uppercase hex digits; block 26
    // gives "EP,R,001A".
    for (int b = 0; b < 1024; ++b)
        texts.append("EP,R," + QByteArray::number(b, 16).toUpper().rightJustified(4, '0'));
    // The plain client runs before the link opens the port, so the two never share the emulator.
    const PlainRun plain = RunPlainClient(emu.devicePath(), texts, Baud);

    uclKmif link;
    link.setSerialComm(true);
    link.setCommPort(emu.devicePath());
    link.setSettings(QStringLiteral("921600,n,8,1"));
    link.setHandshaking(2);
    link.setPortOpen(true);
    link.TimerTick();
    // The loop waits up to a million event passes for the link to connect and go idle. If that
    // never happens, the loop still ends and the download is attempted and timed anyway.
    for (int i = 0; i < 1000000 && !(link.Connected() && link.Status() == uclKmif::StatusDone); ++i)
        QCoreApplication::processEvents();
    const QString path = dir.file(QStringLiteral("KM7160.DAT"));
    // Only GetBinDump is timed; connecting is not.
    QElapsedTimer timer;
    timer.start();
    const bool ok = link.GetBinDump(path, 0, 1023);
    const double program = double(timer.nsecsElapsed()) / 1e9;
    QFile f(path);
    // The run counts as a success only when the file can be read back and equals the image byte
    // for byte.
    const bool same = f.open(QIODevice::ReadOnly) && f.readAll() == image;

    out << "Full download: " << (ok ? "ok" : "FAILED") << (same ? ", image identical" : ", IMAGE DIFFERS") << ", 1024 blocks at " << Baud << " baud\n";
    out << QStringLiteral("  program      %1 s\n").arg(program, 0, 'f', 4);
    out << QStringLiteral("  plain client %1 s (%2 exchanges)\n").arg(plain.seconds, 0, 'f', 4).arg(plain.exchanges);
    out << QStringLiteral("  wire time    %1 s\n").arg(plain.wireSeconds, 0, 'f', 4);
    out << QStringLiteral("  program / plain = %1, program / wire = %2, plain / wire = %3\n")
               .arg(program / plain.seconds, 0, 'f', 3)
               .arg(program / plain.wireSeconds, 0, 'f', 3)
               .arg(plain.seconds / plain.wireSeconds, 0, 'f', 3);
    out << "  peak memory " << PeakMemoryKb() << " KB\n";
    return ok && same ? 0 : 1;
}
