/*
 * Exercises calibration and bump histories, snapshots and leak checks from image to database and
 * back. Blocks go into an ImageBuilder image: histories at 0x70000 and snapshots or leak checks at
 * 0x30000, at 0x100 steps. The collections walk them, and Import stores every record with
 * HistoryUpdate for histories or Update otherwise. Rows are then counted with SQL, or the log is
 * read back with ReLoad. The tests cover storing each log once across repeated imports, skipping
 * malformed blocks, keys above 32 bits, rollback when an insert is refused, and reading back the
 * snapshots of a power-on period.
 */
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "instrument/clsInstrument.h"
#include "logs/snapshot_history/clsHistorys.h"
#include "logs/snapshot_history/clsLeak.h"
#include "logs/snapshot_history/clsSnapShots.h"
#include "support/ImageBuilder.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace imagebuild;

namespace {

// Model stored on every head. ReLoad with another model must miss the log.
const QString kModel = QStringLiteral("KM-7160");

// A header describing gas slots by the given entry codes, each with one
// decimal (vol%), dated at 2024-03-05 hh:mm:ss, with this kind byte.
Header HeaderOf(const QList<quint8> &codes, int hour, int minute, int second, quint8 kind = 0)
{
    Header h;
    // Clears the default gases so only the given codes describe slots. A slot beyond the list
    // counts as undescribed.
    h.gases.clear();
    for (quint8 c : codes) {
        GasEntry g;
        g.code = c;
        // The name is "G" plus the code's low nibble: 0x23 gives "G3" and 0x06 gives "G6", the
        // names later read back by GasListInfo.
        g.name = "G" + QByteArray::number(c & 0x0F);
        h.gases << g;
    }
    h.date = DateBytes(2024, 3, 5, hour, minute, second);
    // The kind byte travels in lunchBreak and is stored as Log_head.LunchBreak. Snapshots use 0 or
    // 1 here, and leak checks use 2 for PEAK and 3 for BASE.
    h.lunchBreak = kind;
    return h;
}

double At(int hour, int minute, int second = 0) { return modDate::MakeDate(2024, 3, 5, hour, minute, second); }

// Header, two unused bytes, the entries and the closing FF; cut to a block.
QByteArray HistoryBlock(const Header &h, const QByteArray &entries, bool close = true)
{
    // Header plus two bytes is 135 bytes, so entries start at byte 135. close = false omits the
    // FF, and left(256) cuts whatever runs past the block.
    return (HeaderBytes(h) + QByteArray(2, '\0') + entries + (close ? QByteArray(1, '\xFF') : QByteArray())).left(256);
}

// Five bytes: code 0x60+slot and two words. BumpEntry adds a result byte, making six. Its result 1
// is stored as judge 2 and 0 as judge 1.
QByteArray CalEntry(int slot, quint16 before, quint16 after) { return char(0x60 + slot) + Word(before) + Word(after); }
QByteArray BumpEntry(int slot, quint16 before, quint16 after, quint8 result)
{
    return char(0x70 + slot) + Word(before) + Word(after) + char(result);
}

// Header (kind byte = mode), two unused bytes, the readings.
QByteArray SnapBlock(const Header &h, const QByteArray &readings)
{
    return HeaderBytes(h) + QByteArray(2, '\0') + readings;
}
// Three bytes: a word and a status.
QByteArray Reading(quint16 word, quint8 status) { return Word(word) + char(status); }
// Words first..first+4 with statuses 0..4. With one decimal, the default 209 reads as 20.9 in slot
// 0, and 300 as 30.0.
QByteArray FiveReadings(quint16 first = 209)
{
    QByteArray r;
    for (int k = 0; k < 5; ++k)
        r += Reading(quint16(first + k), quint8(k));
    return r;
}

qint64 Rows(const QString &sql, const QVariantList &values = {})
{
    DbSession db(modMain::DatabasePath());
    return db.scalar(sql, values).toLongLong();
}

// The stored history log key of model, read back into h.
bool Reloaded(clsHistory &h, qint64 key, const QString &model = kModel)
{
    h.setSeqNo(key);
    h.setModelName(model);
    return h.ReLoad();
}

// Gives every record the instrument before storing. The store calls' results are dropped and only
// the walk's result is returned, so store failures show only through each record's Error().
template <typename Collection>
bool Import(const QString &imagePath, Collection &logs, clsInstrument &instrument, const QString &model = kModel)
{
    logs.setModelName(model);
    logs.setInstruments(&instrument);
    const bool walked = logs.ReadBinaryLog(imagePath);
    for (int i = 1; i <= logs.Count(); ++i) {
        auto *item = logs.Item(i);
        item->setInstrument(&instrument);
        if constexpr (std::is_same_v<Collection, clsHistorys>)
            item->HistoryUpdate();
        else
            item->Update();
    }
    return walked;
}

// Calibration on 10:00 and bump test on 10:05, each one block.
ImageBuilder FirstHistories()
{
    ImageBuilder b;
    b.write(0x70000, HistoryBlock(HeaderOf({0x02, 0x03}, 10, 0, 0), CalEntry(0, 200, 209) + CalEntry(1, 0, 500)));
    b.write(0x70100, HistoryBlock(HeaderOf({0x02, 0x03}, 10, 5, 0), BumpEntry(0, 180, 200, 1) + BumpEntry(1, 0, 450, 0)));
    return b;
}

// A power head of type 7 with key 900 and the detector's IDs, with one on row (Power_Type 1) and
// one off row (0). periodReadBack uses it to bound the power-on period around the reloaded
// snapshot.
void MakePowerPeriod(double on, double off)
{
    DbSession db(modMain::DatabasePath());
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Types, UserID, StationID, SerialNo, Model) "
                                   "VALUES (?, 7, ?, ?, ?, ?)"),
                    {900, QStringLiteral("USER01"), QStringLiteral("ST01"), QStringLiteral("SN0001"), kModel}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, Dates, Power_Type) VALUES (1, 900, ?, 1)"),
                    {on}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, Dates, Power_Type) VALUES (2, 900, ?, 0)"),
                    {off}));
}

} // namespace

class TestSnapshotHistory : public QObject {
    Q_OBJECT

private slots:
    void historyEntries_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<int>("gas");
        QTest::addColumn<float>("before");
        QTest::addColumn<float>("after");
        QTest::addColumn<float>("judge");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sampling");
        // Before 200 and after 209 read as 20.0 and 20.9. A calibration gives judge 0 and sampling
        // 0, and a bump gives sampling 1.
        QTest::newRow("calibration") << CalEntry(0, 200, 209) + CalEntry(2, 1, 2) << 0 << 20.0f << 20.9f << 0.0f << 1 << 0;
        QTest::newRow("second slot of the same row") << CalEntry(0, 200, 209) + CalEntry(2, 1, 2) << 2 << 0.1f << 0.2f
                                                      << 0.0f << 1 << 0;
        QTest::newRow("slot without entry") << CalEntry(0, 200, 209) << 1 << -101.0f << -101.0f << 0.0f << 1 << 0;
        QTest::newRow("bump passed") << BumpEntry(1, 50, 60, 1) << 1 << 5.0f << 6.0f << 2.0f << 1 << 1;
        QTest::newRow("bump failed") << BumpEntry(1, 50, 60, 0) << 1 << 5.0f << 6.0f << 1.0f << 1 << 1;
        // The two marker words read back as -121 and -118. The no-data word 0xFFFF reads as -101,
        // while an after of 0 stays 0.
        QTest::newRow("markers") << CalEntry(0, 0xDDDD, 0xFEFE) << 0 << -121.0f << -118.0f << 0.0f << 1 << 0;
        QTest::newRow("no data marker") << CalEntry(0, 0xFFFF, 0) << 0 << -101.0f << 0.0f << 0.0f << 1 << 0;
        // Only four codes are described, slots 0..3. Entries for slot 4 are skipped, so no row is
        // made.
        QTest::newRow("undescribed slot skipped") << BumpEntry(4, 1, 1, 1) + CalEntry(4, 1, 1) << 4 << -101.0f
                                                  << -101.0f << 0.0f << 0 << 0;
        // A single EE EE pair between entries is stepped over and the entry after it is read. Two
        // pairs in a row make the block bad (badBlockIsSkipped).
        QTest::newRow("marker pair stepped over")
            << CalEntry(0, 10, 11) + QByteArray("\xEE\xEE", 2) + CalEntry(3, 30, 31) << 3 << 3.0f << 3.1f << 0.0f << 1
            << 0;
    }
    void historyEntries()
    {
        QFETCH(QByteArray, entries);
        QFETCH(int, gas);
        TempDataFolder dir;
        ImageBuilder b;
        // Codes 0x02, 0x23, 0x44 and 0x45 describe slots 0..3.
        b.write(0x70000, HistoryBlock(HeaderOf({0x02, 0x23, 0x44, 0x45}, 10, 0, 0), entries));
        QVERIFY(b.save(dir.file(QStringLiteral("KM7160.DAT"))));
        clsHistorys logs;
        QVERIFY(logs.ReadBinaryLog(dir.file(QStringLiteral("KM7160.DAT"))));
        QCOMPARE(logs.Count(), 1);
        // History keys are " L" followed by the address in decimal, unlike the events' "N L".
        // 0x70000 = 458752.
        const clsHistory *h = logs.Item(QStringLiteral(" L458752"));
        QVERIFY(h);
        QTEST(int(h->Dcount()), "rows");
        QTEST(int(h->GasBaseInfo(11).toInt()), "sampling");
        QTEST(h->Before(qint16(gas), 0), "before");
        QTEST(h->After(qint16(gas), 0), "after");
        QTEST(h->Judge(qint16(gas), 0), "judge");
        // Dates are checked only when a row exists. The undescribed-slot case makes none.
        if (h->Dcount() > 0)
            QCOMPARE(h->Dates(0), At(10, 0, 0));
        QVERIFY(logs.FailLine().isEmpty());
    }

    // Keys past 32 bits: the log and its rows are stored and read back under
    // their own keys, never under a key cut to 32 bits.
    void historyKeysPastThirtyTwoBits()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        // 2^32. The head and the row inserted below hold keys at and above it, so new keys are
        // given past them.
        const qint64 big = qint64(1) << 32;
        {
            DbSession s(modMain::DatabasePath());
            QVERIFY(s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Types, SerialNo, Model) VALUES (?, 7, 'X', 'KM-0000')"),
                           {big}));
            // Row key 2^33. The imported calibration row must get 2^33 + 1, proving keys are never
            // cut to 32 bits.
            QVERIFY(s.exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, Dates) VALUES (?, ?, 0)"), {2 * big, big}));
        }
        clsInstrument instrument;
        instrument.setRomNumber(7);
        QVERIFY(FirstHistories().save(db.imagePath()));
        clsHistorys logs;
        QVERIFY(Import(db.imagePath(), logs, instrument));
        const qint64 calKey = Rows(QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = 3"));
        QVERIFY(calKey > big);

        clsHistory h;
        QVERIFY(Reloaded(h, calKey));
        QCOMPARE(h.DataCount(), 1);
        QCOMPARE(h.Dates(0), At(10, 0));
        QCOMPARE(h.RealSeqNo(0), 2 * big + 1);
    }

    void historiesStoredOncePerDetector()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        clsInstrument instrument;
        instrument.setRomNumber(7);
        QVERIFY(FirstHistories().save(db.imagePath()));
        // Two imports of the same image still leave two heads: one calibration and one bump.
        for (int pass = 0; pass < 2; ++pass) {
            clsHistorys logs;
            QVERIFY(Import(db.imagePath(), logs, instrument));
            QCOMPARE(logs.Count(), 2);
            QVERIFY(!logs.Item(1)->Error());
        }
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 2);
        // The unused third slot is stored on the head as ' ' with Gas3Point -101, but on the
        // history rows as '' (next check).
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 3 AND RomNum = 7 AND "
                                     "Names = 'Calibration Histories' AND FolderID = '-----' AND Gas3Name = ' ' "
                                     "AND Gas3Point = -101")),
                 1);
        const qint64 calKey = Rows(QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = 3"));
        // The unused gas slot stores '' for its name and unit, not NULL.
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM cHistory WHERE RelNo = ? AND Gas1After = 20.9 "
                                     "AND Gas3Name = '' AND Gas3Unit = ''"),
                      {calKey}),
                 1);
        // Bump results 1 and 0 become judges 2 and 1. The undescribed third slot gets judge 0 and
        // before -101.
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Bump WHERE Gas1Judge = 2 AND Gas2Judge = 1 "
                                     "AND Gas3Judge = 0 AND Gas3Before = -101 AND Gas3Name = '' AND Gas3Unit = ''")),
                 1);

        // A later download holds the old blocks and one new calibration date:
        // only that date is added, under the same head.
        ImageBuilder later = FirstHistories();
        // One new calibration at 11:00 in a block after the old ones. It must be the only row
        // added, under the existing calibration head.
        later.write(0x70200, HistoryBlock(HeaderOf({0x02, 0x03}, 11, 0, 0), CalEntry(0, 201, 209)));
        QVERIFY(later.save(db.imagePath()));
        clsHistorys logs;
        QVERIFY(Import(db.imagePath(), logs, instrument));
        QCOMPARE(Rows(QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = 3")), calKey);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM cHistory WHERE RelNo = ?"), {calKey}), 2);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Bump")), 1);

        // The model name is a value: one with quotes replaces only its own heads.
        clsHistorys other;
        // A model name containing SQL quotes. Its import adds its own two heads, making four in
        // total, and leaves the two kModel heads in place.
        QVERIFY(Import(db.imagePath(), other, instrument, QStringLiteral("x' OR '1'='1")));
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 4);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Model = ?"), {kModel}), 2);

        // Read back newest first; a missing head gives an empty record.
        clsHistory h;
        // Rows come back newest first: row 0 is 11:00 with before 201, read as 20.1. Row 1 is
        // 10:00, whose slot-1 after 500 reads as 50.0. RealSeqNo(0) is the newest row's key.
        QVERIFY(Reloaded(h, calKey));
        QCOMPARE(h.DataCount(), 2);
        QCOMPARE(h.Dates(0), At(11, 0));
        QCOMPARE(h.Dates(1), At(10, 0));
        QCOMPARE(h.Before(0, 0), 20.1f);
        QCOMPARE(h.After(1, 1), 50.0f);
        QCOMPARE(h.Judge(0, 0), 0.0f);
        QCOMPARE(h.RealSeqNo(0),
                 Rows(QStringLiteral("SELECT MAX(SeqNo) FROM cHistory WHERE RelNo = ?"), {calKey}));
        QCOMPARE(h.GasListInfo(1, 0).toString(), QStringLiteral("G3"));
        QCOMPARE(h.GasBaseInfo(6).toString(), QStringLiteral("USER01"));
        QCOMPARE(h.GasBaseInfo(9).toString(), QStringLiteral("-----"));
        // Another model misses the log. The record is cleared to no rows and a serial of 20
        // dashes.
        QVERIFY(!Reloaded(h, calKey, QStringLiteral("KM-0000")));
        QCOMPARE(h.DataCount(), 0);
        QCOMPARE(h.GasBaseInfo(8).toString(), QString(20, QLatin1Char('-')));
    }

    void badBlockIsSkipped_data()
    {
        QTest::addColumn<qint32>("region");
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<bool>("kept");
        const Header two = HeaderOf({0x02, 0x03}, 10, 30, 0);
        // 24 entries of 5 bytes from byte 135 end at byte 254, so the closing FF lands on byte 255
        // and the block is kept.
        QByteArray fill; // 24 entries from byte 135 end at 254
        for (int k = 0; k < 24; ++k)
            fill += CalEntry(k % 2, quint16(k), quint16(k));
        QTest::newRow("history FF at byte 255") << 0x70000 << HistoryBlock(two, fill) << true;
        // A 25th entry with no FF would run from byte 255 to 259. The cut leaves it incomplete, so
        // the block is refused.
        QTest::newRow("history entries past the block") << 0x70000 << HistoryBlock(two, fill + CalEntry(0, 1, 1), false)
                                                        << false;
        // Code 0x66 names slot 6 of a calibration, which is refused.
        QTest::newRow("history code 66") << 0x70000 << HistoryBlock(two, CalEntry(0, 1, 1) + CalEntry(6, 1, 1)) << false;
        QTest::newRow("history two marker pairs")
            << 0x70000 << HistoryBlock(two, CalEntry(0, 1, 1) + QByteArray("\xEE\xEE\xEE\xEE", 4)) << false;
        // One slot is described but three readings follow, so the block is refused.
        QTest::newRow("snapshot reading for an undescribed slot")
            << 0x30000 << SnapBlock(HeaderOf({0x02}, 10, 30, 0), Reading(209, 0) + Reading(5, 0) + Reading(0, 0))
            << false;
    }
    void badBlockIsSkipped()
    {
        QFETCH(qint32, region);
        QFETCH(QByteArray, bad);
        QFETCH(bool, kept);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const bool history = region == 0x70000;
        auto good = [&](int minute) {
            return history ? HistoryBlock(HeaderOf({0x02, 0x03}, 10, minute, 0), CalEntry(0, 1, 2))
                           : SnapBlock(HeaderOf({0x02, 0x03, 0x04, 0x05, 0x06}, 10, minute, 0), FiveReadings());
        };
        ImageBuilder b;
        // A bad block between two good ones shows the walk skips only that block and still reads
        // the block after it.
        b.write(region, good(1)).write(region + 0x100, bad).write(region + 0x200, good(2));
        QVERIFY(b.save(db.imagePath()));
        clsInstrument instrument;
        QStringList serialLog;
        // Generic so it works for both collection types. The serial log must get exactly one line
        // per skipped block. A skipped block makes Import return false, leaves FailLine non-empty
        // and has no record under its address key.
        auto run = [&](auto &logs) {
            logs.setSerialLog([&](const QString &line) { serialLog << line; });
            QCOMPARE(Import(db.imagePath(), logs, instrument), kept);
            QCOMPARE(logs.Count(), kept ? 3 : 2);
            QCOMPARE(logs.Item(BlockKeyOf(logs, region + 0x100)) != nullptr, kept);
            QCOMPARE(logs.FailLine().isEmpty(), kept);
        };
        if (history) {
            clsHistorys logs;
            run(logs);
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM cHistory")), kept ? 3 : 2);
        } else {
            clsSnapShots logs;
            run(logs);
            // Only the two good snapshots are stored whether or not the bad one is kept, since in
            // this case it is always refused.
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM SnapShot")), 2);
        }
        QCOMPARE(serialLog.size(), kept ? 0 : 1);
    }

    void snapshotBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<QList<float>>("statuses");
        QTest::addColumn<QString>("serial");
        Header five = HeaderOf({0x02, 0x23, 0x34, 0x45, 0x06}, 14, 7, 9, 1);
        // Per-slot formats change how each reading word is scaled. Slot 0 keeps its default, so
        // 500 reads as 50.
        five.gases[1].format = 0x00;
        five.gases[2].format = 0x02;
        five.gases[3].format = 0x00;
        // The five readings give 50, the no-data -101, the two markers -121 and -118, and 0. Their
        // statuses are kept as they are. The name is "ss" followed by day, hour, minute and
        // second, then "_" and the serial.
        QTest::newRow("snapshot")
            << SnapBlock(five, Reading(500, 2) + Reading(0xFFFF, 0) + Reading(0xDDDD, 5) + Reading(0, 0) +
                                   Reading(0xFEFE, 7))
            << QStringLiteral("ss05140709_SN0001") << QList<float>{50, -101, -121, 0, -118}
            << QList<float>{2, 0, 5, 0, 7} << QStringLiteral("SN0001");
        Header leak = HeaderOf({0x02}, 14, 7, 9, 2);
        // 16 serial bytes with 0x03 after the 12th. The read-back serial stops before it, and the
        // name pads it to 20 characters.
        leak.serial = QByteArray("ABCDEFGHIJKL\x03XYZ", 16);
        // A leak check has one reading. It lands in slot 3, and slot 3 takes slot 0's gas name
        // "G2", while the other slots read -101.
        QTest::newRow("leak check measured with the first slot's gas")
            << SnapBlock(leak, Reading(123, 4)) << QStringLiteral("lk05140709_ABCDEFGHIJKL        ")
            << QList<float>{-101, -101, -101, 12.3f, -101} << QList<float>{-101, -101, -101, 4, -101}
            << QStringLiteral("ABCDEFGHIJKL");
    }
    void snapshotBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(QList<float>, values);
        QFETCH(QList<float>, statuses);
        TempDataFolder dir;
        ImageBuilder b;
        // 0x3FF00 = 261888, giving the key " L261888".
        b.write(0x3FF00, block);
        QVERIFY(b.save(dir.file(QStringLiteral("KM7160.DAT"))));
        clsSnapShots logs;
        QVERIFY(logs.ReadBinaryLog(dir.file(QStringLiteral("KM7160.DAT"))));
        const clsSnapShot *s = logs.Item(QStringLiteral(" L261888"));
        QVERIFY(s);
        QTEST(s->GasBaseInfo(0).toString(), "names");
        QTEST(s->GasBaseInfo(8).toString(), "serial");
        // The folder is the block date's month and two-digit year.
        QCOMPARE(s->GasBaseInfo(9).toString(), QStringLiteral("03/24"));
        QCOMPARE(s->GasBaseInfo(2).toDouble(), At(14, 7, 9));
        // Readings are stored on the record itself. SnapCount counts only what a reload collects,
        // so it is 0 after a walk.
        QCOMPARE(s->SnapCount(), 0);
        for (qint16 g = 0; g < 5; ++g) {
            QCOMPARE(s->GasValue(g, 0), values[g]);
            QCOMPARE(s->GasEvent(g, 0), statuses[g]);
        }
        if (s->GasBaseInfo(13).toInt() == 2)
            QCOMPARE(s->GasListInfo(3, 0).toString(), QStringLiteral("G2"));
    }

    void snapshotsAndLeakChecksStoredOnce()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const QList<quint8> gases{0x02, 0x03, 0x04, 0x05, 0x06};
        ImageBuilder b;
        // Kinds 0, 2, 3 and 4 at different minutes. The walk gives four records, but the database
        // gets three heads: one snapshot head (type 11) and two leak heads (type 13).
        b.write(0x30000, SnapBlock(HeaderOf(gases, 10, 5, 0, 0), FiveReadings()))
            .write(0x30100, SnapBlock(HeaderOf(gases, 10, 10, 0, 2), Reading(100, 0)))
            .write(0x30200, SnapBlock(HeaderOf(gases, 10, 12, 0, 3), Reading(5, 0)))
            .write(0x30300, SnapBlock(HeaderOf(gases, 10, 15, 0, 4), Reading(5, 0)));
        QVERIFY(b.save(db.imagePath()));
        clsInstrument instrument;
        instrument.setRomNumber(3);
        for (int pass = 0; pass < 2; ++pass) {
            clsSnapShots logs;
            QVERIFY(Import(db.imagePath(), logs, instrument));
            QCOMPARE(logs.Count(), 4);
        }
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), 3);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 11 AND LunchBreak = 0 AND Dcount = 1 "
                                     "AND RomNum = 3 AND Names = 'ss05100500_SN0001'")),
                 1);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Types = 13")), 2);
        // FiveReadings' first word 209 is stored as 20.9, and its fifth status is 4.
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM SnapShot s, Log_head h WHERE s.RelNo = h.SeqNo "
                                     "AND h.Types = 11 AND s.Gas1val = 20.9 AND s.Gas5sts = 4")),
                 1);
        // Kind 2 is stored as PEAK, with reading 100 in Gas4val as 10. Kind 3 is stored as BASE,
        // with the block's "03/24" folder.
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Leak l, Log_head h WHERE l.RelNo = h.SeqNo "
                                     "AND h.LunchBreak = 2 AND l.Mode = 'PEAK' AND l.Gas4val = 10")),
                 1);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Leak l, Log_head h WHERE l.RelNo = h.SeqNo "
                                     "AND h.LunchBreak = 3 AND l.Mode = 'BASE' AND l.FolderID = '03/24'")),
                 1);
    }

    // Snapshots and leak checks of a detector whose clock was not set all
    // start at "no date" with the same IDs: only their readings tell them
    // apart, so each is stored, and a second import still adds nothing.
    // Two of one start second stay one, as the head says.
    void undatedSnapshotsAreToldApartByTheirReadings_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("stored");
        const QList<quint8> gases{0x02, 0x03, 0x04, 0x05, 0x06};
        auto undated = [&](int mode) {
            Header h = HeaderOf(gases, 10, 5, 0, quint8(mode));
            // Month 13 is not a date, so both blocks start at "no date" with the same IDs. Only
            // their readings or kind tell them apart.
            h.date = DateBytes(2024, 13, 5, 10, 5, 0);
            return h;
        };
        QTest::newRow("snapshots, no date") << SnapBlock(undated(0), FiveReadings(209))
                                            << SnapBlock(undated(0), FiveReadings(300)) << 2;
        QTest::newRow("leak checks, no date") << SnapBlock(undated(2), Reading(100, 0))
                                              << SnapBlock(undated(2), Reading(120, 0)) << 2;
        QTest::newRow("peak and base leak checks, no date") << SnapBlock(undated(2), Reading(100, 0))
                                                            << SnapBlock(undated(3), Reading(100, 0)) << 2;
        // Dated snapshots of the same start second share one head, so their second import and
        // their second block store nothing more.
        QTest::newRow("snapshots of one start") << SnapBlock(HeaderOf(gases, 10, 5, 0, 0), FiveReadings(209))
                                                << SnapBlock(HeaderOf(gases, 10, 5, 0, 0), FiveReadings(300)) << 1;
    }
    void undatedSnapshotsAreToldApartByTheirReadings()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, stored);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        ImageBuilder b;
        b.write(0x30000, first).write(0x30100, second);
        QVERIFY(b.save(db.imagePath()));
        clsInstrument instrument;
        // Each pass checks the counts right after its import, so the second pass proves a repeat
        // import adds nothing.
        for (int pass = 0; pass < 2; ++pass) {
            clsSnapShots logs;
            QVERIFY(Import(db.imagePath(), logs, instrument));
            QCOMPARE(logs.Count(), 2);
            for (int i = 1; i <= logs.Count(); ++i)
                QVERIFY(!logs.Item(i)->Error());
            QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), stored);
            QCOMPARE(Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM SnapShot) + (SELECT COUNT(*) FROM Leak)")),
                     stored);
        }
    }

    void periodReadBack_data()
    {
        QTest::addColumn<bool>("power");
        QTest::addColumn<QList<double>>("snapDates");
        QTest::addColumn<QStringList>("leakModes");
        QTest::newRow("power-on period") << true << QList<double>{At(10, 5), At(10, 20)}
                                         << QStringList{QStringLiteral("PEAK"), QStringLiteral("BASE")};
        QTest::newRow("no power events") << false << QList<double>{At(10, 20)} << QStringList{QStringLiteral("BASE")};
    }
    void periodReadBack()
    {
        QFETCH(bool, power);
        QFETCH(QList<double>, snapDates);
        QFETCH(QStringList, leakModes);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        const QList<quint8> gases{0x02, 0x03, 0x04, 0x05, 0x06};
        ImageBuilder b;
        // Blocks out of time order: the read-back sorts by date.
        b.write(0x30000, SnapBlock(HeaderOf(gases, 10, 20, 0, 1), FiveReadings(300)))
            .write(0x30100, SnapBlock(HeaderOf(gases, 10, 5, 0, 0), FiveReadings()))
            .write(0x30200, SnapBlock(HeaderOf(gases, 11, 30, 0, 0), FiveReadings()))
            .write(0x30300, SnapBlock(HeaderOf(gases, 9, 0, 0, 0), FiveReadings()))
            .write(0x30400, SnapBlock(HeaderOf(gases, 10, 10, 0, 2), Reading(100, 0)))
            .write(0x30500, SnapBlock(HeaderOf(gases, 10, 20, 0, 3), Reading(5, 0)));
        QVERIFY(b.save(db.imagePath()));
        clsInstrument instrument;
        clsSnapShots logs;
        QVERIFY(Import(db.imagePath(), logs, instrument));
        // The power period is added after the import, because only the reload reads it.
        if (power)
            MakePowerPeriod(At(10, 0), At(11, 0));

        clsSnapShot snap;
        snap.ClearDatas();
        // Dates are doubles in days. The 0.00001 tolerance is about 0.86 s, enough to pick the
        // 10:20 snapshot head.
        snap.setSeqNo(Rows(QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = 11 AND ABS(Dates - ?) < 0.00001"),
                           {At(10, 20)}));
        snap.setModelName(kModel);
        QVERIFY(snap.ReLoad());
        // With power on from 10:00 to 11:00, the reload collects the 10:05 and 10:20 snapshots in
        // date order and leaves out 9:00 and 11:30. Without power rows it gets only its own. The
        // last one read, 10:20, gives 30.0.
        QCOMPARE(snap.SnapCount(), snapDates.size());
        for (int i = 0; i < snapDates.size(); ++i)
            QCOMPARE(snap.GasDate(i), snapDates[i]);
        QCOMPARE(snap.GasValue(0, snapDates.size() - 1), 30.0f);
        // Fields 4 and 5 are the period's bounds: the power on and off times, or else the
        // snapshot's own date.
        QCOMPARE(snap.GasBaseInfo(4).toDouble(), power ? At(10, 0) : At(10, 20));
        QCOMPARE(snap.GasBaseInfo(5).toDouble(), power ? At(11, 0) : At(10, 20));
        QCOMPARE(snap.GasListInfo(4, 0).toString(), QStringLiteral("G6"));

        clsLeak leak;
        leak.ClearDatas();
        // Reloads the BASE head. With the period it also collects the PEAK at 10:10. The last
        // check's reading 5 reads as 0.5 in slot 3.
        leak.setSeqNo(Rows(QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = 13 AND LunchBreak = 3")));
        leak.setModelName(kModel);
        QVERIFY(leak.ReLoad());
        QCOMPARE(leak.LeakCount(), leakModes.size());
        for (int i = 0; i < leakModes.size(); ++i)
            QCOMPARE(leak.GasMode(i), leakModes[i]);
        QCOMPARE(leak.GasValue(leakModes.size() - 1, 3), 0.5f);
        QCOMPARE(leak.GasPoint(0, 3), qint16(1));
        QCOMPARE(leak.GasBaseInfo(8).toString(), QStringLiteral("SN0001"));

        // A log that is not there leaves the record empty.
        leak.setSeqNo(12345);
        QVERIFY(!leak.ReLoad());
        QCOMPARE(leak.LeakCount(), 0);
    }

    void failingInsertRollsBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("history rows") << QStringLiteral("cHistory") << false;
        QTest::newRow("history head being replaced") << QStringLiteral("cHistory") << true;
        QTest::newRow("snapshot row") << QStringLiteral("SnapShot") << false;
        QTest::newRow("leak row") << QStringLiteral("Leak") << false;
    }
    void failingInsertRollsBack()
    {
        QFETCH(QString, table);
        QFETCH(bool, storedBefore);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        clsInstrument instrument;
        const bool history = table == QStringLiteral("cHistory");
        ImageBuilder b;
        b.write(0x70000, HistoryBlock(HeaderOf({0x02}, 10, 0, 0), CalEntry(0, 1, 2)));
        // One reading plus twelve zero bytes. The kind byte 2 turns it into a leak check only for
        // the Leak row.
        b.write(0x30000, SnapBlock(HeaderOf({0x02}, 10, 0, 0, table == QStringLiteral("Leak") ? 2 : 0),
                                   Reading(1, 0) + QByteArray(12, '\0')));
        QVERIFY(b.save(db.imagePath()));
        // Whether any log of the download failed to store.
        auto failed = [](const auto &logs) {
            bool any = false;
            for (const auto &e : logs)
                any = any || e.record->Error();
            return any;
        };
        auto import = [&] {
            if (history) {
                clsHistorys logs;
                Import(db.imagePath(), logs, instrument);
                return failed(logs);
            }
            clsSnapShots logs;
            Import(db.imagePath(), logs, instrument);
            return failed(logs);
        };
        // The first import stores cleanly. An 11:00 block is then added, so the refused import
        // must replace the existing head and add one row.
        if (storedBefore) {
            QVERIFY(!import());
            b.write(0x70100, HistoryBlock(HeaderOf({0x02}, 11, 0, 0), CalEntry(0, 1, 2)));
            QVERIFY(b.save(db.imagePath()));
        }
        const qint64 headsBefore = Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head"));
        {
            DbSession s(modMain::DatabasePath());
            // Refuses every insert into the table under test.
            QVERIFY(s.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(table)));
        }
        // The refused import reports an error and leaves the head count and row count as they
        // were. Where a head was being replaced, it is restored, not lost.
        QVERIFY(import());
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM Log_head")), headsBefore);
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), storedBefore ? 1 : 0);
        {
            DbSession s(modMain::DatabasePath());
            QVERIFY(s.exec(QStringLiteral("DROP TRIGGER refuse")));
        }
        // The next download stores what the failed one could not.
        QVERIFY(!import());
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), storedBefore ? 2 : 1);
    }

private:
    // Takes the collection only to deduce its type, so the generic lambda in badBlockIsSkipped can
    // call the static BlockKey of whichever collection it holds.
    template <typename Collection>
    static QString BlockKeyOf(const Collection &, qint32 address)
    {
        return Collection::BlockKey(address);
    }
};

KM_TEST_MAIN_CLASS(TestSnapshotHistory)
#include "tst_SnapshotHistory.moc"
