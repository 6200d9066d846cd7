#include "platform/SerialLinkPort.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <sys/ioctl.h>

namespace km {

bool LineSettings::parse(const QString &text, LineSettings *out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    LineSettings s;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return false;
    const QString p = parts[1].trimmed().toLower();
    if (p.size() != 1 || !QStringLiteral("neoms").contains(p))
        return false;
    s.parity = p.at(0);
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return false;
    s.stopBits = parts[3].trimmed();
    if (s.stopBits != QLatin1String("1") && s.stopBits != QLatin1String("1.5") && s.stopBits != QLatin1String("2"))
        return false;
    if (out)
        *out = s;
    return true;
}

SerialLinkPort::SerialLinkPort(QObject *parent) : LinkPort(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &LinkPort::bytesArrived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLinkPort::onError);
}

SerialLinkPort::~SerialLinkPort()
{
    m_port.disconnect(this);
    if (m_port.isOpen())
        m_port.close();
}

QString SerialLinkPort::EffectiveDevice(const QString &requested)
{
    const QByteArray env = qgetenv("KM7160_PORT");
    return env.isEmpty() ? requested : QString::fromLocal8Bit(env);
}

bool SerialLinkPort::open(const QString &device)
{
    if (m_port.isOpen())
        m_port.close();
    const QString name = EffectiveDevice(device);
    m_port.setPortName(name);
    m_noModemLines = false;
    m_openFailure = OpenFailure::None;
    m_openError.clear();
    if (name.trimmed().isEmpty()) {
        m_openFailure = OpenFailure::Missing;
        m_openError = QStringLiteral("no device named");
        return false;
    }
    if (!m_port.open(QIODevice::ReadWrite)) {
        // Told apart by the device itself: the error Qt names may stand for
        // several causes (a device held by another program is a
        // "permission" error too).
        const QByteArray path = QFile::encodeName(name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name);
        if (::access(path.constData(), F_OK) != 0)
            // A folder on the way that this account may not enter hides the
            // device: that is a refusal, not a missing device.
            m_openFailure = errno == EACCES ? OpenFailure::NotPermitted : OpenFailure::Missing;
        else if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES)
            m_openFailure = OpenFailure::NotPermitted;
        else
            m_openFailure = OpenFailure::Other;
        m_openError = m_port.errorString();
        m_port.clearError();
        return false;
    }
    applyLine();
    m_port.setDataTerminalReady(m_dtr);
    m_port.setRequestToSend(m_rts);
    return true;
}

void SerialLinkPort::close()
{
    if (m_port.isOpen())
        m_port.close();
}

bool SerialLinkPort::isOpen() const { return m_port.isOpen(); }

QString SerialLinkPort::device() const { return m_port.portName(); }

bool SerialLinkPort::setLineSettings(const QString &settings)
{
    if (!LineSettings::parse(settings, nullptr))
        return false;
    m_settings = settings;
    if (m_port.isOpen())
        applyLine();
    return true;
}

void SerialLinkPort::applyLine()
{
    LineSettings s;
    LineSettings::parse(m_settings, &s);
    m_port.setBaudRate(s.baud);
    switch (s.parity.toLatin1()) {
    case 'e': m_port.setParity(QSerialPort::EvenParity); break;
    case 'o': m_port.setParity(QSerialPort::OddParity); break;
    case 'm': m_port.setParity(QSerialPort::MarkParity); break;
    case 's': m_port.setParity(QSerialPort::SpaceParity); break;
    default: m_port.setParity(QSerialPort::NoParity); break;
    }
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
    m_port.setStopBits(s.stopBits == QLatin1String("2")     ? QSerialPort::TwoStop
                       : s.stopBits == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                                                            : QSerialPort::OneStop);
    m_port.setFlowControl(m_hardware ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
}

void SerialLinkPort::setHardwareHandshake(bool on)
{
    m_hardware = on;
    if (m_port.isOpen())
        m_port.setFlowControl(on ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
}

void SerialLinkPort::setDtr(bool on)
{
    m_dtr = on;
    if (m_port.isOpen())
        m_port.setDataTerminalReady(on); // a pseudo-terminal refuses; that is fine
}

void SerialLinkPort::setRts(bool on)
{
    m_rts = on;
    if (m_port.isOpen() && !m_hardware)
        m_port.setRequestToSend(on);
}

LinkPort::ModemLines SerialLinkPort::modemLines() const
{
    ModemLines lines;
    if (!m_port.isOpen())
        return lines;
    if (m_noModemLines)
        return {true, true};
    auto *port = const_cast<QSerialPort *>(&m_port);
    const QSerialPort::PinoutSignals pins = port->pinoutSignals();
    if (port->error() == QSerialPort::UnsupportedOperationError) {
        // No modem lines on this device (a pseudo-terminal): it counts as up.
        port->clearError();
        m_noModemLines = true;
        return {true, true};
    }
    lines.cts = pins.testFlag(QSerialPort::ClearToSendSignal);
    lines.dsr = pins.testFlag(QSerialPort::DataSetReadySignal);
    return lines;
}

qint64 SerialLinkPort::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return -1;
    const qint64 n = m_port.write(bytes);
    m_port.flush(); // out now, not on the next turn of the event loop
    return n;
}

QByteArray SerialLinkPort::readAll() { return m_port.readAll(); }

qint64 SerialLinkPort::discardInput()
{
    if (!m_port.isOpen())
        return 0;
    qint64 n = m_port.bytesAvailable();
    int waiting = 0;
    if (m_port.handle() >= 0 && ::ioctl(m_port.handle(), FIONREAD, &waiting) == 0)
        n += waiting;
    m_port.clear(QSerialPort::Input);
    return n;
}

void SerialLinkPort::onError(QSerialPort::SerialPortError error)
{
    // A failed open is told by open()'s result, not as a failing port.
    if (!m_port.isOpen())
        return;
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError: // modem lines or DTR on a device without them
    case QSerialPort::TimeoutError:
        return;
    case QSerialPort::DeviceNotFoundError:
        Q_EMIT portError(PortError::LineLost, m_port.errorString());
        break;
    case QSerialPort::WriteError:
        Q_EMIT portError(PortError::WriteFailed, m_port.errorString());
        break;
    default:
        // A read that gave nothing or failed: the line was hung up (end of
        // file) or the device removed, or the input was flushed after the
        // read was signalled. Qt names the error by whatever an earlier call
        // left in errno (a resource error for a stale EAGAIN), so only the
        // descriptor's own state tells a loss from an empty read.
        if (lineGone()) {
            Q_EMIT portError(PortError::LineLost, error == QSerialPort::ResourceError
                                                      ? m_port.errorString()
                                                      : QStringLiteral("the line was hung up"));
            break;
        }
        const QString text = error == QSerialPort::ReadError || error == QSerialPort::ResourceError
                                 ? QStringLiteral("a read gave nothing")
                                 : m_port.errorString();
        m_port.clearError();
        // A resource error stops the port's reading; the device is there,
        // so it reads on.
        m_port.setReadBufferSize(m_port.readBufferSize());
        Q_EMIT portError(PortError::ReadFailed, text);
        return;
    }
    m_port.clearError();
}

bool SerialLinkPort::lineGone() const
{
    // A hung-up or removed terminal reports a hang-up or an error on its
    // descriptor at once; a live one never does, however empty its input.
    const int fd = int(m_port.handle());
    if (fd < 0)
        return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return errno != EINTR && errno != EAGAIN;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace km
