/*
 * Tests saving the detail window's alarm log as a text file and as a bitmap. SmallAlarm builds a
 * five-sample clsAlarm in memory. The save tests drive SaveDetailText and SaveDetailBitmap through
 * RecordingMessages: its queued files, filters and answers stand for what the user picks, and it
 * records the proposed names, dialog filters and shown messages for checking. Export builds the
 * same text straight from BuildLogExportText, with no dialog, and Fields splits one line back into
 * its fields so quoting can be checked. init resets the language, the locale and the shared
 * LastSavedFileName, so no test depends on an earlier save.
 */
#include "ui/browse/BrowseRig.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "logs/trend/clsAlarm.h"
#include "platform/MessageSeam.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/browse/LogExportText.h"
#include "ui/common/ExportSave.h"
#include "ui/detail/DetailSave.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QProcess>
#include <QTest>

using namespace detail;
using namespace fixture;

namespace {

// Passed both to setModelName and to every save and export; it opens the first line of the text,
// "KM-7160 Data Sample (Alarm Trend)".
const QString kModel = QStringLiteral("KM-7160");

// Five samples of a small alarm trend: slot 0 CH4 in %LEL (ratio), O2, CO
// with an absent STEL, a disabled H2S and slot 4 CH4 in vol% (full scale
// 5.00). Sample 1 has slot 0 at full scale while slot 4 reads 0.33; sample 2
// slot 0 above full scale with slot 4 at 0; sample 3 slot 4 above its full
// scale; status words in between.
void SmallAlarm(clsAlarm &a, float ratio0 = 50000)
{
    a.ClearDatas();
    a.setModelName(kModel);
    SetHeader(a, "al1");
    // Slot 0's ratio is what item 4 converts slot 4's vol% by; with the default 50000, a 0.33 vol%
    // reading becomes 0.33 * 1000000 / 50000 = 6.6. itemFourWithoutRatio passes 0 so that nothing
    // is converted.
    SetGas(a, 0, {"CH4", 100, 0, "%LEL", ratio0, true, -101, -101, -101, 2.0, 2.0, 10, 20});
    SetGas(a, 1, {"O2", 25, 1, "vol%", 0, true, -101, -101, -101, 2.0, 2.0, 19.5f, 18.0f});
    SetGas(a, 2, {"CO", 500, 0, "ppm", 0, true, -101, -101, -101, 2.0, 2.0, 25, 50, -121, 25});
    SetGas(a, 3, {"H2S", 30, 1, "ppm", 0, false, -101, -101, -101, 2.0, 2.0, 5, 10, 15, 1});
    SetGas(a, 4, {"CH4", 5, 2, "vol%", 1, true});
    // One row per sample and one column per slot 0 to 4, in the order setValue stores them.
    const std::array<std::array<float, 5>, 5> samples{{
        {12, 20.9f, 3, 0.5f, 0},
        {100, 20.8f, 30, 0, 0.33f},
        {150, 20.9f, -103, 0, 0},
        {100, -130, 0, 0, 6},
        {0, 20.9f, 0, -101, 0.25f},
    }};
    // The count decides how many sample lines are exported; emptyLogEndsWithTheTableHead sets it
    // back to 0 after this.
    a.setDataCount(qint16(samples.size()));
    for (qint16 k = 0; k < qint16(samples.size()); ++k) {
        // Samples are one second apart from 10:00:00, and the file numbers them from 1, so sample
        // index 1 is written as row "2" at 10:00:01.
        a.setDateTimes(k, At(10, 0, k));
        for (int g = 0; g < 5; ++g)
            a.setValue(qint16(g), k, samples[size_t(k)][size_t(g)]);
    }
}

// An unopenable file reads as empty instead of failing here, so a missing file shows up in the
// caller's compare.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns only from this helper, so a failed open does not stop the calling test by
    // itself.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Item numbers are 1-based like the file-type list; value() gives an empty filter for a number
// outside the list.
QString Item(int item) { return ExportSave::DialogItems(modMain::ResText(browse::kListLelText)).value(item - 1); }

// The same text the save writes, built without a dialog; the 7 matches the one the save tests pass
// to SaveDetailText.
QString Export(const clsAlarm &a, int item)
{
    return browse::BuildLogExportText(browse::ExportLog::FromAlarm(a, 7, kModel),
                                      browse::ExportFormat::ForItem(browse::kListLelText, item, false));
}

// The fields of one separated line, quotes undone (RFC 4180).
QStringList Fields(const QString &line, QChar sep)
{
    // A sep inside quotes stays part of the field; for example, Name,"say ""hi""" splits into Name
    // and say "hi".
    QStringList out;
    QString f;
    bool quoted = false;
    for (qsizetype k = 0; k < line.size(); ++k) {
        const QChar c = line[k];
        if (quoted) {
            // A doubled quote inside a quoted stretch adds one quote and skips its partner.
            if (c == QLatin1Char('"') && k + 1 < line.size() && line[k + 1] == QLatin1Char('"')) {
                f += c;
                ++k;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                f += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote outside a quoted stretch starts one, even in the middle of a field.
            quoted = true;
        } else if (c == sep) {
            out << f;
            f.clear();
        } else {
            f += c;
        }
    }
    // The last field has no separator after it, so it is added here; an empty line still gives one
    // empty field.
    out << f;
    return out;
}

// A folder nobody may write to, also for root (which file modes do not stop);
// made writable again when it goes.
class ReadOnlyFolder {
public:
    // File modes alone do not stop a root process, so when the probe still writes, the folder is
    // made immutable with chattr; m_immutable records whether that worked.
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (writable())
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    // Undoes chattr only if it was applied, then gives the owner write access back so the
    // temporary folder can be removed.
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    // Checks by really creating a file and removing it again, since the mode bits may not tell the
    // whole story.
    bool writable() const
    {
        QFile probe(QDir(m_path).filePath(QStringLiteral("probe")));
        const bool ok = probe.open(QIODevice::WriteOnly);
        if (ok)
            probe.remove();
        return ok;
    }

private:
    QString m_path;
    bool m_immutable = false;
};

} // namespace

// Each test either saves through the dialogs with RecordingMessages or checks the exported text
// directly, and always in English under the C locale unless the test sets another.
class TestDetailSave : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        modMain::SetLanguage(modMain::Language::English);
        QLocale::setDefault(QLocale::c());
        // LastSavedFileName is shared state that the proposals are built from; clearing it makes
        // them start from StartFolder and "Sample".
        LastSavedFileName().clear();
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The saved file of every file type, compared whole with its golden file.
    void goldenFiles_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("golden");
        QTest::newRow("1 comma") << 1 << "item1-comma.csv";
        QTest::newRow("2 tab") << 2 << "item2-tab.csv";
        QTest::newRow("3 text comma") << 3 << "item3-text.txt";
        QTest::newRow("4 %LEL with unit columns") << 4 << "item4-lel.csv";
        QTest::newRow("5 unit columns") << 5 << "item5-units.csv";
    }
    void goldenFiles()
    {
        QFETCH(int, item);
        QFETCH(QString, golden);
        TempDataFolder dir;
        // With no last name, this makes the proposal dir/Sample.csv, as checked below.
        Settings().StartFolder = dir.path();
        RecordingMessages messages;
        clsAlarm a;
        SmallAlarm(a);
        const QString path = dir.file(golden);
        messages.files << path;
        // The chosen filter picks the file type, so item n gives golden file n.
        messages.filters << Item(item);
        QCOMPARE(SaveDetailText(a, 7, kModel), SaveOutcome::Saved);
        QCOMPARE(messages.proposals, QStringList{dir.file(QStringLiteral("Sample.csv"))});
        QCOMPARE(messages.dialogFilters.value(0).split(QStringLiteral(";;")).size(), 5);
        QCOMPARE(messages.overwriteSwitches, QList<bool>{false}); // the save asks itself
        QCOMPARE(LastSavedFileName(), path);

        const QByteArray actual = Read(path);
        QFile expectedFile(QFINDTESTDATA(QStringLiteral("golden/") + golden));
        QVERIFY2(expectedFile.open(QIODevice::ReadOnly), qPrintable(golden));
        const QByteArray expected = expectedFile.readAll();
        QVERIFY(!expected.isEmpty());
        // On a mismatch the actual bytes are kept in the temp folder as .actual, to compare by
        // hand before the QCOMPARE fails.
        if (actual != expected)
            Write(QDir::temp().filePath(golden + QStringLiteral(".actual")), actual);
        QCOMPARE(actual, expected);
    }

    // Texts from the detector and the user's lists stay one field each.
    void quotedOnlyWhereNeeded_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << 1 << "Tank 3" << "Name,Tank 3";
        QTest::newRow("comma") << 1 << "a,b" << "Name,\"a,b\"";
        QTest::newRow("comma under tabs") << 2 << "a,b" << "Name\ta,b";
        QTest::newRow("tab under tabs") << 2 << "a\tb" << "Name\t\"a\tb\"";
        QTest::newRow("quote") << 5 << "say \"hi\"" << "Name,\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << 1 << "a\r\nb" << "Name,\"a\r\nb\"";
        QTest::newRow("leading dash kept") << 1 << "-ST-" << "Name,-ST-";
        QTest::newRow("formula kept") << 3 << "=1+2" << "Name,=1+2";
    }
    void quotedOnlyWhereNeeded()
    {
        QFETCH(int, item);
        QFETCH(QString, name);
        QFETCH(QString, line);
        clsAlarm a;
        SmallAlarm(a);
        // Names and UserID get the same text so that both the Name and the User ID line can be
        // checked against one expected line.
        a.header().Names = name;
        a.header().UserID = name;
        const QString text = Export(a, item);
        QVERIFY(text.contains(QStringLiteral("\r\n") + line + QStringLiteral("\r\n")));
        const QString sep = item == 2 ? QStringLiteral("\t") : QStringLiteral(",");
        // line.mid(4) drops "Name" and keeps the separator and the value.
        QVERIFY(text.contains(QStringLiteral("\r\nUser ID") + line.mid(4) + QStringLiteral("\r\n")));
        // Every sample line keeps its field count.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // The second to last split element is the last sample line, because the text ends with
        // \r\n. Items 1 to 3 give No, Date/Time and four gas columns (6); items 4 and 5 give a
        // value and a unit column per gas (2 + 8 = 10).
        QCOMPARE(Fields(lines.value(lines.size() - 2), sep[0]).size(), item > 3 ? 10 : 6);
    }

    // Where numbers are written with a decimal comma, a comma file quotes
    // them and keeps every field; the tab file needs no quotes.
    void decimalCommaKeepsEveryField_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("sample1");
        QTest::newRow("1") << 1 << QStringList{"2", "2024/01/02 10:00:01", "0,33 vol%", "20,8 vol%", "30 ppm", "0,0 ppm"};
        QTest::newRow("2") << 2 << QStringList{"2", "2024/01/02 10:00:01", "0,33 vol%", "20,8 vol%", "30 ppm", "0,0 ppm"};
        // Sample 2 has slot 0 at full scale and slot 4 at 0.33 vol%, so item 4 writes 0.33 *
        // 1000000 / 50000 = 6.6, which carries the float's rounding as 6,60000026226044.
        QTest::newRow("4")
            << 4
            << QStringList{"2", "2024/01/02 10:00:01", "6,60000026226044", " %LEL", "20,8", " vol%", "30", " ppm", "0,0", " ppm"};
        QTest::newRow("5") << 5
                           << QStringList{"2", "2024/01/02 10:00:01", "0,33", " vol%", "20,8", " vol%", "30", " ppm", "0,0", " ppm"};
    }
    void decimalCommaKeepsEveryField()
    {
        QFETCH(int, item);
        QFETCH(QStringList, sample1);
        // cleanup puts the C locale back even when a compare fails here.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        clsAlarm a;
        SmallAlarm(a);
        const QChar sep = item == 2 ? QLatin1Char('\t') : QLatin1Char(',');
        const QStringList lines = Export(a, item).split(QStringLiteral("\r\n"));
        QCOMPARE(Fields(lines.value(17), sep), sample1);
        for (int l = 16; l < 21; ++l)
            QCOMPARE(Fields(lines.value(l), sep).size(), item > 3 ? 10 : 6);
        for (int l = 10; l < 14; ++l)
            QCOMPARE(Fields(lines.value(l), sep).size(), 5);
        const QStringList o2 = Fields(lines.value(11), sep);
        // O2's full scale of 25 with one decimal point is written 25,0 under this locale.
        QCOMPARE(o2.value(0), QStringLiteral("O2(25,0vol%)"));
        QCOMPARE(o2.value(1), QStringLiteral("19,5 vol%"));
    }

    // Without a ratio on slot 0 nothing is converted: slot 4's own reading
    // and unit, as the other file types write them.
    void itemFourWithoutRatio()
    {
        clsAlarm a;
        SmallAlarm(a, 0);
        const QStringList lines = Export(a, 4).split(QStringLiteral("\r\n"));
        // With no ratio, item 4 writes slot 4's 0.33 vol% for sample 2, as items 1 and 5 do, and
        // not a %LEL figure.
        QCOMPARE(lines.value(17), QStringLiteral("2,2024/01/02 10:00:01,0.33, vol%,20.8, vol%,30, ppm,0.0, ppm"));
        QCOMPARE(lines.value(16), QStringLiteral("1,2024/01/02 10:00:00,12, %LEL,20.9, vol%,3, ppm,0.5, ppm"));
        QCOMPARE(lines.value(10), QStringLiteral("CH4(100%LEL),10 %LEL,20 %LEL,*****,*****"));
    }

    void emptyLogEndsWithTheTableHead()
    {
        TempDataFolder dir;
        RecordingMessages messages;
        clsAlarm a;
        SmallAlarm(a);
        // Set after SmallAlarm, so the header and gas rows still come from its five-sample log.
        a.setDataCount(0);
        const QString path = dir.file(QStringLiteral("empty.csv"));
        messages.files << path;
        QCOMPARE(SaveDetailText(a, 7, kModel), SaveOutcome::Saved);
        const QByteArray bytes = Read(path);
        QVERIFY(bytes.contains("\r\nData Count,0\r\n"));
        QVERIFY(bytes.endsWith("\r\nNo,Date/Time,CH4(100%LEL),O2(25.0vol%),CO(500ppm),H2S(30.0ppm)\r\n\r\n"));
    }

    void presetNames_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("bitmap");
        QTest::addColumn<QString>("proposal");
        // With no last name, the proposal is the start folder joined with "Sample" and the
        // extension; a trailing slash or "/" is not doubled.
        QTest::newRow("first text save") << "" << "/home/u/logs" << false << "/home/u/logs/Sample.csv";
        QTest::newRow("first bitmap save") << "" << "/home/u/logs" << true << "/home/u/logs/Sample.bmp";
        QTest::newRow("start folder ends with a slash") << "" << "/home/u/logs/" << false << "/home/u/logs/Sample.csv";
        QTest::newRow("root folder") << "" << "/" << true << "/Sample.bmp";
        QTest::newRow(".txt to text") << "/x/log1.txt" << "/s" << false << "/x/log1.csv";
        QTest::newRow(".txt to bitmap") << "/x/log1.txt" << "/s" << true << "/x/log1.bmp";
        QTest::newRow(".CSV kept") << "/x/log1.CSV" << "/s" << false << "/x/log1.CSV";
        QTest::newRow(".BMP kept") << "/x/log1.BMP" << "/s" << true << "/x/log1.BMP";
        QTest::newRow(".csv to bitmap") << "/x/log1.csv" << "/s" << true << "/x/log1.bmp";
        // Without a dot, the last three characters are dropped and the extension appended:
        // "/x/data" keeps "/x/d" and becomes "/x/dcsv"; "ab" keeps nothing and becomes "csv".
        QTest::newRow("no extension loses three characters") << "/x/data" << "/s" << false << "/x/dcsv";
        QTest::newRow("backslash name") << "D:\\x\\data" << "/s" << false << "D:\\x\\dcsv";
        QTest::newRow("short name") << "ab" << "/s" << false << "csv";
    }
    void presetNames()
    {
        QFETCH(QString, last);
        QFETCH(QString, start);
        QFETCH(bool, bitmap);
        QTEST(PresetSaveName(last, start, bitmap), "proposal");
    }

    // Cancel writes nothing and keeps the name for next time; the proposal
    // follows the last save of either kind.
    void cancelKeepsThePreset()
    {
        // No files are queued, so each dialog is cancelled and the save ends without writing.
        TempDataFolder dir;
        Settings().StartFolder = dir.path();
        RecordingMessages messages;
        clsAlarm a;
        SmallAlarm(a);
        // log1.txt turns into log1.csv for the text save and into log1.bmp for the bitmap save.
        LastSavedFileName() = dir.file(QStringLiteral("log1.txt"));
        QCOMPARE(SaveDetailText(a, 7, kModel), SaveOutcome::Ended);
        QCOMPARE(SaveDetailBitmap(QImage(4, 4, QImage::Format_RGB32)), SaveOutcome::Ended);
        QCOMPARE(messages.proposals,
                 (QStringList{dir.file(QStringLiteral("log1.csv")), dir.file(QStringLiteral("log1.bmp"))}));
        // The bitmap dialog offers only the bitmap filter.
        QCOMPARE(messages.dialogFilters.value(1), QStringLiteral("Bitmap bmp (*.bmp)"));
        QCOMPARE(LastSavedFileName(), dir.file(QStringLiteral("log1.txt")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
        QVERIFY(messages.shown.isEmpty());
    }

    // No to the overwrite question leaves the file; Yes replaces it.
    void overwriteQuestion()
    {
        TempDataFolder dir;
        RecordingMessages messages;
        clsAlarm a;
        SmallAlarm(a);
        const QString path = dir.file(QStringLiteral("al.csv"));
        Write(path, "old");

        messages.files << path;
        // The first save gets No; a second file and a Yes are queued for the second save below.
        messages.answers << km::MsgAnswer::No;
        QCOMPARE(SaveDetailText(a, 7, kModel), SaveOutcome::Declined);
        QCOMPARE(Read(path), QByteArray("old"));
        // init cleared the name and a declined save leaves it empty.
        QVERIFY(LastSavedFileName().isEmpty());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("File Found. Over Write OK?"));
        QCOMPARE(messages.shown[0].title, QStringLiteral("Override"));
        QCOMPARE(messages.shown[0].buttons, km::MsgButtons::YesNo);
        QCOMPARE(messages.shown[0].icon, km::MsgIcon::Question);

        messages.files << path;
        messages.answers << km::MsgAnswer::Yes;
        QCOMPARE(SaveDetailText(a, 7, kModel), SaveOutcome::Saved);
        QVERIFY(Read(path).startsWith("KM-7160 Data Sample (Alarm Trend)\r\n"));
        QCOMPARE(LastSavedFileName(), path);
    }

    // A folder that refuses the new file: the failure is reported, the old
    // file and the last saved name stay as they were.
    void readOnlyFolderKeepsTheOldFile()
    {
        TempDataFolder dir;
        RecordingMessages messages;
        const QString folder = dir.file(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("al.csv"));
        Write(path, "old");
        ReadOnlyFolder lock(folder);
        // Neither the mode bits nor chattr took effect, so there is no way to provoke the failure.
        if (lock.writable())
            QSKIP("no way here to make a folder read-only");
        // A known last name shows that a failed save leaves it untouched.
        LastSavedFileName() = dir.file(QStringLiteral("before.csv"));
        clsAlarm a;
        SmallAlarm(a);
        // Both save kinds must fail the same way: Ended, the old bytes intact, and a Critical
        // message titled "Export".
        for (bool bitmap : {false, true}) {
            messages.files << path;
            messages.answers << km::MsgAnswer::Yes;
            const SaveOutcome r = bitmap ? SaveDetailBitmap(QImage(8, 8, QImage::Format_RGB32))
                                         : SaveDetailText(a, 7, kModel);
            QCOMPARE(r, SaveOutcome::Ended);
            QCOMPARE(Read(path), QByteArray("old"));
            QCOMPARE(LastSavedFileName(), dir.file(QStringLiteral("before.csv")));
            const km::ScriptedMessages::Shown &report = messages.shown.last();
            QVERIFY(report.text.startsWith(QStringLiteral("The file was not saved: ") + path));
            QCOMPARE(report.title, QStringLiteral("Export"));
            QCOMPARE(report.icon, km::MsgIcon::Critical);
        }
    }

    void bitmapIsABmpOfThePicture()
    {
        TempDataFolder dir;
        Settings().StartFolder = dir.path();
        RecordingMessages messages;
        QImage picture(123, 45, QImage::Format_RGB32);
        picture.fill(QColor(10, 200, 30));
        // One red pixel off the corner shows that the rows and columns come back where they were
        // written.
        picture.setPixel(5, 6, qRgb(255, 0, 0));
        const QString path = dir.file(QStringLiteral("graph.bmp"));
        messages.files << path;
        QCOMPARE(SaveDetailBitmap(picture), SaveOutcome::Saved);
        QCOMPARE(messages.proposals, QStringList{dir.file(QStringLiteral("Sample.bmp"))});
        QCOMPARE(LastSavedFileName(), path);
        // Every BMP file starts with the two bytes "BM".
        QVERIFY(Read(path).startsWith("BM"));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(123, 45));
        QCOMPARE(back.pixel(5, 6), qRgb(255, 0, 0));
        QCOMPARE(back.pixel(0, 0), qRgb(10, 200, 30));
    }
};

KM_TEST_MAIN_CLASS(TestDetailSave)
#include "tst_DetailSave.moc"
