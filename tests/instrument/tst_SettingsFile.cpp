/*
 * Checks the reading and writing of the program's settings file. The file is tab-separated text of
 * keyed lines ending in CR LF; it is read into Settings() and the default instrument and written
 * back from them. init resets Settings(), points StartFolder at the test's temporary folder and
 * removes any file, so each test starts with no file. SettingsFilePath() names the file inside
 * that folder. probe turns one setting into text, so that table-driven rows can name what they
 * check. The tests cover the written layout, round trips, line parsing and its fallbacks, texts
 * that need quoting, refused lines, encodings, a write cut short, password records and the default
 * gas tables.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modPassword.h"
#include "instrument/clsInstrument.h"
#include "instrument/modSettingsFile.h"
#include "platform/Clock.h"
#include "support/FileSizeLimit.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace modMain;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unopenable file gives an empty array; the .bad checks rely on this to mean "no
    // such file".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns only from this helper, so a failed open is recorded but the calling test
    // carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The current value of one setting as text, by a short name.
QString probe(const QString &what)
{
    // Reads the current Settings() and default instrument, so the text shows whatever the last
    // ReadSettingsFile left there.
    const ProgramSettings &s = Settings();
    clsInstrument &d = ::DefaultSettings();
    const QString w = what;
    if (w == "LinkTimeout") return QString::number(s.LinkTimeout);
    if (w == "LinkDelay") return QString::number(s.LinkDelay);
    if (w == "LinkRetry") return QString::number(s.LinkRetry);
    if (w == "UsbCommPort") return QString::number(s.UsbCommPort);
    if (w == "CommSettings") return s.CommSettings;
    if (w == "DataLocation") return s.DataLocation;
    if (w == "CalibRange")
        return QStringLiteral("%1 %2 %3 %4").arg(s.CalibRange[0]).arg(s.CalibRange[1]).arg(s.CalibRange[2]).arg(s.CalibRange[3]);
    if (w == "GraphColors")
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(s.ScaleColor).arg(s.BackColor).arg(s.CursorColor)
            .arg(s.GraphColors[0]).arg(s.GraphColors[1]).arg(s.GraphColors[2]).arg(s.GraphColors[3]);
    if (w == "DispCalLimit") return QString::number(d.DispCalLimit());
    if (w == "Intervals") return QString::number(d.Intervals());
    // Joins, with "|", slot 0's name, STEL and TWA from the default instrument and the first
    // factory auto-cal value.
    if (w == "Gas1") return QStringLiteral("%1|%2|%3|%4").arg(d.GasName(0)).arg(d.Stel(0)).arg(d.Twa(0)).arg(s.FactAutoCal[0]);
    if (w == "ChgGas") {
        // Slot 0, index 8: the ninth gas type entry.
        const GasTypeEntry &e = s.GasTypeTable[0][8];
        return QStringLiteral("%1|%2|%3").arg(e.Name).arg(e.Stel).arg(e.Twa);
    }
    if (w == "Font") return QStringLiteral("%1 %2 %3").arg(s.TableFont.Face).arg(s.TableFont.Size).arg(s.TableFont.Bold);
    if (w == "SerialLogOn") return QString::number(s.SerialLogOn);
    if (w == "FactoryRecordSuffix") return s.FactoryRecordSuffix;
    // An unknown name gives "?", which matches no expected value.
    return QStringLiteral("?");
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test starts from default settings with no file, so nothing read in one test reaches
        // the next.
        Settings() = ProgramSettings{};
        // SettingsFilePath() depends on StartFolder, so StartFolder must be set before the file is
        // removed.
        Settings().StartFolder = m_dir.path();
        QFile::remove(SettingsFilePath());
    }
    void cleanupTestCase() { Settings() = ProgramSettings{}; }

    void firstWriteOfNothing()
    {
        ReadSettingsFile(); // no file: nothing changes
        QCOMPARE(Settings().LinkDelay, qint16(0));
        QVERIFY(WriteSettingsFile());
        const QByteArray bytes = readAll(SettingsFilePath());
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 142); // 141 lines and the end of the last
        QVERIFY(lines[0].endsWith('\r'));
        QCOMPARE(lines[8], QByteArray("Execute Count\t1\r"));
        QCOMPARE(lines[14], QByteArray("Delay\t300\r"));
        QCOMPARE(lines[138], QByteArray("KM-7160\t\r")); // empty password: key and tab
        QCOMPARE(lines[140], QByteArray("DataLocation\t''\r")); // texts are written quoted
        // No due-soon limit line is written when none was read.
        QVERIFY(!bytes.contains("LIMITDAYS") && !bytes.contains("LimitDays"));
        // What was written reads back to the same file, the run count and
        // the time of the write aside.
        ReadSettingsFile();
        QVERIFY(WriteSettingsFile());
        const QList<QByteArray> again = readAll(SettingsFilePath()).split('\n');
        QCOMPARE(again.size(), lines.size());
        // Lines before index 9 hold the header with its write time and, at index 8, the run count;
        // both differ between writes.
        for (qsizetype i = 9; i < lines.size(); ++i)
            QCOMPARE(again[i], lines[i]);
    }

    // The due-soon limit is set only in the file: a write keeps the line with
    // the field as read, a value out of range included, and adds none to a
    // file that had none.
    // A disk that takes only part of the file (here a file-size limit): the
    // write fails with the system's reason and the file stays as it was.
    void writeCutShortKeepsTheFile()
    {
        // A first full write gives a file of over 2 KB, so the 1024-byte limit is sure to cut the
        // next write short.
        QVERIFY(WriteSettingsFile());
        const QByteArray before = readAll(SettingsFilePath());
        QVERIFY(before.size() > 2048);
        // Hidden files are listed too, so the check below shows that the failed write leaves no
        // extra file behind.
        const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        Settings().LinkDelay = 77;
        bool written = true;
        QString error;
        {
            // The limit lasts only for this block; the reads after it run without it.
            FileSizeLimit full(1024);
            QVERIFY(full.isSet());
            written = WriteSettingsFile(&error);
        }
        QVERIFY(!written);
        // The error must be the system's text for EFBIG, the error a write past the file-size
        // limit gets.
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(readAll(SettingsFilePath()), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    }

    void limitDaysKeptAsRead_data()
    {
        QTest::addColumn<QByteArray>("line"); // in the file before the run; empty: none
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("written"); // the line written; empty: none
        // In every row the line is written back as it was read, key in this letter case and value
        // unchanged. Only a plain number in range is taken as the limit; anything else reads as 0.
        QTest::newRow("7") << QByteArray("LimitDays\t7") << 7 << QByteArray("LimitDays\t7");
        QTest::newRow("any letter case, negative") << QByteArray("LIMITDAYS\t-3") << -3 << QByteArray("LimitDays\t-3");
        QTest::newRow("not a number reads 0") << QByteArray("limitdays\tabc") << 0 << QByteArray("LimitDays\tabc");
        // 99999 and -40000 lie outside the signed 16-bit range (-32768 to 32767).
        QTest::newRow("out of range refused, kept") << QByteArray("LimitDays\t99999") << 0
                                                    << QByteArray("LimitDays\t99999");
        QTest::newRow("below range refused, kept") << QByteArray("LimitDays\t-40000") << 0
                                                   << QByteArray("LimitDays\t-40000");
        QTest::newRow("quoted with a comment sign") << QByteArray("LimitDays\t'9;x'") << 0
                                                    << QByteArray("LimitDays\t'9;x'");
        QTest::newRow("quoted empty") << QByteArray("LimitDays\t''") << 0 << QByteArray("LimitDays\t''");
        QTest::newRow("quoted with a TAB") << QByteArray("LimitDays\t'7\t8'") << 0 << QByteArray("LimitDays\t'7\t8'");
        QTest::newRow("absent") << QByteArray() << 0 << QByteArray();
    }
    void limitDaysKeptAsRead()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, limit);
        QFETCH(QByteArray, written);
        // The Timeout line shows, on the second read, that reading carried on past the LimitDays
        // line.
        writeFile(SettingsFilePath(), "Timeout\t5\r\n" + line + "\r\n");
        ReadSettingsFile();
        QCOMPARE(Settings().LimitDays, qint16(limit));
        QVERIFY(WriteSettingsFile());
        const QByteArray bytes = readAll(SettingsFilePath());
        // Counting in capitals catches a line of any letter case: exactly one line when one was
        // read, none otherwise.
        QCOMPARE(bytes.toUpper().count("LIMITDAYS"), line.isEmpty() ? 0 : 1);
        if (!written.isEmpty())
            QVERIFY2(bytes.contains("\r\n" + written + "\r\n"), bytes.right(80).constData());
        // The next run reads what the first one read.
        Settings() = ProgramSettings{};
        Settings().StartFolder = m_dir.path();
        ReadSettingsFile();
        QCOMPARE(Settings().LimitDays, qint16(limit));
        QCOMPARE(Settings().LinkTimeout, qint16(5));
        // ... and writes the line again as the first one did.
        QVERIFY(WriteSettingsFile());
        const QByteArray again = readAll(SettingsFilePath());
        QCOMPARE(again.toUpper().count("LIMITDAYS"), line.isEmpty() ? 0 : 1);
        if (!written.isEmpty())
            QVERIFY2(again.contains("\r\n" + written + "\r\n"), again.right(80).constData());
    }

    // The header's date takes the general date form, as every dated text does.
    void headerDateInGeneralDate()
    {
        // The clock fixes the write time, which must appear in modDate::GeneralDate form after the
        // header's label.
        km::ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(14, 30, 5)));
        km::ScopedClock use(&clock);
        QVERIFY(WriteSettingsFile());
        const QString expected = QStringLiteral(";      Last update = ") +
                                 modDate::GeneralDate(modDate::MakeDate(2026, 3, 1, 14, 30, 5)) + QStringLiteral("\r\n");
        QVERIFY(QString::fromUtf8(readAll(SettingsFilePath())).contains(expected));
    }

    void roundTripKeepsEveryKey()
    {
        ProgramSettings &s = Settings();
        s.ExecuteCount = 41;
        s.SerialLogOn = true;
        s.FactoryRecordSuffix = QStringLiteral("_X1");
        s.UsbCommPort = 7;
        s.CommSettings = QStringLiteral("115200,n,8,1");
        s.LinkTimeout = 5;
        s.LinkDelay = 250;
        s.LinkRetry = 4;
        s.AutoLoadMode = true;
        s.AutoRemoveData = true;
        s.TableFont = FontSpec{QStringLiteral("DejaVu Sans"), 10.5, true, true, true};
        s.ScaleColor = 1;
        s.BackColor = 2;
        s.CursorColor = 3;
        s.GraphColors = {11, 12, 13, 14, 15};
        s.CalibRange = {40, 10, 20, 60, 0};
        s.GasLocked = {true, false, true, false, true, false};
        s.FactAutoCal = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
        for (int slot = 0; slot < 5; ++slot)
            for (int e = 0; e < 8; ++e) {
                GasTypeEntry &t = s.GasTypeTable[size_t(slot)][size_t(e)];
                t.Name = QStringLiteral("G%1%2").arg(slot).arg(e);
                t.Enabled = e % 2;
                t.Locked = slot % 2;
                t.Points = qint16(e);
                t.Unit = QStringLiteral("u%1").arg(e);
                t.Warning = 1.25f + float(e);
                t.Alarm = 2.5f;
                t.Stel = -101;
                t.Twa = 12.3f;
                t.Digit = 0.1f;
                t.FullScale = 100;
                t.AutoCal = 50;
            }
        s.DataLocation = QStringLiteral("/data/km");
        s.CalUnitOnWait = 46;
        s.CalSpanOnWait = 91;
        s.CalSpanOffWait = 47;
        s.CompletelyView = false;
        s.CompletelyRead = true;
        s.TrendSearchFrom = -20;
        s.TrendSearchTo = 30;
        s.DataSelect = {1, 0, 1};
        s.WindowState = 2;
        s.WindowWidth = 9000;
        s.WindowHeight = 6000;
        s.PrintWidths = {2.5f, 3};
        // The password is checked at the end in capitals, so the check ignores letter case.
        modPassword::SetProgramPassword(QStringLiteral("Pelma7"));
        clsInstrument &d = ::DefaultSettings();
        d.setCalLimit(60);
        d.setLcdBackLight(20);
        d.setAlarmMode(2);
        d.setIntervals(10);
        d.setDispCalLimit(1);
        d.setCalCheck(1);
        d.setLogOverWrite(0);
        d.setFlowValue(100);
        d.setAlarmO2(2);
        d.setAutoZero(1);
        d.setDemandZero(0);
        for (int g = 0; g < 5; ++g) {
            d.setGasName(g, QStringLiteral("GAS%1 ").arg(g));
            d.setGasEnabled(g, g != 2);
            d.setGasPoint(g, qint16(g % 3));
            d.setGasUnit(g, QStringLiteral("ppm"));
            d.setWarning(g, 10.5f + float(g));
            d.setAlarm(g, 20);
            // -1 and -1.5 differ on purpose: only exactly -1 is expected back as -101.
            d.setStel(g, g == 0 ? -1.0f : -1.5f);
            d.setTwa(g, 5);
            d.setGasDesit(g, 0.5f);
            // Four decimals show whether the file keeps enough digits for the float to come back
            // equal.
            d.setGasFullScale(g, 123.4567f);
            d.setAutoCalib(g, 25);
        }
        // Copied before the reset, so the checks compare with what was in memory at the write.
        const ProgramSettings written = s;
        QVERIFY(WriteSettingsFile());

        // Read into a state that differs everywhere.
        Settings() = ProgramSettings{};
        // StartFolder is set again so that the read finds the file just written.
        Settings().StartFolder = written.StartFolder;
        ReadSettingsFile();
        const ProgramSettings &r = Settings();
        // The run count comes back one higher than the 41 set before the write.
        QCOMPARE(r.ExecuteCount, 42);
        QCOMPARE(r.SerialLogOn, true);
        QCOMPARE(r.FactoryRecordSuffix, written.FactoryRecordSuffix);
        QCOMPARE(r.UsbCommPort, written.UsbCommPort);
        QCOMPARE(r.CommSettings, written.CommSettings);
        QCOMPARE(r.LinkTimeout, written.LinkTimeout);
        QCOMPARE(r.LinkDelay, written.LinkDelay);
        QCOMPARE(r.LinkRetry, written.LinkRetry);
        QCOMPARE(r.AutoLoadMode, true);
        QCOMPARE(r.AutoRemoveData, true);
        QCOMPARE(r.TableFont.Face, written.TableFont.Face);
        QCOMPARE(r.TableFont.Size, 10.5);
        QVERIFY(r.TableFont.Bold && r.TableFont.Italic && r.TableFont.Underline);
        QCOMPARE(r.ScaleColor, 1u);
        QCOMPARE(r.BackColor, 2u);
        QCOMPARE(r.CursorColor, 3u);
        QCOMPARE(r.GraphColors, written.GraphColors);
        QCOMPARE(r.CalibRange[3], 60.0f);
        QCOMPARE(r.GasLocked, (std::array<bool, 6>{true, false, true, false, true, false}));
        QCOMPARE(r.FactAutoCal, written.FactAutoCal);
        for (int slot = 0; slot < 5; ++slot)
            for (int e = 0; e < 8; ++e) {
                const GasTypeEntry &a = r.GasTypeTable[size_t(slot)][size_t(e)];
                const GasTypeEntry &b = written.GasTypeTable[size_t(slot)][size_t(e)];
                QCOMPARE(a.Name, b.Name);
                QCOMPARE(a.Enabled, b.Enabled);
                QCOMPARE(a.Locked, b.Locked);
                QCOMPARE(a.Points, b.Points);
                QCOMPARE(a.Unit, b.Unit);
                QCOMPARE(a.Warning, b.Warning);
                QCOMPARE(a.Alarm, b.Alarm);
                QCOMPARE(a.Stel, b.Stel);
                QCOMPARE(a.Twa, b.Twa);
                QCOMPARE(a.Digit, b.Digit);
                QCOMPARE(a.FullScale, b.FullScale);
                QCOMPARE(a.AutoCal, b.AutoCal);
            }
        QCOMPARE(r.DataLocation, written.DataLocation);
        QCOMPARE(r.CalUnitOnWait, written.CalUnitOnWait);
        QCOMPARE(r.CalSpanOnWait, written.CalSpanOnWait);
        QCOMPARE(r.CalSpanOffWait, written.CalSpanOffWait);
        QCOMPARE(r.CompletelyView, false);
        QCOMPARE(r.CompletelyRead, true);
        QCOMPARE(r.TrendSearchFrom, written.TrendSearchFrom);
        QCOMPARE(r.TrendSearchTo, written.TrendSearchTo);
        QCOMPARE(r.DataSelect, written.DataSelect);
        QCOMPARE(r.WindowState, 2);
        QCOMPARE(r.WindowWidth, 9000);
        QCOMPARE(r.WindowHeight, 6000);
        QCOMPARE(r.PrintWidths, written.PrintWidths);
        // Accepted in a different letter case from the one set.
        QVERIFY(modPassword::CheckProgramPassword(QStringLiteral("PELMA7")));

        clsInstrument &e = ::DefaultSettings();
        QCOMPARE(e.CalLimit(), qint16(60));
        QCOMPARE(e.LcdBackLight(), qint16(20));
        QCOMPARE(e.AlarmMode(), qint16(2));
        QCOMPARE(e.Intervals(), qint16(10));
        QCOMPARE(e.DispCalLimit(), qint16(1));
        QCOMPARE(e.CalCheck(), qint16(1));
        QCOMPARE(e.LogOverWrite(), qint16(0));
        QCOMPARE(e.FlowValue(), qint16(100));
        QCOMPARE(e.AlarmO2(), qint16(2));
        QCOMPARE(e.AutoZero(), qint16(1));
        QCOMPARE(e.DemandZero(), qint16(0));
        for (int g = 0; g < 5; ++g) {
            QCOMPARE(e.GasName(g), QStringLiteral("GAS%1 ").arg(g));
            QCOMPARE(e.GasEnabled(g), g != 2);
            QCOMPARE(e.GasPoint(g), qint16(g % 3));
            QCOMPARE(e.GasUnit(g), QStringLiteral("ppm"));
            QCOMPARE(e.Warning(g), 10.5f + float(g));
            QCOMPARE(e.Alarm(g), 20.0f);
            QCOMPARE(e.Stel(g), g == 0 ? -101.0f : -1.5f); // -1 comes back as "not used"
            QCOMPARE(e.Twa(g), 5.0f);
            QCOMPARE(e.GasDesit(g), 0.5f);
            QCOMPARE(e.GasFullScale(g), 123.4567f);
            QCOMPARE(e.AutoCalib(g), 25.0f);
        }
    }

    // One line read into the default state; rows name the setting they probe.
    void readerLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        // Each row writes a small file, reads it into default state and probes one setting. An
        // unreadable Timeout falls back to 3 and an unreadable Delay to 100.
        QTest::newRow("not numeric takes the fallback") << QByteArray("TIMEOUT\tabc\r\n") << "LinkTimeout" << "3";
        QTest::newRow("delay fallback") << QByteArray("Delay\t\t'x'\r\n") << "LinkDelay" << "100";
        QTest::newRow("key in lower case") << QByteArray("timeout\t5\r\n") << "LinkTimeout" << "5";
        // A key must start its line; with a leading blank it is unknown and the line is skipped.
        QTest::newRow("key with a leading blank ignored") << QByteArray(" TIMEOUT\t5\r\n") << "LinkTimeout" << "3";
        // Expected values are whole numbers: "12,5" gives 12, 13.5 gives 14 and 1e1 gives 10.
        QTest::newRow("decimal comma") << QByteArray("Calib. Range\t12,5\t13.5\t1e1\t0\r\n") << "CalibRange"
                                       << "12 14 10 0";
        // An odd Font line before it does not stop the Graph Color line, and the colours it lacks
        // read 0.
        QTest::newRow("short graph colour line takes fallbacks")
            << QByteArray("Font\t'a'\t9\tx\ty\tz\tw\tv\r\nGraph Color\t5\t6\t7\r\n") << "GraphColors" << "5 6 7 0 0 0 0";
        // The fifth value on DefaultValue1 is DispCalLimit: True and -1 both read as 1, and 0
        // reads as 0.
        QTest::newRow("disp cal limit True") << QByteArray("DefaultValue1\t1\t2\t3\t4\tTrue\t0\r\n") << "DispCalLimit"
                                             << "1";
        QTest::newRow("disp cal limit -1") << QByteArray("DefaultValue1\t1\t2\t3\t4\t-1\t0\r\n") << "DispCalLimit"
                                           << "1";
        QTest::newRow("disp cal limit 0") << QByteArray("DefaultValue1\t1\t2\t3\t4\t0\t0\r\n") << "DispCalLimit"
                                          << "0";
        // The fourth value is the interval: small codes map (0 to 10, 5 to 300, 6 to 600), 60 is
        // kept as seconds, and an absent value leaves 300.
        QTest::newRow("interval code 5") << QByteArray("DefaultValue1\t1\t2\t3\t5\r\n") << "Intervals" << "300";
        QTest::newRow("interval code 0") << QByteArray("DefaultValue1\t1\t2\t3\t0\r\n") << "Intervals" << "10";
        QTest::newRow("interval code 6") << QByteArray("DefaultValue1\t1\t2\t3\t6\r\n") << "Intervals" << "600";
        QTest::newRow("interval in seconds") << QByteArray("DefaultValue1\t1\t2\t3\t60\r\n") << "Intervals" << "60";
        QTest::newRow("interval absent") << QByteArray("DefaultValue1\t1\t2\t3\r\n") << "Intervals" << "300";
        QTest::newRow("key and tab alone skipped") << QByteArray("COMM Settings\t\r\n") << "CommSettings"
                                                   << "921600,n,8,1";
        // A gas number that is not a number skips the line, so slot 0 keeps an empty name and -101
        // for STEL, TWA and auto-cal.
        QTest::newRow("gas number not numeric ignored") << QByteArray("Gas Inst\tx\t'N2'\r\n") << "Gas1" << "|-101|-101|-101";
        // STEL and TWA of -1 both come back as -101.
        QTest::newRow("gas stel -1 stored as -101")
            << QByteArray("Gas Inst\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50\t50\t255\r\n") << "Gas1"
            << "CH4|-101|-101|50";
        // Slot 1, entry 9 lands in [0][8], so both ChgGas numbers count from 1. STEL -1 becomes
        // -101, while TWA -1.5 is kept.
        QTest::newRow("ninth gas type entry accepted")
            << QByteArray("ChgGas\t1\t9\t'X'\tTRUE\tFalse\t0\t'ppm'\t1\t2\t-1\t-1.5\r\n") << "ChgGas" << "X|-101|-1.5";
        // Lines may end in CR alone, LF alone or LF CR, and an unended last line is still read;
        // the later Timeout wins.
        QTest::newRow("bare CR line ends") << QByteArray("Retry\t6\rTimeout\t7\r") << "LinkTimeout" << "7";
        QTest::newRow("LF and LF-CR line ends, last line unended")
            << QByteArray("Timeout\t6\n\rRetry\t5\nTimeout\t7") << "LinkTimeout" << "7";
        // Bytes that are not valid UTF-8 are read as Windows-1252; valid UTF-8 is read as UTF-8.
        QTest::newRow("windows-1252 file") << QByteArray("Factory Record Suffix\t\xe9t\xe9\x80\r\n")
                                           << "FactoryRecordSuffix" << QString::fromUtf8("\xc3\xa9t\xc3\xa9\xe2\x82\xac");
        QTest::newRow("utf-8 file") << QByteArray("Factory Record Suffix\t\xc3\xa9t\xc3\xa9\r\n")
                                    << "FactoryRecordSuffix" << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
        // "on" reads as true.
        QTest::newRow("serial log on") << QByteArray("Serial Log File\ton\r\n") << "SerialLogOn" << "1";
    }
    void readerLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        writeFile(SettingsFilePath(), file);
        ReadSettingsFile();
        QCOMPARE(probe(what), expected);
    }

    // Texts a file gives (a stray quote keeps the tab after it; a quoted ";")
    // are written so that the next read gives them again.
    void fileTextsSurviveAWrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        // A quote inside an unquoted value: the test expects the text after it, tab included, to
        // become the value.
        QTest::newRow("stray quote") << QByteArray("COMM Settings\t92160pm'\t20,n,8,1\r\n") << "CommSettings"
                                     << "\t20,n,8,1";
        QTest::newRow("quoted semicolon") << QByteArray("DataLocation\t'/a;b'\r\n") << "DataLocation" << "/a;b";
    }
    void fileTextsSurviveAWrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, what);
        writeFile(SettingsFilePath(), file);
        ReadSettingsFile();
        QTEST(probe(what), "expected");
        // The value must probe the same after a write and a fresh read, so the writer must write
        // it in a form the reader gives back unchanged.
        QVERIFY(WriteSettingsFile());
        Settings() = ProgramSettings{};
        Settings().StartFolder = m_dir.path();
        ReadSettingsFile();
        QTEST(probe(what), "expected");
    }

    // A text the program writes reads back exactly, or the file cannot
    // carry it and it is not written as another value.
    void textsReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("carried");
        // Tabs, semicolons, blanks at either end, double quotes and non-ASCII text survive. An
        // apostrophe or a line end cannot be carried.
        QTest::newRow("plain") << "/srv/km" << true;
        QTest::newRow("semicolon") << "/srv/km;data" << true;
        QTest::newRow("tab") << "a\tb" << true;
        QTest::newRow("blanks around") << "  /srv/km  " << true;
        QTest::newRow("double quote") << "say \"hi\"" << true;
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/jörg/計測") << true;
        QTest::newRow("apostrophe") << "/home/o'brien/km" << false;
        QTest::newRow("line end") << "a\nb" << false;
    }
    void textsReadBackAsWritten()
    {
        QFETCH(QString, value);
        QFETCH(bool, carried);
        // CanCarrySettingsText must agree with what a write followed by a read actually gives.
        QCOMPARE(CanCarrySettingsText(value), carried);
        ProgramSettings &s = Settings();
        s.DataLocation = value;
        s.FactoryRecordSuffix = value;
        s.CommSettings = value;
        s.TableFont.Face = value;
        QVERIFY(WriteSettingsFile());
        Settings() = ProgramSettings{};
        Settings().StartFolder = m_dir.path();
        ReadSettingsFile();
        // A text the file cannot carry reads back empty, never as another value; CommSettings may
        // instead return to its default.
        const QString expected = carried ? value : QString();
        QCOMPARE(Settings().DataLocation, expected);
        QCOMPARE(Settings().FactoryRecordSuffix, expected);
        QCOMPARE(Settings().TableFont.Face, expected);
        if (carried)
            QCOMPARE(Settings().CommSettings, value);
        else
            QVERIFY(Settings().CommSettings.isEmpty() || Settings().CommSettings == ProgramSettings{}.CommSettings);
    }

    // A line that is refused changes nothing, whatever fields came before
    // its bad one.
    void badLineChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Each line has good fields first and one bad field later: 99999 beyond 16 bits, 1e30
        // beyond whole numbers, a negative size, a colour beyond 32 bits, or a password record
        // with an iteration count of 500000.
        QTest::newRow("gas point out of range") << QByteArray("Gas Inst\t1\t'XX'\tTRUE\tTrue\t99999\r\n");
        QTest::newRow("gas type points out of range") << QByteArray("ChgGas\t1\t1\t'XX'\tTRUE\tTrue\t99999\r\n");
        QTest::newRow("calibration range beyond the whole numbers")
            << QByteArray("Calib. Range\t7\t1e30\t7\t7\r\n");
        QTest::newRow("window size negative") << QByteArray("Size Values\t2\t-5\t100\r\n");
        QTest::newRow("graph colour beyond 32 bits") << QByteArray("Graph Color\t7\t7\t7\t1e12\r\n");
        QTest::newRow("default values out of range") << QByteArray("DefaultValue1\t7\t7\t99999\r\n");
        QTest::newRow("password record too costly")
            << QByteArray("KM-7160\tPBKDF2$sha256$500000$AAAAAAAAAAAAAAAAAAAAAA==$"
                          "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n");
    }
    void badLineChangesNothing()
    {
        QFETCH(QByteArray, line);
        // The gas tables are filled first, so a refused line would have defaults to overwrite.
        FillDefaultGasTypes();
        ApplyDefaultGasSettings();
        QVERIFY(WriteSettingsFile());
        const QByteArray before = readAll(SettingsFilePath());
        writeFile(SettingsFilePath(), line);
        ReadSettingsFile();
        // What the state writes now is what it wrote before the line was read
        // (the execute count and the time line aside).
        QVERIFY(WriteSettingsFile());
        // The write-time line and the run count differ between any two writes, so both are dropped
        // before comparing.
        auto stable = [](QByteArray b) {
            QList<QByteArray> lines = b.split('\n');
            lines.removeIf([](const QByteArray &l) { return l.startsWith(";      Last update") || l.startsWith("Execute Count"); });
            return lines;
        };
        QCOMPARE(stable(readAll(SettingsFilePath())), stable(before));
    }

    void numbersThatAreNoNumbersTakeTheFallback()
    {
        // nan and inf must not pass as numbers: Timeout and Retry fall back to 3, and the first
        // print width to 1, while the second width still reads 2.
        writeFile(SettingsFilePath(), "Timeout\tnan\r\nRetry\tinf\r\nPrt Width\t-inf\t2\r\n");
        ReadSettingsFile();
        QCOMPARE(Settings().LinkTimeout, qint16(3));
        QCOMPARE(Settings().LinkRetry, qint16(3));
        QCOMPARE(Settings().PrintWidths[0], 1.0f);
        QCOMPARE(Settings().PrintWidths[1], 2.0f);
    }

    // A file with a byte-order mark is read; one that still cannot be read is
    // kept as ".bad" before the next write replaces it.
    void byteOrderMarksAndUnreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        // One text is written in several encodings; readable says whether Delay and DataLocation
        // must come through.
        const QString text = QStringLiteral("Delay\t120\r\nDataLocation\t'/srv/ü'\r\n");
        QByteArray utf16le("\xFF\xFE", 2);
        // UTF-16 little-endian puts the low byte of each code unit first; the loop after it builds
        // big-endian with the high byte first.
        for (QChar c : text)
            utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QByteArray utf16be("\xFE\xFF", 2);
        for (QChar c : text)
            utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        QTest::newRow("UTF-16 LE") << utf16le << true;
        QTest::newRow("UTF-16 BE") << utf16be << true;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << true;
        // Without its mark, the UTF-16 text is not read; nor is it with a broken character right
        // after the mark.
        QTest::newRow("UTF-16 without its mark") << utf16le.mid(2) << false;
        QTest::newRow("UTF-16 with a broken character")
            << QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6) + utf16le.mid(2) << false;
    }
    void byteOrderMarksAndUnreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        writeFile(SettingsFilePath(), bytes);
        // An old .bad file is removed first, so the check below sees only what this read kept.
        QFile::remove(SettingsFilePath() + QStringLiteral(".bad"));
        ReadSettingsFile();
        QCOMPARE(Settings().LinkDelay, qint16(readable ? 120 : 0));
        QCOMPARE(Settings().DataLocation, readable ? QString::fromUtf8("/srv/ü") : QString());
        // An unreadable file is kept byte for byte as .bad, and SerialLog.log in the folder names
        // it.
        QCOMPARE(readAll(SettingsFilePath() + QStringLiteral(".bad")), readable ? QByteArray() : bytes);
        if (!readable)
            QVERIFY(QString::fromUtf8(readAll(m_dir.file(QStringLiteral("SerialLog.log")))).contains(QStringLiteral("KM7160.ini.bad")));
    }

    void badLinesAreSkippedAndReadingGoesOn()
    {
        // Bad lines in the middle are skipped one by one and the lines after them are still read.
        // Timeout 99999 leaves the fallback 3, and Size Values with state 9 leaves WindowState at
        // 0.
        writeFile(SettingsFilePath(), "Retry\t5\r\n"
                                      "Timeout\t99999\r\n"          // beyond 16 bits
                                      "Gas Inst\t7\t'X'\r\n"        // no such gas
                                      "ChgGas\t6\t1\t'X'\r\n"       // no such slot
                                      "Size Values\t9\t100\t100\r\n" // a state the window refuses
                                      "Delay\t120\r\n"
                                      "DataLocation\t/later\r\n");
        ReadSettingsFile();
        QCOMPARE(Settings().LinkRetry, qint16(5));
        QCOMPARE(Settings().LinkTimeout, qint16(3));
        QCOMPARE(Settings().WindowState, 0);
        QCOMPARE(Settings().LinkDelay, qint16(120));
        QCOMPARE(Settings().DataLocation, QStringLiteral("/later"));
    }

    void scramble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("word") << "zuo";
        QTest::newRow("mixed") << "Pelma 9~";
    }
    void scramble()
    {
        QFETCH(QString, text);
        // Each ScrambleText pass doubles the length, so two passes give four times the length:
        // "zuo" gives 12 characters.
        const QString twice = ScrambleText(ScrambleText(text));
        QCOMPARE(twice.size(), text.size() * 4);
        QCOMPARE(UnscrambleText(UnscrambleText(twice)), text);
        // Scrambled text holds no blank or control character, apostrophe or semicolon: the
        // characters the file uses for separators, quotes and comments.
        for (QChar c : twice)
            QVERIFY(c.unicode() > 32 && c != QLatin1Char('\'') && c != QLatin1Char(';'));
        // A single character, an odd length, unscrambles to empty.
        QCOMPARE(UnscrambleText(QStringLiteral("A")), QString());
    }

    void oldScrambledPasswordIsUpgraded()
    {
        const QString old = ScrambleText(ScrambleText(QStringLiteral("Secret9")));
        // The password line holds the old double-scrambled form.
        writeFile(SettingsFilePath(), "Execute Count\t3\r\nKM-7160\t" + old.toLatin1() + "\r\n");
        ReadSettingsFile();
        // The read alone turns it into a hash record and rewrites the file, with no
        // WriteSettingsFile call.
        QVERIFY(modPassword::IsHashRecord(Settings().ProgramPassword));
        // Letter case differs from the stored text, yet the check passes.
        QVERIFY(modPassword::CheckProgramPassword(QStringLiteral("secret9")));
        const QByteArray rewritten = readAll(SettingsFilePath());
        QVERIFY(!rewritten.contains(old.toLatin1()));
        QVERIFY(rewritten.contains("\r\nKM-7160\t" + Settings().ProgramPassword.toLatin1() + "\r\n"));

        // The hash record reads back as it stands.
        const QString record = Settings().ProgramPassword;
        Settings().ProgramPassword.clear();
        // A hash record is read as it stands and not converted again.
        ReadSettingsFile();
        QCOMPARE(Settings().ProgramPassword, record);
    }

    void defaultGases()
    {
        // FillDefaultGasTypes fills the type table; ApplyDefaultGasSettings then sets the default
        // instrument's gases and FactAutoCal.
        FillDefaultGasTypes();
        ApplyDefaultGasSettings();
        const ProgramSettings &s = Settings();
        // The trailing blank is part of the default name.
        QCOMPARE(s.GasTypeTable[0][1].Name, QStringLiteral("HC "));
        QCOMPARE(s.GasTypeTable[3][0].Stel, 200.0f);
        QVERIFY(!s.GasTypeTable[4][0].Enabled);
        clsInstrument &d = ::DefaultSettings();
        QCOMPARE(d.GasName(3), QStringLiteral("CO "));
        QCOMPARE(d.AutoCalib(2), 10.0f);
        QCOMPARE(s.FactAutoCal[3], 100.0f);
        QCOMPARE(d.GasDesit(4), 1.0f);
        d.setGasName(0, QStringLiteral("kept"));
        ApplyDefaultGasSettings(); // full scale set now: nothing changes
        QCOMPARE(d.GasName(0), QStringLiteral("kept"));
    }

private:
    // Lives as long as the test object, so every test shares the folder; init removes the file to
    // keep the tests apart.
    TempDataFolder m_dir;
};

KM_TEST_MAIN_CLASS(TestSettingsFile)
#include "tst_SettingsFile.moc"
