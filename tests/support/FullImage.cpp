/*
 * Fills every log region of a builder image with full logs: power blocks from 0, alarm trends from
 * 0x10000, snapshots from 0x30000, interval logs from 0x40000, event blocks at 0x50000 and 0x60000
 * and history from 0x70000. These regions do not overlap, so the order of the fills in FullImage
 * does not change the bytes, and anything no fill reaches keeps the builder's FF.
 */
#include "support/FullImage.h"

#include "support/EventBlocks.h"

namespace imagebuild {

// Gases 0x02 to 0x06 are named GAS0 to GAS4, and the log number sets the day (1 + log % 28) and
// hour (log / 28): log 30 is dated 3 March 2024, 01:minute.
Header FiveGasHeader(int log, int minute)
{
    Header h;
    h.logNo = quint16(log);
    for (int g = 0; g < 5; ++g)
        h.gases << GasEntry{quint8(0x02 + g), QByteArray("GAS") + QByteArray::number(g)};
    h.date = DateBytes(2024, 3, 1 + log % 28, log / 28, minute, 0);
    return h;
}

void FillIntervalRing(ImageBuilder &b)
{
    for (int log = 0; log < 32; ++log) {
        // Each log takes eight pages (0x800 bytes), so 32 logs run from 0x40000 up to 0x50000.
        const qint32 base = 0x40000 + log * 8 * 0x100;
        QByteArray first = HeaderBytes(FiveGasHeader(log, 0)) + QByteArray("\xEE\xEE", 2);
        int k = 0;
        // Four-byte records are added while the first page stays within 0xFC bytes, and each
        // record with k % 16 == 5 is an event.
        for (; first.size() + 4 <= 0x100 - 4; ++k)
            first += (k % 16 == 5) ? EventRecord(k % 5, 3, 2) : ValueRecord(k % 5, quint16(100 + k), 1);
        b.write(base, first);
        for (int p = 1; p < 7; ++p) {
            QByteArray page;
            for (int r = 0; r < 64; ++r, ++k)
                page += (k % 16 == 5) ? EventRecord(k % 5, 3, 2) : ValueRecord(k % 5, quint16(100 + k % 900), 1);
            b.write(base + p * 0x100, page);
        }
        QByteArray last;
        for (int r = 0; r < 20; ++r, ++k)
            last += ValueRecord(k % 5, quint16(100 + k % 900), 1);
        QList<Statistic> stats;
        for (int g = 0; g < 5; ++g)
            stats << Statistic{quint8(0x20 + g), 150, 900, 100};
        last += TrailerBytes(stats, DateBytes(2024, 3, 1 + log % 28, log / 28, 59, 0));
        b.write(base + 7 * 0x100, last);
    }
}

void FillAlarmRing(ImageBuilder &b)
{
    for (int s = 0; s < 10; ++s) {
        if (s == 9)
            continue;
        // Sectors lie 0x3000 apart, and the 720 samples of 16 bytes start 384 bytes in, so they
        // end at 0x2E80, inside the sector.
        const qint32 sector = 0x10000 + s * 0x3000;
        b.write(sector, HeaderBytes(FiveGasHeader(s, 30)));
        for (int k = 1; k <= 720; ++k)
            b.write(sector + 384 + (k - 1) * 16,
                    AlarmSample(0x1F, {quint16(k), quint16(k + 1), quint16(k + 2), quint16(k + 3), quint16(k + 4)}));
    }
}

// No scale words, so the pairs start on an even offset.
void FillEventRegion(ImageBuilder &b, qint32 region)
{
    for (int k = 0; k < 256; ++k) {
        Header h;
        h.serial = "SN" + QByteArray::number(k % 4);
        h.endCode = 0x01;
        for (int g = 0; g < 5; ++g)
            h.gases << GasEntry{quint8(0x02 + g), QByteArray("GAS") + QByteArray::number(g)};
        h.date = DateBytes(2024, 1 + k % 12, 1 + k % 28, k % 24, k % 60, 0);
        QList<std::pair<quint8, quint8>> pairs;
        // The pairs take what 256 bytes leave after the header and two zero bytes, so an odd
        // remainder leaves the block one byte short and EventBlock ends it with FF.
        const int room = (256 - HeaderBytes(h).size() - 2) / 2;
        for (int e = 0; e < room; ++e)
            pairs.append({quint8(e % 6 == 5 ? 0x7F : 0x70 + e % 5), quint8(e % 11)});
        b.write(region + k * 0x100, EventBlock(h, pairs));
    }
}

void FillPowerRegion(ImageBuilder &b)
{
    // Type k % 2 alternates off and on, and the day moves on every 24 blocks.
    for (int k = 0; k < 256; ++k)
        b.write(k * 0x100, PowerBlock(quint16(k), DateBytes(2024, 2, 1 + k / 24, k % 24, 0, 0), quint8(k % 2)));
}

void FillSnapshotRegion(ImageBuilder &b)
{
    for (int k = 0; k < 256; ++k) {
        QByteArray readings;
        for (int g = 0; g < 5; ++g)
            readings += Word(quint16(200 + g + k % 50)) + char(g);
        b.write(0x30000 + k * 0x100, HeaderBytes(FiveGasHeader(k, k % 60)) + QByteArray(2, '\0') + readings);
    }
}

void FillHistoryRegion(ImageBuilder &b)
{
    for (int k = 0; k < 256; ++k) {
        QByteArray entries;
        for (int g = 0; g < 3; ++g)
            entries += char(0x60 + g) + Word(quint16(100 + k)) + Word(quint16(101 + k));
        for (int g = 0; g < 3; ++g)
            entries += char(0x70 + g) + Word(quint16(100 + k)) + Word(quint16(101 + k)) + char(1);
        // Three five-byte and three six-byte entries follow the header, and left(256) keeps the
        // block inside its page.
        b.write(0x70000 + k * 0x100,
                (HeaderBytes(FiveGasHeader(k, k % 60)) + QByteArray(2, '\0') + entries + char(0xFF)).left(256));
    }
}

ImageBuilder FullImage()
{
    ImageBuilder b;
    FillPowerRegion(b);
    FillAlarmRing(b);
    FillSnapshotRegion(b);
    FillIntervalRing(b);
    FillEventRegion(b, 0x50000);
    FillEventRegion(b, 0x60000);
    FillHistoryRegion(b);
    return b;
}

} // namespace imagebuild
