// The Data page object, the list of logs and the tree's and list's events.
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modUtilities.h"
#include "ui/browse/BrowseDatasType.h"
#include "logs/snapshot_history/StoredRows.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "ui/navigation/FindControl.h"
#include "ui/navigation/LogIcons.h"
#include "ui/navigation/LogKeys.h"
#include "ui/navigation/LogNavigation.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

#include <optional>
#include <utility>

namespace {
// Every node and item keeps its key under this role. A folder list's items also keep their model
// name under the next role. Both are stored in column 0.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

// A node's row as high as its text takes within the width its depth leaves:
// a caption wider than the tree (a long Japanese folder name deep below the
// grouping levels) takes a second line rather than lose its end.
class WrappingNodeDelegate : public QStyledItemDelegate {
public:
    explicit WrappingNodeDelegate(QTreeView *tree) : QStyledItemDelegate(tree), m_tree(tree) {}
    // The hint is computed for the width left after indentation. Depth counts one level for a
    // decorated root plus one per ancestor. For a 300-pixel column, 20-pixel indentation and a
    // grandchild of a decorated root, that is 300 - 3 × 20 = 240 pixels. A zero or negative width
    // keeps the view's own rect, and a height of at least 1 keeps the rect valid for wrapping.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        int depth = m_tree->rootIsDecorated() ? 1 : 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++depth;
        const int width = m_tree->columnWidth(index.column()) - depth * m_tree->indentation();
        if (width > 0)
            o.rect = QRect(0, 0, width, qMax(1, o.rect.height()));
        return QStyledItemDelegate::sizeHint(o, index);
    }

private:
    QTreeView *m_tree;
};
} // namespace

// Each control is looked up once by object name. The constructor uses tvwLog and lvwLog without a
// check; the boxes, raw-data box and Delete action are connected only when found.
LogNavigation::Controls LogNavigation::Controls::Find(QObject *root)
{
    Controls c;
    c.tvwLog = navcontrols::Find<QTreeWidget>(root, QStringLiteral("tvwLog"));
    c.lvwLog = navcontrols::Find<QTreeWidget>(root, QStringLiteral("lvwLog"));
    c.vfgLog = navcontrols::Find<GridControl>(root, QStringLiteral("vfgLog"));
    c.cmdDetail = navcontrols::Find<QAbstractButton>(root, QStringLiteral("cmdDetail"));
    c.cmdLogInst = navcontrols::Find<QAbstractButton>(root, QStringLiteral("cmdLogInst"));
    for (int i = 0; i < 3; ++i)
        c.chkLog[size_t(i)] = navcontrols::Find<QCheckBox>(root, QStringLiteral("chkLog%1").arg(i));
    c.chkRawData = navcontrols::Find<QCheckBox>(root, QStringLiteral("chkRawData"));
    for (int i = 0; i < 7; ++i)
        c.cmdInst[size_t(i)] = navcontrols::Find<QWidget>(root, QStringLiteral("cmdInst%1").arg(i));
    c.mnuDeletes = navcontrols::Find<QMenu>(root, QStringLiteral("mnuDeletes"));
    c.mnuDelete = navcontrols::Find<QAction>(root, QStringLiteral("mnuDelete"));
    return c;
}

LogNavigation::LogNavigation(const Controls &controls, Hooks hooks, QObject *parent)
    : QObject(parent), m_c(controls), m_hooks(std::move(hooks))
{
    QTreeWidget *tree = m_c.tvwLog;
    tree->setHeaderHidden(true);
    tree->setWordWrap(true);
    tree->setItemDelegate(new WrappingNodeDelegate(tree));
    // Row heights follow the width the tree gets, once the resize is done.
    connect(tree->header(), &QHeaderView::sectionResized, tree, [tree] { tree->doItemsLayout(); },
            Qt::QueuedConnection);
    // Mouse presses and double-clicks arrive at the viewport, not the view, so the filter goes
    // there. eventFilter tells the two viewports apart by the guarded pointers.
    m_treeViewport = tree->viewport();
    m_treeViewport->installEventFilter(this);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { followCurrent(m_c.tvwLog, current); });
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { followClick(m_c.tvwLog, item); });
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { tvwLog_Expand(item); });

    QTreeWidget *list = m_c.lvwLog;
    list->setRootIsDecorated(false);
    // Items keep the order the fill or a header click gave them. sortItems still sorts on demand.
    list->setSortingEnabled(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listViewport = list->viewport();
    m_listViewport->installEventFilter(this);
    list->header()->setSectionsClickable(true);
    list->header()->setStretchLastSection(false);
    connect(list->header(), &QHeaderView::sectionClicked, this, [this] { lvwLog_ColumnClick(); });
    connect(list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { followCurrent(m_c.lvwLog, current); });
    connect(list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { followClick(m_c.lvwLog, item); });
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { followSelection(); });

    // The box index is passed along so that a failed rebuild can reset that same box.
    for (int i = 0; i < 3; ++i)
        if (QCheckBox *c = m_c.chkLog[size_t(i)])
            connect(c, &QCheckBox::toggled, this, [this, i] { chkLog_Click(i); });
    if (m_c.chkRawData)
        connect(m_c.chkRawData, &QCheckBox::toggled, this, [this] { chkRawData_Click(); });
    if (m_c.mnuDelete)
        connect(m_c.mnuDelete, &QAction::triggered, this, [this] { mnuDelete_Click(); });
}

void LogNavigation::followCurrent(QTreeWidget *view, QTreeWidgetItem *current)
{
    // Changes the page makes itself and a cleared current item are ignored. Recording the item as
    // pressed lets followClick skip the itemClicked that a mouse click sends after making the item
    // current, so one click shows it once.
    if (m_ownChange || !current)
        return;
    if (view == m_c.tvwLog) {
        m_pressedNode = current;
        tvwLog_NodeClick(current);
    } else {
        m_pressedItem = current;
        lvwLog_ItemClick(current);
    }
}

void LogNavigation::followSelection()
{
    // Assistive technology selects a row without making it current: the
    // selected row becomes the current one, so the page shows it and the
    // arrow keys go on from it.
    if (m_ownChange)
        return;
    const QList<QTreeWidgetItem *> selected = m_c.lvwLog->selectedItems();
    if (selected.size() == 1 && selected.first() != m_c.lvwLog->currentItem())
        m_c.lvwLog->setCurrentItem(selected.first());
}

void LogNavigation::showListCurrent()
{
    // With a current item, it is shown as if clicked. With none, the empty-folder table appears
    // and the selection's Types and SeqNo drop to 0.
    if (QTreeWidgetItem *current = m_c.lvwLog->currentItem()) {
        lvwLog_ItemClick(current);
        return;
    }
    // Nothing listed: nothing left to show or to open.
    showEmptyFolder();
    BrowseDatasType &sel = m_hooks.BrowseDatas();
    sel.Types = 0;
    sel.SeqNo = 0;
}

// Trace: a click on a non-current item first fires currentItemChanged, which shows and records it.
// The itemClicked that follows finds it recorded, clears the record and returns. A click on the
// current item sends no change and the press in eventFilter has already cleared the record, so it
// is shown here again.
void LogNavigation::followClick(QTreeWidget *view, QTreeWidgetItem *item)
{
    // A click on the current node or item shows it again; one that made it
    // current has shown it already.
    const QTreeWidgetItem *&pressed = view == m_c.tvwLog ? m_pressedNode : m_pressedItem;
    const bool shown = item == pressed;
    pressed = nullptr;
    if (shown)
        return;
    if (view == m_c.tvwLog)
        tvwLog_NodeClick(item);
    else
        lvwLog_ItemClick(item);
}

QString LogNavigation::databasePath() const
{
    return m_hooks.DatabasePath ? m_hooks.DatabasePath() : QString();
}

void LogNavigation::showError(const QString &what, const QString &detail) const
{
    // The detail, when present, goes on a second line; the message is critical with an OK button.
    QString text = what;
    if (!detail.isEmpty())
        text += QStringLiteral("\n") + detail;
    km::Messages().show(text, QStringLiteral("KM-7160"), km::MsgButtons::Ok, km::MsgIcon::Critical);
}

QString LogNavigation::ItemKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QString LogNavigation::ItemTag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kTagRole).toString() : QString();
}

QTreeWidgetItem *LogNavigation::ListItemByKey(const QString &key) const
{
    // A linear scan of the top-level items: the first one with the key wins, and nullptr is
    // returned when none has it.
    for (int i = 0; i < m_c.lvwLog->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_c.lvwLog->topLevelItem(i);
        if (ItemKey(item) == key)
            return item;
    }
    return nullptr;
}

void LogNavigation::setListColumns(const QStringList &headers, const QList<double> &widths)
{
    QTreeWidget *list = m_c.lvwLog;
    // Clearing comes first, so every fill starts with no items. Widths are fractions of the list's
    // current width, e.g. 0.3 of 500 pixels gives 150. widths needs one entry per header.
    list->clear();
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    const int w = list->width();
    for (int i = 0; i < headers.size(); ++i)
        list->setColumnWidth(i, int(widths.at(i) * w));
}

void LogNavigation::showEmptyFolder()
{
    // A two-by-two grid of resource texts replaces a log's properties, and the detail and
    // instrument buttons are disabled. A missing grid or button is skipped.
    GridControl *g = m_c.vfgLog;
    if (g) {
        g->ClearCells();
        g->setCols(2);
        g->setRows(2);
        g->SetGridRowCells(0, 0, false, {modMain::ResText(5604), modMain::ResText(5605)});
        g->SetGridRowCells(1, 0, false, {modMain::ResText(5622), modMain::ResText(5623)});
    }
    if (m_c.cmdDetail)
        m_c.cmdDetail->setEnabled(false);
    if (m_c.cmdLogInst)
        m_c.cmdLogInst->setEnabled(false);
}

bool LogNavigation::FillLogList(const QString &key, const QString &model)
{
    // m_ownChange stays set until return, so the setCurrentItem calls inside the fills run no
    // handler and cannot start another fill. The rollback restores it on every way out.
    const QScopedValueRollback own(m_ownChange, true);
    const QString code = logkeys::Code(key);
    bool filled = true;
    // A grouping key lists its child nodes and a folder key its stored logs. Any other code leaves
    // the list as it was and counts as filled.
    switch (logkeys::Classify(code)) {
    case logkeys::CodeClass::Grouping:
        fillFromNode(key);
        break;
    case logkeys::CodeClass::Folder:
        filled = fillFromFolder(key, model);
        break;
    default:
        return true; // a stored log's key lists nothing
    }
    m_c.lvwLog->update();
    return filled;
}

void LogNavigation::fillFromNode(const QString &key)
{
    QTreeWidget *list = m_c.lvwLog;
    // Setting the columns clears the list. An unknown key or a childless node therefore leaves an
    // empty list under these three headers, with the selection untouched.
    setListColumns({QStringLiteral("DataName"), QStringLiteral("Type"), QStringLiteral("Date/Time")},
                   {0.3, 0.25, 0.44});
    const qsizetype node = NodeIndex(key);
    if (node < 0 || m_tree.at(node).children.isEmpty())
        return;
    // A grouping list keeps the tree's order.
    m_sorted = false;
    m_descending = false;
    list->header()->setSortIndicatorShown(false);
    QString header;
    QList<QTreeWidgetItem *> items;
    for (qsizetype c : std::as_const(m_tree.at(node).children)) {
        const Node &child = m_tree.at(c);
        const QString &childKey = child.key;
        const QString childCode = logkeys::Code(childKey);
        auto *item = new QTreeWidgetItem;
        item->setData(0, kKeyRole, childKey);
        item->setIcon(0, logicons::FolderIcon());
        item->setText(1, QString());
        // The first column's caption comes from the children's codes; the last child that matches
        // decides.
        if (childCode == QLatin1String("S"))
            header = modMain::ResText(5608);
        else if (childCode == QLatin1String("U"))
            header = modMain::ResText(5610);
        else if (childCode == QLatin1String("T"))
            header = modMain::ResText(5609);
        else if (childCode == QLatin1String("M"))
            header = QStringLiteral("(MM/YY)");
        else if (logkeys::KindByFolderCode(childCode))
            header = modMain::ResText(5667);
        item->setText(0, child.text);
        items.append(item);
    }
    list->addTopLevelItems(items);
    if (!header.isEmpty())
        list->headerItem()->setText(0, header);
    // This is never empty because the node has children. Called through FillLogList, which holds
    // m_ownChange, this runs no handler.
    list->setCurrentItem(items.first());
    // The selection is cleared here; tvwLog_NodeClick and lvwLog_ItemClick set it again from the
    // item they show.
    BrowseDatasType &sel = m_hooks.BrowseDatas();
    sel.Types = 0;
    sel.SeqNo = 0;
}

bool LogNavigation::fillFromFolder(const QString &key, const QString &model)
{
    const QString code = logkeys::Code(key);
    // Precondition: the code is a folder code, as FillLogList ensures through Classify.
    const logkeys::Kind &kind = *logkeys::KindByFolderCode(code);
    // SnapShot (11) and Leak (13) folders list power-on periods with start and end dates instead
    // of station, user and a single date.
    const bool periods = kind.types == 11 || kind.types == 13;
    bool found = false;
    const NodeFilter filter = BuildNodeWhereClause(key, &found);
    // No node has the key: the method returns false with no message and leaves the list untouched.
    if (!found)
        return false;

    struct Row {
        qint64 seqNo;
        QString names, serial, station, user;
        qint32 sampling;
        double dates;
    };
    QList<Row> rows;
    // The braces end the query before the list is built. The session lives on because the
    // power-period reader below reads through it.
    DbSession db(databasePath());
    {
        if (!db.isOpen()) {
            showError(QStringLiteral("The logs of the folder cannot be listed."), db.errorText());
            return false;
        }
        // Snapshots and leak checks in date order, so each power-on period is
        // listed under its earliest log.
        QSqlQuery q = modMain::OpenLogHeadQuery(
            db, QStringLiteral("SeqNo, Names, SerialNo, StationID, UserID, Sampling, Dates"), model, filter.Condition(),
            periods ? QStringLiteral("Dates, SeqNo") : QString(), filter.Values());
        if (!q.isActive()) {
            showError(QStringLiteral("The logs of the folder cannot be listed."), q.lastError().text());
            return false;
        }
        while (q.next()) {
            const snaprows::ColumnReader c(q);
            // A missing Sampling falls back to -1; for interval trends ItemIcon turns that into an
            // empty icon and the row is skipped. A missing date falls back to 0.
            rows.append({c.value(QStringLiteral("SeqNo")).toLongLong(), c.text(QStringLiteral("Names"), {}).trimmed(),
                         c.text(QStringLiteral("SerialNo"), {}), c.text(QStringLiteral("StationID"), {}),
                         c.text(QStringLiteral("UserID"), {}), qint32(c.number(QStringLiteral("Sampling"), -1)),
                         c.number(QStringLiteral("Dates"), 0)});
        }
    }

    QTreeWidget *list = m_c.lvwLog;
    if (periods)
        setListColumns({QStringLiteral("Name"), QStringLiteral("SerialNo"), QStringLiteral("Start Date/Time"),
                        QStringLiteral("End Date/Time")},
                       {0.25, 0.16, 0.3, 0.3});
    else
        setListColumns({QStringLiteral("Name"), QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                        QStringLiteral("UserID"), QStringLiteral("Date/Time")},
                       {0.25, 0.16, 0.16, 0.15, 0.27});
    // With no rows, the empty-folder table appears under the new headers. The method returns true
    // and leaves the selection as it was.
    if (rows.isEmpty()) {
        showEmptyFolder();
        return true;
    }

    QList<QTreeWidgetItem *> items;
    QSet<QPair<QString, double>> periodsSeen;
    std::optional<modMain::PowerPeriodReader> periodOf;
    if (periods)
        periodOf.emplace(db, model);
    for (const Row &r : std::as_const(rows)) {
        // Alarm0 rows with Sampling 2 are never listed.
        if (kind.types == 2 && r.sampling == 2)
            continue;
        const QString icon = logkeys::ItemIcon(kind, r.sampling);
        if (icon.isEmpty())
            continue;
        double start = 0, end = 0;
        if (periods) {
            // Start and end are seeded with the log's own date before the reader fills them. A log
            // whose period the reader cannot find is left out.
            start = end = r.dates;
            if (!periodOf->Period(r.serial, r.dates, start, end))
                continue;
            // One item per power-on period of one detector.
            const QPair<QString, double> period{r.serial.toCaseFolded(), modDate::RoundToSecond(start)};
            // Serials compare case-folded and starts are rounded to the second. For example,
            // "AB12" and "ab12" with the same rounded start give one key, and with the rows in
            // date order only the earliest is kept.
            if (periodsSeen.contains(period))
                continue;
            periodsSeen.insert(period);
        }
        auto *item = new QTreeWidgetItem;
        // The key is "SeqNo code", e.g. "42 c" for snapshot 42. Classify reads it as Log, and its
        // leading number gives the SeqNo back.
        item->setData(0, kKeyRole, QString::number(r.seqNo) + QLatin1Char(' ') + kind.itemCode);
        item->setData(0, kTagRole, model);
        item->setText(0, r.names);
        item->setIcon(0, logicons::SmallIcon(icon));
        item->setText(1, r.serial);
        if (periods) {
            item->setText(2, modDate::GeneralDate(start));
            item->setText(3, modDate::GeneralDate(end));
        } else {
            item->setText(2, r.station);
            item->setText(3, r.user);
            item->setText(4, modDate::GeneralDate(r.dates));
        }
        items.append(item);
    }
    list->addTopLevelItems(items);
    // A folder list is sorted ascending by name, whatever the user chose before.
    list->sortItems(0, Qt::AscendingOrder);
    list->header()->setSortIndicatorShown(true);
    m_sorted = true;
    m_descending = false;
    // Every row may have been skipped, so the list can still be empty here.
    if (items.isEmpty())
        showEmptyFolder();
    else
        list->setCurrentItem(list->topLevelItem(0));
    BrowseDatasType &sel = m_hooks.BrowseDatas();
    sel.Types = 0;
    sel.SeqNo = 0;
    return true;
}

BrowseDatasType &LogNavigation::showItem(const QString &key, const QString &tag)
{
    // The properties hook is optional. The selection takes the tag as its model name even when no
    // properties are shown.
    if (m_hooks.ShowLogProperties)
        m_hooks.ShowLogProperties(key, tag);
    BrowseDatasType &sel = m_hooks.BrowseDatas();
    sel.setModelName(tag);
    return sel;
}

void LogNavigation::tvwLog_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QTreeWidget *list = m_c.lvwLog;
    // The model is the text of the node's root. If the fill failed or the list is empty, nothing
    // is shown and the selection stays as the fill left it.
    if (!FillLogList(ItemKey(node), GetNodeRootText(node)) || list->topLevelItemCount() == 0)
        return;
    // The first list item stands for the node: its properties are shown and, for a stored log, the
    // selection takes its Types and number.
    const QString key = ItemKey(list->topLevelItem(0));
    BrowseDatasType &sel = showItem(key, ItemTag(list->topLevelItem(0)));
    const QString code = logkeys::Code(key);
    // Bump tests and snapshots keep what the property grid set.
    if (code == QLatin1String("b") || code == QLatin1String("c"))
        return;
    // ItemTypes is 0 for folder and grouping codes, so a grouping list's first child leaves the
    // cleared selection as it is. Leak items ("d") also keep their key.
    if (const qint32 types = logkeys::ItemTypes(code)) {
        sel.Types = types;
        sel.SeqNo = modMain::LeadingNumber(key);
        if (code == QLatin1String("d"))
            sel.Keys = key;
    }
}

void LogNavigation::popupDeleteMenu(const QString &key)
{
    // The key rides on the action's data for mnuDelete_Click. Without both the menu and the
    // action, no menu opens.
    if (!m_c.mnuDelete || !m_c.mnuDeletes)
        return;
    m_c.mnuDelete->setData(key);
    m_c.mnuDeletes->popup(QCursor::pos());
}

void LogNavigation::tvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos)
{
    QTreeWidgetItem *node = m_c.tvwLog->itemAt(pos);
    if (!node)
        return;
    const QString key = ItemKey(node);
    // A right press makes the node current without a handler and fills the list without showing
    // the first item's properties, then opens the menu. Any other button only records the key.
    if (button == Qt::RightButton) {
        const QScopedValueRollback own(m_ownChange, true);
        m_c.tvwLog->setCurrentItem(node);
        FillLogList(key, GetNodeRootText(node));
        popupDeleteMenu(key);
        return;
    }
    PressedLogKey = key;
}

void LogNavigation::lvwLog_ColumnClick()
{
    // Whichever header is clicked, the list sorts by the item text.
    if (m_sorted)
        m_descending = !m_descending;
    else {
        m_sorted = true;
        m_descending = false;
    }
    m_c.lvwLog->header()->setSortIndicatorShown(true);
    m_c.lvwLog->sortItems(0, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void LogNavigation::lvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos)
{
    QTreeWidgetItem *item = m_c.lvwLog->itemAt(pos);
    if (!item)
        return;
    const QString key = ItemKey(item);
    // Other buttons record the key for lvwLog_DblClick. A right press shows the item's properties
    // and makes it current without lvwLog_ItemClick, so the selection's Types, SeqNo and model
    // stay as they were, and then opens the menu.
    if (button != Qt::RightButton) {
        PressedLogKey = key;
        return;
    }
    if (m_hooks.ShowLogProperties)
        m_hooks.ShowLogProperties(key, ItemTag(item));
    const QScopedValueRollback own(m_ownChange, true);
    m_c.lvwLog->setCurrentItem(item);
    popupDeleteMenu(key);
}

void LogNavigation::lvwLog_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString key = ItemKey(item);
    BrowseDatasType &sel = showItem(key, ItemTag(item));
    const QString code = logkeys::Code(key);
    // Only log items change the selection's Types and SeqNo. A folder or grouping item shows its
    // properties and sets only the model name.
    if (logkeys::Classify(code) == logkeys::CodeClass::Log) {
        sel.Types = logkeys::ItemTypes(code);
        sel.SeqNo = modMain::LeadingNumber(key);
    }
}

void LogNavigation::lvwLog_DblClick()
{
    // This works on the key the latest non-right press recorded, not on the current item.
    if (PressedLogKey.isEmpty())
        return;
    const QString code = logkeys::Code(PressedLogKey);
    const logkeys::CodeClass cls = logkeys::Classify(code);
    // A grouping or folder item opens its tree node: the node's parent is expanded and the list is
    // refilled with the node's children or logs, showing the first one's properties. The node
    // itself is not made current.
    if (cls == logkeys::CodeClass::Grouping || cls == logkeys::CodeClass::Folder) {
        QTreeWidgetItem *node = NodeByKey(PressedLogKey);
        if (!node || !node->parent())
            return; // no such node, or a model node: nothing to open
        node->parent()->setExpanded(true);
        const QString model = GetNodeRootText(node);
        if (FillLogList(PressedLogKey, model) && m_c.lvwLog->topLevelItemCount() > 0 && m_hooks.ShowLogProperties)
            m_hooks.ShowLogProperties(ItemKey(m_c.lvwLog->topLevelItem(0)), model);
        return;
    }
    const BrowseDatasType &sel = m_hooks.BrowseDatas();
    // A stored log opens its detail only when the selection holds both a SeqNo and a Types, as
    // lvwLog_ItemClick sets them.
    if (sel.SeqNo != 0 && sel.Types != 0 && m_hooks.cmdDetail_Click)
        m_hooks.cmdDetail_Click();
}

bool LogNavigation::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two viewports are handled. Each press first clears that view's pressed record, so
    // in followClick a click on the item already current shows it again.
    const bool tree = m_treeViewport && watched == m_treeViewport;
    const bool list = m_listViewport && watched == m_listViewport;
    if (!tree && !list)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint pos = me->position().toPoint();
        (tree ? m_pressedNode : m_pressedItem) = nullptr;
        if (tree)
            tvwLog_MouseDown(me->button(), pos);
        else
            lvwLog_MouseDown(me->button(), pos);
        // The right button has done its work (selection and menu).
        return me->button() == Qt::RightButton;
    }
    // Double-clicks in the list are consumed after lvwLog_DblClick; double-clicks in the tree pass
    // through.
    if (list && event->type() == QEvent::MouseButtonDblClick) {
        lvwLog_DblClick();
        return true;
    }
    return false;
}

void LogNavigation::chkLog_Click(int index)
{
    // The handler does nothing while the page itself sets a box, or when there is no database
    // path.
    if (m_ownChange || databasePath().isEmpty())
        return;
    // The boxes and page buttons come back on every way out.
    struct Enable {
        const Controls &c;
        void set(bool on) const
        {
            for (QCheckBox *b : c.chkLog)
                if (b)
                    b->setEnabled(on);
            for (QWidget *b : c.cmdInst)
                if (b)
                    b->setEnabled(on);
        }
        ~Enable() { set(true); }
    } guard{m_c};
    guard.set(false);
    // Setting TreeDirty makes BuildLogTree rebuild the tree rather than only refill the model
    // list.
    m_hooks.TreeDirty() = true;
    if (!BuildLogTree()) {
        // The tree keeps its levels, and the box says so again.
        const QScopedValueRollback own(m_ownChange, true);
        QCheckBox *box = m_c.chkLog[size_t(index)];
        // Flipping the box back under m_ownChange keeps this handler from running again.
        box->setChecked(!box->isChecked());
        return;
    }
    QTreeWidget *tree = m_c.tvwLog;
    // When no node is current after the rebuild, the first model node becomes current without a
    // handler. The current node is then shown once through tvwLog_NodeClick.
    if (!tree->currentItem() && tree->topLevelItemCount() > 0) {
        const QScopedValueRollback own(m_ownChange, true);
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    if (tree->currentItem())
        tvwLog_NodeClick(tree->currentItem());
}

void LogNavigation::chkRawData_Click()
{
    // Only the setting changes. The box is connected only when it was found.
    Settings().ExportRawData = m_c.chkRawData->isChecked();
}
