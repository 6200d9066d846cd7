/*
 * Builds detector memory images byte by byte for tests. Encoders turn headers, gas entries, value
 * and event records, trailers and alarm samples into big-endian byte strings. The scenario
 * functions put such strings into lists of pieces for particular log shapes. LaidOut places the
 * pieces so that none crosses a 256-byte page, and ImageBuilder holds an FF-filled image that the
 * bytes are written into before it is saved or handed over as a modBinaryDump::Image.
 */
#include "support/ImageBuilder.h"

#include <QFile>

#include <array>

namespace imagebuild {

namespace {
// Cuts text to size bytes or fills it with zero bytes up to size: "CO" at 10 gives "CO" and eight
// zeros.
QByteArray Padded(const QByteArray &text, int size)
{
    QByteArray out = text.left(size);
    out.append(QByteArray(size - out.size(), '\0'));
    return out;
}
} // namespace

// One byte each: 2024-09-05 08:00:00 gives 18 09 05 08 00 00 in hex.
QByteArray DateBytes(int year, int month, int day, int hour, int minute, int second)
{
    QByteArray d;
    for (int v : {year - 2000, month, day, hour, minute, second})
        d.append(char(quint8(v)));
    return d;
}

// Big-endian: 0x1234 gives 12, then 34.
QByteArray Word(quint16 w)
{
    QByteArray b;
    b.append(char(w >> 8));
    b.append(char(w & 0xFF));
    return b;
}

// 26 bytes per gas: code, 10-byte name, full and desit words, format byte, then the warning,
// alarm, stel, twa and ratio words.
QByteArray GasEntryBytes(const GasEntry &g)
{
    QByteArray b;
    b.append(char(g.code));
    b.append(Padded(g.name, 10));
    b.append(Word(g.full));
    b.append(Word(g.desit));
    b.append(char(g.format));
    for (quint16 w : {g.warning, g.alarm, g.stel, g.twa, g.ratio})
        b.append(Word(w));
    return b;
}

// End code 0x09 brings no scale words, so the header is 94 bytes: 60 fixed, 26 for the gas, end
// code, date and break byte.
Header CoOnlyHeader(const QByteArray &user, const QByteArray &station, const QByteArray &serial,
                    const QByteArray &date)
{
    Header h;
    h.user = user;
    h.station = station;
    h.serial = serial;
    h.date = date;
    h.gases = {NewCoEntry()};
    h.endCode = 0x09;
    return h;
}

GasEntry NewCoEntry(quint8 code)
{
    return GasEntry{code, "CO", 500, 0, 0x20, 25, 50, 200, 25, 0};
}

// End code 0x08 makes HeaderBytes write the scale words, and the empty user, station and serial
// come out as zero bytes.
Header NeverSetUpHeader(const QList<GasEntry> &gases, const QByteArray &date)
{
    Header h;
    h.user = h.station = h.serial = {};
    h.gases = gases;
    h.endCode = 0x08;
    h.scale = {20, 100, 0, 1000, 0, 100};
    h.date = date;
    h.lunchBreak = 0xFF;
    return h;
}

QList<GasEntry> NewThreeGasEntries()
{
    return {GasEntry{0x02, "CH4", 100, 0, 0x10, 10, 50, 0, 0, 0}, GasEntry{0x03, "O2", 250, 0, 0x01, 195, 180, 0, 0, 0},
            NewCoEntry(0x04)};
}

// Pieces of two O2 logs for LaidOut: 62 one-sample records closed by a trailer dated the 5th, then
// an event, a 20-byte station change, eight readings and a trailer dated the 8th.
QList<QByteArray> PageEndPaddedO2Logs()
{
    Header o2;
    o2.serial = "SN71600042";
    o2.gases = {GasEntry{0x02, "O2", 2500, 0, 0x02, 1950, 1800}};
    auto trailer = [](int day) {
        return TrailerBytes({Statistic{0x20, 2090, 2100, 2080, DateBytes(2024, 9, day, 9, 30, 0),
                                       DateBytes(2024, 9, 8, 9, 31, 0)}},
                            DateBytes(2024, 9, day, 9, 45, 0));
    };
    const QByteArray marker("\xEE\xEE", 2);
    o2.date = DateBytes(2024, 9, 5, 8, 0, 0);
    QList<QByteArray> pieces{HeaderBytes(o2), marker};
    for (int k = 0; k < 62; ++k)
        pieces << ValueRecord(0, 2090, 1);
    pieces << trailer(5);
    o2.date = DateBytes(2024, 9, 8, 9, 0, 0);
    pieces << HeaderBytes(o2) << marker + EventRecord(0, 40, 2) << EventRecord(0, 50, 60, "ST02");
    for (const quint16 word : {2080, 2100, 2080, 2080, 2100, 2080, 2085, 2090})
        pieces << ValueRecord(0, word, 1);
    pieces << trailer(8);
    return pieces;
}

// A closed log, then a log that runs toward a page end in the way shape names; only the two
// BeforeAChange variants Closed and CutBeforeAHead finish the second log, and the others leave it
// open.
QList<QByteArray> EarlyPageEndLogs(EarlyPageEnd shape)
{
    const QByteArray marker("\xEE\xEE", 2);
    const bool four = shape == EarlyPageEnd::FourGasBeforeARecord;
    // The closed log before: it ends at 0x40167 (at 0x4011E for the
    // four-gas log), so the block begins at 0x401C5 (0x401D7) and its page
    // ends 1 or 17 (3) bytes after its records.
    QList<GasEntry> fourGases = NewThreeGasEntries();
    fourGases << GasEntry{0x05, "H2S", 1000, 0, 0x21, 50, 100, 150, 50, 0};
    Header before = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 4, 8, 0, 0));
    if (four)
        before.endCode = 0x08;
    else
        before.gases = fourGases;
    QList<QByteArray> pieces{HeaderBytes(before), marker};
    QList<Statistic> stats;
    for (qsizetype g = 0; g < before.gases.size(); ++g)
        stats << Statistic{quint8(0x20 + g), 10, 12, 8, DateBytes(2024, 9, 4, 8, 10, 0),
                           DateBytes(2024, 9, 4, 8, 20, 0)};
    for (int k = 0; k < (four ? 30 : 24); ++k)
        pieces << ValueRecord(k % int(before.gases.size()), 10, 1);
    pieces << TrailerBytes(stats, DateBytes(2024, 9, 4, 8, 30, 0));

    Header h = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 8, 0, 0));
    if (four) {
        h.endCode = 0x08;
        h.gases = fourGases;
    }
    pieces << HeaderBytes(h) << marker + EventRecord(0, 40, 2);
    // Appends one value record per repeat count: {1, 9} gives two records, of 1 and 9 samples.
    auto values = [&pieces](int gas, quint16 word, const QList<int> &repeats) {
        for (int r : repeats)
            pieces << ValueRecord(gas, word, r);
    };
    const QByteArray change = EventRecord(0, 2, 60, "ST02");
    switch (shape) {
    case EarlyPageEnd::BeforeARecord:
        values(0, 12, QList<int>(13, 1));
        for (const quint16 word : {2, 0, 1, 3, 0, 0})
            pieces << ValueRecord(0, word, 1);
        pieces << ValueRecord(0, 0, 9);
        break;
    case EarlyPageEnd::BeforeAChange:
        values(0, 12, QList<int>(9, 1));
        pieces << change;
        values(0, 12, {1, 9});
        break;
    case EarlyPageEnd::BeforeAChangeClosed:
    case EarlyPageEnd::BeforeAChangeCutBeforeAHead:
        values(0, 12, QList<int>(9, 1));
        pieces << change;
        values(0, 12, {1, 8, 1, 1, 1, 1, 1});
        if (shape == EarlyPageEnd::BeforeAChangeClosed) {
            pieces << TrailerBytes({Statistic{0x20, 12, 12, 12, DateBytes(2024, 9, 5, 8, 1, 0),
                                              DateBytes(2024, 9, 5, 8, 2, 0)}},
                                   DateBytes(2024, 9, 5, 8, 23, 0));
        } else {
            // The next log keeps the closed log's user, station, serial and end code, with only
            // CH4 and O2.
            Header next = before;
            next.gases = NewThreeGasEntries().mid(0, 2);
            next.date = DateBytes(2024, 9, 5, 9, 0, 0);
            pieces << HeaderBytes(next) << marker;
            values(0, 0, {5});
            values(1, 209, {5});
            pieces << TrailerBytes({Statistic{0x20, 0, 0, 0}, Statistic{0x21, 209, 209, 209}},
                                   DateBytes(2024, 9, 5, 9, 5, 0));
        }
        break;
    case EarlyPageEnd::FourGasBeforeARecord: {
        // CH4 reads 0, O2 20.9, CO and H2S 3, each held over long runs: 8
        // records on the first page, 31 on the next. The records that make
        // the head reading's gas list stand where it reads them: the fifth
        // on the next page repeated 2 times, the twelfth H2S 3, the
        // eighteenth repeated 4 times, the twenty-fifth CO 5 and the last
        // repeated 8 times.
        const quint16 words[] = {0, 209, 3, 3};
        struct Reading {
            int gas;
            quint16 word;
            int repeat; // 0: a run that makes up the gas's 187 samples
        };
        QList<Reading> readings;
        for (int k = 0; k < 8; ++k)
            readings << Reading{k % 4, words[k % 4], 0};
        for (int k = 0; k < 31; ++k)
            readings << (k == 24 ? Reading{2, 5, 0}
                                 : Reading{k % 4, words[k % 4], k == 4 ? 2 : k == 17 ? 4 : k == 30 ? 8 : 0});
        // The samples each gas still owes after its fixed repeats are split over its open runs,
        // each run taking what is left divided by the runs left, so later runs get the remainder:
        // CH4 has nine readings, one fixed at 2, so 185 goes out as seven runs of 23 and one of
        // 24.
        for (int gas = 0; gas < 4; ++gas) {
            int left = 187;
            QList<Reading *> runs;
            // runs points into readings, so readings must not grow until the repeats are set.
            for (Reading &r : readings) {
                if (r.gas != gas)
                    continue;
                if (r.repeat)
                    left -= r.repeat;
                else
                    runs << &r;
            }
            for (qsizetype k = 0; k < runs.size(); ++k) {
                runs[k]->repeat = left / int(runs.size() - k);
                left -= runs[k]->repeat;
            }
        }
        for (const Reading &r : std::as_const(readings))
            pieces << ValueRecord(r.gas, r.word, r.repeat);
        break;
    }
    }
    return pieces;
}

namespace {

const QByteArray kMarker("\xEE\xEE", 2);

// A log's own trailer, of every slot in mask, or the next log (CH4 and O2,
// closed) after a log cut off.
QList<QByteArray> Ending(LogEnd end, quint8 mask)
{
    // Bits 0 to 4 of mask pick the statistics (0x05 gives codes 0x20 and 0x22); no other ending
    // reads the mask.
    if (end == LogEnd::Closed) {
        QList<Statistic> stats;
        for (int slot = 0; slot < 5; ++slot)
            if (mask & (1u << slot))
                stats << Statistic{quint8(0x20 + slot), 1, 2, 0, DateBytes(2024, 9, 5, 8, 10, 0),
                                   DateBytes(2024, 9, 5, 8, 20, 0)};
        return {TrailerBytes(stats, DateBytes(2024, 9, 5, 8, 59, 0))};
    }
    if (end == LogEnd::Newest)
        return {};
    // Any other ending cuts the log off with a closed CH4 and O2 log of ten readings that
    // alternate 0 and 209.
    Header next = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 9, 0, 0));
    next.gases = NewThreeGasEntries().mid(0, 2);
    QList<QByteArray> pieces{HeaderBytes(next), kMarker};
    for (int k = 0; k < 10; ++k)
        pieces << ValueRecord(k % 2, k % 2 ? 209 : 0, 1);
    pieces << TrailerBytes({Statistic{0x20, 0, 0, 0}, Statistic{0x21, 209, 209, 209}}, DateBytes(2024, 9, 5, 9, 5, 0));
    return pieces;
}

} // namespace

// A closed CO log of several blocks, each opened by a marker joined to its first record, with
// events for gas 15 and a station change among the readings.
QList<QByteArray> NestedHeadReadingsCoLog()
{
    const Header h = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 8, 0, 0));
    QList<QByteArray> pieces{HeaderBytes(h), kMarker + ValueRecord(0, 0, 1), ValueRecord(0, 0, 1)};
    // A block of an event of all gases brings the next block to 0x4009A.
    pieces << kMarker + EventRecord(15, 20, 2);
    for (int k = 0; k < 11; ++k)
        pieces << ValueRecord(0, 0, 1);
    pieces << kMarker + EventRecord(0, 40, 2);
    for (int k = 0; k < 13; ++k)
        pieces << ValueRecord(0, k % 3 ? 0 : 1, 1);
    pieces << kMarker + EventRecord(0, 600, 2) << ValueRecord(0, 1, 1) << ValueRecord(0, 0, 1);
    pieces << kMarker + EventRecord(15, 700, 2) << ValueRecord(0, 0, 1) << ValueRecord(0, 0, 1)
           << EventRecord(0, 2320, 2);
    // Twelve bytes are left in the page; the change does not fit.
    pieces << kMarker + EventRecord(0, 2400, 60, "WEST SIDE B");
    for (int k = 0; k < 5; ++k)
        pieces << ValueRecord(0, 0, 1);
    pieces << EventRecord(0, 2500, 2) << ValueRecord(0, 1, 1);
    return pieces << Ending(LogEnd::Closed, 0x01);
}

// The value records use slots 0 and 2, the slots of the trailer mask 0x05, and in the second block
// the records with k % 4 == 1 hold 8 samples.
QList<QByteArray> FullPageCoH2sLog(LogEnd end)
{
    Header h = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 8, 0, 0));
    h.gases << GasEntry{0x04, "H2S", 1000, 0, 0x21, 50, 100, 150, 50, 0};
    QList<QByteArray> pieces{HeaderBytes(h), kMarker + ValueRecord(0, 0, 1)};
    for (int k = 1; k < 11; ++k)
        pieces << ValueRecord(k % 2 ? 2 : 0, k % 2 ? 1 : 0, 1);
    pieces << kMarker + EventRecord(0, 40, 2);
    for (int k = 0; k < 13; ++k)
        pieces << ValueRecord(k % 2 ? 2 : 0, k % 2 ? 1 : 0, k % 4 == 1 ? 8 : 1);
    pieces << EventRecord(2, 50, 2) << ValueRecord(0, 0, 1) << ValueRecord(2, 1, 1)
           << EventRecord(0, 60, 60, "PLANT 4 BAY I");
    pieces << ValueRecord(0, 0, 1);
    return pieces << Ending(end, 0x05);
}

QList<QByteArray> LogEndingWhereAHeadReadingEnds(LogEnd end)
{
    Header h = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 8, 0, 0));
    h.gases = {NewCoEntry(0x02), GasEntry{0x03, "O2", 250, 0, 0x01, 195, 180, 0, 0, 0},
               GasEntry{0x04, "H2S", 1000, 0, 0x21, 50, 100, 150, 50, 0}};
    const quint16 air[] = {0, 209, 1};
    auto reading = [&air](int k) { return ValueRecord(k % 3, air[k % 3], k % 5 == 2 ? 8 : 1); };
    QList<QByteArray> pieces{HeaderBytes(h), kMarker + reading(0), reading(1), reading(2)};
    pieces << kMarker + EventRecord(0, 40, 2);
    for (int k = 0; k < 13; ++k)
        pieces << reading(k);
    pieces << EventRecord(2, 1000, 2);
    for (int k = 0; k < 6; ++k)
        pieces << reading(k);
    pieces << EventRecord(1, 2320, 2) << reading(0);
    return pieces << Ending(end, 0x07);
}

// PageEnd gives a CO log two blocks of 7 and 9 records before the event block and leaves it open;
// NextHead and DataBlock give a five-gas log with one 17-record block, DataBlock adding three CO
// records, and cut it by the next log's head; any other choice closes a CO log.
QList<QByteArray> LogEndingWhereAHeadReadingEndsBefore(RightAfter what)
{
    const bool head = what == RightAfter::NextHead || what == RightAfter::DataBlock;
    Header h = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 8, 0, 0));
    if (head)
        h.gases = {GasEntry{0x02, "CH4", 100, 0, 0x10, 10, 50, 0, 0, 0},
                   GasEntry{0x03, "O2", 250, 0, 0x01, 195, 180, 0, 0, 0}, NewCoEntry(0x04),
                   GasEntry{0x05, "H2S", 1000, 0, 0x21, 50, 100, 150, 50, 0},
                   GasEntry{0x06, "SO2", 200, 0, 0x21, 20, 50, 50, 20, 0}};
    // Clean air: CH4 0, O2 20.9, the toxic gases 0 or 1, held over short runs.
    const int gases = int(h.gases.size());
    const quint16 air[] = {0, 209, 1, 0, 0};
    auto reading = [&](int k) { return ValueRecord(k % gases, air[k % gases], k % 7 == 3 ? 6 : 1); };
    QList<QByteArray> pieces{HeaderBytes(h)};
    if (what == RightAfter::PageEnd) {
        for (const int records : {7, 9}) {
            pieces << kMarker + reading(0);
            for (int k = 1; k < records; ++k)
                pieces << reading(k);
        }
    }
    if (head) {
        // The head ends at 0x400C6; a data block fills the page exactly and
        // goes on for three readings, so the block comes at 0x4010C.
        pieces << kMarker + reading(0);
        for (int k = 1; k < 17; ++k)
            pieces << reading(k);
    }
    // The block: its records at +2 + 4k, 23 of them up to +94.
    pieces << kMarker + EventRecord(0, 140, 3);
    // k counts four-byte slots: the 20-byte change fills five, so k jumps by five and the block
    // still ends at +94.
    for (int k = 1; k < 23;) {
        if (head && k == 14) {
            pieces << EventRecord(4, 600, 48); // CAL ON of gas 4: 04 at +60
        } else if (head && k == 21) {
            pieces << EventRecord(3, 2459, 54); // ELE ON at 2,459 s: 09 at +86
        } else if (!head && k == 12) {
            pieces << EventRecord(0, 1200, 60, "NORTH BATE"); // 'B' at +60, 20 bytes
            k += 5;
            continue;
        } else if (!head && k == 21) {
            pieces << EventRecord(15, 2428, 2); // 09 at +86
        } else {
            pieces << reading(k);
        }
        ++k;
    }
    if (what == RightAfter::PageEnd)
        return pieces;
    if (what == RightAfter::DataBlock)
        pieces << kMarker + ValueRecord(2, 1, 1) << ValueRecord(2, 0, 3) << ValueRecord(2, 1, 2);
    return pieces << Ending(head ? LogEnd::CutBeforeAHead : LogEnd::Closed, head ? 0x1F : 0x01);
}

// Ten records of a five-gas log, then a header with end code 0x48 and nothing after it, so once
// laid out, whatever follows it in the image keeps the builder's FF.
QList<QByteArray> HeadCutAfterItselfWhoseRecordsRunIntoErasedBytes()
{
    Header before = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 8, 0, 0));
    before.gases = {GasEntry{0x02, "CH4", 100, 0, 0x10, 10, 50, 0, 0, 0},
                    GasEntry{0x03, "O2", 250, 0, 0x01, 195, 180, 0, 0, 0}, NewCoEntry(0x04),
                    GasEntry{0x05, "H2S", 1000, 0, 0x21, 50, 100, 150, 50, 0},
                    GasEntry{0x06, "SO2", 200, 0, 0x21, 20, 50, 50, 20, 0}};
    QList<QByteArray> pieces{HeaderBytes(before), kMarker + ValueRecord(0, 0, 4)};
    for (int k = 1; k < 10; ++k)
        pieces << ValueRecord(k % 5, k % 5 == 1 ? 209 : 0, 1 + k % 3);
    Header h;
    h.logNo = 0x00C1;
    h.user = QByteArray("0CK1A\0\0\0\0\xEE\xEE", 11);
    h.station = "ST01";
    h.serial = "AB1234";
    h.gases = {GasEntry{0x42, "CH4", 0x075B, 0, 0x02, 100, 60, 200, 200, 0xDDDD}};
    h.endCode = 0x48;
    h.scale = {0, 100, 0, 1000, 0, 100};
    h.date = DateBytes(2009, 6, 3, 20, 10, 30);
    return pieces << HeaderBytes(h);
}

// Moves the piece to the next page start when it would run past a 256-byte page: 20 bytes at 0x1F8
// go to 0x200, while 8 bytes there end exactly at the page and stay.
qint32 PiecePlace(qint32 at, qsizetype size)
{
    return (at & 0xFF) + size > 0x100 ? (at | 0xFF) + 1 : at;
}

// Builds the ring from offset 0 and fills each jump that PiecePlace makes with FF, so a piece such
// as a marker joined to a record always stays whole on one page.
QByteArray LaidOut(const QList<QByteArray> &pieces)
{
    QByteArray ring;
    for (const QByteArray &piece : pieces) {
        const qint32 at = PiecePlace(qint32(ring.size()), piece.size());
        ring.append(QByteArray(at - ring.size(), char(0xFF))).append(piece);
    }
    return ring;
}

// Header bytes in order: the EE EE marker, log number, kind, 16-byte user and station, a zero
// byte, 20-byte serial and interval (60 bytes), then 26 bytes per gas and the end code.
QByteArray HeaderBytes(const Header &h)
{
    QByteArray b("\xEE\xEE", 2);
    b.append(Word(h.logNo));
    b.append(char(h.kind));
    b.append(Padded(h.user, 16));
    b.append(Padded(h.station, 16));
    b.append('\0');
    b.append(Padded(h.serial, 20));
    b.append(Word(h.interval));
    for (const GasEntry &g : h.gases)
        b.append(GasEntryBytes(g));
    b.append(char(h.endCode));
    // Only end codes 0x08, 0x28 and 0x48 put the scale words and a zero byte before the date.
    if (h.endCode == 0x08 || h.endCode == 0x28 || h.endCode == 0x48) {
        for (quint16 w : h.scale)
            b.append(Word(w));
        b.append('\0');
    }
    b.append(Padded(h.date, 6));
    b.append(char(h.lunchBreak));
    return b;
}

// Four bytes: the word, then the gas in the low four bits with bit 7 set, then the repeat cut to
// one byte, so 256 wraps to 0.
QByteArray ValueRecord(int gas, quint16 word, int repeat)
{
    QByteArray b = Word(word);
    b.append(char(0x80 | (gas & 0x0F)));
    b.append(char(quint8(repeat)));
    return b;
}

// Four bytes as in a value record but with bit 7 clear, and a non-empty common text adds 16 padded
// bytes, 20 in all.
QByteArray EventRecord(int gas, quint16 offsetSeconds, int statusIndex, const QByteArray &common)
{
    QByteArray b = Word(offsetSeconds);
    b.append(char(gas & 0x0F));
    b.append(char(quint8(statusIndex)));
    if (!common.isEmpty())
        b.append(Padded(common, 16));
    return b;
}

// 4 + 19 per statistic + 7 bytes, so 30 for one gas; an empty date comes out as six zero bytes.
QByteArray TrailerBytes(const QList<Statistic> &stats, const QByteArray &last, quint8 endCode)
{
    QByteArray b("\xEE\xEE\0\0", 4);
    for (const Statistic &s : stats) {
        b.append(char(s.code));
        b.append(Word(s.avr));
        b.append(Word(s.max));
        b.append(Padded(s.maxDate, 6));
        b.append(Word(s.min));
        b.append(Padded(s.minDate, 6));
    }
    b.append(char(endCode));
    b.append(Padded(last, 6));
    return b;
}

// 16 bytes: a zero byte, the mask, five words and four zero bytes, the stride FillAlarmRing writes
// at.
QByteArray AlarmSample(quint8 mask, const std::array<quint16, 5> &words)
{
    QByteArray b;
    b.append('\0');
    b.append(char(mask));
    for (quint16 w : words)
        b.append(Word(w));
    b.append(QByteArray(4, '\0'));
    return b;
}

// Every byte starts as FF, so any byte that no write touches reads as erased.
ImageBuilder::ImageBuilder() : m_bytes(modBinaryDump::ImageSize, char(0xFF)) {}

ImageBuilder &ImageBuilder::write(qint32 address, const QByteArray &bytes)
{
    // The range check holds only in builds where Q_ASSERT is compiled in.
    Q_ASSERT(address >= 0 && address + bytes.size() <= m_bytes.size());
    m_bytes.replace(address, bytes.size(), bytes);
    return *this;
}

ImageBuilder &ImageBuilder::fill(qint32 address, qint32 count, quint8 byte)
{
    return write(address, QByteArray(count, char(byte)));
}

bool ImageBuilder::save(const QString &path) const
{
    QFile f(path);
    // Truncate drops any older, longer content, and the result is true only if every byte was
    // written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(m_bytes) == m_bytes.size();
}

modBinaryDump::Image ImageBuilder::image() const
{
    return modBinaryDump::Image(m_bytes);
}

} // namespace imagebuild
