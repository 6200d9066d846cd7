/*
 * Reads the interval-trend block layout from raw bytes: block kind tests, single data records and
 * trailer entry scans. ReadTrailer classifies each entry through StatisticSlot, so trailer
 * detection and the slot masks share one code mapping.
 */
#include "logs/trend/IntervalBlocks.h"

#include "foundation/modGasCommon.h"
#include "link/modBinaryDump.h"

#include <array>

using modBinaryDump::ByteAt;

namespace intervalblock {

namespace {

// The status code of each status index, looked up once.
const std::array<qint16, 256> &StatusCodes()
{
    // The table is built once on first call, so each ReadRecord looks up a status index in an
    // array instead of formatting and converting a string.
    static const std::array<qint16, 256> codes = [] {
        std::array<qint16, 256> c{};
        for (int k = 0; k < 256; ++k)
            c[size_t(k)] = modGasCommon::IndexToStatusCode(QString::number(k));
        return c;
    }();
    return codes;
}

} // namespace

bool IsHeadKind(quint8 kind) { return kind == 0x00 || kind == 0x40; }

bool IsTrailerKind(quint8 kind) { return StatisticSlot(kind) >= 0; }

int StatisticSlot(quint8 code)
{
    // Both ranges map to slots 0-5; for example 0x63 gives slot 3.
    if (code >= 0x20 && code <= 0x25)
        return code - 0x20;
    if (code >= 0x60 && code <= 0x65)
        return code - 0x60;
    return -1;
}

bool IsMarker(const QByteArray &bytes, qint32 at)
{
    return at >= 0 && at + 1 < bytes.size() && quint8(bytes.at(at)) == 0xEE && quint8(bytes.at(at + 1)) == 0xEE;
}

Record ReadRecord(const QByteArray &bytes, qint32 at)
{
    Record r;
    const quint8 gas = ByteAt(bytes, at + 2);
    // For example, gas byte 0x83 gives a value record of slot 3, and 0x0F gives an event record of
    // slot 15.
    r.Value = (gas & 0x80) != 0;
    r.Slot = gas & 0x0F;
    const quint8 fourth = ByteAt(bytes, at + 3);
    if (at >= 0 && at + 1 < bytes.size()) {
        r.High = quint8(bytes.at(at));
        r.Low = quint8(bytes.at(at + 1));
    }
    if (r.Value) {
        r.Repeat = fourth;
    } else {
        r.Status = StatusCodes()[fourth];
        if (r.Status == -182)
            r.Length = 20;
    }
    return r;
}

Trailer ReadTrailer(const QByteArray &bytes, qint32 st, qint32 maxEntries)
{
    Trailer t;
    const qint32 size = qint32(bytes.size());
    // The bound lets maxEntries + 1 entries through. With a limit of 6, a seventh entry without an
    // end code ends the loop and leaves Closed false.
    for (qint32 at = st + 4; at < size && (maxEntries < 0 || t.Entries.size() <= maxEntries); at += 19) {
        const quint8 code = quint8(bytes.at(at));
        if (code == 0x26 || code == 0x66) {
            t.EndCodeAt = at;
            // The end code is followed by six date bytes, so End is one past the date.
            t.End = at + 7;
            t.Closed = t.End <= size;
            return t;
        }
        t.Entries << at;
        const int g = StatisticSlot(code);
        if (g < 0) {
            t.StatisticCodes = false;
        } else {
            // Codes 0x21 and 0x61 both name slot 1, so a trailer holding both sets SlotTwice.
            if (t.Slots & (1u << g))
                t.SlotTwice = true;
            t.Slots |= quint8(1u << g);
        }
    }
    return t;
}

} // namespace intervalblock
