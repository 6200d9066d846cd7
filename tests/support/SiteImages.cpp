#include "support/SiteImages.h"

#include "support/EventBlocks.h"

#include <array>

using namespace imagebuild;

namespace siteimages {

namespace {

constexpr int kDays = 1826; // five years from 2021-01-01
constexpr int kIntervalLogs = 30;
constexpr int kAlarmTrends = 5;
constexpr int kSnapshots = 60;
constexpr int kAlarmEventBlocks = 8;
constexpr int kTroubleEventBlocks = 4;
constexpr int kPowerBlocks = 40;
constexpr int kHistoryBlocks = 6;

// Day serial arithmetic is left to the program; the images only need six
// date bytes, so a day number is turned into a calendar date here.
QByteArray DateOfDay(int day, int hour, int minute, int second)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 2021;
    for (;;) {
        const int inYear = (year % 4 == 0) ? 366 : 365;
        if (day < inYear)
            break;
        day -= inYear;
        ++year;
    }
    int month = 0;
    for (;; ++month) {
        const int n = lengths[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
        if (day < n)
            break;
        day -= n;
    }
    return DateBytes(year, month + 1, day + 1, hour, minute, second);
}

// Log j of n of one kind, spread over the five years; detectors differ by a
// few days, so the site's downloads do not all fall on one date.
int DayOf(int detector, int j, int n) { return (j * (kDays - 20)) / n + detector % 17; }

Header DetectorHeader(int detector, quint16 logNo, bool barHole = false)
{
    Header h;
    h.logNo = logNo;
    h.user = UserOf(detector);
    h.station = StationOf(detector);
    h.serial = SerialOf(detector);
    static const char *names[] = {"CH4", "O2", "CO", "H2S", "CO2"};
    for (int g = 0; g < 5; ++g) {
        GasEntry e;
        e.code = quint8((barHole ? 0x42 : 0x02) + g);
        e.name = names[g];
        e.full = quint16(g == 1 ? 250 : 1000);
        e.format = quint8(g == 1 ? 0x01 : 0x00);
        h.gases << e;
    }
    return h;
}

// Lays the records of one interval log out over ring pages: a record never
// crosses a page, the unused end of a page stays erased (FF), and the
// trailer fits one page.
class RingWriter {
public:
    RingWriter(ImageBuilder &b, qint32 page) : m_b(b), m_page(page) {}
    void begin(const QByteArray &header) { m_bytes = header + QByteArray("\xEE\xEE", 2); }
    void record(const QByteArray &r)
    {
        if (m_bytes.size() + r.size() > 0x100)
            flush();
        m_bytes += r;
    }
    void trailer(const QByteArray &t)
    {
        if (m_bytes.size() + t.size() > 0x100 - 1)
            flush();
        m_bytes += t;
        flush();
    }
    qint32 page() const { return m_page; }

private:
    void flush()
    {
        m_b.write(m_page, m_bytes);
        m_page += 0x100;
        m_bytes.clear();
    }
    ImageBuilder &m_b;
    qint32 m_page;
    QByteArray m_bytes;
};

// One interval log: samples per gas in runs of `run` equal values, a few
// events among them, and the statistic.
void IntervalLog(RingWriter &w, int detector, int j, int samples, int run, quint16 interval, bool barHole)
{
    Header h = DetectorHeader(detector, quint16(j), barHole);
    h.interval = interval;
    h.date = DateOfDay(DayOf(detector, j, kIntervalLogs), 6 + j % 10, j % 60, detector % 60);
    w.begin(HeaderBytes(h));
    int written = 0, k = 0;
    while (written < samples) {
        const int n = std::min(run, samples - written);
        for (int g = 0; g < 5; ++g) {
            const int base = g == 1 ? 209 : 20 * g;
            w.record(ValueRecord(g, quint16(base + (k * 7 + g * 13) % 40), n));
        }
        if (k % 12 == 5)
            w.record(EventRecord(k % 5, quint16(k % 50), 1 + k % 3));
        written += n;
        ++k;
    }
    QList<Statistic> stats;
    for (int g = 0; g < 5; ++g) {
        Statistic s;
        s.code = quint8(0x20 + g);
        s.avr = quint16(g == 1 ? 209 : 20 * g + 20);
        s.max = quint16(s.avr + 39);
        s.min = quint16(s.avr);
        s.maxDate = h.date;
        s.minDate = h.date;
        stats << s;
    }
    const QByteArray last = DateOfDay(DayOf(detector, j, kIntervalLogs), 6 + j % 10 + 1, j % 60, detector % 60);
    w.trailer(TrailerBytes(stats, last));
}

void AlarmTrends(ImageBuilder &b, int detector)
{
    for (int s = 0; s < kAlarmTrends; ++s) {
        const qint32 sector = 0x10000 + s * 0x3000;
        Header h = DetectorHeader(detector, quint16(s));
        h.date = DateOfDay(DayOf(detector, s, kAlarmTrends) + 3, 11, s, detector % 60);
        b.write(sector, HeaderBytes(h));
        QByteArray samples;
        for (int k = 0; k < AlarmTrendSamples; ++k) {
            std::array<quint16, 5> words{};
            for (int g = 0; g < 5; ++g)
                words[size_t(g)] = quint16((g == 1 ? 209 : 10 * g) + (k * (g + 1)) % 90);
            samples += AlarmSample(0x1F, words);
        }
        b.write(sector + 384, samples);
    }
}

void Snapshots(ImageBuilder &b, int detector)
{
    for (int k = 0; k < kSnapshots; ++k) {
        Header h = DetectorHeader(detector, quint16(k));
        // Every third of a group of six is a leak check (modes 2 and 3).
        h.lunchBreak = quint8(k % 6 == 4 ? 2 : k % 6 == 5 ? 3 : k % 2);
        h.date = DateOfDay(DayOf(detector, k, kSnapshots) + 1, 8 + k % 9, k % 60, 30);
        QByteArray readings;
        for (int g = 0; g < 5; ++g)
            readings += Word(quint16((g == 1 ? 209 : 5 * g) + k % 7)) + char(0);
        b.write(0x30000 + k * 0x100, HeaderBytes(h) + QByteArray(2, '\0') + readings);
    }
}

void EventRegion(ImageBuilder &b, int detector, qint32 region, int blocks, bool trouble)
{
    for (int k = 0; k < blocks; ++k) {
        Header h = DetectorHeader(detector, quint16(k));
        h.endCode = 0x01;
        h.date = DateOfDay(DayOf(detector, k, blocks) + 2, 9 + k % 8, k % 60, trouble ? 15 : 45);
        QList<std::pair<quint8, quint8>> pairs;
        for (int e = 0; e < 6 + k % 5; ++e)
            pairs.append({quint8(trouble ? 0x7F : 0x70 + e % 5), quint8(e % 11)});
        b.write(region + k * 0x100, EventBlock(h, pairs));
    }
}

void PowerEvents(ImageBuilder &b, int detector)
{
    for (int k = 0; k < kPowerBlocks; ++k)
        b.write(k * 0x100, PowerBlock(quint16(k), DateOfDay(DayOf(detector, k / 2, kPowerBlocks / 2), 7 + 9 * (k % 2), 0, 0),
                                      quint8(k % 2 == 0 ? 1 : 0)));
}

void Histories(ImageBuilder &b, int detector)
{
    for (int k = 0; k < kHistoryBlocks; ++k) {
        const bool bump = k % 2 == 1;
        Header h = DetectorHeader(detector, quint16(k));
        h.date = DateOfDay(DayOf(detector, k, kHistoryBlocks) + 4, 7, 30, k);
        QByteArray entries;
        for (int g = 0; g < 5; ++g) {
            const quint16 before = quint16(g == 1 ? 205 : 48 + g);
            const quint16 after = quint16(g == 1 ? 209 : 50 + g);
            entries += char((bump ? 0x70 : 0x60) + g) + Word(before) + Word(after);
            if (bump)
                entries += char(1);
        }
        b.write(0x70000 + k * 0x100, (HeaderBytes(h) + QByteArray(2, '\0') + entries + char(0xFF)).left(256));
    }
}

} // namespace

QByteArray SerialOf(int detector) { return "SN" + QByteArray::number(detector).rightJustified(4, '0'); }
QByteArray StationOf(int detector) { return "ST" + QByteArray::number(detector % 40).rightJustified(2, '0'); }
QByteArray UserOf(int detector) { return "U" + QByteArray::number(detector % 200).rightJustified(3, '0'); }

ImageBuilder DetectorImage(int detector, bool withLongTrend)
{
    ImageBuilder b;
    PowerEvents(b, detector);
    AlarmTrends(b, detector);
    Snapshots(b, detector);
    RingWriter ring(b, 0x40000);
    for (int j = 0; j < kIntervalLogs; ++j) {
        if (j == 0 && withLongTrend)
            IntervalLog(ring, detector, j, LongTrendSamples, 255, 10, false);
        else
            IntervalLog(ring, detector, j, 240 + 8 * (j % 10), 8, 60, j % 10 == 9);
    }
    EventRegion(b, detector, 0x50000, kAlarmEventBlocks, false);
    EventRegion(b, detector, 0x60000, kTroubleEventBlocks, true);
    Histories(b, detector);
    return b;
}

} // namespace siteimages
