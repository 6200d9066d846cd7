#pragma once
#include "link/modBinaryDump.h"
#include "logs/common/clsLogRecord.h"
#include "logs/trend/IntervalBlocks.h"

#include <QByteArray>
#include <QList>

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
    // Whether a record is one the detector writes in a log of what open
    // says: a value of one of its gas mask, an event of one of them or of
    // all (15), with a status its index names.
    static bool recordFits(const intervalblock::Record &r, const Open &open);
    // The data reading from a record position at: records up to the next
    // block marker, going on at the next page's first byte where a page's
    // data ends (at its end, or where it is erased from a record position).
    // ok when every record fits and is whole in its page and nothing but
    // erased bytes follow the data of a page, up to its end or the next block; end is the marker's position
    // (or the run's end, or limit when the reading got that far).
    struct Data {
        bool ok = true;
        qint32 end = 0;
    };
    Data readData(qint32 at, const Open &open, qint32 limit) const;

    // What a block is, with the log open before it.
    enum class Reading { Head, Trailer, Data };
    struct Verdict {
        Reading reading = Reading::Data;
        bool ambiguous = false; // it fits both readings as far as the walk can see
    };
    Verdict judge(qint32 pos, const Open &open) const;

private:
    // Whether the blocks from the block boundary pos on agree with the log
    // open before them, up to its trailer, the next head or limit: its
    // records name its gas slots and its trailer exactly those slots.
    bool follows(qint32 pos, const Open &open, qint32 limit) const;
    // Whether the head read at pos runs on across its page's end and is
    // followed by erased bytes and then a further block.
    bool runsOnAndLeavesAGap(qint32 pos, const Head &h, qint32 limit) const;
    // Whether a whole block stands at the marker at pos: a head, a trailer,
    // or data that fits the open log.
    bool blockFits(qint32 pos, const Open &open, qint32 limit) const;

    QByteArray m_bytes;
    qint32 m_size = 0;
    qint32 m_start = 0;     // the image address of position 0
    qint32 m_firstPage = 0; // the length of the first page's part in the run
    QList<qint32> m_pages;  // the image addresses of the whole pages after it
    HeaderRules m_rules;
};
