#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/LinkPort.h"

class QEventLoop;
class clsInstrument;
class ImageLogReader;
namespace km {
class IrdaPort;
class SerialDeviceEnumerator;
}

// The link control: the one way the program talks to the detector. It owns
// the serial and IrDA ports, sends request frames, cuts what comes back into
// reply frames for the reply parser, and drives the connect sequence,
// time-outs and retries from a 100 ms tick. Every operation is one or more
// request cycles: set Status to a waiting value, send a frame, and wait in a
// nested event loop until the port handlers or the tick move Status on.
//
// Bytes are taken from the port in its readyRead signal and processed in a
// queued call, so a handler that starts an operation and waits still
// receives. OnConnect is raised queued for the same reason. One operation at
// a time: an operation started while another waits is refused.
class uclKmif : public QObject {
    Q_OBJECT
public:
    // Request states.
    enum StatusCode : qint32 {
        StatusNone = 0,
        StatusIdle = 2,
        StatusListing = 3,
        StatusWaitReply = 4,
        StatusWaitAck = 5,
        StatusDone = 6,
        StatusFailed = 7,
        StatusCancelled = 8,
        StatusWaitBlock = 9,
    };
    enum LinkState : qint32 { LinkNone = 0, LinkConnecting = 2, LinkIdentified = 3 };
    // The serial port as the user should know it.
    enum class PortCondition {
        Closed,       // not opened, closed on purpose, or lost (it reopens when the device is back)
        Open,
        NoDevice,     // no converter was found: no device to open
        SeveralDevices, // more than one converter was found: none is used
        Missing,      // the device is not there (unplugged, or a name that does not exist)
        NotPermitted, // this account may not use the device
        Failed,       // the device is there and cannot be opened
    };
    Q_ENUM(PortCondition)

    // The ports are owned by the control; nullptr gives the platform ports.
    explicit uclKmif(QObject *parent = nullptr, km::LinkPort *port = nullptr, km::IrdaPort *irda = nullptr);
    ~uclKmif() override;

    // --- properties ---
    QString ModelName() const { return m_modelName; }
    void AddLog(const QString &text);
    qint16 Timeout() const { return qint16(m_timeoutTicks / 10); }
    void setTimeout(qint16 seconds);
    qint16 Retry() const { return m_retry; }
    void setRetry(qint16 retries) { m_retry = retries; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool on);
    bool BinaryRetry() const { return m_binaryRetry; }
    void setBinaryRetry(bool on) { m_binaryRetry = on; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    // The serial device: a number on the original platform, a device path here.
    QString CommPort() const { return m_commPort; }
    void setCommPort(const QString &device) { m_commPort = device; }
    // The USB identity of the converter ("VID_10C4&PID_EA60") and where the
    // search lists the serial devices (nullptr: the system's). Once set,
    // every opening of the serial port, the reopening after a loss among
    // them, looks the converter up and opens the device found (or the one
    // KM7160_PORT names), never whatever now holds an old name.
    void setConverterSearch(const QString &identity, std::shared_ptr<const km::SerialDeviceEnumerator> devices = {});
    bool SerialComm() const { return m_serialComm; }
    void setSerialComm(bool on) { m_serialComm = on; }
    bool PortOpen() const;
    PortCondition PortState() const { return m_portCondition; }
    void setPortOpen(bool open);
    bool DTREnable() const { return m_dtr; }
    void setDTREnable(bool on);
    bool RTSEnable() const { return m_rts; }
    void setRTSEnable(bool on);
    qint16 Handshaking() const { return m_handshaking; }
    void setHandshaking(qint16 mode);
    QString Settings() const { return m_settings; }
    void setSettings(const QString &settings);
    qint32 FactCal(int index) const;
    void setFactCal(int index, qint32 value);
    std::shared_ptr<clsInstrument> Instrument() const { return m_instrument; }
    void setInstrument(std::shared_ptr<clsInstrument> inst) { m_instrument = std::move(inst); }
    QString BinDumpPath() const { return m_binDumpPath; }
    void setBinDumpPath(const QString &path) { m_binDumpPath = path; }
    bool Connected() const { return m_linkState == LinkIdentified; }
    bool TimerEnabled() const { return m_timer.isActive(); }
    void setTimerEnabled(bool on);
    qint32 Status() const { return m_status; }
    void setStatus(qint32 status);
    bool RunDensty() const { return m_densityOn; }
    void setRunDensty(bool on);
    // True when data arrived from the detector since the last send.
    bool ReplyReceived() const { return m_replyReceived; }
    // True while an operation waits for the detector.
    bool Busy() const { return m_busy; }
    // Bytes received and not yet handled or dropped.
    qsizetype ReceiveBacklog() const { return m_rxBuffer.size() + m_pending.size(); }
    qint32 LinkStateValue() const { return m_linkState; }

    // --- request cycle ---
    void DataSend(const QByteArray &frame, bool initFlag);

    // --- reading the instrument ---
    bool GetRomNo(const std::shared_ptr<clsInstrument> &iObj);
    bool GetInstrument(const std::shared_ptr<clsInstrument> &iObj);
    bool GetLatestHistory(const std::shared_ptr<clsInstrument> &iObj);
    bool GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &iObj);
    bool GetGasInfo(const std::shared_ptr<clsInstrument> &iObj);
    bool GetAutoCalDensty(const std::shared_ptr<clsInstrument> &iObj);
    // The request texts of the read table, slot by slot (empty slots empty).
    const QList<QByteArray> &ReadTable() const { return m_readTable; }

    // --- memory image download ---
    // Blocks sb..eb (at least sb) into the image file at path. A download of
    // the whole memory, or into a missing file, starts from a blank image.
    bool GetBinDump(const QString &path, qint16 sb, qint16 eb);
    // Only the blocks that hold records, area by area.
    bool GetFastBinDump(const QString &path);
    // Blocks sb..eb into BinDumpPath; with a record size, the range ends after
    // the third block in a row not filled with records. lastFetched, when
    // given, is set to the last block asked for.
    bool GetBinDump2(qint16 sb, qint16 eb, qint16 recordSize, qint16 *lastFetched = nullptr);
    // 0 none examined, 1 only blank records, 2 only records with data, 3 both.
    qint16 inRecord(qint32 address, qint16 recordSize, bool stop);
    // Hands the image file to one log collection; always true.
    bool ReadBinDump(const QString &path, ImageLogReader *collection);

    // --- writing settings and operations ---
    // Writes the flagged settings in the detector's order and commits them.
    // Flags are cleared only once the commit succeeded.
    bool SetInstrument(const std::shared_ptr<clsInstrument> &iObj);
    // True when SetInstrument would send at least one write for the
    // instrument's flagged settings (the same plan, nothing sent).
    static bool HasSettingsToWrite(clsInstrument &instrument);
    // Why the last SetInstrument sent nothing (a value the detector cannot
    // take); empty when it was not refused. The caller shows it.
    QString Refusal() const { return m_refusal; }
    bool BodyDataClear();
    bool PowerDataClear();
    bool DefaultInstrument();
    bool BodyPowerOff();
    bool SetDateTime(double date);
    bool SetPump(bool on);
    bool ZeroCal(const QString &gasFlag);
    bool ZeroStatus(int index) const;
    bool SpanCal(const QString &gasFlag);
    bool SpanStatus(int index) const;
    void setSystemBlock(bool) {}
    bool DisConnect();
    // The flash listing into a text file.
    bool GetRomDump2(const QString &path);

    // The reply parser: stores what one reply frame carries into the
    // instrument object; true when the reply is accepted. The frame's CRs
    // become commas.
    bool ParseReply(QByteArray &frame);

    // --- tick handlers (public so that tests drive them without real time) ---
    void TimerTick();
    void DenstTick();

Q_SIGNALS:
    void OnConnect();
    void Densty(float value1, float value2, float value3, float value4, float value5);
    void ConnectRetry(qint16 retryCount);
    void InstMessage(const QString &message);
    void InterMessage(const QString &message);
    void AlarmMessage(const QString &message);
    void DumpMessage(const QString &message);
    void OnDisconnect();
    void IrDAError(qint16 errorNumber);
    void StsTransmit();
    void StsIdle();
    // The serial port opened, closed, or cannot be opened: once per change of
    // the condition or the device, never once per attempt. reason: the
    // system's words for a failure.
    void PortChanged(uclKmif::PortCondition condition, const QString &device, const QString &reason);

private:
    // A running operation holds the busy guard; a second one is refused.
    class Operation {
    public:
        explicit Operation(uclKmif &link);
        ~Operation();
        bool ok() const { return m_ok; }
    private:
        uclKmif &m_link;
        bool m_ok;
    };

    enum class MessageKind { None, Inst, Inter };

    bool usesIrda() const;
    void onBytesArrived();
    void processPending();
    void handleData(const QByteArray &bytes);
    // Empties every byte received and not yet handled; true when there were any.
    qint64 discardStaleInput();
    // True while a text request waits for its answer.
    bool requestWaiting() const;
    // Waits until no byte has come for a while (or the line is gone).
    void waitQuietLine();
    // After the last block of a download: waits a short while for bytes
    // still coming, which would show that the block was not all its own.
    void settleLastBlock();
    // Bytes that come while no request waits.
    void idleInput(const QByteArray &bytes);
    // Counts dropped noise; logs the count at most once a second.
    void noteNoise(qint64 bytes);
    void handleRawBlock(const QByteArray &bytes);
    void receiveLoop();
    void resendOrNak();
    bool neverResent() const;
    void onPortError(km::LinkPort::PortError error, const QString &text);
    void onIrdaConnected();
    void onIrdaData();
    void onIrdaError(int socketError);
    void lineChange(bool up);
    void lineLost();
    void pollModemLines();
    void reopenLostPort();
    // Opens the serial device CommPort names (never an empty name); true
    // when it is open.
    bool openSerial();
    // Closes the serial port on purpose: it stays closed until the host opens it.
    void closeSerial();
    // Records the port's condition; logs and tells the host only a change.
    void notePort(PortCondition condition, const QString &device, const QString &reason);
    void sendAckFrame(char ackOrNak);
    // Waits in a nested event loop while the condition holds.
    void waitWhile(const std::function<bool()> &condition, MessageKind kind = MessageKind::None);
    void wake();
    void forwardMessage(MessageKind kind);
    // One request cycle: Status = waitStatus, send the text, wait.
    bool Request(const QByteArray &text, qint32 waitStatus, MessageKind kind = MessageKind::None);
    void waitTicks(int ticks);
    bool tableRead(const std::shared_ptr<clsInstrument> &iObj, int lastSlot, bool clear);
    bool latestRead(const std::shared_ptr<clsInstrument> &iObj, const QByteArray &text);
    bool readCommand(const std::shared_ptr<clsInstrument> &iObj, const QByteArray &text);
    void buildReadTable();

    void connectReply();
    void logParser(const QString &text);
    // One frame into the serial log ("W : " sent, "R : " received), with the
    // detector's user password starred; with fieldsHidden, every field after
    // the head and the check characters too.
    void logFrame(const QByteArray &frame, bool sent, bool fieldsHidden = false);

    std::unique_ptr<km::LinkPort> m_port;
    std::unique_ptr<km::IrdaPort> m_irda;
    QTimer m_timer;
    QTimer m_denstTimer;

    QString m_modelName = QStringLiteral("KM-7160");
    qint32 m_linkState = LinkNone;
    qint32 m_status = StatusNone;
    QByteArray m_rxBuffer;
    QByteArray m_pending;
    bool m_processQueued = false;
    bool m_processing = false;
    QByteArray m_lastFrame;
    QByteArray m_lastReplyFrame;
    qint16 m_retryCount = 0;
    qint32 m_replyCountdown = 0;
    qint32 m_tickCounter = 0;
    qint16 m_servicePeriod = 0;
    qint16 m_serviceCountdown = 0;
    qint32 m_timeoutTicks = 30;
    qint16 m_retry = 3;
    bool m_cancel = false;
    bool m_binaryRetry = false;
    bool m_enabled = true;
    QString m_commPort;
    QString m_converterId;
    std::shared_ptr<const km::SerialDeviceEnumerator> m_serialDevices;
    bool m_serialComm = false;
    bool m_dtr = false;
    bool m_rts = false;
    qint16 m_handshaking = 0;
    QString m_settings = QStringLiteral("115200,n,8,1");
    std::array<qint32, 5> m_factCal{};
    std::shared_ptr<clsInstrument> m_instrument;
    QString m_binDumpPath;
    bool m_replyReceived = false;
    bool m_busy = false;
    bool m_densityOn = false;
    bool m_linesUp = false;
    // The port was opened and not closed on purpose: after a loss it is
    // opened again when the device comes back.
    bool m_reopenWanted = false;
    int m_reopenCountdown = 0;
    PortCondition m_portCondition = PortCondition::Closed;
    QString m_portDevice;
    // The port went away by itself (not closed on purpose).
    bool m_portLost = false;
    // A password request went out, and no well-formed reply to a later
    // request of another kind has come since: a late answer to it may still
    // come, its head spoilt, so every reply's fields are starred in the log.
    bool m_passwordExchange = false;
    // The user passwords the detector gave or was given during this run.
    QList<QByteArray> m_passwords;
    // Noise dropped and not yet logged (bytes in all, the whole frames among
    // them and the first of those as the log shows it), and when it was last
    // logged.
    qint64 m_noiseBytes = 0;
    qint64 m_noiseFrames = 0;
    QString m_noiseFirstFrame;
    qint64 m_noiseLoggedAt = 0;
    bool m_noiseLogged = false;
    // The write and read failures last logged, so a failing port logs each once.
    QString m_writeFailure;
    QString m_readFailure;
    QList<QByteArray> m_readTable;
    std::vector<QEventLoop *> m_waits;

    // Link-private results of the reply parser.
    QString m_zeroStatus;
    QString m_spanStatus;
    bool m_completion = false;
    QString m_snReply;
    struct DumpLine {
        qint32 address = 0;
        QByteArray text;
    };
    std::array<DumpLine, 16> m_dumpPage{};
    qint16 m_dumpLineCounter = 0;
    QFileDevice *m_dumpFile = nullptr;
    void WriteDumpPage();
    // Image download helpers.
    bool beginDownload(const QString &path, bool blankAlways, qint16 sb, qint16 eb);
    bool endDownload(bool ok);
    bool fetchBlock(qint32 block);
    bool rangeOk() const { return m_status == StatusDone && !m_cancel && Connected(); }
    // Whether, among the pages of blocks first..last of the image file, a
    // written page is followed by an erased one: a run of pages written in
    // order ended there.
    bool ringEndedWithin(qint16 first, qint16 last);
    // Bytes came during the download that no block request asked for: the
    // image cannot be trusted.
    bool m_imageDoubtful = false;
    // A block timed out: its bytes may still come.
    bool m_blockTimedOut = false;
    qint64 m_lastByteTick = 0;
    // Operations' helpers.
    bool clearLogs(const QByteArray &code);
    // Polls a completion request until the detector is done, the request
    // fails or the deadline (in ticks) passes.
    bool pollUntilDone(const QByteArray &text, qint32 waitStatus, int everyTicks, int deadlineTicks,
                       const std::function<bool()> &done);
    qint64 m_ticksTotal = 0;
    QString m_refusal;
    void storeListing(const QStringList &fields);

    // Image block reception.
    qint32 m_blockPosition = 0;
    qint32 m_blockLength = 512;
    qint32 m_blockReceived = 0;
    QFile *m_imageFile = nullptr;
};
