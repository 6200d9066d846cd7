#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace kmtest {

// Turns the event loop until done() holds, checking it after every turn, or
// until limitMs of wall time have passed. The limit only ends a wait that
// would otherwise hang: how many turns a wait takes decides nothing, so a
// loaded machine gives the same verdict as a quiet one.
inline bool WaitUntil(const std::function<bool()> &done, int limitMs = 30000)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

} // namespace kmtest
