/*
 * Exercises the Instruments and Option pages, the display settings and the clock labels. It uses a
 * SettingsRig that holds the main window, a detector emulator, scripted message boxes and the page
 * controller. Helpers at the top act as a user does: they open the Option page and click,
 * double-click or press F2 on a grid cell. They type an entry, press Return and wait for the
 * grid's ValidateEdit signal, then report whether the editor stayed open. Tests connect and read
 * through the rig, compare cells, colours and instrument values, and inspect the emulator's
 * request list to see which writes Update sent. Each test builds its own rig.
 */
#include "SettingsRig.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "platform/Clock.h"
#include "platform/widgets/GridControl.h"
#include "support/TestRegistry.h"
#include "ui/common/DownloadLog.h"
#include "ui/common/WidgetFonts.h"
#include "ui/settings/DisplaySettings.h"

#include "graph/uclTvqGraph.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using Fault = DetectorEmulator::Fault;

namespace {

// Returns the colour of the last log line whose trimmed text equals the trimmed resource text, or
// an invalid QColor when no line matches.
QColor LogColour(const frmMain &w, int textId)
{
    QColor c;
    const QString wanted = modMain::ResText(textId).trimmed();
    for (const DownloadLog::Line &l : DownloadLog::Lines(w.controlAs<QTextEdit>(QStringLiteral("rtbLog"))))
        if (l.text.trimmed() == wanted)
            c = l.colour;
    return c;
}

// True when any box shown so far carries exactly the resource text for textId; the whole text is
// compared, not a part of it.
bool Shown(const km::ScriptedMessages &m, int textId)
{
    for (const auto &s : m.shown)
        if (s.text == modMain::ResText(textId))
            return true;
    return false;
}

// A request such as "XP,W,0002" carries ",W," at offsets 2 to 4 when it writes, so a "DW,W,"
// request counts as a write too.
bool AnyWrite(const QList<QByteArray> &requests)
{
    for (const QByteArray &r : requests)
        if (r.mid(2, 3) == ",W,")
            return true;
    return false;
}

// Gas records with the reading steps of a real detector: CH4 5.0 %LEL,
// O2 0.1 vol%, CO 1 ppm, H2S 0.1 ppm, no fifth sensor.
void RealSteps(DetectorEmulator &emu)
{
    emu.setRead("GJ,R", "CH4        100.0  5.0%LEL,O2          25.0  0.1vol%,CO           500    1ppm ,"
                        "H2S        100.0  0.1ppm ,*************************");
}

// Shows the window and opens the Option page with its button.
GridControl *OpenOptionPage(SettingsRig &rig)
{
    // The window is shown first so that clicks and visualRect have real geometry; button 4 opens
    // the Option page.
    rig.window->show();
    QTest::mouseClick(rig.window->pages().cmdInst[4], Qt::LeftButton);
    return rig.option().vfgOption;
}

// The cell editor open in the grid, if any.
QLineEdit *OpenEditor(GridControl *g)
{
    // Only a visible child QLineEdit counts as an open editor, so a hidden one left in the grid is
    // not taken for it.
    for (QLineEdit *e : g->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

void ClickCell(GridControl *g, int row, int col)
{
    const QModelIndex at = g->model()->index(row, col);
    // Scrolling first keeps the cell's rectangle inside the viewport; otherwise the click could
    // land on another cell.
    g->scrollTo(at);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
}

enum class Open { TypeOver, DoubleClick, F2 };

// Opens the cell's editor as a user does; false when the cell refuses.
bool OpenCell(GridControl *g, int row, int col, Open how, QChar first = {})
{
    // The single click makes the cell current, so the double click, F2 or the typed key all act on
    // it.
    ClickCell(g, row, col);
    if (how == Open::DoubleClick) {
        const QModelIndex at = g->model()->index(row, col);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
    } else if (how == Open::F2) {
        QTest::keyClick(g, Qt::Key_F2);
    } else {
        // Type-over opens the editor by typing the entry's first character into the grid.
        QTest::keyClick(g, first.toLatin1());
    }
    return OpenEditor(g) != nullptr;
}

// Types an entry into the cell and presses Return; an empty entry deletes the
// cell's text. Returns the editor when it stayed open (the entry refused).
QLineEdit *EnterCell(GridControl *g, int row, int col, const QString &entry, Open how = Open::TypeOver)
{
    // Type-over needs a character to type, so an empty entry falls back to F2 and Delete then
    // clears the text. For "15", the editor opens with '1' and then gets "5". For "", it opens
    // with F2 and gets Delete.
    const bool typeOver = how == Open::TypeOver && !entry.isEmpty();
    if (!OpenCell(g, row, col, typeOver ? Open::TypeOver : (how == Open::TypeOver ? Open::F2 : how),
                  typeOver ? entry.at(0) : QChar()))
        return nullptr;
    QLineEdit *editor = OpenEditor(g);
    if (entry.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, typeOver ? entry.mid(1) : entry);
    // The grid judges the entry once the event loop turns after Return.
    int judged = 0;
    // The counter is connected just before Return, so only that judgement counts.
    const QMetaObject::Connection c =
        QObject::connect(g, &GridControl::ValidateEdit, g, [&judged](int, int, QString *, bool *) { ++judged; });
    QTest::keyClick(editor, Qt::Key_Return);
    // Polls the event loop until the judgement arrives; without one the test fails here instead of
    // reading an editor the grid has not judged yet.
    const bool done = kmtest::WaitUntil([&judged] { return judged > 0; });
    QObject::disconnect(c);
    if (!done)
        QTest::qFail("the entry was never judged", __FILE__, __LINE__);
    // Null when the grid accepted the entry and closed its editor; otherwise the editor still
    // holding the refused text.
    return OpenEditor(g);
}

QStringList Fields(const QByteArray &request)
{
    QStringList f;
    // Skips the five-byte head such as "A1,W," and splits the rest on commas, trimming blanks:
    // "A1,W,15.0, 19.5" gives "15.0" and "19.5".
    for (const QByteArray &x : request.mid(5).split(','))
        f << QString::fromLatin1(x).trimmed();
    return f;
}

} // namespace

class TestSettingsPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Not read: defaults and dashes; read: the detector's IDs and values.
    void instrumentsPageForms()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        const InstrumentsPageControls &c = rig.window->pages().instruments;
        // Before any read the fill shows empty IDs and the absent text in the value cells.
        rig.window->services().ShowInstrument();
        QCOMPARE(c.fraMenu1->title(), modMain::ResText(5057));
        QVERIFY(c.lblInst[3]->text().isEmpty());
        QCOMPARE(c.vfgInst->TextMatrix(2, 2), modGasCommon::AbsentText);
        QVERIFY(c.vfgInst->TextMatrix(2, 1).isEmpty());
        QCOMPARE(c.vfgInstSensor->TextMatrix(4, 1), modGasCommon::AbsentText);
        // The default titles carry no blank of the built-in names ("CO ").
        QCOMPARE(c.vfgInstSensor->TextMatrix(5, 0), QStringLiteral("CO(500ppm)"));
        rig.window->services().ShowOptionSettings();
        QCOMPARE(rig.option().vfgOption->TextMatrix(5, 0), QStringLiteral("CO(500ppm)"));
        // Each caption stands above its value, a white box with one border.
        rig.window->show();
        QTest::mouseClick(rig.window->pages().cmdInst[1], Qt::LeftButton);
        const std::array<QLabel *, 10> &l = c.lblInst;
        // Captions 0, 1 and 2 alternate down the page with their value labels 3, 4 and 5.
        QVERIFY(l[0]->y() < l[3]->y() && l[3]->y() < l[1]->y() && l[1]->y() < l[4]->y() && l[4]->y() < l[2]->y()
                && l[2]->y() < l[5]->y());
        for (int k : {3, 4, 5}) {
            QCOMPARE(l[k]->frameShape(), QFrame::Box);
            QVERIFY(l[k]->autoFillBackground());
            QCOMPARE(l[k]->palette().color(QPalette::Window), QColor(Qt::white));
        }

        // After the read the frame takes the other title and the serial label shows the emulator's
        // ID.
        QVERIFY(rig.connectAndRead());
        QCOMPARE(c.fraMenu1->title(), modMain::ResText(5059));
        QCOMPARE(c.lblInst[3]->text(), QStringLiteral("SN-0001"));
        QVERIFY(!c.lblInst[7]->isVisibleTo(c.fraInst));
        clsInstrument &i = rig.inst();
        QCOMPARE(c.vfgInstSensor->TextMatrix(4, 3), modGasCommon::ValueToText(i.Stel(2), i.GasPoint(2)));

        // Due cells: 30 days after a 20-day interval; 2 days left of 12; a
        // disabled channel shows dashes but keeps its set points.
        km::ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        // The program reads the manual clock until this scope ends, so Now stays at the set
        // moment.
        km::ScopedClock use(&clock);
        Settings().LimitDays = 7;
        const double now = modDate::Now();
        i.setGasEnabled(0, true);
        i.setGasEnabled(2, true);
        i.setCalLimit(20);
        // Channel 0 was calibrated 30 days ago against a 20-day limit, so it is 10 days overdue.
        // Channel 2 was calibrated 10 days ago, so it has 10 days left.
        i.setCalibDate(0, now - 30);
        i.setCalibDate(2, now - 10);
        i.setGasEnabled(3, false);
        rig.window->services().ShowInstrument();
        // The overdue channel shows the overdue text on red.
        QCOMPARE(c.vfgInst->TextMatrix(2, 5), modMain::ResText(5637));
        QCOMPARE(c.vfgInst->CellBackColor(2, 5), QColor(255, 0, 0));
        // With 10 days left and LimitDays 7 the cell shows just the number.
        QCOMPARE(c.vfgInst->TextMatrix(4, 5), QStringLiteral("10"));
        i.setCalLimit(12);
        rig.window->services().ShowInstrument();
        // With a 12-day limit, channel 2 has 2 days left, within LimitDays 7, so the cell gets the
        // remaining-days text on orange.
        QCOMPARE(c.vfgInst->TextMatrix(4, 5), modMain::ResText(5638, 2));
        QCOMPARE(c.vfgInst->CellBackColor(4, 5), QColor(255, 128, 0));
        // The disabled channel shows dashes in the instrument grid while the sensor grid keeps its
        // warning level.
        QCOMPARE(c.vfgInst->TextMatrix(5, 3), modGasCommon::AbsentText);
        QCOMPARE(c.vfgInstSensor->TextMatrix(5, 1), modGasCommon::ValueToText(i.Warning(3), i.GasPoint(3)));
    }

    // Each fill fits the columns from the widths the layout gave, not from
    // what an earlier fill widened: the defaults after a detector's long gas
    // titles take the widths they took before.
    void fillStartsFromTheLayoutWidths_data()
    {
        QTest::addColumn<int>("page"); // its button
        QTest::newRow("Instruments page") << 1;
        QTest::newRow("Option page") << 4;
    }
    void fillStartsFromTheLayoutWidths()
    {
        QFETCH(int, page);
        SettingsRig rig;
        QVERIFY(rig.loaded);
        // The second gas gets a ten-letter title and a longer full scale, which widen the columns.
        rig.emu.setRead("GJ,R", "CH4        100.0  5.0%LEL,ABCDEFGHIJ9999.9  0.1ppm ,CO           500    1ppm ,"
                                "H2S        100.0  0.1ppm ,*************************");
        const frmMain::Services &services = rig.window->services();
        // Button 1 fills the Instruments page's three grids; button 4 fills the Option grid.
        const std::function<void()> fill = page == 1 ? services.ShowInstrument : services.ShowOptionSettings;
        QList<GridControl *> grids{rig.option().vfgOption};
        if (page == 1)
            grids = {rig.window->pages().instruments.vfgInst, rig.window->pages().instruments.vfgBump,
                     rig.window->pages().instruments.vfgInstSensor};
        auto widths = [&] {
            QList<int> w;
            for (const GridControl *g : std::as_const(grids))
                for (int c = 0; c < g->Cols(); ++c)
                    w << g->columnWidth(c);
            return w;
        };
        rig.window->show();
        QTest::mouseClick(rig.window->pages().cmdInst[page], Qt::LeftButton);
        // The widths the layout gave, before any detector fill.
        const QList<int> defaults = widths();
        QVERIFY(rig.connectAndRead());
        fill();
        QVERIFY(widths() != defaults); // the long title took room
        // With the flags cleared the fill shows defaults again, and the widths must equal the
        // first ones exactly.
        rig.inst().setCommFlags(false);
        fill();
        QCOMPARE(widths(), defaults);
    }

    // The fill changes nothing; a choice or an edit flags exactly its setting.
    void optionFillFlagsNothing()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        // The station reply names a station the combo does not list, so no index is chosen and the
        // name shows as the placeholder.
        rig.emu.setRead("XS,R,****", "****,NOWHERE");
        QVERIFY(rig.connectAndRead());
        clsInstrument &i = rig.inst();
        // The flags are cleared before the fill, so any flag seen afterwards would come from the
        // fill itself.
        i.ClearChangeFlags();
        rig.window->services().ShowOptionSettings();
        QVERIFY(!uclKmif::HasSettingsToWrite(i));
        const OptionPageControls &o = rig.option();
        QCOMPARE(o.cmbStation->currentIndex(), -1);
        QCOMPARE(o.cmbStation->placeholderText(), QStringLiteral("NOWHERE"));
        QCOMPARE(o.cmbInterval->currentText(), QStringLiteral("60")); // the detector's code 3
        QCOMPARE(i.Intervals(), qint16(60));
        QCOMPARE(i.StationID(), QStringLiteral("NOWHERE"));
        QVERIFY(o.cmdOption[0]->isEnabled());

        // Up in the combo moves to the previous entry, 60 s to 30 s, and only the interval flag is
        // set.
        QTest::keyClick(o.cmbInterval, Qt::Key_Up);
        QCOMPARE(i.Intervals(), qint16(30));
        QVERIFY(i.Change_Interval());
        QVERIFY(!i.Change_StationID() && !i.Change_UserID() && !i.Change_SerialNo());

        // Typed and pasted text comes out upper case, filtered, within 20.
        QLineEdit *box = o.txtOption[0];
        box->setFocus();
        // The cursor goes to the end, so the typed text appends to "SN-0001".
        box->end(false);
        // '#' is dropped and letters come out upper case: "ab#" adds "AB".
        QTest::keyClicks(box, QStringLiteral("ab#"));
        QCOMPARE(box->text(), QStringLiteral("SN-0001AB"));
        QCOMPARE(i.SerialNo(), QStringLiteral("SN-0001AB"));
        QVERIFY(i.Change_SerialNo());
        QApplication::clipboard()->setText(QStringLiteral("x,y z0123456789"));
        // "SN-0001AB" holds 9 of 20 characters and leaves room for 11. The clipboard's first 11
        // characters, "x,y z012345", lose the comma and come out upper case, giving "XY Z012345"
        // and 19 characters in all.
        box->paste();
        QCOMPARE(box->text(), QStringLiteral("SN-0001ABXY Z012345")); // cut to the room left, then filtered
        QCOMPARE(i.SerialNo(), box->text());
    }

    // A detector at an interval code the list does not hold shows 300 s,
    // and Update sets it to 300 s.
    void unknownIntervalCodeIsWritten()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        // The reply 0007 is a code the interval list does not hold.
        rig.emu.setRead("XP,R", "0007");
        QVERIFY(rig.connectAndRead());
        OpenOptionPage(rig);
        QCOMPARE(rig.option().cmbInterval->currentText(), QStringLiteral("300"));
        QTest::mouseClick(rig.option().cmdOption[0], Qt::LeftButton);
        QVERIFY(Shown(rig.messages, 5311));
        // Update writes code 0005, the 300 s shown, exactly once.
        QCOMPARE(rig.emu.requests().count("XP,W,0005"), 1);
    }

    void gridEntries_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("alarmO2");
        QTest::addColumn<int>("col");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<float>("stored");
        QTest::addColumn<QString>("shown");
        // Row = slot + 2. col picks the value read back: 1 warning, 2 alarm, 3 STEL, 4 TWA, 5
        // calibration gas. "shown" is the editor's text on refusal and the cell's text otherwise.
        QTest::newRow("O2 type 1: 20.9") << 1 << 1 << 1 << 0.1f << 1 << "20.9" << false << 20.9f << "20.9";
        QTest::newRow("O2 type 1: 21") << 1 << 1 << 1 << 0.1f << 1 << "21" << true << -101.0f << "21";
        QTest::newRow("O2 type 1: 17.9") << 1 << 1 << 1 << 0.1f << 1 << "17.9" << true << -101.0f << "17.9";
        QTest::newRow("O2 type 0: 25") << 1 << 0 << 1 << 0.1f << 1 << "25" << false << 25.0f << "25.0";
        QTest::newRow("O2 type 0: 25.1") << 1 << 0 << 1 << 0.1f << 1 << "25.1" << true << -101.0f << "25.1";
        QTest::newRow("slot 0 alarm 60") << 0 << 0 << 2 << 0.1f << 1 << "60" << false << 60.0f << "60.0";
        QTest::newRow("slot 0 alarm 60.5") << 0 << 0 << 2 << 0.1f << 1 << "60.5" << true << -101.0f << "60.5";
        QTest::newRow("slot 2: 200") << 2 << 0 << 3 << 1.0f << 0 << "200" << false << 200.0f << "200";
        QTest::newRow("slot 2: 201") << 2 << 0 << 3 << 1.0f << 0 << "201" << true << -101.0f << "201";
        QTest::newRow("negative entry becomes 0") << 2 << 0 << 1 << 1.0f << 1 << "-5" << false << 0.0f << "0.0";
        // Entries snap to the step, with halves going to the even multiple. 12.5 is 2.5 steps of 5
        // and gives 10, 17.5 is 3.5 steps and gives 20, and 12 is 2.4 steps and gives 10.
        QTest::newRow("12.5 to the even step") << 2 << 0 << 1 << 5.0f << 0 << "12.5" << false << 10.0f << "10";
        QTest::newRow("17.5 to the even step") << 2 << 0 << 1 << 5.0f << 0 << "17.5" << false << 20.0f << "20";
        QTest::newRow("12 to the step") << 2 << 0 << 1 << 5.0f << 0 << "12" << false << 10.0f << "10";
        // A blank or hyphens empty the calibration gas and show dashes; a single hyphen is refused
        // and keeps the 50 set below.
        QTest::newRow("emptied calibration gas") << 2 << 0 << 5 << 1.0f << 0 << " " << false << -101.0f << "-----";
        QTest::newRow("hyphens clear the gas") << 2 << 0 << 5 << 1.0f << 0 << "---" << false << -101.0f << "-----";
        QTest::newRow("one hyphen") << 2 << 0 << 5 << 1.0f << 0 << "-" << true << 50.0f << "-";
        // Emptying a level column is refused.
        QTest::newRow("emptied level refused") << 2 << 0 << 1 << 1.0f << 0 << "" << true << -101.0f << "-----";
        // The calibration gas must lie between 0 and the full scale of 100 and must not fall below
        // a threshold, so 9 is refused and 20 accepted.
        QTest::newRow("gas above full scale") << 2 << 0 << 5 << 1.0f << 0 << "101" << true << 50.0f << "101";
        QTest::newRow("gas below 0") << 2 << 0 << 5 << 1.0f << 0 << "-1" << true << 50.0f << "-1";
        QTest::newRow("gas below threshold") << 2 << 0 << 5 << 1.0f << 0 << "9" << true << 50.0f << "9";
        QTest::newRow("gas 20") << 2 << 0 << 5 << 1.0f << 0 << "20" << false << 20.0f << "20";
        QTest::newRow("inf") << 2 << 0 << 1 << 1.0f << 0 << "inf" << true << -101.0f << "inf";
        QTest::newRow("nan") << 3 << 0 << 2 << 1.0f << 0 << "nan" << true << -101.0f << "nan";
    }
    // Entries typed over a cell of the real grid, before any download.
    void gridEntries()
    {
        QFETCH(int, slot);
        QFETCH(int, alarmO2);
        QFETCH(int, col);
        QFETCH(float, step);
        QFETCH(int, decimals);
        QFETCH(QString, entry);
        QFETCH(bool, refused);
        QFETCH(float, stored);
        QFETCH(QString, shown);
        SettingsRig rig;
        QVERIFY(rig.loaded && rig.page);
        clsInstrument &i = rig.inst();
        // These values are set before the page opens, so the fill shows them: full scale 100, the
        // row's step and decimals, and a calibration gas of 50.
        i.setAlarmO2(qint16(alarmO2));
        i.setGasName(slot, QStringLiteral("CO"));
        i.setGasFullScale(slot, 100);
        i.setGasDesit(slot, step);
        i.setGasPoint(slot, qint16(decimals));
        i.setAutoCalib(slot, 50);
        GridControl *g = OpenOptionPage(rig);
        // Cleared after the fill, so HasSettingsToWrite reflects only the entry.
        i.ClearChangeFlags();
        const QString before = g->TextMatrix(slot + 2, col);
        QLineEdit *editor = EnterCell(g, slot + 2, col, entry);
        QCOMPARE(editor != nullptr, refused);
        // A refused entry stays in its editor, while the cell behind it keeps its earlier text.
        QCOMPARE(refused ? editor->text() : g->TextMatrix(slot + 2, col), shown);
        if (refused)
            QCOMPARE(g->TextMatrix(slot + 2, col), before);
        const float value = col == 1 ? i.Warning(slot) : col == 2 ? i.Alarm(slot) : col == 3 ? i.Stel(slot)
                          : col == 4                              ? i.Twa(slot)
                                                                  : i.AutoCalib(slot);
        QCOMPARE(value, stored);
        // Every accepted entry, clears included, leaves a setting to write; a refused one leaves
        // none.
        QCOMPARE(uclKmif::HasSettingsToWrite(i), !refused);
    }

    // Header, title and not-applicable cells open no editor, however asked;
    // range and order marks follow the entries.
    void gridLocksAndMarks()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        RealSteps(rig.emu);
        // XF 1 and the AS reply set up the case the comments name; "*****" fields carry no value.
        rig.emu.setRead("XF,R", "1"); // custom model: slot 3's levels not applicable
        rig.emu.setRead("AS,R", "*****,*****,250,15.0,*****");
        QVERIFY(rig.connectAndRead());
        GridControl *g = OpenOptionPage(rig);
        // The STEL cell is not marked red before any entry.
        QVERIFY(g->CellBackColor(4, 3) != OptionPage::RedMark);
        for (Open how : {Open::TypeOver, Open::DoubleClick, Open::F2}) {
            // Points are (column, row): (1,1) is a header cell, (0,2) a title cell, and the rest
            // are cells that do not apply.
            for (const QPoint &cell : {QPoint(1, 1), QPoint(0, 2), QPoint(3, 2), QPoint(4, 3), QPoint(1, 5), QPoint(4, 6)}) {
                QVERIFY2(!OpenCell(g, cell.y(), cell.x(), how, QLatin1Char('5')),
                         qPrintable(QStringLiteral("%1,%2").arg(cell.y()).arg(cell.x())));
            }
        }
        // Row 5, column 1 carries the fixed-cell colour.
        QCOMPARE(g->CellBackColor(5, 1), GridControl::FixedCellColor);
        // A refused entry still re-marks: the STEL out of range turns red.
        QLineEdit *editor = EnterCell(g, 4, 1, QStringLiteral("x"));
        QVERIFY(editor);
        // Escape closes the refused editor without storing anything.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(g->CellBackColor(4, 3), OptionPage::RedMark);
        // An accepted STEL in range clears its mark; a warning above the alarm
        // marks both.
        QVERIFY(!EnterCell(g, 4, 3, QStringLiteral("150"), Open::DoubleClick));
        QVERIFY(g->CellBackColor(4, 3) != OptionPage::RedMark);
        // A warning of 60, above the CO alarm, marks both the warning and the alarm cell.
        QVERIFY(!EnterCell(g, 4, 1, QStringLiteral("60"), Open::F2));
        QCOMPARE(g->CellBackColor(4, 1), OptionPage::RedMark);
        QCOMPARE(g->CellBackColor(4, 2), OptionPage::RedMark);
    }

    // What is typed into the grid is what Update sends, then the commit.
    void gridUpdateSendsTheTypedLevel_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("fields");
        // head is the prefix each write must start with; fields are the comma fields after it
        // joined by blanks. An empty head means the entry is refused and nothing is written.
        QTest::newRow("CH4 warning typed over") << 2 << 1 << int(Open::TypeOver) << "15" << QByteArray("A1,W,")
                                                << "15.0 19.5 25 5.0 *****";
        QTest::newRow("O2 alarm by double click") << 3 << 2 << int(Open::DoubleClick) << "18.5" << QByteArray("A2,W,")
                                                  << "50.0 18.5 50 10.0 *****";
        QTest::newRow("CO STEL by F2") << 4 << 3 << int(Open::F2) << "150" << QByteArray("AS,W,")
                                       << "***** ***** 150 15.0 *****";
        QTest::newRow("H2S calibration gas") << 5 << 5 << int(Open::TypeOver) << "20" << QByteArray("SA,W,")
                                             << "50.0 12.0 50 20.0 *****";
        QTest::newRow("O2 warning 25.1 refused") << 3 << 1 << int(Open::TypeOver) << "25.1" << QByteArray() << "";
        QTest::newRow("abc refused") << 2 << 2 << int(Open::TypeOver) << "abc" << QByteArray() << "";
        QTest::newRow("H2S TWA 201 refused") << 5 << 4 << int(Open::F2) << "201" << QByteArray() << "";
    }
    void gridUpdateSendsTheTypedLevel()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, how);
        QFETCH(QString, entry);
        QFETCH(QByteArray, head);
        QFETCH(QString, fields);
        SettingsRig rig;
        QVERIFY(rig.loaded);
        RealSteps(rig.emu);
        QVERIFY(rig.connectAndRead());
        GridControl *g = OpenOptionPage(rig);
        QLineEdit *editor = EnterCell(g, row, col, entry, Open(how));
        // The editor stays open exactly when the row expects a refusal.
        QCOMPARE(editor != nullptr, head.isEmpty());
        QTest::mouseClick(rig.option().cmdOption[0], Qt::LeftButton);
        const QList<QByteArray> &sent = rig.emu.requests();
        if (head.isEmpty()) {
            QVERIFY(!AnyWrite(sent));
            QVERIFY(rig.messages.shown.isEmpty()); // the refused entry, still open, holds Update back
            return;
        }
        QVERIFY(Shown(rig.messages, 5311));
        QVERIFY(sent.size() >= 3);
        // The last two requests are DW,W and then DW,C, and every request before them must be the
        // row's one write with the expected fields.
        QCOMPARE(sent.at(sent.size() - 2), QByteArray("DW,W,"));
        QCOMPARE(sent.last(), QByteArray("DW,C,"));
        for (const QByteArray &r : sent.mid(0, sent.size() - 2)) {
            QVERIFY2(r.startsWith(head), r.constData());
            QCOMPARE(Fields(r).join(QLatin1Char(' ')), fields);
        }
    }

    // A refused entry still open in its cell holds Update back, with or
    // without other changes: nothing is sent, no box shows, and the focus
    // goes back to that cell with the entry as typed.
    void updateHeldBackByARefusedEntry_data()
    {
        QTest::addColumn<bool>("otherChange");
        QTest::newRow("after an accepted entry") << true;
        QTest::newRow("nothing else changed") << false;
    }
    void updateHeldBackByARefusedEntry()
    {
        QFETCH(bool, otherChange);
        SettingsRig rig;
        QVERIFY(rig.loaded);
        RealSteps(rig.emu);
        QVERIFY(rig.connectAndRead());
        GridControl *g = OpenOptionPage(rig);
        if (otherChange)
            QVERIFY(!EnterCell(g, 4, 1, QStringLiteral("20"))); // CO warning
        // '2' opens the H2S warning, and the "01" typed next makes "201", an entry the grid
        // refuses.
        QVERIFY(OpenCell(g, 5, 1, Open::TypeOver, QLatin1Char('2'))); // H2S warning
        QLineEdit *editor = OpenEditor(g);
        QTest::keyClicks(editor, QStringLiteral("01"));
        // Cleared so the checks below see only boxes raised by this click.
        rig.messages.shown.clear();
        QTest::mouseClick(rig.option().cmdOption[0], Qt::LeftButton);
        // The refusal hands the focus back to the entry.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
        QVERIFY(!AnyWrite(rig.emu.requests()));
        QVERIFY(rig.messages.shown.isEmpty());
        QCOMPARE(OpenEditor(g), editor);
        QCOMPARE(editor->text(), QStringLiteral("201"));
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(g->currentRow(), 5);
        QCOMPARE(g->currentColumn(), 1);

        // Corrected, the entry goes out with the rest.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("8"));
        QTest::mouseClick(rig.option().cmdOption[0], Qt::LeftButton);
        QVERIFY(Shown(rig.messages, 5311));
        QVERIFY(!rig.emu.requests().isEmpty());
        const QStringList warnings = Fields(rig.emu.requests().first());
        QVERIFY(rig.emu.requests().first().startsWith("A1,W,"));
        // Fields 2 and 3 of the A1 write: the CO warning, "20" when it was changed and the
        // emulator's "25" otherwise, then the H2S "8.0".
        QCOMPARE(warnings.mid(2, 2), (QStringList{otherChange ? "20" : "25", "8.0"}));
    }

    // Update writes exactly the changed settings and reports the outcome.
    void updateWritesTheChangedSettings()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        QVERIFY(rig.connectAndRead());
        clsInstrument &i = rig.inst();
        i.ClearChangeFlags();
        rig.window->services().ShowOptionSettings();
        QTest::keyClick(rig.option().cmbInterval, Qt::Key_Up); // 30 s
        // cmdUpdate_Click returns true when the write went through.
        QVERIFY(rig.page->cmdUpdate_Click());
        QVERIFY(!rig.emu.requests().isEmpty());
        // The interval write, code 0002 for 30 s, comes first, and only DW requests may follow it.
        QCOMPARE(rig.emu.requests().first(), QByteArray("XP,W,0002")); // the code of 30 s
        for (const QByteArray &r : rig.emu.requests())
            QVERIFY2(r == "XP,W,0002" || r.startsWith("DW,"), r.constData());
        QVERIFY(Shown(rig.messages, 5311));
        QCOMPARE(LogColour(*rig.window, 5429), QColor(0, 192, 0));
        // A write that succeeds clears its flag.
        QVERIFY(!i.Change_Interval());

        // Nothing left to send: a box says so and nothing goes out.
        rig.emu.clearRequests();
        rig.messages.shown.clear();
        // With no flag set Update returns false and shows the nothing-to-send box.
        QVERIFY(!rig.page->cmdUpdate_Click());
        QVERIFY(Shown(rig.messages, 5315));
        QVERIFY(rig.emu.requests().isEmpty());

        // A refused write: red line, failure box, the flag kept.
        Q_EMIT rig.option().cmbInterval->activated(0);
        // The emulator rejects the next 10 XP,W requests.
        rig.emu.injectFault(Fault::Reject, 10, "XP,W");
        rig.messages.shown.clear();
        QVERIFY(!rig.page->cmdUpdate_Click());
        QCOMPARE(LogColour(*rig.window, 5430), QColor(255, 0, 0));
        QVERIFY(Shown(rig.messages, 5313));
        QVERIFY(i.Change_Interval());

        // A value the detector cannot take: the box names it, nothing is sent.
        rig.emu.clearRequests();
        // 123456 is a STEL the detector cannot take: the box names the STEL level, and not even
        // the DW requests go out.
        i.setStel(2, 123456);
        QVERIFY(!rig.page->cmdUpdate_Click());
        QVERIFY(rig.messages.shown.last().text.contains(QStringLiteral("STEL level")));
        QVERIFY(rig.emu.requests().isEmpty());
    }

    void updateRefusals_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("warning above alarm") << 0 << modMain::ResText(5361);
        QTest::newRow("no sensor") << 1 << modMain::ResText(5365);
        QTest::newRow("ID the detector cannot take") << 2 << modMain::ResText(5319, QStringLiteral("lower"));
    }
    void updateRefusals()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        SettingsRig rig;
        QVERIFY(rig.loaded);
        QVERIFY(rig.connectAndRead());
        clsInstrument &i = rig.inst();
        rig.window->services().ShowOptionSettings();
        // Case 0 puts the warning 10 above the alarm, case 1 turns every sensor off, and case 2
        // chooses a station "lower" the detector cannot take.
        if (fault == 0) {
            i.setWarning(2, i.Alarm(2) + 10);
        } else if (fault == 1) {
            for (int s = 0; s < 5; ++s)
                i.setGasEnabled(s, false);
        } else {
            i.setStationList(3, QStringLiteral("lower"));
            rig.window->services().ShowOptionSettings();
            Q_EMIT rig.option().cmbStation->activated(3);
        }
        QVERIFY(!rig.page->cmdUpdate_Click());
        QVERIFY(!rig.messages.shown.isEmpty());
        QCOMPARE(rig.messages.shown.last().text, message);
        // Each refusal comes before sending, so no write request goes out.
        QVERIFY(!AnyWrite(rig.emu.requests()));
    }

    // A click while the link waits starts nothing; Date/Time Set keeps the
    // offset when the detector refuses the clock.
    void commandsWhileBusyAndClockFailure()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        QVERIFY(rig.connectAndRead());
        clsInstrument &i = rig.inst();
        rig.window->services().ShowOptionSettings();
        // Index 6 goes out as code 0006, as the count below checks.
        Q_EMIT rig.option().cmbInterval->activated(6);
        bool secondStarted = true;
        int boxesDuring = -1;
        // On the first XP,W request, while Update still waits for the link, Update and Date/Time
        // Set are tried again, and both must return false.
        QObject::connect(&rig.emu, &DetectorEmulator::requestReceived, &rig.emu, [&](const QByteArray &t) {
            if (t.startsWith("XP,W") && boxesDuring < 0) {
                boxesDuring = int(rig.messages.shown.size());
                secondStarted = rig.page->cmdUpdate_Click() || rig.page->cmdDateTimeSet_Click();
            }
        });
        QVERIFY(rig.page->cmdUpdate_Click());
        QVERIFY(!secondStarted);
        QCOMPARE(rig.emu.requests().count("XP,W,0006"), 1);
        // The Date/Time Set tried inside the handler sent no clock write.
        QVERIFY(!rig.emu.requests().contains(QByteArray("HC,W,")));

        i.setSysDateOffset(0.5);
        // Four rejections cover every try of one request, so the set fails and the offset stays;
        // the next call succeeds and resets it to 0.
        rig.emu.injectFault(Fault::Reject, 4, "HC,W"); // every try of one request
        QVERIFY(!rig.page->cmdDateTimeSet_Click());
        QCOMPARE(i.SysDateOffset(), 0.5);
        QVERIFY(rig.page->cmdDateTimeSet_Click());
        QCOMPARE(i.SysDateOffset(), 0.0);
    }

    // Update waits for a read in each connection; Date/Time Set follows Connected.
    void updateNeedsThisConnectionsRead()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        QVERIFY(rig.connectAndRead());
        const OptionPageControls &o = rig.option();
        QVERIFY(o.cmdOption[0]->isEnabled());
        // Disconnecting disables Update. Reconnecting enables Date/Time Set but not Update, and
        // neither does a refill; only a fresh DownloadInstrumentInfo enables it.
        rig.control->OnDisconnect();
        QVERIFY(!o.cmdOption[0]->isEnabled());
        rig.control->OnConnect();
        QVERIFY(!o.cmdOption[0]->isEnabled());
        QVERIFY(o.cmdOption[1]->isEnabled());
        rig.window->services().ShowOptionSettings();
        QVERIFY(!o.cmdOption[0]->isEnabled());
        QVERIFY(rig.control->DownloadInstrumentInfo());
        QVERIFY(o.cmdOption[0]->isEnabled());
    }

    // Chosen font and colours reach the settings, the buttons and the graph;
    // a cancel or a face the settings file cannot keep changes nothing.
    void displaySettings()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        auto *display = rig.window->findChild<DisplaySettings *>(QStringLiteral("DisplaySettings"));
        QVERIFY(display);
        uclTvqGraph *graph = rig.window->pages().browse.tvqGraph;
        graph->Clear();
        // Five samples, so the graph holds the value colours read at indexes 3 and 4.
        for (int k = 0; k < 5; ++k)
            graph->AddSample(QStringLiteral("G%1").arg(k));
        const quint32 fifth = Settings().GraphColors[4];

        // Queues answers for the scripted font and colour dialogs. Button 0 takes the font and
        // button 4 the colour of GraphColors[3].
        rig.messages.fonts.append(km::FontChoice{QStringLiteral("Courier"), 12, true, false, true});
        rig.messages.colors.append(0x123456u);
        display->cmdOptionDisp_Click(0);
        display->cmdOptionDisp_Click(4);
        const FontSpec &table = Settings().TableFont;
        QCOMPARE(table.Face, QStringLiteral("Courier"));
        QCOMPARE(table.Size, 12.0);
        QVERIFY(table.Bold);
        // The queued underline is not applied.
        QVERIFY(!table.Underline); // no effects offered: the preset stays
        QCOMPARE(rig.option().cmdOptionDisp[0]->text(), FontCaption(table));
        QCOMPARE(Settings().GraphColors[3], 0x123456u);
        QCOMPARE(rig.window->GraphColorButton(3), 0x123456u);
        QCOMPARE(graph->ValueColor(3), 0x123456u);
        QCOMPARE(Settings().GraphColors[4], fifth);

        const FontSpec before = table;
        const quint32 first = Settings().GraphColors[0];
        // With the queues empty both dialogs are cancelled and nothing changes.
        display->cmdOptionDisp_Click(0); // cancelled
        display->cmdOptionDisp_Click(1);
        // A face with an apostrophe is refused with a box naming it, and the font stays as it was.
        rig.messages.fonts.append(km::FontChoice{QStringLiteral("It's"), 10, false, false, false});
        display->cmdOptionDisp_Click(0);
        QCOMPARE(rig.messages.shown.last().text, modMain::ResText(5205, QStringLiteral("It's")));
        QCOMPARE(table.Face, before.Face);
        QCOMPARE(table.Size, before.Size);
        QCOMPARE(Settings().GraphColors[0], first);
        QCOMPARE(rig.window->GraphColorButton(0), first);
    }

    void clockLabels()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        km::ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        km::ScopedClock use(&clock);
        rig.window->show();
        rig.window->cmdInst_Click(4);
        const OptionPageControls &o = rig.option();
        // Set to "old" so the tick must clear it while no detector is read.
        o.lblOption[6]->setText(QStringLiteral("old"));
        // Label 5 shows the program's Now, and label 6 is cleared.
        rig.window->tmrInter_Timer();
        QCOMPARE(o.lblOption[5]->text(), modDate::GeneralDate(modDate::Now()));
        QVERIFY(o.lblOption[6]->text().isEmpty());
        // 100 ms later label 5 still follows Now.
        clock.advanceMs(100);
        rig.window->tmrInter_Timer();
        QCOMPARE(o.lblOption[5]->text(), modDate::GeneralDate(modDate::Now()));

        QVERIFY(rig.connectAndRead());
        // An offset of 1/24 day is one hour, so label 6 shows Now less one hour.
        rig.inst().setSysDateOffset(1.0 / 24);
        clock.advanceMs(1000);
        rig.window->tmrInter_Timer();
        QCOMPARE(o.lblOption[6]->text(), modDate::GeneralDate(modDate::Now() - 1.0 / 24));
        const QString shown = o.lblOption[6]->text();
        o.lblOption[6]->setText(QStringLiteral("kept"));
        // In the same second the label is not rewritten, so "kept" survives; a second later it is
        // rewritten with the new time.
        rig.window->tmrInter_Timer(); // same second: not rewritten
        QCOMPARE(o.lblOption[6]->text(), QStringLiteral("kept"));
        clock.advanceMs(1000);
        rig.window->tmrInter_Timer();
        QVERIFY(o.lblOption[6]->text() != QStringLiteral("kept"));
        QVERIFY(o.lblOption[6]->text() != shown);
    }
};

KM_TEST_MAIN_CLASS(TestSettingsPages)
#include "tst_SettingsPages.moc"
