/*
 * Tests the ID-list CSV reader and writer, and the dialog that edits a detector's station and user
 * lists. The parse cases are table-driven: each row feeds raw bytes to IdListCsv::Parse and checks
 * the joined IDs, the count of lines not read, and whether the file is refused. The dialog tests
 * build a detector with Detector() and attach it with setInstrument. They then drive buttons,
 * grids or direct calls while km::ScriptedMessages hands out queued file names and records each
 * message shown. init resets settings and language before every test, so resource texts and labels
 * compare in English.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "instrument/clsInstrument.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/CommandButton.h"
#include "platform/widgets/GridControl.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/settings/IdListCsv.h"
#include "ui/settings/frmFsDialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Joining with '|' lets one table string hold every ID; empty IDs show as nothing between bars, so
// {"", "", "X"} gives "||X", and an empty list gives the same "" as a list holding one empty ID.
QString Ids(const QStringList &ids) { return ids.join(QLatin1Char('|')); }

// A detector's lists: station i "ST<i>", user i "US<i>", no flags.
clsInstrument Detector()
{
    clsInstrument i;
    for (int n = 0; n < clsInstrument::ListEntries; ++n) {
        i.setStationList(n, QStringLiteral("ST%1").arg(n));
        i.setUserList(n, QStringLiteral("US%1").arg(n));
    }
    // Cleared after filling, so later flag checks see only what the dialog or the test itself
    // sets.
    i.ClearChangeFlags();
    return i;
}

// A file of the given bytes in the test's folder; empty when it could not be written.
QString WriteFile(const TempDataFolder &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.file(name);
    QFile f(path);
    // The path comes back only if the file opened and every byte was written; a short write also
    // yields an empty string, which callers check with QVERIFY.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

// Looks only at the station and user list flags; other flags, such as the station ID's, are
// ignored here and checked on their own.
bool AnyListFlag(const clsInstrument &i)
{
    for (int n = 0; n < clsInstrument::ListEntries; ++n)
        if (i.Change_StationList(n) || i.Change_UserList(n))
            return true;
    return false;
}

} // namespace

class TestIdLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh default ProgramSettings keeps one test's settings from carrying into the next.
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("ids");
        // Zero in every row here; longFileAndRoundTrip covers lines left unread.
        QTest::addColumn<int>("notRead");
        QTest::addColumn<bool>("refused");
        QTest::newRow("written form") << QByteArray("1,AB\r\n2,  C D\r\n") << "AB|  C D" << 0 << false;
        // Fields after the ID are joined back with a comma, so "7,AB,CD" reads as the one ID
        // "AB,CD".
        QTest::newRow("extra fields joined") << QByteArray("7,AB,CD\r\n") << "AB,CD" << 0 << false;
        // Tabs split fields too, but the join still uses a comma.
        QTest::newRow("tabs") << QByteArray("7\tAB\tCD\r\n") << "AB,CD" << 0 << false;
        // Empty fields are dropped: the first field that holds anything is the number.
        QTest::newRow("empty first field dropped") << QByteArray(",ABC\r\n") << "" << 0 << false;
        // Once the empty field is dropped, 7 is the number and AB the ID.
        QTest::newRow("empty field before the ID") << QByteArray("7,,AB\r\n") << "AB" << 0 << false;
        QTest::newRow("leading blanks kept") << QByteArray("7,  AB\r\n") << "  AB" << 0 << false;
        // The leading number does not place the ID: "5" gives an empty first ID, the blank line a
        // second, and "3,X" the third, giving "||X".
        QTest::newRow("number only and empty line") << QByteArray("5\r\n\r\n3,X") << "||X" << 0 << false;
        // Parse neither upper-cases nor shortens; checks like these are left to the dialog's red
        // marking.
        QTest::newRow("lower case and 17 characters read as they are")
            << QByteArray("1,abc\r\n2,ABCDEFGHIJKLMNOPQ\r\n") << "abc|ABCDEFGHIJKLMNOPQ" << 0 << false;
        // With the mark the rest is read as UTF-8, so C3 9C becomes U+00DC.
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF" "1,AB\r\n2,M\xC3\x9CLLER\r\n")
                                               << "AB|M\u00DCLLER" << 0 << false;
        // Without the mark the single byte DC is read as U+00DC.
        QTest::newRow("ANSI without the mark") << QByteArray("1,M\xDCLLER\r\n") << "M\u00DCLLER" << 0 << false;
        // A CR LF pair ends one line, not two. Here "\r" and "\r\n" after C give two empty IDs
        // before F.
        QTest::newRow("CR, LF and CR LF end lines") << QByteArray("1,AAA\r2,BBB\n3,C\r\n\r\r\n6,F") << "AAA|BBB|C|||F"
                                                    << 0 << false;
        // "2," plus 254 characters is a 256-character line with no ending, and it is still taken.
        QTest::newRow("longest line taken") << QByteArray("1,A\r\n2," + QByteArray(254, 'B')) << "A|" + QString(254, 'B')
                                            << 0 << false;
        // This line is 510 bytes but 256 characters; because it passes while 257 one-byte
        // characters fail, the limit is not on bytes.
        QTest::newRow("longest UTF-8 line taken")
            << QByteArray("\xEF\xBB\xBF" "1,A\r\n2,") + QString(254, QChar(0xDC)).toUtf8()
            << "A|" + QString(254, QChar(0xDC)) << 0 << false;
        // One more B makes 257 characters, and the whole file is refused.
        QTest::newRow("a line too long refuses the file") << QByteArray("1,A\r\n2," + QByteArray(255, 'B') + "\r\n")
                                                          << "" << 0 << true;
        // "5" alone was accepted, but a lone field that is not a number refuses the file.
        QTest::newRow("bare ID refuses the file") << QByteArray("1,A\r\nABC\r\n") << "" << 0 << true;
    }
    void parse()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, ids);
        QFETCH(int, notRead);
        QFETCH(bool, refused);
        const IdListCsv::ReadResult r = IdListCsv::Parse(file);
        QCOMPARE(Ids(r.ids), ids);
        QCOMPARE(r.linesNotRead, notRead);
        // Refused rows expect no IDs at all, so a refused parse returns none, not a partial list.
        QCOMPARE(!r.error.isEmpty(), refused);
        if (refused)
            QVERIFY(r.error.contains(QStringLiteral("line 2")));
    }

    void longFileAndRoundTrip()
    {
        QByteArray file;
        // 130 numbered lines, two more than the 128 the parser takes.
        for (int n = 1; n <= 130; ++n)
            file += QByteArray::number(n) + ",ID" + QByteArray::number(n) + "\r\n";
        file += "131," + QByteArray(1 << 20, 'L') + "\r\n"; // after the last entry: only counted
        IdListCsv::ReadResult r = IdListCsv::Parse(file);
        QCOMPARE(r.ids.size(), 128);
        QCOMPARE(r.linesNotRead, 3);
        QVERIFY(r.error.isEmpty());

        TempDataFolder dir;
        const QString path = dir.file(QStringLiteral("User.csv"));
        // Leading blanks, an embedded comma and an empty ID, the cases most likely to break a
        // round trip.
        const QStringList ids{QStringLiteral("  A B"), QStringLiteral("X,Y"), QString()};
        QVERIFY(IdListCsv::Write(path, ids));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Written as number, comma, ID and CR LF, counting from 1; "X,Y" is not quoted, and
        // reading joins its fields back.
        QCOMPARE(f.readAll(), QByteArray("1,  A B\r\n2,X,Y\r\n3,\r\n"));
        QCOMPARE(IdListCsv::Read(path).ids, ids);
        QString error;
        // The folder does not exist, so Write fails and fills the error text.
        QVERIFY(!IdListCsv::Write(dir.file(QStringLiteral("missing/User.csv")), ids, &error));
        QVERIFY(!error.isEmpty());
    }

    // On opening the label counts the first ID's blanks, then the chosen
    // cell's; the import dialog opens on the CSV files, as the export's does.
    void openingAndFileDialogs()
    {
        clsInstrument inst = Detector();
        // Two leading blanks, which the label should count once row 1 is chosen.
        inst.setStationList(1, QStringLiteral("  LEFT"));
        km::ScriptedMessages messages;
        TempDataFolder dir;
        const QString path = WriteFile(dir, QStringLiteral("Station.csv"), "\xEF\xBB\xBF" "1,GATE\r\n");
        QVERIFY(!path.isEmpty());
        // Answers go to file dialogs in order: the first is the import source, the second the
        // export target.
        messages.files << path << dir.file(QStringLiteral("out.csv"));
        frmFsDialog d;
        d.setInstrument(&inst);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *label = d.findChild<QLabel *>(QStringLiteral("lblSpaceCount"));
        // Row 0 holds "ST0", which has no leading blanks.
        QCOMPARE(label->text(), QStringLiteral("(Left space 0)"));
        GridControl *stations = d.grid(frmFsDialog::Station);
        QTest::mouseClick(stations->viewport(), Qt::LeftButton, {},
                          stations->visualRect(stations->model()->index(1, 1)).center());
        QCOMPARE(label->text(), QStringLiteral("(Left space 2)"));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdStationImport")), Qt::LeftButton);
        QCOMPARE(d.grid(frmFsDialog::Station)->TextMatrix(0, 1), QStringLiteral("GATE"));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdUserExport")), Qt::LeftButton);
        const QString csv = QStringLiteral("Comma separated (*.csv)");
        // Each file dialog records its filter, so both import and export offered the CSV filter.
        QCOMPARE(messages.openedOn, (QStringList{csv, csv}));
    }

    // A file with a huge line is refused by its line number, read no further
    // than that line, and changes nothing; after an import every ID shows
    // whole in its column.
    void importedLinesAndColumn()
    {
        clsInstrument inst = Detector();
        km::ScriptedMessages messages;
        TempDataFolder dir;
        const QString huge = WriteFile(dir, QStringLiteral("huge.csv"),
                                       "1,GATE\r\n2," + QByteArray(8 << 20, 'A') + "\r\n3,X\r\n");
        QVERIFY(!huge.isEmpty());
        const QString wide = WriteFile(dir, QStringLiteral("wide.csv"), "1,A\r\n2,WWWWWWWWWWWWWWWW\r\n");
        QVERIFY(!wide.isEmpty());
        messages.files << huge << wide;
        frmFsDialog d;
        d.setInstrument(&inst);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        GridControl *stations = d.grid(frmFsDialog::Station);
        auto *import = d.findChild<QPushButton *>(QStringLiteral("cmdStationImport"));
        QTest::mouseClick(import, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown.last().text.startsWith(modMain::ResText(8076)));
        QVERIFY(messages.shown.last().text.contains(QStringLiteral("line 2")));
        QCOMPARE(stations->TextMatrix(0, 1), QStringLiteral("ST0"));
        QCOMPARE(stations->TextMatrix(1, 1), QStringLiteral("ST1"));

        // The second click takes the next queued file, wide.csv.
        QTest::mouseClick(import, Qt::LeftButton);
        QCOMPARE(stations->TextMatrix(1, 1), QStringLiteral("WWWWWWWWWWWWWWWW"));
        // The text and the item's margins on both sides.
        const int margin = stations->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, stations) + 1;
        const int text = QFontMetrics(stations->font()).horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWWW"));
        // On failure the message prints both widths.
        QVERIFY2(stations->columnWidth(1) >= text + 2 * margin,
                 qPrintable(QStringLiteral("%1 < %2").arg(stations->columnWidth(1)).arg(text + 2 * margin)));
    }

    // The CSV buttons show their captions whole, broken only at blanks.
    void csvButtonsShowTheirCaptions_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }
    void csvButtonsShowTheirCaptions()
    {
        QFETCH(bool, japanese);
        // Runs after init, so the Japanese row overrides the English set there.
        modMain::SetLanguage(japanese ? modMain::Language::Japanese : modMain::Language::English);
        clsInstrument inst = Detector();
        frmFsDialog d;
        d.setInstrument(&inst);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const char *name : {"cmdStationExport", "cmdStationImport", "cmdUserExport", "cmdUserImport"}) {
            auto *b = d.findChild<CommandButton *>(QLatin1String(name));
            QVERIFY(b);
            const QRect caption = b->CaptionRect();
            // The caption must lie inside the button, the button inside the dialog, and neither
            // grid may overlap it.
            QVERIFY2(b->rect().contains(caption), name);
            QVERIFY2(d.rect().contains(b->geometry()), name);
            for (const QWidget *other : {static_cast<QWidget *>(d.grid(frmFsDialog::Station)),
                                         static_cast<QWidget *>(d.grid(frmFsDialog::User))})
                QVERIFY2(!b->geometry().intersects(other->geometry()), name);
            // Each blank-separated word must fit the caption width; a Japanese caption without
            // blanks is one word and must fit whole.
            for (const QString &word : b->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QVERIFY2(b->fontMetrics().horizontalAdvance(word) <= caption.width(), qPrintable(word));
        }
    }

    // OK copies back exactly the entries whose text changed.
    void okFlagsOnlyChangedEntries()
    {
        clsInstrument inst = Detector();
        inst.setStationID(QStringLiteral("KEPT")); // a flag from the Option page
        km::ScriptedMessages messages;
        {
            frmFsDialog d;
            d.setInstrument(&inst);
            d.Activate();
            // OK with no edits sets no list flag and leaves the station ID flag set earlier.
            d.cmdOK_Click();
            QVERIFY(!AnyListFlag(inst));
            QVERIFY(inst.Change_StationID());
        }
        frmFsDialog d;
        d.setInstrument(&inst);
        d.Activate();
        GridControl *users = d.grid(frmFsDialog::User);
        users->setTextMatrix(4, 1, QStringLiteral("NEW"));
        // Typing back the original text leaves no flag, so OK compares text against the detector,
        // not edit history.
        users->setTextMatrix(4, 1, QStringLiteral("US4")); // typed back
        // Clearing an entry counts as a change, and the empty text is copied.
        users->setTextMatrix(5, 1, QString());
        d.cmdOK_Click();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!inst.Change_UserList(4));
        QVERIFY(inst.Change_UserList(5));
        QCOMPARE(inst.UserList(5), QString());
    }

    // Invalid entries: the station list is named first; nothing is copied.
    void okRefusesInvalidEntries()
    {
        clsInstrument inst = Detector();
        km::ScriptedMessages messages;
        frmFsDialog d;
        d.setInstrument(&inst);
        d.Activate();
        TempDataFolder dir;
        const QString bad = WriteFile(dir, QStringLiteral("bad.csv"), "1,lower\r\n");
        QVERIFY(!bad.isEmpty());
        // The import succeeds but marks row 0 red for its lower-case ID.
        QVERIFY(d.ImportFile(frmFsDialog::User, bad));
        QVERIFY(d.isRed(frmFsDialog::User, 0));
        d.grid(frmFsDialog::Station)->setTextMatrix(2, 1, QStringLiteral("a,b")); // pasted, never marked
        d.cmdOK_Click();
        // The user list already has a red cell, yet message 8038 names the station list first.
        QCOMPARE(messages.shown.last().text, modMain::ResText(8056, modMain::ResText(8038)));
        d.grid(frmFsDialog::Station)->setTextMatrix(2, 1, QStringLiteral("ST2"));
        d.cmdOK_Click();
        // With the station entry fixed, the message names the user list (8045).
        QCOMPARE(messages.shown.last().text, modMain::ResText(8056, modMain::ResText(8045)));
        QVERIFY(!AnyListFlag(inst));
        // Both refusals left every entry and flag as they were.
        QCOMPARE(inst.UserList(0), QStringLiteral("US0"));
    }

    // An import takes the whole file or nothing; OK flags what it changed.
    void importAndExport()
    {
        clsInstrument inst = Detector();
        // Lower case, which the dialog marks red on import.
        inst.setStationList(50, QStringLiteral("low"));
        inst.ClearChangeFlags();
        km::ScriptedMessages messages;
        TempDataFolder dir;
        frmFsDialog d;
        d.setInstrument(&inst);
        d.Activate();
        // Entry 0 matches the detector, entry 1 differs, and entry 2 keeps its blanks.
        const QString three = WriteFile(dir, QStringLiteral("three.csv"), "1,ST0\r\n2,GATE\r\n3,  AB\r\n");
        QVERIFY(!three.isEmpty());
        const QString bare = WriteFile(dir, QStringLiteral("bare.csv"), "1,X\r\nABC\r\n");
        QVERIFY(!bare.isEmpty());

        GridControl *stations = d.grid(frmFsDialog::Station);
        // The bare line refuses the file, leaves row 0 alone and shows message 8076.
        QVERIFY(!d.ImportFile(frmFsDialog::Station, bare));
        QCOMPARE(stations->TextMatrix(0, 1), QStringLiteral("ST0"));
        QVERIFY(messages.shown.last().text.startsWith(modMain::ResText(8076)));

        QVERIFY(d.ImportFile(frmFsDialog::Station, three));
        QCOMPARE(stations->TextMatrix(1, 1), QStringLiteral("GATE"));
        // Rows past the file's three lines keep the detector's text.
        QCOMPARE(stations->TextMatrix(3, 1), QStringLiteral("ST3"));
        QVERIFY(d.isRed(frmFsDialog::Station, 50)); // marked anew: lower case from the detector

        // The station export refuses red cells; the user export writes them.
        const int before = int(messages.shown.size());
        // Row 50 is red, so the station export shows 8056 and writes nothing.
        d.cmdExport_Click(frmFsDialog::Station);
        QCOMPARE(messages.shown.size(), before + 1);
        QCOMPARE(messages.shown.last().text, modMain::ResText(8056, modMain::ResText(8038)));
        QVERIFY(d.ExportFile(frmFsDialog::User, dir.file(QStringLiteral("User.csv"))));
        QVERIFY(!d.ExportFile(frmFsDialog::User, dir.file(QStringLiteral("missing/User.csv"))));
        // 8077 is formatted with an empty argument and trimmed, so only its fixed leading text is
        // compared.
        QVERIFY(messages.shown.last().text.startsWith(modMain::ResText(8077, QString()).trimmed()));

        stations->setTextMatrix(50, 1, QStringLiteral("LOW"));
        d.ImportFile(frmFsDialog::Station, three); // marks every row again
        d.cmdOK_Click();
        // Entry 0 was imported with the same text, so it gets no flag; entries 1, 2 and 50 differ
        // from the detector, and entry 3 was never touched.
        QVERIFY(!inst.Change_StationList(0)); // imported unchanged
        QVERIFY(inst.Change_StationList(1));
        QVERIFY(inst.Change_StationList(2));
        QCOMPARE(inst.StationList(2), QStringLiteral("  AB"));
        QVERIFY(inst.Change_StationList(50));
        QVERIFY(!inst.Change_StationList(3));
    }
};

KM_TEST_MAIN_CLASS(TestIdLists)
#include "tst_IdLists.moc"
