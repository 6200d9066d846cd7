#include "support/RandomRings.h"

#include "foundation/modGasCommon.h"
#include "link/modBinaryDump.h"
#include "support/ImageBuilder.h"

#include <algorithm>
#include <functional>

namespace randomrings {

namespace {

using imagebuild::DateBytes;
using imagebuild::EventRecord;
using imagebuild::ValueRecord;

constexpr qint32 kRing = 0x10000, kPage = 0x100, kFirst = 0x40000;

// The detector's ring written as a stream: each page is erased when the
// stream enters it, and so is the page after it, which marks the ring's end.
// A stream given an end stops before it: the piece that would reach it and
// every piece after it are refused, as when the detector was switched off.
class Writer {
public:
    explicit Writer(qint32 firstPage, qint32 end = -1)
        : m_ring(kRing, char(0xFF)), m_pos(firstPage * kPage), m_end(end)
    {
        enter(m_pos / kPage);
    }

    // A piece that does not fit in the rest of its page starts the next page.
    // -1 where the stream's end refuses it.
    qint32 put(const QByteArray &piece)
    {
        const qint32 at = (m_pos % kPage) + piece.size() > kPage ? (m_pos / kPage + 1) * kPage : m_pos;
        if (m_stopped || (m_end >= 0 && at + piece.size() > m_end)) {
            m_stopped = true;
            return -1;
        }
        m_pos = at;
        for (qsizetype k = 0; k < piece.size(); ++k) {
            if ((m_pos % kPage) == 0)
                enter(m_pos / kPage);
            m_ring[(m_pos % kRing)] = piece.at(k);
            ++m_pos;
        }
        return at;
    }
    qint64 streamPage() const { return (m_pos - 1) / kPage; }
    qint32 pos() const { return m_pos; }
    // The room left in the page the next piece goes on in.
    qint32 room() const { return kPage - m_pos % kPage; }
    bool stopped() const { return m_stopped; }
    static qint32 address(qint32 streamPos) { return kFirst + streamPos % kRing; }
    const QByteArray &ring() const { return m_ring; }

private:
    void enter(qint32 page)
    {
        for (qint32 p : {page, page + 1})
            m_ring.replace((p % (kRing / kPage)) * kPage, kPage, QByteArray(kPage, char(0xFF)));
    }
    QByteArray m_ring;
    qint32 m_pos;
    qint32 m_end;
    bool m_stopped = false;
};

class Maker {
public:
    Maker(QRandomGenerator &rng, bool randomIds) : m_rng(rng), m_randomIds(randomIds) {}

    int below(int n) { return int(m_rng.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    QByteArray any(int n)
    {
        QByteArray b;
        for (int k = 0; k < n; ++k)
            b.append(char(below(256)));
        return b;
    }
    // A word whose high byte is neither EE nor FF (the walk reads those as
    // a block or the end of a page's data).
    quint16 word(int limit)
    {
        const quint16 w = quint16(below(limit));
        return (w >> 8) == 0xEE || (w >> 8) == 0xFF ? quint16(0x0905) : w;
    }
    QByteArray date()
    {
        return DateBytes(2000 + below(100), 1 + below(12), 1 + below(28), below(24), below(60), below(60));
    }
    // An ID as detectors hold it: a text padded with zero bytes (as the
    // head's layout pads it), blanks or erased bytes, or none at all, zero-,
    // blank- or erased-filled.
    QByteArray text(int size)
    {
        if (m_randomIds)
            return chance(80) ? any(size) : QByteArray(size, char(0xFF));
        static const char *const texts[] = {"USER07", "ST01",   "PLANT-NUMBER-C", "O'NEIL", "\x83\x65\x83\x58\x83\x67",
                                            "TANK 3", "",       "0123456789012345", "USER01", "AB1234",
                                            "0CK1A",  "ST-02A", "SN71600042"};
        if (chance(15))
            return QByteArray(size, pick({'\0', ' ', char(0xFF)}));
        QByteArray t = QByteArray(texts[below(int(std::size(texts)))]).left(size);
        if (chance(40))
            t.append(QByteArray(size - t.size(), pick({'\0', ' ', char(0xFF)})));
        return t;
    }
    char pick(std::initializer_list<char> bytes) { return *(bytes.begin() + below(int(bytes.size()))); }
    // An alarm level, STEL, TWA or ratio word: one of those a detector is
    // set to, or none (DD DD).
    quint16 level() { return chance(60) ? plainLevel() : chance(50) ? quint16(0xDDDD) : word(2000); }
    quint16 plainLevel()
    {
        static const quint16 plain[] = {0, 10, 19, 20, 25, 35, 50, 100, 180, 190, 195, 200, 250, 500, 1000};
        return plain[below(int(std::size(plain)))];
    }
    // The date of a clock never set: 1 January 2000 at midnight, or a wrong
    // year (2019, 2032 to 2036).
    QByteArray unsetClock()
    {
        if (chance(40))
            return DateBytes(2000, 1, 1, 0, 0, 0);
        const int year = chance(30) ? 2019 : 2032 + below(5);
        return DateBytes(year, 1 + below(12), 1 + below(28), below(24), below(60), below(60));
    }

    // A reading as a detector in clean air logs it: each sensor holds a
    // small steady word (0 for a combustible gas, 209 or 2090 for oxygen, 0
    // to a few dozen for a toxic gas) that now and then moves a little.
    void startCleanAir(const QList<int> &sensors)
    {
        for (int s : sensors) {
            const int kind = s == 0 ? (chance(50) ? 0 : chance(80) ? 2 : 1) : (chance(15) ? 0 : chance(40) ? 1 : 2);
            m_gasKind[size_t(s)] = kind;
            m_held[size_t(s)] = kind == 0 ? 0 : kind == 1 ? (chance(50) ? 209 : 2090) : chance(60) ? 0 : below(40);
        }
    }
    quint16 cleanAirReading(int s)
    {
        int &held = m_held[size_t(s)];
        if (chance(15)) {
            switch (m_gasKind[size_t(s)]) {
            case 0:
                held = chance(70) ? 0 : 1 + below(5);
                break;
            case 1:
                held += (held > 1000 ? 1 + below(5) : 1) * (chance(50) ? 1 : -1);
                break;
            default:
                held = std::clamp(held + (1 + below(3)) * (chance(50) ? 1 : -1), 0, 60);
                break;
            }
        }
        return quint16(held);
    }
    // How long a clean-air reading is held: any count from 1 to 255, short
    // runs most often.
    int cleanAirRepeat()
    {
        const int r = below(100);
        return r < 60 ? 1 + below(3) : r < 85 ? 4 + below(13) : 17 + below(239);
    }

    // A record a planted block needs at a place, counted in bytes from
    // the block's EE EE: an event of a gas slot (15: all gases), the high
    // byte of its offset where it matters, and the text of a station-ID
    // change where it is one.
    struct Placed {
        qint32 at = 0;
        int gas = 0;
        int high = -1;
        QByteArray text;
        qint32 length() const { return text.isEmpty() ? 4 : 20; }
    };
    // The head reading a data block opening with a gas-0 event holds when
    // its records put gas codes and a list end code where a head's gas list
    // stands (+60, +86, ...): the records that do so, where the reading
    // ends, and what its codes come from.
    struct Reading {
        QList<Placed> placed;
        qint32 end = 0;
        QString source;
        quint8 names = 0; // the slots its gas codes name
    };
    // How a log written with such a block ends.
    enum class Plant {
        None,
        Crossing, // the reading crosses a page its records fill exactly
        Within    // the block's records end where the reading ends, inside one page
    };
    enum class Ending { Closed, Cut, Newest };
    // The bytes a block planted inside one page leaves after its head
    // reading in that page, at least and at most.
    struct Room {
        qint32 least = 1, most = 93;
        bool holds(qint32 room, const Reading &r) const { return room >= r.end + least && room <= r.end + most; }
    };

    // A station ID whose letter stands index bytes into its text, after a
    // text of that length such as a user gives a place.
    QByteArray stationText(int index, char letter)
    {
        static const std::array<QList<const char *>, 16> before = [] {
            std::array<QList<const char *>, 16> b;
            b[0] = {""};
            b[2] = {"P3", "K2", "R1"};
            b[4] = {"BAY ", "ROW ", "PIT ", "LVL "};
            b[6] = {"SHAFT ", "GATE 2", "AREA 1"};
            b[8] = {"TANK 12 ", "PUMP 17 ", "ROOM 201"};
            b[10] = {"TANK FARM ", "BOILER RM ", "LINE 12 - "};
            b[12] = {"PLANT 4 BAY ", "SOUTH SHAFT ", "PLANT 2 ROW "};
            b[14] = {"PLANT 12 BAY 3", "HANGAR 3 DOOR "};
            return b;
        }();
        const QList<const char *> &texts = before[size_t(index)];
        return QByteArray(texts[below(int(texts.size()))]) + letter;
    }

    // A head reading of one gas code and its end code (two or, from events
    // alone, three gas codes in order), from what a log holds: an event of
    // gas 2 to 4 (its gas byte 02..04 at +60 or +112 is the code of slot 0
    // to 2), the high byte of an event's offset (+86 or +138: 03 of 768 s
    // or more names slot 1, 09 of 2304 s or more ends the list), a letter
    // of a station-ID change ('B' names slot 0, 'I' and ')' end the list,
    // 'H' and '(' with six scale words after; 'C' to 'F' and '"' to '%'
    // name slots too, '"' slot 0). endsThere: an end code without scale
    // words, so that the reading ends at a record boundary (60 + 26n + 8
    // bytes in, n odd). slot: a reading of a station ID whose letter names
    // that slot (a log of that one sensor has no event that gives a code).
    Reading planReading(const QList<int> &sensors, bool endsThere, int slot = -1)
    {
        const bool scale = !endsThere && chance(50);
        const auto endCode = [&](bool letter) {
            return quint8(letter ? (scale ? pick({'H', '('}) : pick({'I', ')'}))
                                 : (scale ? pick({0x08, 0x28, 0x48}) : pick({0x09, 0x29, 0x49})));
        };
        QList<int> coded; // the sensors whose event's gas byte is a gas code
        for (int s : sensors)
            if (s >= 2)
                coded << s;
        const auto anyGas = [&] { return chance(30) ? 15 : sensors[below(int(sensors.size()))]; };
        const auto codedGas = [&] { return coded[below(int(coded.size()))]; };
        int source = slot >= 0 ? 1 : below(3);
        if (source == 0 && !(coded.contains(2) && coded.contains(4)))
            source = 1 + below(2);
        if (source == 2 && coded.isEmpty())
            source = 1;
        Reading r;
        r.end = 94;
        if (source == 0) {
            r.source = QStringLiteral("events");
            r.names = 0x07;
            r.placed = {{58, 2, -1, {}},
                        {86, anyGas(), pick({0x03, 0x23, 0x43}), {}},
                        {110, 4, -1, {}},
                        {138, anyGas(), endCode(false), {}}};
            r.end = 146;
        } else if (source == 2) {
            r.source = QStringLiteral("event offsets");
            r.placed = {{58, codedGas(), -1, {}}, {86, anyGas(), endCode(false), {}}};
            r.names = quint8(1u << (r.placed.first().gas - 2));
        } else {
            // A change whose text holds the end code at +86, its gas code
            // from an event or from the text of an earlier change.
            r.source = QStringLiteral("a station ID");
            qint32 free = 62;
            if (slot < 0 && !coded.isEmpty() && chance(60)) {
                r.placed << Placed{58, codedGas(), -1, {}};
                r.names = quint8(1u << (r.placed.first().gas - 2));
            } else {
                const int named = slot >= 0 ? slot : below(5);
                const qint32 at = 42 + 4 * below(4);
                const int gas = anyGas();
                const char first = chance(70) || named == 4 ? 'B' : '"';
                r.placed << Placed{at, gas, -1, stationText(60 - at - 4, char(first + named))};
                r.names = quint8(1u << named);
                free = at + 20;
            }
            // The end code from an event's offset, or from a change that
            // ends inside the reading, where records go on from.
            if (!scale && chance(40)) {
                r.placed << Placed{86, anyGas(), endCode(false), {}};
                r.source = QStringLiteral("a station ID and an event offset");
                return r;
            }
            QList<qint32> starts;
            for (qint32 at = 70; at <= 82; at += 4)
                if (at >= free && at + 20 <= r.end + (scale ? 13 : 0))
                    starts << at;
            const qint32 at = starts[below(int(starts.size()))];
            r.placed << Placed{at, anyGas(), -1, stationText(86 - at - 4, char(endCode(true)))};
        }
        if (scale)
            r.end += 13;
        return r;
    }
    // The page ends (bytes from the block's EE EE) that a reading may cross
    // at a record boundary: none inside a change, the block's first record
    // before it, and at most reach bytes of the reading after it.
    static QList<qint32> pageEnds(const Reading &r, qint32 reach)
    {
        QList<qint32> ends;
        for (qint32 end = 6; end < r.end; end += 4)
            if (r.end - end <= reach && std::none_of(r.placed.cbegin(), r.placed.cend(), [end](const Placed &p) {
                    return p.at < end && end < p.at + p.length();
                }))
                ends << end;
        return ends;
    }

    Ring make()
    {
        Ring ring;
        ring.wrapped = chance(40);
        // A detector never set up writes most of its logs so; it may be set
        // up later on.
        m_newDetector = chance(30);
        const qint32 firstPage = ring.wrapped ? below(256) : (chance(70) ? 0 : below(128));
        // A wrapped ring whose page after the erased one begins with the last
        // records of a log written over, cut inside them, and the ring's
        // oldest head right after them: the stream starts with those records
        // and stops where the page before them is the erased one.
        const bool tail = ring.wrapped && chance(25);
        Writer w(firstPage, tail ? (firstPage + 255) * kPage : -1);
        // Each log with its head's stream position and the block planted in it.
        struct Written {
            qint32 headAt;
            Planted planted;
            qint32 bareHeadEnd; // see m_bareHeadEnd
            Log log;
        };
        QList<Written> logs;
        if (tail) {
            m_tailEnd = writeTail(w);
            m_afterCut = true;
        }
        // A linear ring stops before it reaches its own start; a wrapped one
        // goes round once or more and stops anywhere.
        const qint64 pages = ring.wrapped ? 256 + below(300) : 8 + below(200);
        auto write = [&] {
            Log log;
            const qint32 headAt = writeLog(w, log);
            if (headAt < 0)
                return false;
            m_afterCut = !log.closed;
            logs << Written{headAt, m_planted, m_bareHeadEnd, log};
            return true;
        };
        while (tail ? !w.stopped() : w.streamPage() - firstPage < pages - 4)
            if (!write())
                break;
        // Some rings end in a log that stops right where a gas-0-first
        // block's head reading ends, after a page it fills exactly or inside
        // one page.
        if (!tail && chance(16)) {
            m_forced = chance(60) ? Plant::Crossing : Plant::Within;
            write();
            m_forced = Plant::None;
        }
        // How each log of such a block ends: the next head right after the
        // reading that crosses a page's end, or on the page after the one
        // whose records end with the reading; or nothing after it.
        for (qsizetype k = 0; k < logs.size(); ++k) {
            const Planted &p = logs[k].planted;
            Log &log = logs[k].log;
            const qint32 next = k + 1 < logs.size() ? logs[k + 1].headAt : -1;
            // Such a head with erased bytes after it up to its page's end.
            if (logs[k].bareHeadEnd >= 0 && (next < 0 || next / kPage > (logs[k].bareHeadEnd - 1) / kPage))
                log.shapes << QStringLiteral("a never-set-up head cut after itself after a cut log, its page erased "
                                             "after it");
            if (p.plant == Plant::None || log.closed)
                continue;
            if (next < 0 && w.pos() != p.readingEnd)
                continue; // the stream's end refused the log's trailer after more records
            if (p.plant == Plant::Crossing) {
                if (next < 0)
                    log.shapes << kCrossing + QStringLiteral(", newest, nothing after it");
                else if (next == p.readingEnd)
                    log.shapes << kCrossing + QStringLiteral(", cut, the next head right after it");
            } else if (next < 0 || next == (p.readingEnd / kPage + 1) * kPage) {
                log.shapes << (next < 0 ? QStringLiteral("newest") : QStringLiteral("cut")) +
                                  QStringLiteral(", its last gas-0-first block ending where its head reading ends");
            } else if (next == p.readingEnd) {
                log.shapes << kWithinCut << kWithinCut + QStringLiteral(", its codes from ") + p.source;
            }
        }
        // What the last pages written over left: logs whose head survives.
        const qint64 oldest = w.streamPage() - 254;
        for (const Written &written : logs)
            if (written.headAt / kPage >= oldest)
                ring.logs << written.log;
        // A block whose records end where its head reading ends, left of a
        // log whose head was written over: the first block after the erased
        // page that reads as a head. After it erased bytes, the next head
        // right there, or the log's trailer of the gas the reading names.
        for (qsizetype k = 0; k < logs.size(); ++k) {
            const Written &written = logs[k];
            const Planted &p = written.planted;
            if (written.headAt / kPage >= oldest || p.plant != Plant::Within || (p.readingEnd - 1) / kPage < oldest)
                continue;
            const QString shape = QStringLiteral("the last gas-0-first block of a log written over ending where its "
                                                 "head reading ends");
            if (p.trailerRightAfter)
                ring.shapes << shape + QStringLiteral(", its trailer right after it");
            else if (written.log.closed)
                continue; // records after it: data, as they read
            else if (k + 1 < logs.size() && logs[k + 1].headAt == p.readingEnd)
                ring.shapes << shape + QStringLiteral(", the next head right after it");
            else
                ring.shapes << shape;
        }
        // How each log whose page ended early ends: the newest, cut without
        // a trailer; cut, the next head after it; or closed.
        for (qsizetype k = 0; k < ring.logs.size(); ++k) {
            Log &log = ring.logs[k];
            if (!std::any_of(log.shapes.cbegin(), log.shapes.cend(),
                             [](const QString &shape) { return shape.contains(QLatin1String("page ending before")); }))
                continue;
            log.shapes << (log.closed                 ? QStringLiteral("a page ending early, closed")
                           : k + 1 == ring.logs.size() ? QStringLiteral("a page ending early, newest without a trailer")
                                                       : QStringLiteral("a page ending early, cut, the next head after it"));
        }
        imagebuild::ImageBuilder b;
        b.write(kFirst, w.ring());
        ring.image = b.bytes();
        return ring;
    }

private:
    // The last records of a log written over, cut inside them: values and
    // events of any of its gases, the last record's last byte (its repeat
    // count or status index) EE in half of them. Gives where they end.
    qint32 writeTail(Writer &w)
    {
        QByteArray records;
        for (int k = 1 + below(10); k > 0; --k) {
            const bool last = k == 1, ee = last && chance(50);
            if (chance(70)) {
                records += ValueRecord(below(5), word(65536), ee ? 0xEE : 1 + below(chance(97) ? 3 : 255));
            } else {
                const int status = ee ? 0xEE : below(256);
                const QByteArray common = status == 60 ? (m_randomIds ? any(16) : QByteArray("ST02            "))
                                                       : QByteArray();
                records += EventRecord(chance(30) ? 15 : below(5), word(900), status, common);
            }
        }
        m_tailEndsInEe = quint8(records.back()) == 0xEE;
        return w.put(records) + qint32(records.size());
    }

    // Writes one log and gives its head's stream position; -1 where the
    // stream's end left no room for its head.
    qint32 writeLog(Writer &w, Log &log)
    {
        imagebuild::Header h;
        m_planted = {};
        m_bareHeadEnd = -1;
        const bool neverSetUp = m_newDetector && chance(85);
        const int n = chance(30) ? 1 : 1 + below(5);
        // The sensors: slot 0 and others, in order; a detector of one sensor
        // may hold it in another slot (a log that must end in a gas-0-first
        // block has slot 0).
        QList<int> sensors{n == 1 && m_forced == Plant::None && chance(25) ? 1 + below(4) : 0};
        while (sensors.size() < n) {
            const int s = 1 + below(4);
            if (!sensors.contains(s))
                sensors << s;
        }
        std::sort(sensors.begin(), sensors.end());
        h.logNo = chance(10) ? quint16(0xEEEE) : chance(70) ? quint16(below(300)) : quint16(below(65536));
        h.kind = chance(80) ? 0x00 : 0x40;
        h.user = text(16);
        h.station = text(16);
        h.serial = m_randomIds && chance(50) ? any(20) : chance(80) ? QByteArray(chance(80) ? "SN71600042" : "AB1234")
                                                                     : text(20);
        if (!m_randomIds) {
            for (const auto &[id, size] : {std::pair{h.user, 16}, std::pair{h.station, 16}, std::pair{h.serial, 20}}) {
                qsizetype end = id.size();
                while (end > 0 && (id.at(end - 1) == '\0' || id.at(end - 1) == ' ' || id.at(end - 1) == char(0xFF)))
                    --end;
                // The head's layout pads a short ID with zero bytes.
                if (end == 0)
                    log.shapes << QStringLiteral("an ID empty or filled with zero bytes, blanks or erased bytes");
                else if (id.size() < size || (end < id.size() && id.at(end) != char(0xFF)))
                    log.shapes << QStringLiteral("an ID padded with zero bytes or blanks");
            }
            log.shapes.removeDuplicates();
        }
        if (neverSetUp) {
            // Empty IDs, the LunchBreak byte erased: the head's last byte.
            h.user = h.station = h.serial = {};
            h.lunchBreak = 0xFF;
            log.shapes << QStringLiteral("a detector never set up");
        }
        if (chance(8)) {
            // EE EE at a record's place in the user ID (records stand at +2 + 4k).
            h.user = h.user.leftJustified(16, '\0');
            const int k = 1 + 4 * below(3);
            h.user[k] = char(0xEE);
            h.user[k + 1] = char(0xEE);
            log.shapes << QStringLiteral("EE EE in the user ID");
        }
        h.interval = quint16(chance(70) ? 60 : 1 + below(chance(50) ? 3600 : 65535));
        const bool barHole = chance(15);
        const quint8 base = barHole ? 0x42 : chance(90) ? 0x02 : 0x22;
        bool named[5] = {};
        for (int s : sensors) {
            imagebuild::GasEntry g;
            g.code = quint8(base + s);
            g.name = m_randomIds && chance(50) ? any(10) : QByteArray(s == 0 ? "CH4" : "O2");
            g.format = quint8(below(3) << 4 | below(3));
            g.full = neverSetUp ? plainLevel() : chance(50) ? word(65536) : level();
            if (neverSetUp || chance(50)) {
                if (!log.shapes.contains(QStringLiteral("alarm levels set")))
                    log.shapes << QStringLiteral("alarm levels set");
                for (quint16 *l : {&g.warning, &g.alarm, &g.stel, &g.twa, &g.ratio})
                    *l = neverSetUp ? plainLevel() : level();
            }
            named[s] = !modBinaryDump::BytesToText(g.name.leftJustified(10, '\0').left(10), 0, 10).trimmed().isEmpty();
            log.point[size_t(s)] = g.format & 0x0F;
            h.gases << g;
        }
        const quint8 ends[] = {0x08, 0x09, 0x28, 0x29, 0x48, 0x49};
        h.endCode = barHole ? 0x48 : neverSetUp || chance(70) ? 0x08 : ends[below(6)];
        if (neverSetUp) {
            // Plain scale words, most often those a new detector holds.
            h.scale = {20, 100, 0, 1000, 0, 100};
            if (chance(50))
                for (quint16 &scale : h.scale)
                    scale = plainLevel();
        }
        const int dateForm = below(10);
        h.date = neverSetUp ? unsetClock() : dateForm < 7 ? date() : dateForm < 9 ? QByteArray(6, '\0') : any(6);
        if (dateForm >= 7 && !neverSetUp)
            log.shapes << QStringLiteral("undated");
        log.date = h.date;
        log.interval = h.interval;

        // How the log goes on: cut after its head, cut after its EE EE, an
        // empty data block before its trailer, or data.
        const int form = m_forced != Plant::None ? 3 + below(17) : below(20);
        // A log of data may end in a gas-0-first block whose records give
        // it a head reading: one that crosses a page they fill exactly (the
        // log then closed, cut with the next head right after the reading,
        // or the newest), or one whose end the records end at inside a page
        // (the log cut, the next head on the next page or right after the
        // reading; the newest; or closed, its trailer right after the
        // reading or after more records).
        Plant plant = m_forced;
        if (plant == Plant::None && form >= 3 && sensors.first() == 0) {
            const int p = below(1000);
            plant = p < 20 ? Plant::Crossing : p < 25 ? Plant::Within : Plant::None;
        }
        const bool oneSlot0 = sensors == QList<int>{0};
        const Ending ending = m_forced != Plant::None ? Ending::Newest
                              : chance(plant == Plant::Within ? (oneSlot0 ? 40 : 75) : 50) ? Ending::Cut
                                                                                         : Ending::Closed;
        const QByteArray head = imagebuild::HeaderBytes(h);
        const qint32 start = kPage - 2 - qint32(head.size()), offset = w.pos() % kPage;
        if (form == 1 && chance(50) && m_written > 0 && !m_afterCut && offset > 0 && offset <= start) {
            // Its EE EE in a page's last two bytes: the head ends at byte
            // 254. The log before ends where the head begins; erased bytes
            // after its trailer, inside its page, stand in for the records it
            // would have held there, which no reading of this log's blocks
            // looks at.
            if (w.put(QByteArray(start - offset, char(0xFF))) < 0)
                return -1;
            log.shapes << QStringLiteral("cut after its EE EE in a page's last bytes");
        }
        const qint32 headAt = w.put(head);
        if (headAt < 0)
            return -1;
        log.address = Writer::address(headAt);
        if (headAt == m_tailEnd)
            log.shapes << (m_tailEndsInEe ? QStringLiteral("the ring's oldest head after records ending in EE")
                                          : QStringLiteral("the ring's oldest head after records"));
        ++m_written;

        std::array<int, 5> counters{};
        // Half the logs hold readings of clean air, the others any words.
        const bool cleanAir = chance(50);
        if (cleanAir) {
            startCleanAir(sensors);
            log.shapes << QStringLiteral("readings of clean air");
        }
        auto value = [&] {
            const int s = sensors[below(int(sensors.size()))];
            const quint16 v = cleanAir ? cleanAirReading(s) : word(65536);
            const int repeat = cleanAir ? cleanAirRepeat() : chance(5) ? 0 : 1 + below(chance(97) ? 3 : 255);
            for (int k = 0; k < repeat; ++k)
                log.samples[size_t(s)] << v;
            counters[size_t(s)] += repeat;
            return ValueRecord(s, v, repeat);
        };
        // An event of gas g; forced: its status index, kFourBytes any but
        // a station-ID change's; high: its offset's high byte; text: a
        // station-ID change of that text.
        constexpr int kFourBytes = -2;
        auto event = [&](int g, int forced = -1, int high = -1, const QByteArray &text = {}) {
            // Indexes that name a status, and those that name none: a
            // detector may log a state this program has no name for.
            static const std::array<QList<int>, 2> statuses = [] {
                std::array<QList<int>, 2> s;
                for (int k = 0; k < 256; ++k)
                    s[modGasCommon::IndexToStatusCode(QString::number(k)) == -101 ? 1 : 0] << k;
                return s;
            }();
            if (!text.isEmpty())
                forced = 60;
            const bool unnamed = forced < 0 && chance(20);
            const QList<int> &pick = statuses[unnamed ? 1 : 0];
            int status = forced >= 0 ? forced : pick[below(int(pick.size()))];
            while (forced == kFourBytes && status == 60)
                status = pick[below(int(pick.size()))];
            if (unnamed && !log.shapes.contains(QStringLiteral("an event of a status no index names")))
                log.shapes << QStringLiteral("an event of a status no index names");
            const quint16 offset = high >= 0 ? quint16(high << 8 | below(256)) : word(chance(80) ? 900 : 65536);
            const QByteArray common = !text.isEmpty() ? text
                                      : status == 60 ? (m_randomIds ? any(16) : QByteArray("ST02            "))
                                                     : QByteArray();
            qint64 w = offset;
            if (w > 900)
                w %= log.interval;
            for (int s = (g == 15 ? 0 : g); s <= (g == 15 ? 4 : g); ++s) {
                const bool vol = s == 0 && status == 53 && named[4];
                if (!named[s] && !vol)
                    continue;
                log.events << Event{s, status, qint64(counters[size_t(s)]) * log.interval + w, common};
            }
            return EventRecord(g, offset, status, common);
        };

        // A piece of the log: false where the stream's end refused it, what
        // it added to the log taken back; the log is then cut there.
        auto put = [&](const std::function<QByteArray()> &make) {
            std::array<qsizetype, 5> samples{};
            for (size_t s = 0; s < 5; ++s)
                samples[s] = log.samples[s].size();
            const qsizetype events = log.events.size(), shapes = log.shapes.size();
            const std::array<int, 5> before = counters;
            if (w.put(make()) >= 0)
                return true;
            for (size_t s = 0; s < 5; ++s)
                log.samples[s].resize(samples[s]);
            log.events.resize(events);
            log.shapes.resize(shapes);
            counters = before;
            return false;
        };
        auto cut = [&](const char *shape) {
            log.shapes << QLatin1String(shape);
            return headAt;
        };
        const QByteArray marker("\xEE\xEE", 2);

        if (form == 0) {
            // A head of a detector never set up ends in its erased LunchBreak
            // byte; after a log cut off (or the records of one written
            // over) it may read as a data block of that log too.
            if (neverSetUp && m_afterCut)
                m_bareHeadEnd = headAt + qint32(head.size());
            return cut("cut after its head");
        }
        const bool emptyBlock = form == 2;
        // The trailer goes on the next page: it does not fit in the rest of
        // the page of a data block that opens with a gas-0 event (which one
        // it names).
        QString trailerOnNextPage;
        if (form == 1 || emptyBlock) {
            if (!put([&] { return marker; }))
                return cut("cut after its head");
            if (form == 1)
                return cut("cut after its EE EE");
        } else {
            const bool short_ = chance(25);
            // After a log cut off, often a log whose trailer lies pages on.
            const bool long_ = m_afterCut && chance(30);
            int records = long_ ? 200 + below(1200) : short_ ? 12 : below(150);
            const bool eventFirst = chance(40);
            const int first = sensors.first() == 0 ? 0 : chance(50) ? 15 : sensors.first();
            // The planted block's head reading, and the page ends it may
            // cross: the next head right after it must fit in the rest of
            // the next page. A closed log's trailer follows right where the
            // reading ends or after more records.
            const bool within = plant == Plant::Within;
            const bool trailerRightAfter = ending == Ending::Closed && chance(within ? 80 : 50);
            Reading reading;
            QList<qint32> ends;
            // The planted block is the log's first data block where the head
            // leaves it its place; a crossing one takes a reading that fits.
            // Inside one page, a log of slot 0 alone closed right after the
            // block mostly takes a reading of that slot: its trailer is then
            // the head reading's too.
            const int named = within && oneSlot0 && trailerRightAfter && chance(85) ? 0 : -1;
            for (int tries = 0; plant != Plant::None && tries < 4; ++tries) {
                reading = planReading(sensors, ending != Ending::Closed || trailerRightAfter, named);
                ends = pageEnds(reading, ending == Ending::Cut ? 44 : kPage);
                if (within || w.pos() % 4 != 2 || ends.contains(w.room()))
                    break;
            }
            // What a block inside one page leaves after its reading: fewer
            // bytes than the smallest head, so that the next head begins the
            // next page, or room for one right after it; room for the
            // trailer right after it, or for a reading after it.
            Room room;
            if (within && ending == Ending::Cut && chance(50))
                room = {94, 162};
            else if (within && trailerRightAfter)
                room = {11 + 19 * n, 162};
            else if (within && ending == Ending::Closed)
                room = {4, 162};
            const bool plantFirst = plant == Plant::Crossing ? w.pos() % 4 == 2 && ends.contains(w.room())
                                    : within                 ? room.holds(w.room(), reading)
                                                             : false;
            if (plantFirst) {
                records = 0;
            } else {
                if (!put([&] { return marker + (eventFirst ? event(first) : value()); }))
                    return cut("cut after its head");
                if (eventFirst && first == 0)
                    log.shapes << QStringLiteral("opens with a gas-0 event");
            }
            if (long_)
                log.shapes << QStringLiteral("longer than three pages after a cut log");
            auto record = [&] {
                return chance(80) ? value() : event(chance(30) ? 15 : sensors[below(int(sensors.size()))]);
            };
            // A data block opening with a gas-0 event whose page ends early:
            // the next piece (a record, a station-ID change or the trailer)
            // does not fit in the rest of it, which stays erased, and the
            // log goes on on the next page. Read from its block on as a
            // head, the log may run across that page's end with the padding
            // inside it. False where the stream refused a piece.
            bool early = false;
            auto endEarly = [&](const QString &block) {
                early = true;
                // A record fits the rest of a page its records fill exactly.
                const int kind = w.room() % 4 ? below(3) : 1 + below(2);
                // A trailer: EE EE, two bytes, 19 of each statistic, the end code and the date.
                const qint32 next = kind == 0 ? 4 : kind == 1 ? 20 : 11 + 19 * n;
                while (w.room() >= next)
                    if (!put(value))
                        return false;
                if (kind == 2) {
                    trailerOnNextPage = block;
                    return true;
                }
                if (!put(kind == 0 ? std::function<QByteArray()>(record)
                                   : [&] { return event(chance(50) ? 15 : 0, 60); }))
                    return false;
                log.shapes << block + (kind == 0 ? QStringLiteral(", its page ending before a record")
                                                 : QStringLiteral(", its page ending before a station-ID change"));
                return true;
            };
            if (plant == Plant::None && eventFirst && first == 0 && chance(30)) {
                if (!endEarly(QStringLiteral("opens with a gas-0 event")))
                    return cut("cut inside its records");
                records = trailerOnNextPage.isEmpty() ? below(12) : 0;
            }
            for (int k = 0; k < records; ++k) {
                if (!chance(3)) {
                    if (!put(record))
                        return cut("cut inside its records");
                    continue;
                }
                // A further data block, some of them opening with a gas-0
                // event.
                const bool gas0 = sensors.first() == 0 && chance(40);
                if (!put([&] { return marker + (gas0 ? event(0) : value()); }))
                    return cut("cut inside its records");
                if (plant == Plant::None && gas0 && chance(30)) {
                    if (!endEarly(QStringLiteral("a later data block opens with a gas-0 event")))
                        return cut("cut inside its records");
                    if (!trailerOnNextPage.isEmpty())
                        break;
                }
            }
            if (plant != Plant::None) {
                const Records makers{
                    value,
                    [&] {
                        return chance(85) ? value()
                                          : event(chance(30) ? 15 : sensors[below(int(sensors.size()))], kFourBytes);
                    },
                    [&](const Placed &p) {
                        return p.at == 2 ? marker + event(0, kFourBytes) : event(p.gas, kFourBytes, p.high, p.text);
                    },
                    put};
                if (!writePlanted(w, plant, reading, ends, room, plantFirst, makers))
                    return cut("cut inside its records");
                if (plant == Plant::Crossing) {
                    log.shapes << kCrossing + QStringLiteral(", its codes from ") + reading.source
                               << kCrossing + (plantFirst ? QStringLiteral(", the log's first data block")
                                                          : QStringLiteral(", a later data block"));
                    if (plantFirst)
                        log.shapes << QStringLiteral("opens with a gas-0 event");
                }
                if (ending != Ending::Closed)
                    return cut("cut inside its records");
                // Inside one page a reading follows first: it fits there.
                for (int k = trailerRightAfter ? 0 : 1 + below(8); k > 0; --k)
                    if (!put(within && w.pos() == m_planted.readingEnd ? std::function<QByteArray()>(value) : record))
                        return cut("cut inside its records");
            } else if (trailerOnNextPage.isEmpty() && chance(early ? 35 : 12)) {
                // A log whose page ended early is often cut after it.
                return cut("cut inside its records");
            }
        }
        const bool unsetClock = chance(15);
        auto statDate = [&] {
            return unsetClock ? (chance(50) ? DateBytes(2000, 13, 0, 0, 0, 0) : QByteArray(6, '\0'))
                              : (chance(10) ? QByteArray("\xDD\xDD\0\0\0\0", 6) : date());
        };
        QList<Statistic> statistics;
        QList<imagebuild::Statistic> stats;
        for (int s : sensors) {
            Statistic st{s, word(65536), word(65536), word(65536), statDate(), statDate()};
            statistics << st;
            stats << imagebuild::Statistic{quint8((chance(90) ? 0x20 : 0x60) + s), st.avr, st.max, st.min,
                                           st.maxDate, st.minDate};
        }
        const QByteArray last = statDate();
        if (!put([&] { return imagebuild::TrailerBytes(stats, last, chance(90) ? 0x26 : 0x66); }))
            return cut(emptyBlock ? "cut after its EE EE" : "cut inside its records");
        log.closed = true;
        log.statistics = statistics;
        log.last = last;
        if (unsetClock)
            log.shapes << QStringLiteral("trailer of an unset clock");
        if (emptyBlock)
            log.shapes << QStringLiteral("empty data block before its trailer");
        if (!trailerOnNextPage.isEmpty())
            log.shapes << trailerOnNextPage + QStringLiteral(", its page ending before its trailer");
        if (n == 1 && !emptyBlock && log.samples[size_t(sensors.first())].size() <= 12)
            log.shapes << QStringLiteral("short 1-gas log");
        if (plant == Plant::Crossing && m_planted.plant == plant)
            log.shapes << kCrossing + QStringLiteral(", closed");
        // A log of the one gas the reading names, its trailer right where
        // the reading ends.
        quint8 mask = 0;
        for (int s : sensors)
            mask |= quint8(1u << s);
        if (plant == Plant::Within && m_planted.plant == plant && w.pos() - (11 + 19 * n) == m_planted.readingEnd &&
            m_planted.names == mask) {
            m_planted.trailerRightAfter = true;
            log.shapes << kWithinClosed << kWithinClosed + QStringLiteral(", its codes from ") + m_planted.source;
        }
        return headAt;
    }

    // The records of the log being written, as its writer makes them.
    struct Records {
        std::function<QByteArray()> value;
        std::function<QByteArray()> filler; // a value or an event of four bytes
        // A planted record, the block's EE EE before the first (at +2).
        std::function<QByteArray(const Placed &)> placed;
        // Writes what make gives; false where the stream's end refused it.
        std::function<bool(const std::function<QByteArray()> &)> put;
    };

    // Writes a planted block, from the open data block (none where it is
    // the log's first) on: records of that block bring it to its place,
    // then its gas-0 event, its planted records and records between them,
    // up to where its head reading ends (the next record boundary after it
    // where scale words follow the reading's end code). False where the
    // stream refused a record.
    bool writePlanted(Writer &w, Plant plant, const Reading &reading, const QList<qint32> &ends, Room room,
                      bool first, const Records &records)
    {
        const QByteArray marker("\xEE\xEE", 2);
        const auto &put = records.put;
        auto fill = [&](const std::function<bool()> &there) {
            while (!there())
                if (!put(records.filler))
                    return false;
            return true;
        };
        auto block = [&] { return marker + records.value(); };
        if (plant == Plant::Within && !first) {
            // Inside one page with the room after the reading asked for.
            if (!fill([&] { return room.holds(w.room(), reading); }))
                return false;
        } else if (plant == Plant::Crossing && !first) {
            // Records fill a page exactly from a block 2 bytes past a
            // multiple of 4: an even place first (a record that does not
            // fit in the rest of its page starts the next one), then a
            // block of a value.
            if (!fill([&] { return w.pos() % 2 == 0; }))
                return false;
            if (w.pos() % 4 == 0 && !put(block))
                return false;
            QList<qint32> fit;
            for (qint32 end : ends)
                if (end <= w.room())
                    fit << end;
            if (fit.isEmpty()) {
                if (!fill([&] { return w.room() == 2; }) || !put(block))
                    return false;
                fit = ends;
            }
            const qint32 end = fit[below(int(fit.size()))];
            if (!fill([&] { return w.room() == end; }))
                return false;
        }
        qint32 upTo = reading.end;
        while (upTo % 4 != 2)
            ++upTo;
        const qint32 at = w.pos();
        if (!put([&] { return records.placed(Placed{2, 0, -1, {}}); }))
            return false;
        for (qsizetype k = 0; w.pos() < at + upTo;) {
            const bool placed = k < reading.placed.size() && w.pos() == at + reading.placed[k].at;
            if (!(placed ? put([&] { return records.placed(reading.placed[k]); }) : put(records.filler)))
                return false;
            k += placed ? 1 : 0;
        }
        // The records lie where they were planned, each in the rest of its
        // page: across one page's end, or inside one page with the room
        // asked for after them.
        Q_ASSERT(w.pos() == at + upTo);
        Q_ASSERT(plant == Plant::Within ? w.pos() / kPage == at / kPage && w.room() >= room.least &&
                                              w.room() <= room.most
                                        : w.pos() / kPage == at / kPage + 1);
        m_planted = {plant, at + reading.end, reading.names, reading.source};
        return true;
    }

    // The block planted in the log written last: how, and the stream
    // position where its head reading ends.
    struct Planted {
        Plant plant = Plant::None;
        qint32 readingEnd = -1;
        quint8 names = 0; // the slots the head reading names
        QString source;   // what its codes come from
        bool trailerRightAfter = false; // a trailer of those slots right where it ends
    };
    static inline const QString kCrossing =
        QStringLiteral("a gas-0-first block whose head reading crosses a page filled exactly");
    // A log whose last gas-0-first block's records end where its head
    // reading ends inside a page, and right there the next log's head (the
    // log cut), or its trailer (the log closed, of the one gas the reading
    // names).
    static inline const QString kWithinCut = QStringLiteral(
        "cut, its last gas-0-first block ending where its head reading ends, the next head right after it");
    static inline const QString kWithinClosed = QStringLiteral(
        "closed, its last gas-0-first block ending where its head reading ends, its trailer right after it");

    QRandomGenerator &m_rng;
    bool m_randomIds;
    Plant m_forced = Plant::None; // the next log ends in such a block, nothing after it
    Planted m_planted;
    // Where the head of the log written last ends, where it is a head of a
    // detector never set up, cut right after itself, after a log cut off
    // or the records of one written over; else -1.
    qint32 m_bareHeadEnd = -1;
    bool m_afterCut = false; // the log before was cut off
    bool m_newDetector = false; // the ring's detector was never set up
    int m_written = 0;          // logs written so far
    qint32 m_tailEnd = -1;      // where the records of a log written over end, at the stream's start
    bool m_tailEndsInEe = false;
    std::array<int, 5> m_gasKind{}; // clean air: 0 combustible, 1 oxygen, 2 toxic
    std::array<int, 5> m_held{};    // clean air: the word each sensor holds
};

} // namespace

Ring MakeRing(QRandomGenerator &rng, bool randomIds)
{
    return Maker(rng, randomIds).make();
}

} // namespace randomrings
