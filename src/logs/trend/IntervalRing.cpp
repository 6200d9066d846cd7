#include "logs/trend/IntervalRing.h"

using namespace modBinaryDump;
using intervalblock::IsHeadKind;
using intervalblock::IsTrailerKind;

namespace {

// A detector has five sensor mask and a sixth for the parsers: a longer
// gas list or more statistics are no head or trailer.
constexpr qint32 kMaxGasEntries = 6;
// How far past a block the walk looks for what agrees with it: the longest
// head and the blocks that follow it.
constexpr qint32 kLookAhead = 3 * IntervalPageSize;

} // namespace

IntervalRing::IntervalRing(const Image &image, qint32 start, qint32 end, qint16 state)
    : m_start(start & ~(IntervalPageSize - 1))
{
    // The whole page of the first log: the ring search finds it by a byte
    // pair that may also stand inside the records before it, which are
    // read from the page's start on, in step.
    const qint32 firstEnd = qMin(m_start + IntervalPageSize, IntervalRingLast + IntervalPageSize);
    m_bytes = ReadImageBytes(image, m_start, qMax(0, firstEnd - m_start));
    m_firstPage = qint32(m_bytes.size());
    qint32 page = start & ~(IntervalPageSize - 1);
    qint16 cursor = 0, blanks = 0;
    QByteArray buffer;
    while (NextIntervalPage(state, image, end, page, cursor, IntervalPageSize, buffer, blanks)) {
        m_bytes += buffer;
        m_pages << page;
    }
    m_size = qint32(m_bytes.size());
    m_bytes += QByteArray(IntervalPageSize, char(0xFF));
}

qint32 IntervalRing::address(qint32 pos) const
{
    if (pos < m_firstPage)
        return m_start + pos;
    const qint32 k = (pos - m_firstPage) / IntervalPageSize;
    return (k < m_pages.size() ? m_pages[k] : m_pages.isEmpty() ? m_start + m_firstPage : m_pages.last() + IntervalPageSize) +
           (pos - m_firstPage) % IntervalPageSize;
}

qint32 IntervalRing::pageEnd(qint32 pos) const
{
    if (pos < 0)
        return 0;
    if (pos < m_firstPage)
        return m_firstPage;
    return m_firstPage + ((pos - m_firstPage) / IntervalPageSize + 1) * IntervalPageSize;
}

qint32 IntervalRing::nextMarkerInPage(qint32 pos) const
{
    const qint32 e = pageEnd(pos);
    for (qint32 k = pos; k < e; ++k)
        if (isMarker(k))
            return k;
    return e;
}

IntervalRing::Head IntervalRing::readHead(qint32 pos) const
{
    Head h;
    if (!IsHeadKind(at(pos + 4)))
        return h;
    try {
        const LogHeadLayout l = ReadLogHeadLayout(m_bytes, pos, m_rules, kMaxGasEntries);
        h.valid = l.GasEntries >= 1 && l.GasEntries <= kMaxGasEntries && l.SlotsInOrder &&
                  m_rules.ListEndCodes.contains(l.ListEndCode) && l.End <= m_size;
        h.mask = l.Slots;
        h.end = l.End;
    } catch (const ImageError &) {
        h.valid = false; // its gas list runs off the run
    }
    return h;
}

IntervalRing::Trailer IntervalRing::readTrailer(qint32 pos) const
{
    Trailer t;
    if (!IsTrailerKind(at(pos + 4)))
        return t;
    const intervalblock::Trailer l = intervalblock::ReadTrailer(m_bytes, pos, kMaxGasEntries);
    t.valid = l.Closed && l.StatisticCodes && !l.SlotTwice && !l.Entries.isEmpty() && l.End <= m_size;
    t.mask = l.Slots;
    t.end = l.End;
    return t;
}

bool IntervalRing::recordFits(const intervalblock::Record &r, const Open &open)
{
    const quint8 mask = open.kind == Open::Log ? open.mask : quint8(0x1F);
    const bool listed = r.Slot <= 5 && (mask & (1u << r.Slot));
    if (r.Value)
        return listed;
    // An event of "vol" on slot 0 stands for the fifth sensor.
    const bool vol = r.Slot == 0 && r.Status == -175 && (mask & 0x10);
    return listed || vol || r.Slot == 15;
}

bool IntervalRing::erased(qint32 pos, qint32 end) const
{
    for (qint32 k = pos; k < end; ++k)
        if (at(k) != 0xFF)
            return false;
    return true;
}

IntervalRing::Data IntervalRing::readData(qint32 pos, const Open &open, qint32 limit,
                                          const std::function<void(qint32)> &visit) const
{
    Data d;
    auto flaw = [&d](Flaw f) {
        if (d.ok)
            d.flaw = f;
        d.ok = false;
    };
    qint32 p = pos;
    for (;;) {
        if (p >= limit || p >= m_size) {
            d.end = qMin(p, m_size);
            return d;
        }
        if (isMarker(p)) {
            d.end = p;
            return d;
        }
        const qint32 e = pageEnd(p);
        if (at(p) == 0xFF) {
            // The data of this page ends: erased bytes up to its end or to
            // the next block.
            const qint32 next = nextMarkerInPage(p);
            if (!erased(p, next))
                flaw(Flaw::AfterErased);
            p = next;
            continue;
        }
        const intervalblock::Record r = intervalblock::ReadRecord(m_bytes, p);
        if (p + r.Length > e) {
            flaw(Flaw::CutRecord);
            p = e;
            continue;
        }
        if (!recordFits(r, open))
            flaw(Flaw::UnlistedGas);
        else if (!r.Value)
            ++(r.Status == -101 ? d.unnamed : d.named);
        if (visit)
            visit(p);
        p += r.Length;
    }
}

bool IntervalRing::closes(const Trailer &t, const Open &open) const
{
    if (!(open.kind == Open::Tail || (open.kind == Open::Log && t.mask == open.mask)))
        return false;
    const qint32 next = isMarker(t.end) ? t.end : nextMarkerInPage(t.end);
    if (!erased(t.end, next))
        return false;
    return next >= m_size || !isMarker(next) || readHead(next).valid;
}

bool IntervalRing::headAgrees(qint32 pos, qint32 limit) const
{
    // The detector writes on right where it stopped and starts a block that
    // does not fit in the rest of its page on the next page. A head that runs
    // on across a page's end, with erased bytes after it and then a further
    // block, is left by neither way of writing: a writer that lets a block
    // run across pages leaves no gap before the next one, and a writer that
    // leaves such a gap moves a head that does not fit to the next page.
    const Head h = readHead(pos);
    return h.valid && follows(h.end, {Open::Log, h.mask}, limit) && !runsOnAndLeavesAGap(pos, h, limit);
}

bool IntervalRing::blockFits(qint32 pos, const Open &open, qint32 limit) const
{
    if (!isMarker(pos))
        return false;
    if (headAgrees(pos, limit))
        return true;
    if (const Trailer t = readTrailer(pos); t.valid)
        return closes(t, open);
    return open.kind != Open::None && readData(pos + 2, open, limit).ok;
}

bool IntervalRing::follows(qint32 pos, const Open &open, qint32 limit) const
{
    while (pos < limit && pos < m_size) {
        if (!isMarker(pos)) {
            // Between blocks only erased bytes stand.
            const qint32 next = nextMarkerInPage(pos);
            if (!erased(pos, next))
                return false;
            pos = next;
            continue;
        }
        // The next head ends the log, cut off or not, where what follows
        // it agrees with it.
        if (headAgrees(pos, limit))
            return true;
        if (const Trailer t = readTrailer(pos); t.valid)
            return closes(t, open);
        if (open.kind == Open::None)
            return false;
        const Data d = readData(pos + 2, open, limit);
        if (!d.ok)
            return false;
        pos = d.end;
    }
    return true;
}

bool IntervalRing::runsOnAndLeavesAGap(qint32 pos, const Head &h, qint32 limit) const
{
    if (h.end <= pageEnd(pos) || h.end >= m_size || at(h.end) != 0xFF)
        return false;
    qint32 k = h.end;
    while (k < limit && k < m_size && at(k) == 0xFF)
        ++k;
    return k < m_size && isMarker(k);
}

IntervalRing::Verdict IntervalRing::judge(qint32 pos, const Open &open) const
{
    const quint8 kind = at(pos + 4);
    const qint32 limit = pos + kLookAhead;
    if (IsTrailerKind(kind)) {
        const Trailer t = readTrailer(pos);
        // A trailer names no gas slot its log does not have.
        if (!t.valid || (open.kind == Open::Log && (t.mask & ~open.mask) != 0))
            return {Reading::Data};
        // An empty data block right before a trailer: the trailer's first
        // code stands where a trailer's would. Read as records, a trailer's
        // bytes give status indexes that name none far more often than a
        // detector logs one: such a reading stays a trailer.
        if (open.kind != Open::None) {
            const Data d = readData(pos + 2, open, limit);
            if (d.ok && d.unnamed == 0 && d.end < t.end && blockFits(d.end, open, limit))
                return {Reading::Data};
        }
        return {Reading::Trailer};
    }
    if (!IsHeadKind(kind))
        return {Reading::Data};
    const Head h = readHead(pos);
    if (!h.valid)
        return {Reading::Data};
    if (open.kind == Open::None)
        return {Reading::Head};
    // Bytes that no data of the open log holds make a head.
    const Data data = readData(pos + 2, open, limit);
    if (!data.ok)
        return {Reading::Head};
    const bool asData = data.end >= limit || follows(data.end, open, limit);
    // Data whose block ends inside the head's bytes, where a whole block
    // begins that agrees with what follows: taken as a head it would
    // swallow that block, or leave the log without the trailer that stands
    // there.
    if (asData && data.end < h.end && blockFits(data.end, open, limit))
        return {Reading::Data};
    const bool asHead = headAgrees(pos, limit);
    if (asHead != asData)
        return {asHead ? Reading::Head : Reading::Data};
    if (!asHead)
        return {Reading::Head, Doubt::Neither};
    // Both readings hold: the statuses that the block's events name weigh.
    // A head read as records gives indexes that name no status far more
    // often than a detector logs one, and names one far less often.
    if (data.named != data.unnamed)
        return {data.named > data.unnamed ? Reading::Data : Reading::Head};
    return {Reading::Head, Doubt::Both};
}
