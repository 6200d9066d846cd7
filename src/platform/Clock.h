#pragma once
#include <QDateTime>

namespace km {

// Wall clock and monotonic time behind one seam, so that waits, pauses and
// date stamps can be driven by tests without real time passing.
class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time (no time-zone conversions are ever applied to it).
    virtual QDateTime now() const;
    // Monotonic milliseconds, for measuring waits.
    virtual qint64 monotonicMs() const;

    static Clock &instance();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void install(Clock *clock);
};

// A clock that only moves when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_ms; }
    void advanceMs(qint64 ms);
    void setNow(const QDateTime &t) { m_now = t; }

private:
    QDateTime m_now;
    qint64 m_ms = 0;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock *c) { Clock::install(c); }
    ~ScopedClock() { Clock::install(nullptr); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};

} // namespace km
