#pragma once
#include <QString>

// What the main window and the transfer dialog do with the link control:
// open its port, set its timing, stop its timer, write to the serial log and
// stop the request under way. The names are the link control's own.
class MainLink {
public:
    virtual ~MainLink() = default;

    // The USB serial converter's device: SerialComm True, CommPort, RTSEnable,
    // DTREnable, Handshaking 2, Settings, then PortOpen True.
    virtual void OpenSerialPort(const QString &device, const QString &settings) = 0;
    // No converter: SerialComm False (IrDA when available, else the port as
    // it is set), then PortOpen True.
    virtual void OpenDefaultPort() = 0;
    virtual void setRetry(int retry) = 0;
    virtual void setTimeout(int seconds) = 0;
    virtual void setTimerEnabled(bool on) = 0;
    virtual void setEnabled(bool on) = 0;
    // Writes "hh:nn:ss text" into the serial log.
    virtual void AddLog(const QString &text) = 0;
    // Ends the request under way at its next data event.
    virtual void setCancel(bool on) = 0;
    // True while one of the link's commands runs.
    virtual bool Busy() const = 0;
};

// STAND-IN until the link control lands: keeps the port settings it is given,
// opens no port, and writes the serial log itself. To be replaced by an adapter
// over the real link control.
class StandInLink : public MainLink {
public:
    explicit StandInLink(QString startFolder) : m_folder(std::move(startFolder)) {}
    void OpenSerialPort(const QString &device, const QString &settings) override;
    void OpenDefaultPort() override;
    void setRetry(int retry) override { m_retry = retry; }
    void setTimeout(int seconds) override { m_timeout = seconds; }
    void setTimerEnabled(bool on) override { m_timer = on; }
    void setEnabled(bool on) override { m_enabled = on; }
    void AddLog(const QString &text) override;
    void setCancel(bool on) override { m_cancel = on; }
    bool Busy() const override { return m_busy; }

    void setStartFolder(const QString &folder) { m_folder = folder; }
    bool serialComm() const { return m_serial; }
    QString device() const { return m_device; }
    QString settings() const { return m_settings; }
    bool portOpen() const { return m_open; }
    int retry() const { return m_retry; }
    int timeout() const { return m_timeout; }
    bool timerEnabled() const { return m_timer; }
    bool cancel() const { return m_cancel; }
    void setBusy(bool on) { m_busy = on; }

private:
    QString m_folder;
    bool m_serial = false;
    QString m_device;
    QString m_settings;
    bool m_open = false;
    int m_retry = 3;
    int m_timeout = 3;
    bool m_timer = true;
    bool m_enabled = true;
    bool m_cancel = false;
    bool m_busy = false;
};
