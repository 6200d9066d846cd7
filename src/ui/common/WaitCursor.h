#pragma once
#include <QApplication>

// The busy mouse pointer for the time of one step: shown when made, the
// previous pointer back when it goes out of scope, also on an early return.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
