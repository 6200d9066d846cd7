#include "link/KmifFrames.h"

#include "foundation/ProgramSettings.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace KmifFrame {

QByteArray Hex4(int v)
{
    return QByteArray::number(quint16(v), 16).toUpper().rightJustified(4, '0');
}

int SumCheck(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    return int((256 - sum % 256) % 256);
}

static QByteArray Hex2(int v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(2, '0');
}

QByteArray BuildFrame(const QByteArray &text, char endChar)
{
    QByteArray f;
    f.reserve(text.size() + 9);
    f += STX;
    f += "0001";
    f += text;
    f += ETX;
    f += Hex2(SumCheck(f));
    f += endChar;
    return f;
}

bool ChecksumMatches(const QByteArray &frame)
{
    const qsizetype etx = frame.lastIndexOf(ETX);
    if (etx < 0 || etx + 3 > frame.size())
        return false;
    const int stx = int(frame.indexOf(STX));
    if (stx < 0 || stx > etx)
        return false;
    return frame.mid(etx + 1, 2) == Hex2(SumCheck(frame.mid(stx, etx - stx + 1)));
}

int FindFrameEnd(int a, int b, int c)
{
    int best = 0;
    for (int v : {a, b, c}) {
        if (v != 0 && (best == 0 || v < best))
            best = v;
    }
    return best;
}

QByteArray ContinuationText(const QByteArray &lastFrame, char ackOrNak)
{
    const int n = lastFrame.contains("IH") ? 7 : 5;
    return lastFrame.mid(5, n) + ackOrNak;
}

QByteArray StripControlChars(const QByteArray &text, QList<qsizetype> *positions)
{
    QByteArray out;
    out.reserve(text.size());
    if (positions)
        positions->clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text.at(i));
        if (u >= 32 && u <= 127) {
            out += text.at(i);
            if (positions)
                positions->append(i);
        }
    }
    return out;
}

QByteArray PrintableReply(const QByteArray &frame, QList<qsizetype> *positions)
{
    QByteArray commas = frame;
    commas.replace(CR, ',');
    return StripControlChars(commas, positions);
}

QByteArray ReplyHead(const QByteArray &frame)
{
    // "0001" comes first, then the head.
    return PrintableReply(frame).mid(4, 4);
}

QByteArray RequestHead(const QByteArray &frame)
{
    return frame.mid(5, 4);
}

bool IsDecimalNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-'))
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool IsValueOrStars(const QString &text)
{
    return text == QLatin1String("*****") || IsDecimalNumber(text);
}

QString FrameToLogText(const QByteArray &frame)
{
    QString out;
    out.reserve(frame.size() + 16);
    for (char ch : frame) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32) {
            out += QChar(c);
            continue;
        }
        switch (c) {
        case 0x02: out += QStringLiteral("[STX]"); break;
        case 0x03: out += QStringLiteral("[ETX]"); break;
        case 0x04: out += QStringLiteral("[EOT]"); break;
        case 0x05: out += QStringLiteral("[ENQ]"); break;
        case 0x06: out += QStringLiteral("[ACK]"); break;
        case 0x0A: out += QStringLiteral("[LF]"); break;
        case 0x0D: out += QStringLiteral("[CR]"); break;
        case 0x15: out += QStringLiteral("[NAK]"); break;
        case 0x17: out += QStringLiteral("[ETB]"); break;
        case 0x1A: out += QStringLiteral("[SUB]"); break;
        case 0x1B: out += QStringLiteral("[ESC]"); break;
        default:
            out += QLatin1Char('[') + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'))
                   + QLatin1Char(']');
        }
    }
    return out;
}

namespace {

bool Printable(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    return c >= 32 && c <= 127;
}

// The frame as it stands up to `from`, then stars for every field and for
// the check characters; ETX and the end character stay, so the log still
// shows the frame's shape.
QByteArray StarsFrom(const QByteArray &frame, qsizetype from)
{
    QByteArray out = frame.left(from);
    QByteArray rest = frame.mid(from);
    char end = 0;
    if (!rest.isEmpty() && (rest.back() == EOT || rest.back() == ETB)) {
        end = rest.back();
        rest.chop(1);
    }
    const qsizetype etx = rest.lastIndexOf(ETX);
    if (etx < 0) {
        if (!rest.isEmpty())
            out += "****";
    } else {
        if (etx > 0)
            out += "****";
        out += ETX;
        if (etx + 1 < rest.size())
            out += "**";
    }
    if (end)
        out += end;
    return out;
}

// Where the fields of a frame begin, whatever noise did to its head; -1
// when the frame has no head. The head follows STX and "0001" (a frame
// that lost one of the two still has the other): a letter, a letter or a
// digit ("S1"), a comma and a letter, with control characters that noise
// put among them kept, then the comma after it. Nothing else is taken for a
// head: the letters of a frame that lost its head may be a password.
qsizetype FieldsStart(const QByteArray &frame)
{
    qsizetype i = 0;
    const qsizetype stx = frame.indexOf(STX);
    if (stx >= 0)
        i = stx + 1;
    const bool address = frame.mid(i, 4) == "0001";
    if (address)
        i += 4;
    if (stx < 0 && !address)
        return -1;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int taken = 0;
    while (i < frame.size() && taken < 4) {
        const char c = frame.at(i);
        if (c == ETX || c == EOT || c == ETB)
            return -1;
        if (!Printable(c) || c == 0x7F) { // noise inside the head (DEL is a control character too)
            if (static_cast<unsigned char>(c) > 127)
                return -1;
            ++i;
            continue;
        }
        const bool fits = taken == 0   ? isLetter(c)
                          : taken == 1 ? isLetter(c) || isDigit(c)
                          : taken == 2 ? c == ','
                                       : isLetter(c);
        if (!fits)
            return -1;
        ++taken;
        ++i;
    }
    if (taken < 4)
        return -1;
    if (i < frame.size() && frame.at(i) == ',')
        ++i;
    return i;
}

// A frame that lost its head: its control characters by name, every other
// byte starred (the check characters after the last ETX as "**").
QByteArray StarsAll(const QByteArray &frame)
{
    const qsizetype etx = frame.lastIndexOf(ETX);
    QByteArray out;
    bool inRun = false;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        const char c = frame.at(i);
        const bool control = static_cast<unsigned char>(c) < 32 || c == 0x7F;
        if (control) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += etx >= 0 && i > etx ? "**" : "****";
            inRun = true;
        }
    }
    return out;
}

QByteArray MaskFields(const QByteArray &frame, bool allFields)
{
    if (allFields) {
        const qsizetype fields = FieldsStart(frame);
        if (fields < 0)
            return StarsAll(frame);
        QByteArray out = StarsFrom(frame, fields);
        // Noise before STX may hold anything the detector sent.
        const qsizetype stx = frame.indexOf(STX);
        if (stx > 0 && std::any_of(frame.cbegin(), frame.cbegin() + stx, Printable))
            out.replace(0, stx, "****");
        return out;
    }
    // A late reply to a password request comes after another request went
    // out. The head is searched, not taken at its usual place: a byte of line
    // noise before STX, or a lost STX, must not let the password through.
    QList<qsizetype> at;
    const QByteArray text = PrintableReply(frame, &at);
    const qsizetype read = text.indexOf("MP,R");
    const qsizetype write = text.indexOf("MP,W");
    const qsizetype head = read < 0 ? write : (write < 0 ? read : qMin(read, write));
    if (head < 0)
        return frame;
    qsizetype from = at.at(head + 3) + 1;
    if (from < frame.size() && frame.at(from) == ',')
        ++from;
    return StarsFrom(frame, from);
}

} // namespace

bool IsPasswordRequest(const QByteArray &request)
{
    const QByteArray head = RequestHead(request);
    return head == "MP,R" || head == "MP,W";
}

QByteArray MaskSecrets(const QByteArray &frame, const QByteArray &request)
{
    return MaskFrame(frame, IsPasswordRequest(request));
}

QByteArray MaskFrame(const QByteArray &frame, bool allFields, const QList<QByteArray> &passwords)
{
    QByteArray out = MaskFields(frame, allFields);
    bool hidden = false;
    for (const QByteArray &password : passwords) {
        if (!password.isEmpty() && out.contains(password)) {
            out.replace(password, QByteArray(password.size(), '*'));
            hidden = true;
        }
    }
    // The check characters would give the hidden value away.
    const qsizetype etx = hidden ? out.lastIndexOf(ETX) : -1;
    for (qsizetype i = etx + 1; etx >= 0 && i < out.size() && i <= etx + 2; ++i) {
        if (out.at(i) != EOT && out.at(i) != ETB)
            out[i] = '*';
    }
    return out;
}

} // namespace KmifFrame

namespace SerialLog {

QString Path()
{
    return QDir(Settings().StartFolder).filePath(QStringLiteral("SerialLog.log"));
}

namespace {

// The log stays open between lines: opening it for every frame costs more
// than the frame's own time on the wire. It is reopened whenever the file at
// the path is no longer the one held open (moved into the error archive,
// deleted at start-up, or a new start folder).
struct OpenLog {
    QFile file;
    QString path;
};

OpenLog &openLog()
{
    static OpenLog log;
    return log;
}

bool SameFile(const QFile &file, const QString &path)
{
    struct stat onDisk {};
    struct stat held {};
    if (::stat(QFile::encodeName(path).constData(), &onDisk) != 0)
        return false;
    if (::fstat(file.handle(), &held) != 0)
        return false;
    return onDisk.st_dev == held.st_dev && onDisk.st_ino == held.st_ino;
}

} // namespace

void Write(const QString &text)
{
    OpenLog &log = openLog();
    const QString path = Path();
    if (!log.file.isOpen() || log.path != path || !SameFile(log.file, path)) {
        log.file.close();
        log.file.setFileName(path);
        log.path = path;
        if (!log.file.open(QIODevice::WriteOnly | QIODevice::Append))
            return; // nothing in the link depends on the log
    }
    QString line = km::Clock::instance().now().toString(QStringLiteral("HH:mm:ss"));
    line += QLatin1Char(' ');
    line += text;
    line += QStringLiteral("\r\n");
    log.file.write(line.toUtf8());
    log.file.flush(); // every line reaches the file at once, as a reader expects
}

} // namespace SerialLog
