// Detail window on an alarm trend of the large-site database (720 samples):
// from the constructor to the first paint with summary, table and graph
// filled, in Table and in Graph view, and the time to build its export text.
#include "BenchFixture.h"
#include "BenchTiming.h"

#include "foundation/ResText.h"
#include "graph/uclTvqGraph.h"
#include "platform/widgets/GridControl.h"
#include "ui/browse/LogExportText.h"
#include "ui/detail/frmIntermittence.h"

#include <QApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

using benchtiming::Figures;
using benchtiming::Measure;

// Returns the first three space-separated fields of /proc/loadavg (the 1, 5 and 15-minute load
// averages), or "unknown" where that file cannot be opened, so the printout still shows how busy
// the machine was when the times were taken.
QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("unknown");
}

// Table and Graph view are exclusive here: exactly one of table and graph is set. Every chkBrowse
// box is on and the summary is shown, so the timed window fills its summary, table and graph all
// at once.
BrowseViewState View(bool table)
{
    BrowseViewState v;
    v.table = table;
    v.graph = !table;
    for (bool &c : v.chkBrowse)
        c = true;
    v.summaryVisible = true;
    v.windowWidth = 1280 * 15.0;
    v.windowHeight = 900 * 15.0;
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept; otherwise the offscreen one lets the windows be
    // built and painted with no display.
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
    const benchfixture::LogHead head = benchfixture::ReadLogHead(fx.alarmTrendSeqNo);
    const QString &model = head.model;
    const qint64 dataCount = head.dataCount;
    std::printf("database: %lld logs; alarm trend SeqNo %lld (%s), %lld samples; %d cores, load average %s\n",
                fx.logs, fx.alarmTrendSeqNo, qPrintable(fx.alarmTrendName), dataCount, QThread::idealThreadCount(),
                qPrintable(LoadAverage()));

    const int rounds = 15;
    // Each round constructs a fresh window, so it pays for the constructor, the log load, show and
    // the first paint. The window's destruction at the end of the lambda is timed as well. The
    // printed counts come from the last round only.
    auto open = [&](bool table) {
        int rows = 0;
        int points = 0;
        int summaryRows = 0;
        const Figures f = Measure(rounds, [&] {
            detail::frmIntermittence w(fx.alarmTrendSeqNo, 2, model, View(table));
            // The run ends rather than time a window that holds no log, which would look fast
            // while measuring nothing.
            if (!w.Loaded()) {
                std::fprintf(stderr, "the window did not load the log\n");
                std::exit(1);
            }
            w.show();
            // repaint paints at once, where update would only queue the paint and leave it out of
            // the timed span.
            w.repaint(); // the first paint, children included
            rows = w.vfgBrowse->Rows();
            summaryRows = w.vfgSummary->Rows();
            points = int(w.tvqGraph->SampleCount());
        });
        std::printf("%s view: summary %d rows, table %d rows, graph %d samples\n", table ? "Table" : "Graph",
                    summaryRows, rows, points);
        return f;
    };
    const Figures table = open(true);
    const Figures graph = open(false);

    // This window is built outside any timing. It only supplies the alarm selection that the
    // export log is made from.
    detail::frmIntermittence w(fx.alarmTrendSeqNo, 2, model, View(true));
    const browse::ExportLog log = browse::ExportLog::FromAlarm(w.Selection().Alarm(), fx.alarmTrendSeqNo, model);
    qsizetype chars = 0;
    const Figures text = Measure(rounds, [&] {
        chars = browse::BuildLogExportText(log, browse::ExportFormat::ForItem(browse::kListLelText, 1, false)).size();
    });
    // Item 4 is timed like item 1, but its size is not kept; only item 1's character count is
    // printed.
    const Figures units = Measure(rounds, [&] {
        browse::BuildLogExportText(log, browse::ExportFormat::ForItem(browse::kListLelText, 4, false));
    });
    std::printf("export text: %lld characters\n", qint64(chars));

    benchtiming::PrintFigures("Table view: constructor to first paint", table, 200);
    benchtiming::PrintFigures("Graph view: constructor to first paint", graph, 200);
    benchtiming::PrintFigures("Export text, comma (item 1)", text);
    benchtiming::PrintFigures("Export text, %LEL with unit columns (item 4)", units);
    return 0;
}
