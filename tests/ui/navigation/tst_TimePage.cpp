/*
 * Drives the Time page against a seeded database and checks the timeline grid it builds for one
 * serial number. TimeRig creates the named widgets that TimePage::Controls::Find looks up;
 * choose() then fills the serial combo and runs cmbSerial_Click to rebuild the grid, and rows()
 * flattens the grid for comparison. fill() seeds one detector with a log of each kind, plus logs
 * that must stay off the page. The tests check texts, colours, merged cells, column hiding by the
 * category boxes, CSV export and the IsSystemEvent table.
 */
#include "NavFixture.h"

#include "foundation/ProgramSettings.h"
#include "foundation/modGasCommon.h"
#include "support/ButtonWays.h"
#include "support/TestRegistry.h"
#include "ui/navigation/TimePage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace {

// Returns a time on one fixed day, so events in fill() order by hour and minute alone and the
// expected texts can be built with the same call.
double At(int hour, int minute = 0)
{
    return modDate::MakeDate(2012, 5, 1, hour, minute, 0);
}

// The Time page's widgets by name, its boxes captioned and ticked as at start.
class TimeRig {
public:
    // Object names must match the ones TimePage::Controls::Find looks up. Box i is captioned with
    // header i + 1 because columns 0 and 1 hold the row number and the date, so box 1 belongs to
    // column 2 (Power Event) and box 2 to column 3. Every box starts ticked, so every column
    // starts visible.
    TimeRig()
    {
        combo = new QComboBox(&root);
        combo->setObjectName("cmbSerial");
        for (int i = 1; i <= 7; ++i) {
            auto *b = new QCheckBox(TimePage::Headers().at(i + 1), &root);
            b->setObjectName(QStringLiteral("chkItem%1").arg(i));
            b->setChecked(true);
        }
        auto *save = new QPushButton("Export", &root);
        save->setObjectName("cmdSave");
        grid = new GridControl(&root);
        grid->setObjectName("vfgTimeSummary");
        page = std::make_unique<TimePage>(TimePage::Controls::Find(&root),
                                          TimePage::Hooks{[] { return modMain::DatabasePath(); }});
    }
    QCheckBox *box(int i) { return root.findChild<QCheckBox *>(QStringLiteral("chkItem%1").arg(i)); }
    // Leaves the combo holding just this one item, so the page builds for exactly this serial.
    // cmbSerial_Click must report success or the test stops here.
    void choose(const QString &serial)
    {
        combo->clear();
        combo->addItem(serial);
        combo->setCurrentIndex(0);
        QVERIFY(page->cmbSerial_Click());
    }
    // Each data row as "date text|column:text".
    QStringList rows() const
    {
        QStringList out;
        // Row 0 is the header. Because cell is overwritten on each pass, only the last non-empty
        // column from 2 on is kept, so the expected lists rely on each row filling at most one
        // event column.
        for (int r = 1; r < grid->Rows(); ++r) {
            QString cell;
            for (int c = 2; c < grid->Cols(); ++c)
                if (!grid->TextMatrix(r, c).isEmpty())
                    cell = QString::number(c) + ':' + grid->TextMatrix(r, c);
            if (cell.isEmpty()) // an entry with an empty text: its column is not told
                cell = QStringLiteral("-");
            out << grid->TextMatrix(r, 1) + '|' + cell;
        }
        return out;
    }
    QWidget root;
    QComboBox *combo = nullptr;
    GridControl *grid = nullptr;
    std::unique_ptr<TimePage> page;
};

// Writes names and units into gas slots 1..names.size() of the Log_head row with that SeqNo, so
// units needs at least as many entries as names. An empty name leaves its slot unused by the page,
// as slot 3 in fill() shows.
void Gases(NavDb &db, qint64 seq, const QStringList &names, const QStringList &units)
{
    DbSession s(db.path());
    for (int g = 0; g < names.size(); ++g)
        QVERIFY(s.exec(QStringLiteral("UPDATE Log_head SET Gas%1Name = ?, Gas%1Unit = ? WHERE SeqNo = ?").arg(g + 1),
                       {names.at(g), units.at(g), seq}));
}

// Returns an empty array when the file cannot be opened, so a missing export compares unequal to
// any written content.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTimePage : public QObject {
    Q_OBJECT

    // One detector ("S'1": quoted serial numbers are values) with every kind.
    void fill(NavDb &db)
    {
        // The apostrophe would break a query that pasted the serial into SQL text, so correct rows
        // show it is bound as a value. The ON stored before the OFF at 12:00 is expected after it,
        // so same-time power events are not shown in storage order.
        const QString s = QStringLiteral("S'1"), hist = QStringLiteral("-----");
        const qint64 power = db.head({.types = 7, .serial = s, .folder = hist});
        db.detail("Power_Event", power, {"Dates", "Power_Type"}, {At(8), 1});
        db.detail("Power_Event", power, {"Dates", "Power_Type"}, {At(12), 1}); // stored before the OFF
        db.detail("Power_Event", power, {"Dates", "Power_Type"}, {At(12), 0});
        const qint64 power2 = db.head({.types = 7, .serial = s, .station = "ST2", .folder = hist});
        db.detail("Power_Event", power2, {"Dates", "Power_Type"}, {At(9, 30), 1}); // a later log: not shown

        // This interval log gives a Start row at its first time and an End row at its last. The
        // next log, whose last time is EmptyImageDate, yields only a Start row at 17:00.
        const qint64 interval = db.head({.types = 1, .serial = s, .dates = At(8), .last = At(16)});
        Gases(db, interval, {"HC", "OXY", "", "", ""}, {"%LEL", "vol%", "", "", ""});
        db.detail("Interval_Event", interval, {"Datetimes", "Gas1Event", "Gas2Event", "Gas3Event"},
                  {At(9), -104, -103, -104}); // slot 3 has no name: not used
        db.detail("Interval_Event", interval, {"Datetimes", "Gas1Event", "Gas2Event"}, {At(10), -104, -152});
        db.head({.types = 1, .serial = s, .dates = At(17), .last = modDate::EmptyImageDate}); // no end

        const qint64 trouble = db.head({.types = 6, .serial = s, .folder = hist});
        // GasNo 15 is shown as "Body" rather than its stored name "X". GasNo 2 keeps its name
        // "H2,S", whose comma later forces quoting in the CSV.
        db.detail("Trouble_Event", trouble, {"Dates", "GasNo", "GasName", "Alarm_Type"}, {At(11), 15, "X", -157});
        db.detail("Trouble_Event", trouble, {"Dates", "GasNo", "GasName", "Alarm_Type"}, {At(11), 2, "H2,S", -150});
        const qint64 alarms = db.head({.types = 5, .serial = s, .folder = hist});
        db.detail("Alarm_Event", alarms, {"Dates", "GasNo", "GasName", "Alarm_Type"}, {At(13, 30), 1, "HC", -104});
        // This head has no detail rows, yet it still yields a "Trend" row at its own date.
        db.head({.types = 2, .serial = s, .dates = At(13)});
        const qint64 cal = db.head({.types = 3, .serial = s, .folder = hist});
        // Only gas 1 reaches the expected text "HC(%LEL)"; gas 2, whose Before value is -101, is
        // left out.
        db.detail("cHistory", cal,
                  {"Dates", "Gas1Name", "Gas1Unit", "Gas1Before", "Gas2Name", "Gas2Unit", "Gas2Before"},
                  {At(14), "HC", "%LEL", 10, "OXY", "vol%", -101});
        const qint64 bump = db.head({.types = 10, .serial = s, .folder = hist});
        // The only value is -101, so the row exists but its text is empty, and rows() reports it
        // as "-".
        db.detail("Bump", bump, {"Dates", "Gas1Before"}, {At(15), -101});
        db.head({.types = 11, .serial = s}); // snapshots are not on this page
        db.head({.types = 1, .serial = "OTHER", .dates = At(8)});
    }

private Q_SLOTS:
    void golden()
    {
        NavDb db;
        fill(db);
        TimeRig t;
        t.choose("S'1");
        auto d = [](double at) { return modDate::GeneralDate(at); };
        const QString fail = modGasCommon::StatusCodeShortText(-152);
        // Rows run in time order across all kinds, with the interval Start at 8:00 ahead of the
        // power ON at the same time. At 10:00, gas 2's code -152 stands alone instead of being
        // joined to gas 1's ALARM text.
        const QStringList expected{
            d(At(8)) + "|4:Start",
            d(At(8)) + "|2:ON",
            d(At(9)) + "|4:HC(%LEL) ALARM;OXY(vol%) WARNING",
            d(At(10)) + "|4:" + fail,
            d(At(11)) + "|3:Body " + modGasCommon::StatusCodeShortText(-157),
            d(At(11)) + "|3:H2,S " + modGasCommon::StatusCodeShortText(-150),
            d(At(12)) + "|2:OFF",
            d(At(12)) + "|2:ON",
            d(At(13)) + "|6:Trend",
            d(At(13, 30)) + "|5:HC ALARM",
            d(At(14)) + "|7:HC(%LEL)",
            d(At(15)) + "|-",
            d(At(16)) + "|4:End",
            d(At(17)) + "|4:Start",
        };
        QCOMPARE(t.rows(), expected);
        // Nine columns: the row number, the date and one per category box, with the first two
        // fixed.
        QCOMPARE(t.grid->Cols(), 9);
        QCOMPARE(t.grid->FixedCols(), 2);
        for (int c = 0; c < 9; ++c)
            QCOMPARE(t.grid->TextMatrix(0, c), TimePage::Headers().at(c));
        for (int r = 1; r < t.grid->Rows(); ++r)
            QCOMPARE(t.grid->TextMatrix(r, 0), QString::number(r));
        // Colours: the power-on row green from column 1 on; events by their last used code.
        const QColor green(0, 255, 0);
        for (int c = 1; c < 9; ++c)
            QCOMPARE(t.grid->CellBackColor(2, c), green);
        // Row 7 is the OFF at 12:00, which must not take the power-on colour.
        QVERIFY(t.grid->CellBackColor(7, 2) != green);
        // Row 3's colour follows -103 from gas 2, the last slot with a name, not the -104 of gas 1
        // or of unused slot 3. Row 4 follows -152, and row 10 follows the alarm's -104.
        QCOMPARE(t.grid->CellBackColor(3, 4), QColor(255, 128, 0));
        QCOMPARE(t.grid->CellBackColor(4, 4), QColor(128, 128, 128));
        QCOMPARE(t.grid->CellBackColor(10, 5), QColor(255, 0, 0));
        QVERIFY(t.grid->CellBackColor(1, 4) != QColor(192, 192, 192));
        // Equal Date Time texts of adjacent rows show as one cell, in column 1 only.
        QCOMPARE(t.grid->rowSpan(1, 1), 2);
        // Rows 5 and 6 share 11:00, and rows 7 and 8 share 12:00. Row 3 has no equal neighbour,
        // and column 2 is not merged even where the dates match.
        QCOMPARE(t.grid->rowSpan(5, 1), 2);
        QCOMPARE(t.grid->rowSpan(7, 1), 2);
        QCOMPARE(t.grid->rowSpan(3, 1), 1);
        QCOMPARE(t.grid->rowSpan(7, 2), 1);
    }

    // The hidden state of column 2 survives a rebuild for another serial. After the second click,
    // column 2 shows ON, so the grid was filled while the column was hidden.
    void boxesHideColumnsAcrossBuilds()
    {
        NavDb db;
        fill(db);
        TimeRig t;
        t.choose("S'1");
        QTest::mouseClick(t.box(1), Qt::LeftButton);
        QVERIFY(t.grid->isColumnHidden(2));
        t.choose("OTHER");
        QVERIFY(t.grid->isColumnHidden(2));
        QVERIFY(!t.grid->isColumnHidden(4));
        t.choose("S'1");
        QTest::mouseClick(t.box(1), Qt::LeftButton);
        QVERIFY(!t.grid->isColumnHidden(2));
        QCOMPARE(t.grid->TextMatrix(2, 2), QStringLiteral("ON"));
    }

    // A category box hides and shows its column however its state changes.
    void boxFollowsItsState_data()
    {
        // buttonways::AddRows supplies one data row per way of changing a check box, read back
        // below as "how".
        buttonways::AddRows();
    }
    void boxFollowsItsState()
    {
        QFETCH(int, how);
        NavDb db;
        fill(db);
        TimeRig t;
        t.root.show();
        t.choose("S'1");
        // Each change must flip the box and hide only its own column; the second change must show
        // it again.
        buttonways::Change(t.box(1), how);
        QVERIFY(!t.box(1)->isChecked());
        QVERIFY(t.grid->isColumnHidden(2));
        QVERIFY(!t.grid->isColumnHidden(3));
        buttonways::Change(t.box(1), how);
        QVERIFY(t.box(1)->isChecked());
        QVERIFY(!t.grid->isColumnHidden(2));
    }

    void export_()
    {
        NavDb db;
        fill(db);
        TimeRig t;
        const QString path = QDir(Settings().StartFolder).filePath("Time.csv");
        // No serial number at all: the header row alone.
        t.combo->clear();
        QVERIFY(t.page->cmbSerial_Click());
        QCOMPARE(t.grid->Rows(), 1);
        QVERIFY(t.page->SaveData(path));
        QCOMPARE(ReadAll(path), QByteArray("No,Date Time,Power Event,Trouble Event,Interval Trend,Alarm Event,"
                                           "Alarm Trend,Calibration,Bump Test\r\n"));

        // A hidden column is written; a field is quoted only when it must be.
        t.choose("S'1");
        // Column 3 is hidden here, yet data row 6 below still carries its Trouble Event text, so
        // the export ignores hiding.
        QTest::mouseClick(t.box(2), Qt::LeftButton);
        QVERIFY(t.grid->isColumnHidden(3));
        km::ScriptedMessages msgs;
        msgs.files = {path};
        t.page->cmdSave_Click();
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(msgs.overwriteSwitches, QList<bool>{true}); // asks before replacing a file
        // Splitting on '\n' leaves each '\r' on its line and an empty last element after the final
        // CRLF, hence Rows() + 1 parts. Only the field holding a comma is quoted.
        const QList<QByteArray> lines = ReadAll(path).split('\n');
        QCOMPARE(lines.size(), t.grid->Rows() + 1); // the last line ends the file
        QVERIFY(lines.last().isEmpty());
        QCOMPARE(lines.at(6), ("6," + modDate::GeneralDate(At(11)) + ",,\"H2,S " +
                               modGasCommon::StatusCodeShortText(-150) + "\",,,,,\r")
                                  .toUtf8());
        QCOMPARE(lines.at(7), ("7," + modDate::GeneralDate(At(12)) + ",OFF,,,,,,\r").toUtf8());

        // Cancel writes nothing; a file that cannot be written is reported, the old one kept.
        const QByteArray before = ReadAll(path);
        // The only scripted file was taken by the previous save, so this call is the cancelled
        // case and must show nothing.
        t.page->cmdSave_Click();
        QVERIFY(msgs.shown.isEmpty());
        // A directory named like the CSV cannot be opened for writing. The save must show one
        // critical message and leave both the directory and the earlier export as they were.
        const QString folder = QDir(Settings().StartFolder).filePath("Folder.csv");
        QVERIFY(QDir().mkpath(folder));
        msgs.files = {folder};
        t.page->cmdSave_Click();
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(msgs.shown.first().icon, km::MsgIcon::Critical);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(ReadAll(path), before);
    }

    void systemEvents_data()
    {
        // Each row pairs a status code with whether IsSystemEvent must report it. Several false
        // codes sit next to true ones, so a range check that is off by one fails.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("system");
        for (int c : {-180, -172, -171, -170, -158, -150, -154})
            QTest::addRow("%d", c) << c << true;
        for (int c : {-179, -176, -175, -173, -159, -149, -104, 0})
            QTest::addRow("%d", c) << c << false;
    }
    void systemEvents()
    {
        QFETCH(int, code);
        QFETCH(bool, system);
        QCOMPARE(TimePage::IsSystemEvent(code), system);
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output is included right after.
KM_TEST_MAIN_CLASS(TestTimePage)
#include "tst_TimePage.moc"
