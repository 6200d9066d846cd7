// A detector on a pseudo-terminal for people: start it, then start the
// program with the command it prints.
//   km7160-emulator [memory-image-file]
//   km7160-emulator --help | -h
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

constexpr int kSample = 0;

// What the emulator serves and prints, for --help.
void Usage(QTextStream &out)
{
    out << "Usage: km7160-emulator [memory-image-file]\n"
           "       km7160-emulator --help | -h\n"
           "\n"
           "Serves the detector's side of the link on a pseudo-terminal, so the program\n"
           "can be tried without a detector.\n"
           "\n"
           "Without a file it serves a sample memory of detector "
        << siteimages::SerialOf(kSample)
        << " (CH4, O2, H2S and CO\n"
           "sensors) with logs of every kind. With a file it serves that memory image,\n"
           "for example the KM7160.DAT the program saved at its last download.\n"
           "\n"
           "It prints its device (/dev/pts/N) and the commands that start the program\n"
           "against it:\n"
           "  KM7160_PORT=/dev/pts/N "
        << ShellWord(QStringLiteral(KM_RUN_SCRIPT))
        << " -7160\n"
           "or the built program alone, which keeps its files in the current folder:\n"
           "  KM7160_PORT=/dev/pts/N "
        << ShellWord(QStringLiteral(KM_PROGRAM))
        << " -7160\n"
           "then each request it receives. Ctrl+C ends it.\n";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // One file at most; a word that starts with "-" is a switch, and only
    // the help switches are known (a file whose name starts with "-" is
    // given with its folder: ./-name).
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream out(stdout);
            Usage(out);
            return 0;
        }
        QTextStream err(stderr);
        if (arg.startsWith(QLatin1Char('-'))) {
            err << "km7160-emulator: unknown switch " << arg << "\n";
            err << "Try km7160-emulator --help.\n";
            return 2;
        }
        if (!file.isNull()) {
            err << "km7160-emulator: one memory-image file at most (" << file << ", " << arg << ")\n";
            err << "Try km7160-emulator --help.\n";
            return 2;
        }
        file = arg;
    }
    DetectorEmulator emu;
    if (!emu.isOpen()) {
        QTextStream(stderr) << "cannot open a pseudo-terminal\n";
        return 1;
    }
    QString served;
    if (!file.isNull()) {
        // The system's reason when the file cannot be read (a folder opens
        // but gives no bytes: its read says why).
        QFile f(file);
        QByteArray image;
        if (f.open(QIODevice::ReadOnly))
            image = f.readAll();
        if (!f.isOpen() || f.error() != QFileDevice::NoError) {
            QTextStream(stderr) << "km7160-emulator: cannot read " << f.fileName() << ": " << f.errorString() << "\n";
            return 1;
        }
        emu.setImage(image);
        served = QStringLiteral("the memory image ") + QFileInfo(f).absoluteFilePath();
    } else {
        emu.setImage(siteimages::SampleImage().bytes());
        served = QStringLiteral("a sample memory with logs of every kind");
        // The sample detector's own settings are those its memory was logged
        // with: the gas defaults in their slots (CH4, O2, H2S, CO), so the
        // Instruments and Option pages agree with its logs.
        emu.setRead("GJ,R", "CH4          100    0%LEL,O2          40.0    0vol%,H2S        100.0    0ppm ,"
                            "CO           500    0ppm ,*************************");
        emu.setRead("A1,R", "10,19.5,10.0,25,*****");
        emu.setRead("A2,R", "50,23.5,30.0,50,*****");
        // Oxygen warns low at 19.5 and alarms high at 23.5: not the falling
        // type, whose alarm would lie below its warning.
        emu.setRead("AT,R", "2");
        emu.setRead("AS,R", "*****,*****,15.0,200,*****");
        emu.setRead("AW,R", "*****,*****,10.0,25,*****");
        emu.setRead("SA,R", "50,20.9,10.0,100,*****");
        emu.setRead("SO,R", "260101120000    0   50,260101120500 20.8 20.9,260101121000  0.0 10.0,"
                            "260101121500    0  100,000000000000----------");
        emu.setRead("BO,R", "260105090000   48   50,260105090000 20.5 20.9,260105090000  9.6 10.0,"
                            "260105090000 FAIL  100,000000000000----------");
        emu.setRead("DN,R", "0,20.9,0.0,0,*****");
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
