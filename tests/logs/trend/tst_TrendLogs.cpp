#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modTrendFile.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsIntervals.h"
#include "support/ChainRing.h"
#include "support/ImageBuilder.h"
#include "support/PreparedDatabase.h"
#include "support/RandomRingCheck.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <ctime>
#include <utility>

using namespace imagebuild;

Q_DECLARE_METATYPE(imagebuild::EarlyPageEnd)
Q_DECLARE_METATYPE(imagebuild::LogEnd)

namespace {

double Start() { return modDate::MakeDate(2024, 3, 5, 14, 7, 9); }

Header OneGasHeader()
{
    Header h;
    h.gases = {GasEntry{}};
    return h;
}

qint64 Rows(const QString &sql, const QVariantList &values = {})
{
    DbSession db(modMain::DatabasePath());
    return db.scalar(sql, values).toLongLong();
}

QList<modTrendFile::TrendRecord> TrendRecords(const QString &folderId, const QString &names)
{
    QFile f(modTrendFile::TrendFilePath(folderId, names));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return modTrendFile::ReadTrendRecords(f);
}

// One interval log whose data runs from page 0x4FE00 over the ring's last
// page into 0x40000, with a blank page after it (a ring wrapped inside).
ImageBuilder WrappedIntervalImage()
{
    ImageBuilder b;
    QByteArray first = HeaderBytes(OneGasHeader());
    first += QByteArray("\xEE\xEE", 2) + ValueRecord(0, 209, 1) + EventRecord(0, 5, 2);
    for (int k = 1; k < 10; ++k)
        first += ValueRecord(0, quint16(209 + k), 1);
    b.write(0x4FE00, first);
    QByteArray second;
    for (int k = 0; k < 64; ++k)
        second += ValueRecord(0, quint16(300 + k), 1);
    b.write(0x4FF00, second);
    QByteArray third;
    for (int k = 0; k < 5; ++k)
        third += ValueRecord(0, quint16(400 + k), 1);
    third += TrailerBytes({Statistic{0x20, 250, 404, 209}}, DateBytes(2024, 3, 5, 15, 26, 9));
    b.write(0x40000, third);
    return b;
}

// A trend file of the log named names in 03/24 with the values on all channels.
void WriteTrend(const QString &names, const QList<float> &values)
{
    if (values.isEmpty())
        return;
    QFile f(modTrendFile::TrendFilePath(QStringLiteral("03/24"), names, true));
    if (!f.open(QIODevice::ReadWrite))
        return;
    for (qsizetype k = 0; k < values.size(); ++k)
        for (qint16 ch = 1; ch <= 5; ++ch)
            modTrendFile::PutTrendValue(qint32(k + 1), f, ch, values[k], modDate::AddSeconds(Start(), k * 60));
}

bool Import(const QString &imagePath, clsIntervals &logs)
{
    logs.setModelName(QStringLiteral("KM-7160"));
    const bool walked = logs.ReadBinaryLog(imagePath);
    for (int i = 1; i <= logs.Count(); ++i)
        logs.Item(i)->Update();
    return walked;
}

bool Import(const QString &imagePath, clsAlarms &logs)
{
    logs.setModelName(QStringLiteral("KM-7160"));
    const bool walked = logs.ReadBinaryLog(imagePath);
    for (int i = 1; i <= logs.Count(); ++i)
        logs.Item(i)->Update();
    return walked;
}

// Nine alarm trends in a ring whose sector 4 is blank; the sector-5 log
// counts its samples on gas 0, the sector-2 log names a sample sector
// outside the ring.
ImageBuilder WrappedAlarmImage()
{
    ImageBuilder b;
    for (int s = 0; s < 10; ++s) {
        if (s == 4)
            continue;
        Header h = OneGasHeader();
        h.logNo = quint16(s == 2 ? 12 : s);
        h.date = DateBytes(2024, 3, 5, 14, s, 0);
        const qint32 sector = 0x10000 + s * 0x3000;
        b.write(sector, HeaderBytes(h));
        for (int k = 1; k <= 720; ++k)
            b.write(sector + 384 + (k - 1) * 16, AlarmSample(s == 5 ? 0x01 : 0x00, {quint16(k), 0, 0, 0, 0}));
    }
    return b;
}

// A log of a detector with CH4 and O2 (and CO, H2S and CO2 with five gases)
// started on 5 September 2024 at 09:minute:00, one sample a minute.
Header DetectorHeader(int gases, int minute)
{
    Header h;
    h.serial = "SN71600042";
    h.date = DateBytes(2024, 9, 5, 9, minute, 0);
    h.gases = {GasEntry{0x02, "CH4", 1000, 0, 0x11}, GasEntry{0x03, "O2", 250, 0, 0x01}};
    if (gases == 5)
        h.gases << GasEntry{0x04, "CO", 500, 0, 0x20} << GasEntry{0x05, "H2S", 1000, 0, 0x21}
                << GasEntry{0x06, "CO2", 500, 0, 0x02};
    return h;
}

// A whole log of CH4 and O2 started at 09:40 with two samples of CH4, which
// the walk must still find after what a test lays out before it.
QByteArray LogAfter()
{
    return HeaderBytes(DetectorHeader(2, 40)) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 55, 2) +
           TrailerBytes({Statistic{0x20, 55, 55, 55}, Statistic{0x21, 209, 209, 209}}, DateBytes(2024, 9, 5, 9, 45, 0));
}

// The CO log of a new user's detector, started on 5 March 2024 at
// 10:minute:00.
Header CoHeader(const QByteArray &user, const QByteArray &station, const QByteArray &serial, int minute)
{
    return CoOnlyHeader(user, station, serial, DateBytes(2024, 3, 5, 10, minute, 0));
}

// A log of the given header: its data block of samples of each gas, and
// its trailer unless cut; the pieces as the detector writes them.
QList<QByteArray> LogPieces(const Header &h, int samples, bool cut = false)
{
    QList<QByteArray> pieces{HeaderBytes(h), QByteArray("\xEE\xEE", 2)};
    QList<Statistic> stats;
    for (const GasEntry &gas : h.gases) {
        const int slot = (gas.code & 0x0F) - 2;
        stats << Statistic{quint8(0x20 + slot), 100, 110, 90};
        for (int k = 0; k < samples; ++k)
            pieces << ValueRecord(slot, quint16(90 + k % 20), 1);
    }
    if (!cut)
        pieces << TrailerBytes(stats, DateBytes(2024, 3, 5, 23, 0, 0));
    return pieces;
}

// A log's samples of every gas.
int Samples(const clsInterval &log)
{
    int n = 0;
    for (int g = 0; g < 5; ++g)
        n += log.SampleCounter(g);
    return n;
}

// What differs between the logs read and each log's samples, events and
// trailer (closed or not), in ring order; empty when nothing does.
QString LogsDiffer(const clsIntervals &logs, const QList<int> &samples, const QList<int> &events,
                   const QList<bool> &closed)
{
    for (int k = 0; k < logs.Count(); ++k) {
        const clsInterval *log = logs.Item(k + 1);
        const bool isClosed = log->GasBaseInfo(3).toDouble() != modDate::EmptyImageDate;
        if (Samples(*log) != samples[k] || log->EventCount() != events[k] || isClosed != closed[k])
            return QStringLiteral("log %1: %2 samples, %3 events, %4; wanted %5, %6, %7")
                .arg(k + 1)
                .arg(Samples(*log))
                .arg(log->EventCount())
                .arg(isClosed ? QLatin1String("closed") : QLatin1String("open"))
                .arg(samples[k])
                .arg(events[k])
                .arg(closed[k] ? QLatin1String("closed") : QLatin1String("open"));
    }
    return {};
}

// Lays the pieces out from 0x40000 on as the detector fills its pages: a
// piece that does not fit in the rest of a page starts the next page, and
// the rest of the page stays erased.
ImageBuilder Paged(const QList<QByteArray> &pieces)
{
    ImageBuilder b;
    b.write(0x40000, LaidOut(pieces));
    return b;
}

} // namespace

class TestTrendLogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerLayout_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("endCode");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("sampling");
        QTest::newRow("no gas, scale words") << QList<int>{} << 0x08 << 81 << 0;
        QTest::newRow("no gas, no scale words") << QList<int>{} << 0x09 << 68 << 0;
        QTest::newRow("five gases") << QList<int>{0x02, 0x03, 0x04, 0x05, 0x06} << 0x08 << 211 << 0;
        QTest::newRow("last bar-hole code decides") << QList<int>{0x02, 0x43} << 0x28 << 133 << 1;
        QTest::newRow("last normal code decides") << QList<int>{0x42, 0x03} << 0x48 << 133 << 0;
        QTest::newRow("0x2n codes leave sampling") << QList<int>{0x22} << 0x08 << 107 << 0;
        QTest::newRow("slot 5 is taken") << QList<int>{0x47} << 0x08 << 107 << 1;
        QTest::newRow("0x32 ends the list") << QList<int>{0x32} << 0x08 << 68 << 0;
    }
    void headerLayout()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, endCode);
        Header h;
        for (int c : codes)
            h.gases << GasEntry{quint8(c)};
        h.endCode = quint8(endCode);
        const QByteArray block = QByteArray(7, '\0') + HeaderBytes(h) + QByteArray(3, '\0');
        clsInterval rec;
        qint32 st = 7;
        QVERIFY(rec.SetHeader(block, st));
        QTEST(st - 7, "end");
        QTEST(int(rec.header().Sampling), "sampling");
        QCOMPARE(rec.header().Dates, codes == QList<int>{0x32} ? 2.0 : Start());
    }

    void headerFields()
    {
        Header h;
        GasEntry lel{0x03, "LEL", 5000, 0, 0x12, 0xDDDD, 0xFEFE, 0xFFFF, 0xDDFF, 53249};
        GasEntry ppm{0x04, "CO", 500, 0, 0x20, 25, 50, 200, 25, 10};
        h.gases = {lel, ppm};
        h.user = QByteArray(16, '\0');
        h.serial = QByteArray("  ABCDEFGHIJKL\x03", 15);
        h.scale = {0xDDDD, 0xFEFE, 1, 2, 3, 4};
        const QByteArray block = HeaderBytes(h);

        clsInterval trend;
        qint32 st = 0;
        trend.SetHeader(block, st);
        QCOMPARE(trend.GasListInfo(1, 3).toInt(), 2);
        QCOMPARE(trend.GasListInfo(1, 4).toString(), QStringLiteral("%LEL"));
        QCOMPARE(trend.GasListInfo(1, 1).toFloat(), 50.0f);
        QCOMPARE(trend.GasListInfo(1, 11).toFloat(), -121.0f);
        QCOMPARE(trend.GasListInfo(1, 12).toFloat(), -118.0f);
        QCOMPARE(trend.GasListInfo(1, 13).toFloat(), -101.0f);
        QCOMPARE(trend.GasListInfo(1, 14).toFloat(), float(0xDDFF / 100.0));
        QCOMPARE(trend.GasListInfo(1, 15).toFloat(), 501.0f);
        QCOMPARE(trend.GasListInfo(2, 15).toFloat(), -121.0f); // not a %LEL channel
        QCOMPARE(trend.GasListInfo(0, 3).toInt(), -101);
        QCOMPARE(trend.GasListInfo(0, 10).toBool(), false);
        QVERIFY(!trend.GasListInfo(5, 0).isValid());
        QVERIFY(IsLogNull(trend.GasListInfo(0, 16)));
        QCOMPARE(trend.GasBaseInfo(6).toString(), QString(16, QLatin1Char('-')));
        QCOMPARE(trend.GasBaseInfo(8).toString(), QStringLiteral("ABCDEFGHIJKL"));
        QCOMPARE(trend.GasBaseInfo(0).toString(), QStringLiteral("iv05140709_ABCDEFGHIJKL        "));
        QCOMPARE(trend.GasBaseInfo(9).toString(), QStringLiteral("03/24"));
        QCOMPARE(trend.GasBaseInfo(14).toInt(), -121);
        QCOMPARE(trend.GasBaseInfo(15).toInt(), 0xFEFE);

        // The event logs read the same block with DD DD as a plain scale word.
        LogHeader events;
        HeaderRules rules;
        rules.ScaleDdMarker = false;
        st = 0;
        ParseLogHeader(block, st, events, rules);
        QCOMPARE(events.Scale[0], 0xDDDD);

        clsAlarm alarm;
        h.date = QByteArray(6, char(0xFF));
        st = 0;
        alarm.SetHeader(HeaderBytes(h), st);
        QCOMPARE(alarm.GasBaseInfo(0).toString(), QStringLiteral("al01000000_ABCDEFGHIJKL        "));
        QCOMPARE(alarm.GasBaseInfo(9).toString(), QStringLiteral("01/00"));
        QVERIFY(IsLogNull(alarm.GasBaseInfo(3)));
        QVERIFY(!alarm.setGasBaseInfo(1, 40000));
        QVERIFY(alarm.setGasBaseInfo(14, 3.5));
        QCOMPARE(alarm.GasBaseInfo(14).toInt(), 4);
    }

    void logNameInAnHourSkippedByDaylightSaving()
    {
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        Header h;
        h.date = DateBytes(2024, 3, 31, 2, 30, 0);
        clsAlarm rec;
        qint32 st = 0;
        rec.SetHeader(HeaderBytes(h), st);
        qputenv("TZ", oldTz);
        tzset();
        QCOMPARE(rec.GasBaseInfo(0).toString(), QStringLiteral("al31023000_SN0001"));
        QCOMPARE(rec.GasBaseInfo(9).toString(), QStringLiteral("03/24"));
    }

    void setData_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("advance");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("events");
        QTest::newRow("repeat 0 writes nothing") << ValueRecord(0, 100, 0) << true << 4 << 0 << 0;
        QTest::newRow("repeat 3") << ValueRecord(0, 100, 3) << true << 4 << 3 << 0;
        QTest::newRow("value for slot 15 refused") << ValueRecord(15, 100, 1) << false << 4 << 0 << 0;
        QTest::newRow("event for every named gas shares a row") << EventRecord(15, 10, 2) << true << 4 << 0 << 1;
        QTest::newRow("event of an unnamed gas dropped") << EventRecord(1, 10, 2) << true << 4 << 0 << 0;
        QTest::newRow("station change carries 16 characters")
            << EventRecord(0, 0, 60, "ST99") << true << 20 << 0 << 1;
        QTest::newRow("event slot 9 refused") << EventRecord(9, 0, 2) << false << 4 << 0 << 0;
    }
    void setData()
    {
        QFETCH(QByteArray, record);
        Header h;
        h.gases = {GasEntry{0x02}, GasEntry{0x04, "CO", 500, 0, 0x20}};
        clsInterval rec;
        qint32 st = 0;
        rec.SetHeader(HeaderBytes(h), st);
        const QByteArray page = QByteArray(3, '\0') + record + QByteArray(4, char(0xFF));
        st = 3;
        QTEST(rec.SetData(page, st), "ok");
        QTEST(st - 3, "advance");
        QTEST(rec.SampleCounter(0), "samples");
        QTEST(rec.EventCount(), "events");
        if (rec.EventCount() == 1 && record.size() == 4 && (quint8(record.at(2)) & 0x0F) == 15) {
            QCOMPARE(rec.GasEvent(0, 0).toFloat(), -104.0f);
            QCOMPARE(rec.GasEvent(2, 0).toFloat(), -104.0f);
            QCOMPARE(rec.EventDateTimes(0), modDate::AddSeconds(Start(), 10));
        }
        if (record.size() == 20)
            QCOMPARE(rec.ComEvent(0).toString(), QStringLiteral("ST99") + QString(12, QLatin1Char(' ')));
    }

    void intervalTrendAcrossTheWrap()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        QVERIFY(WrappedIntervalImage().save(db.imagePath()));

        clsIntervals logs;
        QVERIFY(Import(db.imagePath(), logs));
        QCOMPARE(logs.Count(), 1);
        clsInterval *log = logs.Item(QStringLiteral("327168 L"));
        QVERIFY(log);
        QVERIFY2(!log->Error(), qPrintable(log->ErrorText()));
        QCOMPARE(log->SampleCounter(0), 79);
        QCOMPARE(log->EventDateTimes(0), modDate::AddSeconds(Start(), 65));
        QCOMPARE(log->GasListInfo(0, 5).toFloat(), 40.4f);
        QCOMPARE(log->GasBaseInfo(3).toDouble(), modDate::MakeDate(2024, 3, 5, 15, 26, 9));

        const QString names = QStringLiteral("iv05140709_SN0001");
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 1 AND Dcount = 80 AND Names = ?"),
                      {names}),
                 1);
        // An event without common data stores '', not NULL.
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Interval_Event WHERE RelNo = 1 AND Gas1Event = -104 "
                                     "AND Gas2Event = -101 AND CommonData = ''")),
                 1);
        const auto records = TrendRecords(QStringLiteral("03/24"), names);
        QCOMPARE(records.size(), 79);
        QCOMPARE(records[10].Values[0], 30.0f); // first sample of the ring's last page
        QCOMPARE(records[78].Values[0], 40.4f); // last sample, after the wrap
        QCOMPARE(records[78].Date, modDate::AddSeconds(Start(), 79 * 60));
        QCOMPARE(records[0].Values[1], -101.0f);

        // A second import of the same image adds nothing.
        clsIntervals again;
        QVERIFY(Import(db.imagePath(), again));
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 1);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Interval_Event")), 1);

        // Read back.
        clsInterval rec;
        rec.setSeqNo(1);
        rec.setModelName(QStringLiteral("KM-7160"));
        QVERIFY(rec.ReLoad());
        QCOMPARE(rec.DataCount(), 79);
        QCOMPARE(rec.GasValue(0, 78).toFloat(), 40.4f);
        QCOMPARE(rec.EventCount(), 1);
        QCOMPARE(rec.GasListInfo(0, 0).toString(), QStringLiteral("O2"));
        QCOMPARE(rec.GasListInfo(1, 0).toString(), QStringLiteral(" "));
        QCOMPARE(rec.getOrder(), 1);
        QCOMPARE(rec.getOrder(), -1); // the event lies 5 s after the first sample
        QCOMPARE(rec.getOrder(), 2);

        // A log that is not there leaves nothing of the last one.
        rec.setSeqNo(42);
        QVERIFY(!rec.ReLoad());
        QVERIFY(!rec.ErrorText().isEmpty());
        QCOMPARE(rec.DataCount(), 0);
        QCOMPARE(rec.EventCount(), 0);
        QCOMPARE(rec.GasBaseInfo(0).toString(), QString());
        rec.setSeqNo(1);
        rec.setModelName(QStringLiteral("OTHER"));
        QVERIFY(!rec.ReLoad());
    }

    void twoLogsInOnePageStayTwo()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        Header a = OneGasHeader();
        a.endCode = 0x09;
        Header b2 = a;
        b2.date = DateBytes(2024, 3, 5, 16, 0, 0);
        const QByteArray trailer =
            TrailerBytes({Statistic{0x20, 0xFFFF, 0xFFFF, 0xFFFF}}, DateBytes(2024, 3, 5, 15, 0, 0));
        ImageBuilder b;
        b.write(0x40000, HeaderBytes(a) + trailer + HeaderBytes(b2) + trailer);
        QVERIFY(b.save(db.imagePath()));
        clsIntervals logs;
        QVERIFY(Import(db.imagePath(), logs));
        QCOMPARE(logs.Count(), 2);
        QVERIFY(logs.Item(QStringLiteral("262144 L")));
        QVERIFY(logs.Item(QStringLiteral("262268 L")));
        // Logs without a data block are stored with no samples.
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Dcount = 0")), 2);
    }

    // The byte four after a data block's EE EE is the gas byte of its first
    // record: 00 for an event of gas slot 0, the kind byte of a log head; so
    // is the unused byte of a trailer that follows an empty data block at
    // once. Such a block is data of the log being read, never a log of its own.
    void dataBlockIsNeverTakenForAHead_data()
    {
        QTest::addColumn<int>("gases");
        QTest::addColumn<QByteArray>("first"); // the data block's first record
        QTest::addColumn<int>("samples");      // samples of each of CH4 and O2 after it
        QTest::addColumn<int>("eventSlot");    // -1: no event
        QTest::addColumn<float>("status");
        QTest::addColumn<QString>("common");
        const QByteArray alarm0 = EventRecord(0, 30, 2);
        QTest::newRow("gas-0 event first") << 2 << alarm0 << 4 << 0 << -104.0f << QString();
        QTest::newRow("gas-1 event first") << 2 << EventRecord(1, 30, 2) << 4 << 1 << -104.0f << QString();
        QTest::newRow("gas-0 event first, head running to the page end")
            << 5 << alarm0 << 4 << 0 << -104.0f << QString();
        QTest::newRow("gas-0 station change first")
            << 2 << EventRecord(0, 30, 60, "ST02") << 4 << 0 << -182.0f << QStringLiteral("ST02            ");
        QTest::newRow("gas-0 event alone") << 2 << alarm0 << 0 << 0 << -104.0f << QString();
        QTest::newRow("no samples") << 2 << QByteArray() << 0 << -1 << 0.0f << QString();
        QTest::newRow("no samples, head running to the page end") << 5 << QByteArray() << 0 << -1 << 0.0f << QString();
    }
    void dataBlockIsNeverTakenForAHead()
    {
        QFETCH(int, gases);
        QFETCH(QByteArray, first);
        QFETCH(int, samples);
        QFETCH(int, eventSlot);
        QFETCH(float, status);
        QFETCH(QString, common);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const QByteArray marker("\xEE\xEE", 2);
        const QByteArray trailer =
            TrailerBytes({Statistic{0x20, 101, 103, 100}}, DateBytes(2024, 9, 5, 9, 25, 0));
        QList<QByteArray> pieces{HeaderBytes(DetectorHeader(gases, 20))};
        QList<QByteArray> data;
        for (int k = 0; k < samples; ++k)
            data << ValueRecord(0, quint16(100 + k), 1) << ValueRecord(1, 209, 1);
        if (first.isEmpty() && data.isEmpty())
            pieces << marker + trailer; // the marker followed at once by the trailer
        else
            pieces << marker + first << data << trailer;
        // A second log after it, which the walk must still find.
        pieces << HeaderBytes(DetectorHeader(2, 40)) << marker + ValueRecord(0, 55, 2) << trailer;
        QVERIFY(Paged(pieces).save(db.imagePath()));

        const QString names = QStringLiteral("iv05092000_SN71600042");
        const double start = modDate::MakeDate(2024, 9, 5, 9, 20, 0);
        const int events = eventSlot >= 0 ? 1 : 0;
        for (int round = 0; round < 2; ++round) { // a second import adds nothing
            clsIntervals logs;
            QVERIFY2(Import(db.imagePath(), logs), qPrintable(logs.MessageString()));
            QCOMPARE(logs.Count(), 2);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 2);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Names = ? AND Dates = ? AND Dcount = ? "
                                         "AND SerialNo = 'SN71600042' AND FolderID = '09/24' AND Interval = 60 "
                                         "AND Gas1Max = 10.3 AND Last = ?"),
                          {names, start, samples + events, modDate::MakeDate(2024, 9, 5, 9, 25, 0)}),
                     1);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Names = 'iv05094000_SN71600042' "
                                         "AND Dcount = 2")),
                     1);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Interval_Event")), events);
        }
        if (events) {
            DbSession s(modMain::DatabasePath());
            QSqlQuery q = s.select(QStringLiteral("SELECT * FROM Interval_Event WHERE RelNo = 1"));
            QVERIFY(q.next());
            QCOMPARE(q.value(QStringLiteral("Datetimes")).toDouble(), modDate::AddSeconds(start, 30));
            for (int g = 0; g < 5; ++g)
                QCOMPARE(q.value(QStringLiteral("Gas%1Event").arg(g + 1)).toFloat(), g == eventSlot ? status : -101.0f);
            QCOMPARE(q.value(QStringLiteral("CommonData")).toString(), common);
        }
        const auto records = TrendRecords(QStringLiteral("09/24"), names);
        QCOMPARE(records.size(), samples);
        for (int k = 0; k < samples; ++k) {
            QCOMPARE(records[k].Date, modDate::AddSeconds(start, (k + 1) * 60));
            QCOMPARE(records[k].Values[0], float((100 + k) / 10.0));
            QCOMPARE(records[k].Values[1], 20.9f);
        }
        QVERIFY(QFileInfo(modTrendFile::TrendFilePath(QStringLiteral("09/24"), names)).exists() == (samples > 0));
    }

    // A block in the form of a log head is a log whatever its texts and date
    // hold (an impossible date is stored as none), even where its bytes
    // begin like records; records that pass for a gas list and a date stay
    // data; a block that is neither is placed nowhere, and the walk says so.
    void headIsJudgedByItsStructure_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("isLog");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<double>("date");
        const double start = modDate::MakeDate(2024, 9, 5, 9, 20, 0);
        Header h = DetectorHeader(2, 20);
        h.date = DateBytes(2024, 13, 5, 9, 20, 0);
        QTest::newRow("impossible date") << HeaderBytes(h) << true << false << 2.0;
        h = DetectorHeader(2, 20);
        h.serial = QByteArray(20, char(0xFF));
        QTest::newRow("erased serial number") << HeaderBytes(h) << true << false << start;
        h = DetectorHeader(2, 20);
        h.user = QByteArray("\x02\x01\x05", 3);
        QTest::newRow("control bytes in the user ID") << HeaderBytes(h) << true << false << start;
        h = DetectorHeader(2, 20);
        h.gases[1].name = QByteArray("O\x85", 2);
        QTest::newRow("control byte in a gas name") << HeaderBytes(h) << true << false << start;
        // Zero IDs read as events of gas slot 0 up to the erased serial number.
        h = DetectorHeader(2, 20);
        h.user = h.station = {};
        h.serial = QByteArray(20, char(0xFF));
        h.date = QByteArray(6, '\0');
        QTest::newRow("IDs never set, no date") << HeaderBytes(h) << true << false << 2.0;
        // Numbered EE EE: its first bytes take the form of an empty data block.
        h = DetectorHeader(2, 20);
        h.logNo = 0xEEEE;
        h.date = QByteArray(6, '\0');
        QTest::newRow("numbered EE EE, no date") << HeaderBytes(h) << true << false << 2.0;
        h = DetectorHeader(2, 20);
        h.endCode = 0x32;
        QTest::newRow("gas list ended by 32") << HeaderBytes(h) << false << true << 0.0;
        QTest::newRow("gas list erased") << HeaderBytes(DetectorHeader(2, 20)).left(60) + QByteArray(8, char(0xFF))
                                         << false << true << 0.0;
        // Records whose bytes at +60 and +86 take the form of a gas code and
        // the end code 09, and then of the date 2005-01-02 10:11:00.
        QByteArray records("\xEE\xEE", 2);
        records += EventRecord(0, 30, 2);
        while (records.size() < 58)
            records += ValueRecord(0, 0x0101, 1);
        records += EventRecord(2, 30, 2);
        while (records.size() < 86)
            records += ValueRecord(0, 0x0101, 1);
        records += EventRecord(1, 0x0905, 2) + EventRecord(0, 0x0A0B, 2);
        for (int k = 0; k < 4; ++k)
            records += ValueRecord(0, 0x0101, 1);
        QTest::newRow("records in the form of a dated head") << records << false << false << 0.0;
    }
    void headIsJudgedByItsStructure()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, isLog);
        QFETCH(bool, reported);
        QFETCH(double, date);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const QByteArray trailer =
            TrailerBytes({Statistic{0x20, 101, 103, 100}, Statistic{0x21, 209, 209, 209}},
                         DateBytes(2024, 9, 5, 9, 25, 0));
        ImageBuilder b;
        b.write(0x40000, block + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 100, 3) + trailer);
        b.write(0x40100, HeaderBytes(DetectorHeader(2, 40)) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 55, 2) +
                             trailer);
        QVERIFY(b.save(db.imagePath()));
        for (int round = 0; round < 2; ++round) { // a second import adds nothing
            clsIntervals logs;
            QVERIFY2(Import(db.imagePath(), logs) == !reported, qPrintable(logs.MessageString()));
            QCOMPARE(logs.MessageString().contains(QStringLiteral("262144")), reported);
            QCOMPARE(logs.Count(), isLog ? 2 : 1);
            QVERIFY(logs.Item(QStringLiteral("262400 L")));
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), isLog ? 2 : 1);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Names = 'iv05094000_SN71600042'")), 1);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Dates = ? AND Dcount = 3"), {date}),
                     isLog ? 1 : 0);
        }
    }

    // Samples met after a log's trailer with no head of their own are
    // stored under no log: the import says where they are and is not whole,
    // so the detector is not cleared; the logs around them are stored.
    void samplesOfNoLogAreReported()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const QByteArray marker("\xEE\xEE", 2);
        const QByteArray trailer =
            TrailerBytes({Statistic{0x20, 101, 103, 100}}, DateBytes(2024, 9, 5, 9, 25, 0));
        ImageBuilder b;
        b.write(0x40000, HeaderBytes(DetectorHeader(2, 20)) + marker + ValueRecord(0, 100, 3) + trailer);
        b.write(0x40100, marker + ValueRecord(0, 77, 3) + ValueRecord(0, 78, 3) + trailer);
        b.write(0x40200, HeaderBytes(DetectorHeader(2, 40)) + marker + ValueRecord(0, 55, 2) + trailer);
        QVERIFY(b.save(db.imagePath()));
        clsIntervals logs;
        QVERIFY(!Import(db.imagePath(), logs));
        QVERIFY2(logs.MessageString().contains(QStringLiteral("belong to no log head (first at 262400)")),
                 qPrintable(logs.MessageString()));
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 2);
    }

    // A detector may log a state this program has no name for: an event of
    // a gas the log lists (or of all gases) is its log's data whatever its
    // status index holds. The log is stored whole with the event, its status
    // read as none (-101), nothing is reported, and the next log is found.
    void eventOfAStatusNoIndexNamesIsData_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("opensTheBlock");
        QTest::addColumn<int>("slot");      // where a named status lands; -1 none
        QTest::addColumn<float>("status");
        QTest::addColumn<qint64>("seconds"); // after the log's start
        QTest::newRow("index 11, gas 1") << EventRecord(1, 6, 11) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 11, all gases") << EventRecord(15, 6, 11) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 15, gas 3") << EventRecord(3, 6, 15) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 24, all gases") << EventRecord(15, 6, 24) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 31, gas 0") << EventRecord(0, 6, 31) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 41, gas 2") << EventRecord(2, 6, 41) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 47, all gases") << EventRecord(15, 6, 47) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 61, gas 1") << EventRecord(1, 6, 61) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 255, all gases") << EventRecord(15, 6, 255) << false << -1 << 0.0f << qint64(10 * 60 + 6);
        QTest::newRow("index 11, gas 0, opening the block") << EventRecord(0, 6, 11) << true << -1 << 0.0f << qint64(6);
        QTest::newRow("index 200, all gases, opening the block")
            << EventRecord(15, 6, 200) << true << -1 << 0.0f << qint64(6);
        QTest::newRow("named index 5, gas 1") << EventRecord(1, 6, 5) << false << 1 << -107.0f << qint64(10 * 60 + 6);
    }
    void eventOfAStatusNoIndexNamesIsData()
    {
        QFETCH(QByteArray, event);
        QFETCH(bool, opensTheBlock);
        QFETCH(int, slot);
        QFETCH(float, status);
        QFETCH(qint64, seconds);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        Header h = DetectorHeader(5, 20);
        h.gases.removeLast(); // CH4, O2, CO and H2S
        QList<QByteArray> pieces{HeaderBytes(h)};
        // Records as the detector lays them out: none cut by a page's end.
        pieces << QByteArray("\xEE\xEE", 2) + (opensTheBlock ? event : QByteArray());
        for (int k = 0; k < 20; ++k) {
            if (k == 10 && !opensTheBlock)
                pieces << event;
            for (int g = 0; g < 4; ++g)
                pieces << ValueRecord(g, quint16(100 + k), 1);
        }
        QList<Statistic> stats;
        for (int g = 0; g < 4; ++g)
            stats << Statistic{quint8(0x20 + g), 110, 119, 100};
        pieces << TrailerBytes(stats, DateBytes(2024, 9, 5, 9, 41, 0));
        pieces << HeaderBytes(DetectorHeader(2, 50)) << QByteArray("\xEE\xEE", 2) + ValueRecord(0, 55, 2)
               << TrailerBytes({Statistic{0x20, 55, 55, 55}, Statistic{0x21, 209, 209, 209}},
                               DateBytes(2024, 9, 5, 9, 52, 0));
        QVERIFY(Paged(pieces).save(db.imagePath()));

        const double start = modDate::MakeDate(2024, 9, 5, 9, 20, 0);
        clsIntervals logs;
        QVERIFY2(Import(db.imagePath(), logs), qPrintable(logs.MessageString()));
        QCOMPARE(logs.MessageString(), QString());
        QCOMPARE(logs.Count(), 2);
        for (int g = 0; g < 4; ++g)
            QCOMPARE(logs.Item(1)->SampleCounter(g), 20);
        QCOMPARE(logs.Item(2)->SampleCounter(0), 2);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Dates = ? AND Dcount = 21 AND Last = ?"),
                      {start, modDate::MakeDate(2024, 9, 5, 9, 41, 0)}),
                 1);
        DbSession s(modMain::DatabasePath());
        QSqlQuery q = s.select(QStringLiteral("SELECT * FROM Interval_Event"));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("Datetimes")).toDouble(), modDate::AddSeconds(start, seconds));
        for (int g = 0; g < 5; ++g)
            QCOMPARE(q.value(QStringLiteral("Gas%1Event").arg(g + 1)).toFloat(), g == slot ? status : -101.0f);
        QVERIFY(!q.next());
    }

    // A short data block that opens with an event of gas slot 0, and its
    // trailer: from the block's EE EE on, the bytes read as a head too, its
    // gas list from the trailer's statistics and its end in the erased bytes
    // after them. Taken as a head it would swallow the trailer, so it is
    // data, whatever status the event's index names.
    void trailerInsideTheBytesOfAHeadReading_data()
    {
        QTest::addColumn<int>("statusIndex");
        QTest::addColumn<float>("status");
        QTest::newRow("index 11, no status") << 11 << -101.0f;
        QTest::newRow("index 2, alarm") << 2 << -104.0f;
    }
    void trailerInsideTheBytesOfAHeadReading()
    {
        QFETCH(int, statusIndex);
        QFETCH(float, status);
        const QByteArray head = HeaderBytes(DetectorHeader(2, 20));
        QByteArray block = QByteArray("\xEE\xEE", 2) + EventRecord(0, 20, statusIndex);
        for (int k = 0; k < 6; ++k)
            block += ValueRecord(0, quint16(100 + k), 1) + ValueRecord(1, 209, 1);
        // Read as a head, the block's byte +60 (the first average's low
        // byte) is the gas code 02, and +86 (the second MaxDate's minute) the
        // list end code 08; the head's date and last byte are erased bytes.
        QCOMPARE(block.size(), 54);
        block += TrailerBytes({Statistic{0x20, 0x0102, 105, 100}, Statistic{0x21, 209, 209, 209,
                                                                           DateBytes(2024, 9, 5, 9, 8, 0)}},
                              DateBytes(2024, 9, 5, 9, 26, 0));
        QCOMPARE(quint8(block.at(60)), quint8(0x02));
        QCOMPARE(quint8(block.at(86)), quint8(0x08));
        ImageBuilder b;
        b.write(0x40000, head + block);
        b.write(0x40100, LogAfter());
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(b.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), 2);
        QCOMPARE(logs.Item(1)->SampleCounter(0), 6);
        QCOMPARE(logs.Item(1)->SampleCounter(1), 6);
        QCOMPARE(logs.Item(1)->EventCount(), 1);
        QCOMPARE(logs.Item(1)->GasEvent(0, 0).toFloat(), status);
        QCOMPARE(logs.Item(1)->GasBaseInfo(3).toDouble(), modDate::MakeDate(2024, 9, 5, 9, 26, 0));
        QVERIFY(logs.Item(QStringLiteral("262400 L")));
    }

    // A head whose own bytes hold another head reading: a numbered EE EE, or
    // EE EE in its user ID at a record's place, then the form of a gas list
    // in its gas names. That reading ends inside the head, where nothing
    // agrees with it, so it swallows nothing: the head is a log with its
    // samples, and nothing is reported.
    void headHoldingAnotherHeadReading_data()
    {
        QTest::addColumn<quint16>("logNo");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("at"); // where the other reading's gas list and its end code stand in the names
        QTest::newRow("numbered EE EE") << quint16(0xEEEE) << QByteArray("1") << 1;
        QTest::newRow("EE EE in the user ID") << quint16(7) << QByteArray("1\xEE\xEE\x00\x07") << 5;
    }
    void headHoldingAnotherHeadReading()
    {
        QFETCH(quint16, logNo);
        QFETCH(QByteArray, user);
        QFETCH(int, at);
        Header h = DetectorHeader(2, 20);
        h.logNo = logNo;
        h.user = user;
        h.gases[0].name = QByteArray("CH4\0\0\0\0\0", 8);
        h.gases[0].name[at] = char(0x02); // a gas code
        h.gases[1].name = QByteArray("O2\0\0\0\0\0", 7);
        h.gases[1].name[at] = char(0x09); // a list end code
        const QByteArray marker("\xEE\xEE", 2);
        const QByteArray trailer =
            TrailerBytes({Statistic{0x20, 101, 103, 100}, Statistic{0x21, 209, 209, 209}}, DateBytes(2024, 9, 5, 9, 25, 0));
        ImageBuilder b;
        // A log cut off before it, so a log is open where the head comes.
        b.write(0x40000, HeaderBytes(DetectorHeader(2, 10)) + marker + ValueRecord(0, 99, 2));
        b.write(0x40100, HeaderBytes(h) + marker + ValueRecord(0, 100, 3) + ValueRecord(1, 209, 3) + trailer);
        b.write(0x40200, LogAfter());
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(b.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), 3);
        const clsInterval *log = logs.Item(QStringLiteral("262400 L"));
        QVERIFY(log);
        QCOMPARE(log->SampleCounter(0), 3);
        QCOMPARE(log->SampleCounter(1), 3);
        QCOMPARE(logs.Item(1)->SampleCounter(0), 2);
    }

    // Every failure of the walk is reported with the cause it found, at the
    // block where it found it; the logs around it are kept.
    void walkNamesTheCauseItFound_data()
    {
        QTest::addColumn<QByteArray>("ring"); // from 0x40000 on
        QTest::addColumn<QString>("cause");
        const QByteArray marker("\xEE\xEE", 2);
        const QByteArray head = HeaderBytes(DetectorHeader(2, 20));
        const QString at = QString::number(0x40000 + head.size());
        const QByteArray trailer =
            TrailerBytes({Statistic{0x20, 101, 103, 100}, Statistic{0x21, 209, 209, 209}}, DateBytes(2024, 9, 5, 9, 25, 0));
        QTest::newRow("a value of a gas the log does not list")
            << head + marker + ValueRecord(0, 100, 2) + ValueRecord(3, 100, 2) + trailer
            << QStringLiteral("1 block(s) of the interval trend hold records of a gas their log does not list "
                              "(first at %1)").arg(at);
        QTest::newRow("an event of a gas the log does not list")
            << head + marker + ValueRecord(0, 100, 2) + EventRecord(4, 6, 2) + trailer
            << QStringLiteral("hold records of a gas their log does not list (first at %1)").arg(at);
        // A station-ID change of 20 bytes that the page's end cuts.
        QByteArray cut = head + marker;
        while (cut.size() < 0xF4)
            cut += ValueRecord(0, 100, 1);
        cut = (cut + EventRecord(0, 6, 60, "ST02")).left(0x100) + ValueRecord(1, 209, 1) + trailer;
        QTest::newRow("a record cut by its page's end")
            << cut << QStringLiteral("hold a record cut off by the end of its page (first at %1)").arg(at);
        QTest::newRow("bytes after the erased end of a page's data")
            << head + marker + ValueRecord(0, 100, 2) + QByteArray(8, char(0xFF)) + ValueRecord(1, 209, 1) +
                   QByteArray(0x100 - (head.size() + 2 + 4 + 8 + 4), char(0xFF)) + ValueRecord(1, 209, 1) + trailer
            << QStringLiteral("hold bytes after the erased end of a page's data (first at %1)").arg(at);
    }
    void walkNamesTheCauseItFound()
    {
        QFETCH(QByteArray, ring);
        QFETCH(QString, cause);
        ImageBuilder b;
        b.write(0x40000, ring);
        // The next log on the page after.
        const qint32 next = 0x40000 + qint32((ring.size() + 0xFF) & ~0xFF);
        b.write(next, LogAfter());
        clsIntervals logs;
        QVERIFY(!logs.ReadBinaryLog(b.image()));
        QVERIFY2(logs.MessageString().contains(cause), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), 2);
        QVERIFY(logs.Item(QStringLiteral("262144 L")));
        QVERIFY(logs.Item(QStringLiteral("%1 L").arg(next)));
    }

    // A log cut off without its trailer keeps only its own samples: a head
    // right after a short data block starts the next log, even where the
    // block's bytes and the head's letters together take the form of a head
    // that begins at the block.
    void logWithoutTrailerKeepsOnlyItsOwnSamples()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        QByteArray block = QByteArray("\xEE\xEE", 2) + EventRecord(0, 30, 2);
        for (int k = 0; k < 5; ++k)
            block += ValueRecord(0, quint16(100 + k), 1);
        // The fourteenth letter of its station ID stands 60 bytes on from
        // the block's start, where a head's first gas code does, and is one.
        Header next = DetectorHeader(2, 40);
        next.station = "PLANT-NUMBER-C";
        const QByteArray trailer = TrailerBytes({Statistic{0x20, 101, 103, 100}}, DateBytes(2024, 9, 5, 9, 45, 0));
        ImageBuilder b;
        b.write(0x40000, HeaderBytes(DetectorHeader(2, 20)) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 99, 1));
        b.write(0x40100, block + HeaderBytes(next) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 55, 2) + trailer);
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(b.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), 2);
        QCOMPARE(logs.Item(1)->SampleCounter(0), 6);
        QCOMPARE(logs.Item(1)->EventCount(), 1);
        QCOMPARE(logs.Item(2)->GasBaseInfo(7).toString(), QStringLiteral("PLANT-NUMBER-C"));
        QCOMPARE(logs.Item(2)->SampleCounter(0), 2);
    }

    // Rings laid out as the detector writes them, from a fixed seed: heads
    // of 1 to 5 gases whose number, IDs, serial number, gas names and date
    // hold any bytes, logs without data, with an empty data block or with
    // data blocks of value and event records of every status index, many of them
    // starting with an event of gas slot 0. Every head makes its log and
    // every sample lands in its own log.
    void headsAndDataOfRandomRingsStayApart()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        QRandomGenerator rng(7160);
        auto any = [&](int n) {
            QByteArray b;
            for (int k = 0; k < n; ++k)
                b.append(char(rng.bounded(256)));
            return b;
        };
        auto pick = [&](std::initializer_list<QByteArray> texts) { return *(texts.begin() + rng.bounded(int(texts.size()))); };
        // A word whose high byte is neither EE nor FF (the walk reads those as a block or the end of a page).
        auto word = [&](int below) {
            const quint16 w = quint16(rng.bounded(below));
            return (w >> 8) == 0xEE || (w >> 8) == 0xFF ? quint16(0x0905) : w;
        };
        // Every status index, those that name no status among them.
        QList<int> statuses;
        for (int k = 0; k < 256; ++k)
            statuses << k;
        const quint8 ends[] = {0x08, 0x09, 0x28, 0x29, 0x48, 0x49};
        for (int ring = 0; ring < 200; ++ring) {
            ImageBuilder b;
            qint32 at = 0x40000;
            QList<std::array<int, 5>> expected;
            for (bool full = false; !full;) {
                Header h;
                const int n = 1 + rng.bounded(5);
                h.logNo = rng.bounded(8) ? quint16(rng.bounded(65536)) : quint16(0xEEEE);
                h.kind = rng.bounded(2) ? 0x00 : 0x40;
                h.user = pick({any(16), QByteArray(16, char(0xFF)), QByteArray(), "0123456789012345", "USER07"});
                h.station = pick({any(16), QByteArray()});
                h.serial = pick({any(20), QByteArray(20, char(0xFF)), "SN0001"});
                const quint8 base = pick({"\x02", "\x22", "\x42"}).at(0);
                for (int g = 0; g < n; ++g)
                    h.gases << GasEntry{quint8(base + g), pick({any(10), "GAS"}), quint16(rng.bounded(65536)), 0,
                                        quint8(rng.bounded(3) << 4 | rng.bounded(3))};
                h.endCode = ends[rng.bounded(6)];
                h.date = pick({DateBytes(2000 + rng.bounded(100), 1 + rng.bounded(12), 1 + rng.bounded(28),
                                         rng.bounded(24), rng.bounded(60), rng.bounded(60)),
                               any(6), QByteArray(6, '\0')});
                std::array<int, 5> counts{};
                auto event = [&](int g) {
                    const int status = statuses[rng.bounded(int(statuses.size()))];
                    return EventRecord(g, word(rng.bounded(4) ? 900 : 65536), status, status == 60 ? any(16) : QByteArray());
                };
                auto value = [&] {
                    const int g = rng.bounded(n), repeat = 1 + rng.bounded(3);
                    counts[size_t(g)] += repeat;
                    return ValueRecord(g, word(65536), repeat);
                };
                QList<QByteArray> pieces{HeaderBytes(h)};
                const int form = rng.bounded(4); // 0 no data block, 1 an empty one, else data
                if (form == 1)
                    pieces << QByteArray("\xEE\xEE", 2);
                for (int block = 0; form >= 2 && block < 1 + rng.bounded(2); ++block) {
                    pieces << QByteArray("\xEE\xEE", 2) + (rng.bounded(2) ? event(0) : value());
                    for (int k = rng.bounded(120); k > 0; --k)
                        pieces << (rng.bounded(4) ? value() : event(rng.bounded(2) ? 15 : rng.bounded(n)));
                }
                if (form == 1 || rng.bounded(5)) {
                    QList<Statistic> stats;
                    for (int g = 0; g < n; ++g)
                        stats << Statistic{quint8(0x20 + g), 150, 900, 100};
                    const QByteArray trailer = TrailerBytes(stats, DateBytes(2024, 3, 5, 15, 0, 0));
                    if (form == 1)
                        pieces.last() += trailer; // an empty data block closed at once
                    else
                        pieces << trailer;
                }
                // Laid out as the detector does, while the ring up to its blank last page has room.
                qint32 end = at;
                QList<qint32> places;
                for (const QByteArray &p : pieces) {
                    end = PiecePlace(end, p.size());
                    places << end;
                    end += qint32(p.size());
                }
                full = end > 0x4FF00;
                if (!full) {
                    for (qsizetype k = 0; k < pieces.size(); ++k)
                        b.write(places[k], pieces[k]);
                    at = end;
                    expected << counts;
                }
            }
            clsIntervals logs;
            QVERIFY2(logs.ReadBinaryLog(b.image()), qPrintable(QStringLiteral("ring %1: %2").arg(ring).arg(logs.MessageString())));
            QCOMPARE(logs.Count(), expected.size());
            for (int k = 0; k < logs.Count(); ++k)
                for (int g = 0; g < 5; ++g)
                    QCOMPARE(logs.Item(k + 1)->SampleCounter(g), expected[k][size_t(g)]);
        }
    }

    // Rings as new users' detectors hold them (support/RandomRings.h), from a
    // fixed seed, half with realistic and half with random ID bytes: every
    // log is found at its head with its samples, events, statistics and end
    // date, none is made up, and no ring is reported, but where a ring holds
    // one of the two shapes whose block nothing tells apart from a head,
    // which the walk keeps as a head and reports. A cut or newest log whose
    // last gas-0-first block's records end where its head reading ends
    // reports its cause, and that log alone may lose the block to the head
    // kept, a log made up for it; so does such a block of a log written
    // over, the ring's first that reads as a head, a log made up for it. A
    // head of a detector never set up, cut after itself after a cut log (or
    // the records of one written over), may report a head whose last bytes
    // are erased; it is the head it reads as, and nothing is lost. Every
    // shape of the generator's logs occurs in the sample.
    void everyLogOfRandomRingsIsReadWhole()
    {
        // A log whose last gas-0-first block's records end where its head
        // reading ends, and what stands right there: the cause each such log
        // brings, of the log before the block or of a log written over.
        const QString endingThere = QStringLiteral("its last gas-0-first block ending where its head reading ends");
        const QString writtenOverEnding = QStringLiteral(
            "the last gas-0-first block of a log written over ending where its head reading ends");
        struct Tie {
            QString after; // what the report says of the data's last record and what stands after both
            QStringList logShapes;
            QString ringShape;
        };
        const QList<Tie> ties{
            {QStringLiteral("ends where the head ends, erased bytes after both"),
             {QStringLiteral("cut, ") + endingThere, QStringLiteral("newest, ") + endingThere},
             writtenOverEnding},
            {QStringLiteral("ends where the head ends, the next log head right after both"),
             {QStringLiteral("cut, ") + endingThere + QStringLiteral(", the next head right after it")},
             writtenOverEnding + QStringLiteral(", the next head right after it")},
            {QStringLiteral("ends where the head ends, a trailer of the head's gases right after both"),
             {QStringLiteral("closed, ") + endingThere + QStringLiteral(", its trailer right after it")},
             writtenOverEnding + QStringLiteral(", its trailer right after it")},
            // No shape plants it: a head cut after itself whose bytes read so.
            {QStringLiteral("ends in the erased bytes after the head, erased bytes after both"), {}, {}}};
        auto tieCause = [](const Tie &tie, bool writtenOver) {
            return QStringLiteral("read both as a log head and as data of %1 whose last record %2, and what follows "
                                  "agrees with both")
                .arg(writtenOver ? QStringLiteral("a log written over") : QStringLiteral("the log before them"),
                     tie.after);
        };
        const QStringList erasedHead{
            QStringLiteral("read both as a log head whose last bytes are erased and as data of the log before them, "
                           "and what follows agrees with both"),
            QStringLiteral("read both as a log head whose last bytes are erased and as data of a log written over, "
                           "and what follows agrees with both")};
        const QLatin1String bareHead("a never-set-up head cut after itself after a cut log");
        static const QRegularExpression causeOf(
            QStringLiteral("^\\d+ block\\(s\\) of the interval trend (.*) \\(first at \\d+\\); they were read as log "
                           "heads\\.$"));
        QRandomGenerator rng(53);
        QSet<QString> shapes, ringShapes;
        int logs = 0;
        for (int r = 0; r < 100; ++r) {
            const randomrings::Ring ring = randomrings::MakeRing(rng, r % 2 == 1);
            const randomrings::Outcome o = randomrings::Check(ring);
            const bool whole = o.lost == 0 && o.madeUp == 0;
            // The causes the ring's ties must bring, and how many logs they
            // may swap for a head.
            QStringList needed;
            int swappable = 0, bare = 0;
            for (const Tie &tie : ties) {
                for (const randomrings::Log &log : ring.logs)
                    if (std::any_of(tie.logShapes.cbegin(), tie.logShapes.cend(),
                                    [&log](const QString &shape) { return log.shapes.contains(shape); })) {
                        needed << tieCause(tie, false);
                        ++swappable;
                    }
                if (!tie.ringShape.isEmpty() && ring.shapes.contains(tie.ringShape)) {
                    needed << tieCause(tie, true);
                    ++swappable;
                }
            }
            for (const randomrings::Log &log : ring.logs)
                bare += log.shapes.join(u'\n').contains(bareHead) ? 1 : 0;
            const QString ringText = QStringLiteral("ring %1: %2\n%3").arg(r).arg(o.message, o.faults.join(u'\n'));
            QStringList causes;
            for (const QString &line : o.message.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                const QRegularExpressionMatch m = causeOf.match(line);
                QVERIFY2(m.hasMatch(), qPrintable(ringText));
                causes << m.captured(1);
            }
            QCOMPARE(o.reported, !causes.isEmpty());
            for (const QString &cause : std::as_const(needed))
                QVERIFY2(causes.contains(cause), qPrintable(cause + QLatin1Char('\n') + ringText));
            // A tie of a genuine head with no data of its own is reported
            // too, every log read right.
            for (const QString &cause : std::as_const(causes)) {
                const bool tie = std::any_of(ties.cbegin(), ties.cend(), [&](const Tie &t) {
                    return cause == tieCause(t, false) || cause == tieCause(t, true);
                });
                QVERIFY2(needed.contains(cause) || (tie && whole) || (erasedHead.contains(cause) && bare),
                         qPrintable(ringText));
            }
            for (const QString &fault : o.faults)
                QVERIFY2(fault.contains(endingThere), qPrintable(ringText));
            QVERIFY2(o.madeUp <= swappable, qPrintable(ringText));
            logs += o.built;
            for (const randomrings::Log &log : ring.logs)
                for (const QString &shape : log.shapes)
                    shapes.insert(shape);
            for (const QString &shape : ring.shapes)
                ringShapes.insert(shape);
        }
        QVERIFY(logs > 1000);
        const QString crossing = QStringLiteral("a gas-0-first block whose head reading crosses a page filled exactly");
        for (const QString &shape : {QStringLiteral("EE EE in the user ID"),
                                     QStringLiteral("an event of a status no index names"),
                                     QStringLiteral("cut after its EE EE"), QStringLiteral("cut after its head"),
                                     QStringLiteral("alarm levels set"),
                                     QStringLiteral("longer than three pages after a cut log"),
                                     QStringLiteral("an ID empty or filled with zero bytes, blanks or erased bytes"),
                                     QStringLiteral("an ID padded with zero bytes or blanks"),
                                     QStringLiteral("cut inside its records"),
                                     QStringLiteral("empty data block before its trailer"),
                                     QStringLiteral("a detector never set up"),
                                     QStringLiteral("cut after its EE EE in a page's last bytes"),
                                     QStringLiteral("opens with a gas-0 event"), QStringLiteral("short 1-gas log"),
                                     QStringLiteral("trailer of an unset clock"), QStringLiteral("undated"),
                                     QStringLiteral("the ring's oldest head after records ending in EE"),
                                     QStringLiteral("the ring's oldest head after records"),
                                     QStringLiteral("opens with a gas-0 event, its page ending before a station-ID change"),
                                     QStringLiteral("opens with a gas-0 event, its page ending before its trailer"),
                                     QStringLiteral("opens with a gas-0 event, its page ending before a record"),
                                     QStringLiteral("a later data block opens with a gas-0 event, its page ending before "
                                                    "a record"),
                                     QStringLiteral("a later data block opens with a gas-0 event, its page ending before "
                                                    "a station-ID change"),
                                     QStringLiteral("a later data block opens with a gas-0 event, its page ending before "
                                                    "its trailer"),
                                     QStringLiteral("a page ending early, closed"),
                                     QStringLiteral("a page ending early, cut, the next head after it"),
                                     QStringLiteral("a page ending early, newest without a trailer"),
                                     QStringLiteral("readings of clean air"),
                                     crossing + QStringLiteral(", its codes from events"),
                                     crossing + QStringLiteral(", its codes from a station ID"),
                                     crossing + QStringLiteral(", its codes from event offsets"),
                                     crossing + QStringLiteral(", the log's first data block"),
                                     crossing + QStringLiteral(", a later data block"),
                                     crossing + QStringLiteral(", closed"),
                                     crossing + QStringLiteral(", cut, the next head right after it"),
                                     crossing + QStringLiteral(", newest, nothing after it"),
                                     QStringLiteral("cut, ") + endingThere, QStringLiteral("newest, ") + endingThere,
                                     ties[1].logShapes.first(), ties[2].logShapes.first(),
                                     ties[1].logShapes.first() + QStringLiteral(", its codes from a station ID"),
                                     ties[1].logShapes.first() + QStringLiteral(", its codes from event offsets"),
                                     ties[2].logShapes.first() + QStringLiteral(", its codes from a station ID"),
                                     ties[2].logShapes.first() +
                                         QStringLiteral(", its codes from a station ID and an event offset"),
                                     QString(bareHead) + QStringLiteral(", its page erased after it")})
            QVERIFY2(shapes.contains(shape), qPrintable(shape));
    }

    // A head whose every byte also reads as a record of the log before it (a
    // log cut off, or the rest of a log written over before the ring's first
    // head), whose last byte is FF and the rest of its page erased: a head
    // written whole and cut off after it, or data that stops where its page
    // is erased. What follows agrees with both, and nothing in the ring's
    // structure tells them apart; the statuses its bytes would name decide
    // nothing. The walk keeps it as a head, as it takes every head that what
    // follows agrees with, and reports it. So is one followed by erased bytes
    // and then a block in its page, which either reading needs. Where records
    // of the log before and a trailer of other gases follow it, what follows
    // agrees with neither: a head, reported. A report names its cause, and
    // the detector is not cleared.
    void blockOfTwoReadings_data()
    {
        QTest::addColumn<bool>("afterACutLog"); // else first in the ring
        QTest::addColumn<QByteArray>("after");  // what follows the head's bytes; erased when empty
        QTest::addColumn<int>("firstIndex");    // the status index of its first event
        QTest::addColumn<int>("secondIndex");   // and of its second
        QTest::addColumn<QString>("cause");
        const QString both = QStringLiteral("1 block(s) of the interval trend read both as a log head whose last bytes "
                                            "are erased and as data of the log before them, and what follows agrees "
                                            "with both (first at 262400); they were read as log heads");
        QTest::newRow("both, as many named statuses as unnamed") << true << QByteArray() << 11 << 1 << both;
        QTest::newRow("both, named statuses") << true << QByteArray() << 0 << 1 << both;
        QTest::newRow("both, statuses no index names") << true << QByteArray() << 11 << 200 << both;
        // Erased bytes after the head, then a block in the same page: each
        // reading needs what no detector writes, so neither gives way.
        QTest::newRow("both, erased bytes before a block after either reading")
            << true << QByteArray(4, char(0xFF)) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 5, 1) + ValueRecord(0, 6, 1)
            << 0 << 1 << both;
        QTest::newRow("both, first in the ring")
            << false << QByteArray() << 0 << 1
            << QStringLiteral("1 block(s) of the interval trend read both as a log head whose last bytes are erased and "
                              "as data of a log written over, and what follows agrees with both (first at 262400); "
                              "they were read as log heads");
        QTest::newRow("neither")
            << true
            << QByteArray("\x00\x80\x01", 3) + ValueRecord(0, 5, 1) + ValueRecord(0, 5, 1) +
                   TrailerBytes({Statistic{0x20, 101, 103, 100}, Statistic{0x21, 209, 209, 209}},
                                DateBytes(2024, 9, 5, 9, 25, 0))
            << 0 << 1
            << QStringLiteral("read as a log head or as data of the log before them, but what follows agrees with "
                              "neither (first at 262400)");
    }
    void blockOfTwoReadings()
    {
        QFETCH(bool, afterACutLog);
        QFETCH(QByteArray, after);
        QFETCH(int, firstIndex);
        QFETCH(int, secondIndex);
        QFETCH(QString, cause);
        auto gas = [](quint8 code) { return GasEntry{code, "CH4", 1000, 0, 0x11}; };
        Header a = DetectorHeader(2, 20);
        a.gases = {gas(0x02), gas(0x03), gas(0x04)};
        // Every fourth byte from +4 on is the gas byte of a record: a value
        // of slot 0 (0x80), or an event of slot 0 (the kind byte, its status
        // index the user ID's first byte) or of slot 2 (the gas code, its
        // status index the gas name's first byte).
        Header b;
        b.user = QByteArray("\x00" "AA\x80" "AAA\x80" "AAA\x80" "AAA\x80", 16);
        b.user[0] = char(firstIndex);
        b.station = QByteArray("AAA\x80" "AAA\x80" "AAA\x80" "AAA\x80", 16);
        b.serial = QByteArray("AA\x80" "AAA\x80" "AAA\x80" "AAA\x80" "AAA\x80" "A", 20);
        b.gases = {GasEntry{0x02, QByteArray("\x01" "AA\x80" "AAA\x80" "AA", 10), 0x0180, 0, 0x01, 0x8000, 0x00C3,
                            0x8000, 0xDDDD, 0x8000}};
        b.gases[0].name[0] = char(secondIndex);
        b.scale = {0x0080, 0, 0x0080, 0, 0x0080, 0};
        b.date = QByteArray("\x80\x01\x01\x00\x80\x00", 6);
        // A record position: erased from there on, or the first byte of a
        // value record that goes on after the head.
        b.lunchBreak = after.isEmpty() || quint8(after.at(0)) == 0xFF ? 0xFF : 0x00;
        const QByteArray bytes = HeaderBytes(b);
        QCOMPARE(bytes.size(), 107);
        const QByteArray marker("\xEE\xEE", 2);
        ImageBuilder image;
        if (afterACutLog)
            image.write(0x40000, HeaderBytes(a) + marker + ValueRecord(0, 100, 2) + ValueRecord(2, 30, 2));
        image.write(0x40100, bytes + after);
        image.write(0x40200, LogAfter());
        clsIntervals logs;
        QCOMPARE(logs.ReadBinaryLog(image.image()), cause.isEmpty());
        QVERIFY2(logs.MessageString().contains(cause), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), (afterACutLog ? 1 : 0) + 2);
        QVERIFY(logs.Item(QStringLiteral("262400 L")));
        QVERIFY(logs.Item(QStringLiteral("262656 L")));
        if (!afterACutLog)
            return;
        // The cut log holds its own samples only.
        QCOMPARE(logs.Item(1)->SampleCounter(0), 2);
        QCOMPARE(logs.Item(1)->SampleCounter(2), 2);
        QCOMPARE(logs.Item(1)->EventCount(), 0);
    }

    // A log head is a log whatever values its fields hold: a head whose
    // every byte also reads as a record of the log before it (the rest of a
    // log written over, or a log cut off) is a log where what follows agrees
    // with it, however far on its trailer lies. Each ring's logs are found
    // whole, with their own samples and statistics, and nothing is reported.
    void headOfAnyFieldValuesIsALog_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces"); // laid out from 0x40000 on
        QTest::addColumn<QList<int>>("samples");       // each log's samples, in ring order
        QTest::addColumn<QList<bool>>("closed");       // whether each has its trailer
        Header four = DetectorHeader(5, 0);
        four.gases.removeLast(); // CH4, O2, CO and H2S
        Header four2 = four;
        four2.date = DateBytes(2024, 9, 5, 12, 0, 0);
        const Header five = DetectorHeader(5, 30);
        for (const auto &[name, user, station, serial] :
             {std::array<QByteArray, 4>{"empty IDs", {}, {}, {}}, std::array<QByteArray, 4>{"ASCII IDs", "USER01", "ST01", "AB1234"}}) {
            QTest::addRow("CO log first in the ring, %s", name.constData())
                << LogPieces(CoHeader(user, station, serial, 0), 10) + LogPieces(four, 3) << QList<int>{10, 12}
                << QList<bool>{true, true};
        }
        for (int samples : {250, 10})
            QTest::addRow("CO log of %d samples after a cut 5-gas log", samples)
                << LogPieces(four, 3) + LogPieces(five, 4, true) + LogPieces(CoHeader({}, {}, {}, 40), samples) +
                       LogPieces(four2, 3)
                << QList<int>{12, 20, samples, 12} << QList<bool>{true, false, true, true};
        // Its samples fit the 5-gas log too, and the next head ends both.
        QTest::newRow("CO log cut off after a cut 5-gas log")
            << LogPieces(four, 3) + LogPieces(five, 4, true) + LogPieces(CoHeader({}, {}, {}, 40), 10, true) +
                   LogPieces(four2, 3)
            << QList<int>{12, 20, 10, 12} << QList<bool>{true, false, false, true};
        // Heads of a detector never set up: empty IDs, plain scale words, the
        // LunchBreak byte erased, the clock unset or wrong. Read as records
        // of the log before, such a head ends in erased bytes with its own
        // data block right after them in the same page, which no detector
        // writes; read as a head it is what a detector writes.
        const QByteArray unset = DateBytes(2000, 1, 1, 0, 0, 0);
        const QByteArray y2019 = DateBytes(2019, 4, 2, 13, 2, 40);
        const QByteArray y2034 = DateBytes(2034, 1, 3, 8, 32, 0);
        const QList<GasEntry> three = NewThreeGasEntries();
        for (const auto &[name, gases] : {std::pair<const char *, QList<GasEntry>>{"CO", {NewCoEntry()}},
                                          std::pair<const char *, QList<GasEntry>>{"CH4, O2, CO", three},
                                          std::pair<const char *, QList<GasEntry>>{"CH4, CO", {three[0], three[2]}}}) {
            const int n = int(gases.size());
            QTest::addRow("%s heads of a detector never set up, first in the ring", name)
                << LogPieces(NeverSetUpHeader(gases, unset), 12) + LogPieces(NeverSetUpHeader(gases, y2019), 12)
                << QList<int>{12 * n, 12 * n} << QList<bool>{true, true};
            QTest::addRow("%s heads of a detector never set up after a cut log of theirs", name)
                << LogPieces(NeverSetUpHeader(gases, unset), 6, true) + LogPieces(NeverSetUpHeader(gases, y2019), 12) +
                       LogPieces(NeverSetUpHeader(gases, y2034), 12)
                << QList<int>{6 * n, 12 * n, 12 * n} << QList<bool>{false, true, true};
            QTest::addRow("%s head of a detector never set up, cut, after a cut 5-gas log", name)
                << LogPieces(five, 6, true) + LogPieces(NeverSetUpHeader(gases, y2034), 12, true) +
                       LogPieces(NeverSetUpHeader(gases, unset), 12)
                << QList<int>{30, 12 * n, 12 * n} << QList<bool>{false, false, true};
            // Numbered EE EE, the head's bytes read as an empty data block
            // and one whose records (its interval 60 a station-ID change's
            // status, with the IDs as its text) run up to the erased
            // LunchBreak byte with two gases.
            Header numbered = NeverSetUpHeader(gases, y2019);
            numbered.logNo = 0xEEEE;
            QTest::addRow("%s heads of a detector never set up numbered EE EE, first and after a cut log", name)
                << LogPieces(numbered, 12, true) + LogPieces(numbered, 12)
                << QList<int>{12 * n, 12 * n} << QList<bool>{false, true};
        }
    }
    void headOfAnyFieldValuesIsALog()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<int>, samples);
        QFETCH(QList<bool>, closed);
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(Paged(pieces).image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), samples.size());
        for (int k = 0; k < logs.Count(); ++k) {
            const clsInterval *log = logs.Item(k + 1);
            QCOMPARE(Samples(*log), samples[k]);
            QCOMPARE(log->GasBaseInfo(3).toDouble() != modDate::EmptyImageDate, closed[k]);
            QCOMPARE(log->EventCount(), 0);
        }
    }

    // A head of a detector never set up cut right after itself, after a cut
    // log of five gases, the rest of its page erased: its bytes read as that
    // log's records up to its erased LunchBreak byte, and both readings agree
    // with what follows (the next log on the next page). Nothing tells them
    // apart: the head is kept as a log, the cut log keeps its own records
    // only, and the walk reports it, also where the head's number EE EE
    // makes its bytes a run of data blocks.
    void headOfANewDetectorCutRightAfterItselfIsReported_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("cause");
        const QString erasedHead = QStringLiteral("read both as a log head whose last bytes are erased and as data of "
                                                  "the log before them, and what follows agrees with both");
        QTest::newRow("CO") << HeaderBytes(NeverSetUpHeader({NewCoEntry()}, DateBytes(2034, 1, 3, 8, 32, 0)))
                            << erasedHead;
        const QList<GasEntry> three = NewThreeGasEntries();
        Header numbered = NeverSetUpHeader({three[0], three[2]}, DateBytes(2019, 4, 2, 13, 2, 40));
        numbered.logNo = 0xEEEE;
        QTest::newRow("CH4 and CO, numbered EE EE") << HeaderBytes(numbered) << erasedHead;
        // A new user's CO head, its last byte not erased: its bytes read as
        // records that end right where it ends.
        QTest::newRow("CO of a new user's detector")
            << HeaderBytes(CoOnlyHeader({}, {}, {}, DateBytes(2024, 3, 5, 10, 0, 0)))
            << QStringLiteral("read both as a log head and as data of the log before them whose last record ends "
                              "where the head ends, erased bytes after both, and what follows agrees with both");
    }
    void headOfANewDetectorCutRightAfterItselfIsReported()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, cause);
        ImageBuilder image = Paged(LogPieces(DetectorHeader(5, 30), 6, true)); // pages 0x40000 and 0x40100
        image.write(0x40200, head);
        image.write(0x40300, LogAfter());
        clsIntervals logs;
        QVERIFY(!logs.ReadBinaryLog(image.image()));
        QCOMPARE(logs.MessageString(),
                 QStringLiteral("1 block(s) of the interval trend %1 (first at 262656); they were read as log heads.")
                     .arg(cause));
        QCOMPARE(logs.Count(), 3);
        const clsInterval *before = logs.Item(QStringLiteral("262144 L"));
        const clsInterval *log = logs.Item(QStringLiteral("262656 L"));
        QVERIFY(before && log && logs.Item(QStringLiteral("262912 L")));
        for (int g = 0; g < 5; ++g) {
            QCOMPARE(before->SampleCounter(g), 6);
            QCOMPARE(log->SampleCounter(g), 0);
        }
        QCOMPARE(before->EventCount(), 0);
        QCOMPARE(log->EventCount(), 0);
    }

    // A log cut inside its records, whose data block opens with an event of
    // gas slot 0: read as a head, that block would take its gas list and
    // list end code from records of the next page and run on across the
    // page's end into the erased bytes after the cut, with the next head on
    // a page of its own. No detector leaves that: one that lets a block run
    // across pages writes the next head right after it, and one that starts
    // a head that does not fit on the next page never lets a head run across.
    // It is data of the cut log, read whole, and nothing is reported.
    void cutLogWhoseDataReadsAsAHeadRunningAcrossThePageEnd()
    {
        const QByteArray marker("\xEE\xEE", 2);
        QList<QByteArray> pieces{HeaderBytes(DetectorHeader(5, 20)), marker + EventRecord(0, 30, 2)};
        // Nine records fill the head's page up to its last 3 bytes.
        for (int k = 0; k < 9; ++k)
            pieces << ValueRecord(0, quint16(100 + k), 1);
        // The next page: the repeat count 3 of its fourth record stands at +60
        // of the block (a gas code), the word 0x0108 of its eleventh at +86
        // (a list end code); the head so read ends 6 bytes past the records.
        for (int k = 0; k < 14; ++k)
            pieces << (k == 3 ? ValueRecord(1, 209, 3) : k == 10 ? ValueRecord(2, 0x0108, 1)
                                                                  : ValueRecord(0, quint16(200 + k), 1));
        // The next log's head does not fit in the rest of that page.
        pieces << HeaderBytes(DetectorHeader(5, 40)) << marker + ValueRecord(0, 55, 2)
               << TrailerBytes({Statistic{0x20, 55, 55, 55}, Statistic{0x21, 209, 209, 209}, Statistic{0x22, 0, 0, 0},
                                Statistic{0x23, 0, 0, 0}, Statistic{0x24, 0, 0, 0}},
                               DateBytes(2024, 9, 5, 9, 45, 0));
        const ImageBuilder image = Paged(pieces);
        QCOMPARE(image.bytes().mid(0x40129, 1), QByteArray(1, char(0x08)));
        QCOMPARE(image.bytes().mid(0x40138, 0xC8), QByteArray(0xC8, char(0xFF)));
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(image.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), 2);
        QVERIFY(logs.Item(QStringLiteral("262144 L")));
        QVERIFY(logs.Item(QStringLiteral("262656 L")));
        QCOMPARE(logs.Item(1)->SampleCounter(0), 21);
        QCOMPARE(logs.Item(1)->SampleCounter(1), 3);
        QCOMPARE(logs.Item(1)->SampleCounter(2), 1);
        QCOMPARE(logs.Item(1)->EventCount(), 1);
        QCOMPARE(logs.Item(2)->SampleCounter(0), 2);
    }

    // The newest log of one O2 sensor of two decimals, whose data block
    // opens with an event of gas slot 0: its station-ID change does not fit
    // in the rest of the page, which stays erased, and its 8 samples and
    // trailer go on on the next page. Read from that block on as a head, it
    // ends in the erased bytes after the trailer, with the page-end padding
    // inside it. It is data of its log, stored whole with nothing reported;
    // so it is where a log of five gases follows on the next page.
    void pageEndPaddingInsideAHeadReadingIsData_data()
    {
        QTest::addColumn<bool>("headAfter");
        QTest::newRow("newest log") << false;
        QTest::newRow("followed by a head") << true;
    }
    void pageEndPaddingInsideAHeadReadingIsData()
    {
        QFETCH(bool, headAfter);
        const QList<QByteArray> o2 = PageEndPaddedO2Logs();
        QList<QByteArray> pieces = o2;
        if (headAfter)
            pieces << LogPieces(DetectorHeader(5, 40), 3);
        const ImageBuilder image = Paged(pieces);
        QCOMPARE(image.bytes().mid(0x401F1, 2), QByteArray("\xEE\xEE", 2));
        QCOMPARE(image.bytes().mid(0x401F7, 9), QByteArray(9, char(0xFF)));
        QCOMPARE(image.bytes().mid(0x40234, 30), o2.last()); // the trailer
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(image.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.MessageString(), QString());
        QCOMPARE(logs.Count(), headAfter ? 3 : 2);
        QCOMPARE(logs.Item(1)->SampleCounter(0), 62);
        const clsInterval *log = logs.Item(QStringLiteral("%1 L").arg(0x40100 + 134));
        QVERIFY(log);
        QCOMPARE(log->SampleCounter(0), 8);
        QCOMPARE(log->EventCount(), 2);
        QCOMPARE(log->GasBaseInfo(3).toDouble(), modDate::MakeDate(2024, 9, 8, 9, 45, 0));
        QCOMPARE(log->GasListInfo(0, 6).toFloat(), 20.8f);
        if (headAfter)
            QCOMPARE(logs.Item(3)->SampleCounter(0), 3);
    }

    // Logs whose data block opens with an event of gas slot 0 and whose page
    // ends early (support/ImageBuilder.h): read from that block on as a
    // head, each runs across its page's end with the page-end padding inside
    // it, and what follows agrees with that head as it does with the data:
    // it ends in the erased bytes after the newest log, at the log's own
    // trailer, at the next log's head, or where a record begins. No detector
    // writes padding inside a head: each block is its log's data, every log
    // is stored whole with its samples, events and trailer, none is made up
    // and nothing is reported.
    void logWhosePageEndsEarlyIsReadWhole_data()
    {
        QTest::addColumn<EarlyPageEnd>("shape");
        QTest::addColumn<QList<int>>("samples"); // each log's samples, in ring order
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QList<bool>>("closed");
        QTest::newRow("before a record, the newest log")
            << EarlyPageEnd::BeforeARecord << QList<int>{24, 28} << QList<int>{0, 1} << QList<bool>{true, false};
        QTest::newRow("before a station-ID change, the newest log")
            << EarlyPageEnd::BeforeAChange << QList<int>{24, 19} << QList<int>{0, 2} << QList<bool>{true, false};
        QTest::newRow("before a station-ID change, its trailer where the head reading ends")
            << EarlyPageEnd::BeforeAChangeClosed << QList<int>{24, 23} << QList<int>{0, 2}
            << QList<bool>{true, true};
        QTest::newRow("before a station-ID change, cut, the next head where the head reading ends")
            << EarlyPageEnd::BeforeAChangeCutBeforeAHead << QList<int>{24, 23, 10} << QList<int>{0, 2, 0}
            << QList<bool>{true, false, true};
        QTest::newRow("the newest 4-gas log, before a record")
            << EarlyPageEnd::FourGasBeforeARecord << QList<int>{30, 748} << QList<int>{0, 1}
            << QList<bool>{true, false};
    }
    void logWhosePageEndsEarlyIsReadWhole()
    {
        QFETCH(EarlyPageEnd, shape);
        QFETCH(QList<int>, samples);
        QFETCH(QList<int>, events);
        QFETCH(QList<bool>, closed);
        const ImageBuilder image = Paged(EarlyPageEndLogs(shape));
        const bool four = shape == EarlyPageEnd::FourGasBeforeARecord;
        const qint32 block = four ? 0x401D7 : 0x401C5;
        QCOMPARE(image.bytes().mid(block, 3), QByteArray("\xEE\xEE\x00", 3));
        const int padding = four ? 3 : shape == EarlyPageEnd::BeforeARecord ? 1 : 17;
        QCOMPARE(image.bytes().mid(0x40200 - padding, padding), QByteArray(padding, char(0xFF)));
        QVERIFY(image.bytes().at(0x40200 - padding - 1) != char(0xFF));
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(image.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), samples.size());
        QVERIFY(logs.Item(QStringLiteral("%1 L").arg(four ? 0x4011E : 0x40167)));
        const QString differs = LogsDiffer(logs, samples, events, closed);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // The ring is one run of bytes: a head whose bytes run on into the next
    // page is read with that page's bytes, and its log is kept.
    void headRunningIntoTheNextPageIsRead()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        QByteArray page = HeaderBytes(DetectorHeader(2, 20)) + QByteArray("\xEE\xEE", 2);
        while (page.size() < 0xC0)
            page += ValueRecord(0, 100, 1);
        page += HeaderBytes(DetectorHeader(2, 40)) + QByteArray("\xEE\xEE", 2) + ValueRecord(1, 209, 2);
        ImageBuilder b;
        b.write(0x40000, page);
        QVERIFY(b.save(db.imagePath()));
        clsIntervals logs;
        QVERIFY2(Import(db.imagePath(), logs), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), 2);
        QCOMPARE(logs.Item(1)->SampleCounter(0), 15);
        QCOMPARE(logs.Item(1)->EventCount(), 0);
        QCOMPARE(logs.Item(2)->GasBaseInfo(2).toDouble(), modDate::MakeDate(2024, 9, 5, 9, 40, 0));
        QCOMPARE(logs.Item(2)->SampleCounter(1), 2);
    }

    // A data block that opens with an event of gas slot 0 and reads, from
    // there, as a head running across its page's end: no detector writes a
    // head across a page's end, so where what follows agrees with the data
    // it is data, whatever follows the head reading too. So it is with the
    // page-end padding inside the head reading (a later such block in the
    // page, with an earlier one whose head reading ends inside that padding)
    // and with records that fill the page exactly, the log going on on the
    // next page, its head reading's codes from an event of gas 2, a station
    // ID's letter and an event's offset. Every log is stored whole, none is
    // made up and nothing is reported.
    void headReadingAcrossItsPageEndIsData_data()
    {
        QTest::addColumn<QByteArray>("ring"); // from 0x40000 on
        QTest::addColumn<qint32>("block"); // a block whose head reading runs across its page's end
        QTest::addColumn<QList<int>>("samples"); // each log's samples, in ring order
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QList<bool>>("closed");
        QTest::newRow("padding inside, an earlier block's head reading ending in it")
            << LaidOut(NestedHeadReadingsCoLog()) << 0x400D4 << QList<int>{36} << QList<int>{7} << QList<bool>{true};
        QTest::newRow("a page filled exactly, the newest log")
            << LaidOut(FullPageCoH2sLog(LogEnd::Newest)) << 0x400A6 << QList<int>{48} << QList<int>{3}
            << QList<bool>{false};
        QTest::newRow("a page filled exactly, its trailer where the head reading ends")
            << LaidOut(FullPageCoH2sLog(LogEnd::Closed)) << 0x400A6 << QList<int>{48} << QList<int>{3}
            << QList<bool>{true};
        QTest::newRow("a page filled exactly, cut, the next head where the head reading ends")
            << LaidOut(FullPageCoH2sLog(LogEnd::CutBeforeAHead)) << 0x400A6 << QList<int>{48, 10}
            << QList<int>{3, 0} << QList<bool>{false, true};
        // Every page of the whole ring packed with blocks whose head readings
        // nest and run across its end, each page ending in two erased bytes
        // (support/ChainRing.h): one log, every block its data, read in time
        // that grows with the ring.
        QTest::newRow("a whole ring of packed pages") << ChainRing(255) << 0x40124 << QList<int>{36}
                                                      << QList<int>{11730} << QList<bool>{false};
    }
    void headReadingAcrossItsPageEndIsData()
    {
        QFETCH(QByteArray, ring);
        QFETCH(qint32, block);
        QFETCH(QList<int>, samples);
        QFETCH(QList<int>, events);
        QFETCH(QList<bool>, closed);
        ImageBuilder image;
        image.write(0x40000, ring);
        QCOMPARE(image.bytes().mid(block, 2), QByteArray("\xEE\xEE", 2));
        QCOMPARE(image.bytes().at(block + 4), '\0');
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(image.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.MessageString(), QString());
        QCOMPARE(logs.Count(), samples.size());
        QVERIFY(logs.Item(QStringLiteral("262144 L")));
        const QString differs = LogsDiffer(logs, samples, events, closed);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // A block whose head reading runs across its page's end, and whose
    // data reading leaves erased bytes before a further block inside the
    // page, where what follows agrees with both: each reading needs what no
    // detector writes. The head is kept and the walk says so.
    void headAcrossItsPageEndAndDataWithAGapAreReported()
    {
        const QByteArray marker("\xEE\xEE", 2);
        QByteArray ring = HeaderBytes(CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 5, 8, 0, 0)));
        ring += marker;
        while (ring.size() < 0xC8)
            ring += ValueRecord(0, 0, 1);
        // At 0x400C8 the block; its head reading's gas code comes from a
        // word (0x0201) on the next page, its end code from an event's
        // offset (2320 s) after a block there.
        ring += marker + EventRecord(0, 40, 2);
        for (int k = 0; k < 4; ++k)
            ring += ValueRecord(0, 0, 1);
        ring += QByteArray(8, char(0xFF)) + marker + EventRecord(15, 60, 2);
        for (int k = 0; k < 5; ++k)
            ring += ValueRecord(0, 0, 1);
        ring += ValueRecord(0, 0, 1) + ValueRecord(0, 0x0201, 1) + marker;
        for (int k = 0; k < 5; ++k)
            ring += ValueRecord(0, 0, 1);
        ring += EventRecord(0, 2320, 2) + ValueRecord(0, 0, 1);
        ring += TrailerBytes({Statistic{0x20, 0, 1, 0}}, DateBytes(2024, 9, 5, 9, 0, 0));
        ImageBuilder image;
        image.write(0x40000, ring);
        QCOMPARE(image.bytes().at(0x400C8 + 60), '\x02');
        QCOMPARE(image.bytes().at(0x400C8 + 86), '\x09');
        QCOMPARE(image.bytes().mid(0x400C8 + 94, 2), marker); // the trailer
        clsIntervals logs;
        QVERIFY(!logs.ReadBinaryLog(image.image()));
        QCOMPARE(logs.MessageString(),
                 QStringLiteral("1 block(s) of the interval trend read both as a log head running across its page's "
                                "end and as data of the log before them that leaves erased bytes before a further "
                                "block in a page, and what follows agrees with both (first at 262344); they were "
                                "read as log heads."));
        QCOMPARE(logs.Count(), 2);
        QCOMPARE(Samples(*logs.Item(QStringLiteral("262144 L"))), 26);
        QVERIFY(logs.Item(QStringLiteral("262344 L")));
    }

    // A log whose last data block opens with an event of gas slot 0 and
    // whose records end right where that block's head reading ends, and
    // what stands there ends the head's log at once: erased bytes (the log
    // cut, or the newest), the next log's head (cut), or a trailer of the
    // gas the reading names (closed). A head with no data of its own leaves
    // the same bytes, and what follows agrees with both readings, so
    // nothing tells them apart. The head is kept as a log, as every head
    // that what follows agrees with is, and the walk says what it found, so
    // the detector is not cleared over it.
    void logEndingWhereAHeadReadingEndsIsReported_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("page");    // where they are laid out from
        QTest::addColumn<int>("block");   // the block's address
        QTest::addColumn<QString>("what"); // what the report says of the data and what stands after both
        QTest::addColumn<QList<int>>("samples"); // of each log, in ring order
        QTest::addColumn<bool>("closedHead");   // the kept head took the trailer
        const QString erased = QStringLiteral("ends where the head ends, erased bytes after both");
        QTest::newRow("the newest log, erased bytes after it")
            << LogEndingWhereAHeadReadingEnds(LogEnd::Newest) << 0x40000 << 0x400A0 << erased << QList<int>{10, 0}
            << false;
        QTest::newRow("cut, the next head on the next page")
            << LogEndingWhereAHeadReadingEnds(LogEnd::CutBeforeAHead) << 0x40000 << 0x400A0 << erased
            << QList<int>{10, 0, 10} << false;
        QTest::newRow("cut, the next head right after it")
            << LogEndingWhereAHeadReadingEndsBefore(RightAfter::NextHead) << 0x40000 << 0x4010C
            << QStringLiteral("ends where the head ends, the next log head right after both") << QList<int>{27, 0, 10}
            << false;
        QTest::newRow("closed, its trailer right after it")
            << LogEndingWhereAHeadReadingEndsBefore(RightAfter::Trailer) << 0x40000 << 0x4005E
            << QStringLiteral("ends where the head ends, a trailer of the head's gases right after both")
            << QList<int>{0, 0} << true;
        // The ring's last page: the walk reads no page after it, and the
        // erased page at 0x40000 follows.
        QTest::newRow("the newest log, its records ending the ring's last page")
            << LogEndingWhereAHeadReadingEndsBefore(RightAfter::PageEnd) << 0x4FF00 << 0x4FFA2 << erased
            << QList<int>{26, 0} << false;
        // A head cut right after itself whose bytes read as the cut log's
        // records, the last of them (an event of status index FF) ending in
        // the erased bytes after it.
        QTest::newRow("cut, a head cut after itself whose records run into the erased bytes after it")
            << HeadCutAfterItselfWhoseRecordsRunIntoErasedBytes() << 0x40000 << 0x40100
            << QStringLiteral("ends in the erased bytes after the head, erased bytes after both") << QList<int>{22, 0}
            << false;
    }
    void logEndingWhereAHeadReadingEndsIsReported()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, page);
        QFETCH(int, block);
        QFETCH(QString, what);
        QFETCH(QList<int>, samples);
        QFETCH(bool, closedHead);
        ImageBuilder image;
        image.write(page, LaidOut(pieces));
        QCOMPARE(image.bytes().mid(block, 3), QByteArray("\xEE\xEE\x00", 3));
        clsIntervals logs;
        QVERIFY(!logs.ReadBinaryLog(image.image()));
        QCOMPARE(logs.MessageString(),
                 QStringLiteral("1 block(s) of the interval trend read both as a log head and as data of the log "
                                "before them whose last record %1, and what follows agrees with both (first at "
                                "%2); they were read as log heads.")
                     .arg(what)
                     .arg(block));
        QCOMPARE(logs.Count(), samples.size());
        for (qsizetype k = 0; k < samples.size(); ++k)
            QCOMPARE(Samples(*logs.Item(qint32(k + 1))), samples[k]);
        const clsInterval *first = logs.Item(QStringLiteral("%1 L").arg(page));
        const clsInterval *kept = logs.Item(QStringLiteral("%1 L").arg(block));
        QVERIFY(first && kept);
        QCOMPARE(logs.Item(2), kept);
        // The log before keeps no trailer: the head took it, or there is none.
        QCOMPARE(first->GasBaseInfo(3).toDouble(), modDate::EmptyImageDate);
        QCOMPARE(kept->GasBaseInfo(3).toDouble() != modDate::EmptyImageDate, closedHead);
    }

    // The same block followed right where its head reading ends by a data
    // block that fits both the log before and the head's gas: a head with
    // data of its own reads so, and the head is kept as every head that
    // what follows agrees with is, with nothing to say.
    void headFollowedByItsOwnDataBlockIsNotReported()
    {
        const ImageBuilder image = Paged(LogEndingWhereAHeadReadingEndsBefore(RightAfter::DataBlock));
        clsIntervals logs;
        QVERIFY2(logs.ReadBinaryLog(image.image()), qPrintable(logs.MessageString()));
        QCOMPARE(logs.Count(), 3);
        QCOMPARE(Samples(*logs.Item(QStringLiteral("262144 L"))), 27);
        const clsInterval *head = logs.Item(QStringLiteral("%1 L").arg(0x4010C));
        QVERIFY(head);
        QCOMPARE(head->SampleCounter(2), 6);
    }

    // An alarm trend whose gas list runs to the end of its sector makes no log.
    void alarmHeadRunningPastItsSectorIsReported()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        ImageBuilder b = WrappedAlarmImage();
        QByteArray head = HeaderBytes(OneGasHeader()).left(60);
        while (head.size() < 0x3000)
            head += GasEntryBytes(GasEntry{});
        b.write(0x10000 + 6 * 0x3000, head.left(0x3000));
        QVERIFY(b.save(db.imagePath()));
        clsAlarms logs;
        QVERIFY(!Import(db.imagePath(), logs));
        QVERIFY(!logs.MessageString().isEmpty());
        QCOMPARE(logs.Count(), 1); // the sector-5 log, read before it
        QVERIFY(logs.Item(QStringLiteral("%1 L").arg(0x10000 + 5 * 0x3000)));
    }

    // A wrapped ring begins inside its oldest log, whose head is written over:
    // a data block of that log passes for no head and is not reported.
    void overwrittenTailOfAWrappedRingIsQuiet()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const QByteArray marker("\xEE\xEE", 2);
        const QByteArray trailer =
            TrailerBytes({Statistic{0x20, 101, 103, 100}}, DateBytes(2024, 9, 5, 9, 25, 0));
        auto log = [&](int minute) {
            return HeaderBytes(DetectorHeader(2, minute)) + marker + ValueRecord(0, 55, 2) + trailer;
        };
        ImageBuilder b;
        b.write(0x4FE00, marker + EventRecord(0, 30, 2) + ValueRecord(0, 100, 3) + trailer);
        b.write(0x4FF00, log(20));
        b.write(0x40000, log(40)); // the newest log, and a blank page after it
        QVERIFY(b.save(db.imagePath()));
        clsIntervals logs;
        QVERIFY2(Import(db.imagePath(), logs), qPrintable(logs.MessageString()));
        QCOMPARE(logs.MessageString(), QString());
        QCOMPARE(logs.Count(), 2);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Dcount = 2")), 2);
    }

    void barHoleTrendNeedsAStatistic_data()
    {
        QTest::addColumn<quint16>("average");
        QTest::addColumn<int>("stored");
        QTest::newRow("real statistic") << quint16(100) << 1;
        QTest::newRow("no statistic") << quint16(0xFFFF) << 0;
    }
    void barHoleTrendNeedsAStatistic()
    {
        QFETCH(quint16, average);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        Header h;
        h.gases = {GasEntry{0x42}};
        ImageBuilder b;
        b.write(0x40000, HeaderBytes(h) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, 209, 5) +
                             TrailerBytes({Statistic{0x20, average, 0xFFFF, 0xFFFF}}, DateBytes(2024, 3, 5, 15, 0, 0)));
        QVERIFY(b.save(db.imagePath()));
        clsIntervals logs;
        QVERIFY(Import(db.imagePath(), logs));
        QCOMPARE(logs.Count(), 1);
        QCOMPARE(logs.Item(1)->header().Sampling, qint16(1));
        QTEST(int(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 9 AND Sampling = 1 AND Dcount = 5"))),
              "stored");
        QTEST(int(TrendRecords(QStringLiteral("03/24"), QStringLiteral("iv05140709_SN0001")).size()) / 5, "stored");
    }

    // Two logs given one name each keep their own trend file: the later one
    // is stored as "<name>_2", and a second import still adds nothing.
    void logsOfOneNameKeepTheirOwnTrendFiles_data()
    {
        QTest::addColumn<bool>("alarm");
        QTest::newRow("alarm trends of two users") << true;
        QTest::newRow("interval and bar-hole log") << false;
    }
    void logsOfOneNameKeepTheirOwnTrendFiles()
    {
        QFETCH(bool, alarm);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        ImageBuilder b;
        QString name;
        if (alarm) {
            for (int s = 0; s < 2; ++s) {
                Header h = OneGasHeader();
                h.user = s == 0 ? "USER01" : "USER02";
                h.logNo = quint16(s);
                h.date = DateBytes(2024, 3, 5, 14, 0, 0);
                const qint32 sector = 0x10000 + s * 0x3000;
                b.write(sector, HeaderBytes(h));
                for (int k = 1; k <= 720; ++k)
                    b.write(sector + 384 + (k - 1) * 16, AlarmSample(0x01, {quint16(100 * (s + 1)), 0, 0, 0, 0}));
            }
            name = QStringLiteral("al05140000_SN0001");
        } else {
            Header barHole;
            barHole.gases = {GasEntry{0x42}};
            auto log = [](const Header &h, quint16 word, int count) {
                return HeaderBytes(h) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, word, count) +
                       TrailerBytes({Statistic{0x20, 100, 0xFFFF, 0xFFFF}}, DateBytes(2024, 3, 5, 15, 0, 0));
            };
            b.write(0x40000, log(OneGasHeader(), 100, 5) + log(barHole, 200, 3));
            name = QStringLiteral("iv05140709_SN0001");
        }
        QVERIFY(b.save(db.imagePath()));
        auto import = [&] {
            if (alarm) {
                clsAlarms logs;
                return Import(db.imagePath(), logs);
            }
            clsIntervals logs;
            return Import(db.imagePath(), logs);
        };
        QVERIFY(import());
        DbSession s(modMain::DatabasePath());
        QSqlQuery q = s.select(QStringLiteral("SELECT Names, FolderID FROM Log_head ORDER BY SeqNo"));
        QStringList names;
        QList<float> lastValues; // each file holds its own log's samples
        while (q.next()) {
            names << q.value(0).toString();
            const auto records = TrendRecords(q.value(1).toString(), names.last());
            QVERIFY(!records.isEmpty());
            lastValues << records.last().Values[0];
        }
        QCOMPARE(names, QStringList({name, name + QStringLiteral("_2")}));
        QVERIFY(lastValues[0] != lastValues[1]);

        QVERIFY(import());
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 2);
    }

    // Two undated interval logs of one detector with equal IDs are one log
    // only when everything the image gives of them is the same: a log
    // number, a gas entry, a statistic, the end date or an event that
    // differs makes two logs, both stored; a second import adds nothing and
    // makes no further trend file.
    void undatedLogsAreOneOnlyWhenAllTheyHoldIsTheSame_data()
    {
        QTest::addColumn<QString>("differs");
        QTest::addColumn<bool>("samples");
        QTest::addColumn<int>("stored");
        for (bool samples : {false, true}) {
            const char *with = samples ? ", the same samples" : ", no samples";
            QTest::addRow("nothing%s", with) << QString() << samples << 1;
            for (const char *d : {"events", "log number", "gas entry", "statistic", "end date"})
                QTest::addRow("%s%s", d, with) << QString::fromLatin1(d) << samples << 2;
        }
    }
    void undatedLogsAreOneOnlyWhenAllTheyHoldIsTheSame()
    {
        QFETCH(QString, differs);
        QFETCH(bool, samples);
        QFETCH(int, stored);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        auto log = [&](bool second) {
            Header h = OneGasHeader();
            h.date = QByteArray(6, '\0');
            if (second && differs == QLatin1String("log number"))
                h.logNo = 7;
            if (second && differs == QLatin1String("gas entry"))
                h.gases[0].alarm = 190;
            QByteArray data("\xEE\xEE", 2);
            data += EventRecord(0, second && differs == QLatin1String("events") ? 40 : 30, 2);
            if (samples)
                data += ValueRecord(0, 100, 5);
            const quint16 max = second && differs == QLatin1String("statistic") ? 120 : 110;
            const QByteArray last = DateBytes(2024, 3, 5, second && differs == QLatin1String("end date") ? 16 : 15, 0, 0);
            return HeaderBytes(h) + data + TrailerBytes({Statistic{0x20, 100, max, 90}}, last);
        };
        ImageBuilder b;
        b.write(0x40000, log(false));
        b.write(0x40100, log(true));
        QVERIFY(b.save(db.imagePath()));
        for (int round = 0; round < 2; ++round) {
            clsIntervals logs;
            QVERIFY2(Import(db.imagePath(), logs), qPrintable(logs.MessageString()));
            QCOMPARE(logs.Count(), 2);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), stored);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Interval_Event")), stored);
        }
        const QString name = QStringLiteral("iv01000000_SN0001");
        QCOMPARE(QFile::exists(modTrendFile::TrendFilePath(QStringLiteral("01/00"), name)), samples);
        QCOMPARE(QFile::exists(modTrendFile::TrendFilePath(QStringLiteral("01/00"), name + QStringLiteral("_2"))),
                 samples && stored == 2);
        QVERIFY(!QFile::exists(modTrendFile::TrendFilePath(QStringLiteral("01/00"), name + QStringLiteral("_3"))));
    }

    // Two logs of a detector whose clock was not set both start at "no
    // date" with the same IDs: only their samples tell them apart, so both
    // are stored, and a second import of the image still adds nothing.
    // Logs of one start second stay one log, as the head says.
    void undatedLogsAreToldApartByTheirSamples_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<int>("stored");
        const QByteArray impossible = DateBytes(2024, 13, 5, 14, 7, 9);
        const QByteArray start = DateBytes(2024, 3, 5, 14, 0, 0);
        QTest::newRow("interval trends, no date") << QStringLiteral("interval") << impossible << 2;
        QTest::newRow("interval trends, clock never set") << QStringLiteral("interval") << QByteArray(6, '\0') << 2;
        QTest::newRow("bar-hole trends, no date") << QStringLiteral("bar-hole") << impossible << 2;
        QTest::newRow("alarm trends, no date") << QStringLiteral("alarm") << impossible << 2;
        QTest::newRow("interval trends of one start") << QStringLiteral("interval") << start << 1;
        QTest::newRow("alarm trends of one start") << QStringLiteral("alarm") << start << 1;
    }
    void undatedLogsAreToldApartByTheirSamples()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, date);
        QFETCH(int, stored);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const bool alarm = kind == QLatin1String("alarm");
        Header h = OneGasHeader();
        h.date = date;
        if (kind == QLatin1String("bar-hole"))
            h.gases = {GasEntry{0x42}};
        ImageBuilder b;
        if (alarm) {
            for (int s = 0; s < 2; ++s) {
                h.logNo = quint16(s);
                const qint32 sector = 0x10000 + s * 0x3000;
                b.write(sector, HeaderBytes(h));
                for (int k = 1; k <= 720; ++k)
                    b.write(sector + 384 + (k - 1) * 16, AlarmSample(0x01, {quint16(100 * (s + 1)), 0, 0, 0, 0}));
            }
        } else {
            auto log = [&](quint16 word) {
                return HeaderBytes(h) + QByteArray("\xEE\xEE", 2) + ValueRecord(0, word, 5) +
                       TrailerBytes({Statistic{0x20, 100, 0xFFFF, 0xFFFF}}, DateBytes(2024, 3, 5, 15, 0, 0));
            };
            b.write(0x40000, log(100) + log(200));
        }
        QVERIFY(b.save(db.imagePath()));
        for (int round = 0; round < 2; ++round) {
            bool walked = false;
            int logs = 0;
            bool failed = false;
            if (alarm) {
                clsAlarms a;
                walked = Import(db.imagePath(), a);
                logs = a.Count();
                for (int i = 1; i <= a.Count(); ++i)
                    failed = failed || a.Item(i)->Error();
            } else {
                clsIntervals v;
                walked = Import(db.imagePath(), v);
                logs = v.Count();
                for (int i = 1; i <= v.Count(); ++i)
                    failed = failed || v.Item(i)->Error();
            }
            QVERIFY(walked);
            QCOMPARE(logs, 2);
            QVERIFY(!failed);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), stored);
        }
        // Each stored log keeps its own samples in its own file.
        DbSession s(modMain::DatabasePath());
        QSqlQuery q = s.select(QStringLiteral("SELECT Names, FolderID, Dcount FROM Log_head ORDER BY SeqNo"));
        QList<float> firstValues;
        while (q.next()) {
            const auto records = TrendRecords(q.value(1).toString(), q.value(0).toString());
            QCOMPARE(records.size(), q.value(2).toLongLong());
            QVERIFY(!records.isEmpty());
            firstValues << records.last().Values[0];
        }
        QCOMPARE(firstValues.size(), stored);
        if (stored == 2)
            QVERIFY(firstValues[0] != firstValues[1]);
    }

    // The free name is found among the stored trend logs of the folder whose
    // names give the same file name: without regard to case, with the
    // characters a file name cannot hold read as "_".
    void freeTrendNameSkipsEveryNameOfTheSameFile_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("stored"); // "name|FolderID|Types"
        QTest::addColumn<QString>("taken");
        const QString n = QStringLiteral("iv05140709_SN0001");
        auto row = [](const char *tag, const QString &names, const QStringList &stored, const QString &taken) {
            QTest::newRow(tag) << names << stored << taken;
        };
        row("nothing stored", n, {}, n);
        row("the name stored", n, {n + QStringLiteral("|03/24|9")}, n + QStringLiteral("_2"));
        row("stored in other case", n, {QStringLiteral("IV05140709_sn0001|03/24|1")}, n + QStringLiteral("_2"));
        row("unsafe character read as _", n, {QStringLiteral("iv05140709:SN0001|03/24|2")}, n + QStringLiteral("_2"));
        row("name and _2 stored", n, {n + QStringLiteral("|03/24|9"), n + QStringLiteral("_2|03/24|9")},
            n + QStringLiteral("_3"));
        row("only _2 stored", n, {n + QStringLiteral("_2|03/24|9")}, n);
        row("_2 taken by another spelling", n,
            {n + QStringLiteral("|03/24|9"), QStringLiteral("IV05140709_SN0001?2|03/24|9")}, n + QStringLiteral("_3"));
        row("other folder", n, {n + QStringLiteral("|04/24|9")}, n);
        row("not a trend log", n, {n + QStringLiteral("|03/24|4")}, n);
        row("neighbours of the name", n,
            {QStringLiteral("iv0514070_SN0001|03/24|9"), QStringLiteral("iv05140709|03/24|9"),
             QStringLiteral("iv05140710_SN0001|03/24|9")},
            n);
        // The Kelvin sign lowers to "k"; a name can hold no other letters.
        row("Kelvin sign", QStringLiteral("k0514"), {QStringLiteral("\u212A0514|03/24|9")}, QStringLiteral("k0514_2"));
        row("not ASCII", QStringLiteral("\u00E905"), {QStringLiteral("\u00C905|03/24|9")}, QStringLiteral("\u00E905_2"));
        row("capital I with dot", QStringLiteral("ai\u0307x"), {QStringLiteral("a\u0130x|03/24|9")},
            QStringLiteral("ai\u0307x_2"));
    }
    void freeTrendNameSkipsEveryNameOfTheSameFile()
    {
        QFETCH(QString, names);
        QFETCH(QStringList, stored);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        DbSession s(modMain::DatabasePath());
        qint64 key = 0;
        for (const QString &entry : std::as_const(stored)) {
            const QStringList f = entry.split(u'|');
            QVERIFY(s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Names, FolderID, Types) VALUES (?, ?, ?, ?)"),
                           {++key, f[0], f[1], f[2].toInt()}));
        }
        LogHeader h;
        h.Names = names;
        h.FolderID = QStringLiteral("03/24");
        QString error;
        QVERIFY2(trendstore::TakeFreeTrendName(s, h, &error), qPrintable(error));
        QTEST(h.Names, "taken");
    }

    void failingInsertRollsTheLogBack()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        {
            DbSession s(modMain::DatabasePath());
            QVERIFY(s.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Interval_Event "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        QVERIFY(WrappedIntervalImage().save(db.imagePath()));
        clsIntervals logs;
        Import(db.imagePath(), logs);
        QVERIFY(logs.Item(1)->Error());
        QVERIFY(!logs.Item(1)->ErrorText().isEmpty());
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 0);
        QVERIFY(TrendRecords(QStringLiteral("03/24"), QStringLiteral("iv05140709_SN0001")).isEmpty());
    }

    void alarmTrendsInAWrappedRing()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        QVERIFY(WrappedAlarmImage().save(db.imagePath()));
        clsAlarms logs;
        QVERIFY(Import(db.imagePath(), logs));
        QStringList keys;
        for (const auto &e : logs)
            keys << e.key;
        QStringList expected;
        for (int s : {5, 6, 7, 8, 9, 0, 1, 2, 3})
            expected << QStringLiteral("%1 L").arg(0x10000 + s * 0x3000);
        QCOMPARE(keys, expected);
        QVERIFY(logs.Item(QStringLiteral("%1 L").arg(0x16000))->Error()); // sample sector 12
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 2 AND Dcount = 720 AND Last IS NULL "
                                     "AND Gas1Max = -101")),
                 8);

        const QString names = QStringLiteral("al05140500_SN0001");
        const auto records = TrendRecords(QStringLiteral("03/24"), names);
        QCOMPARE(records.size(), 720);
        const double alarmMoment = modDate::MakeDate(2024, 3, 5, 14, 5, 0);
        QCOMPARE(records[360].Date, alarmMoment);
        QCOMPARE(records[0].Date, modDate::AddSeconds(alarmMoment, -360 * 60));
        QCOMPARE(records[360].Values[0], 36.1f);
        QCOMPARE(records[360].Values[1], -101.0f);

        clsAlarm rec;
        rec.setSeqNo(1);
        QVERIFY(rec.ReLoad());
        QCOMPARE(rec.GasBaseInfo(0).toString(), names);
        QCOMPARE(rec.DataCount(), qint16(720));
        QCOMPARE(rec.DateTimes(360), alarmMoment);
        QCOMPARE(rec.Value(0, 0), 0.1f);
        QCOMPARE(rec.Value(4, 359), -101.0f);
        QCOMPARE(rec.Value(0, 720), 0.0f);

        // A trend file longer than a complete log counts as a complete log.
        {
            QFile f(modTrendFile::TrendFilePath(QStringLiteral("03/24"), names, true));
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (qint32 k = 721; k <= 800; ++k)
                modTrendFile::PutTrendValue(k, f, 1, 1.0f, alarmMoment);
        }
        QVERIFY(rec.ReLoad());
        QCOMPARE(rec.DataCount(), qint16(720));
        QVERIFY(TrendRecords(QStringLiteral("03/24"), names).size() > 721);

        clsAlarms again;
        Import(db.imagePath(), again);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 8);

        rec.setSeqNo(99);
        QVERIFY(!rec.ReLoad());
        QCOMPARE(rec.DataCount(), qint16(0));
        QCOMPARE(rec.GasBaseInfo(0).toString(), QString());
    }

    void condensedReload_data()
    {
        QTest::addColumn<bool>("condensed");
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<QList<float>>("rows");
        QTest::addColumn<qint32>("dcount");
        const QList<float> runs{1, 1, 1, 2, 2, 3};
        QTest::newRow("condensed runs") << true << runs << QList<float>{1, 1, 2, 3} << 6;
        QTest::newRow("all equal") << true << QList<float>{5, 5, 5, 5} << QList<float>{5, 5} << 4;
        QTest::newRow("one record") << true << QList<float>{5} << QList<float>{5} << 1;
        QTest::newRow("full view") << false << runs << runs << 6;
        QTest::newRow("long log condenses") << false << runs << QList<float>{1, 1, 2, 3} << 54001;
        QTest::newRow("zero and no value") << false << QList<float>{0, -101} << QList<float>{0, -101} << 2;
        QTest::newRow("no trend file") << false << QList<float>{} << QList<float>{} << 3;
    }
    void condensedReload()
    {
        QFETCH(bool, condensed);
        QFETCH(QList<float>, values);
        QFETCH(qint32, dcount);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        {
            DbSession s(modMain::DatabasePath());
            QVERIFY(s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Names, Dates, FolderID, Types, Dcount) "
                                          "VALUES (1, 'c', ?, '03/24', 1, ?)"),
                           {Start(), dcount}));
        }
        QFile f(modTrendFile::TrendFilePath(QStringLiteral("03/24"), QStringLiteral("c"), true));
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qsizetype k = 0; k < values.size(); ++k)
            for (qint16 ch = 1; ch <= 5; ++ch)
                modTrendFile::PutTrendValue(qint32(k + 1), f, ch, values[k], modDate::AddSeconds(Start(), k * 60));
        f.close();

        Settings().CondensedView = condensed;
        clsInterval rec;
        rec.setSeqNo(1);
        QVERIFY(rec.ReLoad());
        QList<float> rows;
        for (qint32 i = 0; i < rec.DataCount(); ++i)
            rows << rec.GasValue(4, i).toFloat();
        QTEST(rows, "rows");
        QCOMPARE(Settings().CondensedView, condensed || dcount > 54000);
        Settings().CondensedView = false;
    }

    void rawDataExport()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        {
            DbSession s(modMain::DatabasePath());
            QVERIFY(s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Names, Dates, FolderID, Types, Dcount) "
                                          "VALUES (1, 'iv:1', ?, '03/24', 1, 3)"),
                           {Start()}));
            QVERIFY(s.exec(QStringLiteral("INSERT INTO Interval_Event (SeqNo, RelNo, Datetimes, BaseDate, Gas1Event, "
                                          "Gas2Event, Gas3Event, Gas4Event, Gas5Event) VALUES (1, 1, ?, ?, -101, -104, "
                                          "-101, -101, -101)"),
                           {Start(), Start()}));
        }
        WriteTrend(QStringLiteral("iv:1"), {20.9f, 0});
        Settings().ExportRawData = true;
        clsInterval rec;
        rec.setSeqNo(1);
        QVERIFY(rec.ReLoad());
        Settings().ExportRawData = false;
        QFile csv(db.file(QStringLiteral("iv_1.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(csv.readAll()),
                 QStringLiteral("2024/03/05 14:07:09,20.9,20.9,20.9,20.9,20.9\r\n"
                                "2024/03/05 14:08:09,0,0,0,0,0\r\n"
                                "2024/03/05 14:07:09,-----,ALARM,-----,-----,-----\r\n"));
    }

    // A stored log whose trend file was cut inside its last record, or has
    // stray bytes after it: the cut record is no sample, neither in the rows
    // nor in the raw-data export, and the record tells that the file is cut.
    void cutTrendFileKeepsItsWholeSamples_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("change"); // bytes added to the file (cut off when negative)
        QTest::addColumn<int>("samples");
        QTest::newRow("interval, half a value cut off") << 1 << -14 << 29;
        QTest::newRow("interval, the last channel cut off") << 1 << -4 << 29;
        QTest::newRow("interval, stray bytes after") << 1 << 5 << 30;
        QTest::newRow("interval, whole") << 1 << 0 << 30;
        QTest::newRow("alarm, half a value cut off") << 2 << -14 << 29;
        QTest::newRow("alarm, whole") << 2 << 0 << 30;
    }
    void cutTrendFileKeepsItsWholeSamples()
    {
        QFETCH(int, types);
        QFETCH(int, change);
        QFETCH(int, samples);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        {
            DbSession s(modMain::DatabasePath());
            QVERIFY(s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Names, Dates, FolderID, Types, Dcount) "
                                          "VALUES (1, 'cut', ?, '03/24', ?, 30)"),
                           {Start(), types}));
        }
        WriteTrend(QStringLiteral("cut"), QList<float>(30, 20.9f));
        QFile f(modTrendFile::TrendFilePath(QStringLiteral("03/24"), QStringLiteral("cut")));
        QCOMPARE(f.size(), qint64(30 * modTrendFile::RecordSize));
        QVERIFY(f.resize(f.size() + change));

        Settings().ExportRawData = true;
        QList<float> values;
        qint32 held = 0;
        qint32 counted = 0;
        bool cut = false;
        if (types == 1) {
            clsInterval rec;
            rec.setSeqNo(1);
            QVERIFY(rec.ReLoad());
            held = rec.FileSamples(), counted = rec.HeadSamples(), cut = rec.FileCut();
            QCOMPARE(rec.DataCount(), samples);
            for (qint32 i = 0; i < rec.DataCount(); ++i)
                for (qint16 g = 0; g < 5; ++g)
                    values << rec.GasValue(g, i).toFloat();
        } else {
            clsAlarm rec;
            rec.setSeqNo(1);
            QVERIFY(rec.ReLoad());
            held = rec.FileSamples(), counted = rec.HeadSamples(), cut = rec.FileCut();
            QCOMPARE(rec.DataCount(), qint16(samples));
            for (qint16 i = 0; i < rec.DataCount(); ++i)
                for (qint16 g = 0; g < 4; ++g)
                    values << rec.Value(g, i);
        }
        Settings().ExportRawData = false;
        QCOMPARE(held, samples);
        QCOMPARE(counted, 30);
        QCOMPARE(cut, change % modTrendFile::RecordSize != 0);
        QCOMPARE(values, QList<float>(values.size(), 20.9f));
        QFile csv(db.file(QStringLiteral("cut.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArrayList lines = csv.readAll().split('\n');
        QCOMPARE(lines.size(), samples + 1);
        // The last line is the last whole sample's, a minute after the one before.
        const QByteArray last = QStringLiteral("2024/03/05 14:%1:09,20.9,20.9,20.9,20.9,").arg(7 + samples - 1).toLatin1();
        QVERIFY2(lines.at(samples - 1).startsWith(last), lines.at(samples - 1).constData());
    }

    // A cut image gives no trend: past its end it would read as erased.
    void shortImageGivesNoTrend_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("cut inside the alarm ring") << 0x20000;
        QTest::newRow("cut after both trend rings") << 0x30000 + 0x40000;
        QTest::newRow("one byte short") << 0x80000 - 1;
    }
    void shortImageGivesNoTrend()
    {
        QFETCH(int, size);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        ImageBuilder b = WrappedAlarmImage();
        b.write(0x40000, WrappedIntervalImage().bytes().mid(0x40000, 0x10000));
        QFile f(db.imagePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(b.bytes().left(size)), qint64(size));
        f.close();
        clsAlarms alarms;
        clsIntervals intervals;
        QVERIFY(!Import(db.imagePath(), alarms));
        QVERIFY(!Import(db.imagePath(), intervals));
        QCOMPARE(alarms.Count(), 0);
        QCOMPARE(intervals.Count(), 0);
        QVERIFY(alarms.MessageString().contains(QStringLiteral("holds only")));
    }

    void missingImageIsAnError()
    {
        PreparedDatabase db;
        clsIntervals intervals;
        clsAlarms alarms;
        QVERIFY(!intervals.ReadBinaryLog(db.imagePath()));
        QVERIFY(!alarms.ReadBinaryLog(db.imagePath()));
        QVERIFY(!intervals.MessageString().isEmpty());
        QVERIFY(!QFile::exists(db.imagePath()));
    }
};

KM_TEST_MAIN_CLASS(TestTrendLogs)
#include "tst_TrendLogs.moc"
