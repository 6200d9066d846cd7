#include "LinkFixture.h"

#include "link/modAddLib.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/UsbConverterSearch.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Fault = DetectorEmulator::Fault;
Q_DECLARE_METATYPE(DetectorEmulator::Fault)

namespace {

class FakeDevices : public km::SerialDeviceEnumerator {
public:
    QList<km::SerialDeviceInfo> list;
    QList<km::SerialDeviceInfo> devices() const override { return list; }
};

km::SerialDeviceInfo Device(const QString &name, quint16 vid, quint16 pid)
{
    return {name, QStringLiteral("/dev/") + name, true, vid, pid};
}

} // namespace

class TestLinkSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectAndReadEverything()
    {
        LinkFixture f;
        QSignalSpy connected(&f.link, &uclKmif::OnConnect);
        QVERIFY(f.connect());
        QVERIFY(kmtest::WaitUntil([&] { return connected.count() == 1; }));
        QCOMPARE(f.emu.requests().first(), QByteArray("RC,R,"));
        f.emu.clearRequests();

        const bool read = f.link.GetInstrument(f.inst);
        if (!read)
            qWarning() << f.logLines().mid(f.logLines().size() - 12);
        QVERIFY(read);
        // 44 settings and identity requests, 128 stations, 128 users.
        const auto &req = f.emu.requests();
        QCOMPARE(req.size(), 300);
        QCOMPARE(req.at(0), QByteArray("VP,R,"));
        QCOMPARE(req.at(1), QByteArray("XZ,R,****"));
        QCOMPARE(req.at(38), QByteArray("XS,R,0000"));
        QCOMPARE(req.at(38 + 127), QByteArray("XS,R,007F"));
        QCOMPARE(req.at(38 + 128), QByteArray("XZ,R,0000"));
        QCOMPARE(req.last(), QByteArray("BV,R,"));

        const clsInstrument &i = *f.inst;
        QCOMPARE(i.RomNumber(), 10203);
        QCOMPARE(i.UserID(), QStringLiteral("USER-A"));
        QCOMPARE(i.Intervals(), qint16(60)); // code 3
        QCOMPARE(i.GasName(2), QStringLiteral("CO"));
        QCOMPARE(i.Warning(1), 19.5f);
        QCOMPARE(i.StationList(127), QStringLiteral("STATION-127"));
        QCOMPARE(i.UserList(5), QStringLiteral("USER-005"));
        QCOMPARE(i.UserPassword2(), QStringLiteral("1234"));
        QCOMPARE(i.FlowLevel(), 0x400);
        QVERIFY(!i.Change_UserList(5));

        QVERIFY(f.link.GetLatestBumpHistory(f.inst));
        QVERIFY(f.link.GetLatestHistory(f.inst));
        QCOMPARE(i.CalibAfter(1), 20.9f);
        QCOMPARE(i.BumpResult(2), -101.0f);

        const QStringList log = f.logLines();
        QVERIFY(log.contains(QStringLiteral("---StartUp Connect Sequence Started---")));
        QVERIFY(log.contains(QStringLiteral("W : [STX]0001RC,R,[ETX]FB[EOT]")));
        QVERIFY(log.contains(QStringLiteral("W : [STX]0001XP,R,[ETX]E8[EOT]")));
        QVERIFY(log.contains(QStringLiteral("R : [STX]0001XP,R,0003[ETX]25[EOT]")));
        QVERIFY(log.contains(QStringLiteral("R : [STX]0001MP,R,****[ETX]**[EOT]")));
        QVERIFY(!log.join('\n').contains(QStringLiteral("1234")));
        const int finished = int(log.indexOf(QStringLiteral("---StartUp Connect Sequence Finished---")));
        QVERIFY(finished > 0);
        QCOMPARE(log.at(finished + 1), QString()); // the text's line break leaves an empty line
    }

    void silentDetectorRetriedThenFails_data()
    {
        QTest::addColumn<int>("drops");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("sends");
        QTest::newRow("one drop, then an answer") << 1 << Fault::DropReply << true << 2;
        QTest::newRow("silent through every retry") << 4 << Fault::DropReply << false << 4;
        QTest::newRow("bad checksum, then good") << 1 << Fault::BadChecksum << true << 2;
        QTest::newRow("bad checksum every time") << 4 << Fault::BadChecksum << false << 4;
        QTest::newRow("late but in time") << 1 << Fault::LateReply << true << 1;
    }
    void silentDetectorRetriedThenFails()
    {
        QFETCH(int, drops);
        QFETCH(Fault, fault);
        QFETCH(bool, ok);
        QFETCH(int, sends);
        LinkFixture f;
        QVERIFY(f.connect());
        f.emu.clearRequests();
        f.emu.injectFault(fault, drops, "SO,R");
        QCOMPARE(f.link.GetLatestHistory(f.inst), ok);
        QCOMPARE(int(f.emu.requests().count("SO,R,")), sends);
        QCOMPARE(f.link.Status(), ok ? qint32(uclKmif::StatusDone) : qint32(uclKmif::StatusIdle));
        if (fault == Fault::BadChecksum)
            QVERIFY(f.logLines().contains(QStringLiteral("<<< Checksum error >>>")));
    }

    void lostLineEndsTheRead()
    {
        LinkFixture f;
        QSignalSpy lost(&f.link, &uclKmif::OnDisconnect);
        QVERIFY(f.connect());
        f.emu.injectFault(Fault::LostLine, 1, "XP,R");
        QVERIFY(!f.link.GetInstrument(f.inst));
        QCOMPARE(f.link.Status(), qint32(uclKmif::StatusFailed));
        QVERIFY(!f.link.Connected());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(f.emu.requests().last(), QByteArray("XP,R,"));
        // Nothing is sent while no detector is identified.
        QVERIFY(!f.link.GetLatestHistory(f.inst));
    }

    // Only an answer with the request's own head completes the request.
    void replyToAnotherRequestDropped()
    {
        LinkFixture f;
        QVERIFY(f.connect());
        QObject::connect(&f.emu, &DetectorEmulator::requestReceived, &f.emu, [&](const QByteArray &t) {
            if (t == "XI,R,")
                f.emu.sendRaw(DetectorEmulator::Frame("XP,R,000B")); // ahead of the real answer
        });
        QVERIFY(f.link.GetInstrument(f.inst));
        QCOMPARE(f.inst->Intervals(), qint16(60));
        QVERIFY(f.logLines().contains(QStringLiteral("<<< Reply to another request dropped >>>")));
    }

    // Whatever noise does to the head of the answer to MP,R, no field after
    // the head reaches the serial log, and every frame stays on one line.
    void passwordMaskedWhateverTheHead_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("logged");
        QTest::newRow("letter flipped") << int(Fault::HeadLetterFlipped) << "R : [STX]0001MQ,R,****[ETX]**[EOT]";
        QTest::newRow("CR inside") << int(Fault::CrInHead) << "R : [STX]0001M[CR]P,R,****[ETX]**[EOT]";
        // The parser reads a head through this one and takes the reply.
        QTest::newRow("other control inside") << int(Fault::ControlInHead) << "R : [STX]0001M[11]P,R,****[ETX]**[EOT]";
        QTest::newRow("comma missing") << int(Fault::HeadCommaMissing) << "R : [STX]0001MP,R****[ETX]**[EOT]";
    }
    void passwordMaskedWhateverTheHead()
    {
        QFETCH(int, damage);
        QFETCH(QString, logged);
        LinkFixture f;
        QVERIFY(f.connect());
        f.emu.setRead("MP,R", "1,7391");
        f.emu.injectFault(Fault(damage), 1, "MP,R");
        f.link.GetInstrument(f.inst);
        QVERIFY(f.emu.requests().contains("LP,R,")); // the read went on past MP,R
        if (Fault(damage) == Fault::ControlInHead)
            QCOMPARE(f.inst->UserPassword2(), QStringLiteral("7391"));
        const QStringList lines = f.logLines();
        QVERIFY2(lines.contains(logged), qPrintable(lines.filter(QStringLiteral("MP,R")).join('\n')));
        const QString log = lines.join('\n');
        QVERIFY(!log.contains(QStringLiteral("7391")));
        QVERIFY(!log.contains(QLatin1Char('\r')));
    }

    // An unplugged converter closes the port; plugged in again under the same
    // name, the port reopens on the tick and the detector connects as at start.
    void portReopensWhenTheDeviceComesBack()
    {
        LinkFixture f;
        const QString device = f.dir.file(QStringLiteral("ttyKM"));
        QVERIFY(QFile::link(f.emu.devicePath(), device));
        f.link.setPortOpen(false);
        f.link.setCommPort(device);
        f.link.setPortOpen(true);
        QVERIFY(f.connect());
        f.emu.hangUp();
        QVERIFY(kmtest::WaitUntil([&] { return !f.link.PortOpen(); }));
        QVERIFY(!f.link.Connected());

        DetectorEmulator back;
        QVERIFY(QFile::remove(device));
        QVERIFY(QFile::link(back.devicePath(), device));
        QVERIFY(kmtest::WaitUntil([&] {
            f.link.TimerTick();
            return f.link.Connected();
        }, 2000));
        QVERIFY(f.link.PortOpen());
        QVERIFY(back.requests().contains("RC,R,"));
    }

    void secondOperationRefusedWhileWaiting()
    {
        LinkFixture f;
        QVERIFY(f.connect());
        bool nested = true;
        QObject::connect(&f.emu, &DetectorEmulator::requestReceived, &f.emu, [&](const QByteArray &t) {
            if (t == "SO,R,")
                nested = f.link.GetLatestBumpHistory(f.inst);
        });
        QVERIFY(f.link.GetLatestHistory(f.inst));
        QVERIFY(!nested);
        QVERIFY(!f.emu.requests().contains("BO,R,"));
    }

    void connectGivesUpAfterRetries()
    {
        LinkFixture f;
        f.emu.setIdentity("SOMETHING ELSE");
        QSignalSpy alarm(&f.link, &uclKmif::AlarmMessage);
        QSignalSpy connected(&f.link, &uclKmif::OnConnect);
        // Every poll gets a reply without the model text: rejected and resent.
        f.link.TimerTick();
        QVERIFY(kmtest::WaitUntil([&] { return f.link.Status() == uclKmif::StatusFailed; }));
        QCOMPARE(connected.count(), 0);
        QCOMPARE(int(f.emu.requests().count("RC,R,")), 3); // the poll counts as the first try
        // With no answer at all the poll is repeated every 12 ticks, Retry times.
        QCOMPARE(alarm.count(), 0);
    }
    void connectPollsEveryTwelveTicks()
    {
        LinkFixture f;
        QSignalSpy alarm(&f.link, &uclKmif::AlarmMessage);
        f.emu.injectFault(Fault::DropReply, 100);
        f.emu.setSilenceHandler({});
        int ticks = 0;
        QList<int> pollTicks;
        QObject::connect(&f.emu, &DetectorEmulator::requestReceived, &f.emu, [&] { pollTicks.append(ticks); });
        QSignalSpy sent(&f.link, &uclKmif::StsTransmit);
        while (ticks < 60 && alarm.isEmpty()) {
            f.link.TimerTick();
            ++ticks;
            // A poll the tick sent reaches the emulator before the next tick
            // (nothing answers, so every transmission is a poll).
            QVERIFY(kmtest::WaitUntil([&] { return pollTicks.size() == sent.size(); }));
        }
        QCOMPARE(pollTicks, QList<int>({1, 13, 25}));
        QCOMPARE(ticks, 37);
        QCOMPARE(alarm.count(), 1);
        QVERIFY(!f.link.Connected());
    }

    // The first MP,R goes unanswered and its resend is answered; the first
    // answer comes late, its head spoilt, while a later request waits. The
    // password reaches the serial log in no frame.
    void latePasswordAnswerStaysMasked_data()
    {
        QTest::addColumn<Fault>("damage");
        QTest::addColumn<int>("later");
        QTest::newRow("letter flipped") << Fault::HeadLetterFlipped << 1;
        QTest::newRow("CR in the head") << Fault::CrInHead << 1;
        QTest::newRow("no head") << Fault::HeadLost << 1;
        QTest::newRow("DEL in the head") << Fault::DelInHead << 1;
        QTest::newRow("after another answer") << Fault::HeadLetterFlipped << 2;
    }
    void latePasswordAnswerStaysMasked()
    {
        QFETCH(Fault, damage);
        QFETCH(int, later);
        LinkFixture f;
        QVERIFY(f.connect());
        f.emu.setRead("MP,R", "1,7391");
        f.emu.holdPastResend("MP,R", damage, later);
        QVERIFY(f.link.GetInstrument(f.inst));
        QCOMPARE(f.emu.requests().count("MP,R,"), 2);
        QCOMPARE(f.inst->UserPassword2(), QStringLiteral("7391"));
        const QStringList log = f.logLines();
        // The late answer did come, and was logged.
        QVERIFY(!log.filter(QStringLiteral("Reply to another request dropped")).isEmpty());
        QVERIFY2(log.filter(QStringLiteral("7391")).isEmpty(), qPrintable(log.filter(QStringLiteral("7391")).join('\n')));
    }

    // The answer to MP,R never came in time, so the link never learnt the
    // password; it comes very late, its head spoilt, after a later request
    // was answered. Whether nothing waits then or another request does, no
    // field of it reaches the serial log, and what the log shows still tells
    // what came.
    void veryLatePasswordAnswerNeverLogged_data()
    {
        QTest::addColumn<Fault>("damage");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<QString>("shown");
        const struct {
            const char *name;
            Fault damage;
            const char *shown;
        } rows[] = {
            {"letter flipped", Fault::HeadLetterFlipped, "[STX]0001MQ,R,****[ETX]**[EOT]"},
            {"no head", Fault::HeadLost, "[STX]****[ETX]**[EOT]"},
            {"DEL in the head", Fault::DelInHead, "[STX]0001M\x7fP,R,****[ETX]**[EOT]"},
        };
        for (const auto &r : rows) {
            const QString shown = QString::fromLatin1(r.shown);
            QTest::addRow("%s, nothing waits", r.name)
                << r.damage << true << QStringLiteral(", 1 frame(s) among them, the first: ") + shown + QStringLiteral(" >>>");
            QTest::addRow("%s, another request waits", r.name) << r.damage << false << QStringLiteral("R : ") + shown;
        }
    }
    void veryLatePasswordAnswerNeverLogged()
    {
        QFETCH(Fault, damage);
        QFETCH(bool, idle);
        QFETCH(QString, shown);
        km::ManualClock clock;
        km::ScopedClock scoped(&clock);
        LinkFixture f;
        QVERIFY(f.connect());
        f.emu.setRead("MP,R", "1,7391");
        // The first MP,R's answer is held; the resends get none.
        f.emu.holdPastResend("MP,R", damage, idle ? 1000 : 2);
        f.emu.injectFault(Fault::DropReply, 3, "MP,R");
        QVERIFY(!f.link.GetInstrument(f.inst));
        QCOMPARE(f.emu.requests().count("MP,R,"), 4);
        QVERIFY(f.inst->UserPassword2().isEmpty());
        f.emu.clearRequests();
        QVERIFY(f.link.GetRomNo(f.inst)); // the password exchange is over
        clock.advanceMs(1000);
        if (idle) {
            QVERIFY(f.emu.sendHeldAnswer());
            QVERIFY(kmtest::WaitUntil([&] { return !f.logLines().filter(QStringLiteral("No request waits")).isEmpty(); }));
        } else {
            QVERIFY(f.link.GetRomNo(f.inst)); // the late answer comes ahead of an answer
            QVERIFY(!f.logLines().filter(QStringLiteral("Reply to another request dropped")).isEmpty());
        }
        const QStringList log = f.logLines();
        QVERIFY2(log.filter(QStringLiteral("7391")).isEmpty(), qPrintable(log.filter(QStringLiteral("7391")).join('\n')));
        QVERIFY2(log.filter(shown).size() == 1, qPrintable(log.mid(log.size() - 8).join('\n')));
    }

    // Noise puts an EOT before the password field of the answer to MP,R, and
    // the rest ("7391[ETX]cc[EOT]") comes on its own while another request
    // waits: the resend of MP,R, or RO,W when no MP,R was ever answered. A
    // frame that lost its head shows its control characters alone, so no
    // password, of letters or of digits, reaches the serial log.
    void splitHeadlessPasswordNeverLogged_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("answered");
        for (const char *password : {"KWJQ", "7391"}) {
            QTest::addRow("%s, rest during the resend", password) << QByteArray(password) << true;
            QTest::addRow("%s, rest during RO,W", password) << QByteArray(password) << false;
        }
    }
    void splitHeadlessPasswordNeverLogged()
    {
        QFETCH(QByteArray, password);
        QFETCH(bool, answered);
        LinkFixture f;
        QVERIFY(f.connect());
        f.emu.setRead("MP,R", "1," + password);
        if (answered) {
            f.emu.splitBeforeLastField("MP,R", 1);
            QVERIFY(f.link.GetInstrument(f.inst));
            QCOMPARE(f.inst->UserPassword2(), QString::fromLatin1(password));
        } else {
            // The resends get no answer; the rest comes ahead of RO,W's.
            f.emu.splitBeforeLastField("MP,R", 4);
            f.emu.injectFault(Fault::DropReply, 3, "MP,R");
            QVERIFY(!f.link.GetInstrument(f.inst));
            QCOMPARE(f.emu.requests().count("MP,R,"), 4);
            QVERIFY(f.link.BodyPowerOff());
            QVERIFY(f.emu.requests().contains("RO,W,"));
        }
        const QStringList log = f.logLines();
        QVERIFY2(log.contains(QStringLiteral("R : ****[ETX]**[EOT]")),
                 qPrintable(log.filter(QStringLiteral("R : ")).mid(0, 40).join('\n')));
        const QStringList shown = log.filter(QString::fromLatin1(password));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // Whatever comes while nothing waits (another device's text with LF
    // ends, random bytes, a stream of well-formed frames nobody asked for)
    // costs one frame's worth of memory at most and about one log line a
    // second, which counts what was dropped; no frame is logged as it came,
    // and the link works on.
    void idleNoiseIsBounded_data()
    {
        QTest::addColumn<QByteArray>("noise");
        QTest::addColumn<bool>("frames");
        QByteArray text;
        while (text.size() < 2'000'000)
            text += "T=23.5C RH=41% P=1013hPa status OK\n";
        QByteArray binary(2'000'000, Qt::Uninitialized);
        quint32 x = 12345;
        for (char &c : binary) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        QByteArray frames;
        const QByteArray frame = DetectorEmulator::Frame("ZZ,R,NOISE");
        while (frames.size() < 1'000'000)
            frames += frame;
        QTest::newRow("text with LF ends") << text << false;
        QTest::newRow("random bytes") << binary << false;
        QTest::newRow("well-formed frames") << frames << true;
    }
    void idleNoiseIsBounded()
    {
        QFETCH(QByteArray, noise);
        QFETCH(bool, frames);
        km::ManualClock clock;
        km::ScopedClock scoped(&clock);
        LinkFixture f;
        QVERIFY(f.connect());
        const auto logged = [&f] {
            QStringList lines = f.logLines();
            lines.removeAll(QString());
            return lines;
        };
        const qsizetype before = logged().size();
        // A late reply ends the burst (and whatever start of a frame the
        // noise left open).
        const QByteArray burst = noise + DetectorEmulator::Frame("XP,R,0003");
        f.emu.streamRaw(burst);
        // The clock runs a millisecond a turn of the event loop; the burst
        // is over once nothing has been on its way for a while.
        qint64 ms = 0;
        qsizetype most = 0;
        int quiet = 0;
        QVERIFY(kmtest::WaitUntil([&] {
            most = qMax(most, f.link.ReceiveBacklog());
            clock.advanceMs(1);
            ++ms;
            const bool done = f.emu.streamPending() == 0 && f.emu.lineIdle() && f.link.ReceiveBacklog() == 0;
            quiet = done ? quiet + 1 : 0;
            return quiet > 200;
        }));
        QVERIFY2(most <= 2 * 2048, qPrintable(QString::number(most)));
        clock.advanceMs(1000);
        f.link.TimerTick(); // the count since the last line
        const QStringList lines = logged().mid(before);
        QVERIFY2(lines.size() <= ms / 1000 + 2, qPrintable(QStringLiteral("%1 lines in %2 ms").arg(lines.size()).arg(ms)));
        const QRegularExpression line(QStringLiteral(
            "^<<< No request waits: (\\d+) byte\\(s\\) dropped(?:, (\\d+) frame\\(s\\) among them, the first: (.*))? >>>$"));
        qint64 bytes = 0;
        qint64 framesCounted = 0;
        for (const QString &l : lines) {
            const QRegularExpressionMatch m = line.match(l);
            QVERIFY2(m.hasMatch(), qPrintable(l));
            bytes += m.captured(1).toLongLong();
            framesCounted += m.captured(2).toLongLong();
            if (m.hasCaptured(3))
                QVERIFY2(m.captured(3).endsWith(QStringLiteral(",****[ETX]**[EOT]")), qPrintable(l));
        }
        QCOMPARE(bytes, qint64(burst.size()));
        QVERIFY(framesCounted >= (frames ? 2 : 1)); // the late reply at least
        // The next request is answered as if nothing had come.
        QVERIFY(f.link.GetRomNo(f.inst));
    }

    void converterSearch_data()
    {
        QTest::addColumn<int>("matching");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");
        QTest::newRow("none") << 0 << 0 << QString();
        QTest::newRow("one") << 1 << 1 << QStringLiteral("/dev/ttyUSB0");
        QTest::newRow("two") << 2 << 0 << QString();
    }
    void converterSearch()
    {
        QFETCH(int, matching);
        QFETCH(int, port);
        QFETCH(QString, device);
        qunsetenv("KM7160_PORT");
        km::ScriptedMessages shown;
        FakeDevices devs;
        devs.list.append(Device(QStringLiteral("ttyS0"), 0x1234, 0xEA60));
        for (int n = 0; n < matching; ++n)
            devs.list.append(Device(QStringLiteral("ttyUSB%1").arg(n), 0x10C4, 0xEA60));
        QCOMPARE(modAddLib::FindUsbCommPort(QStringLiteral("VID_10C4&PID_EA60"), &devs), matching);
        QCOMPARE(int(Settings().UsbCommPort), port);
        QCOMPARE(Settings().UsbPortName, device);
        // The link only reports what it found; the window tells the user.
        QCOMPARE(int(shown.shown.size()), 0);
    }
    void converterSearchOverriddenByEnvironment()
    {
        qputenv("KM7160_PORT", "/dev/pts/77");
        FakeDevices none;
        QCOMPARE(modAddLib::FindUsbCommPort(QStringLiteral("VID_10C4&PID_EA60"), &none), 1);
        qunsetenv("KM7160_PORT");
        QCOMPARE(int(Settings().UsbCommPort), 1);
        QCOMPARE(Settings().UsbPortName, QStringLiteral("/dev/pts/77"));
    }
};

KM_TEST_MAIN_CLASS(TestLinkSession)
#include "tst_LinkSession.moc"
