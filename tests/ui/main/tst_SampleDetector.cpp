/*
 * Checks the database and windows that importing the sample detector's image produces. init starts
 * a SampleImport before each test and cleanup stops it, so each test reads a freshly imported
 * database through modMain::DatabasePath(). One test lists the log kinds and event codes. Another
 * compares each trend head with the rows read back from its trend file. A data-driven test clicks
 * a WARNING or ALARM cell and reads the alarm time from the modal detail window. Each test ends by
 * requiring that no message box was shown.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "logs/trend/TrendStore.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "support/ModalPoll.h"
#include "support/SiteImages.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "SampleImport.h"
#include "TreeClicks.h"
#include "ui/detail/frmIntermittence.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

namespace {

// Turns a span in days into whole seconds, rounded to nearest so that floating error in a day
// value cannot shift it by one: 0.5 days gives 43200.
qint64 Seconds(double days) { return std::llround(days * 86400.0); }

} // namespace

// The sample detector the emulator serves, imported as a user imports a
// memory image: a plausible detector that fills every page.
class TestSampleDetector : public QObject {
    Q_OBJECT
private:
    // The import fixture; tests reach its main window through w and its scripted message boxes
    // through msgs.
    SampleImport m_s;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_s.start());
    }
    void cleanup()
    {
        m_s.stop();
    }

    void holdsEveryLogKind()
    {
        DbSession db(modMain::DatabasePath());
        QSet<int> kinds;
        QSqlQuery q = db.select(QStringLiteral("SELECT DISTINCT Types FROM Log_head"));
        while (q.next())
            kinds << q.value(0).toInt();
        // Interval, alarm and bar-hole trends, calibration and bump tests,
        // alarm, trouble and power events, snapshots and leak checks.
        QCOMPARE(kinds, (QSet<int>{1, 2, 3, 5, 6, 7, 9, 10, 11, 13}));
        // Each code must appear at least once as Gas1Event, and the code is named in the failure
        // message.
        for (const int code : {-103, -104, -173, -175}) // warning, alarm, unit changes
            QVERIFY2(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Interval_Event WHERE Gas1Event = ?"), {code})
                             .toInt() > 0,
                     qPrintable(QString::number(code)));
        QVERIFY(m_s.msgs->shown.isEmpty());
    }

    // Every trend's head says what its samples hold: their count, the last
    // sample's time, each gas's maximum, minimum and average; its levels
    // lie within the full scale, the warning below the alarm.
    void headsMatchTheirRows()
    {
        DbSession db(modMain::DatabasePath());
        QSqlQuery q = db.select(QStringLiteral("SELECT * FROM Log_head WHERE Types IN (1, 9) ORDER BY SeqNo"));
        int logs = 0;
        while (q.next()) {
            ++logs;
            const QString name = q.value(QStringLiteral("Names")).toString();
            QList<modTrendFile::TrendRecord> rows;
            QString why;
            QVERIFY2(trendstore::ReadTrendFile(
                         modTrendFile::TrendFilePath(q.value(QStringLiteral("FolderID")).toString(), name), rows, &why),
                     qPrintable(why));
            // The record count holds the events too.
            const int events = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Interval_Event WHERE RelNo = ?"),
                                         {q.value(QStringLiteral("SeqNo"))})
                                   .toInt();
            // Dcount counts the trend's rows plus the Interval_Event rows linked to the head by
            // RelNo.
            QCOMPARE(q.value(QStringLiteral("Dcount")).toInt(), rows.size() + events);
            const double dates = q.value(QStringLiteral("Dates")).toDouble();
            const int interval = q.value(QStringLiteral("Interval")).toInt();
            // The first sample lies one interval after the head's Dates. With Dates 1.0 days and
            // Interval 60, the first row's Date is 1.0 + 60/86400.
            QCOMPARE(Seconds(rows.first().Date - dates), qint64(interval));
            QCOMPARE(Seconds(q.value(QStringLiteral("Last")).toDouble()), Seconds(rows.last().Date));
            for (int g = 1; g <= 5; ++g) {
                auto col = [&](const char *what) { return q.value(QStringLiteral("Gas%1%2").arg(g).arg(what)); };
                // A disabled gas keeps no figures to check.
                if (col("Enable").toInt() == 0)
                    continue;
                double sum = 0;
                // Strict comparisons keep the first index of each extreme, so MaxDate must match
                // the time of the first maximum.
                int maxAt = 0, minAt = 0;
                for (int i = 0; i < rows.size(); ++i) {
                    const float v = rows[i].Values[size_t(g - 1)];
                    sum += v;
                    if (v > rows[maxAt].Values[size_t(g - 1)])
                        maxAt = i;
                    if (v < rows[minAt].Values[size_t(g - 1)])
                        minAt = i;
                }
                const QString where = name + QStringLiteral(" gas %1").arg(g);
                QCOMPARE(col("Max").toFloat(), rows[maxAt].Values[size_t(g - 1)]);
                QCOMPARE(col("Min").toFloat(), rows[minAt].Values[size_t(g - 1)]);
                QCOMPARE(Seconds(col("MaxDate").toDouble()), Seconds(rows[maxAt].Date));
                // The stored average may differ from the computed mean by half the gas's Desit
                // step plus 1e-4: a step of 0.1 allows 0.0501.
                QVERIFY2(std::abs(col("Avr").toDouble() - sum / rows.size()) <= col("Desit").toDouble() / 2 + 1e-4,
                         qPrintable(where));
                QVERIFY2(col("Warning").toFloat() < col("Alarm").toFloat(), qPrintable(where));
                QVERIFY2(col("Alarm").toFloat() <= col("Full").toFloat(), qPrintable(where));
            }
        }
        // Thirty trends of types 1 and 9 are expected in all.
        QCOMPARE(logs, 30);
    }

    // A WARNING or ALARM cell of an interval trend opens the alarm trend
    // recorded at that alarm in the detail window.
    void eventOpensTheDetailWindow_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("WARNING") << QStringLiteral("WARNING");
        QTest::newRow("ALARM") << QStringLiteral("ALARM");
    }
    void eventOpensTheDetailWindow()
    {
        QFETCH(QString, event);
        DbSession db(modMain::DatabasePath());
        // Takes the interval trend with the earliest start among those whose events include code
        // -104.
        QSqlQuery q = db.select(QStringLiteral("SELECT h.Names, h.Dates, h.Last FROM Log_head h JOIN Interval_Event e "
                                               "ON e.RelNo = h.SeqNo WHERE e.Gas1Event = -104 ORDER BY h.Dates"));
        QVERIFY(q.next());
        const QString logName = q.value(0).toString();
        // The alarm trend (Types 2) whose start falls within that interval trend's span.
        const double alarm = db.scalar(QStringLiteral("SELECT Dates FROM Log_head WHERE Types = 2 AND Dates >= ? "
                                                      "AND Dates <= ?"),
                                       {q.value(1), q.value(2)})
                                 .toDouble();
        QVERIFY(alarm > 0);

        // The log as a user finds it, then View Data.
        QVERIFY(m_s.selectLog(logName));
        const PageControls &p = m_s.w->pages();
        QTest::mouseClick(p.data.cmdDetail, Qt::LeftButton);
        QCOMPARE(m_s.w->visiblePage(), 3);

        GridControl *g = p.browse.vfgBrowse;
        // Row 0 is the header, so the search starts at row 1 and stops at the first row whose
        // third column shows the event.
        int row = -1;
        for (int r = 1; r < g->Rows() && row < 0; ++r)
            if (g->TextMatrix(r, 2) == event)
                row = r;
        QVERIFY(row > 0);
        QString alarmMoment;
        // The handler is registered before the click, because the click opens the modal window and
        // blocks. It reads that cell, then clicks cmdBrowse[4], and afterwards no modal may remain
        // active.
        WhenModalShown<detail::frmIntermittence>([&](detail::frmIntermittence *d) {
            alarmMoment = d->vfgBrowse->TextMatrix(361, 1);
            QTest::mouseClick(d->cmdBrowse[4], Qt::LeftButton);
        });
        const QModelIndex at = g->model()->index(row, 2);
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        // The cell must show the alarm trend's start as modDate formats dates.
        QCOMPARE(alarmMoment, modDate::GeneralDate(alarm));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m_s.msgs->shown.isEmpty());
    }
};

KM_TEST_MAIN_CLASS(TestSampleDetector)
#include "tst_SampleDetector.moc"
