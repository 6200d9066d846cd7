#include "DownloadRig.h"
#include "link/uclKmif.h"
#include "support/DetectorEmulator.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <QRegularExpression>

#include <array>
#include <functional>
#include <optional>

using namespace downloadrig;

namespace {

// The stored rows a download is judged by, one figure each.
const std::array<const char *, 10> kTables{
    "SELECT COUNT(*) FROM Log_head WHERE Types IN (1, 9)", // interval trends
    "SELECT COUNT(*) FROM Log_head WHERE Types = 2",  // alarm trends
    "SELECT TOTAL(Dcount) FROM Log_head WHERE Types = 2", // their samples
    "SELECT COUNT(*) FROM Log_head WHERE Types = 11", // snapshots
    "SELECT COUNT(*) FROM Log_head WHERE Types = 13", // leak checks
    "SELECT COUNT(*) FROM Alarm_Event",
    "SELECT COUNT(*) FROM Trouble_Event",
    "SELECT COUNT(*) FROM Power_Event",
    "SELECT COUNT(*) FROM cHistory",
    "SELECT COUNT(*) FROM Bump",
};
enum Table { IntervalTrends, AlarmTrends, AlarmSamples, Snapshots, LeakChecks, AlarmEvents, TroubleEvents, PowerEvents, Calibrations, Bumps };
using Rows = std::array<int, kTables.size()>;

// An image laid out record by record, keeping count of the rows each record
// must store.
class Image {
public:
    QByteArray bytes() const { return m_b.bytes(); }
    const Rows &rows() const { return m_rows; }

    // An alarm trend in sector `sector` of the ring, its samples in the same
    // sector; samples 0 leaves it cut before its first sample.
    void alarmTrend(int sector, const QByteArray &date, int samples, quint16 base = 100)
    {
        Header h = Gases();
        h.logNo = quint16(sector);
        h.date = date;
        const qint32 at = 0x10000 + sector * 0x3000;
        m_b.write(at, HeaderBytes(h));
        for (int k = 0; k < samples; ++k)
            m_b.write(at + 384 + k * 16, AlarmSample(0x0F, {quint16(base + k), 209, 0, 0, 0}));
        ++m_rows[AlarmTrends];
        m_rows[AlarmSamples] += 720;
    }
    // An interval trend of one gas and one sample on page `page` of the ring.
    void intervalTrend(int page, const QByteArray &date, quint16 word)
    {
        Header h;
        h.serial = "SN71600042";
        h.gases = {GasEntry{}};
        h.date = date;
        m_b.write(0x40000 + page * 0x100, HeaderBytes(h) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, word, 5) +
                                               TrailerBytes({Statistic{0x20, word, word, word}}, date));
        ++m_rows[IntervalTrends];
    }
    // A head cut off after its first bytes while it was written.
    void cutAlarmHead(int sector, const QByteArray &bytes) { m_b.write(0x10000 + sector * 0x3000, bytes); }

    // A snapshot (lunchBreak 0) of the clean-air readings, or a leak check
    // (2, PEAK) reading word, in block k of the snapshot area.
    void snapshot(int k, const QByteArray &date, quint8 mode = 0, quint16 word = 0)
    {
        Header h = Gases();
        h.logNo = quint16(k);
        h.date = date;
        h.lunchBreak = mode;
        QByteArray readings;
        if (mode == 0) {
            for (quint16 w : {word, quint16(209), quint16(0), quint16(0)})
                readings += Word(w) + char(0);
            readings += QByteArray(3, char(0xFF));
        } else {
            readings = Word(word) + char(0) + char(0);
        }
        m_b.write(0x30000 + k * 0x100, HeaderBytes(h) + QByteArray(2, '\0') + readings);
        ++m_rows[mode == 0 ? Snapshots : LeakChecks];
    }

    // An alarm- or trouble-event block at address with its pairs.
    void events(qint32 at, const QByteArray &date, const QList<std::pair<quint8, quint8>> &pairs)
    {
        Header h = Gases();
        h.date = date;
        m_b.write(at, EventBlock(h, pairs));
        m_rows[at < 0x60000 ? AlarmEvents : TroubleEvents] += int(pairs.size());
    }
    void power(int k, const QByteArray &date, int count = -1)
    {
        m_b.write(k * 0x100, PowerBlock(quint16(count < 0 ? k : count), date, quint8(count < 0 ? k % 2 : 1)));
        ++m_rows[PowerEvents];
    }
    // A calibration (bump false) or bump-test block of one entry for gas 0.
    void history(int k, const QByteArray &date, bool bump, quint16 before = 0, quint16 after = 500)
    {
        Header h = Gases();
        h.date = date;
        const QByteArray entry = bump ? char(0x70) + Word(before) + Word(after) + char(1)
                                      : char(0x60) + Word(before) + Word(after);
        m_b.write(0x70000 + k * 0x100, HeaderBytes(h) + QByteArray(2, '\0') + entry + char(0xFF));
        ++m_rows[bump ? Bumps : Calibrations];
    }

private:
    static Header Gases()
    {
        Header h;
        h.serial = "SN71600042";
        h.gases = {GasEntry{0x02, "CH4", 1000, 0, 0x11}, GasEntry{0x03, "O2", 250, 0, 0x01},
                   GasEntry{0x04, "H2S", 300, 0, 0x20}, GasEntry{0x05, "CO", 500, 0, 0x20}};
        return h;
    }

    ImageBuilder m_b;
    Rows m_rows{};
};

QByteArray Undated() { return QByteArray(6, '\0'); }
QByteArray At8() { return DateBytes(2024, 5, 1, 8, 0, 0); }
QByteArray Dated(int k) { return DateBytes(2024, 5, 1 + k / 1440, k / 60 % 24, k % 60, 0); }

QList<int> Range(int from, int to)
{
    QList<int> r;
    for (int b = from; b <= to; ++b)
        r << b;
    return r;
}

// One shape of the table: what the detector holds, and, when the second
// download sees more of it (later), what that one holds.
struct Shape {
    Image first;
    std::optional<Image> later;
    Rows laterRows{}; // what the database holds after the second download, when not later's own rows
    // The blocks of [areaFirst, areaLast] the fast download must ask for, in order.
    int areaFirst = 0, areaLast = -1;
    QList<int> area;
    // A serial-log line that must follow the alarm trends' fail line, when not empty.
    QString reason;
    bool whole = true; // every record is stored, so the detector may be cleared
};

QList<int> AreaBlocks(const QList<QByteArray> &requests, int first, int last)
{
    QList<int> out;
    for (const QByteArray &r : requests)
        if (r.startsWith("EP,R,"))
            if (const int b = r.mid(5).toInt(nullptr, 16); b >= first && b <= last)
                out << b;
    return out;
}

// What one automatic run ended with.
struct Outcome {
    Rows rows{};
    bool cleared = false;
    QList<QByteArray> requests;
    QStringList serialLog;
};

// One automatic run of the real main window in the start folder dir, against
// the emulator holding image; removal: "Automatic Data Removal" on.
void RunAutomatic(const TempDataFolder &dir, const QByteArray &image, bool removal, Outcome &out)
{
    QFile::remove(dir.file(QStringLiteral("SerialLog.log")));
    QDir(dir.file(QStringLiteral("ErrorLogs"))).removeRecursively();
    RunScript script;
    script.removal = removal;
    RunAutomaticIn(dir.path(), image, script, [&out](frmMain &w, DetectorEmulator &emu) {
        out.cleared = emu.requests().contains("XC,W,");
        out.requests = emu.requests();
        DbSession db(w.DatabasePath);
        for (size_t k = 0; k < kTables.size(); ++k)
            out.rows[k] = int(db.scalar(QString::fromLatin1(kTables[k])).toLongLong());
    });
    // A failed import moves the serial log to ErrorLogs and starts a new one.
    QStringList files;
    const QDir archive(dir.file(QStringLiteral("ErrorLogs")));
    for (const QString &name : archive.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
        files << archive.filePath(name);
    files << dir.file(QStringLiteral("SerialLog.log"));
    for (const QString &path : std::as_const(files)) {
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly))
            continue;
        // Each line starts with the time it was written.
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
        for (QString line : QString::fromUtf8(log.readAll()).split(QRegularExpression(QStringLiteral("\r?\n"))))
            out.serialLog << line.remove(time);
    }
}

QString RowsText(const Rows &rows)
{
    QStringList parts;
    for (int n : rows)
        parts << QString::number(n);
    return parts.join(u' ');
}

} // namespace

Q_DECLARE_METATYPE(Shape)

// Images downloaded in automatic mode through the real main window and the
// emulator, each twice into one database: every record of an image is
// stored however much it looks like another, the second download adds only
// what the first did not store, and the fast download reads what the
// detector holds whether or not it is cleared afterwards.
class TestWholeImageDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyRecordOfTheImageIsStored_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<bool>("removal");
        QList<std::pair<QByteArray, Shape>> shapes;
        auto add = [&](const char *name, const std::function<void(Shape &)> &build) {
            Shape s;
            build(s);
            shapes.append({name, s});
        };

        // A detector whose clock was never set dates every record 00.
        add("two calibration entries of no date", [](Shape &s) {
            s.first.history(0, Undated(), false);
            s.first.history(1, Undated(), false);
            s.later = s.first;
            s.later->history(2, Undated(), false); // one more alike: only it is added
        });
        add("three bump-test entries of no date", [](Shape &s) {
            for (int k = 0; k < 3; ++k)
                s.first.history(k, Undated(), true);
        });
        add("calibration entries of no date with other readings", [](Shape &s) {
            s.first.history(0, Undated(), false, 0, 500);
            s.later = s.first;
            s.later->history(1, Undated(), false, 0, 498);
        });
        add("two alarm-event blocks of no date with the same CH4 ALARM pair", [](Shape &s) {
            s.first.events(0x50000, Undated(), {{0x70, 0x03}});
            s.first.events(0x50100, Undated(), {{0x70, 0x03}});
        });
        add("three trouble-event blocks of no date", [](Shape &s) {
            for (int k = 0; k < 3; ++k)
                s.first.events(0x60000 + k * 0x100, Undated(), {{0x7F, 0x02}});
        });
        add("two snapshots of no date reading clean air", [](Shape &s) {
            s.first.snapshot(0, Undated());
            s.first.snapshot(1, Undated());
        });
        add("two leak checks of no date", [](Shape &s) {
            s.first.snapshot(0, Undated(), 2, 12);
            s.first.snapshot(1, Undated(), 2, 12);
        });
        add("two alarm-trend heads of no date cut before their first sample", [](Shape &s) {
            s.first.alarmTrend(0, Undated(), 0);
            s.first.alarmTrend(1, Undated(), 0);
        });
        // A record of no date is stored already only where everything the
        // image gives of it is: a detector cleared after the first download
        // has written a new one that differs in its log number alone.
        add("alarm-trend heads of no date told apart by their log number", [](Shape &s) {
            s.first.alarmTrend(0, Undated(), 0);
            s.later.emplace();
            s.later->alarmTrend(1, Undated(), 0);
            s.laterRows = s.later->rows();
            s.laterRows[AlarmTrends] = 2;
            s.laterRows[AlarmSamples] = 1440;
        });
        add("snapshots of no date told apart by their log number", [](Shape &s) {
            s.first.snapshot(0, Undated());
            s.later.emplace();
            s.later->snapshot(1, Undated());
            s.laterRows = s.later->rows();
            s.laterRows[Snapshots] = 2;
        });
        // A clock reset to the same time gives equal start times.
        add("three alarm trends at one time with other samples", [](Shape &s) {
            for (int k = 0; k < 3; ++k)
                s.first.alarmTrend(k, At8(), 720, quint16(100 * (k + 1)));
        });
        add("three snapshots at one time", [](Shape &s) {
            for (int k = 0; k < 3; ++k)
                s.first.snapshot(k, At8(), 0, quint16(k));
        });
        add("three calibration entries at one time", [](Shape &s) {
            for (int k = 0; k < 3; ++k)
                s.first.history(k, At8(), false, 0, quint16(500 + k));
        });
        add("three power-on events at one time with the same count", [](Shape &s) {
            for (int k = 0; k < 3; ++k)
                s.first.power(k, At8(), 7);
        });
        add("two interval trends at one time with other samples", [](Shape &s) {
            s.first.intervalTrend(0, At8(), 209);
            s.first.intervalTrend(1, At8(), 208);
        });
        add("alarm-event blocks at one time, two then three", [](Shape &s) {
            for (int k = 0; k < 2; ++k)
                s.first.events(0x50000 + k * 0x100, At8(), {{0x70, 0x03}});
            s.later = s.first;
            s.later->events(0x50200, At8(), {{0x70, 0x03}});
        });

        // The newer half of a halved area is read without removal too.
        add("alarm events: 128 blocks in the first half, 10 in the second", [](Shape &s) {
            for (int k = 0; k < 138; ++k)
                s.first.events(0x50000 + k * 0x100, Dated(k), {{0x70, 0x03}, {0x71, 0x02}});
            s.areaFirst = 640;
            s.areaLast = 767;
            s.area = Range(640, 711); // 704 filled: 705-709, then three blocks not filled
        });
        add("power events: 128 in the first half, 6 in the second", [](Shape &s) {
            for (int k = 0; k < 134; ++k)
                s.first.power(k, Dated(k));
            s.areaLast = 127;
            s.area = Range(0, 69);
        });
        add("power events: 128 in the first half, 1 in the second", [](Shape &s) {
            for (int k = 0; k < 129; ++k)
                s.first.power(k, Dated(k));
            s.areaLast = 127;
            s.area = Range(0, 64); // block 64 half filled: nothing more to read
        });
        add("trouble events: 128 blocks in the first half, 4 in the second", [](Shape &s) {
            for (int k = 0; k < 132; ++k)
                s.first.events(0x60000 + k * 0x100, Dated(k), {{0x7F, 0x02}});
            s.areaFirst = 768;
            s.areaLast = 895;
            s.area = Range(768, 836);
        });
        add("histories: 128 blocks in the first half, 2 in the second", [](Shape &s) {
            for (int k = 0; k < 130; ++k)
                s.first.history(k, Dated(k), k % 2 == 1);
            s.areaFirst = 896;
            s.areaLast = 1023;
            s.area = Range(896, 963);
        });
        add("histories: first half in use, second half blank", [](Shape &s) {
            for (int k = 0; k < 5; ++k)
                s.first.history(k, Dated(k), false);
            s.areaFirst = 896;
            s.areaLast = 1023;
            s.area = {896, 897, 898, 899, 900, 960}; // 898 half filled: three not filled, then 960 blank
        });

        // A head cut while it was written is refused, and says why.
        add("alarm-trend head cut after its first 2 bytes", [](Shape &s) {
            s.first.alarmTrend(0, At8(), 720);
            s.first.cutAlarmHead(1, QByteArray("\xEE\xEE", 2));
            s.reason = QStringLiteral("The alarm trend at 77824 names sample sector 65535, outside the ring.");
            s.whole = false;
        });
        add("alarm-trend head cut after its first 3 bytes", [](Shape &s) {
            s.first.alarmTrend(0, At8(), 720);
            s.first.cutAlarmHead(1, QByteArray("\xEE\xEE\x00", 3));
            s.reason = QStringLiteral("The alarm trend at 77824 names sample sector 255, outside the ring.");
            s.whole = false;
        });

        for (const auto &[name, shape] : std::as_const(shapes))
            for (bool removal : {true, false})
                QTest::addRow("%s, %s", name.constData(), removal ? "with removal" : "without removal")
                    << shape << removal;
    }
    void everyRecordOfTheImageIsStored()
    {
        QFETCH(Shape, shape);
        QFETCH(bool, removal);
        TempDataFolder dir;
        for (int pass = 1; pass <= 2; ++pass) {
            const Image &image = pass == 2 && shape.later ? *shape.later : shape.first;
            const bool ownRows = pass == 1 || shape.laterRows == Rows{};
            Outcome o;
            RunAutomatic(dir, image.bytes(), removal, o);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(RowsText(o.rows), RowsText(ownRows ? image.rows() : shape.laterRows));
            QCOMPARE(o.cleared, removal && shape.whole);
            if (shape.areaLast >= 0)
                QCOMPARE(AreaBlocks(o.requests, shape.areaFirst, shape.areaLast), shape.area);
            if (!shape.reason.isEmpty()) {
                const qsizetype at = o.serialLog.indexOf(QStringLiteral("---Alarm Trend Download Fail Line---"));
                QVERIFY(at >= 0);
                QCOMPARE(o.serialLog.value(at + 1), shape.reason);
            }
        }
    }

    // An interval ring that starts on a later page, after erased ones, lies
    // past where the fast download stops reading the area by records: the
    // download reads the rest of the area before it goes on to the next, so
    // every log is stored whether or not the detector is cleared, and a
    // clearing comes only after every block was read.
    void ringPastTheFastReadIsStored_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::newRow("with removal") << true;
        QTest::newRow("without removal") << false;
    }
    void ringPastTheFastReadIsStored()
    {
        QFETCH(bool, removal);
        Image image;
        for (int k = 0; k < 8; ++k)
            image.intervalTrend(0x40 + k, Dated(k), quint16(200 + k));
        TempDataFolder dir;
        Outcome o;
        RunAutomatic(dir, image.bytes(), removal, o);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(RowsText(o.rows), RowsText(image.rows()));
        QCOMPARE(o.cleared, removal);
        QCOMPARE(AreaBlocks(o.requests, 512, 640), QList<int>({639}) + Range(512, 638) + QList<int>({640}));
        if (removal)
            QVERIFY(AreaBlocks(o.requests.mid(o.requests.indexOf("XC,W,")), 0, 1023).isEmpty());
    }
};

KM_TEST_MAIN_CLASS(TestWholeImageDownload)
#include "tst_WholeImageDownload.moc"
