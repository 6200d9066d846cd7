/*
 * Serves system time unless a clock is installed; instance() then returns the installed one, which
 * is not owned here.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>

namespace km {

namespace {
Clock *g_installed = nullptr;

QElapsedTimer &monotonic()
{
    // Started on first use, so system monotonic milliseconds count from the first call, not from
    // program start.
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t;
}
} // namespace

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::monotonicMs() const
{
    return monotonic().elapsed();
}

Clock &Clock::instance()
{
    static Clock system;
    return g_installed ? *g_installed : system;
}

void Clock::install(Clock *clock)
{
    g_installed = clock;
}

ManualClock::ManualClock(const QDateTime &start) : m_now(start) {}

void ManualClock::advanceMs(qint64 ms)
{
    m_ms += ms;
    m_now = m_now.addMSecs(ms);
}

} // namespace km
