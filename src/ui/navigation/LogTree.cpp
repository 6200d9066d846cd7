// The tree of stored logs: the model list, the rebuild and the node filter.
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modUtilities.h"
#include "platform/widgets/Twips.h"
#include "ui/navigation/LogIcons.h"
#include "ui/navigation/LogKeys.h"
#include "ui/navigation/LogNavigation.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>

namespace {

using modMain::EmptyAsDashes;

// The grouping levels: column, code and the kind of its empty-value text.
struct Level {
    const char *column;
    QChar code;
    qint32 idKind;
};
constexpr Level kLevels[4] = {{"SerialNo", u'S', modMain::KindSerialNo},
                              {"StationID", u'T', modMain::KindStationId},
                              {"UserID", u'U', modMain::KindUserId},
                              {"FolderID", u'M', modMain::KindFolderId}};
constexpr int kMonth = 3;

int levelOfCode(const QString &code)
{
    if (code == QLatin1String("F") || code == QLatin1String("L"))
        return kMonth; // read as a month; nothing builds them
    for (int i = 0; i < 4; ++i)
        if (code.size() == 1 && code.at(0) == kLevels[i].code)
            return i;
    return -1;
}

const NodeFilter::Column kFilterColumn[4] = {NodeFilter::Column::SerialNo, NodeFilter::Column::StationID,
                                              NodeFilter::Column::UserID, NodeFilter::Column::FolderID};
} // namespace

bool LogNavigation::LoadModelList()
{
    m_modelList.clear();
    const QString path = databasePath();
    if (path.isEmpty())
        return false; // no database: reported once at start
    if (!QFileInfo::exists(path)) {
        showError(QStringLiteral("The list of models cannot be read."),
                  QStringLiteral("The database %1 does not exist.").arg(path));
        return false;
    }
    DbSession db(path);
    if (!db.isOpen()) {
        showError(QStringLiteral("The list of models cannot be read."), db.errorText());
        return false;
    }
    {
        // An empty model name reads like Null: such logs have no model node.
        // Each name is the next one after the last (every name is after
        // ''), looked up through the model index: a site has few models and
        // many logs, which a pass over the logs would read all.
        // A model without a log that the tree shows gets no node.
        QString last = QString(QLatin1String(""));
        QVariantList types;
        const QString sql = QStringLiteral("SELECT Model FROM Log_head WHERE Model > ? AND %1 ORDER BY Model LIMIT 1")
                                .arg(logkeys::ListedTypesTerm(Settings().Show7160, types));
        for (;;) {
            QSqlQuery &q = db.selectReused(sql, QVariantList{last} + types);
            if (q.isActive() && q.next()) {
                last = q.value(0).toString();
                m_modelList.append(last);
                continue;
            }
            if (!q.isActive() || q.lastError().isValid()) {
                showError(QStringLiteral("The list of models cannot be read."),
                          q.isActive() ? q.lastError().text() : db.errorText());
                m_modelList.clear();
                return false;
            }
            break;
        }
    }
    if (m_modelList.isEmpty() && m_hooks.LinkModelName)
        m_modelList.append(m_hooks.LinkModelName());
    return true;
}

bool LogNavigation::BuildLogTree()
{
    const bool listed = LoadModelList();
    bool &dirty = m_hooks.TreeDirty();
    if (!listed || m_modelList.isEmpty() || !dirty) {
        m_c.tvwLog->update();
        return listed;
    }

    QList<int> levels;
    for (int i = 0; i < 3; ++i)
        if (m_c.chkLog[size_t(i)] && m_c.chkLog[size_t(i)]->isChecked())
            levels << i;
    levels << kMonth;

    // Everything is read before the tree changes, so a failure leaves it
    // whole. One query per model, read through the index that holds the
    // model, the grouping columns, the month and the kind.
    QStringList columns;
    for (int l : levels)
        columns << QString::fromLatin1(kLevels[l].column);
    columns << QStringLiteral("Types");
    // Below a serial number a month holds few logs of a kind, so its rows
    // are nearly all distinct: the grouping below takes the few repeats, and
    // the database is spared comparing every row with the one before.
    const bool bySerial = !levels.isEmpty() && levels.first() == 0;
    const QString sql = QStringLiteral("SELECT %1%2 FROM Log_head WHERE Model = ?")
                            .arg(bySerial ? QString() : QStringLiteral("DISTINCT "), columns.join(QStringLiteral(", ")));
    // Each level's values as their nodes show them, made once per value, and
    // the rank of each among the level's values without regard to case (as
    // the database compares them); values that differ in case only share one.
    struct LevelValues {
        QHash<QString, qsizetype> byRead; // the value as read -> its entry
        QList<QString> texts;
        QList<qsizetype> group;           // entry -> its case-folded value
        QHash<QString, qsizetype> groupOf;
        QList<QString> folded;
        QString lastRead; // rows come in index order: mostly the value of the row before
        qsizetype lastEntry = -1;
    };
    std::array<LevelValues, 4> values;
    QList<QList<TreeRow>> perModel(m_modelList.size());
    {
        DbSession db(databasePath());
        if (!db.isOpen()) {
            showError(QStringLiteral("The log tree cannot be built."), db.errorText());
            return false;
        }
        for (qsizetype m = 0; m < m_modelList.size(); ++m) {
            QSqlQuery q = db.select(sql, {m_modelList.at(m)});
            if (!q.isActive()) {
                showError(QStringLiteral("The log tree cannot be built."), db.errorText());
                return false;
            }
            while (q.next()) {
                // A node stands only for logs that its folders list.
                const qint32 types = q.value(int(levels.size())).toInt();
                const logkeys::Kind *kind = logkeys::KindByTypes(types);
                if (!kind || !logkeys::Listed(*kind, Settings().Show7160))
                    continue;
                TreeRow r;
                for (int i = 0; i < levels.size(); ++i) {
                    const int l = levels.at(i);
                    LevelValues &lv = values[size_t(l)];
                    const QString read = q.value(i).toString();
                    if (lv.lastEntry >= 0 && read == lv.lastRead) {
                        r.value[size_t(l)] = qint32(lv.lastEntry);
                        continue;
                    }
                    auto at = lv.byRead.constFind(read);
                    if (at == lv.byRead.cend()) {
                        const QString text = EmptyAsDashes(read, kLevels[l].idKind);
                        const QString folded = text.toCaseFolded();
                        auto g = lv.groupOf.constFind(folded);
                        if (g == lv.groupOf.cend()) {
                            g = lv.groupOf.insert(folded, lv.folded.size());
                            lv.folded << folded;
                        }
                        at = lv.byRead.insert(read, lv.texts.size());
                        lv.texts << text;
                        lv.group << *g;
                    }
                    r.value[size_t(l)] = qint32(*at);
                    lv.lastRead = read;
                    lv.lastEntry = *at;
                }
                r.types = types;
                perModel[m].append(r);
            }
            if (q.lastError().isValid()) {
                showError(QStringLiteral("The log tree cannot be built."), q.lastError().text());
                return false;
            }
        }
    }
    // Values in ascending order, without regard to case as the database compares them.
    for (int l : levels) {
        LevelValues &lv = values[size_t(l)];
        QList<qsizetype> order(lv.folded.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return lv.folded.at(a) < lv.folded.at(b); });
        QList<qint32> rankOfGroup(lv.folded.size());
        for (qsizetype k = 0; k < order.size(); ++k)
            rankOfGroup[order.at(k)] = qint32(k);
        m_levelTexts[size_t(l)] = lv.texts;
        m_levelRanks[size_t(l)].resize(lv.texts.size());
        for (qsizetype e = 0; e < lv.texts.size(); ++e)
            m_levelRanks[size_t(l)][e] = rankOfGroup.at(lv.group.at(e));
    }
    m_folderTexts.clear();
    for (const logkeys::Kind &k : logkeys::Kinds())
        m_folderTexts << modMain::ResText(k.folderTextId);

    m_levels = levels;
    const QScopedValueRollback own(m_ownChange, true);
    QTreeWidget *tree = m_c.tvwLog;
    tree->setUpdatesEnabled(false);
    tree->clear();
    m_tree.clear();
    m_index.clear();
    // About a node per row and a folder per month: room made once.
    qsizetype rowCount = m_modelList.size();
    for (const QList<TreeRow> &rows : std::as_const(perModel))
        rowCount += rows.size();
    m_tree.reserve(2 * rowCount);
    m_index.reserve(2 * rowCount);
    tree->setIndentation(qMax(Twips::ToPixels(100), 8));
    // Lines at the root only when there is more than one model.
    tree->setRootIsDecorated(m_modelList.size() > 1);
    QList<qsizetype> roots;
    for (int i = 1; i <= m_modelList.size(); ++i) {
        m_modelPosition = i;
        const qsizetype root = addNode(-1, logkeys::ModelKey(i), m_modelList.at(i - 1));
        m_tree[root].model = true;
        // Grouped level by level: rows of one node stand together, in the
        // order of the values, each group in the order the rows were read.
        QList<const TreeRow *> rows;
        rows.reserve(perModel.at(i - 1).size());
        for (const TreeRow &r : perModel.at(i - 1))
            rows.append(&r);
        auto before = [this](const TreeRow *a, const TreeRow *b) {
            for (int l : std::as_const(m_levels)) {
                const qint32 ra = m_levelRanks[size_t(l)].at(a->value[size_t(l)]);
                const qint32 rb = m_levelRanks[size_t(l)].at(b->value[size_t(l)]);
                if (ra != rb)
                    return ra < rb;
            }
            return false;
        };
        // Read through the index, the rows are mostly in order already.
        if (!std::is_sorted(rows.cbegin(), rows.cend(), before))
            std::stable_sort(rows.begin(), rows.end(), before);
        AddLogTreeChildren(rows.cbegin(), rows.cend(), root, logkeys::ModelKey(i), 0);
        roots.append(root);
    }
    // Items for the model nodes and their children; deeper ones when opened.
    QList<QTreeWidgetItem *> items;
    for (qsizetype root : std::as_const(roots)) {
        items.append(makeItem(root));
        populate(root);
    }
    tree->addTopLevelItems(items);
    for (QTreeWidgetItem *root : std::as_const(items))
        root->setExpanded(true);
    tree->setUpdatesEnabled(true);
    dirty = false;
    tree->update();
    return true;
}

void LogNavigation::AddLogTreeChildren(TreeRows begin, TreeRows end, qsizetype node, const QString &key, int level)
{
    if (level < m_levels.size()) {
        const int column = m_levels.at(level);
        const QChar code = kLevels[column].code;
        const QList<qint32> &ranks = m_levelRanks[size_t(column)];
        // One node per text: the dashes, '' and Null (and values that differ
        // in letter case only, as the database compares them) make one; it
        // shows the value of its first row.
        const QString prefix = level == 0 ? QString::number(m_modelPosition) + QLatin1Char('.') : logkeys::Prefix(key);
        for (TreeRows first = begin; first != end;) {
            const qint32 rank = ranks.at((*first)->value[size_t(column)]);
            TreeRows last = first;
            while (last != end && ranks.at((*last)->value[size_t(column)]) == rank)
                ++last;
            const QString &text = m_levelTexts[size_t(column)].at((*first)->value[size_t(column)]);
            const QString childKey = uniqueKey(prefix, text, code);
            const qsizetype child = addNode(node, childKey, text);
            AddLogTreeChildren(first, last, child, childKey, level + 1);
            first = last;
        }
        return;
    }
    // Below a month: one folder per kind it holds, in the fixed folder order.
    const QList<logkeys::Kind> &kinds = logkeys::Kinds();
    const QString prefix = logkeys::Prefix(key);
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const qint32 types = kinds.at(k).types;
        if (!logkeys::Listed(kinds.at(k), Settings().Show7160) ||
            std::none_of(begin, end, [types](const TreeRow *r) { return r->types == types; }))
            continue;
        addNode(node, logkeys::FolderKey(prefix, kinds.at(k).folderCode), m_folderTexts.at(k));
    }
}

QString LogNavigation::uniqueKey(const QString &prefix, const QString &value, QChar code) const
{
    // Keys join values without a separator, so two paths can meet (serial 12
    // with station 34 and serial 123 with station 4); the later one gets a
    // counter on its value part.
    QString key;
    key.reserve(prefix.size() + value.size() + 2);
    key.append(prefix).append(value).append(QLatin1Char(' ')).append(code);
    for (int n = 2; m_index.contains(key); ++n)
        key = prefix + value + QLatin1Char('~') + QString::number(n) + QLatin1Char(' ') + code;
    return key;
}

qsizetype LogNavigation::addNode(qsizetype parent, const QString &key, const QString &text)
{
    const qsizetype index = m_tree.size();
    Node &n = m_tree.emplaceBack();
    n.key = key;
    n.text = text;
    n.parent = parent;
    if (parent >= 0)
        m_tree[parent].children.append(index);
    m_index.insert(key, index);
    return index;
}

QTreeWidgetItem *LogNavigation::makeItem(qsizetype index)
{
    Node &n = m_tree[index];
    auto *item = new QTreeWidgetItem;
    item->setText(0, n.text);
    item->setData(0, Qt::UserRole, n.key);
    item->setIcon(0, n.model ? logicons::SmallIcon(QStringLiteral("KM7160")) : logicons::FolderIcon());
    if (!n.children.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    n.item = item;
    return item;
}

void LogNavigation::populate(qsizetype index)
{
    Node &n = m_tree[index];
    if (n.children.isEmpty() || m_tree.at(n.children.first()).item)
        return;
    QList<QTreeWidgetItem *> items;
    for (qsizetype c : std::as_const(n.children))
        items.append(makeItem(c));
    m_tree[index].item->addChildren(items);
}

QTreeWidgetItem *LogNavigation::NodeAt(qsizetype index)
{
    if (index < 0 || index >= m_tree.size())
        return nullptr;
    if (!m_tree.at(index).item) {
        NodeAt(m_tree.at(index).parent);
        populate(m_tree.at(index).parent);
    }
    return m_tree.at(index).item;
}

QTreeWidgetItem *LogNavigation::NodeByKey(const QString &key)
{
    return NodeAt(NodeIndex(key));
}

void LogNavigation::tvwLog_Expand(QTreeWidgetItem *node)
{
    const qsizetype index = NodeIndex(ItemKey(node));
    if (index >= 0 && m_tree.at(index).item == node)
        populate(index);
}

QString LogNavigation::GetNodeRootText(const QTreeWidgetItem *node) const
{
    if (!node)
        return {};
    while (node->parent())
        node = node->parent();
    return node->text(0);
}

NodeFilter LogNavigation::BuildNodeWhereClause(const QString &key, bool *found) const
{
    NodeFilter filter;
    qsizetype at = NodeIndex(key);
    if (found)
        *found = at >= 0;
    for (; at >= 0; at = m_tree.at(at).parent) {
        const Node &node = m_tree.at(at);
        const QString code = logkeys::Code(node.key);
        if (code == QLatin1String("#"))
            break;
        if (const int level = levelOfCode(code); level >= 0) {
            const bool empty = node.text == EmptyAsDashes(QString(), kLevels[level].idKind);
            filter.add(kFilterColumn[level], node.text, empty);
        } else if (const logkeys::Kind *k = logkeys::KindByFolderCode(code)) {
            filter.add(NodeFilter::Column::Types, k->types);
        } else if (logkeys::KindByItemCode(code) || code == QLatin1String("h")) {
            if (const auto n = logkeys::LogNumber(node.key))
                filter.add(NodeFilter::Column::SeqNo, *n);
            else
                filter.addNothing();
        }
    }
    return filter;
}
