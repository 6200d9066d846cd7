#include "link/ImageLogReader.h"
#include "link/KmifFrames.h"
#include "link/LinkTexts.h"
#include "link/modBinaryDump.h"
#include "link/uclKmif.h"

#include "platform/Clock.h"

#include <QFileInfo>
#include <QLocale>

// The memory image download. The detector answers "EP,R,hhhh" with exactly
// 512 raw bytes, which the port handler writes straight into the image file
// (kept open for the whole download). Any block that does not arrive fails
// the whole download, so a partial image is never taken for a complete one;
// only a user's cancel leaves BinaryRetry clear, so the host repeats every
// other failure once.
//
// Bytes that no block request asked for (a block answered after its
// time-out, more than 512 bytes, bytes between blocks) make the whole image
// doubtful: the download fails rather than keep a block that may be another
// block's. After such a failure the line is left to fall quiet before the
// host repeats, so the late bytes cannot fall into the repeat.
//
// Stray bytes that come just before a block's answer are counted into it,
// and as many of the block's own bytes come after its 512th: a block is
// its own only once nothing follows it. Each block's overflow shows up
// before or during the next block; the last block's only after it, so the
// image is taken only once the line has kept quiet for a while after it.

namespace {

constexpr qint32 BlockLength = 512;
constexpr qint32 BlockCount = modBinaryDump::ImageSize / BlockLength;

using LinkTexts::NowText;


} // namespace

bool uclKmif::beginDownload(const QString &path, bool blankAlways, qint16 sb, qint16 eb)
{
    m_cancel = false;
    m_imageDoubtful = false;
    m_blockTimedOut = false;
    discardStaleInput();
    Q_EMIT DumpMessage(QStringLiteral("Initialize Local Image"));
    m_blockLength = BlockLength;
    if (blankAlways || !QFileInfo::exists(path) || (sb == 0 && eb == BlockCount - 1)) {
        if (!modBinaryDump::CreateBlankImage(path, modBinaryDump::ImageSize)) {
            SerialLog::Write(QStringLiteral("<<< Image file cannot be written: %1 >>>").arg(path));
            return false;
        }
    }
    Q_EMIT DumpMessage(QStringLiteral("Get FLASH Image"));
    SerialLog::Write(LinkTexts::Text(5569, "--- Dump List Download Started. ---(~1)", NowText()));
    m_cancel = false;
    m_binDumpPath = path;
    m_binaryRetry = false;
    delete m_imageFile;
    m_imageFile = new QFile(path);
    if (!m_imageFile->open(QIODevice::ReadWrite)) {
        SerialLog::Write(QStringLiteral("<<< Image file cannot be written: %1 >>>").arg(path));
        return false;
    }
    return true;
}

bool uclKmif::endDownload(bool ok)
{
    const bool userCancelled = m_cancel && !m_binaryRetry;
    if (m_imageFile) {
        if (ok)
            settleLastBlock();
        // Bytes still waiting after the last block belong to no request.
        discardStaleInput();
        if (m_imageDoubtful) {
            SerialLog::Write(QStringLiteral("<<< Bytes of another request came during the download: image refused >>>"));
            ok = false;
        }
        // A block that never reached the file is a block not downloaded.
        if (ok && (!m_imageFile->flush() || m_imageFile->error() != QFileDevice::NoError)) {
            SerialLog::Write(QStringLiteral("<<< Image file cannot be written: %1 >>>").arg(m_imageFile->fileName()));
            ok = false;
        }
        m_imageFile->close();
        delete m_imageFile;
        m_imageFile = nullptr;
    }
    if (ok)
        return true;
    // Only the user's cancel is final; every other failure may be repeated.
    if (!userCancelled)
        m_binaryRetry = true;
    setStatus(StatusIdle);
    if (m_blockTimedOut || m_imageDoubtful)
        waitQuietLine();
    return false;
}

void uclKmif::settleLastBlock()
{
    // At least one whole tick without a byte; a byte that comes meanwhile
    // makes the image doubtful (it is handled as a byte outside a block).
    constexpr qint64 SettleTicks = 2;
    m_lastByteTick = m_ticksTotal;
    waitWhile([this] {
        return Connected() && !m_cancel && !m_imageDoubtful && m_ticksTotal - m_lastByteTick < SettleTicks;
    });
}

void uclKmif::waitQuietLine()
{
    // A second of silence; ten at most, whatever the line keeps sending.
    constexpr qint64 QuietTicks = 10;
    constexpr qint64 LimitTicks = 100;
    const qint64 start = m_ticksTotal;
    m_lastByteTick = start;
    waitWhile([this, start] {
        return Connected() && m_ticksTotal - m_lastByteTick < QuietTicks && m_ticksTotal - start < LimitTicks;
    });
    discardStaleInput();
}

bool uclKmif::fetchBlock(qint32 block)
{
    if (!Connected()) {
        setStatus(StatusFailed);
        return false;
    }
    m_blockPosition = block * m_blockLength;
    m_blockReceived = 0;
    const QByteArray text = KmifFrame::Hex4(block);
    // Waiting before the send: a line lost inside the send ends the wait.
    setStatus(StatusWaitBlock);
    DataSend(KmifFrame::BuildFrame("EP,R," + text, KmifFrame::EOT), true);
    waitWhile([this] { return m_status == StatusWaitBlock && !m_cancel && Connected(); });
    Q_EMIT DumpMessage(QStringLiteral("Get FLASH Image ") + QString::fromLatin1(text));
    return rangeOk();
}

bool uclKmif::GetBinDump(const QString &path, qint16 sb, qint16 eb)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    if (!Connected()) {
        setStatus(StatusFailed);
        return false;
    }
    if (!beginDownload(path, false, sb, eb))
        return endDownload(false);
    bool ok = true;
    for (qint32 b = sb;; ++b) {
        ok = fetchBlock(b);
        SerialLog::Write(LinkTexts::Text(5570, "--- Dump List Download Finished. ---(~1[Time = ~2])~c", NowText(), QString()));
        if (!ok || b >= eb)
            break;
    }
    return endDownload(ok);
}

bool uclKmif::GetBinDump2(qint16 sb, qint16 eb, qint16 recordSize, qint16 *lastFetched)
{
    // Cancel is not reset here: a cancel between two ranges still ends the download.
    int run = 0;
    for (qint32 b = sb;; ++b) {
        if (lastFetched)
            *lastFetched = qint16(b);
        if (!fetchBlock(b))
            return false;
        if (recordSize != 0) {
            if (inRecord(b * m_blockLength, recordSize, true) == 2)
                run = 0;
            else if (++run == 3)
                break;
        }
        if (b >= eb)
            break;
    }
    return rangeOk();
}

qint16 uclKmif::inRecord(qint32 address, qint16 recordSize, bool stop)
{
    QByteArray block;
    if (m_imageFile && m_imageFile->isOpen()) {
        m_imageFile->flush();
        if (m_imageFile->seek(address))
            block = m_imageFile->read(m_blockLength);
    } else {
        QFile f(m_binDumpPath);
        if (f.open(QIODevice::ReadOnly) && f.seek(address))
            block = f.read(m_blockLength);
    }
    if (block.size() < m_blockLength)
        block.append(QByteArray(m_blockLength - block.size(), char(0xFF))); // beyond the file: blank
    if (recordSize <= 0)
        return 0;
    int hasData = 0, hasBlank = 0;
    for (qint32 at = 0; at < m_blockLength; at += recordSize) {
        bool data = false;
        for (qint32 i = at; i < qMin(at + recordSize, m_blockLength) && !data; ++i)
            data = block.at(i) != char(0xFF);
        if (data) {
            hasData = 1;
        } else {
            hasBlank = 1;
            if (stop)
                break;
        }
        if (hasData && hasBlank)
            break;
    }
    return qint16(hasData * 2 + hasBlank);
}

bool uclKmif::ringEndedWithin(qint16 first, qint16 last)
{
    constexpr qint32 PageSize = 256;
    bool written = false;
    for (qint32 page = first * m_blockLength / PageSize; page < (last + 1) * m_blockLength / PageSize; ++page) {
        // With stop set, 1 says that the page's own 256 bytes are erased.
        const bool erased = inRecord(page * PageSize, PageSize, true) == 1;
        if (written && erased)
            return true;
        written = written || !erased;
    }
    return false;
}

bool uclKmif::GetFastBinDump(const QString &path)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    if (!Connected()) {
        setStatus(StatusFailed);
        return false;
    }
    const qint64 startMs = km::Clock::instance().monotonicMs();
    if (!beginDownload(path, true, 0, 0))
        return endDownload(false);

    auto probe = [this](qint16 block) { return GetBinDump2(block, block, 0); };
    auto areaEnd = [this] {
        if (m_cancel)
            return false;
        SerialLog::Write(QStringLiteral("---"));
        return true;
    };
    // Areas of two halves of 64 blocks: power, alarm and trouble events,
    // histories. A half is written block after block from its start, and the
    // detector turns to the other half only once one is full: past a half's
    // first block that is not full, and past three blocks in a row not filled,
    // the half holds nothing.
    auto halves = [&](qint16 first) {
        if (!probe(first))
            return false;
        const qint16 r = inRecord(first * m_blockLength, 256, false);
        if (r == 1 && !GetBinDump2(first + 64, first + 127, 256))
            return false;
        if (r == 2 && !GetBinDump2(first + 1, first + 63, 256))
            return false;
        // The first half holds records: the second may still hold the
        // records of the lap before. It is read by the same rule, whether
        // or not the detector is cleared afterwards.
        if (r == 2 || r == 3) {
            const qint16 second = first + 64;
            if (!probe(second))
                return false;
            if (inRecord(second * m_blockLength, 256, false) == 2 && !GetBinDump2(second + 1, first + 127, 256))
                return false;
        }
        return areaEnd();
    };
    // Areas of 128 blocks whose last block tells whether they are full. An
    // erased last block says that the area has not gone round. Snapshots are
    // then written one after another from the area's start, so the read by
    // records ends after the last of them. The interval ring is one run of
    // written pages too, but it may start on any page, after erased ones,
    // and the ring search finds it there: a read from the area's start that
    // stops before the run began, or on its first page, leaves it unread.
    // Unless a written page it read was followed by an erased one (the run
    // ended there), the rest of the area is read at once, so the image holds
    // the whole ring whether or not the detector is cleared afterwards. A
    // run seen to end costs no block more.
    auto tail = [&](qint16 first, bool ring) {
        const qint16 last = first + 127;
        if (!probe(last))
            return false;
        const qint16 r = inRecord(last * m_blockLength, 512, false);
        if (r == 2 && !GetBinDump2(first, last - 1, 0))
            return false;
        if (r == 1) {
            qint16 stop = first;
            if (!GetBinDump2(first, last - 1, 256, &stop))
                return false;
            if (ring && stop < last - 1 && !ringEndedWithin(first, stop) && !GetBinDump2(stop + 1, last - 1, 0))
                return false;
        }
        return areaEnd();
    };
    // A sector's log opens with its head and its samples follow it in time
    // order: a sector whose first 256 bytes are erased holds no log, and the
    // samples end where the read by records stops.
    auto alarmSectors = [&] {
        for (int k = 1; k <= 10; ++k) {
            const qint16 s = qint16(128 + 24 * (k - 1));
            if (!probe(s))
                return false;
            const qint16 r = inRecord(s * m_blockLength, 256, true);
            if (r == 2 || r == 3) {
                if (!GetBinDump2(s + 1, s + 12, 0) || !GetBinDump2(s + 13, s + 23, 16))
                    return false;
            }
        }
        return areaEnd();
    };

    const bool ok = halves(0) && alarmSectors() && tail(384, false) && tail(512, true) && halves(640) && halves(768)
                    && halves(896) && m_status == StatusDone;
    if (ok) {
        const QString took = LinkTexts::ElapsedText(startMs);
        SerialLog::Write(LinkTexts::Text(5570, "--- Dump List Download Finished. ---(~1[Time = ~2])~c", NowText(), took));
    }
    return endDownload(ok);
}

bool uclKmif::ReadBinDump(const QString &path, ImageLogReader *collection)
{
    SerialLog::Write(LinkTexts::Text(5569, "--- Dump List Download Started. ---(~1)", NowText()));
    if (collection)
        collection->ReadBinaryLog(path);
    SerialLog::Write(LinkTexts::Text(5570, "--- Dump List Download Finished. ---(~1[Time = ~2])~c", NowText(), QString()));
    return true;
}
