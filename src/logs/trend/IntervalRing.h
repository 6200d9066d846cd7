#pragma once
#include "link/modBinaryDump.h"
#include "logs/common/clsLogRecord.h"
#include "logs/trend/IntervalBlocks.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

// The interval-trend ring as the walk reads it: one run of bytes, the pages
// in the order the walk visits them (from the page of the ring's first log
// on, across the wrap, up to where the walk ends), so a block whose bytes
// run into the next page is read with that page's bytes. Erased bytes follow
// the run, so no reading of a block ever falls off its end.
//
// It also tells what a block is, from the ring's structure as a whole: a
// log is a head, its data blocks and its trailer, and a block is judged by
// whether what follows agrees with it. Every layout is read through the
// parsers' own layout readers.
class IntervalRing {
public:
    IntervalRing(const modBinaryDump::Image &image, qint32 start, qint32 end, qint16 state);

    // The bytes of the run and an erased page after it.
    const QByteArray &bytes() const { return m_bytes; }
    // The length of the run; positions 0 .. size() - 1.
    qint32 size() const { return m_size; }
    quint8 at(qint32 pos) const { return quint8(m_bytes.at(pos)); }
    // The image address of a position.
    qint32 address(qint32 pos) const;
    // The position where the page holding pos ends (the next page's first byte).
    qint32 pageEnd(qint32 pos) const;
    bool isMarker(qint32 pos) const { return intervalblock::IsMarker(m_bytes, pos); }
    // The first block marker from pos up to the end of its page, or that page's end.
    qint32 nextMarkerInPage(qint32 pos) const;

    // What the walk knows of the log it reads when it meets a block.
    struct Open {
        enum Kind {
            Tail, // before the ring's first head: the rest of a log written over, mask unknown
            None, // after a trailer: no log is open
            Log   // a log of these gas mask is open
        } kind = Tail;
        quint8 mask = 0;
    };

    // The head reading of the block at pos: a gas list of one to six entries,
    // each of a slot above the one before (a detector lists its sensors in
    // order), ended by a list end code, the whole head inside the run.
    struct Head {
        bool valid = false;
        quint8 mask = 0;
        qint32 end = 0;
    };
    Head readHead(qint32 pos) const;
    // The trailer reading of the block at pos: statistic entries of distinct
    // gas mask, then an end code and the date, inside the run.
    struct Trailer {
        bool valid = false;
        quint8 mask = 0;
        qint32 end = 0;
    };
    Trailer readTrailer(qint32 pos) const;
    // Whether a record is its log's data by its layout: a value of a gas the
    // log lists, or an event of such a gas, of slot 0 for "vol" of the
    // fifth sensor, or of all gases (15), whatever its status index holds: a
    // detector may log a state this program has no name for.
    static bool recordFits(const intervalblock::Record &r, const Open &open);

    // What made a data reading fail, the first one met.
    enum class Flaw {
        None,
        UnlistedGas, // a record of a gas the open log does not list
        CutRecord,   // a record cut by its page's end
        AfterErased  // bytes after the erased end of a page's data
    };
    // The data reading from a record position at: records up to the next
    // block marker, going on at the next page's first byte where a page's
    // data ends. A page's data ends at its end, where its next record
    // position is erased (erased bytes then stand up to the page's end or
    // the next block), or before a record its page's end would cut (the
    // reading goes on at the next page). ok when every record fits and no
    // flaw was met; end is the marker's position (or the run's end). visit,
    // when given, is called with the position of every whole record in
    // order, fitting or not: the one walk of the records that both the
    // judgement and the parsers use. untilFlaw stops the reading at its
    // first flaw, end then being where it was met: a judgement needs no
    // more.
    struct Data {
        bool ok = true;
        Flaw flaw = Flaw::None;
        qint32 end = 0;
        qint32 erasedAt = -1; // where a page's data first ended in erased bytes
        qint32 gapAt = -1;    // where it first ended in erased bytes that a block follows in that page
    };
    Data readData(qint32 at, const Open &open, const std::function<void(qint32)> &visit = {},
                  bool untilFlaw = false) const;

    // What a block is, with the log open before it.
    enum class Reading { Head, Trailer, Data };
    enum class Doubt {
        None,
        Both,   // what follows agrees with a head whose last bytes are erased and data alike: read as a head
        EndsWithHead, // ... with a head and data whose last record ends where the head ends: read as a head
        EndsBeforeHead,    // ... the same with the next log's head right after both: read as a head
        EndsBeforeTrailer, // ... the same with the head's own trailer right after both: read as a head
        EndsInErased, // ... with a head and data whose last record ends in the erased bytes after it: read as a head
        Unwritten, // ... with a head across its page's end and data with a gap inside a page: read as a head
        Neither // what follows agrees with neither reading
    };
    struct Verdict {
        Reading reading = Reading::Data;
        Doubt doubt = Doubt::None;
    };
    // Judged by the blocks that follow, as far as the one that decides (a
    // trailer, the next head, erased bytes to the run's end), never by the
    // values the block's fields would give read one way or the other.
    Verdict judge(qint32 pos, const Open &open) const;

private:
    // The data reading from at as a judgement needs it (up to its first
    // flaw), read once for each log that may be open there.
    Data judgeData(qint32 at, const Open &open) const;
    // Whether the blocks from the block boundary pos on agree with the log
    // open before them: only erased bytes between blocks, its records fit
    // it, and it ends in its own trailer, at the next head that what
    // follows agrees with, or at the run's end.
    bool follows(qint32 pos, const Open &open) const;
    // Whether a trailer reading may be the open log's: it names no gas slot
    // the log does not have.
    static bool ofOpenLog(const Trailer &t, const Open &open);
    // Whether a trailer closes the log open before it: its statistics name
    // exactly the log's gas slots, and a head or erased bytes follow it.
    bool closes(const Trailer &t, const Open &open) const;
    // Whether the head read at pos runs on across its page's end and is
    // followed by erased bytes and then a further block.
    bool runsOnAndLeavesAGap(qint32 pos, const Head &h) const;
    // Whether erased bytes stand at pos and a block follows them inside
    // pos's page: what a detector, which writes on right where it stopped,
    // never leaves.
    bool gapBeforeBlock(qint32 pos) const;
    // Whether the block at pos (its trailer reading t) ends the open log's
    // data: the next head that what follows agrees with, or its own trailer.
    bool endsData(qint32 pos, const Trailer &t, const Open &open) const;
    // The reading the ring's shape gives a block whose head reading h and
    // data reading data both agree with what follows; none where the shape
    // does not tell and the rules after it judge.
    std::optional<Verdict> weighBoth(qint32 pos, const Head &h, const Data &data, const Open &open) const;
    // Where the data reading of a block (its records read as first) and of
    // the blocks after it, as the open log's data up to the block that ends
    // it, first ends a page's data in erased bytes, and first leaves such a
    // gap, up to limit (where a head reading ends, the data may end too);
    // -1 where it does not. atLimit: its records end right at limit, a
    // block or the run's end standing there. after: where the reading that
    // runs on past limit first ends a page's data in erased bytes.
    struct Erased {
        qint32 at = -1;
        qint32 gapAt = -1;
        bool atLimit = false;
        qint32 after = -1;
    };
    Erased dataErased(const Data &first, const Open &open, qint32 limit) const;
    // Whether a head reading stands at pos and what follows agrees with it:
    // its data, then its trailer or the next head.
    bool headAgrees(qint32 pos) const;
    // Whether the pos .. end run holds erased bytes only.
    bool erased(qint32 pos, qint32 end) const;

    // What follows a block boundary and the data reading from a record
    // position are judged once for each log that may be open there, and a
    // head reading once, so a walk stays linear in the size of the ring
    // however far each judgement reads.
    static quint32 openKey(const Open &open);
    mutable QHash<quint64, bool> m_follows;
    mutable QHash<quint64, Data> m_data;
    mutable QHash<qint32, bool> m_headAgrees;

    QByteArray m_bytes;
    qint32 m_size = 0;
    qint32 m_start = 0;     // the image address of position 0
    qint32 m_firstPage = 0; // the length of the first page's part in the run
    QList<qint32> m_pages;  // the image addresses of the whole pages after it
    HeaderRules m_rules;
};
