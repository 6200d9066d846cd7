#include "LinkFixture.h"

#include "link/ImageLogReader.h"
#include "support/ImageBuilder.h"
#include "support/StrayTail.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using Fault = DetectorEmulator::Fault;

namespace {

QByteArray Filled(int blocks, char c = 0x11) { return QByteArray(blocks * 512, c); }

// An image with records in a few areas: the first alarm-trend sector, two
// snapshot blocks, the whole interval area and one trouble-event block.
QByteArray SampleImage()
{
    imagebuild::ImageBuilder b;
    b.write(128 * 512, QByteArray(256, 0x22));          // alarm sector 1 starts with data
    b.write(129 * 512, Filled(12, 0x23));               // and its first half
    b.write(384 * 512, Filled(2, 0x33));                // snapshots: two full blocks
    b.write(512 * 512, Filled(128, 0x44));              // intervals: area full to its last block
    b.write(768 * 512, Filled(2, 0x66));                // trouble events: both halves of 768, and 769
    return b.bytes();
}

QList<int> Range(int from, int to)
{
    QList<int> r;
    for (int b = from; b <= to; ++b)
        r.append(b);
    return r;
}

// The sample image with an interval ring that has not gone round: pages
// firstPage.. of the area written, the rest erased. Its snapshot area holds
// one block far past an erased start, which the walk by records never
// reaches.
QByteArray RingImage(int firstPage, int pages)
{
    QByteArray image = SampleImage();
    image.replace(0x40000, 0x10000, QByteArray(0x10000, char(0xFF)));
    image.replace(0x40000 + firstPage * 256, pages * 256, QByteArray(pages * 256, 0x44));
    image.replace(384 * 512, 2 * 512, Filled(2, char(0xFF)));
    image.replace(0x3A000, 512, Filled(1, 0x33));
    return image;
}

// The walk over the sample image, area by area.
QList<int> SampleWalk()
{
    QList<int> w{0, 64, 65, 66};                        // power events blank: second half, three blanks
    w += 128;                                           // alarm sector 1 holds data
    w += Range(129, 140);
    w += {141, 142, 143};                               // second half blank: three blocks and out
    for (int k = 2; k <= 10; ++k)
        w += 128 + 24 * (k - 1);                        // blank sectors: probe only
    w += {511, 384, 385, 386, 387, 388};                // snapshots: last block blank, rule 256
    w += 639;
    w += Range(512, 638);                               // intervals: last block full, all blocks
    w += {640, 704, 705, 706};                          // alarm events blank
    w += {768, 769, 770, 771, 772};                     // trouble events: first half, rule 256,
    w += 832;                                           // then the second half's first block, blank
    w += {896, 960, 961, 962};                          // histories blank
    return w;
}

QList<int> Blocks(const QList<QByteArray> &requests)
{
    QList<int> r;
    for (const QByteArray &t : requests) {
        if (t.startsWith("EP,R,"))
            r.append(t.mid(5).toInt(nullptr, 16));
    }
    return r;
}

class CountingReader : public ImageLogReader {
public:
    QString path;
    bool ReadBinaryLog(const QString &imagePath) override
    {
        path = imagePath;
        return false;
    }
};

// What the line does to the download.
enum class Line { LateFirstPass, HeldIntoRepeat, LateInRepeat, LostInRepeat, Short, Oversize };

} // namespace

class TestDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fastDownloadWalksTheAreas()
    {
        LinkFixture f;
        const QByteArray image = SampleImage();
        f.emu.setImage(image);
        QVERIFY(f.connect());
        f.emu.clearRequests();
        QSignalSpy progress(&f.link, &uclKmif::DumpMessage);
        const QString path = f.dir.file(QStringLiteral("KM7160.DAT"));
        QVERIFY(f.link.GetFastBinDump(path));
        const QList<int> walk = Blocks(f.emu.requests());
        QCOMPARE(walk, SampleWalk());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray got = file.readAll();
        QCOMPARE(got.size(), 0x80000);
        for (int b = 0; b < 1024; ++b) {
            const QByteArray expected = walk.contains(b) ? image.mid(b * 512, 512) : QByteArray(512, char(0xFF));
            QVERIFY2(got.mid(b * 512, 512) == expected, qPrintable(QStringLiteral("block %1").arg(b)));
        }
        QCOMPARE(progress.first().first().toString(), QStringLiteral("Initialize Local Image"));
        QCOMPARE(progress.last().first().toString(), QStringLiteral("Get FLASH Image 03C2"));
        QCOMPARE(int(f.logLines().count(QStringLiteral("---"))), 7);
        QVERIFY(!f.link.BinaryRetry());
    }

    void fullDownloadAndPartialRange()
    {
        LinkFixture f;
        f.emu.setImage(SampleImage());
        QVERIFY(f.connect());
        const QString path = f.dir.file(QStringLiteral("KM7160.DAT"));
        QVERIFY(f.link.GetBinDump(path, 0, 1023));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), SampleImage());
        file.close();

        // A partial range on an existing file changes only its blocks; a
        // start past the end fetches the start block alone.
        QByteArray other = SampleImage();
        other.replace(5 * 512, 3 * 512, Filled(3, 0x55));
        other.replace(9 * 512, 512, Filled(1, 0x77));
        f.emu.setImage(other);
        f.emu.clearRequests();
        QVERIFY(f.link.GetBinDump(path, 5, 7));
        QVERIFY(f.link.GetBinDump(path, 9, 2));
        QCOMPARE(Blocks(f.emu.requests()), QList<int>({5, 6, 7, 9}));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), other);
    }

    // Blocks that arrive but cannot be written to the image file fail the download.
    void unwritableImageFailsTheDownload()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no device that refuses writes");
        LinkFixture f;
        f.emu.setImage(SampleImage());
        QVERIFY(f.connect());
        QVERIFY(!f.link.GetBinDump(QStringLiteral("/dev/full"), 5, 7));
        QVERIFY(f.link.BinaryRetry());
    }

    void failedBlockFailsTheDownload_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("binaryRetry");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<int>("block");
        QTest::newRow("block never comes") << Fault::DropReply << true << QStringLiteral("= timeout =") << 130;
        QTest::newRow("short block") << Fault::ShortBlock << true << QStringLiteral("= timeout =") << 130;
        QTest::newRow("line lost") << Fault::LostLine << true << QStringLiteral("--- Line lost ---") << 130;
        QTest::newRow("block never comes in the read of a passed-over ring")
            << Fault::DropReply << true << QStringLiteral("= timeout =") << 515;
    }
    void failedBlockFailsTheDownload()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, binaryRetry);
        QFETCH(QString, logLine);
        QFETCH(int, block);
        LinkFixture f;
        // Block 130 lies inside a range that, in the original walk, would
        // not have stopped the download; block 515 opens the read of the
        // interval area past its erased first pages.
        f.emu.setImage(block == 515 ? RingImage(0x40, 8) : SampleImage());
        QVERIFY(f.connect());
        f.emu.clearRequests();
        f.emu.injectFault(fault, 1, "EP,R," + KmifFrame::Hex4(block));
        const QString path = f.dir.file(QStringLiteral("KM7160.DAT"));
        QVERIFY(!f.link.GetFastBinDump(path));
        QCOMPARE(f.link.BinaryRetry(), binaryRetry);
        QCOMPARE(Blocks(f.emu.requests()).last(), block);
        QVERIFY(f.logLines().contains(logLine));
        QCOMPARE(f.link.Status(), qint32(uclKmif::StatusIdle));
        if (fault != Fault::LostLine) {
            // The host's one repeat.
            QVERIFY(f.link.GetFastBinDump(path));
            QVERIFY(!f.link.BinaryRetry());
        }
    }

    // Whatever the line does, the host's download (with its one repeat)
    // gives the detector's memory or fails; never another block's bytes.
    void faultyLineNeverGivesAWrongImage_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("late block in the first pass") << Line::LateFirstPass << true;
        QTest::newRow("late block held into the repeat") << Line::HeldIntoRepeat << false;
        QTest::newRow("late block in the repeat") << Line::LateInRepeat << false;
        QTest::newRow("line lost in the repeat") << Line::LostInRepeat << false;
        QTest::newRow("short block") << Line::Short << true;
        QTest::newRow("oversize block") << Line::Oversize << true;
    }
    void faultyLineNeverGivesAWrongImage()
    {
        QFETCH(Line, line);
        QFETCH(bool, downloaded);
        LinkFixture f;
        const QByteArray image = SampleImage();
        f.emu.setImage(image);
        QVERIFY(f.connect());
        const QByteArray block = "EP,R,0082"; // block 130, well inside the walk
        f.emu.setLateTicks(15);               // half a second after the 1 s time-out
        int asked = 0;
        QObject::connect(&f.emu, &DetectorEmulator::requestReceived, &f.emu, [&](const QByteArray &t) {
            if (t == block && ++asked == 2 && line == Line::LateInRepeat)
                f.emu.injectFault(Fault::StaleReply, 1, block);
        });
        switch (line) {
        case Line::LateFirstPass: f.emu.injectFault(Fault::StaleReply, 1, block); break;
        case Line::HeldIntoRepeat:
            f.emu.setLateTicks(1000000); // until the next request
            f.emu.injectFault(Fault::StaleReply, 1, block);
            break;
        case Line::LateInRepeat:
        case Line::LostInRepeat: f.emu.injectFault(Fault::DropReply, 1, block); break;
        case Line::Short: f.emu.injectFault(Fault::ShortBlock, 1, block); break;
        case Line::Oversize: f.emu.injectFault(Fault::LongBlock, 1, block); break;
        }
        QSignalSpy lost(&f.link, &uclKmif::OnDisconnect);
        const QString path = f.dir.file(QStringLiteral("KM7160.DAT"));
        bool ok = f.link.GetFastBinDump(path);
        QVERIFY(!ok);
        QVERIFY(f.link.BinaryRetry());
        if (line == Line::LostInRepeat)
            f.emu.hangUp(); // gone before the repeat's first request: the send finds out
        ok = f.link.GetFastBinDump(path);
        QCOMPARE(ok, downloaded);
        if (line == Line::LostInRepeat) {
            QCOMPARE(lost.count(), 1);
            QCOMPARE(f.link.Status(), qint32(uclKmif::StatusIdle));
        }
        if (!ok)
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray got = file.readAll();
        const QList<int> walk = SampleWalk();
        for (int b = 0; b < 1024; ++b) {
            const QByteArray expected = walk.contains(b) ? image.mid(b * 512, 512) : QByteArray(512, char(0xFF));
            QVERIFY2(got.mid(b * 512, 512) == expected, qPrintable(QStringLiteral("block %1").arg(b)));
        }
    }

    // Two frames nobody asked for come just before the answer to the last
    // block, and the block's last 38 bytes come some milliseconds late: the
    // first 512 bytes are not the block. However late the tail, the image
    // is refused and the repeat gives the detector's memory, asking for no
    // block twice.
    void strayFramesBeforeTheLastBlock_data()
    {
        kmtest::AddStrayTailRows();
    }
    void strayFramesBeforeTheLastBlock()
    {
        QFETCH(bool, complete);
        QFETCH(int, lateMs);
        km::ManualClock clock;
        km::ScopedClock scoped(&clock);
        LinkFixture f;
        const QByteArray image = SampleImage();
        f.emu.setImage(image);
        QVERIFY(f.connect());
        f.tickByClock(clock);
        const int last = complete ? 1023 : SampleWalk().last();
        const QByteArray stray = kmtest::TwoStrayFrames();
        QCOMPARE(stray.size(), 38);
        f.emu.lateTail("EP,R," + KmifFrame::Hex4(last), stray, stray.size(), lateMs);
        const QString path = f.dir.file(QStringLiteral("KM7160.DAT"));
        auto download = [&] { return complete ? f.link.GetBinDump(path, 0, 1023) : f.link.GetFastBinDump(path); };

        f.emu.clearRequests();
        QVERIFY(!download());
        QVERIFY(f.link.BinaryRetry()); // the host repeats it
        QVERIFY(!f.emu.tailPending());
        QCOMPARE(Blocks(f.emu.requests()).last(), last);

        f.emu.clearRequests();
        QVERIFY(download());
        QVERIFY(!f.link.BinaryRetry());
        const QList<int> asked = Blocks(f.emu.requests());
        QCOMPARE(asked.last(), last);
        QCOMPARE(QSet<int>(asked.cbegin(), asked.cend()).size(), asked.size());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray got = file.readAll();
        for (int b = 0; b < 1024; ++b) {
            const QByteArray expected = asked.contains(b) ? image.mid(b * 512, 512) : QByteArray(512, char(0xFF));
            QVERIFY2(got.mid(b * 512, 512) == expected, qPrintable(QStringLiteral("block %1").arg(b)));
        }
    }

    // A read signalled before the input was flushed finds nothing; Qt calls
    // it a read error, or a resource error when errno holds a stale EAGAIN.
    // The port is open and the detector there: the line is not lost, and
    // the download goes on to its end.
    void readOfNothingIsNoLostLine_data()
    {
        QTest::addColumn<int>("staleErrno");
        QTest::newRow("read error") << ENOTTY;
        QTest::newRow("resource error") << EAGAIN;
    }
    void readOfNothingIsNoLostLine()
    {
        QFETCH(int, staleErrno);
        LinkFixture f;
        const QByteArray image = SampleImage();
        f.emu.setImage(image);
        QVERIFY(f.connect());
        QObject::connect(&f.emu, &DetectorEmulator::requestReceived, &f.emu, [&](const QByteArray &t) {
            if (t == "EP,R,0082" || t == "EP,R,0200")
                f.readWithNothingThere(staleErrno);
        });
        QSignalSpy lost(&f.link, &uclKmif::OnDisconnect);
        const QString path = f.dir.file(QStringLiteral("KM7160.DAT"));
        const bool ok = f.link.GetFastBinDump(path);
        QVERIFY2(ok, qPrintable(f.logLines().mid(0).join('\n').right(3000)));
        QCOMPARE(lost.count(), 0);
        QVERIFY(f.link.PortOpen());
        QVERIFY(f.link.Connected());
        const QStringList log = f.logLines();
        QVERIFY(log.filter(QStringLiteral("Line lost")).isEmpty());
        QCOMPARE(log.filter(QStringLiteral("Port read failed, the line is still there")).size(), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().mid(130 * 512, 512), image.mid(130 * 512, 512));
    }

    // The second half of a two-half area whose first half is in use may
    // hold the lap before: the walk reads it by the same rule.
    void fastWalkReadsTheSecondHalf()
    {
        LinkFixture f;
        QByteArray image = SampleImage();
        image.replace(640 * 512, 64 * 512, Filled(64, 0x12)); // alarm events: first half full
        image.replace(704 * 512, 10 * 512, Filled(10, 0x13)); // and ten blocks of the lap before
        f.emu.setImage(image);
        QVERIFY(f.connect());
        f.emu.clearRequests();
        QVERIFY(f.link.GetFastBinDump(f.dir.file(QStringLiteral("KM7160.DAT"))));
        const QList<int> walk = Blocks(f.emu.requests());
        QList<int> events = Range(640, 703) + Range(704, 716); // 714-716: three blocks not filled
        QCOMPARE(walk.mid(walk.indexOf(640), events.size()), events);
        QVERIFY(walk.contains(832));
    }

    // An interval ring that has not gone round may start on any page, after
    // erased ones. The walk reads the area from its start by records; where
    // that read stops before a run of written pages ended, it reads the rest
    // of the area too, so the image holds the ring. A run seen to end, and
    // the snapshot area (no ring), cost no block more.
    void passedOverRingIsReadByTheFastDownload_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("read");
        const QList<int> whole = Range(512, 638);
        QTest::newRow("area erased") << 0 << 0 << whole;
        QTest::newRow("ring from page 0x40") << 0x40 << 8 << whole;
        QTest::newRow("ring from the last page read") << 5 << 8 << whole;
        QTest::newRow("ring from page 4, ended on a block's last page") << 4 << 18 << Range(512, 525);
        QTest::newRow("ring from page 0, ended on a block's first page") << 0 << 9 << Range(512, 518);
        QTest::newRow("ring up to the area's last block but one") << 2 << 252 << whole;
    }
    void passedOverRingIsReadByTheFastDownload()
    {
        QFETCH(int, firstPage);
        QFETCH(int, pages);
        QFETCH(QList<int>, read);
        LinkFixture f;
        const QByteArray image = RingImage(firstPage, pages);
        f.emu.setImage(image);
        QVERIFY(f.connect());
        f.emu.clearRequests();
        const QString path = f.dir.file(QStringLiteral("KM7160.DAT"));
        QVERIFY(f.link.GetFastBinDump(path));
        const QList<int> walk = Blocks(f.emu.requests());
        QCOMPARE(walk.mid(walk.indexOf(511), 5), QList<int>({511, 384, 385, 386, 639}));
        QCOMPARE(walk.mid(walk.indexOf(639) + 1, read.size() + 1), read + QList<int>{640});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().mid(0x40000, 0x10000) == image.mid(0x40000, 0x10000));
    }

    void userCancelGivesNoRepeat()
    {
        LinkFixture f;
        f.emu.setImage(SampleImage());
        QVERIFY(f.connect());
        QObject::connect(&f.emu, &DetectorEmulator::requestReceived, &f.emu, [&](const QByteArray &t) {
            if (t == "EP,R,0200")
                f.link.setCancel(true); // the transfer dialog's Cancel
        });
        f.emu.clearRequests();
        QVERIFY(!f.link.GetFastBinDump(f.dir.file(QStringLiteral("KM7160.DAT"))));
        QVERIFY(f.link.Cancel());
        QVERIFY(!f.link.BinaryRetry());
        QCOMPARE(Blocks(f.emu.requests()).last(), 512);
    }

    void readBinDumpHandsOverThePath()
    {
        LinkFixture f;
        CountingReader reader;
        QVERIFY(f.link.ReadBinDump(QStringLiteral("/some/KM7160.DAT"), &reader));
        QCOMPARE(reader.path, QStringLiteral("/some/KM7160.DAT"));
        QVERIFY(f.link.ReadBinDump(QStringLiteral("/some/KM7160.DAT"), nullptr));
        QCOMPARE(int(f.logLines().filter(QStringLiteral("--- Dump List Download")).size()), 4);
    }
};

KM_TEST_MAIN_CLASS(TestDownload)
#include "tst_Download.moc"
