/*
 * Stands in for the window's link and records what is asked of it: each override stores its
 * argument in a public field, or appends it to log, so a test can read back which port was opened,
 * with which settings, and how retry, time-out, timer, enabling and cancel were set. Busy reports
 * the busy field, which only the test sets.
 */
#pragma once
#include "ui/common/MainLink.h"

#include <QStringList>

// A link that only records what the window asks of it.
class RecordingLink : public MainLink {
public:
    void OpenSerialPort(const QString &device, const QString &settings) override
    {
        serial = true;
        this->device = device;
        this->settings = settings;
        portOpen = true;
    }
    void OpenDefaultPort(const QString &settings) override
    {
        // serial tells which open came last; the default port leaves device as it was.
        serial = false;
        this->settings = settings;
        portOpen = true;
    }
    void setRetry(int r) override { retry = r; }
    void setTimeout(int s) override { timeout = s; }
    void setTimerEnabled(bool on) override { timerEnabled = on; }
    void setEnabled(bool on) override { enabled = on; }
    void AddLog(const QString &text) override { log << text; }
    void setCancel(bool on) override { cancel = on; }
    bool Busy() const override { return busy; }

    bool serial = false;
    QString device;
    QString settings;
    bool portOpen = false;
    int retry = 0;
    int timeout = 0;
    bool timerEnabled = true;
    bool enabled = true;
    bool cancel = false;
    bool busy = false;
    QStringList log;
};
