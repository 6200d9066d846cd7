#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;
class QTimer;

// A detector on a pseudo-terminal. It opens a pty pair, keeps the master side
// and speaks the detector's side of the link protocol there, so the program
// opens the slave path like any serial device (directly or through
// KM7160_PORT). It runs in the thread that created it, driven by a socket
// notifier on the master.
//
// It answers the connect request naming "KM-7160", every read of the read
// table from settable values, write requests (echoing them and keeping the
// value), raw 512-byte image blocks from the memory image it holds, the
// clear, commit and calibration requests with optional "busy" answers, the
// flash listing, and power off. Faults can be injected per request.
class DetectorEmulator : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        DropReply,   // say nothing
        BadChecksum, // reply with wrong check characters
        LateReply,   // hold the reply for some silent ticks, then send it
                     // (a new request drops it)
        StaleReply,  // hold the reply for some silent ticks or until the next
                     // request comes, then send it (ahead of that request's answer)
        ControlInHead, // a control character (0x11) inside the reply's head
        HeadLetterFlipped, // the head's second letter one up ("MP,R" -> "MQ,R")
        CrInHead,          // a CR after the head's first letter
        HeadCommaMissing,  // the comma after the head left out ("MP,R1,...")
        ShortBlock,  // an image block of 500 bytes
        LongBlock,   // an image block of 530 bytes
        LostLine,    // hang up the line instead of replying
        Reject,      // a reply the program cannot accept (busy, NAK, format)
        HeadLost,    // the head left out: the fields alone ("1,1234")
        DelInHead,   // a DEL (0x7F) after the head's first letter
    };

    explicit DetectorEmulator(QObject *parent = nullptr);
    ~DetectorEmulator() override;

    bool isOpen() const { return m_master >= 0; }
    QString devicePath() const { return m_slavePath; }

    // Request texts received, in order ("XP,R,", "EP,R,0005", ...).
    const QList<QByteArray> &requests() const { return m_requests; }
    // Raw frames received, in order.
    const QList<QByteArray> &frames() const { return m_frames; }
    void clearRequests();

    // The reply fields for a read head (without "XX,R,"), e.g. "XP,R" -> "0003".
    void setRead(const QByteArray &head, const QByteArray &fields);
    QByteArray read(const QByteArray &head) const { return m_reads.value(head); }
    void setStation(int index, const QByteArray &name) { m_stations[index] = name; }
    void setUser(int index, const QByteArray &name) { m_users[index] = name; }
    QByteArray station(int index) const { return m_stations.value(index); }
    QByteArray user(int index) const { return m_users.value(index); }
    // The identity text of the connect reply (must hold "KM-7160" to connect).
    void setIdentity(const QByteArray &text) { m_identity = text; }

    // The 0x80000-byte log memory served by "EP,R" blocks.
    void setImage(const QByteArray &image);
    const QByteArray &image() const { return m_image; }
    // Lines of the flash listing "EF,R" (32 hex characters each), sent in
    // blocks of blockLines lines.
    void setFlashLines(const QList<QByteArray> &lines, int blockLines = 4);

    // Completion polls (XC,C, XY,C, UX,C, DW,C) and SZ,C answer "busy" this
    // many times before they report completion.
    void setBusyPolls(int n) { m_busyPolls = n; }
    void setZeroResult(const QByteArray &r) { m_zeroResult = r; }
    void setSpanResult(const QByteArray &r) { m_spanResult = r; }

    // Injects a fault into the next `count` requests whose text starts with
    // `onlyFor` (any request when empty).
    void injectFault(Fault fault, int count = 1, const QByteArray &onlyFor = {});
    // Holds back the answer to the next request starting with onlyFor (that
    // request stays unanswered, its resend is answered as usual) and sends
    // it, its head spoilt by damage, just before the answer to the
    // laterRequest-th later request that starts otherwise: a late answer that
    // comes while another request waits.
    void holdPastResend(const QByteArray &onlyFor, Fault damage, int laterRequest = 1);
    // Sends the answer holdPastResend holds now, unasked: a very late answer
    // that comes while nothing waits for it. False when none is held.
    bool sendHeldAnswer();
    // The answer to the next request starting with onlyFor comes with an EOT
    // that noise put before its last field: the part up to that EOT goes
    // out at once, the rest (the last field, ETX, the check characters and
    // the end) just before the answer to the laterRequest-th request after
    // it, whatever that asks (a resend of the same request counts).
    void splitBeforeLastField(const QByteArray &onlyFor, int laterRequest = 1);
    // The answer to the next request starting with onlyFor comes after the
    // bytes `before` (frames nobody asked for), and its last tailBytes bytes
    // come lateMs milliseconds of km::Clock after the rest (the tail of a
    // block that a converter holds back), or ahead of the next request's
    // answer should that request come first.
    void lateTail(const QByteArray &onlyFor, const QByteArray &before, int tailBytes, int lateMs);
    // True while a tail of lateTail waits to be sent.
    bool tailPending() const { return !m_tail.isEmpty(); }
    // Silent ticks a late reply waits.
    void setLateTicks(int ticks) { m_lateTicks = ticks; }
    // Called once per event-loop turn while the detector keeps silent (a
    // dropped or held reply) until the next request arrives: tests pass the
    // link's tick handler so time-outs run without real time.
    void setSilenceHandler(std::function<void()> handler) { m_silence = std::move(handler); }
    // Paces every exchange as if the bytes crossed a line at this baud rate
    // (10 bits a byte); 0 answers at once.
    void setPacingBaud(int baud) { m_baud = baud; }
    // Silent after power off until revived.
    bool poweredOff() const { return m_off; }
    void revive() { m_off = false; }

    // Hangs up: the program's side sees the line go away (its reads end).
    void hangUp();
    // Hangs up so that the program's next read fails rather than ends: the
    // read returns nothing and the error a program meets is whatever its last
    // failed call left behind, here an ioctl a pseudo-terminal does not take.
    void failRead();
    // Makes name a symbolic link to the line, the device name a program
    // opens (replacing whatever the name was).
    bool publishAt(const QString &name);
    // Hangs up and takes the published name away: an unplugged converter.
    void vanish();
    // A new line under the published name: the converter plugged in again.
    bool comeBack();
    // Sends bytes unasked (line noise, a stray CR).
    void sendRaw(const QByteArray &bytes) { send(bytes); }
    // Sends bytes unasked as fast as the line takes them, while the event
    // loop runs: a burst of noise larger than the line's buffers.
    void streamRaw(const QByteArray &bytes);
    // Bytes of streamRaw not yet on the line.
    qsizetype streamPending() const { return m_stream.size() - m_streamSent; }
    // True while no byte is on its way in either direction.
    bool lineIdle() const;
    // True while the detector keeps silent (a dropped or held reply).
    bool silent() const { return m_silent; }

    // The frame the program would send for a request text.
    static QByteArray Frame(const QByteArray &text, char end = 0x04);

Q_SIGNALS:
    void requestReceived(const QByteArray &text);

private:
    void onReadable();
    void handleFrame(const QByteArray &frame);
    void answer(const QByteArray &text);
    QByteArray replyFor(const QByteArray &text, bool *raw, bool *silent);
    void send(const QByteArray &bytes);
    void startSilence();
    void silenceTurn(quint64 generation);
    void loadDefaults();
    void openLine();
    static QByteArray damageHead(const QByteArray &reply, Fault fault);

    int m_master = -1;
    int m_slaveKeep = -1;
    QString m_slavePath;
    QString m_published;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_in;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_frames;
    QMap<QByteArray, QByteArray> m_reads;
    QMap<int, QByteArray> m_stations;
    QMap<int, QByteArray> m_users;
    QByteArray m_identity = "KM-7160 Ver1.00";
    QByteArray m_image;
    QList<QByteArray> m_flash;
    int m_flashBlockLines = 4;
    int m_flashSent = 0;
    int m_busyPolls = 0;
    int m_busyLeft = 0;
    QByteArray m_zeroResult = "00000";
    QByteArray m_spanResult = "00000";
    struct Injected {
        Fault fault;
        int count;
        QByteArray onlyFor;
    };
    QList<Injected> m_faults;
    int m_lateTicks = 3;
    QByteArray m_held;
    int m_heldTicks = 0;
    bool m_heldOutlivesRequest = false;
    std::function<void()> m_silence;
    quint64 m_generation = 0;
    bool m_silent = false;
    int m_baud = 0;
    bool m_off = false;
    // holdPastResend
    QByteArray m_pastFor;
    Fault m_pastDamage = Fault::DropReply;
    int m_pastLater = 0;
    bool m_pastArmed = false;
    QByteArray m_pastHeld;
    // splitBeforeLastField
    QByteArray m_splitFor;
    bool m_splitArmed = false;
    int m_splitLater = 0;
    QByteArray m_splitHeld;
    // lateTail
    QByteArray m_tailFor;
    QByteArray m_tailBefore;
    int m_tailBytes = 0;
    int m_tailLateMs = 0;
    bool m_tailArmed = false;
    QByteArray m_tail;
    qint64 m_tailDue = 0;
    QTimer *m_tailTimer = nullptr;
    void sendTail();
    // Sends bytes and waits (a limited while) until the program's side of
    // the line can read them, so that no time passes for the program while
    // they are still on their way.
    void sendDelivered(const QByteArray &bytes);
    // streamRaw
    QByteArray m_stream;
    qsizetype m_streamSent = 0;
    QSocketNotifier *m_writable = nullptr;
    void streamMore();
};
