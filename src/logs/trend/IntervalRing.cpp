#include "logs/trend/IntervalRing.h"

#include <optional>
#include <vector>

using namespace modBinaryDump;
using intervalblock::IsHeadKind;
using intervalblock::IsTrailerKind;

namespace {

// A detector has five sensor slots and a sixth for the parsers: a longer
// gas list or more statistics are no head or trailer.
constexpr qint32 kMaxGasEntries = 6;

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

IntervalRing::Data IntervalRing::readData(qint32 pos, const Open &open, const std::function<void(qint32)> &visit,
                                          bool untilFlaw) const
{
    Data d;
    qint32 p = pos;
    auto flaw = [&d, &p](Flaw f) {
        if (d.ok)
            d.flaw = f;
        d.ok = false;
        d.end = p;
    };
    for (;;) {
        if (untilFlaw && !d.ok)
            return d;
        if (p >= m_size) {
            d.end = m_size;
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
            if (d.erasedAt < 0)
                d.erasedAt = p;
            const qint32 next = nextMarkerInPage(p);
            if (!erased(p, next))
                flaw(Flaw::AfterErased);
            else if (next < e && d.gapAt < 0)
                d.gapAt = p;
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
        if (visit)
            visit(p);
        p += r.Length;
    }
}

IntervalRing::Data IntervalRing::judgeData(qint32 at, const Open &open) const
{
    const quint64 key = quint64(openKey(open)) << 32 | quint32(at);
    if (const auto known = m_data.constFind(key); known != m_data.cend())
        return *known;
    const Data d = readData(at, open, {}, true);
    m_data.insert(key, d);
    return d;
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

bool IntervalRing::ofOpenLog(const Trailer &t, const Open &open)
{
    return t.valid && (open.kind != Open::Log || (t.mask & ~open.mask) == 0);
}

quint32 IntervalRing::openKey(const Open &open)
{
    return open.kind == Open::Log ? open.mask : open.kind == Open::Tail ? 0x100u : 0x200u;
}

bool IntervalRing::headAgrees(qint32 pos) const
{
    if (const auto known = m_headAgrees.constFind(pos); known != m_headAgrees.cend())
        return *known;
    // The detector writes on right where it stopped and starts a block that
    // does not fit in the rest of its page on the next page. A head that runs
    // on across a page's end, with erased bytes after it and then a further
    // block, is left by neither way of writing: a writer that lets a block
    // run across pages leaves no gap before the next one, and a writer that
    // leaves such a gap moves a head that does not fit to the next page.
    const Head h = readHead(pos);
    const bool agrees = h.valid && !runsOnAndLeavesAGap(pos, h) && follows(h.end, {Open::Log, h.mask});
    m_headAgrees.insert(pos, agrees);
    return agrees;
}

bool IntervalRing::follows(qint32 pos, const Open &open) const
{
    // The block boundaries met on the way share the answer: from each of
    // them on, what follows is the same run of blocks.
    const quint64 kind = quint64(openKey(open)) << 32;
    std::vector<qint32> met;
    bool agrees = true;
    while (pos < m_size) {
        if (const auto known = m_follows.constFind(kind | quint32(pos)); known != m_follows.cend()) {
            agrees = *known;
            break;
        }
        met.push_back(pos);
        if (!isMarker(pos)) {
            // Between blocks only erased bytes stand.
            const qint32 next = nextMarkerInPage(pos);
            if (!erased(pos, next)) {
                agrees = false;
                break;
            }
            pos = next;
            continue;
        }
        const Trailer t = readTrailer(pos);
        if (endsData(pos, t, open))
            break;
        const bool trailer = ofOpenLog(t, open);
        // Else the block is data of the log, as the walk would read it: a
        // trailer reading of the log's gases holds only an empty data block
        // or one that ends inside the trailer's bytes.
        const Data d = open.kind == Open::None ? Data{false} : judgeData(pos + 2, open);
        if (!d.ok || (trailer && d.end >= t.end)) {
            agrees = false;
            break;
        }
        pos = d.end;
    }
    for (const qint32 p : met)
        m_follows.insert(kind | quint32(p), agrees);
    return agrees;
}

bool IntervalRing::gapBeforeBlock(qint32 pos) const
{
    if (pos >= m_size || at(pos) != 0xFF)
        return false;
    const qint32 next = nextMarkerInPage(pos);
    return next < pageEnd(pos) && erased(pos, next);
}

bool IntervalRing::endsData(qint32 pos, const Trailer &t, const Open &open) const
{
    // The next head ends the log, cut off or not, where what follows it
    // agrees with it; so does its own trailer. The look-ahead weighs no
    // more than that: when the walk reaches a later block it judges that
    // block on its own, and an answer here stays one look-up per position.
    return headAgrees(pos) || (ofOpenLog(t, open) && closes(t, open));
}

std::optional<IntervalRing::Verdict> IntervalRing::weighBoth(qint32 pos, const Head &h, const Data &data,
                                                            const Open &open) const
{
    // The detector writes on right where it stopped, and a page's data ends
    // where erased bytes begin: it leaves no erased bytes with a further
    // block after them inside one page. And it starts a piece that does
    // not fit in the rest of a page on the next page, a head among them:
    // it writes no head across a page's end. Where what follows agrees with
    // both readings and only one of them needs what the detector never
    // writes (the data reading a gap up to the head's end; the head reading
    // a gap right after it, or to run on into the next page, with page-end
    // padding, erased fields or records filling its page inside it), the
    // other is what the detector wrote. A head whose last byte is erased (a
    // detector never set up leaves it FF) reads as records ending in that
    // byte with the head's own data block right after it, also where its
    // number EE EE makes its bytes a run of data blocks. Where a head
    // reading across a page's end meets data that leaves a gap, both need
    // what no detector writes: the head is kept and the walk says so.
    const Erased e = dataErased(data, open, h.end);
    const bool dataGap = e.gapAt >= 0;
    const bool across = h.end > pageEnd(pos);
    if (dataGap != (across || gapBeforeBlock(h.end)))
        return Verdict{dataGap ? Reading::Head : Reading::Data};
    if (dataGap && across)
        return Verdict{Reading::Head, Doubt::Unwritten};
    // The head's last bytes are erased bytes where the data's page ends
    // (every byte from the first erased one the data reading meets, before
    // the head's end, up to that end), and both readings leave what comes
    // after alike (erased bytes up to the page's end): a head written whole
    // whose last fields are FF and cut off right after it, as a detector
    // never set up leaves it, or data that stops there. Nothing tells the
    // two apart. The head is kept, as the next head that what follows agrees
    // with always ends a log: read as records it would add to the log
    // before events and samples made up from its fields, and leave its own
    // log out. The walk says so, and the detector keeps its memory.
    if (e.at >= 0 && e.at < h.end && erased(e.at, h.end))
        return Verdict{Reading::Head, Doubt::Both};
    // The data's last record ends right where the head ends, and both
    // readings leave the same erased bytes after them: a head cut off right
    // after itself, or data that stops there. Nothing tells them apart:
    // the head is kept and the walk says so.
    if (e.at == h.end)
        return Verdict{Reading::Head, Doubt::EndsWithHead};
    // The data's last record runs on past the head's end, its last bytes
    // erased (an event of status index FF, a repeat count of 255, a
    // station ID padded with FF), and the erased bytes go on from there: a
    // head cut off right after itself, or data that stops there. Nothing
    // tells them apart either, and the head is kept and reported; also where
    // the head's own bytes make a run of blocks (EE EE in an ID).
    if (e.after > h.end && erased(h.end, e.after))
        return Verdict{Reading::Head, Doubt::EndsInErased};
    // So too where the data's records end at a block right where the head
    // ends, and what stands there ends the head's log at once: the next
    // head that what follows agrees with, or a trailer that closes the
    // head's log. A head with no data of its own (switched off before its
    // first sample, cut right after itself, or closed with none) leaves
    // those bytes just as well. Where the end of the run stands there, the
    // erased page the walk does not read follows both. Where a data block
    // stands there, the head's own first data block, a head reads as every
    // head does: kept, nothing to say. Each answer here is one the
    // look-ahead keeps for that position, or a read inside one page.
    if (e.atLimit) {
        if (h.end >= m_size)
            return Verdict{Reading::Head, Doubt::EndsWithHead};
        if (headAgrees(h.end))
            return Verdict{Reading::Head, Doubt::EndsBeforeHead};
        const Open headLog{Open::Log, h.mask};
        const Trailer t = readTrailer(h.end);
        if (ofOpenLog(t, headLog) && closes(t, headLog))
            return Verdict{Reading::Head, Doubt::EndsBeforeTrailer};
    }
    return std::nullopt;
}

IntervalRing::Erased IntervalRing::dataErased(const Data &first, const Open &open, qint32 limit) const
{
    // The blocks after the first as follows() reads them.
    Erased e;
    for (Data d = first;;) {
        if (e.at < 0 && d.erasedAt >= 0 && d.erasedAt <= limit)
            e.at = d.erasedAt;
        else if (e.at < 0 && d.erasedAt > limit)
            e.after = d.erasedAt;
        if (d.gapAt >= 0) {
            if (d.gapAt <= limit)
                e.gapAt = d.gapAt;
            return e;
        }
        // A data reading that holds no flaw ends at a block or the run's end.
        if (!d.ok || d.end >= limit || endsData(d.end, readTrailer(d.end), open)) {
            e.atLimit = d.ok && d.end == limit;
            return e;
        }
        d = judgeData(d.end + 2, open);
    }
}

bool IntervalRing::runsOnAndLeavesAGap(qint32 pos, const Head &h) const
{
    if (h.end <= pageEnd(pos) || h.end >= m_size || at(h.end) != 0xFF)
        return false;
    qint32 k = h.end;
    while (k < m_size && at(k) == 0xFF)
        ++k;
    return k < m_size && isMarker(k);
}

IntervalRing::Verdict IntervalRing::judge(qint32 pos, const Open &open) const
{
    const quint8 kind = at(pos + 4);
    if (IsTrailerKind(kind)) {
        const Trailer t = readTrailer(pos);
        if (!ofOpenLog(t, open))
            return {Reading::Data};
        // The open log's data ends in its own trailer.
        if (open.kind == Open::None || closes(t, open))
            return {Reading::Trailer};
        // An empty data block right before a trailer: the trailer's first
        // code stands where a trailer's would. Data whose block ends inside
        // the trailer's bytes, where what follows agrees with the open log,
        // is data.
        const Data d = judgeData(pos + 2, open);
        if (d.ok && d.end < t.end && follows(d.end, open))
            return {Reading::Data};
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
    const Data data = judgeData(pos + 2, open);
    if (!data.ok)
        return {Reading::Head};
    const bool asData = follows(data.end, open);
    const bool asHead = headAgrees(pos);
    // Where what follows agrees with both, the ring's shape may tell.
    if (asData && asHead)
        if (const std::optional<Verdict> v = weighBoth(pos, h, data, open))
            return *v;
    // Data whose block ends inside the head's bytes, where a whole block
    // begins that agrees with what follows: taken as a head it would
    // swallow that block, or leave the log without the trailer that stands
    // there.
    if (asData && data.end < h.end)
        return {Reading::Data};
    // The open log's data, or the rest of a log written over before the
    // ring's first head, ends at the next head that what follows agrees
    // with, cut off or not: whatever its fields would give read as records.
    if (asHead)
        return {Reading::Head};
    if (asData)
        return {Reading::Data};
    return {Reading::Head, Doubt::Neither};
}
