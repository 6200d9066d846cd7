// A detector on a pseudo-terminal for people: start it, then start the
// program with KM7160_PORT set to the device path it prints.
//   km7160-emulator [memory-image-file]
#include "support/DetectorEmulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DetectorEmulator emu;
    if (!emu.isOpen()) {
        QTextStream(stderr) << "cannot open a pseudo-terminal\n";
        return 1;
    }
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "cannot read " << f.fileName() << "\n";
            return 1;
        }
        emu.setImage(f.readAll());
    }
    QTextStream out(stdout);
    out << emu.devicePath() << "\n";
    out << "KM7160_PORT=" << emu.devicePath() << " km7160\n";
    out.flush();
    QObject::connect(&emu, &DetectorEmulator::requestReceived, [](const QByteArray &text) {
        QTextStream(stdout) << "<- " << QString::fromLatin1(text).replace(QChar(0x06), QStringLiteral("[ACK]")) << "\n";
    });
    return app.exec();
}
