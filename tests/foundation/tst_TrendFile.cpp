/*
 * Exercises the trend data file. PutTrendValue and GetTrendValue write and read one float by
 * one-based record and channel, and ReadTrendRecords returns whole records. TrendRecordCount and
 * TrendFileCut judge a file by its size. A record is 28 bytes, an 8-byte date followed by five
 * 4-byte values, as the sizes 56 and 84 for two and three records show. init gives each test a
 * fresh temporary folder. cleanup releases the database lock and clears the data folder setting
 * before that folder is removed. Further tests keep SafeFileName, TrendFilePath and DeleteFolder
 * inside the data folder.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "platform/MessageSeam.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <memory>

using namespace modTrendFile;

namespace {

// Reads the raw little-endian float at a byte offset, without the module's decoding, so the stored
// coding can be compared. It returns 0 if the file cannot be opened, seeked or read.
float storedAt(const QString &path, qint64 offset)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return 0;
    char b[4];
    if (f.read(b, 4) != 4)
        return 0;
    const quint32 bits = qFromLittleEndian<quint32>(b);
    float v;
    // Copying the bits turns the 32-bit pattern into a float without changing it.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

class TestTrendFile : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_tmp;
    std::unique_ptr<km::ScriptedMessages> m_msgs;
    QString m_file;

private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<TempDataFolder>();
        m_msgs = std::make_unique<km::ScriptedMessages>();
        m_file = m_tmp->file(QStringLiteral("t.Dat"));
    }
    void cleanup()
    {
        modMain::ReleaseDatabaseLock();
        Settings().CommandLineDataFolder.clear();
        m_msgs.reset();
        m_tmp.reset();
    }

    void valuesRoundTripWithTheirCoding_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("stored");
        // Only a reading of zero is stored differently, as -100, yet it reads back as 0.
        QTest::newRow("reading 0") << 0.0f << -100.0f;
        QTest::newRow("reading") << 12.5f << 12.5f;
        QTest::newRow("no data marker") << -101.0f << -101.0f;
        QTest::newRow("alarm code") << -104.0f << -104.0f;
    }
    void valuesRoundTripWithTheirCoding()
    {
        QFETCH(float, value);
        QFETCH(float, stored);
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const double when = modDate::MakeDate(2024, 3, 15, 13, 5, 9);
        QVERIFY(PutTrendValue(2, f, 3, value, when));
        f.close();
        // Offset 28 + 8 + 2 × 4 = 44 skips record 1, the date of record 2 and its first two
        // values, landing on channel 3.
        QCOMPARE(storedAt(m_file, 28 + 8 + 2 * 4), stored);
        QVERIFY(f.open(QIODevice::ReadOnly));
        float back = 1;
        QVERIFY(GetTrendValue(2, f, 3, back));
        QCOMPARE(back, value);
        const QList<TrendRecord> recs = ReadTrendRecords(f);
        QCOMPARE(recs.size(), 2);
        QCOMPARE(recs.at(1).Date, when);
        QCOMPARE(recs.at(1).Values[2], value);
        // Record 1 was never written, yet it exists in the file and reads back as NoValue.
        QCOMPARE(recs.at(0).Values[2], NoValue);
    }

    void unwrittenChannelsReadAsNoData()
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(PutTrendValue(3, f, 5, 7.0f, 45000.0));
        // Writing only record 3, channel 5 makes the file 3 × 28 = 84 bytes, and every other value
        // in it reads as no data.
        QCOMPARE(f.size(), qint64(84));
        for (qint32 rec : {1, 2})
            for (qint16 ch = 1; ch <= 5; ++ch) {
                float v = 0;
                QVERIFY(GetTrendValue(rec, f, ch, v));
                QCOMPARE(v, NoValue);
            }
        float beyond = 0;
        // A record past the end of the file still reads successfully, as NoValue.
        QVERIFY(GetTrendValue(9, f, 1, beyond));
        QCOMPARE(beyond, NoValue);
        // Channel and record outside their ranges write nothing.
        QVERIFY(!PutTrendValue(1, f, 0, 1.0f, 45000.0));
        QVERIFY(!PutTrendValue(1, f, 6, 1.0f, 45000.0));
        QVERIFY(!PutTrendValue(0, f, 1, 1.0f, 45000.0));
        QCOMPARE(f.size(), qint64(84));
    }

    // A record written up to its fourth channel is whole on disk: its fifth
    // channel reads as no value, and the file is not cut.
    void recordWrittenInPartIsWhole()
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qint32 rec : {1, 2})
            for (qint16 ch = 1; ch <= 4; ++ch)
                QVERIFY(PutTrendValue(rec, f, ch, float(rec * 10 + ch), 45000.0 + rec));
        // Two records written up to channel 4 fill 2 × 28 = 56 bytes, so a write covers its whole
        // record.
        QCOMPARE(f.size(), qint64(56));
        QVERIFY(!TrendFileCut(f.size()));
        const QList<TrendRecord> recs = ReadTrendRecords(f);
        QCOMPARE(recs.size(), 2);
        QCOMPARE(recs.at(1).Date, 45002.0);
        QCOMPARE(recs.at(1).Values[3], 24.0f);
        QCOMPARE(recs.at(1).Values[4], NoValue);
    }

    // A file cut inside a record: the cut record is no sample (its missing
    // bytes would read as zeros, half a value as a number never measured).
    void cutRecordIsNotRead_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("records");
        QTest::newRow("whole") << 84 << 3;
        // 84 − 14 = 70 bytes, which is 2 whole records and 14 bytes left over, so record 3 is
        // dropped.
        QTest::newRow("half of record 3's second value") << 84 - 14 << 2;
        QTest::newRow("record 3 without its last channel") << 84 - 4 << 2;
        // 56 + 8 = 64 bytes holds record 3's date but none of its values, and it is still not
        // counted.
        QTest::newRow("record 3's date only") << 56 + 8 << 2;
        QTest::newRow("one byte of record 3") << 57 << 2;
        // 14 bytes is less than one record, so no records are read and the file counts as cut.
        QTest::newRow("part of the first record") << 14 << 0;
        QTest::newRow("empty") << 0 << 0;
    }
    void cutRecordIsNotRead()
    {
        QFETCH(int, size);
        QFETCH(int, records);
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qint32 rec = 1; rec <= 3; ++rec)
            for (qint16 ch = 1; ch <= 5; ++ch)
                QVERIFY(PutTrendValue(rec, f, ch, 20.9f, 45000.0 + rec));
        QVERIFY(f.resize(size));
        // The count is the size divided by RecordSize, rounded down.
        QCOMPARE(TrendRecordCount(size), qint64(records));
        QCOMPARE(TrendFileCut(size), size % RecordSize != 0);
        const QList<TrendRecord> recs = ReadTrendRecords(f);
        QCOMPARE(recs.size(), records);
        for (const TrendRecord &r : recs)
            for (float v : r.Values)
                QCOMPARE(v, 20.9f);
        // A value of the cut record, read on its own, is no reading either.
        for (qint16 ch = 1; ch <= 5; ++ch) {
            float v = 0;
            // The first record past the whole ones reads NoValue even when some of its bytes are
            // present.
            QVERIFY(GetTrendValue(records + 1, f, ch, v));
            QCOMPARE(v, NoValue);
        }
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("slash") << "LOG AB/01" << "LOG AB_01";
        QTest::newRow("all specials") << "a*b<c>d:e\\f/g?h|i\"j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("tab") << "a\tb" << "a_b";
        // Code 19 is replaced but code 27 is kept, so only some control codes count as unsafe.
        QTest::newRow("code 19 and 27") << QString::fromLatin1("a\x13" "b\x1b") << QString::fromLatin1("a_b\x1b");
        // The dots stay and only the slash is replaced, so the name can no longer step up a
        // folder.
        QTest::newRow("dots stay") << "../.." << ".._..";
    }
    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SafeFileName(name), safe);
    }

    void trendPathsStayInTheDataFolder_data()
    {
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("relative"); // empty: refused
        // Worked case: "03/24" becomes folder "24/03", with the second part first, and the name
        // gets ".Dat".
        QTest::newRow("march 2024") << "03/24" << "Interval 1" << "24/03/Interval 1.Dat";
        QTest::newRow("name with slashes") << "12/99" << "../../x" << "99/12/.._.._x.Dat";
        // Any id other than two digits, a slash and two digits is refused with an empty path, even
        // with a trailing newline.
        QTest::newRow("dot dot folder") << "../.." << "x" << "";
        QTest::newRow("longer id") << "03/24/.." << "x" << "";
        QTest::newRow("one digit") << "3/24" << "x" << "";
        QTest::newRow("letters") << "ab/cd" << "x" << "";
        QTest::newRow("backslash") << "03\\24" << "x" << "";
        QTest::newRow("one per instrument") << "-----" << "x" << "";
        QTest::newRow("final newline") << "03/24\n" << "x" << "";
    }
    void trendPathsStayInTheDataFolder()
    {
        QFETCH(QString, folderId);
        QFETCH(QString, names);
        QFETCH(QString, relative);
        Settings().CommandLineDataFolder = m_tmp->path();
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        const QString path = TrendFilePath(folderId, names, true);
        // An empty expected value means refused; otherwise the path is the relative one joined to
        // the data folder.
        QCOMPARE(path, relative.isEmpty() ? QString() : QDir(modMain::DataFolder()).filePath(relative));
        // The true third argument makes the file's folder exist.
        if (!path.isEmpty())
            QVERIFY(QFileInfo(path).dir().exists());
    }

    void deleteFolderStaysInsideTheDataFolder()
    {
        Settings().CommandLineDataFolder = m_tmp->path();
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        const QString data = modMain::DataFolder();
        const QString outside = m_tmp->file(QStringLiteral("keep"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/24/03")));
        {
            QFile f(data + QStringLiteral("/24/03/a.Dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A path leaving through "..", a folder outside, and a folder that does not exist are all
        // left alone, and the database survives.
        DeleteFolder(data + QStringLiteral("/../keep"));
        DeleteFolder(outside);
        DeleteFolder(data + QStringLiteral("/nothing/here"));
        QVERIFY(QFileInfo(outside).isDir());
        QVERIFY(QFileInfo::exists(modMain::DatabasePath()));
        // The data folder itself may be removed with everything in it, while the folder beside it
        // stays.
        DeleteFolder(data);
        QVERIFY(!QFileInfo::exists(data));
        QVERIFY(QFileInfo(outside).isDir());
    }

    void symlinkedFolderLeadsNowhereOutside()
    {
        Settings().CommandLineDataFolder = m_tmp->path();
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        const QString data = modMain::DataFolder();
        const QString outside = m_tmp->file(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/01")));
        QVERIFY(QFile::link(outside, data + QStringLiteral("/25")));
        // The link at "25" points outside, so the "01/25" path is refused even though the folder
        // can be reached through it.
        QVERIFY(TrendFilePath(QStringLiteral("01/25"), QStringLiteral("iv1"), true).isEmpty());
        DeleteFolder(data + QStringLiteral("/25/01"));
        QVERIFY(QFileInfo(outside + QStringLiteral("/01")).isDir());
        DeleteFolder(data + QStringLiteral("/25")); // the link goes, what it points at stays
        QVERIFY(!QFileInfo(data + QStringLiteral("/25")).isSymLink());
        QVERIFY(QFileInfo(outside + QStringLiteral("/01")).isDir());
    }
};

KM_TEST_MAIN_CLASS(TestTrendFile)
#include "tst_TrendFile.moc"
