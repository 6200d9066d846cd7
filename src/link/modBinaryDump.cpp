/*
 * Holds the detector's log memory image in memory and locates the logs in it. Image cuts or pads
 * the file's bytes to ImageSize with 0xFF, and every read answers 0xFF or throws ImageError
 * outside its bounds. FindRing scans a ring unit by unit for written and blank units, then looks
 * for log markers to choose where the oldest log starts and which RingState applies.
 * NextIntervalPage then walks the interval ring page by page from that result.
 */
#include "link/modBinaryDump.h"

#include "foundation/modCodePage.h"
#include "foundation/modDate.h"

#include <QFile>

#include <cstring>

namespace modBinaryDump {

namespace {

void CheckRange(const QByteArray &buffer, qint32 index, qint32 count)
{
    // Summed in 64 bits so that a large index plus count cannot overflow past the test.
    if (index < 0 || count < 0 || qint64(index) + count > buffer.size())
        ThrowOutOfRange(buffer, index, count);
}

bool BlankUnit(const Image &image, qint32 address)
{
    // Only the first four bytes of a unit decide whether it is blank.
    for (qint32 k = 0; k < 4; ++k)
        if (image.at(address + k) != 0xFF)
            return false;
    return true;
}

// The shared part of the two ring searches: the highest written unit b and
// the lowest blank unit i over first .. last in steps of unit.
void ScanRing(const Image &image, qint32 first, qint32 last, qint32 unit, qint32 &b, qint32 &i)
{
    // first - unit stands for no written unit, and last + unit for no blank unit.
    b = first - unit;
    for (qint32 a = last; a >= first; a -= unit)
        if (!BlankUnit(image, a)) {
            b = a;
            break;
        }
    i = last + unit;
    for (qint32 a = first; a <= last; a += unit)
        if (BlankUnit(image, a)) {
            i = a;
            break;
        }
}

template <typename Search>
bool OnFile(const QString &path, QString *error, Search search)
{
    Image image;
    if (!image.Load(path, error))
        return false;
    // The search runs only after a successful load, so a failed load leaves its result references
    // untouched.
    search(image);
    return true;
}

} // namespace

Image::Image() : m_bytes(ImageSize, char(0xFF)) {}

// m_held is the count of real bytes, capped at ImageSize: a 0x20000-byte file gives 0x20000, and
// the rest of the image reads 0xFF.
Image::Image(const QByteArray &bytes) : m_held(qint32(qMin<qsizetype>(bytes.size(), ImageSize)))
{
    if (bytes.size() == ImageSize) {
        m_bytes = bytes;
        return;
    }
    m_bytes = QByteArray(ImageSize, char(0xFF));
    m_bytes.replace(0, m_held, bytes.left(ImageSize));
}

bool Image::Load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("The memory image file %1 does not exist.").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The memory image file %1 cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray data = f.read(ImageSize);
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("The memory image file %1 cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    *this = Image(data);
    return true;
}

void ThrowOutOfRange(const QByteArray &buffer, qint32 index, qint32 count)
{
    throw ImageError(QStringLiteral("Read of %1 bytes at %2 outside a block of %3 bytes")
                         .arg(count)
                         .arg(index)
                         .arg(buffer.size()));
}

QByteArray ReadImageBytes(const Image &image, qint32 address, qint32 n)
{
    // For example, address 0x7FFFE with n 4 copies two bytes into out[0..1], and out[2..3] stay
    // 0xFF; address -2 with n 4 copies image bytes 0..1 into out[2..3].
    QByteArray out(qMax(n, 0), char(0xFF));
    // The part of address .. address+n-1 inside the image, copied at once.
    const qint64 from = qMax<qint64>(address, 0);
    const qint64 to = qMin<qint64>(qint64(address) + qMax(n, 0), ImageSize);
    if (from < to)
        std::memcpy(out.data() + (from - address), image.bytes().constData() + from, size_t(to - from));
    return out;
}

qint32 FindLogMarker(const Image &image, qint32 from, qint32 to)
{
    // Every position is tried: the byte before a head may itself be EE (a
    // record's last byte), and the pair it makes with the head's first EE
    // must not hide the head's own pair.
    for (qint32 a = from; a < to; ++a) {
        // at() answers 0xFF beyond the image, so a pair whose kind byte would lie outside the
        // image never counts.
        if (image.at(a) != 0xEE || image.at(a + 1) != 0xEE)
            continue;
        const quint8 kind = image.at(a + 4);
        if (kind == 0x00 || kind == 0x40)
            return a;
    }
    return -1;
}

namespace {

// Where the two rings differ in their results.
struct RingShape {
    qint32 first, last, unit;
    bool fullRingIsLinear;   // no blank unit: the whole ring from its first unit (else no logs)
    qint32 wrappedAtStartEnd; // end of state 2
    bool fallBackToFirst;    // a linear ring without a marker in its first unit starts there
};

void FindRing(const Image &image, const RingShape &r, qint32 &start, qint32 &end, qint16 &state)
{
    qint32 b = 0, i = 0;
    ScanRing(image, r.first, r.last, r.unit, b, i);
    if (i > r.last) {
        if (!r.fullRingIsLinear) {
            start = -1; // a full ring gives no logs; end and state are left alone
            return;
        }
        start = r.first;
        end = r.last - r.unit;
        state = RingLinear;
        return;
    }
    // Only the last unit is blank, so every unit before it is written and b is last - unit; the
    // marker is searched across the whole written span.
    if (i == r.last) {
        start = FindLogMarker(image, r.first, b + r.unit - 1);
        end = r.last - r.unit;
        state = RingLinear;
        return;
    }
    // Written data beyond the lowest blank unit means the ring wrapped, and the oldest log is the
    // first marker between that blank unit and the end of the highest written unit. When b lies
    // below i, the range is empty and e is -1.
    const qint32 e = FindLogMarker(image, i + r.unit, b + r.unit - 1);
    if (e >= 0) {
        start = e;
        end = i == r.first ? r.wrappedAtStartEnd : i - r.unit;
        state = i == r.first ? RingWrappedAtStart : RingWrappedInside;
    } else if (i == r.first) {
        start = end = r.first;
        state = RingEmpty;
    } else {
        // Blank units come only after the written ones. For the alarm ring with 0x10000..0x16000
        // written, i is 0x19000, the start is the marker in 0x10000..0x12FFF and end is 0x16000.
        // Only the interval ring falls back to its first address when no marker is there.
        const qint32 first = FindLogMarker(image, r.first, r.first + r.unit - 1);
        start = (first < 0 && r.fallBackToFirst) ? r.first : first;
        end = i - r.unit;
        state = RingLinear;
    }
}

} // namespace

void FindAlarmTrendRing(const Image &image, qint32 &start, qint32 &end, qint16 &state)
{
    // Ten sectors of 0x3000 bytes, at 0x10000 through 0x2B000.
    FindRing(image, {AlarmRingFirst, AlarmRingLast, AlarmSectorSize, false, AlarmRingLast, false}, start, end, state);
}

void FindIntervalTrendRing(const Image &image, qint32 &start, qint32 &end, qint16 &state)
{
    // 256 pages of 0x100 bytes; in state 2 the logs end at 0x4FFFF, the last byte of the ring's
    // last page.
    FindRing(image, {IntervalRingFirst, IntervalRingLast, IntervalPageSize, true, 0x4FFFF, true}, start, end, state);
}

bool FindAlarmTrendRing(const QString &path, qint32 &start, qint32 &end, qint16 &state, QString *error)
{
    return OnFile(path, error, [&](const Image &image) { FindAlarmTrendRing(image, start, end, state); });
}

bool FindIntervalTrendRing(const QString &path, qint32 &start, qint32 &end, qint16 &state, QString *error)
{
    return OnFile(path, error, [&](const Image &image) { FindIntervalTrendRing(image, start, end, state); });
}

bool NextIntervalPage(qint16 &state, const Image &image, qint32 end, qint32 &page, qint16 &cursor, qint16 size,
                      QByteArray &buffer, qint16 &blankCount)
{
    bool result = true;
    if (state == RingWrappedInside) {
        if (page < IntervalRingLast) {
            page += IntervalPageSize;
        } else {
            page = IntervalRingFirst;
            state = RingWrappedDone;
        }
    } else if (page > end || page >= IntervalRingLast) {
        result = false; // the walk never leaves the ring
    } else {
        page += IntervalPageSize;
    }
    cursor = 0;
    buffer = ReadImageBytes(image, page, size);
    // Consecutive pages that begin FF FF are counted, and any other page restarts the count; the
    // third such page in a row ends the walk.
    if (buffer.size() >= 2 && quint8(buffer.at(0)) == 0xFF && quint8(buffer.at(1)) == 0xFF) {
        if (++blankCount == 3)
            result = false;
    } else {
        blankCount = 0;
    }
    return result;
}

double BytesToDate(const QByteArray &buffer, qint32 index)
{
    CheckRange(buffer, index, 6);
    auto b = [&](int k) { return int(quint8(buffer.at(index + k))); };
    // Only the last two decimal digits count, so a first byte of 24 and one of 124 both give 2024.
    const int year = 2000 + b(0) % 100;
    const int hour = b(3), minute = b(4), second = b(5);
    const QDate day(year, b(1), b(2));
    if (!day.isValid() || hour > 23 || minute > 59 || second > 59)
        return modDate::EmptyImageDate;
    return modDate::MakeDate(year, b(1), b(2), hour, minute, second);
}

QString BytesToText(const QByteArray &buffer, qint32 index, qint32 count)
{
    CheckRange(buffer, index, count);
    QString text(count, QChar(u' '));
    for (qint32 k = 0; k < count; ++k) {
        const quint8 c = quint8(buffer.at(index + k));
        if (c == 0)
            continue;
        text[k] = modCodePage::Windows1252Char(c);
    }
    return text;
}

qint32 RawMarkerCode(quint8 first, quint8 second)
{
    if (first != second)
        return 0;
    switch (first) {
    case 0xDD:
        return -121;
    case 0xFE:
        return -118;
    case 0xFF:
        return -101;
    default:
        return 0;
    }
}

bool CreateBlankImage(const QString &path, qint32 n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray blank(qMax(n, 0), char(0xFF));
    return f.write(blank) == blank.size();
}

} // namespace modBinaryDump
