#pragma once
#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <array>

// Random interval-trend rings laid out from the blocks a detector writes, as
// a new user's detector would hold them: logs of 1 to 5 gases (one sensor in
// any slot) with run-length coded readings (any words, or as a detector in
// clean air logs them: small steady words held over runs of 1 to 255
// samples) and events of single gases and of all gases with every status
// index, those that name no status among them, logs whose data block (the
// first or a later one) opens with an event of gas slot 0 (some in a page
// that ends early, a record, a station-ID change or the trailer not fitting
// in the rest of it; newest without a trailer, cut, or closed), logs whose
// such block's records give it a head reading (gas and list end codes from
// events of gases 2 to 4, the high bytes of event offsets and letters of a
// station-ID change's text) that crosses a page the records fill exactly
// (closed with the trailer where the reading ends or after more records,
// cut with the next head right after the reading, or newest with nothing
// after it), logs whose last such block's records end where its head
// reading ends inside a page (codes from a station ID's letters too, 'B' to
// 'F' and '"' to '%'): cut or newest, the rest of the page erased (the next
// head on the next page, or nothing), cut with the next head right after
// the reading, or closed, the trailer right after the reading (a log of the
// one gas the reading names, or of others) or after more records, short
// logs whose trailer follows in
// the same page, logs cut without a trailer at every point (after the
// head, after the data block's EE EE, inside the records, at a page's last
// bytes), logs whose trailer lies many pages on after a log cut off,
// empty data blocks right before a trailer, trailers of an unset clock,
// undated heads, gas entries whose alarm levels, STEL, TWA and ratio are
// plain numbers, heads whose IDs hold EE EE at a record's place, IDs empty,
// zero-, blank- or erased-filled or padded so, realistic and random ID bytes,
// heads of a detector never set up (empty IDs, the LunchBreak byte erased,
// plain scale words and alarm levels, the clock unset or in a wrong year),
// linear and wrapped rings, some of them with the last records of a log
// written over (cut inside them, the last record's last byte often EE) at
// the start of the page after the erased one and the ring's oldest head
// right after them, or the last gas-0-first block of a log written over,
// its records ending where its head reading ends (erased bytes, the next
// head or its trailer right after), as the first block there that reads as
// a head. Each ring comes with what every log must hold once read.
namespace randomrings {

// One statistic entry as written.
struct Statistic {
    int slot = 0;
    quint16 avr = 0, max = 0, min = 0;
    QByteArray maxDate, minDate;
};

// One event as the record parser must give it: the slot, the status index,
// seconds after the log's start and the station ID of a change.
struct Event {
    int slot = 0;
    int statusIndex = 0;
    qint64 seconds = 0;
    QByteArray common;
};

// One log of the ring that the walk must find whole.
struct Log {
    qint32 address = 0;                    // the head's image address
    QByteArray date;                       // the head's six date bytes
    quint16 interval = 60;
    std::array<int, 5> point{};            // decimals of each slot
    std::array<QList<quint16>, 5> samples; // the words of each slot's samples, in order
    QList<Event> events;
    bool closed = false; // a trailer was written
    QList<Statistic> statistics;
    QByteArray last;     // the trailer's date
    QStringList shapes;  // the shapes of the ring's layout this log shows
};

struct Ring {
    QByteArray image; // the whole memory image
    QList<Log> logs;  // in ring order
    bool wrapped = false;
    QStringList shapes; // what the ring shows outside the logs it holds
};

// A ring from rng. randomIds: the IDs, serial numbers and gas names of its
// heads hold any bytes; else they are what detectors hold.
Ring MakeRing(QRandomGenerator &rng, bool randomIds);

} // namespace randomrings
