#include "DownloadRig.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "link/modBinaryDump.h"
#include "link/uclKmif.h"
#include "support/DetectorEmulator.h"
#include "support/StrayTail.h"
#include "support/TestRegistry.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace downloadrig;

namespace {

// Runs the automatic mode, with data removal on unless script says
// otherwise, against the emulator holding image, through the real main
// window in a new start folder, and hands the window to inspect before it
// closes. cleared: whether the detector was told to clear; requests: every
// request the detector received.
void RunAutomatic(const QByteArray &image, bool &cleared, const std::function<void(frmMain &)> &inspect,
                  QList<QByteArray> *requests = nullptr, const RunScript &script = {})
{
    TempDataFolder dir;
    RunAutomaticIn(dir.path(), image, script, [&](frmMain &w, DetectorEmulator &emu) {
        cleared = emu.requests().contains("XC,W,");
        if (requests)
            *requests = emu.requests();
        inspect(w);
    });
}

// The last block the fast download asks for, walking image.
int LastBlockOfFastWalk(const QByteArray &image)
{
    TempDataFolder dir;
    Settings().StartFolder = dir.path();
    DetectorEmulator emu;
    emu.setImage(image);
    uclKmif link;
    link.setTimerEnabled(false);
    link.setSerialComm(true);
    link.setCommPort(emu.devicePath());
    link.setSettings(QStringLiteral("921600,n,8,1"));
    link.setPortOpen(true);
    emu.setSilenceHandler([&link] { link.TimerTick(); });
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, &link, [&] {
        if (link.Busy() && link.Status() == uclKmif::StatusDone && emu.lineIdle())
            link.TimerTick();
    });
    pump.start(0);
    link.TimerTick();
    if (!kmtest::WaitUntil([&] { return link.Connected() && link.Status() == uclKmif::StatusDone; })
        || !link.GetFastBinDump(dir.file(QStringLiteral("KM7160.DAT"))))
        return -1;
    int last = -1;
    for (const QByteArray &t : emu.requests()) {
        if (t.startsWith("EP,R,"))
            last = t.mid(5).toInt(nullptr, 16);
    }
    return last;
}

// One interval or bar-hole trend of an image, as storing it must give it.
struct StoredTrend {
    double date = 0;
    qint32 types = 1;
    int samples = 0; // trend records
    int events = 0;
    bool closed = false; // its trailer's statistics stored
};

// What one image holds and how its automatic download must end.
struct TrendImage {
    QByteArray image;
    QList<StoredTrend> trends; // in the order the walk meets them
    qint64 otherLogs = 0;      // Log_head rows of the other kinds
    bool whole = true;         // every block of the ring can be placed
};

// Lays interval-trend blocks out in the ring as the detector writes them: one
// after another, a piece that does not fit in the rest of its page starting
// the next page (the rest staying erased), the ring going on at its first
// page past its last. Keeps count of what each log must store.
class RingLayout {
public:
    explicit RingLayout(ImageBuilder base = ImageBuilder(), qint32 at = 0x40000) : m_b(std::move(base)), m_at(at) {}

    void put(const QByteArray &piece)
    {
        if ((m_at & 0xFF) + piece.size() > 0x100)
            nextPage();
        m_b.write(m_at, piece);
        m_at += qint32(piece.size());
        if (m_at == 0x50000)
            m_at = 0x40000;
    }
    void nextPage()
    {
        if (m_at & 0xFF)
            m_at = ((m_at | 0xFF) + 1 - 0x40000) % 0x10000 + 0x40000;
    }
    qint32 at() const { return m_at; }

    void head(const Header &h)
    {
        put(HeaderBytes(h));
        StoredTrend t;
        t.date = modBinaryDump::BytesToDate(h.date, 0);
        t.types = std::any_of(h.gases.cbegin(), h.gases.cend(), [](const GasEntry &g) { return g.code >= 0x42; }) ? 9 : 1;
        m_trends << t;
        m_counts = {};
        m_gases = int(h.gases.size());
    }
    // The data block's marker with its first record (a data block never
    // starts in one page and goes on in the next).
    void marker(const QByteArray &first = QByteArray())
    {
        put(QByteArray("\xEE\xEE", 2) + first);
    }
    // n samples of every gas of the open log, one record each.
    void samples(int n)
    {
        for (int k = 0; k < n; ++k)
            for (int g = 0; g < m_gases; ++g)
                sample(g);
    }
    void sample(int g)
    {
        put(ValueRecord(g, quint16(100 + ++m_counts[size_t(g)]), 1));
        m_trends.last().samples = std::max(m_trends.last().samples, m_counts[size_t(g)]);
    }
    // An event offset seconds after the last sample: by default an alarm of
    // gas slot 0 (every log has it). One event row, where the gases' last
    // samples are of one time.
    QByteArray event(quint16 offset, int statusIndex = 2, int gas = 0)
    {
        ++m_trends.last().events;
        return EventRecord(gas, offset, statusIndex);
    }
    void trailer(int statistics)
    {
        QList<Statistic> stats;
        for (int g = 0; g < statistics; ++g)
            stats << Statistic{quint8(0x20 + g), 150, 900, 100};
        trailer(stats, DateBytes(2024, 9, 5, 23, 59, 0));
    }
    void trailer(const QList<Statistic> &stats, const QByteArray &last)
    {
        put(TrailerBytes(stats, last));
        m_trends.last().closed = true;
    }
    // A whole log: head, 30 samples of each gas with an alarm after the
    // tenth, the trailer; eventFirst starts its data with an event of gas 0.
    void log(const Header &h, bool eventFirst = false, bool withTrailer = true)
    {
        head(h);
        marker(eventFirst ? event(20) : QByteArray());
        samples(10);
        put(event(5));
        samples(20);
        if (withTrailer)
            trailer(int(h.gases.size()));
    }

    // The open log's event count is not compared.
    void eventsUnchecked() { m_trends.last().events = -1; }

    TrendImage done(qint64 otherLogs = 0, bool whole = true) const
    {
        return TrendImage{m_b.bytes(), m_trends, otherLogs, whole};
    }

private:
    ImageBuilder m_b;
    qint32 m_at;
    QList<StoredTrend> m_trends;
    std::array<int, 5> m_counts{};
    int m_gases = 0;
};

// A detector's log of four gases started on 5 September 2024 at hh:mm.
Header Trend(int hour, int minute, bool barHole = false)
{
    Header h;
    h.user = "USER07";
    h.station = "ST01";
    h.serial = "SN71600042";
    h.date = DateBytes(2024, 9, 5, hour, minute, 0);
    const quint8 base = barHole ? 0x42 : 0x02;
    h.gases = {GasEntry{base, "CH4", 1000, 0, 0x11}, GasEntry{quint8(base + 1), "O2", 250, 0, 0x01},
               GasEntry{quint8(base + 2), "CO", 500, 0, 0x20}, GasEntry{quint8(base + 3), "H2S", 1000, 0, 0x21}};
    if (barHole)
        h.endCode = 0x48;
    return h;
}

// Two logs, the second with its head changed by change.
TrendImage TwoLogs(const std::function<void(Header &)> &change)
{
    RingLayout r;
    r.log(Trend(9, 0));
    Header h = Trend(10, 0);
    change(h);
    r.log(h);
    return r.done();
}

// Two logs whose heads are both changed by change.
TrendImage TwoChangedLogs(const std::function<void(Header &)> &change)
{
    RingLayout r;
    for (int hour : {9, 10}) {
        Header h = Trend(hour, 0);
        change(h);
        r.log(h);
    }
    return r.done();
}

// A log whose last samples and trailer end where the head of a log of the
// given gases begins, so that this head ends exactly at its page end; then
// that log.
TrendImage HeadEndingAtPageEnd(int gases)
{
    Header next = Trend(10, 0);
    next.gases = next.gases.mid(0, std::min(gases, 4));
    if (gases == 5)
        next.gases << GasEntry{0x06, "CO2", 500, 0, 0x02};
    RingLayout r;
    r.log(Trend(9, 0), false, false);
    r.nextPage();
    // The log before takes k more records and a trailer of m statistics.
    for (quint8 end : {quint8(0x08), quint8(0x09)}) {
        next.endCode = end;
        const int room = 0x100 - int(HeaderBytes(next).size()) - 11;
        for (int m = 1; m <= 4; ++m)
            if (room >= 19 * m && (room - 19 * m) % 4 == 0) {
                for (int k = 0; k < (room - 19 * m) / 4; ++k)
                    r.sample(k % 4);
                r.trailer(m);
                r.head(next);
                if (r.at() & 0xFF)
                    qFatal("the head does not end at its page end");
                r.marker();
                r.samples(30);
                r.trailer(gases);
                return r.done();
            }
    }
    qFatal("no layout for the head");
}

} // namespace

Q_DECLARE_METATYPE(TrendImage)

namespace {

QByteArray Erased(QByteArray text, int size)
{
    return text.append(QByteArray(size - text.size(), char(0xFF)));
}

// Every log kind of the sample detector, an alarm trend among them, all by
// a detector whose user ID is user; its interval-trend ring wrapped, with its
// blank page at 0x40000 and the rest of an overwritten log after it, then an
// interval trend and a bar-hole trend.
TrendImage EveryKind(const QByteArray &user)
{
    ImageBuilder base = DetectorImage();
    base.fill(0x40000, 0x10000, 0xFF);
    Header alarm = Trend(8, 0);
    alarm.user = user;
    base.write(0x10000, HeaderBytes(alarm));
    for (int k = 0; k < 720; ++k)
        base.write(0x10000 + 384 + k * 16, AlarmSample(0x0F, {quint16(k), 209, 5, 0, 0}));
    RingLayout r(base, 0x40100);
    r.put(QByteArray("\xEE\xEE", 2) + EventRecord(0, 30, 2));
    for (int k = 0; k < 40; ++k)
        r.put(ValueRecord(k % 4, 100, 1));
    r.put(TrailerBytes({Statistic{}}, DateBytes(2024, 9, 4, 23, 0, 0)));
    for (bool barHole : {false, true}) {
        Header h = Trend(barHole ? 10 : 9, 0, barHole);
        h.user = user;
        r.log(h);
    }
    // The sample detector's alarm events, power events and history, and the alarm trend.
    return r.done(4);
}

// A log cut off without its trailer, a log whose head is changed by change,
// and a third log.
TrendImage CutOff(const std::function<void(Header &)> &change)
{
    RingLayout r;
    r.log(Trend(9, 0), false, false);
    Header h = Trend(10, 0);
    change(h);
    r.log(h);
    r.log(Trend(11, 0));
    return r.done();
}

// The ring written all round but for its page 0x4FF00: 66 logs, and before
// them, from 0x40000 on, the rest of an overwritten log whose data block
// begins with an event of gas slot 0.
TrendImage WrittenAllRound()
{
    auto logs = [](RingLayout &r) {
        for (int k = 0; k < 66; ++k)
            r.log(Trend(k / 60, k % 60));
    };
    RingLayout measure(ImageBuilder(), 0x40000);
    logs(measure);
    const qint32 pages = (measure.at() - 0x40000 + 0xFF) / 0x100;
    const qint32 firstLog = 0x4FF00 - pages * 0x100;
    RingLayout r;
    r.put(QByteArray("\xEE\xEE", 2) + EventRecord(0, 30, 2));
    while (r.at() < firstLog - 0x100)
        r.put(ValueRecord(r.at() % 4, 100, 1));
    r.put(TrailerBytes({Statistic{}}, DateBytes(2024, 9, 4, 23, 0, 0)));
    r.nextPage();
    if (r.at() != firstLog)
        qFatal("the overwritten log does not end where the logs begin");
    logs(r);
    if (r.at() > 0x4FF00)
        qFatal("the logs run into the blank page");
    return r.done();
}

// A ring wrapped all round, its erased page at 0x49F00: the page after it
// begins with the last records of a log written over, cut inside them and
// ending in lastRecord, and right after them the ring's oldest head, a CO
// log of 2,000 samples; then eight logs of four gases, the last ending in
// the page before the erased one.
TrendImage OldestHeadAfterRecords(const QByteArray &lastRecord)
{
    constexpr qint32 erased = 0x49F00;
    RingLayout r(ImageBuilder(), erased + 0x100);
    for (int k = 0; k < 9; ++k)
        r.put(ValueRecord(k % 4, quint16(100 + k), 1));
    r.put(lastRecord);
    Header oldest = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 4, 8, 0, 0));
    oldest.logNo = 12; // EE 00 0C: the pair of the record's EE and the head's first EE is no marker
    r.head(oldest);
    r.marker();
    r.samples(2000);
    r.trailer(1);
    const qint32 trailer = qint32(TrailerBytes(QList<Statistic>(4), DateBytes(2024, 9, 5, 23, 59, 0)).size());
    for (int k = 0; k < 8; ++k) {
        r.head(Trend(9 + k, 0));
        r.marker();
        if (k < 7) {
            r.samples(400);
        } else {
            // Up to the page before the erased one, past the ring's wrap.
            while (r.at() < erased && r.at() + 16 + trailer <= erased)
                r.samples(1);
        }
        r.trailer(4);
    }
    if (r.at() <= erased - 0x100 || r.at() > erased)
        qFatal("the ring does not end in the page before its erased one");
    return r.done();
}

// A log of one gas (CH4) started on 5 September 2024 at hh:mm.
Header OneGas(int hour, int minute)
{
    Header h = Trend(hour, minute);
    h.gases = h.gases.mid(0, 1);
    return h;
}

// The pieces of a test image laid out from the ring's first page, and the
// logs they must store.
TrendImage LaidOutTrends(const QList<QByteArray> &pieces, const QList<StoredTrend> &trends, bool whole = true)
{
    RingLayout r;
    for (const QByteArray &piece : pieces)
        r.put(piece);
    TrendImage t = r.done(0, whole);
    t.trends = trends;
    return t;
}

// The newest CO log, after a closed log of four gases, whose data block
// opens with an event of gas slot 0 and whose page ends one byte early
// before a record (support/ImageBuilder.h): read from that block on as a
// head it runs across the page's end, with the padding inside it, into the
// erased bytes after the log.
TrendImage EarlyPageEndBeforeARecord()
{
    return LaidOutTrends(EarlyPageEndLogs(EarlyPageEnd::BeforeARecord),
                         {StoredTrend{modDate::MakeDate(2024, 9, 4, 8, 0, 0), 1, 6, 0, true},
                          StoredTrend{modDate::MakeDate(2024, 9, 5, 8, 0, 0), 1, 28, 1, false}});
}

// A short log of one gas whose data block opens with an event of gas slot
// 0 and whose trailer follows in the same page: byte +60 of the data block
// is the month of the trailer's MaxDate, 08 or 09 as a gas list ends, and a
// date follows; then a second log.
TrendImage ShortLogOpeningWithAnEvent(int month)
{
    RingLayout r;
    r.head(OneGas(9, 0));
    r.marker(r.event(20));
    for (int k = 0; k < 11; ++k)
        r.sample(0);
    r.trailer({Statistic{0x20, 150, 900, 100, DateBytes(2024, month, 5, 9, 30, 0), DateBytes(2024, 9, 5, 9, 40, 0)}},
              DateBytes(2024, 9, 5, 9, 59, 0));
    r.log(OneGas(10, 0));
    return r.done();
}

// A fresh ring: a one-channel CO log of 10 samples as a new user's detector
// writes it, whose head's every byte also reads as a record; then a log of
// four gases.
TrendImage CoLogFirst(const QByteArray &user, const QByteArray &station, const QByteArray &serial)
{
    RingLayout r;
    r.head(CoOnlyHeader(user, station, serial, DateBytes(2024, 3, 5, 10, 0, 0)));
    r.marker();
    for (int k = 0; k < 10; ++k)
        r.sample(0);
    r.trailer(1);
    r.log(Trend(10, 0));
    return r.done();
}

// A fresh ring of a detector never set up: two logs of 12 samples of each
// gas, their heads with empty IDs, plain scale words, the LunchBreak byte
// erased and the clock unset, then in 2019.
TrendImage NeverSetUpLogs(const QList<GasEntry> &gases)
{
    RingLayout r;
    for (const QByteArray &date : {DateBytes(2000, 1, 1, 0, 0, 0), DateBytes(2019, 4, 2, 13, 2, 40)}) {
        r.head(NeverSetUpHeader(gases, date));
        r.marker();
        r.samples(12);
        r.trailer(int(gases.size()));
    }
    return r.done();
}

// An undated head whose user ID holds EE EE where a record would begin,
// first in the ring, then a second log.
TrendImage EeInTheUserId()
{
    Header h = Trend(9, 0);
    h.date = QByteArray(6, '\0');
    h.user = "\x31\xEE\xEE\x32";
    RingLayout r;
    r.log(h);
    r.log(Trend(10, 0));
    return r.done();
}

// An empty data block right before a trailer whose dates are those of a
// clock never set (month 13), then a second log.
TrendImage EmptyBlockBeforeAnUnsetClocksTrailer()
{
    RingLayout r;
    r.head(Trend(9, 0));
    r.marker();
    const QByteArray unset = DateBytes(2000, 13, 0, 0, 0, 0);
    QList<Statistic> stats;
    for (int g = 0; g < 4; ++g)
        stats << Statistic{quint8(0x20 + g), 150, 900, 100, unset, unset};
    r.trailer(stats, unset);
    r.log(Trend(10, 0));
    return r.done();
}

// A log cut before its first record (its head and EE EE, then the power
// went), the next head, numbered logNo, right after it; atPageEnd puts the
// EE EE in a page's last two bytes and the next head on the next page.
TrendImage CutAfterItsMarker(quint16 logNo, bool atPageEnd)
{
    RingLayout r;
    r.log(Trend(8, 0));
    Header next = Trend(10, 0);
    next.logNo = logNo;
    if (atPageEnd) {
        // A log of one gas fills a page but for its last bytes: its data
        // block and trailer, then the cut log's head of one gas with list
        // end code 09, ending at byte 254.
        r.head(OneGas(8, 30));
        r.nextPage();
        r.marker();
        for (int k = 0; k < 32; ++k)
            r.sample(0);
        r.trailer(1);
        Header cut = OneGas(9, 0);
        cut.endCode = 0x09;
        r.head(cut);
        if ((r.at() & 0xFF) != 0xFE)
            qFatal("the cut log's marker does not fall in its page's last bytes");
    } else {
        r.head(Trend(9, 0));
    }
    r.marker();
    r.log(next);
    return r.done();
}

// Two undated logs of one detector with equal IDs and different events,
// each with the same samples or none.
TrendImage TwoUndatedLogs(int samples)
{
    Header h = Trend(9, 0);
    h.date = QByteArray(6, '\0');
    RingLayout r;
    for (quint16 offset : {quint16(20), quint16(25)}) {
        r.head(h);
        r.marker(r.event(offset));
        for (int k = 0; k < samples; ++k)
            r.sample(0);
        r.trailer(4);
    }
    return r.done();
}

} // namespace

// The real main window, offscreen, against the detector emulator on a
// pseudo-terminal named by KM7160_PORT, with AUTO LOAD MODE set.
class TestDownloadEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A log head is told from data by the structure of the two kinds of
    // block, never by what its IDs, serial number, gas names or date hold:
    // every log of each image is stored with its samples and events, the
    // download is not reported failed, and the detector is cleared only
    // where everything was stored.
    void everyLogHeadIsStored_data()
    {
        QTest::addColumn<TrendImage>("image");
        const QByteArray ff16(16, char(0xFF));
        const QByteArray sjisUser("\x83\x65\x83\x58\x83\x67"); // テスト
        QTest::newRow("user ID padded with FF") << TwoChangedLogs([](Header &h) { h.user = Erased("USER07", 16); });
        QTest::newRow("user and station ID all FF") << TwoChangedLogs([&](Header &h) {
            h.user = ff16;
            h.station = ff16;
        });
        QTest::newRow("user ID with 0x80-0x9F characters")
            << TwoChangedLogs([](Header &h) { h.user = "O\x92NEIL \x96 \x80" "5"; });
        QTest::newRow("user and station ID in Shift-JIS") << TwoChangedLogs([&](Header &h) {
            h.user = sjisUser;
            h.station = "\x93\x8C\x8B\x9E"; // 東京
        });
        QTest::newRow("user ID holding a TAB") << TwoChangedLogs([](Header &h) { h.user = "USER\t07"; });
        QTest::newRow("serial number of 10 characters, then 03")
            << TwoChangedLogs([](Header &h) { h.serial = "SN71600042\x03"; });
        QTest::newRow("gas name padded with FF") << TwoLogs([](Header &h) { h.gases[1].name = Erased("O2", 10); });
        QTest::newRow("gas name in Shift-JIS") << TwoLogs([](Header &h) { h.gases[1].name = "\x8E\x5F\x91\x66"; });
        QTest::newRow("every kind, user ID in Shift-JIS, ring wrapped at 0x40000") << EveryKind(sjisUser);
        QTest::newRow("every kind, user ID padded with FF, ring wrapped at 0x40000")
            << EveryKind(Erased("USER07", 16));
        QTest::newRow("log without trailer, then a head dated 00")
            << CutOff([](Header &h) { h.date = QByteArray(6, '\0'); });
        QTest::newRow("log without trailer, then a head with an FF-padded ID")
            << CutOff([](Header &h) { h.user = Erased("USER07", 16); });
        QTest::newRow("ring written all round, 0x40000 begins with an event") << WrittenAllRound();
        QTest::newRow("ring's oldest head after records, the last a value repeated 238 times")
            << OldestHeadAfterRecords(ValueRecord(0, 100, 238));
        QTest::newRow("newest log opening with a gas-0 event, its page ending before a record")
            << EarlyPageEndBeforeARecord();
        // A data block whose head reading runs across a page filled exactly
        // is its log's data; a log whose records end where a head reading
        // ends is kept as a head, reported, and the detector is not cleared.
        QTest::newRow("cut log whose gas-0 block reads as a head across a page filled exactly")
            << LaidOutTrends(FullPageCoH2sLog(LogEnd::CutBeforeAHead),
                             {StoredTrend{modDate::MakeDate(2024, 9, 5, 8, 0, 0), 1, 33, 3, false},
                              StoredTrend{modDate::MakeDate(2024, 9, 5, 9, 0, 0), 1, 5, 0, true}});
        QTest::newRow("cut log whose records end where a head reading ends")
            << LaidOutTrends(LogEndingWhereAHeadReadingEnds(LogEnd::CutBeforeAHead),
                             {StoredTrend{modDate::MakeDate(2024, 9, 5, 8, 0, 0), 1, 8, 0, false},
                              StoredTrend{modDate::EmptyImageDate, 1, 0, 0, false},
                              StoredTrend{modDate::MakeDate(2024, 9, 5, 9, 0, 0), 1, 5, 0, true}},
                             false);
        QTest::newRow("cut log whose records end where a head reading ends, the next head right after")
            << LaidOutTrends(LogEndingWhereAHeadReadingEndsBefore(RightAfter::NextHead),
                             {StoredTrend{modDate::MakeDate(2024, 9, 5, 8, 0, 0), 1, 9, 0, false},
                              StoredTrend{modDate::EmptyImageDate, 1, 0, 0, false},
                              StoredTrend{modDate::MakeDate(2024, 9, 5, 9, 0, 0), 1, 5, 0, true}},
                             false);

        QTest::newRow("IDs padded with zeros") << TwoChangedLogs([](Header &) {});
        QTest::newRow("IDs all zero") << TwoChangedLogs([](Header &h) { h.user = h.station = {}; });
        QTest::newRow("IDs padded with blanks") << TwoChangedLogs([](Header &h) {
            h.user = "USER07          ";
            h.station = "  ST01          ";
        });
        QTest::newRow("IDs padded with dashes") << TwoChangedLogs([](Header &h) {
            h.user = "USER07----------";
            h.station = "ST01------------";
        });
        QTest::newRow("half-width katakana and Latin letters")
            << TwoChangedLogs([](Header &h) { h.user = "\xC3\xBD\xC4 Test"; }); // ﾃｽﾄ
        QTest::newRow("gas names with \u00B5 and \u00B0") << TwoChangedLogs([](Header &h) {
            h.gases[1].name = "O2\xB0";
            h.gases[2].name = "CO \xB5mol";
        });
        QTest::newRow("serial number with 03 as its 13th character")
            << TwoChangedLogs([](Header &h) { h.serial = "ABCDEFGHIJKL\x03"; });
        QTest::newRow("dated 2000-01-01") << TwoLogs([](Header &h) { h.date = DateBytes(2000, 1, 1, 0, 0, 0); });
        QTest::newRow("dated 2099-12-31") << TwoLogs([](Header &h) { h.date = DateBytes(2099, 12, 31, 23, 59, 59); });
        for (int gases = 1; gases <= 5; ++gases)
            QTest::addRow("%d-gas head ending at its page end", gases) << HeadEndingAtPageEnd(gases);
        {
            RingLayout r;
            r.log(Trend(9, 0), true);
            r.log(Trend(10, 0), true);
            QTest::newRow("logs starting with a gas-0 event") << r.done();
        }
        {
            RingLayout r;
            r.head(Trend(9, 0));
            r.marker();
            r.trailer(4);
            r.log(Trend(10, 0));
            QTest::newRow("log of no sample") << r.done();
        }
        {
            // A detector whose clock was not set: both logs start at "no
            // date" with the same IDs, and only their samples differ.
            Header h = Trend(9, 0);
            h.date = QByteArray(6, '\0');
            RingLayout r;
            r.log(h);
            r.head(h);
            r.marker();
            r.samples(12);
            r.trailer(4);
            QTest::newRow("two undated logs with equal IDs") << r.done();
        }
        // What new users' detectors hold: the walk reads each block by what
        // follows it, keeps every cut log and never merges two undated logs.
        QTest::newRow("short 1-gas log opening with an event, MaxDate in August")
            << ShortLogOpeningWithAnEvent(8);
        QTest::newRow("short 1-gas log opening with an event, MaxDate in September")
            << ShortLogOpeningWithAnEvent(9);
        QTest::newRow("undated head first, EE EE in its user ID") << EeInTheUserId();
        QTest::newRow("CO log first in a fresh ring, empty IDs") << CoLogFirst({}, {}, {});
        QTest::newRow("CO log first in a fresh ring, ASCII IDs") << CoLogFirst("USER01", "ST01", "AB1234");
        QTest::newRow("CO logs of a detector never set up") << NeverSetUpLogs({NewCoEntry()});
        QTest::newRow("CH4, O2 and CO logs of a detector never set up") << NeverSetUpLogs(NewThreeGasEntries());
        QTest::newRow("empty data block before a trailer of an unset clock") << EmptyBlockBeforeAnUnsetClocksTrailer();
        for (quint16 logNo : {quint16(5), quint16(0x2105), quint16(0x4005), quint16(0x6305)}) {
            QTest::addRow("log cut after its EE EE, next head numbered %04X", logNo) << CutAfterItsMarker(logNo, false);
            QTest::addRow("log cut after its EE EE at a page's end, next head numbered %04X", logNo)
                << CutAfterItsMarker(logNo, true);
        }
        // A detector may log a state this program has no name for: such an
        // event is its log's data, stored with the log.
        for (int gas : {0, 15}) {
            RingLayout r;
            r.head(Trend(9, 0));
            r.marker(r.event(20));
            r.samples(10);
            r.put(r.event(6, gas == 0 ? 11 : 200, gas));
            r.samples(10);
            r.trailer(4);
            r.log(Trend(10, 0));
            QTest::addRow("log opening with a gas-0 event, holding an event of index %d of %s", gas == 0 ? 11 : 200,
                          gas == 0 ? "gas 0" : "all gases")
                << r.done();
        }
        QTest::newRow("two undated logs, equal IDs, no samples, other events") << TwoUndatedLogs(0);
        QTest::newRow("two undated logs, equal IDs, the same samples, other events") << TwoUndatedLogs(12);
        {
            // A head cut off while it was written, after a log without
            // trailer: its bytes are no head; the log before keeps them as
            // its records, as they stand (how many events they make is
            // not checked), and the walk reports them.
            RingLayout r;
            r.log(Trend(9, 0), false, false);
            r.eventsUnchecked();
            r.put(HeaderBytes(Trend(10, 0)).left(60));
            r.nextPage();
            r.log(Trend(11, 0));
            QTest::newRow("head cut off while written") << r.done(0, false);
        }
    }
    void everyLogHeadIsStored()
    {
        QFETCH(TrendImage, image);
        bool cleared = false;
        RunAutomatic(image.image, cleared, [&](frmMain &w) {
            DbSession db(w.DatabasePath);
            QSqlQuery q = db.select(QStringLiteral("SELECT SeqNo, Names, FolderID, Dates, Dcount, Types FROM Log_head "
                                                   "WHERE Types IN (1, 9) ORDER BY SeqNo"));
            QList<StoredTrend> stored;
            while (q.next()) {
                StoredTrend t;
                t.date = q.value(3).toDouble();
                t.types = q.value(5).toInt();
                t.events = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Interval_Event WHERE RelNo = ?"),
                                     {q.value(0)})
                               .toInt();
                t.closed = db.scalar(QStringLiteral("SELECT Gas1Avr FROM Log_head WHERE SeqNo = ?"), {q.value(0)})
                               .toDouble() != -101;
                const QFileInfo trend(modTrendFile::TrendFilePath(q.value(2).toString(), q.value(1).toString()));
                t.samples = trend.exists() ? int(modTrendFile::TrendRecordCount(trend.size())) : 0;
                QCOMPARE(q.value(4).toInt(), t.samples + t.events);
                stored << t;
            }
            QCOMPARE(stored.size(), image.trends.size());
            for (qsizetype k = 0; k < stored.size(); ++k) {
                QCOMPARE(stored[k].date, image.trends[k].date);
                QCOMPARE(stored[k].types, image.trends[k].types);
                QCOMPARE(stored[k].samples, image.trends[k].samples);
                if (image.trends[k].events >= 0)
                    QCOMPARE(stored[k].events, image.trends[k].events);
                QCOMPARE(stored[k].closed, image.trends[k].closed);
            }
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types NOT IN (1, 9)")).toLongLong(),
                     image.otherLogs);
            const auto lines = DownloadLog::Lines(w.controlAs<QTextEdit>(QStringLiteral("rtbLog")));
            const bool red = std::any_of(lines.cbegin(), lines.cend(), [](const DownloadLog::Line &l) {
                return l.colour == DownloadLog::Failed && !l.text.isEmpty();
            });
            QCOMPARE(red, !image.whole);
            if (image.whole) {
                QVERIFY(!lines.isEmpty());
                QCOMPARE(lines.first().text, modMain::ResText(5410).trimmed());
            } else {
                QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const DownloadLog::Line &l) {
                    return l.text == modMain::ResText(5421).trimmed();
                }));
            }
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(cleared, image.whole);
    }

    // Two frames nobody asked for come just before the answer to the last
    // block of the automatic download, and the block's last 38 bytes come
    // some milliseconds late. That image is neither stored nor cleared: the
    // repeat stores every row of the detector's image, and the detector is
    // cleared only after that clean read.
    void strayFramesBeforeTheLastBlock_data()
    {
        kmtest::AddStrayTailRows();
    }
    void strayFramesBeforeTheLastBlock()
    {
        QFETCH(bool, complete);
        QFETCH(int, lateMs);
        const QByteArray image = DetectorImage().bytes();
        const int last = complete ? 1023 : LastBlockOfFastWalk(image);
        QVERIFY(last > 0);
        const QByteArray block = "EP,R," + QByteArray::number(last, 16).toUpper().rightJustified(4, '0');
        const QByteArray stray = kmtest::TwoStrayFrames();
        QCOMPARE(stray.size(), 38);
        // The detector's clock as the PC's: no clock warning.
        km::ManualClock clock(QDateTime(QDate(2026, 1, 12), QTime(10, 30)));
        km::ScopedClock scoped(&clock);
        RunScript script;
        script.complete = complete;
        script.clock = &clock;
        script.line = [&](DetectorEmulator &emu) { emu.lateTail(block, stray, stray.size(), lateMs); };
        bool cleared = false;
        QList<QByteArray> requests;
        RunAutomatic(image, cleared, [&](frmMain &w) {
            DbSession db(w.DatabasePath);
            QCOMPARE(db.scalar(QString::fromLatin1(kStoredRows)).toLongLong(), kDetectorImageRows);
            const auto lines = DownloadLog::Lines(w.controlAs<QTextEdit>(QStringLiteral("rtbLog")));
            QVERIFY(!lines.isEmpty());
            QCOMPARE(lines.first().text, modMain::ResText(5410).trimmed());
        }, &requests, script);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(cleared);
        // The block was read again, and the clearing came after that read.
        const qsizetype first = requests.indexOf(block);
        const qsizetype again = requests.indexOf(block, first + 1);
        QVERIFY(first >= 0);
        QVERIFY(again > first);
        QVERIFY(requests.indexOf("XC,W,") > again);
    }

    void automaticDownloadStoresClearsAndSwitchesOff()
    {
        bool cleared = false;
        QList<QByteArray> requests;
        RunAutomatic(DetectorImage().bytes(), cleared, [&](frmMain &w) {
            DbSession db(w.DatabasePath);
            QCOMPARE(db.scalar(QString::fromLatin1(kStoredRows)).toLongLong(), kDetectorImageRows);
            QVERIFY(QFile::exists(modTrendFile::TrendFilePath(QStringLiteral("03/24"),
                                                              QStringLiteral("iv05140709_SN0001"))));
            const auto lines = DownloadLog::Lines(w.controlAs<QTextEdit>(QStringLiteral("rtbLog")));
            QVERIFY(!lines.isEmpty());
            QCOMPARE(lines.first().text, modMain::ResText(5410).trimmed());
            QCOMPARE(lines.first().colour, DownloadLog::AutoResult);
        }, &requests);
        QVERIFY(cleared);
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(),
                            [](const QByteArray &r) { return r.startsWith("EP,R,"); }));
    }
};

KM_TEST_MAIN_CLASS(TestDownloadEndToEnd)
#include "tst_DownloadEndToEnd.moc"
