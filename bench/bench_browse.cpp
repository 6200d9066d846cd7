// Log Browse page on the largest interval trend of the site databases of
// 10,000 and 100,000 logs (or of the detector counts given as arguments):
// the log loaded and drawn in Table mode and in Graph mode, and its CSV export.
#include "BenchFixture.h"
#include "BenchTiming.h"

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

using benchtiming::Figures;
using benchtiming::Measure;

namespace {

// The figures of one site; false when its fixture cannot be had.
bool RunSite(int detectors)
{
    benchfixture::WorkingCopy copy(detectors);
    if (!copy.isReady()) {
        std::fprintf(stderr, "no bench fixture\n");
        return false;
    }
    const benchfixture::Fixture &fx = copy.fixture();
    const benchfixture::LogHead head = benchfixture::ReadLogHead(fx.longTrendSeqNo);
    const QString &model = head.model;
    const qint64 dataCount = head.dataCount;
    std::printf("database: %lld logs; interval trend SeqNo %lld (%s), %lld records; %d cores\n", fx.logs,
                fx.longTrendSeqNo, qPrintable(fx.longTrendName), dataCount, QThread::idealThreadCount());
    benchtiming::PrintMachine("before");

    Settings().CompletelyView = true; // the full log, not condensed
    BrowseRig rig;
    rig.host.resize(1280, 900);
    rig.host.show();
    rig.sel.Types = 1;
    rig.sel.SeqNo = fx.longTrendSeqNo;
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

    benchtiming::PrintFigures("Table mode: loaded and drawn", table, 100);
    benchtiming::PrintFigures("Graph mode: loaded and drawn", graph, 50);
    benchtiming::PrintFigures("CSV export", exportCsv, 150);
    benchtiming::PrintMachine("after");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return benchfixture::RunSites(argc, argv, [](int detectors) {
        modMain::SetLanguage(modMain::Language::English);
        return RunSite(detectors);
    });
}
