/*
 * Forwards every MainLink call to the borrowed uclKmif. Both open paths run the same line setup
 * before the port is opened.
 */
#include "ui/main/KmifLink.h"

#include "link/uclKmif.h"

void KmifLink::SetConverterLine(const QString &settings)
{
    // RTS and DTR are raised and handshaking is set to mode 2 before the settings string is
    // applied.
    m_link.setRTSEnable(true);
    m_link.setDTREnable(true);
    m_link.setHandshaking(2);
    m_link.setSettings(settings);
}

void KmifLink::OpenSerialPort(const QString &device, const QString &settings)
{
    m_link.setSerialComm(true);
    m_link.setCommPort(device);
    SetConverterLine(settings);
    // The port is opened only after the mode, the device and the line settings are all in place.
    m_link.setPortOpen(true);
}

void KmifLink::OpenDefaultPort(const QString &settings)
{
    // Kept for the serial port whichever port is chosen now.
    SetConverterLine(settings);
    m_link.setSerialComm(false);
    m_link.setPortOpen(true);
}

void KmifLink::setRetry(int retry)
{
    // Narrowing to qint16 wraps any value outside its range.
    m_link.setRetry(qint16(retry));
}

void KmifLink::setTimeout(int seconds)
{
    m_link.setTimeout(qint16(seconds));
}

void KmifLink::setTimerEnabled(bool on)
{
    m_link.setTimerEnabled(on);
}

void KmifLink::setEnabled(bool on)
{
    m_link.setEnabled(on);
}

void KmifLink::AddLog(const QString &text)
{
    m_link.AddLog(text);
}

void KmifLink::setCancel(bool on)
{
    m_link.setCancel(on);
}

bool KmifLink::Busy() const
{
    return m_link.Busy();
}
