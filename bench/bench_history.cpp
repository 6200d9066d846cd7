// Build time of the Calibration History page's due lists with 1,000
// detectors in cLatestHist and cLatestBumpHist (dates spread over two years),
// each list in each of its three views, on the real main window offscreen;
// and the time of one calibration report's lookup and store. The lists read
// only their own tables, so no logs are stored beside them.
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "support/PreparedDatabase.h"
#include "ui/common/PageControls.h"
#include "ui/history/CertificateStore.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QThread>

#include <cstdio>

namespace {

// The number of rows written into each of the two history tables.
constexpr int kDetectors = 1000;

// Inserts kDetectors rows into table in one transaction, committed only after every row is in. The
// first failed insert returns false without committing. cal chooses the calibration columns
// (CalLimit, CalDate, Before) over the bump ones (BumpLimit, BumpDate, Result).
bool Fill(const QString &table, bool cal)
{
    DbSession db(modMain::DatabasePath());
    DbTransaction tx(db);
    const double now = modDate::Now();
    QStringList cols{"SerialNo", "UserID", "StationID", "WriteDates", cal ? "CalLimit" : "BumpLimit"};
    // Five gases of five columns each, after five fixed columns: 30 columns, and as many
    // placeholders below.
    for (int g = 1; g <= 5; ++g)
        cols << QStringLiteral("Gas%1Name").arg(g) << QStringLiteral("Gas%1Point").arg(g)
             << QStringLiteral("Gas%1Enable").arg(g) << QStringLiteral("Gas%1%2").arg(g).arg(cal ? "CalDate" : "BumpDate")
             << QStringLiteral("Gas%1%2").arg(g).arg(cal ? "Before" : "Result");
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(','));
    for (int d = 0; d < kDetectors; ++d) {
        // The write dates spread evenly over 730 days back from now. Detector 0 is written now and
        // detector 999 about 729.3 days ago.
        const double written = now - (d * 730.0 / kDetectors);
        // The serial is zero-padded to six digits: d = 1 gives "SN000001", the serial the report
        // key uses below. The stations cycle through ST0 to ST6.
        QVariantList v{QStringLiteral("SN%1").arg(d, 6, 10, QLatin1Char('0')), QStringLiteral("USER"),
                       QStringLiteral("ST%1").arg(d % 7), written, 180};
        for (int g = 0; g < 5; ++g)
            v << QStringLiteral("GAS%1").arg(g) << 1 << (g < 4 ? 1 : 0) << written - 30 * g << 20.5;
        if (!db.exec(sql, v))
            return false;
    }
    return tx.commit();
}

double TimeIt(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is forced here even if the caller chose another platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PreparedDatabase db;
    km::ScriptedMessages messages;
    if (!db.isReady() || !Fill(QStringLiteral("cLatestHist"), true) || !Fill(QStringLiteral("cLatestBumpHist"), false)) {
        std::fprintf(stderr, "fixture failed\n");
        return 1;
    }
    // The main window is made only after both tables are filled, so its pages read the full lists.
    frmMain w;
    w.DatabasePath = modMain::DatabasePath();
    w.resize(1200, 800);
    w.show();
    const HistoryPageControls &c = w.pages().history;
    std::printf("history due lists, %d detectors, %d cores\n", kDetectors, QThread::idealThreadCount());
    // For each of the three views, the matching radio button is checked in both lists before
    // either list is built and timed.
    for (int view = 0; view < 3; ++view) {
        c.optHistory[size_t(view)]->setChecked(true);
        c.optBumpHistory[size_t(view)]->setChecked(true);
        const double cal = TimeIt([&] { w.services().ShowCalHistory(); });
        const double bump = TimeIt([&] { w.services().ShowBumpHistory(); });
        std::printf("view %d: ShowCalHistory %.1f ms (%d rows), ShowBumpHistory %.1f ms (%d rows)\n", view, cal,
                    c.vfgHistory->rowCount(), bump, c.vfgBumpHistory->rowCount());
    }

    certstore::Key key;
    key.relNo = 1;
    key.seqNo = 1;
    key.serialNo = QStringLiteral("SN000001");
    key.calDate = modDate::Now();
    certstore::Report report;
    QString error;
    bool ok = true;
    const double lookup =
        TimeIt([&] { ok = certstore::Lookup(modMain::DatabasePath(), key, modMain::CertificateGuid(), report, &error); });
    // && skips the store when the lookup failed, yet the call to TimeIt still runs and reports its
    // time.
    const double store = TimeIt([&] { ok = ok && certstore::Store(modMain::DatabasePath(), key, report, &error); });
    std::printf("report lookup %.2f ms, store %.2f ms%s\n", lookup, store, ok ? "" : " (failed)");
    return ok ? 0 : 1;
}
