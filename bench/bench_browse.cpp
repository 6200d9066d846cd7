// Log Browse page on the largest interval trend of the large-site database:
// the log loaded and drawn in Table mode and in Graph mode, and its CSV export.
#include "BenchFixture.h"
#include "BenchTiming.h"

#include "foundation/DbSession.h"
#include "foundation/DatabasePreparation.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "ui/browse/BrowseRig.h"
#include "ui/browse/LogExportText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchtiming::Figures;
using benchtiming::Measure;

void Print(const char *what, const Figures &f, double target)
{
    std::printf("%-40s best %8.1f ms  median %8.1f ms  target < %.0f ms  %s\n", what, f.best, f.median, target,
                f.median < target ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    modMain::SetLanguage(modMain::Language::English);
    benchfixture::WorkingCopy copy;
    if (!copy.isReady()) {
        std::fprintf(stderr, "no bench fixture\n");
        return 1;
    }
    const benchfixture::Fixture &fx = copy.fixture();
    QString model;
    qint64 dataCount = 0;
    {
        DbSession db(modMain::DatabasePath());
        model = db.scalar(QStringLiteral("SELECT Model FROM Log_head WHERE SeqNo = ?"), {fx.longTrendSeqNo}).toString();
        dataCount = db.scalar(QStringLiteral("SELECT Dcount FROM Log_head WHERE SeqNo = ?"), {fx.longTrendSeqNo})
                        .toLongLong();
    }
    std::printf("database: %lld logs; interval trend SeqNo %lld (%s), %lld records; %d cores\n", fx.logs,
                fx.longTrendSeqNo, qPrintable(fx.longTrendName), dataCount, QThread::idealThreadCount());

    Settings().CompletelyView = true; // the full log, not condensed
    BrowseRig rig;
    rig.host.resize(1280, 900);
    rig.host.show();
    rig.sel.Types = 1;
    rig.sel.SeqNo = qint32(fx.longTrendSeqNo);
    rig.sel.setModelName(model);
    const int rounds = 5;

    const Figures table = Measure(rounds, [&] {
        rig.table();
        rig.page->cmdDetail_Click();
        rig.host.repaint();
    });
    std::printf("table: %d rows, graph points %d\n", rig.grid().Rows(), int(rig.w.tvqGraph->SampleCount()));
    const Figures graph = Measure(rounds, [&] {
        rig.graph();
        rig.page->cmdDetail_Click();
        rig.host.repaint();
    });
    std::printf("graph: %d points\n", int(rig.w.tvqGraph->SampleCount()));

    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("Sample.csv"));
    rig.table();
    rig.page->cmdDetail_Click();
    km::ScriptedMessages messages;
    qint64 bytes = 0;
    const Figures exportCsv = Measure(rounds, [&] {
        QFile::remove(csv);
        messages.files << csv;
        rig.page->SaveShownLog();
        bytes = QFile(csv).size();
    });
    std::printf("csv: %lld bytes\n", bytes);

    Print("Table mode: loaded and drawn", table, 200);
    Print("Graph mode: loaded and drawn", graph, 200);
    Print("CSV export", exportCsv, 300);
    return 0;
}
