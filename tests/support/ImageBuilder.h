#pragma once
#include "link/modBinaryDump.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// Builds a detector memory image for tests: 0x80000 bytes of 0xFF (erased
// memory) with bytes written at addresses, plus helpers that lay out the
// records the detector writes (log headers, trend data, trailers).
namespace imagebuild {

// Six date bytes: year - 2000, month, day, hour, minute, second.
QByteArray DateBytes(int year, int month, int day, int hour, int minute, int second);
QByteArray Word(quint16 w);

// One 26-byte gas entry of a log header.
struct GasEntry {
    quint8 code = 0x02;          // 0x02.. normal, 0x42.. bar hole, 0x22.. other
    QByteArray name = "O2";      // up to 10 bytes, padded with zeros
    quint16 full = 250;          // raw word
    quint16 desit = 0;           // raw word
    quint8 format = 0x01;        // low nibble decimals, high nibble unit code
    quint16 warning = 195, alarm = 180, stel = 0xDDDD, twa = 0xDDDD;
    quint16 ratio = 0xDDDD;
};
QByteArray GasEntryBytes(const GasEntry &g);

// A log header block from its EE EE to its LunchBreak byte.
struct Header {
    quint16 logNo = 0;
    quint8 kind = 0x00;          // byte +4: 0x00 or 0x40 marks a header
    QByteArray user = "USER01";
    QByteArray station = "ST01";
    QByteArray serial = "SN0001";
    quint16 interval = 60;
    QList<GasEntry> gases;
    quint8 endCode = 0x08;       // 0x08/0x28/0x48: scale words follow
    std::array<quint16, 6> scale{0, 100, 0, 1000, 0, 100};
    QByteArray date = DateBytes(2024, 3, 5, 14, 7, 9);
    quint8 lunchBreak = 0;
};
QByteArray HeaderBytes(const Header &h);
// A one-channel CO log as a new user's detector writes it: alarm levels of
// plain numbers (warning 25, alarm 50, STEL 200, TWA 25, ratio 0), no scale
// words; empty IDs are zero bytes. Every fourth byte of such a head, where a
// record's gas byte stands, reads as a gas of slots 0 to 4 (with a date of
// January to April and seconds such as 00): its bytes read as records of a
// log of five gases.
Header CoOnlyHeader(const QByteArray &user, const QByteArray &station, const QByteArray &serial,
                    const QByteArray &date);
// The CO channel of a new detector: full scale 500 ppm, warning 25, alarm
// 50, STEL 200, TWA 25, ratio 0.
GasEntry NewCoEntry(quint8 code = 0x02);
// A log head of a detector never set up: empty IDs, plain scale words (20,
// 100, 0, 1000, 0, 100 after end code 08) and its LunchBreak byte erased
// (FF), the head's last byte. With an odd number of gases that byte stands
// where a record begins, so the head read as records ends in erased bytes
// right before its own data block.
Header NeverSetUpHeader(const QList<GasEntry> &gases, const QByteArray &date);
// Such a detector's CH4, O2 and CO channels.
QList<GasEntry> NewThreeGasEntries();

// Two logs of one O2 sensor of two decimals (slot 0), as the detector
// writes them from a page's start. The first: 36 samples fill its head's
// page, 26 more and its trailer end 134 bytes into the next page, where the
// second's head begins. The second's data block opens with an event of gas
// slot 0 nine bytes before that page's end, its station-ID change does not
// fit in them, and the change, 8 samples and the trailer go on on the next
// page. Read from that block on as a head, the word 20.85 of the seventh
// sample gives a gas code, the trailer's MinDate day 8 a list end code, and
// the head so read ends 10 bytes after the trailer, with the page-end
// padding inside it.
QList<QByteArray> PageEndPaddedO2Logs();

// A log whose data block opens with an event of gas slot 0 (40 s, status
// index 2) and whose page ends early: the next piece does not fit in the
// rest of the page, which stays erased, and the log goes on on the next
// page. Read from that block on as a head, the log's readings (small
// steady words, as a detector in clean air logs them) give a gas list and
// a list end code on the next page, and the head so read runs across the
// page's end with the padding inside it. Each ring's pieces are laid out
// from 0x40000 on as the detector writes them: first a closed log whose end
// brings the block to its place, then the log.
enum class EarlyPageEnd {
    // A CO log: 13 readings of 12, the next record does not fit in the
    // page's last byte; on the next page readings 2, 0, 1, 3, 0, 0 and 0
    // repeated 9 times, and no trailer (the newest log). The head reading
    // ends 7 bytes into the erased bytes after it.
    BeforeARecord,
    // The same log with 9 readings, then a station-ID change (2 s) that
    // does not fit in the page; on the next page the change and readings
    // repeated 1 and 9 times; no trailer.
    BeforeAChange,
    // The same with 7 readings after the change, the second repeated 8
    // times, and the log's trailer right where the head reading ends.
    BeforeAChangeClosed,
    // The same, the log cut, and the next log's head (CH4 and O2) right
    // where the head reading ends, then its data and trailer.
    BeforeAChangeCutBeforeAHead,
    // The newest log of CH4, O2, CO and H2S, 187 samples each in long
    // runs, no trailer: 8 readings, then a record that does not fit in the
    // page's last 3 bytes; on the next page a reading repeated 2 times
    // gives the first gas code, H2S reading 3, a repeat of 4, CO reading 5
    // and a repeat of 8 in the log's last record the rest of a four-gas
    // list and its end code, and the head so read ends in the erased bytes
    // after it.
    FourGasBeforeARecord
};
QList<QByteArray> EarlyPageEndLogs(EarlyPageEnd shape);

// How a log of the fixtures below ends.
enum class LogEnd {
    Newest,        // no trailer, erased bytes after it
    Closed,        // its trailer
    CutBeforeAHead // no trailer, the next log (CH4 and O2, closed) right after it
};

// A CO log whose head's page holds two data blocks that open with an event
// of gas slot 0, one inside the other's head reading. The earlier block, at
// 0x4009A, reads as a head from an event offset (600 s, high byte 02) and
// another (2320 s, high byte 09); that head reading ends at 0x400F8, inside
// the page-end padding from 0x400F4 on: the next piece, a 22-byte block of
// a station-ID change, does not fit in the rest of the page. The later
// block, at 0x400D4, reads as a head from the station ID's letter 'B' and an
// event offset (2500 s) on the next page, and runs across the page's end to
// the log's trailer. Between them stands a block that opens with an event of
// all gases. The log holds 36 samples and 7 events.
QList<QByteArray> NestedHeadReadingsCoLog();

// A log of CO and H2S (slots 0 and 2) whose second data block, at 0x400A6,
// opens with an event of gas slot 0 (40 s, status index 2): 13 readings
// follow, an event of gas 2 whose gas byte 02 stands 60 bytes into the
// block, two readings and a station-ID change "PLANT 4 BAY I" whose 'I'
// (list end code 49) stands 86 bytes in, ending exactly at the page's end.
// The next page opens with a reading. Read as a head, the block runs across
// the page's end with no padding in it and ends 94 bytes in, right after
// that reading: there the log ends as end says.
QList<QByteArray> FullPageCoH2sLog(LogEnd end);

// A log of CO, O2 and H2S in clean air (readings 0, 209 and 1, repeat
// counts 1 and 8) whose last data block, at 0x400A0, opens with an event of
// gas slot 0 (40 s, status index 2): an event of gas 2 whose gas byte stands
// 60 bytes into the block gives a head reading's gas code, an event at
// 2320 s whose offset's high byte 09 stands 86 bytes in its list end code,
// and the records end 94 bytes in, where that head reading ends; the rest
// of the page stays erased. end is Newest or CutBeforeAHead (the next log on
// the next page).
QList<QByteArray> LogEndingWhereAHeadReadingEnds(LogEnd end);

// A log whose last data block opens with an event of gas slot 0 (140 s,
// status index 3) and whose 23 records end 94 bytes in, where that block's
// head reading of one gas ends, and what stands right there:
enum class RightAfter {
    // A log of CH4, O2, CO, H2S and SO2 in clean air, its block at 0x4010C:
    // a CAL ON event of gas 4 at +58 (gas byte 04 at +60), an ELE ON event
    // at 2,459 s at +86 (09 9B 03 36, the list end code 09). The log was cut
    // there: the next log's head (CH4 and O2, closed) right after, at
    // 0x4016A.
    NextHead,
    // The same log going on in a block of CO readings right after (gas 2,
    // the slot the head reading names), then cut: the next log's head.
    DataBlock,
    // A CO log whose one data block, at 0x4005E, holds a station-ID change
    // "NORTH BATE" whose 'B' stands at +60 and an event of all gases at
    // 2,428 s at +86; the log's trailer right after, at 0x400BC.
    Trailer,
    // The same CO log, the newest, whose two data blocks before (7 and 9
    // readings) bring the block to +0xA2 in the head's page: its records
    // end at the page's end, and nothing follows.
    PageEnd
};
QList<QByteArray> LogEndingWhereAHeadReadingEndsBefore(RightAfter what);

// A log of CH4, O2, CO, H2S and SO2 cut inside its records (10 readings,
// up to 0x400F0), and after them, on the next page, a bar-hole CH4 head
// (107 bytes, scale words after its end code 48) cut right after itself, its
// user ID "0CK1A" with EE EE in it at +14: read as the cut log's data, the
// head's bytes make records and a block from +14 on, whose last record
// (from +104) ends one byte into the erased bytes after the head.
QList<QByteArray> HeadCutAfterItselfWhoseRecordsRunIntoErasedBytes();

// Where the detector writes a piece of size bytes when it stands at at: a
// piece that does not fit in the rest of its 256-byte page starts the next
// page, and the rest of that page stays erased.
qint32 PiecePlace(qint32 at, qsizetype size);
// The pieces laid out so from a page's start on, the rest of each page a
// piece leaves erased.
QByteArray LaidOut(const QList<QByteArray> &pieces);

// Interval-trend data records (4 bytes; 20 for a station-ID event).
QByteArray ValueRecord(int gas, quint16 word, int repeat);
QByteArray EventRecord(int gas, quint16 offsetSeconds, int statusIndex, const QByteArray &common = {});

// One statistic entry of a trailer block.
struct Statistic {
    quint8 code = 0x20;          // 0x20 + slot
    quint16 avr = 0, max = 0, min = 0;
    QByteArray maxDate = DateBytes(2024, 3, 5, 15, 0, 0);
    QByteArray minDate = DateBytes(2024, 3, 5, 15, 1, 0);
};
// A trailer block: EE EE, two unused bytes, the statistics, the end code and
// the date of the last record.
QByteArray TrailerBytes(const QList<Statistic> &stats, const QByteArray &last, quint8 endCode = 0x26);

// One alarm-trend sample (16 bytes): mask and five value words.
QByteArray AlarmSample(quint8 mask, const std::array<quint16, 5> &words);

class ImageBuilder {
public:
    ImageBuilder();
    ImageBuilder &write(qint32 address, const QByteArray &bytes);
    ImageBuilder &fill(qint32 address, qint32 count, quint8 byte);
    const QByteArray &bytes() const { return m_bytes; }
    // Writes the whole image to path (QTemporaryDir files in tests).
    bool save(const QString &path) const;
    modBinaryDump::Image image() const;

private:
    QByteArray m_bytes;
};

} // namespace imagebuild
