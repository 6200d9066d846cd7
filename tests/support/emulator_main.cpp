// A detector on a pseudo-terminal for people: start it, then start the
// program with the command it prints.
//   km7160-emulator [memory-image-file]
// Without a file it serves a sample memory with logs of every kind (the
// first detector of the benchmarks' site, with the four gases of the
// detector's defaults). It always reports that sample detector's identity,
// so an image downloaded from it and served again stores under the same
// detector.
#include "support/DetectorEmulator.h"
#include "support/SiteImages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// A path as a shell takes it back.
QString ShellWord(const QString &path)
{
    for (const QChar c : path)
        if (!c.isLetterOrNumber() && !QStringLiteral("/._+-").contains(c))
            return QLatin1Char('\'') + QString(path).replace(QStringLiteral("'"), QStringLiteral("'\\''"))
                   + QLatin1Char('\'');
    return path;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DetectorEmulator emu;
    if (!emu.isOpen()) {
        QTextStream(stderr) << "cannot open a pseudo-terminal\n";
        return 1;
    }
    constexpr int kSample = 0;
    QString served;
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "cannot read " << f.fileName() << "\n";
            return 1;
        }
        emu.setImage(f.readAll());
        served = QStringLiteral("the memory image ") + QFileInfo(f).absoluteFilePath();
    } else {
        emu.setImage(siteimages::SampleImage().bytes());
        served = QStringLiteral("a sample memory with logs of every kind");
    }
    const QByteArray serial = siteimages::SerialOf(kSample);
    emu.setRead("IN,R", serial);
    emu.setRead("XS,R,****", "****," + siteimages::StationOf(kSample));
    emu.setRead("XZ,R,****", "****," + siteimages::UserOf(kSample));
    // The detector's clock starts at this computer's, so the program's
    // clock check has nothing to report.
    emu.setRead("HC,R", QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")).toLatin1());

    const QString port = QStringLiteral("KM7160_PORT=") + emu.devicePath();
    QTextStream out(stdout);
    out << emu.devicePath() << "\n";
    out << "Detector " << serial << " serving " << served << ".\n";
    out << "Start the program against it (Ctrl+C here ends the detector):\n";
    // With -7160, so the sample's power events show in the log tree.
    out << "  " << port << " " << ShellWord(QStringLiteral(KM_RUN_SCRIPT)) << " -7160\n";
    out << "or the built program alone, which keeps its files in the current folder:\n";
    out << "  " << port << " " << ShellWord(QStringLiteral(KM_PROGRAM)) << " -7160\n";
    out.flush();
    QObject::connect(&emu, &DetectorEmulator::requestReceived, [](const QByteArray &text) {
        QTextStream(stdout) << "<- " << QString::fromLatin1(text).replace(QChar(0x06), QStringLiteral("[ACK]")) << "\n";
    });
    return app.exec();
}
