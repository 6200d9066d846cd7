// The emulator program as a person starts it: what it says about its
// arguments before it serves anything.
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstring>

class TestEmulatorProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("args");   // "@" stands for a folder of the test
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");       // the first line on the error output
        const QString missing = QStringLiteral("@/no such image.DAT");
        QTest::newRow("unknown switch") << QStringList{"--bogus"} << 2
                                        << "km7160-emulator: unknown switch --bogus";
        QTest::newRow("unknown switch after a file") << QStringList{missing, "-x"} << 2
                                                     << "km7160-emulator: unknown switch -x";
        QTest::newRow("missing file") << QStringList{missing} << 1
                                      << "km7160-emulator: cannot read @/no such image.DAT: " +
                                             QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("two files") << QStringList{"a.DAT", "b.DAT"} << 2
                                   << "km7160-emulator: one memory-image file at most (a.DAT, b.DAT)";
    }
    void refusedArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        TempDataFolder dir;
        for (QString &a : args)
            a.replace(QLatin1Char('@'), dir.path());
        said.replace(QLatin1Char('@'), dir.path());
        QProcess emulator;
        emulator.start(QStringLiteral(KM_EMULATOR), args);
        QVERIFY(emulator.waitForFinished(30000));
        QCOMPARE(emulator.exitStatus(), QProcess::NormalExit);
        QCOMPARE(emulator.exitCode(), exitCode);
        const QStringList lines = QString::fromLocal8Bit(emulator.readAllStandardError()).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), said);
        QVERIFY(emulator.readAllStandardOutput().isEmpty()); // no line was served
    }

    // A folder in place of a file: the reason the system gives, not a
    // detector with an empty memory.
    void folderIsNoImage()
    {
        TempDataFolder dir;
        QProcess emulator;
        emulator.start(QStringLiteral(KM_EMULATOR), {dir.path()});
        QVERIFY(emulator.waitForFinished(30000));
        QCOMPARE(emulator.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(emulator.readAllStandardError());
        const QString start = QStringLiteral("km7160-emulator: cannot read %1: ").arg(dir.path());
        QVERIFY2(said.startsWith(start) && said.trimmed().size() > start.trimmed().size(), qPrintable(said));
    }
};

KM_TEST_MAIN_CLASS(TestEmulatorProgram)
#include "tst_EmulatorProgram.moc"
