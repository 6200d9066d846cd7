#pragma once
// The plainest client of the detector: it writes one request frame, waits
// until the reply is complete (an end character, or a raw block's 512 bytes),
// then writes the next. Event-driven, so the emulator in the same thread runs.
#include "support/DetectorEmulator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

struct PlainRun {
    double seconds = 0;
    double wireSeconds = 0;
    int exchanges = 0;
};

inline PlainRun RunPlainClient(const QString &device, const QList<QByteArray> &texts, int baud)
{
    PlainRun run;
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return run;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    QEventLoop loop;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    int next = 0;
    QByteArray in;
    QByteArray frame;
    auto sendNext = [&] {
        if (next == texts.size()) {
            loop.quit();
            return;
        }
        frame = DetectorEmulator::Frame(texts.at(next++));
        in.clear();
        ::write(fd, frame.constData(), size_t(frame.size()));
    };
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            in.append(buf, n);
        const bool raw = texts.at(next - 1).startsWith("EP,R,");
        if ((raw && in.size() >= 512) || (!raw && (in.endsWith('\x04') || in.endsWith('\x17')))) {
            run.wireSeconds += double(frame.size() + in.size()) * 10.0 / baud;
            ++run.exchanges;
            sendNext();
        }
    });
    QElapsedTimer timer;
    timer.start();
    sendNext();
    loop.exec();
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    ::close(fd);
    return run;
}

inline long PeakMemoryKb()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}
