// Time to show the property grid of one log, for the largest stored log of
// each kind (the alarm trend with its trend-file read): the median of repeated
// calls, each a whole ShowLogProperties (database opened, read, grid filled,
// closed).
//
// Runs on a working copy of the shared 100,000-log benchmark database
// (BenchFixture.h); the grid writes nothing.
#include "BenchFixture.h"
#include "BenchTiming.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ResText.h"
#include "platform/widgets/GridControl.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/properties/PropertyGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// The key of the stored log of a kind with the most rows in its detail table
// (or the longest trend for trend logs).
QString LargestKey(int types, const char *code, const QString &table)
{
    DbSession db(modMain::DatabasePath());
    const QString sql =
        table.isEmpty()
            ? QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = ? ORDER BY Dcount DESC, SeqNo LIMIT 1")
            : QStringLiteral("SELECT RelNo FROM %1 WHERE RelNo IN (SELECT SeqNo FROM Log_head WHERE Types = ?) "
                             "GROUP BY RelNo ORDER BY COUNT(*) DESC, RelNo LIMIT 1")
                  .arg(table);
    const QVariant seq = db.scalar(sql, {types});
    return seq.isValid() ? seq.toString() + QLatin1Char(' ') + QLatin1String(code) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    modMain::SetLanguage(modMain::Language::English);
    benchfixture::WorkingCopy copy;
    if (!copy.isReady()) {
        std::fprintf(stderr, "no benchmark database\n");
        return 1;
    }
    const qint64 logs = copy.fixture().logs;
    const QString model = benchfixture::ReadLogHead(copy.fixture().alarmTrendSeqNo).model;

    GridControl vfgLog;
    QPushButton cmdDetail, cmdLogInst;
    BrowseDatasType browse;
    vfgLog.resize(800, 400);
    PropertyGrid page({&vfgLog, &cmdDetail, &cmdLogInst}, browse, [] { return modMain::DatabasePath(); }, [] {});

    struct Kind {
        const char *name;
        int types;
        const char *code;
        QString table;
    };
    const Kind kinds[] = {{"interval trend", 1, "G", {}},
                          {"bar-hole trend", 9, "a", {}},
                          {"leak check", 13, "d", QStringLiteral("Leak")},
                          {"alarm trend (with trend file)", 2, "K", {}},
                          {"calibration history", 3, "H", QStringLiteral("cHistory")},
                          {"bump test", 10, "b", QStringLiteral("Bump")},
                          {"snapshot", 11, "c", QStringLiteral("SnapShot")},
                          {"alarm events", 5, "V", QStringLiteral("Alarm_Event")},
                          {"trouble events", 6, "W", QStringLiteral("Trouble_Event")},
                          {"power events", 7, "P", QStringLiteral("Power_Event")}};
    std::printf("property grid of one log, %lld logs in Log_head, %d cores; median and worst of 25 calls\n", logs,
                QThread::idealThreadCount());
    for (const Kind &k : kinds) {
        const QString key = LargestKey(k.types, k.code, k.table);
        if (key.isEmpty()) {
            std::printf("  %-32s no log stored\n", k.name);
            continue;
        }
        const benchtiming::Figures f = benchtiming::Measure(25, [&] { page.ShowLogProperties(key, model); });
        std::printf("  %-32s key %-10s median %7.2f ms  worst %7.2f ms  (%d rows)\n", k.name, qPrintable(key),
                    f.median, f.worst, vfgLog.Rows());
    }
    return 0;
}
