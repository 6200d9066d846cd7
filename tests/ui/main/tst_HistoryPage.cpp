/*
 * Tests the history page of the main window against a prepared database. Each test builds a Rig,
 * stores rows in cLatestHist and/or cLatestBumpHist through Insert, and rebuilds the page with
 * cmdInst_Click(3). It then checks grid texts, cell colours, the messages shown and the row counts
 * left in the tables. The manual clock is fixed at kNow and Now() is the same instant as a date
 * number, so every day offset in kFleet maps to one exact expected date text.
 */
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "platform/Clock.h"
#include "platform/widgets/GridControl.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"
#include "ui/common/PageControls.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The instant the manual clock reports; Now() gives the same moment as a modDate number, so the
// window and the expected texts agree.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0));

double Now()
{
    // Insert adds day offsets to this number and subtracts download ages from it, and dueLists
    // turns its "date:" and "download:" cells into texts the same way.
    return modDate::MakeDate(2026, 3, 1, 12);
}

// One detector's latest row: gas slot dates as days from now (nullopt: disabled).
struct Detector {
    QString serial;
    // Subtracted from Now() to give WriteDates; OLD's 92 is the age that dueLists expects shown in
    // pink.
    double downloadedDaysAgo;
    // One entry per gas slot: an offset added to Now() for the slot's date, any value below -10000
    // for the fixed pre-2000 date, and nullopt for a disabled slot stored with date 0.
    std::array<std::optional<double>, 5> gasDays;
    QString station = QStringLiteral("ST");
    QString user = QStringLiteral("U1");
};

// Builds one parameterised INSERT of 30 columns: five per-row fields, then five per gas slot. The
// table name picks the calibration names (CalLimit, CalDate, Before) or the bump names (BumpLimit,
// BumpDate, Result); limit defaults to 30 days.
bool Insert(const QString &table, const Detector &d, int limit = 30)
{
    const bool cal = table == QLatin1String("cLatestHist");
    QStringList cols{"SerialNo", "UserID", "StationID", "WriteDates", cal ? "CalLimit" : "BumpLimit"};
    QVariantList vals{d.serial, d.user, d.station, Now() - d.downloadedDaysAgo, limit};
    for (int g = 0; g < 5; ++g) {
        const QString n = QStringLiteral("Gas%1").arg(g + 1);
        const std::optional<double> days = d.gasDays[size_t(g)];
        cols << n + "Name" << n + "Point" << n + "Enable" << n + (cal ? "CalDate" : "BumpDate")
             << n + (cal ? "Before" : "Result");
        // The gas name is "G", the slot number and the serial's first letter, so slot 1 of OVER is
        // "G1O". The reading 20.5 is what the records views show in column 5.
        vals << QStringLiteral("G%1%2").arg(g + 1).arg(d.serial.left(1)) << 1 << (days ? 1 : 0)
             << (days ? (*days < -10000 ? modDate::MakeDate(1999, 12, 31) : Now() + *days) : 0.0) << 20.5;
    }
    // One "?" per column, so vals binds by position; only the table name is formatted into the SQL
    // text.
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    DbSession db(modMain::DatabasePath());
    return db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')), vals);
}

// Far below Insert's -10000 threshold, so the slot is stored with the pre-2000 date rather than an
// offset.
constexpr double kPre2000 = -100000;

// Newest download first: overdue, in time, due soon, dated after now,
// downloaded 92 days ago with a date before 2000, all gases disabled.
const QList<Detector> kFleet = {
    {"OVER", 1, {-40.0, -10.0, std::nullopt, std::nullopt, std::nullopt}},
    {"FINE", 2, {-5.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    {"SOON", 3, {-25.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    {"LATER", 4, {2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    {"OLD", 92, {kPre2000, -1.0, std::nullopt, std::nullopt, std::nullopt}},
    {"OFF", 93, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
};

// The exact backgrounds dueLists compares with CellBackColor; any other cell must have none of the
// three.
const QColor kRed(255, 0, 0), kOrange(255, 128, 0), kPink(255, 64, 224);

// Members are constructed in declaration order, so the prepared database, the scripted messages
// and the installed clock all exist before frmMain is constructed.
struct Rig {
    Rig() : use(&clock)
    {
        // With a 30-day limit, a slot dated 25 days ago has 5 days left, within these 7; the
        // records view then shows "Remaining 5 Day" in orange.
        Settings().LimitDays = 7;
        w.DatabasePath = modMain::DatabasePath();
        // Reads passwordAccepted at call time, so a test can change it after construction, as
        // deleteDetector does.
        w.services().AskPassword = [this] { return passwordAccepted; };
        // The window's defaults select the first view of both boxes.
        w.pages().history.optHistory[0]->setChecked(true);
        w.pages().history.optBumpHistory[0]->setChecked(true);
        // Drops whatever construction showed, so tests count only the messages their own steps
        // cause.
        messages.shown.clear();
    }
    const HistoryPageControls &c() const { return w.pages().history; }
    int rowsIn(const char *table)
    {
        DbSession db(modMain::DatabasePath());
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    PreparedDatabase db;
    km::ScriptedMessages messages;
    // Must be declared before use, because the constructor hands its address to use.
    km::ManualClock clock{kNow};
    km::ScopedClock use;
    frmMain w;
    bool passwordAccepted = true;
};

} // namespace

class TestHistoryPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A cell's text may be "date:N" (Now() plus N days) or "download:N" (Now() minus N days),
    // turned into GeneralDate text before comparing.
    void dueLists_data()
    {
        QTest::addColumn<bool>("bump");
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("column0"); // texts of column 0 below the header
        // (row, col, text, colour name or "" for none)
        QTest::addColumn<QList<QStringList>>("cells");
        const QString now = QStringLiteral("Now");
        // The need view numbers rows by fleet position, so FINE's 2 is skipped. OVER is red at -40
        // days past a 30-day limit, SOON orange with 5 days left, and LATER red because its date
        // is after now.
        QTest::newRow("calibration, need calibration")
            << false << 0 << QStringList{"1", "3", "4"}
            << QList<QStringList>{{"1", "1", "OVER", ""},        {"1", "4", "date:-40", "red"},
                                  {"1", "5", "date:-10", ""},    {"1", "6", "-----", ""},
                                  {"2", "4", "date:-25", "orange"}, {"3", "4", "date:2", "red"},
                                  {"0", "4", "G1O", ""},         {"0", "9", "Last Download", ""}};
        // OLD (row 5) shows its pre-2000 date as an empty cell and its 92-day-old download in
        // pink; OFF shows "-----" for a disabled slot.
        QTest::newRow("calibration, dates")
            << false << 1 << QStringList{"1", "2", "3", "4", "5", "6"}
            << QList<QStringList>{{"2", "4", "date:-5", ""},  {"5", "4", "", ""},       {"5", "9", "download:92", "pink"},
                                  {"6", "4", "-----", ""},    {"6", "8", "-----", ""},  {"1", "9", "download:1", ""},
                                  {"5", "2", "U1", ""}};
        // The records view has five rows per detector with the number only on the first, so SOON's
        // first slot is row 11 and OFF's is row 26. Both an overdue date and a date after now read
        // "Now" in red.
        QTest::newRow("calibration, records")
            << false << 2 << QStringList{"1", "", "", "", "", "2", "", "", "", "", "3", "", "", "", "", "4", "", "", "",
                                         "", "5", "", "", "", "", "6", "", "", "", ""}
            << QList<QStringList>{{"1", "4", "G1O", ""},   {"1", "5", "20.5", ""}, {"1", "8", now, "red"},
                                  {"3", "5", "-----", ""}, {"3", "8", "-----", ""}, {"11", "8", "Remaining 5 Day", "orange"},
                                  {"16", "8", now, "red"}, {"21", "8", "", ""},    {"26", "4", "G1O", ""},
                                  {"26", "5", "-----", ""}, {"0", "8", "Cal.Due(Days)", ""}};
        QTest::newRow("bump, need bump test") << true << 0 << QStringList{"1", "3", "4"}
                                              << QList<QStringList>{{"2", "4", "date:-25", "orange"}};
        QTest::newRow("bump, records")
            << true << 2 << QStringList{"1", "", "", "", "", "2", "", "", "", "", "3", "", "", "", "", "4", "", "", "",
                                        "", "5", "", "", "", "", "6", "", "", "", ""}
            << QList<QStringList>{{"1", "5", "20.5", ""}, {"1", "7", now, "red"}, {"0", "7", "Bump Test Due(Days)", ""}};
    }
    // Stores the whole fleet in both tables, selects the view, then builds; the view is chosen
    // before the build so that the build lays out that view.
    void dueLists()
    {
        QFETCH(bool, bump);
        QFETCH(int, view);
        QFETCH(QStringList, column0);
        QFETCH(QList<QStringList>, cells);
        Rig rig;
        QVERIFY(rig.db.isReady());
        for (const Detector &d : kFleet) {
            QVERIFY(Insert(QStringLiteral("cLatestHist"), d));
            QVERIFY(Insert(QStringLiteral("cLatestBumpHist"), d));
        }
        (bump ? rig.c().optBumpHistory : rig.c().optHistory)[size_t(view)]->setChecked(true);
        GridControl *grid = bump ? rig.c().vfgBumpHistory : rig.c().vfgHistory;
        rig.w.cmdInst_Click(3);
        QVERIFY(rig.messages.shown.isEmpty());
        // List views have 10 columns; the records view has 9 for calibration and 8 for bump, whose
        // due column is 7 instead of 8.
        QCOMPARE(grid->Cols(), view != 2 ? 10 : bump ? 8 : 9);
        QStringList got;
        // Starts at row 1 to skip the header row.
        for (int r = 1; r < grid->Rows(); ++r)
            got << grid->TextMatrix(r, 0);
        QCOMPARE(got, column0);
        for (const QStringList &cell : cells) {
            const int row = cell.at(0).toInt();
            const int col = cell.at(1).toInt();
            QString want = cell.at(2);
            if (want.startsWith(QLatin1String("date:")))
                want = modDate::GeneralDate(Now() + want.mid(5).toDouble());
            else if (want.startsWith(QLatin1String("download:")))
                want = modDate::GeneralDate(Now() - want.mid(9).toDouble());
            QCOMPARE(grid->TextMatrix(row, col), want);
            const QString colour = cell.at(3);
            const QColor back = grid->CellBackColor(row, col);
            if (colour == QLatin1String("red"))
                QCOMPARE(back, kRed);
            else if (colour == QLatin1String("orange"))
                QCOMPARE(back, kOrange);
            else if (colour == QLatin1String("pink"))
                QCOMPARE(back, kPink);
            else
                QVERIFY2(back != kRed && back != kOrange && back != kPink, qPrintable(cell.join(',')));
        }
    }

    // On empty tables one build shows the 5352/5353 message, leaves only the header row, sets
    // NoBumpHistory and hides the bump frame fraMenu42.
    void emptyTablesAndTheBumpBox()
    {
        Rig rig;
        QVERIFY(rig.db.isReady());
        rig.w.show();
        rig.w.cmdInst_Click(3);
        QCOMPARE(rig.messages.shown.size(), 1);
        QCOMPARE(rig.messages.shown.first().text, modMain::ResText(5352));
        QCOMPARE(rig.messages.shown.first().title, modMain::ResText(5353));
        QCOMPARE(rig.c().vfgHistory->Rows(), 1);
        QVERIFY(rig.w.NoBumpHistory);
        QVERIFY(rig.c().fraMenu42->isHidden());
        // Every calibration build says so again, the record view too.
        rig.c().optHistory[2]->setChecked(true);
        // Switching view rebuilds at once, so the message count rises to 2 with no further click.
        QCOMPARE(rig.messages.shown.size(), 2);
        QCOMPARE(rig.c().vfgHistory->TextMatrix(0, 8), QStringLiteral("Cal.Due(Days)"));
        QCOMPARE(rig.c().vfgHistory->Rows(), 1);
        // The print button is off in the records view and back on in the dates view.
        QVERIFY(!rig.c().cmdLastCal->isEnabled());
        rig.c().optHistory[1]->setChecked(true);
        QVERIFY(rig.c().cmdLastCal->isEnabled());

        // Bump tests stored later show the box again at the next build.
        QVERIFY(Insert(QStringLiteral("cLatestBumpHist"), kFleet.first()));
        // NoBumpHistory is reconsidered at every build, so one stored bump row brings the frame
        // back.
        rig.w.cmdInst_Click(3);
        QVERIFY(!rig.w.NoBumpHistory);
        QVERIFY(!rig.c().fraMenu42->isHidden());
        QCOMPARE(rig.c().vfgBumpHistory->TextMatrix(1, 1), QStringLiteral("OVER"));
    }

    void deleteDetector_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("password refused") << false << int(km::MsgAnswer::Yes) << 4;
        QTest::newRow("No") << true << int(km::MsgAnswer::No) << 4;
        // Both stations of the serial number and user go; the apostrophe's
        // look-alike and another user stay.
        QTest::newRow("Yes") << true << int(km::MsgAnswer::Yes) << 2;
    }
    void deleteDetector()
    {
        QFETCH(bool, accepted);
        QFETCH(int, answer);
        QFETCH(int, rowsLeft);
        Rig rig;
        QVERIFY(rig.db.isReady());
        const std::array<std::optional<double>, 5> due{-40.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        // Four rows: the same serial twice for U1 at ST1 and ST2, again for U2, and serial "A" for
        // U1.
        QVERIFY(Insert(QStringLiteral("cLatestHist"), {"A'B", 1, due, "ST1", "U1"}));
        QVERIFY(Insert(QStringLiteral("cLatestHist"), {"A'B", 2, due, "ST2", "U1"}));
        QVERIFY(Insert(QStringLiteral("cLatestHist"), {"A'B", 3, due, "ST1", "U2"}));
        QVERIFY(Insert(QStringLiteral("cLatestHist"), {"A", 4, due, "ST1", "U1"}));
        rig.passwordAccepted = accepted;
        rig.messages.answers = {km::MsgAnswer(answer)};
        rig.w.cmdInst_Click(3);
        GridControl *grid = rig.c().vfgHistory;
        // Selects the first data row; the menu action deletes by that row.
        grid->setRow(1);
        rig.c().mnuHistDel->trigger();
        QCOMPARE(rig.rowsIn("cLatestHist"), rowsLeft);
        if (accepted) {
            // With the password accepted, the last message carries the serial whether the scripted
            // answer is Yes or No.
            QCOMPARE(rig.messages.shown.last().text, modMain::ResText(5357, QStringLiteral("A'B")));
            QCOMPARE(rig.messages.shown.last().title, modMain::ResText(5358));
        } else {
            QVERIFY(rig.messages.shown.isEmpty());
        }
        // The grid is rebuilt in every case, so its row count is the rows left plus the header.
        QCOMPARE(grid->Rows(), rowsLeft + 1); // rebuilt after deleting
    }

    void deletingTheLastBumpRowHidesItsBox()
    {
        Rig rig;
        QVERIFY(rig.db.isReady());
        QVERIFY(Insert(QStringLiteral("cLatestHist"), kFleet.first()));
        QVERIFY(Insert(QStringLiteral("cLatestBumpHist"), kFleet.first()));
        // The window is shown so that isHidden reflects the page's own choice for fraMenu42.
        rig.w.show();
        rig.w.cmdInst_Click(3);
        QVERIFY(!rig.c().fraMenu42->isHidden());
        rig.c().vfgBumpHistory->setRow(1);
        rig.c().mnuBumpHistDel->trigger();
        QCOMPARE(rig.messages.shown.last().text, modMain::ResText(5382, QStringLiteral("OVER")));
        QCOMPARE(rig.rowsIn("cLatestBumpHist"), 0);
        // Deleting a bump row leaves the calibration table alone.
        QCOMPARE(rig.rowsIn("cLatestHist"), 1);
        QVERIFY(rig.w.NoBumpHistory);
        QVERIFY(rig.c().fraMenu42->isHidden());
    }

    void menuOnlyInListViewsAndFailedDeleteReported()
    {
        Rig rig;
        QVERIFY(rig.db.isReady());
        QVERIFY(Insert(QStringLiteral("cLatestHist"), kFleet.first()));
        rig.w.show();
        rig.w.cmdInst_Click(3);
        GridControl *grid = rig.c().vfgHistory;
        // A right-click in a list view opens the delete popup; it is hidden before the next click
        // so that the records-view check sees a fresh state.
        Q_EMIT grid->MouseDown(Qt::RightButton, 1, 1);
        QVERIFY(rig.c().mnuHistDels->isVisible());
        rig.c().mnuHistDels->hide();
        rig.c().optHistory[2]->setChecked(true);
        Q_EMIT grid->MouseDown(Qt::RightButton, 1, 1);
        QVERIFY(!rig.c().mnuHistDels->isVisible());

        // A delete the database refuses is reported; the row stays and the list is rebuilt.
        rig.c().optHistory[1]->setChecked(true);
        {
            // The session lives in its own block, so it is closed before the page runs its delete.
            DbSession db(modMain::DatabasePath());
            // The trigger aborts every DELETE on cLatestHist with the text "kept", which the page
            // must show in its error message.
            QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON cLatestHist "
                                           "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
        }
        grid->setRow(1);
        rig.c().mnuHistDel->trigger();
        QCOMPARE(rig.rowsIn("cLatestHist"), 1);
        QVERIFY(rig.messages.shown.last().text.contains(QStringLiteral("kept")));
        QCOMPARE(rig.messages.shown.last().title, modMain::ResText(5387));
        // The rebuilt dates view still lists OVER in row 1.
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("OVER"));
    }
};

KM_TEST_MAIN_CLASS(TestHistoryPage)
#include "tst_HistoryPage.moc"
