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
    // No converter: SerialComm False (IrDA when available, else the serial
    // port), then PortOpen True. The serial line is set up for the converter
    // all the same, as the link opens the converter once it is plugged in.
    virtual void OpenDefaultPort(const QString &settings) = 0;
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
