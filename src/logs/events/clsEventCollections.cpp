/*
 * Reads alarm-, trouble- and power-event logs into their collections, from a memory image or from
 * text-listing lines. The gas-event collections scan 256 blocks of 0x100 bytes from RegionStart
 * and take only blocks starting EE EE; each such block fills a record keyed by its address, and
 * block errors are gathered into one message. The power collection scans from address zero, skips
 * blocks starting FF FF and stops at the first error. Listing lines pass through ListingRecord and
 * then the record's own line handling.
 */
#include "logs/events/clsEventCollections.h"

#include "link/modBinaryDump.h"

using namespace modBinaryDump;

namespace {
constexpr qint32 kBlockSize = 0x100;
constexpr qint32 kBlocks = 256;
constexpr qint32 kPowerEventSize = 9; // count number, date, type
constexpr qint32 kPowerHeaderLength = 24; // a listing's power line

// For example, address 256 gives "256 L"; listing records use a two-digit id instead, so the two
// kinds of key never meet.
QString BlockKey(qint32 address) { return QString::number(address) + QStringLiteral(" L"); }

// The block at address, cut to the bytes the image file holds: a short file
// never gives events from bytes beyond its end.
QByteArray HeldBlock(const Image &image, qint64 held, qint32 address)
{
    // For example, with 0x250 bytes held, block 0x200 yields 0x50 bytes and block 0x300 yields
    // none, as the bound starts at zero.
    return ReadImageBytes(image, address, qint32(qBound<qint64>(0, held - address, qint64(kBlockSize))));
}
} // namespace

template <typename Record>
bool GasEventLogs<Record>::ReadBinaryLog(const QString &imagePath)
{
    return ReadImageFile(*this, imagePath);
}

template <typename Record>
bool GasEventLogs<Record>::ReadBinaryLog(const Image &image)
{
    const qint64 held = image.held();
    QStringList bad;
    for (qint32 b = RegionStart(); b < RegionStart() + kBlocks * kBlockSize; b += kBlockSize) {
        const QByteArray block = HeldBlock(image, held, b);
        if (block.size() < 2 || quint8(block.at(0)) != 0xEE || quint8(block.at(1)) != 0xEE)
            continue;
        Record *record = this->ItemOrAdd(BlockKey(b));
        try {
            qint32 cursor = 0;
            record->SetHeader(block, cursor);
            // The loop ends only if SetData moves cursor forward.
            cursor += 2;
            // The pairs end at the first FF or at the block's end, whichever comes first.
            while (cursor + 1 < block.size() && quint8(block.at(cursor)) != 0xFF)
                record->SetData(block, cursor);
        } catch (const ImageError &e) {
            // A failing block is noted and the scan goes on; its record keeps what was parsed
            // before the throw and still gets its notice.
            bad << QStringLiteral("%1 at %2: %3").arg(this->KindName()).arg(b).arg(e.text());
        }
        this->Notice(*record);
    }
    if (!bad.isEmpty()) {
        this->setMessageString(bad.join(QStringLiteral("\r\n")));
        return false;
    }
    return true;
}

bool clsPowerEvents::ReadBinaryLog(const QString &imagePath)
{
    return ReadImageFile(*this, imagePath);
}

bool clsPowerEvents::ReadBinaryLog(const Image &image)
{
    const qint64 held = image.held();
    // Stops at held, so no block wholly beyond the file is visited.
    for (qint32 b = 0; b < kBlocks * kBlockSize && b < held; b += kBlockSize) {
        const QByteArray block = HeldBlock(image, held, b);
        if (block.size() >= 2 && quint8(block.at(0)) == 0xFF && quint8(block.at(1)) == 0xFF)
            continue;
        // For example, 0x105 bytes held leaves a 5-byte block at 0x100, too short for one 9-byte
        // event.
        if (block.size() < kPowerEventSize) {
            setMessageString(QStringLiteral("The image file ends inside the power-event block at %1.").arg(b));
            return false;
        }
        clsPowerEvent *record = ItemOrAdd(BlockKey(b));
        try {
            record->SetData(block);
        } catch (const ImageError &e) {
            setMessageString(e.text());
            return false;
        }
        Notice(*record);
    }
    return true;
}

template <typename Record>
bool GasEventLogs<Record>::SetDatas(const QString &vData, bool TestFlag)
{
    QString line;
    Record *record = this->ListingRecord(vData, TestFlag, line);
    if (!record)
        return false;
    bool header = false;
    const bool accepted = record->TakeListingLine(line, TestFlag, header);
    // The notice waits for a header line, by which the identity lines of the log have usually been
    // read.
    if (header && !TestFlag)
        this->Notice(*record);
    if (!accepted)
        this->Refused(TestFlag, line);
    return accepted;
}

bool clsPowerEvents::SetDatas(const QString &vData, bool TestFlag)
{
    QString line;
    clsPowerEvent *record = ListingRecord(vData, TestFlag, line);
    if (!record)
        return false;
    // Lines other than "FD" are accepted and change nothing.
    if (logtext::At(line, 3, 2) != QLatin1String("FD"))
        return true;
    if (line.size() < kPowerHeaderLength) {
        Refused(TestFlag, line);
        return false;
    }
    record->SetDataF0(line, TestFlag);
    if (!TestFlag)
        Notice(*record);
    return true;
}

// The template's members are defined in this file, so both gas-event kinds are instantiated here.
template class GasEventLogs<clsAlarmEvent>;
template class GasEventLogs<clsTroubleEvent>;
