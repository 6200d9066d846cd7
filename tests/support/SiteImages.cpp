#include "support/SiteImages.h"

#include "support/EventBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
constexpr quint16 kAlarmTrendInterval = 5;
constexpr quint16 kNoLevel = 0xDDDD;

// Status indexes of interval-trend event records.
constexpr int kWarning = 1, kAlarm = 2, kWarningEnd = 6, kAlarmEnd = 7, kUnitLel = 51, kUnitVol = 53;

// One gas of a detector, its words raw (scaled by its decimals).
struct GasKind {
    const char *name;
    quint8 unit; // 0 vol%, 1 %LEL, 2 ppm
    quint8 decimals;
    quint16 full, step, warning, alarm, stel, twa;
    quint16 span; // calibration gas
};

// The detector's gas defaults in its four slots, and a fifth sensor for the
// site's five-gas detectors.
constexpr std::array<GasKind, 5> kGases{{
    {"CH4", 1, 0, 100, 1, 10, 50, kNoLevel, kNoLevel, 50},
    {"O2", 0, 1, 400, 1, 195, 235, kNoLevel, kNoLevel, 209},
    {"H2S", 2, 1, 1000, 5, 100, 300, 150, 100, 100},
    {"CO", 2, 0, 500, 1, 25, 50, 200, 25, 100},
    {"CO2", 2, 0, 10000, 10, 2500, 5000, kNoLevel, kNoLevel, 2000},
}};

struct Detector {
    int number;
    int gases;
};

// Six date bytes of a moment: a day from 2021-01-01 and seconds from its
// midnight (more than a day carries into the next days).
QByteArray DateAt(int day, qint64 seconds)
{
    day += int(seconds / 86400);
    seconds %= 86400;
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
    return DateBytes(year, month + 1, day + 1, int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

// Log j of n of one kind, spread over the five years; detectors differ by a
// few days, so the site's downloads do not all fall on one date.
int DayOf(int detector, int j, int n) { return (j * (kDays - 20)) / n + detector % 17; }

Header DetectorHeader(const Detector &d, quint16 logNo, bool barHole = false)
{
    Header h;
    h.logNo = logNo;
    h.user = UserOf(d.number);
    h.station = StationOf(d.number);
    h.serial = SerialOf(d.number);
    for (int g = 0; g < d.gases; ++g) {
        const GasKind &k = kGases[size_t(g)];
        GasEntry e;
        e.code = quint8((barHole ? 0x42 : 0x02) + g);
        e.name = k.name;
        e.full = k.full;
        e.desit = k.step;
        e.format = quint8(k.unit << 4 | k.decimals);
        e.warning = k.warning;
        e.alarm = k.alarm;
        e.stel = k.stel;
        e.twa = k.twa;
        h.gases << e;
    }
    return h;
}

// A reading in clean air: the sensor's noise around its zero (oxygen around
// 20.9), changing with the step number k.
quint16 Normal(int gas, int k)
{
    switch (gas) {
    case 0: return quint16((k * 7) % 3);
    case 1: return quint16(209 - (k * 5) % 3 / 2);
    case 2: return quint16((k * 3) % 4 == 0 ? 5 : 0);
    case 3: return quint16((k * 7) % 3);
    default: return quint16(400 + 10 * ((k * 7) % 4));
    }
}

// A reading that rises and falls around a moment: straight lines between
// (seconds from the moment, raw word) points, 0 outside them.
using Curve = std::vector<std::pair<int, int>>;

quint16 OnCurve(const Curve &c, qint64 seconds)
{
    if (seconds <= c.front().first || seconds >= c.back().first)
        return 0;
    for (size_t k = 1; k < c.size(); ++k) {
        if (seconds > c[k].first)
            continue;
        const auto [t0, v0] = c[k - 1];
        const auto [t1, v1] = c[k];
        return quint16(std::nearbyint(v0 + double(v1 - v0) * double(seconds - t0) / double(t1 - t0)));
    }
    return 0;
}

// Methane around the ALARM moment: WARNING (10 %LEL) 40 s before it, ALARM
// (50 %LEL) from it for 80 s, back under the warning level 480 s after it.
const Curve kMethane{{-60, 0}, {-40, 10}, {0, 50}, {20, 56}, {80, 50}, {480, 10}, {600, 0}};
// Carbon monoxide around a WARNING (25 ppm) that ends 600 s later.
const Curve kMonoxide{{-120, 0}, {0, 25}, {300, 40}, {600, 25}, {720, 0}};

// An event of an interval trend, seconds after the log's start.
struct Event {
    qint64 at;
    int gas;
    int status;
};

// What one interval trend holds.
struct IntervalPlan {
    int day = 0;
    qint64 start = 0; // seconds from the day's midnight
    int samples = 0;
    int run = 8;      // the clean-air readings change every `run` samples
    quint16 interval = 60;
    bool barHole = false;
    const Curve *curve = nullptr; // an excursion of gas curveGas around curveAt
    int curveGas = 0;
    qint64 curveAt = 0;
    std::vector<Event> events;
};

// Interval trend j of the detector. Trend 6s + 2 holds the methane alarm of
// alarm trend s.
IntervalPlan PlanOf(const Detector &d, int j, bool longTrend)
{
    IntervalPlan p;
    p.day = DayOf(d.number, j, kIntervalLogs);
    p.start = (6 + j % 10) * 3600 + (j % 60) * 60 + d.number % 60;
    if (longTrend) {
        p.samples = LongTrendSamples;
        p.run = 255;
        p.interval = 10;
        return p;
    }
    p.samples = 240 + 8 * (j % 10);
    p.barHole = j % 10 == 9;
    if (j % 6 == 2) {
        const qint64 alarm = qint64(p.samples / 2) * p.interval + 25;
        p.curve = &kMethane;
        p.curveGas = 0;
        p.curveAt = alarm;
        p.events = {{alarm - 40, 0, kWarning}, {alarm, 0, kAlarm}, {alarm + 80, 0, kAlarmEnd}, {alarm + 480, 0, kWarningEnd}};
    } else if (j % 6 == 4) {
        const qint64 warning = qint64(p.samples / 3) * p.interval + 15;
        p.curve = &kMonoxide;
        p.curveGas = 3;
        p.curveAt = warning;
        p.events = {{warning, 3, kWarning}, {warning + 600, 3, kWarningEnd}};
    } else if (j == 5) {
        const qint64 change = qint64(p.samples / 2) * p.interval + 10;
        p.events = {{change, 0, kUnitVol}, {change + 120, 0, kUnitLel}};
    }
    return p;
}

// The reading of a gas at sample i (1 ..) of a log.
quint16 ReadingOf(const IntervalPlan &p, int gas, int i)
{
    const quint16 clean = Normal(gas, i / p.run);
    if (!p.curve || gas != p.curveGas)
        return clean;
    return std::max(clean, OnCurve(*p.curve, qint64(i) * p.interval - p.curveAt));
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

// One interval log: the readings of each gas in runs of equal values, each
// event after the sample it follows, and the statistic of the readings.
void IntervalLog(RingWriter &w, const Detector &d, int j, const IntervalPlan &p)
{
    Header h = DetectorHeader(d, quint16(j), p.barHole);
    h.interval = p.interval;
    h.date = DateAt(p.day, p.start);
    w.begin(HeaderBytes(h));
    const int n = p.samples;
    std::vector<int> covered(size_t(d.gases), 0); // samples written per gas
    size_t next = 0;
    int from = 1;
    while (from <= n) {
        // A run ends where an event follows its sample: the event's time
        // counts from the samples written before it.
        int to = n;
        if (next < p.events.size())
            to = int(std::min<qint64>(n, p.events[next].at / p.interval));
        for (int i = from; i <= to; ++i)
            for (int g = 0; g < d.gases; ++g) {
                if (covered[size_t(g)] >= i)
                    continue;
                const quint16 v = ReadingOf(p, g, i);
                int len = 1;
                while (i + len <= to && len < 255 && ReadingOf(p, g, i + len) == v)
                    ++len;
                w.record(ValueRecord(g, v, len));
                covered[size_t(g)] = i + len - 1;
            }
        while (next < p.events.size() && p.events[next].at / p.interval <= to) {
            const Event &e = p.events[next++];
            w.record(EventRecord(e.gas, quint16(e.at % p.interval), e.status));
        }
        from = to + 1;
    }
    QList<Statistic> stats;
    for (int g = 0; g < d.gases; ++g) {
        qint64 sum = 0;
        int maxAt = 1, minAt = 1;
        for (int i = 1; i <= n; ++i) {
            const quint16 v = ReadingOf(p, g, i);
            sum += v;
            if (v > ReadingOf(p, g, maxAt))
                maxAt = i;
            if (v < ReadingOf(p, g, minAt))
                minAt = i;
        }
        Statistic s;
        s.code = quint8(0x20 + g);
        s.avr = quint16(std::nearbyint(double(sum) / n));
        s.max = ReadingOf(p, g, maxAt);
        s.min = ReadingOf(p, g, minAt);
        s.maxDate = DateAt(p.day, p.start + qint64(maxAt) * p.interval);
        s.minDate = DateAt(p.day, p.start + qint64(minAt) * p.interval);
        stats << s;
    }
    w.trailer(TrailerBytes(stats, DateAt(p.day, p.start + qint64(n) * p.interval)));
}

// Alarm trend s: the methane alarm of interval trend 6s + 2, 360 samples
// before its ALARM moment and 360 from it on.
void AlarmTrends(ImageBuilder &b, const Detector &d)
{
    for (int s = 0; s < kAlarmTrends; ++s) {
        const IntervalPlan p = PlanOf(d, 6 * s + 2, false);
        const qint32 sector = 0x10000 + s * 0x3000;
        Header h = DetectorHeader(d, quint16(s));
        h.interval = kAlarmTrendInterval;
        h.date = DateAt(p.day, p.start + p.curveAt);
        b.write(sector, HeaderBytes(h));
        QByteArray samples;
        for (int k = 0; k < AlarmTrendSamples; ++k) {
            const qint64 seconds = qint64(k - 360) * kAlarmTrendInterval;
            std::array<quint16, 5> words{};
            for (int g = 0; g < d.gases; ++g)
                words[size_t(g)] = std::max(Normal(g, k / 6), g == 0 ? OnCurve(kMethane, seconds) : quint16(0));
            samples += AlarmSample(quint8((1 << d.gases) - 1), words);
        }
        b.write(sector + 384, samples);
    }
}

void Snapshots(ImageBuilder &b, const Detector &d)
{
    for (int k = 0; k < kSnapshots; ++k) {
        Header h = DetectorHeader(d, quint16(k));
        // Every third of a group of six is a leak check (modes 2 and 3).
        h.lunchBreak = quint8(k % 6 == 4 ? 2 : k % 6 == 5 ? 3 : k % 2);
        h.date = DateAt(DayOf(d.number, k, kSnapshots) + 1, (8 + k % 9) * 3600 + (k % 60) * 60 + 30);
        QByteArray readings;
        for (int g = 0; g < d.gases; ++g)
            readings += Word(Normal(g, k)) + char(0);
        b.write(0x30000 + k * 0x100, HeaderBytes(h) + QByteArray(2, '\0') + readings);
    }
}

void EventRegion(ImageBuilder &b, const Detector &d, qint32 region, int blocks, bool trouble)
{
    for (int k = 0; k < blocks; ++k) {
        Header h = DetectorHeader(d, quint16(k));
        h.endCode = 0x01;
        h.date = DateAt(DayOf(d.number, k, blocks) + 2, (9 + k % 8) * 3600 + (k % 60) * 60 + (trouble ? 15 : 45));
        QList<std::pair<quint8, quint8>> pairs;
        for (int e = 0; e < 6 + k % 5; ++e)
            pairs.append({quint8(trouble ? 0x7F : 0x70 + e % d.gases), quint8(e % 11)});
        b.write(region + k * 0x100, EventBlock(h, pairs));
    }
}

void PowerEvents(ImageBuilder &b, const Detector &d)
{
    for (int k = 0; k < kPowerBlocks; ++k)
        b.write(k * 0x100, PowerBlock(quint16(k), DateAt(DayOf(d.number, k / 2, kPowerBlocks / 2), (7 + 9 * (k % 2)) * 3600),
                                      quint8(k % 2 == 0 ? 1 : 0)));
}

// Calibrations and bump tests with the calibration gas of each sensor: the
// reading before a little off, after it on the gas.
void Histories(ImageBuilder &b, const Detector &d)
{
    for (int k = 0; k < kHistoryBlocks; ++k) {
        const bool bump = k % 2 == 1;
        Header h = DetectorHeader(d, quint16(k));
        h.date = DateAt(DayOf(d.number, k, kHistoryBlocks) + 4, 7 * 3600 + 30 * 60 + k);
        QByteArray entries;
        for (int g = 0; g < d.gases; ++g) {
            const quint16 span = kGases[size_t(g)].span;
            const quint16 before = quint16(span - (g == 1 ? 4 : 2) * kGases[size_t(g)].step);
            entries += char((bump ? 0x70 : 0x60) + g) + Word(before) + Word(span);
            if (bump)
                entries += char(1);
        }
        b.write(0x70000 + k * 0x100, (HeaderBytes(h) + QByteArray(2, '\0') + entries + char(0xFF)).left(256));
    }
}

ImageBuilder Image(const Detector &d, bool withLongTrend)
{
    ImageBuilder b;
    PowerEvents(b, d);
    AlarmTrends(b, d);
    Snapshots(b, d);
    RingWriter ring(b, 0x40000);
    for (int j = 0; j < kIntervalLogs; ++j)
        IntervalLog(ring, d, j, PlanOf(d, j, j == 0 && withLongTrend));
    EventRegion(b, d, 0x50000, kAlarmEventBlocks, false);
    EventRegion(b, d, 0x60000, kTroubleEventBlocks, true);
    Histories(b, d);
    return b;
}

} // namespace

QByteArray SerialOf(int detector) { return "SN" + QByteArray::number(detector).rightJustified(4, '0'); }
QByteArray StationOf(int detector) { return "ST" + QByteArray::number(detector % 40).rightJustified(2, '0'); }
QByteArray UserOf(int detector) { return "U" + QByteArray::number(detector % 200).rightJustified(3, '0'); }

ImageBuilder DetectorImage(int detector, bool withLongTrend) { return Image({detector, 5}, withLongTrend); }

ImageBuilder SampleImage() { return Image({0, 4}, false); }

} // namespace siteimages
