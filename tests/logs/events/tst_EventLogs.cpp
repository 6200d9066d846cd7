/*
 * Exercises the alarm, trouble and power event logs from end to end. Each test builds a memory
 * image with ImageBuilder, placing blocks at fixed region addresses: 0x50000 for alarms, 0x60000
 * for troubles and 0x0000 for power. It walks the image through a collection's ReadBinaryLog and,
 * where storing is tested, calls Update on every record through Import, then counts rows with SQL
 * through Scalar. Other tests check the listing-line parser SetDatas, a record's ReLoad and the
 * new-data notices. init installs a manual clock so modDate::Now stays fixed within a test, and
 * cleanup removes it and turns data messages back off.
 */
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "instrument/clsInstrument.h"
#include "logs/events/clsEventCollections.h"
#include "support/EventBlocks.h"
#include "support/PreparedDatabase.h"
#include "platform/Clock.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

#include <optional>

using namespace imagebuild;
using Pairs = QList<std::pair<quint8, quint8>>;

namespace {

// Model name given to every collection; the stored head's Model column must equal it, and reload
// uses a different name to miss the log.
const QString kModel = QStringLiteral("KM-7160");

// Two gas slots: a default entry in slot 0 and CO in slot 1. Tests vary the serial to make
// separate detectors and the date to make a block that is new to the database.
Header DetectorHeader(const QByteArray &serial = "SN0001", const QByteArray &date = DateBytes(2024, 3, 5, 14, 7, 9))
{
    Header h;
    GasEntry o2; // slot 0: O2, 25.0 vol%
    GasEntry co;
    co.code = 0x03;
    co.name = "CO";
    co.full = 500;
    co.format = 0x20; // ppm, no decimals
    h.gases = {o2, co};
    h.serial = serial;
    h.date = date;
    return h;
}

// A block whose pairs run to its very last byte: no scale words, so the
// pairs start on an even offset (122) and 67 of them fill the rest.
constexpr int kFullBlockEvents = 67;
// Its pairs alternate {0x70, 7} and {0x71, 2}. Its date is one day after DetectorHeader's default,
// so its key never matches the other blocks. The assert proves it is exactly 256 bytes with no FF
// in its last byte, so only the block's end can stop the walk. Q_ASSERT is active only in debug
// builds.
QByteArray FullBlock()
{
    Header h = DetectorHeader();
    h.endCode = 0x01;
    h.date = DateBytes(2024, 3, 6, 9, 0, 0);
    Pairs pairs;
    for (int k = 0; k < kFullBlockEvents; ++k)
        pairs.append({quint8(0x70 + k % 2), quint8(k % 2 ? 2 : 7)});
    const QByteArray b = EventBlock(h, pairs);
    Q_ASSERT(b.size() == 256 && quint8(b.at(255)) != 0xFF);
    return b;
}

// Opens a new DbSession for each query and returns the first column of the first row as a 64-bit
// count or key.
qint64 Scalar(const QString &sql, const QVariantList &values = {})
{
    DbSession db(modMain::DatabasePath());
    return db.scalar(sql, values).toLongLong();
}

// Walks the image, then calls Update on records 1..Count (the collection is 1-based). A false walk
// or any failed Update makes the result false. With several failures, failure keeps the error text
// of the last one.
template <typename Logs>
bool Import(const QString &image, clsInstrument &inst, QString *failure = nullptr)
{
    Logs logs;
    logs.setModelName(kModel);
    logs.setInstruments(&inst);
    bool ok = logs.ReadBinaryLog(image);
    for (int i = 1; i <= logs.Count(); ++i)
        if (!logs.Item(i)->Update()) {
            ok = false;
            if (failure)
                *failure = logs.Item(i)->ErrorText();
        }
    return ok;
}

} // namespace

// Each slot builds its own image and database, so the only state shared between tests is the
// clock, the instrument and the global Settings that cleanup resets.
class TestEventLogs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_clock = std::make_unique<km::ManualClock>(QDateTime(QDate(2026, 2, 1), QTime(8, 30)));
        // ScopedClock holds a raw pointer to m_clock. cleanup therefore resets it before the
        // clock, so it is gone before the clock it points at.
        m_scoped = std::make_unique<km::ScopedClock>(m_clock.get());
        m_inst.setUserID(QStringLiteral("INSTUSER"));
        m_inst.setStationID(QStringLiteral("INSTST"));
        m_inst.setSerialNo(QStringLiteral("INST01"));
        m_inst.setRomNumber(123);
    }
    void cleanup()
    {
        m_scoped.reset();
        m_clock.reset();
        // noticeOncePerInstrument and the listing tests change global Settings. Resetting
        // ShowDataMessages here keeps it from leaking into later tests.
        Settings().ShowDataMessages = false;
    }

    // The pairs of a block: slot and state of each, the end at FF (only as a
    // first byte), and the block's date on every event.
    void walkTakesEventPairs()
    {
        TempDataFolder dir;
        ImageBuilder b;
        // The last pair has FF as its second byte. It is read as an event, not as the end of the
        // list.
        b.write(0x50000, EventBlock(DetectorHeader(), {{0x74, 0x03}, {0x7F, 0x10}, {0x70, 0x0B}, {0x70, 0xFF}}));
        // The same block with its first two bytes overwritten. The walk does not take it as a log,
        // so key 327936 (0x50100) is absent, yet the walk goes on to 0x50200.
        b.write(0x50100, QByteArray("\xEE\x00", 2) + EventBlock(DetectorHeader(), {{0x70, 1}}).mid(2));
        // A block with no pairs still gives a record, with zero events.
        b.write(0x50200, EventBlock(DetectorHeader(), {}));
        QVERIFY(b.save(dir.file("img")));
        clsAlarmEvents logs;
        QVERIFY(logs.ReadBinaryLog(dir.file("img")));
        QCOMPARE(logs.Count(), 2);
        // Keys are the block address in decimal followed by " L": 0x50000 = 327680, 0x50200 =
        // 328192.
        const clsAlarmEvent *e = logs.Item(QStringLiteral("327680 L"));
        QVERIFY(e);
        QCOMPARE(e->DataCount(), 4);
        // The slot comes from the first byte's low nibble: 0x74 gives 4 and 0x7F gives 15. The
        // event codes are the values the walk produces for states 0x03, 0x10, 0x0B and 0xFF.
        const QList<std::pair<qint16, qint16>> expected{{4, -105}, {15, -130}, {0, -101}, {0, -101}};
        for (qint16 i = 0; i < 4; ++i) {
            QCOMPARE(e->GasNo(i), expected[i].first);
            QCOMPARE(e->Events(i), expected[i].second);
            QCOMPARE(e->Dates(i), modDate::MakeDate(2024, 3, 5, 14, 7, 9));
        }
        QCOMPARE(e->GasBaseInfo(8).toString(), QStringLiteral("SN0001"));
        QCOMPARE(logs.Item(QStringLiteral("328192 L"))->DataCount(), 0);
        QVERIFY(!logs.Item(QStringLiteral("327936 L")));
    }

    // A block filled to its last byte ends its list there; the blocks after
    // it are still read.
    void walkStopsAtTheBlockEnd()
    {
        TempDataFolder dir;
        ImageBuilder b;
        // A full block in the trouble region. The second block follows directly at 0x60100, so it
        // is read only if the walk resumes at the next block boundary.
        b.write(0x60000, FullBlock());
        b.write(0x60100, EventBlock(DetectorHeader(), {{0x71, 0x21}}));
        QVERIFY(b.save(dir.file("img")));
        clsTroubleEvents logs;
        QVERIFY(logs.ReadBinaryLog(dir.file("img")));
        QCOMPARE(logs.Count(), 2);
        QCOMPARE(logs.Item(1)->DataCount(), kFullBlockEvents);
        QCOMPARE(logs.Item(2)->DataCount(), 1);
        // State 0x21 gives event -151.
        QCOMPARE(logs.Item(2)->Events(0), -151);
    }

    // Power blocks: every block not beginning FF FF is one event, blank
    // blocks in between do not end the walk.
    void powerWalk()
    {
        TempDataFolder dir;
        ImageBuilder b;
        // A count of 7 with flag argument 1, which reads back as Flags true. The blocks at 0x100
        // and 0x200 are left blank, yet the walk still reaches 0x300.
        b.write(0x0000, PowerBlock(7, DateBytes(2024, 3, 5, 8, 0, 0), 1));
        // In either byte order, the count 0xFF00 keeps the block from starting FF FF, so it is an
        // event. Its all-FF date reads back as EmptyImageDate.
        b.write(0x0300, PowerBlock(0xFF00, DateBytes(0xFF + 2000, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), 2));
        QVERIFY(b.save(dir.file("img")));
        clsPowerEvents logs;
        QVERIFY(logs.ReadBinaryLog(dir.file("img")));
        QCOMPARE(logs.Count(), 2);
        const clsPowerEvent *on = logs.Item(QStringLiteral("0 L"));
        QCOMPARE(on->LogCnt(0), 7);
        QVERIFY(on->Flags(0));
        QCOMPARE(on->Dates(0), modDate::MakeDate(2024, 3, 5, 8, 0, 0));
        const clsPowerEvent *off = logs.Item(QStringLiteral("768 L"));
        QCOMPARE(off->LogCnt(0), 65280);
        QVERIFY(!off->Flags(0));
        QCOMPARE(off->Dates(0), modDate::EmptyImageDate);
        // 1024 is past the entries, and it reads as 0.0.
        QCOMPARE(off->Dates(1024), 0.0);
    }

    // An entry never written reads as a cleared one of its kind, and clearing
    // keeps what each kind keeps of a written entry (an alarm its date, a
    // trouble event its gas).
    void entriesNotWrittenReadAsCleared()
    {
        // An alarm entry never written reads 0 for gas, event and date, up to index 1023.
        // ClearDatas zeroes gas and event but keeps the stored date 100.0.
        clsAlarmEvent alarm;
        alarm.setGasNo(2, 5);
        alarm.setDates(2, 100.0);
        alarm.setEvents(2, -101);
        QCOMPARE(alarm.GasNo(1), qint16(0));
        QCOMPARE(alarm.Dates(1023), 0.0);
        QCOMPARE(alarm.Events(500), qint16(0));
        alarm.ClearDatas();
        QCOMPARE(alarm.GasNo(2), qint16(0));
        QCOMPARE(alarm.Events(2), qint16(0));
        QCOMPARE(alarm.Dates(2), 100.0);

        clsTroubleEvent trouble;
        trouble.setGasNo(3, 7);
        // Moves the clock one minute past the init time, so the trouble dates set by ClearDatas
        // are compared with the current Now.
        m_clock->advanceMs(60 * 1000);
        trouble.ClearDatas();
        QCOMPARE(trouble.Dates(3), modDate::Now());
        QCOMPARE(trouble.GasNo(3), qint16(7));
        QCOMPARE(trouble.Dates(900), modDate::Now());
        QCOMPARE(trouble.GasNo(900), qint16(0));
        QCOMPARE(trouble.Dates(1024), modDate::Now()); // beyond the reach: the current time

        // A power entry never written reads date 2.0 and count 0. ClearDatas also sets written
        // entries back to 2.0, as entry 5 shows after holding 50.0.
        clsPowerEvent power;
        power.setDates(5, 50.0);
        power.setLogCnt(5, 9);
        QCOMPARE(power.Dates(4), 2.0);
        QCOMPARE(power.LogCnt(1000), 0);
        power.ClearDatas();
        QCOMPARE(power.Dates(5), 2.0);
        QCOMPARE(power.LogCnt(5), 0);
    }

    // A missing file is an error and gives nothing; a short file gives only
    // what it holds, never events from bytes beyond its end.
    void missingOrShortImage_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("walked");
        QTest::addColumn<int>("power");
        // -1 means no file is written at all.
        QTest::newRow("missing") << -1 << false << 0;
        QTest::newRow("empty") << 0 << true << 0;
        // 0x180 bytes hold the first block and half of the second, and both events are still read
        // with a true result. 0x101 ends one byte into the second block: the walk returns false
        // and keeps only the first.
        QTest::newRow("two blocks") << 0x180 << true << 2;
        QTest::newRow("ends inside a block") << 0x101 << false << 1;
    }
    void missingOrShortImage()
    {
        QFETCH(int, size);
        QFETCH(bool, walked);
        QFETCH(int, power);
        TempDataFolder dir;
        ImageBuilder b;
        b.write(0x0000, PowerBlock(1, DateBytes(2024, 3, 5, 8, 0, 0), 1));
        b.write(0x0100, PowerBlock(2, DateBytes(2024, 3, 5, 9, 0, 0), 0));
        if (size >= 0) {
            QFile f(dir.file("img"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Writes only the first size bytes of the two-block image.
            f.write(b.bytes().left(size));
        }
        clsPowerEvents p;
        QCOMPARE(p.ReadBinaryLog(dir.file("img")), walked);
        QCOMPARE(p.Count(), power);
        clsAlarmEvents a;
        // The alarm region at 0x50000 lies past the end of every file here. The alarm walk
        // succeeds whenever the file exists and finds nothing.
        QCOMPARE(a.ReadBinaryLog(dir.file("img")), size >= 0);
        QCOMPARE(a.Count(), 0);
        // Reading a missing image must not create it.
        QCOMPARE(QFile::exists(dir.file("img")), size >= 0);
    }

    // Alarm and trouble events go under one head per detector and kind; a
    // second import of the same image adds nothing, a later image only its
    // new events, and two real equal events of one block are both kept.
    void storeEachEventOnce_data()
    {
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<bool>("inBatch"); // every store in one import batch, which keeps the stored dates
        QTest::newRow("alarm events") << false << false;
        QTest::newRow("trouble events") << true << false;
        QTest::newRow("alarm events, one batch") << false << true;
        QTest::newRow("trouble events, one batch") << true << true;
    }
    void storeEachEventOnce()
    {
        QFETCH(bool, trouble);
        QFETCH(bool, inBatch);
        PreparedDatabase pd;
        QVERIFY(pd.isReady());
        // When inBatch is set, one DbBatch stays open for the whole test, so all three imports run
        // inside it.
        std::optional<DbBatch> batch;
        if (inBatch)
            batch.emplace(modMain::DatabasePath());
        const qint32 region = trouble ? 0x60000 : 0x50000;
        const QString table = trouble ? QStringLiteral("Trouble_Event") : QStringLiteral("Alarm_Event");
        // Saves the builder on each call, so blocks rewritten in b after the first import reach
        // the next one.
        auto import = [&](const ImageBuilder &b) {
            b.save(pd.imagePath());
            return trouble ? Import<clsTroubleEvents>(pd.imagePath(), m_inst) : Import<clsAlarmEvents>(pd.imagePath(), m_inst);
        };
        ImageBuilder b;
        // Two identical {0x70, 2} pairs in one block. Both must be stored, which is why the
        // expected count is 4 + 67.
        b.write(region, EventBlock(DetectorHeader(), {{0x70, 2}, {0x70, 2}, {0x7F, 0x30}, {0x77, 1}}));
        b.write(region + 0x100, FullBlock());
        QVERIFY(import(b));
        const qint64 head = Scalar(QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = ?"), {trouble ? 6 : 5});
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 1);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo = ?").arg(table), {head}), 4 + kFullBlockEvents);
        // Only the two identical pairs match. FullBlock's slot-0 pairs carry state 7, and its
        // state-2 pairs are in slot 1.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GasNo = 0 AND Alarm_Type = -104 AND "
                                       "GasName = 'O2(25.0vol%)'").arg(table)), 2);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GasNo = 15 AND GasName = 'Body'").arg(table)), 1);
        // Slot 7 has no gas in the header, so it is stored under the placeholder name.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GasNo = 7 AND GasName = '----(---)'").arg(table)), 1);
        // Serial comes from the block, RomNum from m_inst, and Dates from the clock's current Now.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Names = ? AND FolderID = '-----' AND "
                                       "SerialNo = 'SN0001' AND Model = ? AND RomNum = 123 AND Dates = ?"),
                        {trouble ? "Trouble Events" : "Alarm Events", kModel, modDate::Now()}), 1);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE LogNo IS NULL")), trouble ? 1 : 0);

        m_clock->advanceMs(3600 * 1000);
        QVERIFY(import(b));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 4 + kFullBlockEvents);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Dates = ?"), {modDate::Now()}), 1);

        // The detector went on: one more equal event in the first block, a new block.
        b.write(region, EventBlock(DetectorHeader(), {{0x70, 2}, {0x70, 2}, {0x7F, 0x30}, {0x77, 1}, {0x70, 2}}));
        b.write(region + 0x200, EventBlock(DetectorHeader("SN0001", DateBytes(2024, 3, 7, 1, 2, 3)), {{0x71, 1}}));
        QVERIFY(import(b));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 6 + kFullBlockEvents);
        // The distinct SeqNo count equals the row count, so every stored event has its own key,
        // including the equal pairs.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(DISTINCT SeqNo) FROM %1").arg(table)), 6 + kFullBlockEvents);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 1);
    }

    // Power events go under the instrument's head; an on and an off in the
    // same second are both kept, a second import adds nothing.
    void storePowerEvents()
    {
        PreparedDatabase pd;
        QVERIFY(pd.isReady());
        ImageBuilder b;
        b.write(0x0000, PowerBlock(1, DateBytes(2024, 3, 5, 8, 0, 0), 1));
        // Same second as the block before but with flag 0, and both must be stored. Power_Type <>
        // 0 counts only the two blocks written with flag 1.
        b.write(0x0100, PowerBlock(2, DateBytes(2024, 3, 5, 8, 0, 0), 0));
        b.write(0x0200, PowerBlock(3, DateBytes(2024, 3, 5, 9, 0, 0), 1));
        QVERIFY(b.save(pd.imagePath()));
        QVERIFY(Import<clsPowerEvents>(pd.imagePath(), m_inst));
        // The second import of the same image must add nothing, which keeps the total at 3.
        QVERIFY(Import<clsPowerEvents>(pd.imagePath(), m_inst));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Power_Event")), 3);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Power_Event WHERE Power_Type <> 0")), 2);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 7 AND Names = 'Power Events' AND "
                                       "UserID = 'INSTUSER' AND SerialNo = 'INST01' AND Interval = 0 AND vol_hi = 0")),
                 1);
    }

    // A failing insert undoes the whole log: no head, no row.
    void failingInsertRollsBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("region");
        QTest::newRow("alarm") << "Alarm_Event" << 0x50000;
        QTest::newRow("power") << "Power_Event" << 0x0000;
    }
    void failingInsertRollsBack()
    {
        QFETCH(QString, table);
        QFETCH(int, region);
        PreparedDatabase pd;
        QVERIFY(pd.isReady());
        {
            DbSession db(modMain::DatabasePath());
            // Refuses the insert whose key is 2. The RAISE message "refused" must reach the
            // record's ErrorText.
            QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.SeqNo = 2 "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(table)));
        }
        ImageBuilder b;
        // Power blocks are separate records, one minute apart, while the three alarm pairs form
        // one record. A refused power record leaves the earlier one and its head stored: 1 row and
        // 1 head. The alarm log loses everything: 0 and 0.
        if (region == 0)
            for (int k = 0; k < 3; ++k)
                b.write(k * 0x100, PowerBlock(quint16(k), DateBytes(2024, 3, 5, 8, k, 0), 1));
        else
            b.write(region, EventBlock(DetectorHeader(), {{0x70, 1}, {0x70, 2}, {0x70, 3}}));
        QVERIFY(b.save(pd.imagePath()));
        QString failure;
        const bool ok = region == 0 ? Import<clsPowerEvents>(pd.imagePath(), m_inst, &failure)
                                    : Import<clsAlarmEvents>(pd.imagePath(), m_inst, &failure);
        QVERIFY(!ok);
        QVERIFY2(failure.contains(QStringLiteral("refused")), qPrintable(failure));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), region == 0 ? 1 : 0);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")), region == 0 ? 1 : 0);
    }

    // A trouble event the database refuses is left out and the others
    // stored, but the store says so: the import is not clean.
    void refusedTroubleEventIsReported()
    {
        PreparedDatabase pd;
        QVERIFY(pd.isReady());
        {
            DbSession db(modMain::DatabasePath());
            // Refuses only the gas-1 event, the {0x71, 2} pair. The other two rows stay, unlike
            // the alarm case where the whole log is undone.
            QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Trouble_Event WHEN NEW.GasNo = 1 "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        ImageBuilder b;
        b.write(0x60000, EventBlock(DetectorHeader(), {{0x70, 1}, {0x71, 2}, {0x70, 3}}));
        QVERIFY(b.save(pd.imagePath()));
        QString failure;
        QVERIFY(!Import<clsTroubleEvents>(pd.imagePath(), m_inst, &failure));
        QVERIFY2(failure.contains(QStringLiteral("refused")), qPrintable(failure));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Trouble_Event")), 2);
    }

    // A reload clears the record first: a log that is not there (another
    // model, another number) leaves it empty and says so.
    void reload_data()
    {
        QTest::addColumn<int>("seqNo");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("found");
        QTest::newRow("found") << 1 << kModel << true;
        QTest::newRow("other model") << 1 << "KM-9999" << false;
        QTest::newRow("no such log") << 7 << kModel << false;
    }
    void reload()
    {
        QFETCH(int, seqNo);
        QFETCH(QString, model);
        QFETCH(bool, found);
        PreparedDatabase pd;
        QVERIFY(pd.isReady());
        ImageBuilder b;
        b.write(0x50000, EventBlock(DetectorHeader(), {{0x70, 2}}));
        QVERIFY(b.save(pd.imagePath()));
        // This first import stores the alarm log under key 1, the key the "found" row reloads.
        QVERIFY(Import<clsAlarmEvents>(pd.imagePath(), m_inst));
        {
            DbSession db(modMain::DatabasePath());
            // Gas5Name and a UserID with surrounding spaces. Reload must trim the spaces and give
            // "U1". Slot 4's gas name stays empty in both outcomes.
            QVERIFY(db.exec(QStringLiteral("UPDATE Log_head SET Gas5Name = 'H2S', UserID = '  U1  '")));
        }

        // Filled from the image so the record holds data before ReLoad. This shows ReLoad clears
        // it first.
        clsAlarmEvents stale; // a record that showed another log before
        stale.ReadBinaryLog(pd.imagePath());
        clsAlarmEvent *record = stale.Item(1);
        record->setSeqNo(seqNo);
        record->setModelName(model);
        QCOMPARE(record->ReLoad(), found);
        // A missed log leaves dashes: 20 for the serial and 16 for the user. It also leaves an
        // empty name, no gases and an error text. DataCount is 0 in every row.
        QCOMPARE(record->GasBaseInfo(8).toString(), found ? QStringLiteral("SN0001") : QString(20, QLatin1Char('-')));
        QCOMPARE(record->GasBaseInfo(6).toString(), found ? QStringLiteral("U1") : QString(16, QLatin1Char('-')));
        QCOMPARE(record->GasBaseInfo(0).toString(), found ? QStringLiteral("Alarm Events") : QString());
        QCOMPARE(record->GasListInfo(0, 0).toString(), found ? QStringLiteral("O2") : QString());
        QCOMPARE(record->GasListInfo(4, 0).toString(), QString());
        QCOMPARE(record->DataCount(), 0);
        QCOMPARE(record->ErrorText().isEmpty(), found);
    }

    // New data is announced once per instrument, only while switched on.
    void noticeOncePerInstrument()
    {
        TempDataFolder dir;
        ImageBuilder b;
        // Two blocks from detector A and one from B. A's notice must appear once.
        b.write(0x50000, EventBlock(DetectorHeader("A"), {{0x70, 2}}));
        b.write(0x50100, EventBlock(DetectorHeader("A"), {{0x70, 2}}));
        b.write(0x50200, EventBlock(DetectorHeader("B"), {{0x70, 2}}));
        QVERIFY(b.save(dir.file("img")));
        clsAlarmEvents off;
        off.ReadBinaryLog(dir.file("img"));
        QVERIFY(off.MessageString().isEmpty());
        QVERIFY(off.NoticeList()[0].isEmpty());

        Settings().ShowDataMessages = true;
        clsAlarmEvents on;
        on.ReadBinaryLog(dir.file("img"));
        QVERIFY(on.MessageString().endsWith(QStringLiteral("Alarm Events")));
        QCOMPARE(on.NoticeList()[0], clsAlarmEvents::MakeInstrumentKey(QStringLiteral("A"), QStringLiteral("ST01"),
                                                                          QStringLiteral("USER01")));
        QVERIFY(on.NoticeList()[1].startsWith(QStringLiteral("B ")));
        // Only two notices exist, for A and B, so the third entry is empty.
        QVERIFY(on.NoticeList()[2].isEmpty());
        // Clear drops both the records and the notice list.
        on.Clear();
        QCOMPARE(on.Count(), 0);
        QVERIFY(on.NoticeList()[0].isEmpty());
    }

    // Which listing lines are accepted; a test pass notes refused ones.
    void listingLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("accepted");
        // Thirty spaces. Rows cut the padded line with left() to the exact length under test, such
        // as 24 or 25.
        const QString pad(30, QLatin1Char(' '));
        QTest::newRow("20 characters") << "alarm" << QString(20, QLatin1Char('1')) << false;
        QTest::newRow("id not a number") << "alarm" << ("xxCA" + pad) << false;
        QTest::newRow("C0 refused") << "alarm" << ("01C003" + pad).left(25) << false;
        QTest::newRow("C1 needs 25") << "alarm" << ("01C103" + pad).left(24) << false;
        QTest::newRow("C4") << "alarm" << ("01C403" + pad).left(25) << true;
        QTest::newRow("D5 with 24") << "trouble" << ("01D503" + pad).left(24) << true;
        QTest::newRow("CB count not a number") << "alarm" << ("01CBSN0001       abcd" + pad) << false;
        QTest::newRow("CC too short for its gases") << "alarm" << ("01CC" + pad).left(40) << false;
        // An unknown code is accepted. A bad date on an FD line is also accepted, and
        // listingFillsRecords shows that case sets Error instead.
        QTest::newRow("unknown code") << "trouble" << ("01ZZ" + pad) << true;
        QTest::newRow("FD short") << "power" << ("01FD" + pad).left(23) << false;
        QTest::newRow("FD bad date") << "power" << ("01FD249999250000" + pad) << true;
    }
    void listingLines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QFETCH(bool, accepted);
        TempDataFolder dir;
        // The parser writes SerialLog.log under StartFolder, so pointing it at the temp folder
        // keeps each run's log apart.
        Settings().StartFolder = dir.path();
        clsAlarmEvents alarms;
        clsTroubleEvents troubles;
        clsPowerEvents powers;
        auto take = [&](bool test) {
            return kind == "alarm" ? alarms.SetDatas(line, test)
                   : kind == "trouble" ? troubles.SetDatas(line, test)
                                       : powers.SetDatas(line, test);
        };
        QCOMPARE(take(true), accepted);
        const QString failLine = kind == "alarm" ? alarms.FailLine() : kind == "trouble" ? troubles.FailLine() : powers.FailLine();
        const QString cleaned = line.size() > 20 ? line : QString();
        QCOMPARE(failLine, accepted ? QString() : QStringLiteral("\r\n") + cleaned);
        QCOMPARE(take(false), accepted);
    }

    // A listing fills the records as the image does: header, serial and
    // count, gases, events and power rows; bad dates set Error.
    void listingFillsRecords()
    {
        TempDataFolder dir;
        Settings().StartFolder = dir.path();
        clsAlarmEvents alarms;
        // Sets user and station for record "07". The record key comes from the line's two leading
        // digits plus " L".
        QVERIFY(alarms.SetDatas(QStringLiteral("07CAUSER1     STATION1  "), false));
        QVERIFY(alarms.SetDatas(QStringLiteral("07CD240305250000       \x01 "), false)); // 25:00 rolls over
        QVERIFY(alarms.SetDatas(QStringLiteral("07C402                   "), false));
        clsAlarmEvent *a = alarms.Item(QStringLiteral("07 L"));
        QCOMPARE(a->GasBaseInfo(6).toString(), QStringLiteral("USER1"));
        QCOMPARE(a->GasBaseInfo(2).toDouble(), modDate::MakeDate(2024, 3, 6, 1, 0, 0));
        // The name is "ae" followed by day, hour, minute and second of the rolled date: 06 01 00
        // 00.
        QCOMPARE(a->GasBaseInfo(0).toString(), QStringLiteral("ae06010000"));
        QVERIFY(!a->Error());
        QCOMPARE(a->DataCount(), 1);
        QCOMPARE(a->GasNo(0), 3);
        QCOMPARE(a->Events(0), -104);
        // The CB line sets the serial and takes the count 0012 as DataCount 12.
        QVERIFY(alarms.SetDatas(QStringLiteral("07CBSN77         0012   "), false));
        QCOMPARE(a->DataCount(), 12);
        QCOMPARE(a->GasBaseInfo(8).toString(), QStringLiteral("SN77"));

        clsTroubleEvents troubles;
        // The same 25:00 time on a trouble line does not roll over the way the alarm line does: it
        // sets Error.
        QVERIFY(troubles.SetDatas(QStringLiteral("03DD240305250000        "), false));
        QVERIFY(troubles.Item(1)->Error());

        clsPowerEvents powers;
        QVERIFY(powers.SetDatas(QStringLiteral("01FD2403050800001111    "), false));
        // Month 13: the second entry keeps date 0.0 and the record sets Error. The rejected line
        // is also written to SerialLog.log with its function tag.
        QVERIFY(powers.SetDatas(QStringLiteral("01FD2413050800000000    "), false));
        const clsPowerEvent *p = powers.Item(1);
        QCOMPARE(p->DataCount(), 2);
        QVERIFY(p->Flags(0));
        QCOMPARE(p->Dates(0), modDate::MakeDate(2024, 3, 5, 8, 0, 0));
        QCOMPARE(p->Dates(1), 0.0);
        QVERIFY(p->Error());
        QFile log(dir.file("SerialLog.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().startsWith("<<< improper date in SetDataF0() >>> 01FD2413"));
    }

private:
    // Owned by the test. It is created in init and destroyed after m_scoped in cleanup.
    std::unique_ptr<km::ManualClock> m_clock;
    std::unique_ptr<km::ScopedClock> m_scoped;
    // Passed by pointer to every collection that Import sets up.
    clsInstrument m_inst;
};

KM_TEST_MAIN_CLASS(TestEventLogs)
#include "tst_EventLogs.moc"
