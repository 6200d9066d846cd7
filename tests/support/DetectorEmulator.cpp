/*
 * Emulates a gas detector on the master side of a pseudo-terminal so that tests can drive the
 * program's serial code through the slave side. Each request frame the program writes is read,
 * checked, recorded and answered from a table of read fields, a 512 KiB memory image or a list of
 * flash lines. A frame is STX, a fixed "0001", the text, ETX, two hex checksum digits and an end
 * byte. Tests shape the exchange by queuing faults, holding, splitting or delaying replies,
 * switching the detector off, or making the line vanish and come back. When no reply is due, a
 * chain of zero-delay timer turns keeps the event loop running, and a generation counter bumped by
 * each request and each new chain ends the older chains.
 */
#include "support/DetectorEmulator.h"

#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, NAK = 0x15, ETB = 0x17, SUB = 0x1A;
// After this many turns a silence chain ends on its own, so a program that never asks again still
// lets the emulator return to its normal state.
constexpr int SilenceTurnLimit = 5000;

// Two upper-case hex digits, zero-padded: 10 gives "A", then "0A". Sum never exceeds 255, so the
// result is always two characters.
QByteArray Hex2(int v) { return QByteArray::number(v, 16).toUpper().rightJustified(2, '0'); }

// Checksum of a frame: the two's complement of its byte sum, mod 256, so the bytes plus the
// checksum add up to a multiple of 256.
int Sum(const QByteArray &b)
{
    unsigned s = 0;
    for (char c : b)
        s += static_cast<unsigned char>(c);
    // Example: a byte sum of 0x1A5 leaves 0xA5 (165), and 256 - 165 = 91 = 0x5B. A sum of 0 mod
    // 256 gives (256 - 0) % 256 = 0, not 256.
    return int((256 - s % 256) % 256);
}

} // namespace

QByteArray DetectorEmulator::Frame(const QByteArray &text, char end)
{
    QByteArray f;
    f += STX;
    f += "0001";
    f += text;
    f += ETX;
    // The checksum covers STX through ETX, including "0001"; handleFrame checks requests over the
    // same span.
    f += Hex2(Sum(f));
    f += end;
    return f;
}

// The image starts as 512 KiB of 0xFF. If opening the line fails, m_master stays negative, so send
// and streamMore do nothing and lineIdle reports an idle line.
DetectorEmulator::DetectorEmulator(QObject *parent) : QObject(parent)
{
    m_image = QByteArray(0x80000, char(0xFF));
    loadDefaults();
    openLine();
}

void DetectorEmulator::openLine()
{
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    // ptsname gives the slave path the program opens; publishAt links a stable name to it because
    // each reopen gets a new path.
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    // Raw line both ways, and a slave descriptor of our own so the master
    // never reads a hang-up while the program closes and reopens its side.
    m_slaveKeep = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    if (::tcgetattr(m_slaveKeep, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_slaveKeep, TCSANOW, &t);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Requests are driven by this notifier; without the non-blocking flag the drain loop in
    // onReadable would block once the master is empty.
    m_notifier = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DetectorEmulator::onReadable);
}

DetectorEmulator::~DetectorEmulator()
{
    // Bumping the generation makes any queued silence turn stop at its first check instead of
    // working on a closed line.
    ++m_generation;
    hangUp();
}

// Both notifiers are removed before their descriptor is closed. Afterwards both descriptors are
// -1, which send, streamMore and lineIdle treat as a dead line.
void DetectorEmulator::hangUp()
{
    delete m_writable;
    m_writable = nullptr;
    if (m_notifier) {
        m_notifier->setEnabled(false);
        delete m_notifier;
        m_notifier = nullptr;
    }
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeep = m_master = -1;
}

// Closes the line and leaves errno at ENOTTY, so a caller that checks errno right after sees that
// code.
void DetectorEmulator::failRead()
{
    hangUp();
    errno = ENOTTY;
}

// Any file already at the name is removed first. On failure m_published keeps its old value.
bool DetectorEmulator::publishAt(const QString &name)
{
    QFile::remove(name);
    if (!QFile::link(m_slavePath, name))
        return false;
    m_published = name;
    return true;
}

// m_published is kept, so comeBack can link the same name to the new line.
void DetectorEmulator::vanish()
{
    hangUp();
    if (!m_published.isEmpty())
        QFile::remove(m_published);
}

// Clears input left from the old line and switches the detector back on. Returns true only if the
// line opened and, when a name was published, it now points at the new slave path.
bool DetectorEmulator::comeBack()
{
    hangUp();
    m_in.clear();
    m_off = false;
    openLine();
    return isOpen() && (m_published.isEmpty() || publishAt(m_published));
}

// FIONREAD on the master counts bytes the program wrote and the emulator has not read; on the kept
// slave it counts bytes the emulator sent and the program has not read.
bool DetectorEmulator::lineIdle() const
{
    if (m_master < 0)
        return true;
    int toUs = 0, toProgram = 0;
    ::ioctl(m_master, FIONREAD, &toUs);
    ::ioctl(m_slaveKeep, FIONREAD, &toProgram);
    return toUs == 0 && toProgram == 0;
}

void DetectorEmulator::loadDefaults()
{
    // Keys are request heads such as "VP,R". For a request whose payload is "****", replyFor looks
    // up the whole text, such as "XZ,R,****".
    const QList<QPair<const char *, const char *>> reads = {
        {"VP,R", "10203"},
        {"XZ,R,****", "****,USER-A"},
        {"XS,R,****", "****,STATION-A"},
        {"IN,R", "SN-0001"},
        {"HC,R", "260112103000"},
        {"AP,R", "1"},
        {"XP,R", "0003"}, // interval code 3: 60 s
        {"XI,R", "12"},
        {"SD,R", "1"},
        {"SM,R", "0"},
        {"SC,R", "001E"},
        {"XL,R", "0"},
        {"XA,R", "1"},
        {"XB,R", "0001"},
        {"XW,R", "1"},
        {"XT,R", "0005"},
        {"HF,R", "0000"},
        {"A1,R", "10,19.5,25,5.0,*****"},
        {"A2,R", "50,18.0,50,10.0,*****"},
        {"AS,R", "*****,*****,200,15.0,*****"},
        {"AW,R", "*****,*****,25,1.0,*****"},
        {"HA,R", "0100,0200,0300,0400,0500,0600,0700,42F6E979"},
        {"VS,R", "ABCD"},
        {"SA,R", "50.0,12.0,50,25.0,*****"},
        {"UZ,R", "11110"},
        {"AT,R", "1"},
        {"EB,R", "0"},
        {"SJ,R", "1"},
        {"SG,R", "0"},
        {"MP,R", "1,1234"},
        {"LP,R", "0"},
        {"CP,R", "00000400"},
        {"AM,R", "1"},
        {"BU,R", "1,2,1,0"},
        {"WB,R", "0,1,1"},
        {"AF,R", "1"},
        {"BS,R", "BSV-01"},
        {"LE,R", "0"},
        {"XF,R", "0"},
        {"BJ,R", "1"},
        {"BK,R", "001E"},
        {"BL,R", "0"},
        {"BV,R", "1"},
        {"SO,R", "260101120000  0.0 50.0,260101120500 20.8 20.9,260101121000  0.0 50.0,"
                 "260101121500  0.0 25.0,000000000000----------"},
        {"BO,R", "260105090000 48.0 50.0,260105090000 20.5 20.9,260105090000 FAIL 50.0,"
                 "260105090000 24.0 25.0,000000000000----------"},
        {"DN,R", "0.0,20.9,0,0.0,*****"},
    };
    for (const auto &r : reads)
        m_reads.insert(QByteArray(r.first), QByteArray(r.second));
    // Gas records: name (10), a blank, full scale (5), reading step (5), unit (4).
    auto gas = [](const char *name, const char *fs, const char *step, const char *unit) {
        // Each record is 10 + 1 + 5 + 5 + 4 = 25 characters, the same width as the run of 25 '*'
        // that fills the fifth slot.
        return QByteArray(name).leftJustified(10, ' ') + ' ' + QByteArray(fs).rightJustified(5, ' ')
               + QByteArray(step).rightJustified(5, ' ') + QByteArray(unit).leftJustified(4, ' ');
    };
    m_reads["GJ,R"] = gas("CH4", "100.0", "5.0", "%LEL") + ',' + gas("O2", "25.0", "18.0", "vol%") + ','
                      + gas("CO", "500", "0", "ppm") + ',' + gas("H2S", "100.0", "0.0", "ppm") + ','
                      + QByteArray(25, '*');
    // Indexed names for XS and XZ reads: 7 gives "STATION-007" and "USER-007".
    for (int i = 0; i < 128; ++i) {
        m_stations[i] = "STATION-" + QByteArray::number(i).rightJustified(3, '0');
        m_users[i] = "USER-" + QByteArray::number(i).rightJustified(3, '0');
    }
}

void DetectorEmulator::clearRequests()
{
    m_requests.clear();
    m_frames.clear();
}

void DetectorEmulator::setRead(const QByteArray &head, const QByteArray &fields) { m_reads[head] = fields; }

void DetectorEmulator::setImage(const QByteArray &image)
{
    // The image is cut or padded with 0xFF to exactly 0x80000 bytes, the 1024 blocks of 512 that
    // EP,R can ask for.
    m_image = image.left(0x80000);
    if (m_image.size() < 0x80000)
        m_image.append(QByteArray(0x80000 - m_image.size(), char(0xFF)));
}

// blockLines is how many lines go into each EF,R block; replyFor divides by it.
void DetectorEmulator::setFlashLines(const QList<QByteArray> &lines, int blockLines)
{
    m_flash = lines;
    m_flashBlockLines = blockLines;
}

// Faults queue in order. answer uses the first one whose onlyFor prefixes the request, or matches
// any request when onlyFor is empty, and drops it after count requests.
void DetectorEmulator::injectFault(Fault fault, int count, const QByteArray &onlyFor)
{
    m_faults.append({fault, count, onlyFor});
}

void DetectorEmulator::onReadable()
{
    char buf[4096];
    // Reads until read returns 0 or fails, which on the non-blocking master means it is drained.
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            m_in.append(buf, n);
            continue;
        }
        break;
    }
    for (;;) {
        const qsizetype stx = m_in.indexOf(STX);
        // Without an STX nothing in the buffer can start a frame, so all of it is dropped.
        if (stx < 0) {
            m_in.clear();
            return;
        }
        const qsizetype etx = m_in.indexOf(ETX, stx);
        // The frame is complete only when the two checksum digits and the end byte after ETX have
        // arrived, at least etx + 4 bytes. Until then only the bytes before STX are dropped and
        // the partial frame waits.
        if (etx < 0 || etx + 3 >= m_in.size() + 0 || m_in.size() < etx + 4) {
            m_in.remove(0, stx);
            return;
        }
        const QByteArray frame = m_in.mid(stx, etx + 4 - stx);
        m_in.remove(0, etx + 4);
        handleFrame(frame);
    }
}

void DetectorEmulator::handleFrame(const QByteArray &frame)
{
    // The line keeps its order: a tail still held back goes out first.
    sendTail();
    // A new request cancels any running silence chain, since the bumped generation no longer
    // matches it. A late reply is dropped unless it is meant to outlive its request.
    m_silent = false;
    ++m_generation;
    if (!m_heldOutlivesRequest)
        m_held.clear();
    // m_frames records every frame, broken ones too, while m_requests only gets those whose
    // checksum matches.
    m_frames.append(frame);
    const qsizetype etx = frame.indexOf(ETX);
    if (frame.mid(etx + 1, 2) != Hex2(Sum(frame.left(etx + 1))))
        return; // a broken request: the detector says nothing
    // Skips STX and "0001", the first 5 bytes, to get the text between them and ETX.
    const QByteArray text = frame.mid(5, etx - 5);
    m_requests.append(text);
    Q_EMIT requestReceived(text);
    if (m_off) {
        startSilence(); // switched off: nothing answers
        return;
    }
    answer(text);
}

// Arms a single use: the next request starting with onlyFor gets its reply with a damaged head,
// held back while the detector stays silent. After laterRequest other requests, the held reply
// goes out ahead of that request's answer.
void DetectorEmulator::holdPastResend(const QByteArray &onlyFor, Fault damage, int laterRequest)
{
    m_pastFor = onlyFor;
    m_pastDamage = damage;
    m_pastLater = laterRequest;
    m_pastArmed = true;
    m_pastHeld.clear();
}

// Lets a test release the held reply directly. Returns false if nothing is held.
bool DetectorEmulator::sendHeldAnswer()
{
    if (m_pastHeld.isEmpty())
        return false;
    send(std::exchange(m_pastHeld, QByteArray()));
    return true;
}

// Arms a single use: the reply to the next matching request is cut after its last comma, and the
// rest follows when the laterRequest-th later request arrives.
void DetectorEmulator::splitBeforeLastField(const QByteArray &onlyFor, int laterRequest)
{
    m_splitFor = onlyFor;
    m_splitArmed = true;
    m_splitLater = laterRequest;
    m_splitHeld.clear();
}

// Arms a single use: the reply to the next matching request goes out after `before`, without its
// last tailBytes bytes, which follow lateMs later or with the next request.
void DetectorEmulator::lateTail(const QByteArray &onlyFor, const QByteArray &before, int tailBytes, int lateMs)
{
    m_tailFor = onlyFor;
    m_tailBefore = before;
    m_tailBytes = tailBytes;
    m_tailLateMs = lateMs;
    m_tailArmed = true;
    // The timer is made once and reused. At interval 0 it polls the monotonic clock on every turn
    // of the event loop until the due time.
    if (!m_tailTimer) {
        m_tailTimer = new QTimer(this);
        m_tailTimer->setInterval(0);
        connect(m_tailTimer, &QTimer::timeout, this, [this] {
            if (km::Clock::instance().monotonicMs() >= m_tailDue)
                sendTail();
        });
    }
}

void DetectorEmulator::sendTail()
{
    if (m_tailTimer)
        m_tailTimer->stop();
    if (!m_tail.isEmpty())
        sendDelivered(std::exchange(m_tail, QByteArray()));
}

// After writing, waits up to 1000 ms until the slave side counts all of the bytes as readable, so
// the program finds them together on its next read. If the slave count cannot be read, it only
// writes.
void DetectorEmulator::sendDelivered(const QByteArray &bytes)
{
    int before = 0;
    if (m_slaveKeep < 0 || ::ioctl(m_slaveKeep, FIONREAD, &before) != 0) {
        send(bytes);
        return;
    }
    send(bytes);
    QElapsedTimer limit;
    limit.start();
    int now = before;
    while (::ioctl(m_slaveKeep, FIONREAD, &now) == 0 && now < before + bytes.size() && limit.elapsed() < 1000)
        std::this_thread::yield();
}

// Large amounts are written as the program reads, driven by a write notifier, so send never spins
// on a full line. The notifier is made on first use.
void DetectorEmulator::streamRaw(const QByteArray &bytes)
{
    m_stream += bytes;
    if (!m_writable && m_master >= 0) {
        m_writable = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Write, this);
        connect(m_writable, &QSocketNotifier::activated, this, &DetectorEmulator::streamMore);
    }
    if (m_writable)
        m_writable->setEnabled(true);
}

void DetectorEmulator::streamMore()
{
    while (m_master >= 0 && m_streamSent < m_stream.size()) {
        const ssize_t n = ::write(m_master, m_stream.constData() + m_streamSent,
                                  size_t(qMin<qsizetype>(m_stream.size() - m_streamSent, 4096)));
        // The notifier stays enabled here, so it fires again once the program has read.
        if (n <= 0)
            return; // full: the notifier calls again when the program has read
        m_streamSent += n;
    }
    // Only after everything went out are the buffer and offset reset and the notifier turned off.
    m_stream.clear();
    m_streamSent = 0;
    if (m_writable)
        m_writable->setEnabled(false);
}

void DetectorEmulator::answer(const QByteArray &text)
{
    // The rest of an answer split before its last field goes out now.
    if (!m_splitHeld.isEmpty() && --m_splitLater <= 0)
        send(std::exchange(m_splitHeld, QByteArray()));
    if (m_splitArmed && text.startsWith(m_splitFor)) {
        m_splitArmed = false;
        bool raw = false, silent = false;
        const QByteArray reply = replyFor(text, &raw, &silent);
        // Example: for a reply whose text is "XS,R,0003,NAME", the cut falls after the comma
        // before NAME, so the first part ends in EOT and "NAME", ETX, the checksum and the end
        // byte are held.
        const qsizetype cut = reply.lastIndexOf(',', reply.lastIndexOf(ETX)) + 1;
        send(reply.left(cut) + EOT);
        m_splitHeld = reply.mid(cut);
        return;
    }
    // An answer held past its resend goes out now, ahead of a later request's answer.
    if (!m_pastHeld.isEmpty() && !text.startsWith(m_pastFor) && --m_pastLater <= 0)
        send(std::exchange(m_pastHeld, QByteArray()));
    if (m_pastArmed && text.startsWith(m_pastFor)) {
        m_pastArmed = false;
        bool raw = false, silent = false;
        m_pastHeld = damageHead(replyFor(text, &raw, &silent), m_pastDamage);
        startSilence();
        return;
    }
    // A reply held past its request goes out now, ahead of this answer.
    if (m_heldOutlivesRequest && !m_held.isEmpty()) {
        m_heldOutlivesRequest = false;
        send(std::exchange(m_held, QByteArray()));
    }
    // A fault aimed at this request?
    std::optional<Fault> fault;
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Injected &f = m_faults[i];
        if (f.onlyFor.isEmpty() || text.startsWith(f.onlyFor)) {
            fault = f.fault;
            if (--f.count <= 0)
                m_faults.removeAt(i);
            break;
        }
    }
    if (fault == Fault::LostLine) {
        hangUp();
        return;
    }
    if (fault == Fault::DropReply) {
        startSilence();
        return;
    }
    bool raw = false, silent = false;
    QByteArray reply = replyFor(text, &raw, &silent);
    if (silent) {
        startSilence();
        return;
    }
    if (fault == Fault::Reject && !raw)
        reply = Frame(text.left(5) + SUB);
    if (raw && fault == Fault::ShortBlock)
        reply.truncate(500);
    if (raw && fault == Fault::LongBlock)
        reply.append(QByteArray(18, char(0xAA)));
    bool damaged = false;
    // A frame with empty text is 9 bytes, so only replies that carry text are damaged, and raw
    // image blocks never are. Faults that damageHead does not handle leave the reply unchanged and
    // damaged false.
    if (fault && !raw && reply.size() > 9) {
        // Noise spoilt the head. Unless the parser reads through it (a
        // control character), nothing takes the reply for the answer, and
        // the detector says nothing more until it is asked again.
        const QByteArray spoilt = damageHead(reply, *fault);
        damaged = spoilt != reply && fault != Fault::ControlInHead;
        reply = spoilt;
    }
    if (!raw && fault == Fault::BadChecksum) {
        const qsizetype e = reply.lastIndexOf(ETX);
        // Swaps the first checksum digit between '0' and '1'; any other digit becomes '0', so "5B"
        // turns into "0B" and "0B" into "1B", never a matching value.
        reply[e + 1] = reply.at(e + 1) == '0' ? '1' : '0';
    }
    // Ten bits per byte, a start bit, eight data bits and a stop bit. The 9 adds the request's
    // frame bytes around its text. Example: a 4-byte request and a 20-byte reply at 9600 baud take
    // (4 + 9 + 20) * 10 = 330 bits, about 34.4 ms.
    if (m_baud > 0) {
        // The request and the reply both cross the line.
        const auto wire = std::chrono::nanoseconds(
            qint64((text.size() + 9 + reply.size()) * 10) * 1000000000LL / m_baud);
        std::this_thread::sleep_for(wire);
    }
    // The held reply goes out from the silence chain after m_lateTicks turns. A stale one survives
    // the next request and goes out ahead of that request's answer, if the chain has not sent it
    // first.
    if (fault == Fault::LateReply || fault == Fault::StaleReply) {
        m_held = reply;
        m_heldTicks = m_lateTicks;
        m_heldOutlivesRequest = fault == Fault::StaleReply;
        startSilence();
        return;
    }
    if (m_tailArmed && text.startsWith(m_tailFor)) {
        m_tailArmed = false;
        // The tail cannot be longer than the reply itself.
        const qsizetype tail = qMin<qsizetype>(m_tailBytes, reply.size());
        sendDelivered(m_tailBefore + reply.left(reply.size() - tail));
        m_tail = reply.right(tail);
        m_tailDue = km::Clock::instance().monotonicMs() + m_tailLateMs;
        m_tailTimer->start();
        return;
    }
    send(reply);
    if ((raw && fault == Fault::ShortBlock) || damaged)
        startSilence(); // the rest, or a sound answer, never comes
}

QByteArray DetectorEmulator::damageHead(const QByteArray &reply, Fault fault)
{
    // The text between the 5 leading bytes and the last ETX. The damaged text is framed again with
    // a fresh checksum and the same end byte, so the checksum still matches.
    QByteArray body = reply.mid(5, reply.lastIndexOf(ETX) - 5);
    switch (fault) {
    case Fault::ControlInHead: body.insert(1, '\x11'); break;
    case Fault::CrInHead: body.insert(1, '\r'); break;
    // Raises the second character by one, for example 'P' to 'Q'.
    case Fault::HeadLetterFlipped: body[1] = char(body.at(1) + 1); break;
    // Drops the first five characters, such as "VP,R,".
    case Fault::HeadLost: body.remove(0, 5); break;
    case Fault::DelInHead: body.insert(1, '\x7f'); break;
    case Fault::HeadCommaMissing:
        if (body.size() > 4 && body.at(4) == ',')
            body.remove(4, 1);
        break;
    default: return reply;
    }
    return Frame(body, reply.back());
}

// Sets *raw for an unframed reply and *silent when the detector gives no reply. The head is the
// first four characters, for example "XP,R", and the payload starts after the comma that follows.
QByteArray DetectorEmulator::replyFor(const QByteArray &text, bool *raw, bool *silent)
{
    const QByteArray head = text.left(4);
    const QByteArray code = text.left(2);
    const char kind = text.size() > 3 ? text.at(3) : 0;
    const QByteArray payload = text.mid(5);

    if (head == "RC,R")
        return Frame("RC,R," + m_identity);
    if (head == "EP,R") {
        *raw = true;
        bool ok = false;
        // The block number is hex: "1F" is block 31, bytes 15872 to 16383 of the image. A bad or
        // out-of-range number gets a blank block of 0xFF.
        const int block = payload.toInt(&ok, 16);
        if (!ok || block < 0 || block >= 1024)
            return QByteArray(512, char(0xFF));
        return m_image.mid(block * 512, 512);
    }
    if (head == "EF,R") {
        if (payload.isEmpty())
            m_flashSent = 0; // a new listing
        else if (payload.startsWith(NAK) && m_flashSent > 0)
            --m_flashSent; // the block again
        // Blocks round up: 25 lines at 10 per block make 3. The last block ends in EOT and earlier
        // ones in ETB. Requests past the end get empty blocks ending in EOT.
        const int total = int((m_flash.size() + m_flashBlockLines - 1) / m_flashBlockLines);
        if (total == 0)
            return Frame("EF,R,0,1,0,");
        const int b = m_flashSent++;
        QByteArray data;
        for (int i = b * m_flashBlockLines; i < qMin<int>(int(m_flash.size()), (b + 1) * m_flashBlockLines); ++i)
            data += m_flash.at(i);
        return Frame("EF,R,0," + QByteArray::number(b + 1) + ",0," + data, m_flashSent >= total ? EOT : ETB);
    }
    if (kind == 'R') {
        // The index is hex: "000A" reads the name stored at 10.
        if ((code == "XS" || code == "XZ") && payload != "****") {
            bool ok = false;
            const int i = payload.toInt(&ok, 16);
            const QByteArray name = code == "XS" ? m_stations.value(i) : m_users.value(i);
            return Frame(head + "," + payload + "," + name);
        }
        // An unknown key gets no reply at all, and the caller falls silent.
        const QByteArray key = payload == "****" ? text : head;
        if (!m_reads.contains(key)) {
            *silent = true;
            return {};
        }
        return Frame(head + "," + m_reads.value(key));
    }
    if (kind == 'C') {
        // After a write, the next m_busyPolls command requests are answered with SUB before an ACK
        // comes.
        if (m_busyLeft > 0) {
            --m_busyLeft;
            return Frame(head + "," + SUB);
        }
        if (code == "SZ")
            return Frame(head + "," + ACK + m_zeroResult);
        return Frame(head + "," + ACK);
    }
    if (kind == 'W') {
        m_busyLeft = m_busyPolls;
        if (code == "RO") {
            // Once off, every later request is recorded but unanswered until comeBack.
            m_off = true;
            return Frame(head + "," + ACK);
        }
        if (code == "XC" || code == "XY" || code == "UX" || code == "DW" || code == "SZ")
            return Frame(head + "," + ACK);
        if (code == "S1")
            return Frame(head + "," + ACK + m_spanResult);
        if (code == "UZ")
            return Frame(head + "," + payload.left(4)); // the four channels it has
        if (code == "XS" || code == "XZ") {
            const QList<QByteArray> f = payload.split(',');
            if (f.size() >= 2 && f.at(0) != "****") {
                const int i = f.at(0).toInt(nullptr, 16);
                (code == "XS" ? m_stations : m_users)[i] = f.at(1);
            } else if (f.size() >= 2) {
                // A write without an index changes what the matching "****" read returns.
                m_reads[head.left(3) + "R,****"] = "****," + f.at(1);
            }
            return Frame(text);
        }
        // A later read of the same code returns these fields, so a write and a read round-trip.
        m_reads[code + ",R"] = payload;
        return Frame(text); // the detector echoes what it took
    }
    *silent = true;
    return {};
}

void DetectorEmulator::send(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    // Retries after a 50 µs pause while the line is full. Any other failure, or a zero write,
    // abandons the rest of the bytes.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        } else {
            return;
        }
    }
}

void DetectorEmulator::startSilence()
{
    m_silent = true;
    // The new generation ends any older chain at its next turn, so only one chain runs at a time.
    const quint64 gen = ++m_generation;
    QTimer::singleShot(0, this, [this, gen] { silenceTurn(gen); });
}

void DetectorEmulator::silenceTurn(quint64 generation)
{
    // The counter is shared by every chain on the thread and reset whenever a chain ends.
    static thread_local int turns = 0;
    if (generation != m_generation || !m_silent) {
        turns = 0;
        return;
    }
    // The countdown runs past zero before release: with m_lateTicks at 2, the held reply goes out
    // on the third turn.
    if (!m_held.isEmpty() && --m_heldTicks < 0) {
        send(std::exchange(m_held, QByteArray()));
        if (!m_heldOutlivesRequest) {
            m_silent = false;
            return;
        }
        // Its request timed out long ago: the detector falls silent again,
        // and the program's clock keeps running.
        m_heldOutlivesRequest = false;
    }
    // The callback runs once on each turn, and then the turn queues itself again at zero delay.
    if (m_silence)
        m_silence();
    if (++turns > SilenceTurnLimit) {
        turns = 0;
        m_silent = false;
        return;
    }
    QTimer::singleShot(0, this, [this, generation] { silenceTurn(generation); });
}
