/*
 * Prints due lists, histories, snapshots and trends with texts wider than their columns, and
 * inspects the cells the job draws. A printcells::CellLog made before GoPrinter is read afterwards
 * for that job's cells. Misfits flags any cell that overflows, shrinks too far, or is cut wrongly.
 * One PrintRig is built in initTestCase and shared by all tests, and Print resets it before each
 * job. The test grid is refilled by FillGrid every time, so earlier rows never leak into a later
 * print.
 */
#include "CellFit.h"
#include "PrintRig.h"

#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "logs/snapshot_history/clsSnapShot.h"
#include "logs/trend/clsInterval.h"
#include "support/TestRegistry.h"

#include <QLocale>
#include <QTest>

using modMain::Language;
using modMain::ResText;

namespace {

// Every date in these tables is this base plus an offset: whole days for due cells and history
// records, and n/1440 of a day (minutes) for the table rows.
constexpr double kFirstDate = 45611.39583; // 15 Nov 2024 09:30:00

// A due list as the history page shows it: ten columns, a date in every due
// cell and in the last download, dates in the form of the language's locale.
void DueGrid(GridControl &grid, int rows, bool shortTexts)
{
    // Dates use the Japanese locale only while the program language is Japanese, otherwise the C
    // locale, so their width matches what that language prints.
    const QLocale locale(modMain::LanguageInUse() == Language::Japanese ? QLocale::Japanese : QLocale::c());
    // ResText 5661 takes the gas titles as arguments and returns the column heads joined by '|'.
    const QStringList heads =
        ResText(5661, QStringLiteral("CH4(100%LEL)"), QStringLiteral("OXY(25.0vol%)"), QStringLiteral("H2S(30.0ppm)"),
                QStringLiteral("CO(500ppm)"), QStringLiteral("----(---)"))
            .split(QLatin1Char('|'));
    QList<QStringList> data;
    for (int r = 1; r <= rows; ++r) {
        // The first four fields are row number, serial, user and station; columns 4 to 9 hold row
        // r's dates at base + r + c days, so row 1, column 4 is base + 5. With shortTexts each
        // date becomes "x", the narrowest text.
        QStringList row{QString::number(r), QStringLiteral("SN%1").arg(100000 + r), QStringLiteral("USER-%1").arg(r),
                        QStringLiteral("STATION-%1").arg(r)};
        for (int c = 4; c < 10; ++c)
            row << (shortTexts ? QStringLiteral("x") : modDate::GeneralDate(kFirstDate + r + c, locale));
        data << row;
    }
    FillGrid(grid, heads, data);
}

// A history log of four gases with full scales and units, one record a day;
// with short texts the gases are named "A".."D" and read in "u".
qint64 History(PrintRig &rig, int kind, int records, bool shortTexts)
{
    // The new head row's key becomes the print's SeqNo and ties every inserted record to it.
    const qint64 key = rig.AddLogHead(kind);
    auto text = [shortTexts](const char *s, const char *brief) {
        return QString::fromLatin1(shortTexts ? brief : s);
    };
    rig.Exec(QStringLiteral("UPDATE Log_head SET Gas1Name = ?, Gas1Full = ?, Gas1Point = ?, Gas1Unit = ?, "
                            "Gas2Name = ?, Gas2Full = ?, Gas2Point = ?, Gas2Unit = ?, "
                            "Gas3Name = ?, Gas3Full = ?, Gas3Point = ?, Gas3Unit = ?, "
                            "Gas4Name = ?, Gas4Full = ?, Gas4Point = ?, Gas4Unit = ? WHERE SeqNo = ?"),
             {text("CH4", "A"), 100.0, 0, text("%LEL", "u"), text("OXY", "B"), 25.0, 1, text("vol%", "u"),
              text("H2S", "C"), 30.0, 1, text("ppm", "u"), text("CO", "D"), 500.0, 0, text("ppm", "u"), key});
    // Bump histories go to the Bump table, other histories to cHistory, with identical readings
    // for every record.
    const bool bump = kind == PrintKind::BumpHistory;
    for (int i = 0; i < records; ++i)
        rig.Exec(QStringLiteral("INSERT INTO %1 (RelNo, Dates, Gas1Before, Gas1After, Gas2Before, Gas2After, "
                                "Gas3Before, Gas3After, Gas4Before, Gas4After) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(bump ? QStringLiteral("Bump") : QStringLiteral("cHistory")),
                 {key, kFirstDate + i, 48.0, 50.0, 20.5, 20.9, 24.5, 25.0, 488.0, 500.0});
    // Judges are set only for bump records, and for every record of this log at once.
    if (bump)
        rig.Exec(QStringLiteral("UPDATE Bump SET Gas1Judge = 2, Gas2Judge = 2, Gas3Judge = 1, Gas4Judge = 2 WHERE RelNo = ?"),
                 {key});
    return key;
}

// The column heads of the snapshot table (eight columns) and of the trend
// table (six).
QStringList SnapHeads()
{
    // Snapshot rows carry number, user, station, date and four readings, filling all eight heads;
    // trend rows drop user and station, filling six.
    return {QStringLiteral("No."), QStringLiteral("User ID"), QStringLiteral("Station ID"), QStringLiteral("Date"),
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
}
QStringList TrendHeads()
{
    return {QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
            QStringLiteral("D")};
}

} // namespace

class TestPrintFit : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintRig> m_rig;
    GridControl m_grid;

    // Prints a due list or a history in the language; the cells drawn.
    QList<printcells::DrawnCell> Print(int kind, bool japanese, int rows, bool shortTexts = false)
    {
        // The language is set before the reset and the fill, so both ResText heads and date locale
        // follow it.
        modMain::SetLanguage(japanese ? Language::Japanese : Language::English);
        PrintRig &rig = *m_rig;
        // Reset removes the previous PDF and messages, so pages() and messages.shown describe only
        // this job.
        rig.Reset();
        frmPrint &f = rig.form;
        f.DataType = kind;
        f.PrintType = 0;
        f.ModelName = QString::fromLatin1(PrintRig::Model);
        f.frmObj = &m_grid;
        if (kind == PrintKind::CalibrationDueList || kind == PrintKind::BumpDueList)
            DueGrid(m_grid, rows, shortTexts);
        else
            f.SeqNo = History(rig, kind, rows, shortTexts);
        printcells::CellLog log;
        // A failed job does not stop the test; its messages are logged, and callers check
        // messages.shown themselves.
        if (!f.GoPrinter())
            qWarning() << rig.messages.texts();
        return log.cells;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_rig = std::make_unique<PrintRig>();
        QVERIFY(m_rig->db.isReady());
    }
    void cleanupTestCase()
    {
        // The rig is destroyed before the language returns to English, so nothing later runs under
        // Japanese.
        m_rig.reset();
        modMain::SetLanguage(Language::English);
    }

    // Dates wider than a gas column, gas titles and row labels: every text
    // stays in its cell, smaller where it must, and a date is never cut.
    void everyTextStaysInItsCell_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("shrunk"); // a text that only fits smaller
        for (bool ja : {false, true}) {
            const char *lang = ja ? "Japanese" : "English";
            // For the calibration list the expected shrunk text is row 1, column 4 (base + 1 + 4);
            // for the bump list it is row 1, column 9 (base + 1 + 9).
            QTest::addRow("calibration due list, %s", lang)
                << int(PrintKind::CalibrationDueList) << ja
                << modDate::GeneralDate(kFirstDate + 1 + 4, ja ? QLocale(QLocale::Japanese) : QLocale::c());
            QTest::addRow("bump due list, %s", lang)
                << int(PrintKind::BumpDueList) << ja
                << modDate::GeneralDate(kFirstDate + 1 + 9, ja ? QLocale(QLocale::Japanese) : QLocale::c());
            // History rows use the first record's date, formatted without a locale argument.
            QTest::addRow("calibration history, %s", lang)
                << int(PrintKind::CalibrationHistory) << ja << modDate::GeneralDate(kFirstDate);
            QTest::addRow("bump history, %s", lang) << int(PrintKind::BumpHistory) << ja << modDate::GeneralDate(kFirstDate);
        }
    }
    void everyTextStaysInItsCell()
    {
        QFETCH(int, kind);
        QFETCH(bool, japanese);
        QFETCH(QString, shrunk);
        const QList<printcells::DrawnCell> cells = Print(kind, japanese, 3);
        QVERIFY2(m_rig->messages.shown.isEmpty(), qPrintable(m_rig->messages.texts().join(QLatin1Char('\n'))));
        // More than 20 cells shows the table itself was drawn, not only page heads.
        QVERIFY(cells.size() > 20);
        const QStringList bad = Misfits(cells);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        bool seen = false;
        for (const printcells::DrawnCell &c : cells) {
            // Every drawn copy of the shrunk text must be whole; seen fails the test if it was
            // never drawn at all.
            if (c.whole != shrunk)
                continue;
            seen = true;
            QCOMPARE(c.text, shrunk);
        }
        QVERIFY2(seen, qPrintable(shrunk));
    }

    // Row numbers past 999 in the narrow first column, dates and readings
    // print whole, smaller where they must; a name too long for its column
    // is still cut.
    void numbersPrintWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("snapshots") << int(PrintKind::SnapShot);
        QTest::newRow("interval trend") << int(PrintKind::IntervalTrend);
    }
    void numbersPrintWhole()
    {
        QFETCH(int, kind);
        const QString name = QStringLiteral("OPERATOR-OF-THE-NIGHT-SHIFT-AT-THE-NORTH-GATE");
        // The numbers run from three to five digits, past what the narrow first column holds at
        // full size.
        const QList<int> numbers{999, 1000, 1099, 1500, 7599, 7600, 10000, 99999};
        const bool snap = kind == PrintKind::SnapShot;
        QList<QStringList> rows;
        for (int n : numbers) {
            QStringList row{QString::number(n)};
            if (snap)
                row << name << QStringLiteral("STATION");
            row << modDate::GeneralDate(kFirstDate + n / 1440.0);
            for (int g = 0; g < 4; ++g)
                row << QStringLiteral("%1.5 ppm").arg(10000 + n);
            rows << row;
        }
        FillGrid(m_grid, snap ? SnapHeads() : TrendHeads(), rows);
        PrintRig &rig = *m_rig;
        rig.Reset();
        clsSnapShot snapLog;
        clsInterval interval;
        frmPrint &f = rig.form;
        f.DataType = kind;
        f.PrintType = 0;
        f.SnapData = &snapLog;
        f.IntervalData = &interval;
        f.frmObj = &m_grid;
        printcells::CellLog log;
        QVERIFY(f.GoPrinter());
        QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(QLatin1Char('\n'))));
        const QStringList bad = Misfits(log.cells);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        // Each listed text is ticked off at its first drawn copy; later copies are skipped because
        // they are no longer listed.
        QStringList missing{name};
        for (int n : numbers)
            missing << QString::number(n);
        for (const printcells::DrawnCell &c : log.cells) {
            if (!missing.contains(c.whole))
                continue;
            missing.removeOne(c.whole);
            // The long name must be cut with a trailing ellipsis; every row number must be drawn
            // whole.
            if (c.whole == name)
                QVERIFY2(c.text.endsWith(QChar(0x2026)), qPrintable(c.text));
            else
                QCOMPARE(c.text, c.whole);
        }
        // Trend heads have no user column, so only there the name is expected to stay unseen.
        QCOMPARE(missing, snap ? QStringList() : QStringList{name});
    }

    // Fitting changes no row and no page: long texts print on the same lines
    // and pages as short ones.
    void rowsAndPagesStay_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // The last column is the page count expected for both short and long texts.
        QTest::newRow("due list") << int(PrintKind::CalibrationDueList) << 60 << 2;
        QTest::newRow("bump history") << int(PrintKind::BumpHistory) << 40 << 3;
    }
    void rowsAndPagesStay()
    {
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(int, pages);
        // Where the rows stand: the page and line of every row number, which
        // prints whole either way.
        auto numbers = [](const QList<printcells::DrawnCell> &cells) {
            QList<QPair<int, float>> at;
            for (const printcells::DrawnCell &c : cells) {
                bool number = false;
                c.whole.toInt(&number);
                if (number && c.x < 1440)
                    at << qMakePair(c.page, c.top);
            }
            return at;
        };
        // The short-text print runs first to fix the page count and row positions that the
        // long-text print must repeat.
        const QList<printcells::DrawnCell> plain = Print(kind, false, rows, true);
        const int plainPages = int(m_rig->pages().size());
        const QList<printcells::DrawnCell> fitted = Print(kind, false, rows, false);
        QCOMPARE(int(m_rig->pages().size()), plainPages);
        QCOMPARE(plainPages, pages);
        // Exactly rows row numbers are found, so no row was lost or split by fitting.
        QCOMPARE(numbers(fitted).size(), rows);
        QCOMPARE(numbers(fitted), numbers(plain));
    }
};

KM_TEST_MAIN_CLASS(TestPrintFit)
#include "tst_PrintFit.moc"
