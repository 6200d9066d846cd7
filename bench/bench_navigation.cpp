// The Data page on the site databases of 10,000 and 100,000 logs (or of the
// detector counts given as arguments): the log tree built with every
// grouping box set and with none, and the list of the largest folders.
#include "BenchFixture.h"
#include "BenchTiming.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "platform/widgets/GridControl.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/navigation/LogKeys.h"
#include "ui/navigation/LogNavigation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 5;

using benchtiming::Figures;

Figures Time(const std::function<void()> &f) { return benchtiming::Measure(kRounds, f); }

int CountNodes(const QTreeWidgetItem *n)
{
    int c = 1;
    for (int i = 0; i < n->childCount(); ++i)
        c += CountNodes(n->child(i));
    return c;
}

// The figures of one site; false when its fixture cannot be had.
bool RunSite(int detectors)
{
    benchfixture::WorkingCopy copy(detectors);
    if (!copy.isReady())
        return false;
    const QString path = modMain::DatabasePath(); // the working copy

    // make gives a widget its object name and returns the same pointer. The tree, list and boxes
    // are kept for reading back, while the other widgets only need to sit under root, which is
    // handed to Controls::Find below.
    QWidget root;
    root.resize(1400, 900);
    auto make = [&](auto *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    auto *tree = make(new QTreeWidget(&root), "tvwLog");
    auto *list = make(new QTreeWidget(&root), "lvwLog");
    list->setGeometry(400, 0, 1000, 500);
    make(new GridControl(&root), "vfgLog");
    make(new QPushButton(&root), "cmdDetail");
    make(new QPushButton(&root), "cmdLogInst");
    // The three grouping boxes are named chkLog0, chkLog1 and chkLog2, and both passes of the tree
    // timing switch all three together.
    std::array<QCheckBox *, 3> boxes{};
    for (int i = 0; i < 3; ++i)
        boxes[size_t(i)] = make(new QCheckBox(&root), QStringLiteral("chkLog%1").arg(i));
    auto *menu = make(new QMenu(&root), "mnuDeletes");
    make(menu->addAction("Delete"), "mnuDelete");

    // TreeDirty hands out this flag by reference. Each timed round sets it to true again, so every
    // round starts from a tree marked dirty.
    bool dirty = true;
    BrowseDatasType sel;
    LogNavigation::Hooks h;
    // The hooks capture root's locals by reference, so nav must not outlive path, dirty or sel,
    // and all of them live in this function.
    h.DatabasePath = [&] { return path; };
    h.TreeDirty = [&]() -> bool & { return dirty; };
    h.LinkModelName = [] { return QStringLiteral("KM-7160"); };
    h.BrowseDatas = [&]() -> BrowseDatasType & { return sel; };
    LogNavigation nav(LogNavigation::Controls::Find(&root), h);
    root.show();

    std::printf("bench_navigation: %lld stored logs, %d cores\n", copy.fixture().logs,
                QThread::idealThreadCount());
    benchtiming::PrintMachine("before");
    // There are two passes: first all grouping boxes are checked, with a 250 ms target, then none
    // are checked, with a 100 ms target. Each target is judged on the median.
    for (bool grouped : {true, false}) {
        for (QCheckBox *b : boxes)
            b->setChecked(grouped);
        const Figures f = Time([&] {
            dirty = true;
            nav.BuildLogTree();
        });
        // Nodes are counted after the last timed round, adding each top-level subtree, where
        // CountNodes counts a node and all its descendants.
        int nodes = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            nodes += CountNodes(tree->topLevelItem(i));
        const double target = grouped ? 250 : 100;
        std::printf("  log tree, %s: %d nodes, best %.1f ms, median %.1f ms (target < %.0f ms, %s)\n",
                    grouped ? "serial, station and user" : "no grouping box", nodes, f.best, f.median, target,
                    f.median < target ? "met" : "NOT MET");
    }

    // The largest folder of each kind with no grouping box (months and "-----").
    QList<std::tuple<qint64, QString, qint32>> sizes;
    {
        DbSession db(path);
        // The rows of the first model are grouped by folder and kind, largest count first. seen
        // keeps only the first row of each Types value: rows (F1,1,900), (F2,1,500), (F3,2,300)
        // keep F1 for kind 1 and F3 for kind 2.
        QSqlQuery q = db.select(QStringLiteral("SELECT FolderID, Types, COUNT(*) FROM Log_head WHERE Model = ? "
                                               "GROUP BY FolderID, Types ORDER BY 3 DESC"),
                                {nav.ModelList().value(0)});
        QSet<qint32> seen;
        while (q.next()) {
            const qint32 t = q.value(1).toInt();
            if (seen.contains(t))
                continue;
            seen.insert(t);
            sizes.append({q.value(2).toLongLong(), q.value(0).toString(), t});
        }
    }
    // value(0) gives an empty string when ModelList is empty, and the same model was bound in the
    // query above.
    const QString model = nav.ModelList().value(0);
    for (const auto &[count, folder, types] : std::as_const(sizes)) {
        // A kind that logkeys does not know is skipped.
        const logkeys::Kind *k = logkeys::KindByTypes(types);
        if (!k)
            continue;
        QString key;
        // This finds the first node whose text is the folder name and whose key code is "M". The
        // key of this kind's folder is then built from that node's key prefix; the loop stops once
        // key is set.
        for (qsizetype i = 0; i < nav.NodeCount() && key.isEmpty(); ++i) {
            const QTreeWidgetItem *n = nav.NodeAt(i);
            if (n->text(0) == folder && logkeys::Code(LogNavigation::ItemKey(n)) == QLatin1String("M"))
                key = logkeys::FolderKey(logkeys::Prefix(LogNavigation::ItemKey(n)), k->folderCode);
        }
        // If no month node matched, key stays empty, and if no node carries the built key, that
        // folder is not timed.
        if (!nav.NodeByKey(key))
            continue;
        // The item count printed is the one left in the list by the last timed round.
        const Figures f = Time([&] { nav.FillLogList(key, model); });
        std::printf("  log list, folder %s of kind %d (%lld logs, %d items): best %.1f ms, median %.1f ms "
                    "(target < 100 ms)\n",
                    qPrintable(folder), types, count, list->topLevelItemCount(), f.best, f.median);
    }
    // The machine figures are printed both before and after the timings, so the two can be
    // compared.
    benchtiming::PrintMachine("after");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // RunSites calls RunSite for each site chosen by the arguments and gives back the exit code.
    return benchfixture::RunSites(argc, argv, RunSite);
}
