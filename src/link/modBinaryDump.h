#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <stdexcept>

// Raw access to the memory image file: the local copy of the detector's
// 512 KB log memory. The image is read once into memory; the log readers work
// on that copy with bounds-checked reads, so nothing is ever taken from bytes
// outside a block or beyond what the file holds.
//
// Include nothing else of the link here: the log parsers use this module
// without touching the port or the link control.
namespace modBinaryDump {

inline constexpr qint32 ImageSize = 0x80000;

// Regions of the image.
inline constexpr qint32 AlarmRingFirst = 0x10000;
inline constexpr qint32 AlarmRingLast = 0x2B000;
inline constexpr qint32 AlarmSectorSize = 0x3000;
inline constexpr qint32 IntervalRingFirst = 0x40000;
inline constexpr qint32 IntervalRingLast = 0x4FF00;
inline constexpr qint32 IntervalPageSize = 0x100;

// Ring states of the two ring searches and of the walks.
enum RingState : qint16 { RingWrappedDone = -1, RingEmpty = 0, RingLinear = 1, RingWrappedAtStart = 2, RingWrappedInside = 3 };

// A read outside a byte buffer (a record that runs past its block) or a
// failure to read the image file. The walks catch it, close what they opened
// and report the log region as not fully read.
class ImageError : public std::runtime_error {
public:
    explicit ImageError(const QString &what) : std::runtime_error(what.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The image held in memory: exactly ImageSize bytes, bytes beyond the end of
// a short file reading as 0xFF (erased), so no log is made from bytes the
// file does not hold.
class Image {
public:
    // A blank image: every byte 0xFF.
    Image();
    // An image of these bytes, cut or filled with 0xFF to ImageSize (bytes of
    // exactly ImageSize are shared, not copied).
    explicit Image(const QByteArray &bytes);

    // Reads the file at path. The file is opened read-only and never created;
    // a missing or unreadable file is an error (false, and *error says why).
    bool Load(const QString &path, QString *error = nullptr);

    // The byte at an image address; 0xFF outside the image.
    quint8 at(qint32 address) const
    {
        return (address >= 0 && address < ImageSize) ? quint8(m_bytes.at(address)) : quint8(0xFF);
    }
    const QByteArray &bytes() const { return m_bytes; }
    // How many bytes the file (or the bytes given) held, at most ImageSize:
    // a block beyond them was never written by the download.
    qint32 held() const { return m_held; }

private:
    QByteArray m_bytes;
    qint32 m_held = ImageSize;
};

// ---- Bounds-checked reads of a byte buffer (throw ImageError) ----
// Throws the ImageError of a read of count bytes at index outside buffer.
[[noreturn]] void ThrowOutOfRange(const QByteArray &buffer, qint32 index, qint32 count);

// Inline: the walks read every byte of a region through these. An optimising
// GCC takes a constant index into an empty array's single byte for a read
// past it, though the size test rules that out; the warning is off here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
inline quint8 ByteAt(const QByteArray &buffer, qint32 index)
{
    if (index < 0 || index >= buffer.size())
        ThrowOutOfRange(buffer, index, 1);
    return quint8(buffer.constData()[index]);
}
// Big-endian 16-bit word at index, index+1.
inline quint16 WordAt(const QByteArray &buffer, qint32 index)
{
    if (index < 0 || qint64(index) + 2 > buffer.size())
        ThrowOutOfRange(buffer, index, 2);
    const char *p = buffer.constData() + index;
    return quint16((quint8(p[0]) << 8) | quint8(p[1]));
}
#pragma GCC diagnostic pop

// The n bytes at address .. address+n-1 (bytes outside the image read 0xFF).
QByteArray ReadImageBytes(const Image &image, qint32 address, qint32 n);

// Address of the first byte of the first log marker (EE EE with 0x00 or 0x40
// four bytes after the first EE) whose first EE lies in from .. to-1; -1 when
// there is none. The fourth byte may lie past `to`. Every pair is tried, so
// an EE right before a marker (EE EE EE ..) never hides it.
qint32 FindLogMarker(const Image &image, qint32 from, qint32 to);

// Where the alarm-trend logs begin and end. With no blank sector start is -1
// and end and state keep the caller's values.
void FindAlarmTrendRing(const Image &image, qint32 &start, qint32 &end, qint16 &state);
// Where the interval-trend logs begin and end.
void FindIntervalTrendRing(const Image &image, qint32 &start, qint32 &end, qint16 &state);
// The same on an image file; false (and *error) when the file cannot be read,
// leaving the results untouched.
bool FindAlarmTrendRing(const QString &path, qint32 &start, qint32 &end, qint16 &state, QString *error = nullptr);
bool FindIntervalTrendRing(const QString &path, qint32 &start, qint32 &end, qint16 &state, QString *error = nullptr);

// One step of the interval-trend walk: moves page on (wrapping from the ring's
// last page to its first in state 3, the state becoming -1), reads the page
// into buffer and puts cursor at 0. False when the walk ends: past the end
// address or at the ring's last page outside state 3, or at the third page in
// a row that begins FF FF. The walk never leaves the ring.
bool NextIntervalPage(qint16 &state, const Image &image, qint32 end, qint32 &page, qint16 &cursor, qint16 size,
                      QByteArray &buffer, qint16 &blankCount);

// The six bytes at index as year-2000 (by its last two decimal digits),
// month, day, hour, minute, second; 2.0 (no date) when they form no valid
// date. Six bytes not all in the buffer is an ImageError.
double BytesToDate(const QByteArray &buffer, qint32 index);

// count bytes at index as text, one byte one character (Windows-1252), a zero
// byte becoming a blank. Not trimmed. A range outside the buffer is an ImageError.
QString BytesToText(const QByteArray &buffer, qint32 index, qint32 count);

// DD DD -121, FE FE -118, FF FF -101, any other pair 0.
qint32 RawMarkerCode(quint8 first, quint8 second);

// Writes n bytes of 0xFF at the start of the file (created when missing, not
// truncated when present). False when the file cannot be written.
bool CreateBlankImage(const QString &path, qint32 n);

} // namespace modBinaryDump
