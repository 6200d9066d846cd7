/*
 * Tests the flash-image helpers of the binary dump on synthetic images built with ImageBuilder,
 * which are saved under a temporary folder or passed in memory through image(). The ring searches
 * must report a ring's start, end and state from where units hold data and where log markers sit.
 * FindLogMarker must honour its bounds, and NextIntervalPage must wrap and stop as its state
 * requires. The decoders for dates, text and raw marker codes must map good and bad bytes to fixed
 * results. Each data slot lists rows that its partner slot fetches and compares with QTEST.
 */
#include "foundation/modDate.h"
#include "link/modBinaryDump.h"
#include "support/ImageBuilder.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

using namespace modBinaryDump;
using imagebuild::ImageBuilder;

namespace {
// A unit (sector or page) with data in its first four bytes.
void WriteUnit(ImageBuilder &b, qint32 address) { b.write(address, QByteArray("\x01\x02\x03\x04", 4)); }
// Five bytes opening with the EE EE pair that FindLogMarker searches for, written wherever a row
// places a log marker.
void WriteMarker(ImageBuilder &b, qint32 address) { b.write(address, QByteArray("\xEE\xEE\x00\x01\x00", 5)); }
QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }
} // namespace

class TestBinaryDump : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // State 0 is a blank ring, 1 linear, 2 wrapped at the ring's start and 3 wrapped inside, as
    // the row names show. In "alarm wrapped inside" unit 3 is left blank and a marker stands at
    // 0x1C000 (unit 4), so start is that marker and end 0x16000 is unit 2, the last written unit
    // before the gap.
    void ringSearch_data()
    {
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QList<int>>("written"); // unit numbers with data
        QTest::addColumn<QList<int>>("markers"); // addresses of log markers
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint32>("end");
        QTest::addColumn<int>("state");

        // Inclusive range with the skipped units left out, so range(0, 9, {3}) gives the nine
        // units 0 to 2 and 4 to 9.
        auto range = [](int from, int to, QList<int> skip = {}) {
            QList<int> r;
            for (int k = from; k <= to; ++k)
                if (!skip.contains(k))
                    r << k;
            return r;
        };
        QTest::newRow("alarm blank") << true << QList<int>{} << QList<int>{} << 0x10000 << 0x10000 << 0;
        QTest::newRow("alarm linear") << true << range(0, 3) << QList<int>{0x10000} << 0x10000 << 0x19000 << 1;
        QTest::newRow("alarm wrapped inside")
            << true << range(0, 9, {3}) << QList<int>{0x10000, 0x1C000} << 0x1C000 << 0x16000 << 3;
        QTest::newRow("alarm wrapped at start") << true << range(1, 9) << QList<int>{0x13000} << 0x13000 << 0x2B000 << 2;
        // With every sector written the search sets start to -1 and leaves end and state as the
        // test seeds them (777 and 5).
        QTest::newRow("alarm full keeps caller's end and state")
            << true << range(0, 9) << QList<int>{0x10000} << -1 << 777 << 5;
        QTest::newRow("alarm only last sector free")
            << true << range(0, 8) << QList<int>{0x16000} << 0x16000 << 0x28000 << 1;
        QTest::newRow("alarm blank sector, no marker") << true << range(0, 2) << QList<int>{} << -1 << 0x16000 << 1;

        QTest::newRow("interval blank") << false << QList<int>{} << QList<int>{} << 0x40000 << 0x40000 << 0;
        // Both this row and "only last page free" expect end 0x4FE00, so a written last page does
        // not move the end.
        QTest::newRow("interval all pages") << false << range(0, 255) << QList<int>{} << 0x40000 << 0x4FE00 << 1;
        QTest::newRow("interval wrapped at start")
            << false << range(1, 255) << QList<int>{0x40200} << 0x40200 << 0x4FFFF << 2;
        QTest::newRow("interval wrapped inside")
            << false << range(0, 255, {5}) << QList<int>{0x40000, 0x40600} << 0x40600 << 0x40400 << 3;
        QTest::newRow("interval only last page free, no marker")
            << false << range(0, 254) << QList<int>{} << -1 << 0x4FE00 << 1;
        QTest::newRow("interval linear without marker falls back")
            << false << range(0, 9) << QList<int>{} << 0x40000 << 0x40900 << 1;
    }
    void ringSearch()
    {
        QFETCH(bool, alarm);
        QFETCH(QList<int>, written);
        QFETCH(QList<int>, markers);
        ImageBuilder b;
        for (int unit : written)
            WriteUnit(b, alarm ? AlarmRingFirst + unit * AlarmSectorSize : IntervalRingFirst + unit * IntervalPageSize);
        for (int m : markers)
            WriteMarker(b, m);
        // The path overloads read a file, so the image is saved first.
        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("KM7160.DAT"));
        QVERIFY(b.save(path));

        // Non-zero seeds let a row tell outputs that were left alone from outputs that were
        // written.
        qint32 start = 0, end = 777;
        qint16 state = 5;
        QVERIFY(alarm ? FindAlarmTrendRing(path, start, end, state) : FindIntervalTrendRing(path, start, end, state));
        QTEST(start, "start");
        QTEST(end, "end");
        QTEST(int(state), "state");
    }

    // A wrapped ring: its page 0x40500 erased, the page after it beginning
    // with the last records of a log written over (cut inside them), then
    // the ring's oldest head. The head is found whatever byte stands before
    // it, also the EE that a record's repeat count or status index may end
    // in. An alarm ring's logs begin at its sectors' starts, where the
    // search begins too.
    void oldestHeadAfterTheErasedPage_data()
    {
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QByteArray>("before"); // what stands before the head in its unit
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint32>("end");
        QTest::addColumn<int>("state");
        using imagebuild::EventRecord;
        using imagebuild::ValueRecord;
        // Ten records before the head put it at 0x40600 + 40 in the rows below, so those records
        // fill 40 bytes.
        QByteArray nine;
        for (int k = 0; k < 9; ++k)
            nine += ValueRecord(k % 4, quint16(100 + k), 1 + k % 3);
        QTest::newRow("after a value repeated 238 times")
            << false << nine + ValueRecord(0, 2090, 238) << 0x40600 + 40 << 0x40400 << 3;
        QTest::newRow("after an event of status index EE")
            << false << nine + EventRecord(1, 30, 0xEE) << 0x40600 + 40 << 0x40400 << 3;
        QTest::newRow("after a value repeated 237 times")
            << false << nine + ValueRecord(0, 2090, 237) << 0x40600 + 40 << 0x40400 << 3;
        // With nothing before it the head opens the page, and start is the page itself.
        QTest::newRow("at a page's start") << false << QByteArray() << 0x40600 << 0x40400 << 3;
        // The first sector alone holds a log, its samples holding EE bytes.
        QTest::newRow("alarm ring's first sector") << true << QByteArray() << 0x10000 << 0x16000 << 1;
    }
    void oldestHeadAfterTheErasedPage()
    {
        QFETCH(bool, alarm);
        QFETCH(QByteArray, before);
        // A log number and one gas entry give HeaderBytes a complete head to write.
        imagebuild::Header h;
        h.logNo = 7;
        h.gases = {imagebuild::GasEntry{}};
        ImageBuilder b;
        // Three sectors full of EE bytes with the head at the ring's first sector; the row expects
        // end 0x16000, the third sector's start, and a linear state.
        if (alarm) {
            for (int s = 0; s < 3; ++s)
                b.fill(AlarmRingFirst + s * AlarmSectorSize, AlarmSectorSize, 0xEE);
            b.write(AlarmRingFirst, imagebuild::HeaderBytes(h));
        } else {
            // Page 5 (0x40500) stays erased and the marker sits on the first page, so the head
            // written at 0x40600 follows the gap, and end is 0x40400, the page before it.
            for (int p = 0; p < 256; ++p)
                if (p != 5)
                    WriteUnit(b, IntervalRingFirst + p * IntervalPageSize);
            WriteMarker(b, IntervalRingFirst);
            b.write(0x40600, before + imagebuild::HeaderBytes(h));
        }
        qint32 start = 0, end = 0;
        qint16 state = 0;
        // The in-memory overloads are used here, and their return value is not checked.
        if (alarm)
            FindAlarmTrendRing(b.image(), start, end, state);
        else
            FindIntervalTrendRing(b.image(), start, end, state);
        QTEST(start, "start");
        QTEST(end, "end");
        QTEST(int(state), "state");
    }

    // Both searches must fail on a missing file, leave their outputs as they were, fill in the
    // error text and never create the file.
    void ringSearchOfMissingFileFails()
    {
        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("KM7160.DAT"));
        qint32 start = 5, end = 6;
        qint16 state = 7;
        QString error;
        QVERIFY(!FindIntervalTrendRing(path, start, end, state, &error));
        QVERIFY(!FindAlarmTrendRing(path, start, end, state));
        QCOMPARE(start, 5);
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path)); // never created
    }

    // found is the marker's offset from the write address, or -1. In "EE before a marker" three EE
    // bytes follow 11, and the marker is taken from the second one, at offset 2. An EE that starts
    // exactly at to lies outside the range, but the kind byte of a marker found in range may lie
    // past it.
    void findLogMarker_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint32>("toOffset");
        QTest::addColumn<qint32>("found");
        QTest::newRow("plain marker") << Hex("eeee123400") << 10 << 0;
        QTest::newRow("marker of kind 40") << Hex("11eeee000040") << 10 << 1;
        QTest::newRow("second EE of a failed pair starts the next") << Hex("eeeeee000540") << 10 << 1;
        QTest::newRow("EE before a marker") << Hex("11eeeeee0007000000") << 10 << 2;
        QTest::newRow("kind byte may lie past to") << Hex("eeee000000") << 1 << 0;
        QTest::newRow("first EE at to is outside") << Hex("0011eeee0000") << 2 << -1;
        QTest::newRow("to before from") << Hex("eeee000000") << -1 << -1;
    }
    void findLogMarker()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint32, toOffset);
        // A non-zero base checks that the result is an absolute address and not an offset.
        const qint32 at = 0x40080;
        ImageBuilder b;
        b.write(at, bytes);
        const qint32 r = FindLogMarker(b.image(), at, at + toOffset);
        QTEST(r < 0 ? -1 : r - at, "found");
    }

    // Starting at 0x4FE00, wrapped inside and with end 0x40100, the walk reports 0x4FF00, wraps to
    // 0x40000 and goes on to 0x40200, one page past the end. It then stops in the done state with
    // the cursor reset and one 0x100-byte page in the buffer.
    void nextIntervalPageWrapsOnce()
    {
        ImageBuilder b;
        for (int p = 0; p < 256; ++p)
            WriteUnit(b, IntervalRingFirst + p * IntervalPageSize);
        const Image image = b.image();
        qint16 state = RingWrappedInside, cursor = 9, blanks = 0;
        qint32 page = 0x4FE00;
        QByteArray buffer;
        QList<qint32> visited;
        while (NextIntervalPage(state, image, 0x40100, page, cursor, 0x100, buffer, blanks))
            visited << page;
        QCOMPARE(visited, (QList<qint32>{0x4FF00, 0x40000, 0x40100, 0x40200}));
        QCOMPARE(state, qint16(RingWrappedDone));
        QCOMPARE(cursor, qint16(0));
        QCOMPARE(page, 0x40200);
        QCOMPARE(buffer.size(), 0x100);
    }

    // A linear walk ends after the ring's last page, 0x4FF00. A walk wrapped at the start reads
    // only up to that page. A walk past the end address reports one page beyond it. On a blank
    // ring the third blank page in a row ends the walk, so only two pages are reported.
    void nextIntervalPageEnds_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint32>("end");
        QTest::addColumn<qint32>("page");
        QTest::addColumn<bool>("blankRing");
        QTest::addColumn<QList<qint32>>("visited");
        QTest::newRow("linear stops at the ring's last page")
            << 1 << 0x4FE00 << 0x4FD00 << false << QList<qint32>{0x4FE00, 0x4FF00};
        QTest::newRow("wrapped at start never reads past the ring")
            << 2 << 0x4FFFF << 0x4FE00 << false << QList<qint32>{0x4FF00};
        QTest::newRow("past the end address") << 1 << 0x40100 << 0x40000 << false << QList<qint32>{0x40100, 0x40200};
        QTest::newRow("three blank pages in a row") << 1 << 0x4FE00 << 0x40000 << true << QList<qint32>{0x40100, 0x40200};
    }
    void nextIntervalPageEnds()
    {
        QFETCH(int, state);
        QFETCH(qint32, end);
        QFETCH(qint32, page);
        QFETCH(bool, blankRing);
        ImageBuilder b;
        if (!blankRing)
            for (int p = 0; p < 256; ++p)
                WriteUnit(b, IntervalRingFirst + p * IntervalPageSize);
        const Image image = b.image();
        qint16 s = qint16(state), cursor = 0, blanks = 0;
        QByteArray buffer;
        QList<qint32> visited;
        while (NextIntervalPage(s, image, end, page, cursor, 0x100, buffer, blanks))
            visited << page;
        QTEST(visited, "visited");
        // No walk may step past the interval ring's last page.
        QVERIFY(page < 0x50000);
    }

    // Six bytes are year, month, day, hour, minute and second. For example, 17 0c 1f 17 3b 3b
    // gives 2023-12-31 23:59:59, and a year byte of 23 or 123 both mean 2023. Erased or impossible
    // values give 1900-01-01.
    void bytesToDate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("date");
        QTest::newRow("last second of 2023") << Hex("170c1f173b3b") << "2023-12-31 23:59:59";
        QTest::newRow("year byte 100 is 2000") << Hex("640101000000") << "2000-01-01 00:00:00";
        QTest::newRow("year byte 123 is 2023") << Hex("7b03050e0709") << "2023-03-05 14:07:09";
        QTest::newRow("erased bytes") << Hex("ffffffffffff") << "1900-01-01 00:00:00";
        QTest::newRow("hour 24") << Hex("180101180000") << "1900-01-01 00:00:00";
        QTest::newRow("30 February") << Hex("18021e000000") << "1900-01-01 00:00:00";
    }
    void bytesToDate()
    {
        QFETCH(QByteArray, bytes);
        // Two leading bytes test a non-zero offset; from offset 3 only five bytes remain, and a
        // date needs six, so it throws.
        QByteArray buffer = QByteArray("\x00\x00", 2) + bytes;
        QTEST(modDate::Format(BytesToDate(buffer, 2), QStringLiteral("yyyy-MM-dd HH:mm:ss")), "date");
        QVERIFY_THROWS_EXCEPTION(ImageError, BytesToDate(buffer, 3));
    }

    // Each byte maps to exactly one character: e9 80 a5 gives three characters, zero bytes give
    // blanks, and 0x81 stays U+0081.
    void bytesToText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero bytes become blanks") << Hex("41420000") << "AB  ";
        QTest::newRow("one byte one character") << Hex("e980a5") << QString::fromUtf8("é€¥");
        QTest::newRow("undefined byte keeps its code") << Hex("81") << QString(QChar(0x81));
    }
    void bytesToText()
    {
        QFETCH(QByteArray, bytes);
        QTEST(BytesToText(bytes, 0, bytes.size()), "text");
        // Offset 1 with the full length runs one byte past the end, so it throws.
        QVERIFY_THROWS_EXCEPTION(ImageError, BytesToText(bytes, 1, bytes.size()));
    }

    // Only equal pairs of DD, FE or FF give a non-zero code; a mixed pair or ordinary data gives
    // 0.
    void rawMarkerCode_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("code");
        QTest::newRow("DD DD") << 0xDD << 0xDD << -121;
        QTest::newRow("FE FE") << 0xFE << 0xFE << -118;
        QTest::newRow("FF FF") << 0xFF << 0xFF << -101;
        QTest::newRow("DD FE") << 0xDD << 0xFE << 0;
        QTest::newRow("value") << 0x01 << 0x01 << 0;
    }
    void rawMarkerCode()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QTEST(int(RawMarkerCode(quint8(first), quint8(second))), "code");
    }

    // A 16-byte file loads, and every byte past its end reads as FF, also in a read that runs past
    // the image's last byte. A missing file fails to load.
    void shortFileReadsBlankBeyondItsEnd()
    {
        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("KM7160.DAT"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(16, '\0'));
        f.close();
        Image image;
        QVERIFY(image.Load(path));
        QCOMPARE(image.at(15), quint8(0));
        QCOMPARE(image.at(16), quint8(0xFF));
        QCOMPARE(ReadImageBytes(image, ImageSize - 1, 3), Hex("ffffff"));
        QVERIFY(!Image().Load(dir.file(QStringLiteral("missing.DAT"))));
    }

    // Only the first four bytes become FF; the file's remaining bytes are left as they were.
    void createBlankImageKeepsTheRest()
    {
        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("KM7160.DAT"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8, 'x'));
        f.close();
        QVERIFY(CreateBlankImage(path, 4));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xFF\xFF\xFF\xFFxxxx"));
    }
};

KM_TEST_MAIN_CLASS(TestBinaryDump)
#include "tst_BinaryDump.moc"
