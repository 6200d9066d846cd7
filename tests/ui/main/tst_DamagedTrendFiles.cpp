/*
 * Checks that a trend file damaged on disk after its log was stored is reported, and that the
 * program keeps running when the log is opened from the Data page. FindLog reads a log's name,
 * file path and date span from Log_head. Records reads the file back before and after DamageFile
 * alters it. Each data row then opens the log through the main window of the SampleImport fixture.
 * The expected message text is chosen from the kind of damage and from the record counts read
 * before and after.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modTrendFile.h"
#include "graph/uclTvqGraph.h"
#include "logs/trend/TrendStore.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "support/SiteImages.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "SampleImport.h"
#include "TreeClicks.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

namespace {

// Columns of one Log_head row. When no row matches, name stays empty, which callers treat as "not
// found".
struct StoredLog {
    QString name;
    QString path; // its trend file
    // Dates and Last bound the log's span. detailWindowOfADamagedAlarmTrend uses them to find an
    // alarm trend inside that span.
    double dates = 0;
    double last = 0;
};

// The stored trend log of the kind with the most records (an interval trend
// whose first gas has an ALARM event, when alarmEvent is set).
StoredLog FindLog(int types, bool alarmEvent = false)
{
    DbSession db(modMain::DatabasePath());
    QSqlQuery q = db.select(alarmEvent ? QStringLiteral("SELECT h.Names, h.FolderID, h.Dates, h.Last FROM Log_head h "
                                                        "JOIN Interval_Event e ON e.RelNo = h.SeqNo "
                                                        "WHERE h.Types = ? AND e.Gas1Event = -104 ORDER BY h.Dates")
                                       : QStringLiteral("SELECT Names, FolderID, Dates, Last FROM Log_head "
                                                        "WHERE Types = ? ORDER BY Dcount DESC, SeqNo"),
                            {types});
    // Only the first row in the query's order is taken, so the choice of log depends on the ORDER
    // BY clause.
    StoredLog log;
    if (q.next()) {
        log.name = q.value(0).toString();
        log.path = modTrendFile::TrendFilePath(q.value(1).toString(), log.name);
        log.dates = q.value(2).toDouble();
        log.last = q.value(3).toDouble();
    }
    return log;
}

QList<modTrendFile::TrendRecord> Records(const QString &path)
{
    QList<modTrendFile::TrendRecord> rows;
    QString why;
    // A failed read is not fatal here: the reason is logged and the list is returned either way,
    // because the tests compare counts taken from damaged files.
    if (!trendstore::ReadTrendFile(path, rows, &why))
        qWarning() << why;
    return rows;
}

enum class Damage { FarDate, RandomBytes, Short, CutInLastRecord, StrayBytes, ThirteenBytes, Empty };

// Damages a trend file on disk as a failing disk or a careless hand would.
bool DamageFile(const QString &path, Damage damage)
{
    QFile f(path);
    switch (damage) {
    case Damage::FarDate: // record 2 dated 1899-12-30, with a reading that differs
        return f.open(QIODevice::ReadWrite) && modTrendFile::PutTrendValue(2, f, 1, 77.0f, 0.0);
    case Damage::RandomBytes: {
        // The size is taken before the truncating open, so the random content keeps the original
        // length.
        const qint64 size = f.size();
        QByteArray bytes(size, Qt::Uninitialized);
        // A fixed seed makes every run write the same bytes, so a failure can be reproduced.
        QRandomGenerator random(4711);
        for (char &c : bytes)
            c = char(random.bounded(256));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == size;
    }
    case Damage::Short:
        return f.resize(10 * modTrendFile::RecordSize);
    case Damage::CutInLastRecord: // half of the last record's second value cut off
        return f.resize(f.size() - 14);
    case Damage::StrayBytes: // a part of a record after the last one
        return f.resize(f.size() + 5);
    case Damage::ThirteenBytes:
        return f.resize(13);
    case Damage::Empty:
        return f.resize(0);
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace

// Trend files damaged after they were stored: opening their logs from the
// Data page, as a user does, says what is wrong and the program goes on.
class TestDamagedTrendFiles : public QObject {
    Q_OBJECT
private:
    // Qt runs init and cleanup around every test function and every data row, so each row starts
    // and stops this fixture.
    SampleImport m_s;

    // Collected once so that the same list serves both the contains check and the failure
    // printout.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto &s : m_s.msgs->shown)
            texts << s.text;
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_s.start());
        QVERIFY(m_s.msgs->shown.isEmpty());
    }
    void cleanup()
    {
        m_s.stop();
    }

    void openedFromTheDataPage_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("damageCode");
        QTest::newRow("interval trend, a sample dated 1899") << 1 << int(Damage::FarDate);
        QTest::newRow("alarm trend, a sample dated 1899") << 2 << int(Damage::FarDate);
        QTest::newRow("interval trend, random bytes") << 1 << int(Damage::RandomBytes);
        QTest::newRow("alarm trend, random bytes") << 2 << int(Damage::RandomBytes);
        QTest::newRow("interval trend, ten records left") << 1 << int(Damage::Short);
        QTest::newRow("alarm trend, ten records left") << 2 << int(Damage::Short);
        QTest::newRow("interval trend, cut inside its last record") << 1 << int(Damage::CutInLastRecord);
        QTest::newRow("alarm trend, cut inside its last record") << 2 << int(Damage::CutInLastRecord);
        QTest::newRow("interval trend, stray bytes after its last record") << 1 << int(Damage::StrayBytes);
        QTest::newRow("interval trend, 13 bytes") << 1 << int(Damage::ThirteenBytes);
        QTest::newRow("alarm trend, empty") << 2 << int(Damage::Empty);
    }
    void openedFromTheDataPage()
    {
        QFETCH(int, types);
        QFETCH(int, damageCode);
        const auto damage = Damage(damageCode);
        const StoredLog log = FindLog(types);
        QVERIFY(!log.name.isEmpty());
        const QList<modTrendFile::TrendRecord> whole = Records(log.path);
        // With ten records or fewer, Short would not lose any, and the expected text would switch
        // branches.
        QVERIFY(whole.size() > 10);
        QVERIFY(DamageFile(log.path, damage));
        const QList<modTrendFile::TrendRecord> held = Records(log.path);

        const PageControls &p = m_s.w->pages();
        QVERIFY(m_s.selectLog(log.name));
        QTest::mouseClick(p.data.cmdDetail, Qt::LeftButton);

        // These damages change the file's length. FarDate and RandomBytes keep the size and only
        // alter the content.
        const bool isShort = damage == Damage::Short || damage == Damage::CutInLastRecord ||
                             damage == Damage::StrayBytes || damage == Damage::ThirteenBytes || damage == Damage::Empty;
        // If fewer rows are read than before, for example 10 of 50, the text carries both counts.
        // Otherwise it carries only the count read.
        const QString said = !isShort                     ? modMain::ResText(20018, log.path)
                             : held.size() < whole.size() ? modMain::ResText(20019, log.path, held.size(), whole.size())
                                                          : modMain::ResText(20021, log.path, held.size());
        QVERIFY2(shownTexts().contains(said), qPrintable(shownTexts().join(QLatin1Char('\n'))));
        QCOMPARE(m_s.msgs->shown.size(), 1);
        QVERIFY(m_s.w->isVisible());
        // No modal box may be left open, since it would block the user.
        QVERIFY(!QApplication::activeModalWidget());
        if (!isShort) {
            // The load ended: the Data page stays, and the next log opens.
            QCOMPARE(m_s.w->visiblePage(), 2);
            // Opening a log of the other type shows the program still loads logs. The message
            // count must stay at one.
            const StoredLog other = FindLog(types == 1 ? 2 : 1);
            QVERIFY(m_s.selectLog(other.name));
            QTest::mouseClick(p.data.cmdDetail, Qt::LeftButton);
            QCOMPARE(m_s.w->visiblePage(), 3);
            QCOMPARE(m_s.msgs->shown.size(), 1);
            return;
        }
        // Length damage still opens the Log Browse page with what could be read.
        QCOMPARE(m_s.w->visiblePage(), 3);
        QRadioButton *graphMode = p.browse.optBrowse[1];
        // The graph mode is offered only when some records remain, so the Empty row ends here.
        QCOMPARE(graphMode->isEnabled(), !held.isEmpty());
        if (held.isEmpty())
            return;
        // The graph shows the samples the file holds, the first to the last.
        QTest::mouseClick(graphMode, Qt::LeftButton);
        const uclTvqGraph *graph = p.browse.tvqGraph;
        QVERIFY(graph->isVisible());
        QVERIFY(graph->SampleCount() > 1);
        // Only alarm trends must show every record as a sample. Interval trends are checked by
        // their first and last dates.
        if (types == 2)
            QCOMPARE(graph->SampleCount(), qint16(held.size()));
        QCOMPARE(graph->valueX(0), held.first().Date);
        QCOMPARE(graph->valueX(graph->SampleCount() - 1), held.last().Date);
    }

    // The detail window the jump from an ALARM event opens, on an alarm
    // trend whose file was damaged: it says so and does not open.
    void detailWindowOfADamagedAlarmTrend()
    {
        const StoredLog interval = FindLog(1, true);
        QVERIFY(!interval.name.isEmpty());
        DbSession db(modMain::DatabasePath());
        // Looks for an alarm trend whose start falls within the interval log's span, which the
        // ALARM row's jump is expected to reach.
        QSqlQuery q = db.select(QStringLiteral("SELECT Names, FolderID FROM Log_head WHERE Types = 2 AND Dates >= ? "
                                               "AND Dates <= ?"),
                                {interval.dates, interval.last});
        QVERIFY(q.next());
        const QString alarmPath = modTrendFile::TrendFilePath(q.value(1).toString(), q.value(0).toString());
        QVERIFY(DamageFile(alarmPath, Damage::FarDate));

        const PageControls &p = m_s.w->pages();
        QVERIFY(m_s.selectLog(interval.name));
        QTest::mouseClick(p.data.cmdDetail, Qt::LeftButton);
        QCOMPARE(m_s.w->visiblePage(), 3);
        QTest::mouseClick(p.browse.optBrowse[0], Qt::LeftButton); // Table
        GridControl *g = p.browse.vfgBrowse;
        int row = -1;
        // Scanning starts at row 1, and row < 0 stops it at the first ALARM row.
        for (int r = 1; r < g->Rows() && row < 0; ++r)
            if (g->TextMatrix(r, 2) == QLatin1String("ALARM"))
                row = r;
        QVERIFY(row > 0);
        const QModelIndex at = g->model()->index(row, 2);
        // The cell is scrolled into view first, so that its visual rectangle lies inside the
        // viewport the click is sent to.
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        // Exactly one message, naming the damaged alarm file rather than the interval log that was
        // opened.
        QCOMPARE(shownTexts(), QStringList{modMain::ResText(20018, alarmPath)});
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m_s.w->isVisible());
        QCOMPARE(m_s.w->visiblePage(), 3);
    }
};

KM_TEST_MAIN_CLASS(TestDamagedTrendFiles)
#include "tst_DamagedTrendFiles.moc"
