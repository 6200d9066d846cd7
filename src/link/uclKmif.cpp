#include "link/uclKmif.h"

#include "foundation/ProgramSettings.h"
#include "instrument/clsInstrument.h"
#include "link/KmifFrames.h"
#include "link/LinkTexts.h"
#include "link/modAddLib.h"
#include "platform/Clock.h"
#include "platform/IrdaPort.h"
#include "platform/SerialLinkPort.h"

#include <QEventLoop>
#include <QMetaObject>

#include <utility>
#include <QLocale>

using namespace KmifFrame;

using LinkTexts::NowText;

namespace {

// Well above the longest reply the detector sends (a flash listing block):
// while no request waits, no more than this is kept of a frame under way.
constexpr qsizetype MaxFrameBytes = 2048;

} // namespace

uclKmif::uclKmif(QObject *parent, km::LinkPort *port, km::IrdaPort *irda)
    : QObject(parent),
      m_port(port ? port : new km::SerialLinkPort),
      m_irda(irda ? irda : new km::UnavailableIrdaPort)
{
    m_port->setParent(nullptr);
    m_irda->setParent(nullptr);
    connect(m_port.get(), &km::LinkPort::bytesArrived, this, &uclKmif::onBytesArrived);
    connect(m_port.get(), &km::LinkPort::portError, this, &uclKmif::onPortError);
    connect(m_irda.get(), &km::IrdaPort::connected, this, &uclKmif::onIrdaConnected);
    connect(m_irda.get(), &km::IrdaPort::bytesArrived, this, &uclKmif::onIrdaData);
    connect(m_irda.get(), &km::IrdaPort::socketFailed, this, &uclKmif::onIrdaError);

    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &uclKmif::TimerTick);
    m_denstTimer.setInterval(1000);
    connect(&m_denstTimer, &QTimer::timeout, this, &uclKmif::DenstTick);
    m_port->setLineSettings(m_settings);
    buildReadTable();
    m_timer.start();
}

uclKmif::~uclKmif()
{
    m_timer.stop();
    m_denstTimer.stop();
    for (QEventLoop *loop : m_waits)
        loop->quit();
    m_port->disconnect(this);
    m_irda->disconnect(this);
    if (m_imageFile) {
        m_imageFile->close();
        delete m_imageFile;
    }
}

// ---------------------------------------------------------------- properties

void uclKmif::AddLog(const QString &text) { SerialLog::Write(text); }

void uclKmif::setTimeout(qint16 seconds) { m_timeoutTicks = qint32(qint16(seconds * 10)); }

void uclKmif::setCancel(bool on)
{
    m_cancel = on;
    wake();
}

bool uclKmif::usesIrda() const { return !m_serialComm && m_irda->available(); }

bool uclKmif::PortOpen() const { return usesIrda() ? m_irda->isOpen() : m_port->isOpen(); }

void uclKmif::setPortOpen(bool open)
{
    if (usesIrda()) {
        if (open)
            m_irda->open();
        else
            m_irda->close();
        return;
    }
    if (!open) {
        closeSerial();
        return;
    }
    if (m_port->isOpen())
        return;
    m_reopenWanted = true;
    openSerial();
}

void uclKmif::closeSerial()
{
    m_port->close();
    m_linesUp = false;
    m_reopenWanted = false; // closed on purpose: the host opens it again
    m_portLost = false;
    notePort(PortCondition::Closed, m_portDevice, {});
}

void uclKmif::setConverterSearch(const QString &identity, std::shared_ptr<const km::SerialDeviceEnumerator> devices)
{
    m_converterId = identity;
    m_serialDevices = std::move(devices);
}

bool uclKmif::openSerial()
{
    if (!m_converterId.isEmpty()) {
        // The converter may come back under another name, and another device
        // may now hold its old one: only the search says which device it is.
        const int found = modAddLib::FindUsbCommPort(m_converterId, m_serialDevices.get());
        if (found != 1) {
            notePort(found == 0 ? PortCondition::NoDevice : PortCondition::SeveralDevices, {}, {});
            return false;
        }
        m_commPort = ::Settings().UsbPortName;
    }
    const QString device = km::SerialLinkPort::EffectiveDevice(m_commPort);
    if (device.trimmed().isEmpty()) {
        // No converter was found: an empty name would open some folder.
        notePort(PortCondition::NoDevice, {}, {});
        return false;
    }
    m_port->setLineSettings(m_settings);
    m_port->setHardwareHandshake(m_handshaking == 2 || m_handshaking == 3);
    m_port->setDtr(m_dtr);
    m_port->setRts(m_rts);
    m_linesUp = false;
    if (m_port->open(m_commPort)) {
        notePort(PortCondition::Open, device, {});
        return true;
    }
    using Why = km::LinkPort::OpenFailure;
    const Why why = m_port->openFailure();
    notePort(why == Why::Missing        ? PortCondition::Missing
             : why == Why::NotPermitted ? PortCondition::NotPermitted
                                        : PortCondition::Failed,
             device, m_port->openErrorText());
    return false;
}

void uclKmif::notePort(PortCondition condition, const QString &device, const QString &reason)
{
    if (condition == m_portCondition && device == m_portDevice)
        return;
    m_portCondition = condition;
    m_portDevice = device;
    switch (condition) {
    case PortCondition::Open:
        m_writeFailure.clear();
        m_readFailure.clear();
        if (std::exchange(m_portLost, false))
            SerialLog::Write(QStringLiteral("--- Port reopened: %1 ---").arg(device));
        break;
    case PortCondition::Closed:
        break;
    case PortCondition::NoDevice:
        SerialLog::Write(QStringLiteral("Port open failed: no USB serial converter found"));
        break;
    case PortCondition::SeveralDevices:
        SerialLog::Write(QStringLiteral("Port open failed: more than one USB serial converter found"));
        break;
    default:
        SerialLog::Write(QStringLiteral("Port open failed: %1 (%2)").arg(device, reason));
        break;
    }
    Q_EMIT PortChanged(condition, device, reason);
}

void uclKmif::reopenLostPort()
{
    // The converter was unplugged, or could not be opened: look for it
    // again every few seconds, so plugging it back in is enough. The connect
    // sequence follows from the modem lines as at start. An attempt that
    // fails as the last one did leaves no trace.
    constexpr int ReopenTicks = 30;
    if (!m_reopenWanted || m_port->isOpen() || ++m_reopenCountdown < ReopenTicks)
        return;
    m_reopenCountdown = 0;
    openSerial();
}

void uclKmif::setDTREnable(bool on)
{
    m_dtr = on;
    if (!usesIrda())
        m_port->setDtr(on);
}

void uclKmif::setRTSEnable(bool on)
{
    m_rts = on;
    if (!usesIrda())
        m_port->setRts(on);
}

void uclKmif::setHandshaking(qint16 mode)
{
    m_handshaking = mode;
    if (!usesIrda())
        m_port->setHardwareHandshake(mode == 2 || mode == 3);
}

void uclKmif::setSettings(const QString &settings)
{
    if (!km::LineSettings::parse(settings, nullptr))
        return;
    m_settings = settings;
    if (!usesIrda())
        m_port->setLineSettings(settings);
}

qint32 uclKmif::FactCal(int index) const { return m_factCal.at(size_t(index)); }

void uclKmif::setFactCal(int index, qint32 value) { m_factCal.at(size_t(index)) = value; }

void uclKmif::setTimerEnabled(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void uclKmif::setStatus(qint32 status)
{
    m_status = status;
    wake();
}

void uclKmif::setRunDensty(bool on)
{
    if (on == m_densityOn)
        return;
    if (!on) {
        waitWhile([this] { return m_status == StatusWaitReply; });
        m_denstTimer.stop();
        m_densityOn = false;
        return;
    }
    m_densityOn = true;
    m_tickCounter = 0;
    m_denstTimer.start();
}

// ------------------------------------------------------------ request cycle

void uclKmif::DataSend(const QByteArray &frame, bool initFlag)
{
    // Whatever came before this request cannot be its answer.
    discardStaleInput();
    if (usesIrda())
        m_irda->write(frame);
    else
        m_port->write(frame);
    Q_EMIT StsTransmit();
    m_replyReceived = false;
    m_lastFrame = frame;
    m_replyCountdown = m_timeoutTicks;
    if (initFlag)
        m_retryCount = 0;
    if (IsPasswordRequest(frame))
        m_passwordExchange = true;
    logFrame(frame, true);
}

void uclKmif::logFrame(const QByteArray &frame, bool sent, bool fieldsHidden)
{
    // Every password value the program has known stays hidden, in whatever
    // frame it turns up, however damaged.
    if (m_instrument) {
        const QByteArray known = m_instrument->UserPassword2().trimmed().toLatin1();
        if (!known.isEmpty() && !m_passwords.contains(known))
            m_passwords.append(known);
    }
    const bool allFields = fieldsHidden || (sent ? IsPasswordRequest(frame) : m_passwordExchange);
    const QString text = FrameToLogText(MaskFrame(frame, allFields, m_passwords));
    SerialLog::Write(sent ? LinkTexts::Text(5552, "W : ~1", text) : LinkTexts::Text(5549, "R : ~1", text));
}

qint64 uclKmif::discardStaleInput()
{
    qint64 n = m_rxBuffer.size() + m_pending.size();
    m_rxBuffer.clear();
    m_pending.clear();
    if (!usesIrda())
        n += m_port->discardInput();
    if (n > 0) {
        SerialLog::Write(QStringLiteral("<<< %1 stale bytes discarded >>>").arg(n));
        if (m_imageFile)
            m_imageDoubtful = true; // bytes no request asked for came during the download
    }
    return n;
}

uclKmif::Operation::Operation(uclKmif &link) : m_link(link), m_ok(!link.m_busy)
{
    if (m_ok) {
        m_link.m_busy = true;
        m_link.m_cancel = false; // a cancel belongs to the operation it was meant for
    }
    else
        SerialLog::Write(QStringLiteral("<<< Busy: operation refused >>>"));
}

uclKmif::Operation::~Operation()
{
    if (m_ok)
        m_link.m_busy = false;
}

void uclKmif::wake()
{
    for (QEventLoop *loop : m_waits)
        loop->quit();
}

void uclKmif::waitWhile(const std::function<bool()> &condition, MessageKind kind)
{
    while (condition()) {
        forwardMessage(kind);
        if (!condition())
            break;
        QEventLoop loop;
        m_waits.push_back(&loop);
        loop.exec();
        m_waits.erase(std::find(m_waits.begin(), m_waits.end(), &loop));
    }
    forwardMessage(kind);
}

bool uclKmif::Request(const QByteArray &text, qint32 waitStatus, MessageKind kind)
{
    if (!Connected()) {
        // Without an identified detector no time-out runs; fail now rather
        // than wait for bytes that cannot come.
        setStatus(StatusFailed);
        return false;
    }
    setStatus(waitStatus);
    DataSend(BuildFrame(text, EOT), true);
    // A line lost inside the send already ended the request; no wait may
    // outlive the line.
    waitWhile([this, waitStatus] { return m_status == waitStatus && Connected(); }, kind);
    return m_status == StatusDone && Connected();
}

void uclKmif::waitTicks(int ticks)
{
    m_tickCounter = 0;
    waitWhile([this, ticks] { return m_tickCounter < ticks; });
}

// ------------------------------------------------------------------ ticks

void uclKmif::TimerTick()
{
    ++m_tickCounter;
    ++m_ticksTotal;
    if (!usesIrda()) {
        reopenLostPort();
        pollModemLines();
    }
    noteNoise(0); // noise counted since its last line

    if (m_linkState == LinkConnecting) {
        if (m_status != StatusWaitReply) {
            SerialLog::Write(LinkTexts::Text(5512, "---StartUp Connect Sequence Started---"));
            if (m_retryCount < m_retry) {
                ++m_retryCount;
                if (m_retryCount % 5 == 0 && m_retryCount > 1)
                    Q_EMIT ConnectRetry(qint16(m_retryCount / 5));
                setStatus(StatusWaitReply);
                DataSend(BuildFrame("RC,R,", EOT), false);
            } else {
                setStatus(StatusNone);
                m_linkState = LinkNone;
                Q_EMIT AlarmMessage(LinkTexts::Text(5405, "KM-7160 No Response. Check Port,Cable And Power.~c"));
            }
            m_tickCounter = 0;
        } else if (m_tickCounter > 10) {
            setStatus(StatusNone);
            m_tickCounter = 0;
        }
    } else if (m_linkState == LinkIdentified) {
        if (m_replyCountdown > 0) {
            --m_replyCountdown;
        } else if (m_retryCount < m_retry) {
            ++m_retryCount;
            switch (m_status) {
            case StatusListing:
                if (m_lastFrame.endsWith(EOT))
                    DataSend(m_lastFrame, false);
                else
                    sendAckFrame(NAK);
                break;
            case StatusWaitReply:
            case StatusWaitAck:
                if (!neverResent())
                    DataSend(m_lastFrame, false);
                break;
            case StatusWaitBlock:
                SerialLog::Write(QStringLiteral("= timeout ="));
                m_binaryRetry = true;
                m_blockTimedOut = true;
                setCancel(true);
                break;
            default:
                break;
            }
        } else {
            if (m_status == StatusCancelled)
                setStatus(StatusIdle);
            else if (m_status != StatusIdle && m_status != StatusDone) {
                setStatus(StatusFailed);
                m_replyReceived = false;
            }
        }
    }

    if (m_serviceCountdown <= 0)
        m_serviceCountdown = m_servicePeriod;
    else
        --m_serviceCountdown;
    wake(); // waits counting ticks look again
}

bool uclKmif::neverResent() const
{
    return m_lastFrame.contains("UX,W") || m_lastFrame.contains("XC,W") || m_lastFrame.contains("SZ,W")
           || m_lastFrame.contains("S1,W");
}

void uclKmif::pollModemLines()
{
    if (!m_port->isOpen())
        return;
    const auto lines = m_port->modemLines();
    const bool up = lines.cts || lines.dsr;
    if (up != m_linesUp) {
        m_linesUp = up;
        lineChange(up);
    }
}

void uclKmif::lineChange(bool up)
{
    if (!up) {
        lineLost();
        return;
    }
    m_linkState = LinkConnecting;
    m_retryCount = 0;
}

void uclKmif::lineLost()
{
    // The request that waited cannot be answered any more: it failed.
    m_linkState = LinkNone;
    m_retryCount = 0;
    m_linesUp = false;
    SerialLog::Write(QStringLiteral("--- Line lost ---"));
    setStatus(StatusFailed);
    Q_EMIT OnDisconnect();
}

void uclKmif::sendAckFrame(char ackOrNak)
{
    DataSend(BuildFrame(ContinuationText(m_lastFrame, ackOrNak), ETB), ackOrNak == ACK);
}

// ------------------------------------------------------------- port events

void uclKmif::onBytesArrived()
{
    m_lastByteTick = m_ticksTotal;
    m_pending += m_port->readAll();
    // While nothing waits, no byte can be an answer (a request sent before
    // they are handled drops them): one frame's worth is enough to log a
    // late reply, however fast the noise comes.
    if (!requestWaiting() && m_status != StatusWaitBlock && !m_imageFile && m_pending.size() > MaxFrameBytes) {
        noteNoise(m_pending.size() - MaxFrameBytes);
        m_pending.remove(0, m_pending.size() - MaxFrameBytes);
    }
    if (!m_processQueued) {
        m_processQueued = true;
        QMetaObject::invokeMethod(this, &uclKmif::processPending, Qt::QueuedConnection);
    }
}

void uclKmif::processPending()
{
    m_processQueued = false;
    if (m_processing || m_pending.isEmpty())
        return;
    m_processing = true;
    const QByteArray bytes = std::exchange(m_pending, QByteArray());
    handleData(bytes);
    m_processing = false;
    if (!m_pending.isEmpty() && !m_processQueued) {
        m_processQueued = true;
        QMetaObject::invokeMethod(this, &uclKmif::processPending, Qt::QueuedConnection);
    }
}

bool uclKmif::requestWaiting() const
{
    return m_status == StatusListing || m_status == StatusWaitReply || m_status == StatusWaitAck;
}

void uclKmif::handleData(const QByteArray &bytes)
{
    Q_EMIT StsTransmit();
    m_replyReceived = true;
    if (m_cancel && (requestWaiting() || m_status == StatusWaitBlock)) {
        m_rxBuffer.clear();
        setStatus(StatusCancelled);
        return;
    }
    if (m_status == StatusWaitBlock) {
        handleRawBlock(bytes);
        return;
    }
    if (m_imageFile) {
        // Between two blocks of a download nothing may come: a block's bytes
        // must not be read as text, and the image may no longer be trusted.
        SerialLog::Write(QStringLiteral("<<< %1 bytes outside a block >>>").arg(bytes.size()));
        m_imageDoubtful = true;
        wake();
        return;
    }
    if (!requestWaiting()) {
        idleInput(bytes);
        return;
    }
    m_rxBuffer += bytes;
    receiveLoop();
}

void uclKmif::idleInput(const QByteArray &bytes)
{
    // Nothing asked for these bytes, so none of them can be an answer, and
    // none reaches the log as it came: a late answer to a password request
    // may come with its head spoilt, after the password exchange has ended.
    // Everything is dropped at once, each byte looked at once, and counted,
    // whole frames among it too (a stray device, a late reply): the first
    // frame of each count is shown with its fields and check characters
    // starred, which still tells what came.
    qint64 dropped = 0;
    qsizetype start = 0; // the first byte not yet in a frame or dropped
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == STX) {
            dropped += m_rxBuffer.size() + (i - start);
            m_rxBuffer.clear();
            start = i;
        } else if (c == EOT || c == ETB) {
            const qsizetype piece = i + 1 - start;
            if (m_rxBuffer.isEmpty() ? bytes.at(start) == STX : m_rxBuffer.startsWith(STX)) {
                const QByteArray frame = m_rxBuffer + bytes.mid(start, piece);
                if (frame.size() <= MaxFrameBytes && ChecksumMatches(frame)) {
                    if (m_noiseFrames++ == 0)
                        m_noiseFirstFrame = FrameToLogText(MaskFrame(frame, true, m_passwords));
                }
                dropped += frame.size();
            } else {
                dropped += m_rxBuffer.size() + piece;
            }
            m_rxBuffer.clear();
            start = i + 1;
        }
    }
    // The start of a frame is kept while it may still be one.
    const bool frameUnderWay = m_rxBuffer.isEmpty() ? start < bytes.size() && bytes.at(start) == STX
                                                    : m_rxBuffer.startsWith(STX);
    if (frameUnderWay && m_rxBuffer.size() + (bytes.size() - start) <= MaxFrameBytes) {
        m_rxBuffer += bytes.mid(start);
    } else {
        dropped += m_rxBuffer.size() + (bytes.size() - start);
        m_rxBuffer.clear();
    }
    noteNoise(dropped);
}

void uclKmif::noteNoise(qint64 bytes)
{
    m_noiseBytes += bytes;
    if (m_noiseBytes == 0)
        return;
    const qint64 now = km::Clock::instance().monotonicMs();
    if (m_noiseLogged && now - m_noiseLoggedAt < 1000)
        return;
    QString line = QStringLiteral("<<< No request waits: %1 byte(s) dropped").arg(m_noiseBytes);
    if (m_noiseFrames > 0)
        line += QStringLiteral(", %1 frame(s) among them, the first: %2")
                    .arg(QString::number(m_noiseFrames), m_noiseFirstFrame);
    line += QStringLiteral(" >>>");
    SerialLog::Write(line);
    m_noiseBytes = 0;
    m_noiseFrames = 0;
    m_noiseFirstFrame.clear();
    m_noiseLogged = true;
    m_noiseLoggedAt = now;
}

void uclKmif::handleRawBlock(const QByteArray &bytes)
{
    // A block is exactly 512 bytes after its own request; more means some of
    // them belong to another request, and nobody can tell which.
    const qint32 missing = m_blockLength - m_blockReceived;
    if (bytes.size() > missing) {
        SerialLog::Write(QStringLiteral("<<< %1 bytes beyond the block: block refused >>>").arg(bytes.size() - missing));
        m_imageDoubtful = true;
        m_binaryRetry = true;
        setStatus(StatusFailed);
        return;
    }
    if (m_imageFile && m_imageFile->isOpen()) {
        m_imageFile->seek(m_blockPosition);
        m_imageFile->write(bytes);
    }
    m_blockPosition += qint32(bytes.size());
    m_blockReceived += qint32(bytes.size());
    if (m_blockReceived >= m_blockLength)
        setStatus(StatusDone);
}

void uclKmif::receiveLoop()
{
    while (m_rxBuffer.contains(CR) || m_rxBuffer.contains(EOT) || m_rxBuffer.contains(ETB)) {
        if (!requestWaiting()) {
            // The request was answered; what follows it in the buffer came unasked.
            idleInput(std::exchange(m_rxBuffer, QByteArray()));
            return;
        }
        const int etb = int(m_rxBuffer.indexOf(ETB)) + 1;
        const int eot = int(m_rxBuffer.indexOf(EOT)) + 1;
        const int e = FindFrameEnd(etb, eot, 0);
        if (e > 0) {
            QByteArray frame = m_rxBuffer.left(e);
            m_rxBuffer.remove(0, e);
            if (usesIrda())
                m_lastReplyFrame = frame;
            // Only a frame taken for the answer to the request that waits
            // shows its fields. One that fails its check, or answers another
            // request, may be a late answer to a password request whose head
            // noise spoilt: its fields and check characters are starred.
            const bool wellFormed = ChecksumMatches(frame);
            const bool ownHead = wellFormed && ReplyHead(frame) == RequestHead(m_lastFrame);
            logFrame(frame, false, !ownHead);
            const bool endsEtb = frame.endsWith(ETB);
            bool accepted = false;
            if (!wellFormed) {
                SerialLog::Write(QStringLiteral("<<< Checksum error >>>"));
            } else if (!ownHead) {
                // A late answer to an earlier request: the wait goes on.
                SerialLog::Write(QStringLiteral("<<< Reply to another request dropped >>>"));
                continue;
            } else {
                if (!IsPasswordRequest(m_lastFrame))
                    m_passwordExchange = false; // the detector answers the later request
                accepted = ParseReply(frame);
            }
            if (accepted) {
                if (endsEtb)
                    sendAckFrame(ACK);
                else
                    setStatus(StatusDone);
            } else if (m_retryCount >= m_retry) {
                setStatus(StatusFailed);
            } else {
                ++m_retryCount;
                resendOrNak();
            }
        } else {
            // A CR without an end character: the reply broke off.
            m_rxBuffer.clear();
            if (m_retryCount >= m_retry) {
                setStatus(StatusFailed);
                return;
            }
            ++m_retryCount;
            if (m_retryCount > 1)
                Q_EMIT ConnectRetry(m_retryCount);
            if (!neverResent())
                DataSend(m_lastFrame, false);
        }
    }
}

void uclKmif::resendOrNak()
{
    if (m_status == StatusWaitReply || m_status == StatusWaitAck) {
        if (!neverResent())
            DataSend(m_lastFrame, false);
    } else {
        sendAckFrame(NAK);
    }
}

void uclKmif::onPortError(km::LinkPort::PortError error, const QString &text)
{
    switch (error) {
    case km::LinkPort::PortError::ReadFailed:
        // The port is open and its device still there (a read signalled
        // before the input was flushed finds nothing): the line is not lost.
        // Whatever the read missed, the request's time-out and retries cover.
        if (text != m_readFailure) {
            m_readFailure = text;
            SerialLog::Write(QStringLiteral("Port read failed, the line is still there: %1. Date = %2").arg(text, NowText()));
        }
        break;
    case km::LinkPort::PortError::LineLost:
        // The device went away, as when the converter is unplugged or the
        // line hung up. Closed, the port stops reporting it; the tick opens
        // it again when the device is back.
        if (!m_port->isOpen())
            return;
        m_port->close();
        m_portLost = true;
        lineLost();
        notePort(PortCondition::Closed, m_portDevice, text);
        break;
    case km::LinkPort::PortError::WriteFailed:
        if (text != m_writeFailure) {
            m_writeFailure = text;
            SerialLog::Write(QStringLiteral("Port error: %1. Date = %2").arg(text, NowText()));
        }
        setStatus(StatusFailed);
        break;
    }
}

void uclKmif::onIrdaConnected()
{
    if (m_linkState != LinkNone)
        return;
    SerialLog::Write(LinkTexts::Text(5550, "KM-7160 ...Conneted. Date = ~1", NowText()));
    m_retryCount = 0;
    m_rxBuffer.clear();
    m_tickCounter = 0;
    m_linkState = LinkConnecting;
}

void uclKmif::onIrdaData()
{
    const QByteArray bytes = m_irda->readAll();
    handleData(bytes);
    Q_EMIT StsIdle();
}

void uclKmif::onIrdaError(int socketError)
{
    setStatus(StatusFailed);
    SerialLog::Write(QStringLiteral("Soket Error[%1](%2)").arg(NowText()).arg(socketError));
    Q_EMIT IrDAError(qint16(socketError));
}

// ------------------------------------------------------------ connect reply

void uclKmif::connectReply()
{
    if (m_linkState == LinkIdentified)
        return;
    m_linkState = LinkIdentified;
    m_servicePeriod = 5;
    SerialLog::Write(LinkTexts::Text(5514, "---StartUp Connect Sequence Finished---~c"));
    // Queued: the host may start a whole download from its handler, and that
    // must not run inside the receive handling of this reply.
    QMetaObject::invokeMethod(this, &uclKmif::OnConnect, Qt::QueuedConnection);
}

void uclKmif::logParser(const QString &text) { SerialLog::Write(text); }
