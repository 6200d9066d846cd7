/*
 * Tests the main window and two of its parts against a temporary start folder: most tests build an
 * frmMain, call Load and check its pages, controls, the global Settings() and the files it leaves,
 * such as SerialLog.log, KM7160.ini, the database and its lock file. StartFolder makes that folder
 * the current directory for a test's lifetime, so Load finds and writes its files there. WriteFile
 * and ReadFile seed and inspect those files, and InstallLink swaps in a RecordingLink so port,
 * busy and timer use can be checked without a device. ScriptedMessages supplies the answers to
 * message boxes and records what was shown or notified. init resets the shared settings and
 * language before each test.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "instrument/clsInstrument.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "RecordingLink.h"
#include "ui/main/frmMain.h"
#include "ui/common/frmUpload.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// Runs the window in a prepared start folder, as the program does in its current directory.
class StartFolder {
public:
    // The old directory is read in the initializer, before the body changes it. Members are built
    // in declaration order, so m_dir exists first and its path can be entered.
    StartFolder() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    // The destructor body runs before the members are destroyed, so the current directory has left
    // the temporary folder before m_dir goes.
    ~StartFolder() { QDir::setCurrent(m_old); }
    QString file(const QString &name) const { return m_dir.file(name); }
    QString path() const { return m_dir.path(); }

private:
    TempDataFolder m_dir;
    QString m_old;
};

// Writes the whole content in one call. The file is closed when f leaves scope, so a read that
// follows in the same test sees everything written.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Gives an empty array for a missing or unreadable file. A check such as !contains("old run")
// therefore also holds when the file was deleted.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window takes ownership of the link. The raw pointer stays valid only while w lives, and it
// lets the test read what the window asked of the link and set its busy flag.
RecordingLink *InstallLink(frmMain &w)
{
    auto link = std::make_unique<RecordingLink>();
    RecordingLink *raw = link.get();
    w.setLink(std::move(link));
    return raw;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function. Settings() is process-wide, so a flag set by one test
    // (DebugMode, SerialLogOn, DownloadState) would otherwise reach the next.
    void init()
    {
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
    }

    void startShowsDownloadPageAndStandbyLine()
    {
        StartFolder folder;
        WriteFile(folder.file("SerialLog.log"), "old run\r\n");
        WriteFile(folder.file("SerialLog3.log"), "gen3");
        frmMain w;
        QVERIFY(w.Load());
        // Load takes the start folder from the current directory and places the image and database
        // files inside it.
        QCOMPARE(Settings().StartFolder, folder.path());
        QCOMPARE(w.ImageFilePath, folder.file("KM7160.DAT"));
        QCOMPARE(w.DatabasePath, folder.file("KM7160.mdb"));
        // Rotation is off: the current log is deleted before the run writes
        // its own, the generations stay.
        QVERIFY(!ReadFile(folder.file("SerialLog.log")).contains("old run"));
        QVERIFY(QFile::exists(folder.file("SerialLog3.log")));
        w.show();
        QCOMPARE(w.visiblePage(), 0);
        // Only page 0 is shown at start; pages 1 to 6 stay hidden.
        for (int i = 1; i < 7; ++i)
            QVERIFY(w.control(QStringLiteral("fraMenu%1").arg(i))->isHidden());
        QFile log(folder.file("SerialLog.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The first line of the new run's log begins with an hh:mm:ss time stamp and a space, the
        // prefix that serial-log readers strip.
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d ").match(QString::fromUtf8(log.readLine())).hasMatch());
        QVERIFY(!w.FirstActivation);
        QVERIFY(w.control("cmdInst6")->isHidden());   // no -DEBUG
        QVERIFY(w.control("cmdInportDat")->isHidden());
        QVERIFY(w.control("shpStatus2")->isHidden());
        // The option button starts disabled after Load; resetAfterPowerOff checks that it returns
        // to this state.
        QVERIFY(!w.control("cmdOption0")->isEnabled());
    }

    void debugSwitchShowsItsControls()
    {
        StartFolder folder;
        // Set before Load, because Load decides which debug-only controls to show.
        Settings().DebugMode = true;
        frmMain w;
        QVERIFY(w.Load());
        for (const char *n : {"cmdInst6", "cmdInportDat", "chkRawData"})
            QVERIFY2(!w.control(n)->isHidden(), n);
    }

    void rotationOnAtStart()
    {
        StartFolder folder;
        WriteFile(folder.file("SerialLog.log"), "current");
        WriteFile(folder.file("SerialLog1.log"), "gen1");
        // With rotation on, each log moves up one generation before the run writes a fresh
        // SerialLog.log: the current log becomes SerialLog1.log and the old SerialLog1.log becomes
        // SerialLog2.log.
        Settings().SerialLogOn = true; // as the settings file would set it
        frmMain w;
        QVERIFY(w.Load());
        QVERIFY(!ReadFile(folder.file("SerialLog.log")).contains("current"));
        QCOMPARE(ReadFile(folder.file("SerialLog1.log")), QByteArray("current"));
        QFile g2(folder.file("SerialLog2.log"));
        QVERIFY(g2.open(QIODevice::ReadOnly));
        QCOMPARE(g2.readAll(), QByteArray("gen1"));
    }

    void portOpening()
    {
        StartFolder folder;
        frmMain w;
        RecordingLink *link = InstallLink(w);
        Settings().CommSettings = QStringLiteral("9600,n,8,1");
        // The port name is read from KM7160_PORT during OpenInstrumentPort. It is unset straight
        // after so that it cannot reach later tests. Load is not called here.
        qputenv("KM7160_PORT", "/tmp/ttyKM");
        QVERIFY(w.OpenInstrumentPort());
        qunsetenv("KM7160_PORT");
        // The link records the device and the settings string it was opened with, and both are
        // compared here.
        QVERIFY(link->serial && link->portOpen);
        QCOMPARE(link->device, QStringLiteral("/tmp/ttyKM"));
        QCOMPARE(link->settings, QStringLiteral("9600,n,8,1"));
    }

    void pageSwitching_data()
    {
        // Each row maps a page button to the frame it shows and to the services it calls, in order
        // and joined by commas. Button 3 shows frame 4, and the time page calls no service.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("service");
        QTest::newRow("download") << 0 << 0 << "ShowConnectedIds";
        QTest::newRow("instruments") << 1 << 1 << "ShowInstrument";
        QTest::newRow("data") << 2 << 2 << "BuildLogTree,RefreshLogViews";
        QTest::newRow("history") << 3 << 4 << "ShowCalHistory,ShowBumpHistory";
        QTest::newRow("option") << 4 << 5 << "ShowOptionSettings";
        QTest::newRow("time") << 6 << 6 << "";
    }
    void pageSwitching()
    {
        QFETCH(int, button);
        QFETCH(int, frame);
        QFETCH(QString, service);
        StartFolder folder;
        frmMain w;
        QVERIFY(w.Load());
        w.show();
        QStringList called;
        bool dataButtonEnabledDuringRebuild = true;
        // The services are replaced after Load, so only the calls caused by the button click are
        // recorded.
        auto &s = w.services();
        s.ShowConnectedIds = [&] { called << "ShowConnectedIds"; };
        s.ShowInstrument = [&] { called << "ShowInstrument"; };
        s.BuildLogTree = [&] {
            called << "BuildLogTree";
            dataButtonEnabledDuringRebuild = w.control("cmdInst2")->isEnabled();
        };
        s.RefreshLogViews = [&] { called << "RefreshLogViews"; };
        s.ShowCalHistory = [&] { called << "ShowCalHistory"; };
        s.ShowBumpHistory = [&] { called << "ShowBumpHistory"; };
        s.ShowOptionSettings = [&] { called << "ShowOptionSettings"; };
        // The Log Browse page is hidden by any page button.
        w.control("fraMenu0")->hide();
        w.control("fraMenu3")->show();
        w.cmdInst_Click(button);
        QCOMPARE(w.visiblePage(), frame);
        int shown = 0;
        for (int i = 0; i < 7; ++i)
            shown += w.control(QStringLiteral("fraMenu%1").arg(i))->isHidden() ? 0 : 1;
        // Exactly one frame is visible after the click, including when fraMenu3 had been shown by
        // hand.
        QCOMPARE(shown, 1);
        QCOMPARE(called.join(','), service);
        // The data button is disabled while BuildLogTree runs on the data page, and it is enabled
        // again once the switch ends. Other pages leave it enabled throughout.
        QCOMPARE(dataButtonEnabledDuringRebuild, button != 2);
        QVERIFY(w.control("cmdInst2")->isEnabled());
        // The page is laid out after the switch: its first control sits inside the page frame.
        if (frame == 5)
            QVERIFY(w.control("vfgOption")->geometry().bottom() < w.control("fraMenu5")->height());
    }

    void timePageListsSerialNumbers()
    {
        StartFolder folder;
        frmMain w;
        QVERIFY(w.Load());
        {
            DbSession db(w.DatabasePath);
            // Three rows but only two distinct serial numbers, so the combo expects two entries,
            // each serial listed once. The braces end the session before the page is filled.
            for (const char *serial : {"A100", "B200", "A100"})
                QVERIFY(db.exec("INSERT INTO Log_head (SerialNo, Model) VALUES (?, ?)", {serial, "KM-7160"}));
        }
        int fills = 0;
        // Counts each time the page is filled for the selected serial.
        w.services().cmbSerial_Click = [&fills] { ++fills; };
        w.cmdInst_Click(6);
        auto *combo = qobject_cast<QComboBox *>(w.control("cmbSerial"));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(fills, 1); // the first entry is selected, which fills the page
        QCOMPARE(w.visiblePage(), 6);
    }

    void resetAfterPowerOff()
    {
        StartFolder folder;
        frmMain w;
        QVERIFY(w.Load());
        w.show();
        QList<int> refills;
        w.services().optHistory_Click = [&refills](int i) { refills << i; };
        // This and the next three lines set state the reset must clear (log text, history choice,
        // option button), beside state it must keep (graph colour and font).
        qobject_cast<QTextEdit *>(w.control("rtbLog"))->setPlainText("old lines");
        qobject_cast<QRadioButton *>(w.control("optHistory2"))->setChecked(true);
        // Checking optHistory2 may itself call the refill service, so the list is cleared. Only
        // the reset's calls are then counted, and the reset gives exactly one refill, for index 0.
        refills.clear();
        w.control("cmdOption0")->setEnabled(true);
        w.SetGraphColorButton(2, 0x00102030u);
        QFont chosen = w.control("cmdOptionDisp0")->font();
        chosen.setPointSizeF(11);
        w.control("cmdOptionDisp0")->setFont(chosen);
        w.ResetAfterPowerOff();
        // The user's colours and font survive the reset.
        QCOMPARE(w.GraphColorButton(2), 0x00102030u);
        QCOMPARE(w.control("cmdOptionDisp0")->font().pointSizeF(), 11.0);
        QVERIFY(qobject_cast<QTextEdit *>(w.control("rtbLog"))->toPlainText().isEmpty());
        QVERIFY(qobject_cast<QRadioButton *>(w.control("optHistory0"))->isChecked());
        QCOMPARE(refills, QList<int>{0});
        QVERIFY(!w.control("cmdOption0")->isEnabled());
        QVERIFY(QFile::exists(folder.file("KM7160.ini"))); // saved before the defaults
        QVERIFY(!w.FirstActivation);
        QCOMPARE(w.visiblePage(), 0);
    }

    void closeAsksAndRefusesWhileBusy()
    {
        StartFolder folder;
        frmMain w;
        QVERIFY(w.Load());
        RecordingLink *link = InstallLink(w);
        w.show();
        km::ScriptedMessages messages;

        // Busy: refused, no question, the tick runs on.
        {
            // While the guard lives, close is refused with one notification and no modal box.
            frmMain::BusyGuard busy(w);
            QVERIFY(!w.close());
            QVERIFY(messages.shown.isEmpty()); // never a modal box over a waiting link
            QCOMPARE(messages.notified.size(), 1);
        }
        // The guard's scope has ended, so the refusals here come only from the link reporting
        // busy, and then from cmdInst5 being disabled.
        link->busy = true;
        QVERIFY(!w.close());
        link->busy = false;
        w.control("cmdInst5")->setEnabled(false);
        QVERIFY(!w.close());
        w.control("cmdInst5")->setEnabled(true);
        // None of the refused closes unloaded the window.
        QVERIFY(!w.unloaded());

        // No: stays, tick included.
        messages.shown.clear();
        messages.answers = {km::MsgAnswer::No};
        QVERIFY(!w.close());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QStringLiteral("KM-7160"));
        QCOMPARE(messages.shown[0].icon, km::MsgIcon::Question);
        QVERIFY(w.findChild<QTimer *>("tmrInter")->isActive());

        // Yes: the tick and the link timer stop, the display settings are saved.
        auto *fontButton = w.control("cmdOptionDisp0");
        QFont chosen = fontButton->font();
        chosen.setPointSizeF(12);
        chosen.setItalic(true);
        fontButton->setFont(chosen);
        w.SetGraphColorButton(1, 0x123456u);
        qobject_cast<QCheckBox *>(w.control("chkLog1"))->setChecked(true);
        messages.answers = {km::MsgAnswer::Yes};
        QVERIFY(w.close());
        QVERIFY(w.unloaded());
        QVERIFY(!w.findChild<QTimer *>("tmrInter")->isActive());
        QVERIFY(!link->timerEnabled);
        QCOMPARE(Settings().TableFont.Size, 12.0);
        QVERIFY(Settings().TableFont.Italic);
        QCOMPARE(Settings().GraphColors[1], 0x123456u);
        QCOMPARE(Settings().DataSelect[1], 1);
        QVERIFY(Settings().WindowWidth >= 11640);
    }

    // A run from start to confirmed exit, then a second start in the same folder.
    void settingsRoundTripAndLockFile()
    {
        StartFolder folder;
        km::ScriptedMessages messages;
        QString lockPath;
        {
            frmMain w;
            QVERIFY(w.Load());
            lockPath = modMain::LockFilePathFor(w.DatabasePath);
            QVERIFY(QFile::exists(w.DatabasePath));
            QVERIFY(QFile::exists(lockPath));
            w.show();
            QFont chosen = w.control("cmdOptionDisp0")->font();
            chosen.setPointSizeF(10.5);
            chosen.setBold(true);
            w.control("cmdOptionDisp0")->setFont(chosen);
            w.SetGraphColorButton(3, 0x00ABCDEFu);
            qobject_cast<QCheckBox *>(w.control("chkLog0"))->setChecked(true);
            w.resize(w.width() + 40, w.height());
            messages.answers = {km::MsgAnswer::Yes};
            QVERIFY(w.close());
        }
        QVERIFY(!QFile::exists(lockPath));
        QVERIFY(QFile::exists(folder.file("KM7160.ini")));
        const int savedWidth = Settings().WindowWidth;

        // Settings() is reset so that the values checked next can only have come from KM7160.ini.
        Settings() = ProgramSettings();
        frmMain again;
        QVERIFY(again.Load());
        QCOMPARE(Settings().ExecuteCount, 1);
        QCOMPARE(Settings().TableFont.Size, 10.5);
        QVERIFY(Settings().TableFont.Bold);
        QCOMPARE(Settings().GraphColors[3], 0x00ABCDEFu);
        QCOMPARE(again.GraphColorButton(3), 0x00ABCDEFu);
        QVERIFY(qobject_cast<QCheckBox *>(again.control("chkLog0"))->isChecked());
        // The font button's caption ends with the point size in parentheses, as
        // settingsReachTheControls also shows for size 9.
        QVERIFY(qobject_cast<QPushButton *>(again.control("cmdOptionDisp0"))->text().endsWith("(10.5)"));
        QCOMPARE(Settings().WindowWidth, savedWidth);
        QVERIFY(!Settings().ProgramPassword.isEmpty()); // the default password's record
    }

    // A KM7160.mdb that is no database: the start says once which file cannot
    // be used and why, and the Data page adds nothing that says otherwise.
    void databaseThatIsNoDatabaseSaidOnce()
    {
        StartFolder folder;
        // The file is 1600 bytes of repeated text, enough to be taken for a file yet not a valid
        // database.
        WriteFile(folder.file("KM7160.mdb"), QByteArray("not a database\r\n").repeated(100));
        km::ScriptedMessages messages;
        frmMain w;
        QVERIFY(w.Load());
        w.show();
        const QString said = QStringLiteral("The database file %1 cannot be used: file is not a database")
                                 .arg(QDir::toNativeSeparators(folder.file("KM7160.mdb")));
        QCOMPARE(messages.texts(), QStringList{said});
        QTest::mouseClick(w.pages().cmdInst[2], Qt::LeftButton);
        QCOMPARE(w.visiblePage(), 2);
        // Opening the Data page adds no second message about the database.
        QCOMPARE(messages.texts(), QStringList{said});
        // The unusable database is left byte for byte as it was, not replaced.
        QCOMPARE(ReadFile(folder.file("KM7160.mdb")), QByteArray("not a database\r\n").repeated(100));
    }

    // A settings file that cannot be written is shown at exit, and the exit still ends cleanly.
    void settingsNotWrittenShownAtExit()
    {
        StartFolder folder;
        km::ScriptedMessages messages;
        frmMain w;
        QVERIFY(w.Load());
        const QString lockPath = modMain::LockFilePathFor(w.DatabasePath);
        w.show();
        // A folder named KM7160.ini makes writing the settings file fail at close.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("KM7160.ini"))); // a folder where the file belongs
        messages.answers = {km::MsgAnswer::Yes};
        QVERIFY(w.close());
        QCOMPARE(messages.shown.size(), 2); // "End ?", then the failure
        QCOMPARE(messages.shown[1].icon, km::MsgIcon::Critical);
        QVERIFY(messages.shown[1].text.contains(QStringLiteral("KM7160.ini")));
        // The lock file is still removed even though saving the settings failed.
        QVERIFY(!QFile::exists(lockPath));
    }

    void captions_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }
    void captions()
    {
        QFETCH(bool, japanese);
        // Set before the window is built, so every caption is taken in the chosen language.
        modMain::SetLanguage(japanese ? modMain::Language::Japanese : modMain::Language::English);
        StartFolder folder;
        frmMain w;
        QVERIFY(w.Load());
        // The title is resource text 5001 plus a fixed suffix. Only the English title is also
        // compared literally.
        QCOMPARE(w.windowTitle(), modMain::ResText(5001) + " [P.No.73918]");
        if (!japanese) {
            QCOMPARE(w.windowTitle(), QStringLiteral("KM-7160  - Data Logger Management Program [P.No.73918]"));
            QCOMPARE(qobject_cast<QPushButton *>(w.control("cmdInst3"))->text(), QStringLiteral("Last Calibration"));
        }
        QCOMPARE(qobject_cast<QPushButton *>(w.control("cmdDown3"))->text(), modMain::ResText(5040));
        QCOMPARE(qobject_cast<QCheckBox *>(w.control("chkLog1"))->text(), modMain::ResText(5104));
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(qobject_cast<QPushButton *>(w.control(QStringLiteral("cmdOptionDisp%1").arg(k)))->text(),
                     modMain::ResText(5204));
        QCOMPARE(qobject_cast<QPushButton *>(w.control("cmdInst6"))->text(), QStringLiteral("Time"));
        QCOMPARE(qobject_cast<QCheckBox *>(w.control("chkBrowse0"))->text(), DefaultSettings().GasName(0));
        // The grid heading of column 2 is the third '|'-separated field of resource 5217.
        QCOMPARE(w.grid("vfgCal")->TextMatrix(0, 2), modMain::ResText(5217).section('|', 2, 2));
    }

    void settingsReachTheControls()
    {
        StartFolder folder;
        frmMain w;
        QVERIFY(w.Load());
        QCOMPARE(w.GraphColorButton(0), 65280u);
        // The caption is the font family followed by the size in parentheses, with no space
        // between them.
        QCOMPARE(qobject_cast<QPushButton *>(w.control("cmdOptionDisp0"))->text(),
                 w.control("cmdOptionDisp0")->font().family() + "(9)");
        QVERIFY(!w.control("chkAutoLoad1")->isEnabled());
        // The grouping boxes carry their setting as they change.
        qobject_cast<QCheckBox *>(w.control("chkLog2"))->setChecked(true);
        QCOMPARE(Settings().DataSelect[2], 1);
    }

    void uploadTexts_data()
    {
        // A textId of 0 means the fixed label "Now Uploading." with the title "Now Upload". Every
        // other state has a title equal to its label. Cancel shows in states 1, 5, 6, 7 and 9.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("textId");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("none") << 0 << 6004 << false;
        QTest::newRow("log download") << 1 << 6001 << true;
        QTest::newRow("unused 2") << 2 << 6001 << false;
        QTest::newRow("zero") << 3 << 6002 << false;
        QTest::newRow("span") << 4 << 6003 << false;
        QTest::newRow("all download") << 5 << 6004 << true;
        QTest::newRow("automatic") << 6 << 6004 << true;
        QTest::newRow("unused 7") << 7 << 6004 << true;
        QTest::newRow("export") << 8 << 6058 << false;
        QTest::newRow("other") << 9 << 0 << true;
    }
    void uploadTexts()
    {
        QFETCH(int, state);
        QFETCH(int, textId);
        QFETCH(bool, cancel);
        // The dialog reads DownloadState when it is built, so the state is set first.
        Settings().DownloadState = state;
        RecordingLink link;
        frmUpload dlg(&link);
        const QString text = textId ? modMain::ResText(textId) : QStringLiteral("Now Uploading.");
        QCOMPARE(dlg.label(), text);
        QCOMPARE(dlg.windowTitle(), textId ? text : QStringLiteral("Now Upload"));
        QCOMPARE(dlg.cancelShown(), cancel);
        QVERIFY(!dlg.Canceled());
    }

    // Escape cancels just once. It sets the link's cancel flag, logs one line, disables the button
    // and leaves the dialog open. A later click on the button adds nothing to the log.
    void uploadCancelStopsTheLinkOnce()
    {
        Settings().DownloadState = 1;
        RecordingLink link;
        frmUpload dlg(&link);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.Canceled());
        QVERIFY(link.cancel);
        QVERIFY(!dlg.findChild<QPushButton *>("cmdUpload")->isEnabled());
        QVERIFY(dlg.isVisible()); // Esc does not close it
        QCOMPARE(link.log, QStringList{"= User Cancel ="});
        dlg.cmdUpload_Click();
        QCOMPARE(link.log, QStringList{"= User Cancel ="});
    }

    void gridAdapter()
    {
        GridControl g;
        g.setRows(3);
        g.setCols(3);
        g.setFixedRows(1);
        g.setEditable(true);
        // Texts are split on '|' across the columns of row 0.
        g.setRowTexts(0, "Gas|Enable|Current Reading");
        QCOMPARE(g.TextMatrix(0, 2), QStringLiteral("Current Reading"));
        g.setColWidth(1, 1500);
        QCOMPARE(g.ColWidth(1), 1500.0);
        // Merging row 1 from column 0 across two columns gives a span of 2.
        g.MergeCells(1, 0, 1, 2);
        QCOMPARE(g.columnSpan(1, 0), 2);
        g.setCellBackColor(2, 2, Qt::red);
        QCOMPARE(g.CellBackColor(2, 2), QColor(Qt::red));
        // The heading row never edits; a page can veto an edit of a body cell.
        QVERIFY(!(g.item(0, 1)->flags() & Qt::ItemIsEditable));
        int vetoed = 0;
        // The handler always sets *cancel, so every edit attempt on a body cell is refused and
        // counted.
        connect(&g, &GridControl::BeforeEdit, this, [&vetoed](int, int, bool *cancel) {
            ++vetoed;
            *cancel = true;
        });
        g.setTextMatrix(2, 1, "x");
        QVERIFY(g.item(2, 1)->flags() & Qt::ItemIsEditable);
        g.show();
        g.setCurrentCell(2, 1);
        // F2 is sent both to the viewport and to the grid. The check needs only one of them to
        // reach BeforeEdit, and no editor must stay open.
        QTest::keyClick(g.viewport(), Qt::Key_F2);
        QTest::keyClick(&g, Qt::Key_F2);
        QVERIFY(vetoed >= 1);
        QVERIFY(!g.isPersistentEditorOpen(g.item(2, 1)));

        // AddItem splits the text on '|' and appends it as row 3.
        g.AddItem("a|b|c");
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.TextMatrix(3, 1), QStringLiteral("b"));
        // Removing body row 1 moves the added row from 3 to 2, and the heading row stays in place.
        g.RemoveItem(1);
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("c"));
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("Gas"));
    }
};

KM_TEST_MAIN_CLASS(TestMainWindow)
#include "tst_MainWindow.moc"
