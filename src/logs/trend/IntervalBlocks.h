#pragma once
#include <QByteArray>
#include <QList>
#include <QtGlobal>

// The layout of the blocks of the interval-trend ring, read in one place:
// the record parser, the trailer parser and the walk that tells the blocks
// apart all read them through these. A block begins with EE EE; the byte
// four on tells its kind.
namespace intervalblock {

// A log header block has 00 or 40 there.
bool IsHeadKind(quint8 kind);
// A trailer block has its first statistic code there: 20-25 or 60-65.
bool IsTrailerKind(quint8 kind);
// Whether an EE EE stands at at (both bytes inside bytes).
bool IsMarker(const QByteArray &bytes, qint32 at);

// One record of a data block at a position: a value record (bit 7 of the gas
// byte set; its word stands for the next Repeat samples of the slot) or an
// event record (its word an offset in seconds, its status index a status;
// a station-ID change carries 16 bytes of text after it).
struct Record {
    bool Value = false;
    int Slot = 0;             // bits 0-3 of the gas byte; 15 in an event: every slot
    quint8 High = 0, Low = 0; // the word
    int Repeat = 0;           // value records
    qint32 Status = -101;     // event records: the status code, -101 when the index names none
    qint32 Length = 4;        // 20 for a station-ID change
};
// The record at at. Throws ImageError when its gas byte or status index
// lies outside bytes (its word and text are read only when they are inside).
Record ReadRecord(const QByteArray &bytes, qint32 at);

// A trailer block at st: statistic entries of 19 bytes from st + 4 while no
// end code (26 or 66) stands at an entry's place, then the end code and the
// six bytes of the last record's date.
struct Trailer {
    QList<qint32> Entries; // positions of the entries' codes
    bool StatisticCodes = true; // every entry's code is a statistic code
    quint8 Slots = 0;           // bit g set: an entry names gas slot g
    bool SlotTwice = false;     // two entries name one slot
    bool Closed = false;        // an end code was found inside bytes, with its date
    qint32 EndCodeAt = 0;
    qint32 End = 0;             // the byte after the date
};
// The layout of the trailer at st; Closed false when bytes end first, or
// when more than maxEntries entries come before an end code (-1: no limit).
Trailer ReadTrailer(const QByteArray &bytes, qint32 st, qint32 maxEntries = -1);

// The gas slot of a statistic code (0x20 + g or 0x60 + g), or -1.
int StatisticSlot(quint8 code);

} // namespace intervalblock
