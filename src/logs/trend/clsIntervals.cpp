#include "logs/trend/clsIntervals.h"

#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "link/modBinaryDump.h"
#include "logs/trend/IntervalRing.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"

#include <QMap>

#include <tuple>

using namespace modBinaryDump;

namespace {

// One walk of the interval-trend ring, block by block: each block is judged
// by the ring's structure, then read as what it is. A log is a head, its
// data blocks and its trailer; a log cut off (the detector lost power) ends
// where the next head begins and keeps what it holds.
class IntervalWalk {
public:
    IntervalWalk(clsIntervals &logs, const IntervalRing &ring) : m_logs(logs), m_ring(ring) {}

    // Reads every block of the ring; false when something was reported.
    bool readRing()
    {
        for (qint32 pos = 0; pos < m_ring.size();) {
            if (!m_ring.isMarker(pos)) {
                // A page of the log written over before the ring's first
                // head goes on with that log's records: read past them.
                const bool tailPage = m_open.kind == Open::Tail && m_ring.pageEnd(pos - 1) == pos;
                pos = tailPage ? m_ring.readData(pos, m_open).end : passBetweenBlocks(pos);
                continue;
            }
            try {
                pos = readBlock(pos);
            } catch (const ImageError &e) {
                // A block whose fields cannot be taken: reported, and the
                // walk goes on at the next block.
                fault(Fault::Unreadable, pos);
                if (m_unreadable.isEmpty())
                    m_unreadable = e.text();
                m_current = nullptr;
                m_open = {Open::None, 0};
                pos = m_ring.nextMarkerInPage(pos + 2);
            }
        }
        return m_faults.isEmpty();
    }

    // What the walk could not read as a detector writes it, one line each.
    QStringList report() const
    {
        QStringList lines;
        for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it) {
            const QString text = faultText(it.key()).arg(it->first);
            lines << QStringLiteral("%1 block(s) of the interval trend %2.")
                         .arg(it->count)
                         .arg(std::get<0>(it.key()) == Fault::Unreadable ? text.arg(m_unreadable) : text);
        }
        return lines;
    }

private:
    using Open = IntervalRing::Open;
    using Reading = IntervalRing::Reading;

    // Bytes after a block that begin no block: the detector leaves the rest
    // of a page erased where it goes on at the next page. Erased bytes are
    // passed over up to the next block; anything else is reported.
    qint32 passBetweenBlocks(qint32 pos)
    {
        const qint32 next = m_ring.nextMarkerInPage(pos);
        // Before the ring's first head the walk may begin inside the data
        // of a log written over.
        for (qint32 k = pos; k < next && m_open.kind != Open::Tail; ++k)
            if (m_ring.at(k) != 0xFF) {
                fault(Fault::Between, pos);
                break;
            }
        return next;
    }

    // The block at pos, judged and read; gives the position after it.
    qint32 readBlock(qint32 pos)
    {
        const IntervalRing::Verdict v = m_ring.judge(pos, m_open);
        // A block of two readings is of the log before it, or of a log
        // written over before the ring's first head.
        if (v.doubt == IntervalRing::Doubt::Neither)
            fault(Fault::Neither, pos);
        else if (v.doubt != IntervalRing::Doubt::None)
            fault(Fault::Both, pos, v.doubt, m_open.kind == Open::Tail);
        switch (v.reading) {
        case Reading::Head:
            return readHead(pos);
        case Reading::Trailer:
            return readTrailer(pos);
        case Reading::Data:
            break;
        }
        return m_current ? readLogData(pos) : passOverData(pos);
    }

    // A head starts the next log; a log still open was cut off and keeps
    // what it holds.
    qint32 readHead(qint32 pos)
    {
        // Keyed on the head's own address, so two logs in one page stay two.
        const QString key = QString::number(m_ring.address(pos)) + QStringLiteral(" L");
        clsInterval *record = m_logs.ItemOrAdd(key);
        record->ClearDatas();
        qint32 st = pos;
        try {
            record->SetHeader(m_ring.bytes(), st);
        } catch (const ImageError &) {
            m_logs.Remove(key); // a head that cannot be read whole makes no log
            throw;
        }
        m_current = record;
        m_open = {Open::Log, m_ring.readHead(pos).mask};
        return st;
    }

    // A trailer closes the open log; one of no log is passed over.
    qint32 readTrailer(qint32 pos)
    {
        qint32 st = pos;
        if (m_current) {
            m_current->SetTrailer(m_ring.bytes(), st);
        } else {
            if (m_open.kind != Open::Tail)
                fault(Fault::Stray, pos);
            st = m_ring.readTrailer(pos).end;
        }
        m_current = nullptr;
        m_open = {Open::None, 0};
        return st;
    }

    // A data block of the open log, record by record, over as many pages as
    // it runs; it ends at the next block marker and never ends the log.
    // Records no detector writes in this log are read as they stand, and
    // reported.
    qint32 readLogData(qint32 pos)
    {
        const QByteArray &bytes = m_ring.bytes();
        const IntervalRing::Data d = m_ring.readData(pos + 2, m_open, [&](qint32 at) {
            m_current->SetData(bytes, at); // the ring's layout, not the parser, steps on
        });
        flawed(d, pos);
        return d.end;
    }

    // Data with no log open: the rest of a log written over before the
    // ring's first head passes quietly, when it reads as records; later,
    // samples whose head was not found are reported.
    qint32 passOverData(qint32 pos)
    {
        const IntervalRing::Data d = m_ring.readData(pos + 2, m_open);
        if (m_open.kind != Open::Tail)
            fault(Fault::Stray, pos);
        else
            flawed(d, pos);
        return d.end;
    }

    // Reports what made a data reading fail.
    void flawed(const IntervalRing::Data &d, qint32 pos)
    {
        using Flaw = IntervalRing::Flaw;
        switch (d.flaw) {
        case Flaw::None:
            break;
        case Flaw::UnlistedGas:
            fault(Fault::UnlistedGas, pos);
            break;
        case Flaw::CutRecord:
            fault(Fault::CutRecord, pos);
            break;
        case Flaw::AfterErased:
            fault(Fault::AfterErased, pos);
            break;
        }
    }

    enum class Fault {
        Both, // a block both readings fit, what follows agreeing with both
        Neither,
        Stray,
        UnlistedGas,
        CutRecord,
        AfterErased,
        Between,
        Unreadable
    };
    struct FaultCount {
        qint32 count = 0;
        qint32 first = 0;
    };
    // Counted by kind; a block both readings fit also by what the walk
    // found in it and by whether the log before it was written over.
    using FaultKey = std::tuple<Fault, IntervalRing::Doubt, bool>;
    void fault(Fault kind, qint32 pos, IntervalRing::Doubt doubt = IntervalRing::Doubt::None, bool writtenOver = false)
    {
        FaultCount &f = m_faults[{kind, doubt, writtenOver}];
        if (f.count++ == 0)
            f.first = m_ring.address(pos);
    }
    // A block that both readings fit, what follows agreeing with both: what
    // its head reading holds, and its data reading, of the open log or of
    // a log written over.
    static QString bothText(bool writtenOver, const char *head, const char *data)
    {
        return QStringLiteral("read both as %1 and as data of %2%3, and what follows agrees with both (first at "
                              "%4); they were read as log heads")
            .arg(QLatin1String(head),
                 writtenOver ? QLatin1String("a log written over") : QLatin1String("the log before them"),
                 QLatin1String(data), QStringLiteral("%1"));
    }
    static QString bothText(IntervalRing::Doubt doubt, bool writtenOver)
    {
        using Doubt = IntervalRing::Doubt;
        switch (doubt) {
        case Doubt::EndsWithHead:
            return bothText(writtenOver, "a log head",
                            " whose last record ends where the head ends, erased bytes after both");
        case Doubt::EndsBeforeHead:
            return bothText(writtenOver, "a log head",
                            " whose last record ends where the head ends, the next log head right after both");
        case Doubt::EndsBeforeTrailer:
            return bothText(writtenOver, "a log head",
                            " whose last record ends where the head ends, a trailer of the head's gases right after "
                            "both");
        case Doubt::EndsInErased:
            return bothText(writtenOver, "a log head",
                            " whose last record ends in the erased bytes after the head, erased bytes after both");
        case Doubt::Unwritten:
            return bothText(writtenOver, "a log head running across its page's end",
                            " that leaves erased bytes before a further block in a page");
        case Doubt::Both:
        case Doubt::None:
        case Doubt::Neither:
            break;
        }
        return bothText(writtenOver, "a log head whose last bytes are erased", "");
    }
    static QString faultText(const FaultKey &key)
    {
        const auto &[kind, doubt, writtenOver] = key;
        switch (kind) {
        case Fault::Both:
            return bothText(doubt, writtenOver);
        case Fault::Neither:
            return QStringLiteral("read as a log head or as data of the log before them, but what follows agrees "
                                  "with neither (first at %1); they were read as log heads");
        case Fault::Stray:
            return QStringLiteral("belong to no log head (first at %1); they were passed over");
        case Fault::UnlistedGas:
            return QStringLiteral("hold records of a gas their log does not list (first at %1); they were read "
                                  "as they stand");
        case Fault::CutRecord:
            return QStringLiteral("hold a record cut off by the end of its page (first at %1); the record was "
                                  "passed over and the data read on at the next page");
        case Fault::AfterErased:
            return QStringLiteral("hold bytes after the erased end of a page's data (first at %1); they were "
                                  "passed over up to the next page or block");
        case Fault::Unreadable:
            return QStringLiteral("cannot be read (first at %1: %2); the walk went on at the next block");
        case Fault::Between:
            return QStringLiteral("hold bytes that begin no block (first at %1); they were passed over up to the "
                                  "next block");
        }
        return {};
    }

    clsIntervals &m_logs;
    const IntervalRing &m_ring;
    clsInterval *m_current = nullptr;
    Open m_open; // the ring begins in the rest of a log written over
    QMap<FaultKey, FaultCount> m_faults;
    QString m_unreadable; // why the first unreadable block could not be read
};

} // namespace

bool clsIntervals::ReadBinaryLog(const QString &imagePath)
{
    return ReadImageFile(*this, imagePath);
}

bool clsIntervals::ReadBinaryLog(const Image &image)
{
    QString why;
    qint32 start = -1, end = 0;
    qint16 state = RingEmpty;
    if (!trendstore::FindRing(image, false, start, end, state, &why)) {
        setMessageString(why);
        return false;
    }
    const IntervalRing ring(image, start, end, state);
    IntervalWalk walk(*this, ring);
    bool whole = false;
    QStringList report;
    try {
        whole = walk.readRing();
    } catch (const ImageError &e) {
        report << e.text();
    }
    report << walk.report();
    if (!report.isEmpty())
        setMessageString(report.join(QStringLiteral("\r\n")));
    return whole && report.isEmpty();
}

bool clsIntervals::SetDatas(const QString &vData, bool testFlag, const QString &)
{
    QString line = logtext::FilterPrintable(vData);
    bool compress = true;
    if (line.startsWith(QLatin1Char('/'))) {
        line.remove(0, 1);
        compress = false;
        if (line.size() >= 3 && line.at(2) == QLatin1Char('A')) {
            m_lastId = line.left(2);
            m_lastCode = line.mid(2, 2);
        } else {
            line = m_lastId + m_lastCode + line; // a short record line of the last code
        }
    }
    clsInterval *record = ItemOrAdd(m_lastId + QStringLiteral(" L"));
    const QString &code = m_lastCode;
    auto needs = [&](int length) { return line.size() >= length; };
    bool result = true;
    if (code == QLatin1String("AA")) {
        result = needs(24);
        if (result && !testFlag) {
            record->setGasBaseInfo(6, logtext::At(line, 5, 10));
            record->setGasBaseInfo(7, logtext::At(line, 15, 10));
        }
    } else if (code == QLatin1String("AB")) {
        result = needs(16);
        if (result && !testFlag) {
            record->setGasBaseInfo(8, logtext::At(line, 5, 12));
            record->setGasBaseInfo(11, logtext::At(line, 23, 1));
        }
    } else if (code == QLatin1String("AC")) {
        result = needs(69) && record->SetDataAC(line, testFlag);
    } else if (code == QLatin1String("AD")) {
        result = needs(24) && record->SetDataAD(line, testFlag);
    } else if (code >= QLatin1String("AE") && code <= QLatin1String("AI") && code.size() == 2) {
        result = needs(24) && record->SetDataAE(line, testFlag);
    } else if (code.size() == 2 && code.at(0) == QLatin1Char('A') && code.at(1) >= QLatin1Char('0') &&
               code.at(1) <= QLatin1Char('7')) {
        result = record->SetDataA0(line, testFlag, compress);
    }
    if (testFlag && !result)
        setFailLine(FailLine() + QStringLiteral("\r\n") + line);
    return result;
}
