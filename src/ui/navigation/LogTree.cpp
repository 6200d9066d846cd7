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
        QSqlQuery q = db.select(QStringLiteral("SELECT Model FROM Log_head WHERE Model IS NOT NULL AND Model <> ? "
                                               "GROUP BY Model ORDER BY Model"),
                                {QString(QLatin1String(""))});
        while (q.isActive() && q.next())
            m_modelList.append(q.value(0).toString());
        if (!q.isActive() || q.lastError().isValid()) {
            showError(QStringLiteral("The list of models cannot be read."),
                      q.isActive() ? q.lastError().text() : db.errorText());
            m_modelList.clear();
            return false;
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
    // whole. One pass over Log_head for every model: a scan costs less than
    // one look-up through the model index per row.
    QStringList columns{QStringLiteral("Model")};
    for (int l : levels)
        columns << QString::fromLatin1(kLevels[l].column);
    columns << QStringLiteral("Types");
    QHash<QString, qsizetype> modelOf;
    for (qsizetype i = 0; i < m_modelList.size(); ++i)
        modelOf.insert(m_modelList.at(i).toCaseFolded(), i);
    QList<QList<TreeRow>> perModel(m_modelList.size());
    {
        DbSession db(databasePath());
        if (!db.isOpen()) {
            showError(QStringLiteral("The log tree cannot be built."), db.errorText());
            return false;
        }
        QSqlQuery q = db.select(
            QStringLiteral("SELECT DISTINCT %1 FROM Log_head").arg(columns.join(QStringLiteral(", "))));
        if (!q.isActive()) {
            showError(QStringLiteral("The log tree cannot be built."), db.errorText());
            return false;
        }
        while (q.next()) {
            const auto model = modelOf.constFind(q.value(0).toString().toCaseFolded());
            if (model == modelOf.cend() || q.value(0).isNull())
                continue;
            TreeRow r;
            for (int i = 0; i < levels.size(); ++i) {
                const Level &lv = kLevels[levels.at(i)];
                r.values[size_t(levels.at(i))] = EmptyAsDashes(q.value(i + 1).toString(), lv.idKind);
            }
            r.types = q.value(int(levels.size()) + 1).toInt();
            perModel[*model].append(r);
        }
        if (q.lastError().isValid()) {
            showError(QStringLiteral("The log tree cannot be built."), q.lastError().text());
            return false;
        }
    }

    m_levels = levels;
    const QScopedValueRollback own(m_ownChange, true);
    QTreeWidget *tree = m_c.tvwLog;
    tree->setUpdatesEnabled(false);
    tree->clear();
    m_tree.clear();
    m_index.clear();
    tree->setIndentation(qMax(Twips::ToPixels(100), 8));
    // Lines at the root only when there is more than one model.
    tree->setRootIsDecorated(m_modelList.size() > 1);
    QList<qsizetype> roots;
    for (int i = 1; i <= m_modelList.size(); ++i) {
        m_modelPosition = i;
        const qsizetype root = addNode(-1, logkeys::ModelKey(i), m_modelList.at(i - 1));
        m_tree[root].model = true;
        QList<const TreeRow *> rows;
        for (const TreeRow &r : perModel.at(i - 1))
            rows.append(&r);
        AddLogTreeChildren(rows, root, logkeys::ModelKey(i), 0);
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

void LogNavigation::AddLogTreeChildren(const QList<const TreeRow *> &rows, qsizetype node, const QString &key,
                                       int level)
{
    if (level < m_levels.size()) {
        const int column = m_levels.at(level);
        const QChar code = kLevels[column].code;
        // One node per text: the dashes, '' and Null (and values that differ
        // in letter case only, as the database compares them) make one.
        QStringList order;
        QHash<QString, QList<const TreeRow *>> groups;
        QHash<QString, QString> texts;
        for (const TreeRow *r : rows) {
            const QString &value = r->values[size_t(column)];
            const QString folded = value.toCaseFolded();
            auto it = groups.find(folded);
            if (it == groups.end()) {
                order << folded;
                texts.insert(folded, value);
                it = groups.insert(folded, {});
            }
            it->append(r);
        }
        // Values in ascending order, without regard to case as the database compares them.
        std::sort(order.begin(), order.end());
        const QString prefix = level == 0 ? QString::number(m_modelPosition) + QLatin1Char('.') : logkeys::Prefix(key);
        for (const QString &f : std::as_const(order)) {
            const QString text = texts.value(f);
            const QString childKey = uniqueKey(prefix, text, code);
            const qsizetype child = addNode(node, childKey, text);
            AddLogTreeChildren(groups.value(f), child, childKey, level + 1);
        }
        return;
    }
    // Below a month: one folder per kind it holds, in the fixed folder order.
    QSet<qint32> kinds;
    for (const TreeRow *r : rows)
        kinds.insert(r->types);
    for (const logkeys::Kind &k : logkeys::Kinds()) {
        if (!kinds.contains(k.types) || !logkeys::Listed(k, Settings().Show7160))
            continue;
        addNode(node, logkeys::FolderKey(logkeys::Prefix(key), k.folderCode), modMain::ResText(k.folderTextId));
    }
}

QString LogNavigation::uniqueKey(const QString &prefix, const QString &value, QChar code) const
{
    // Keys join values without a separator, so two paths can meet (serial 12
    // with station 34 and serial 123 with station 4); the later one gets a
    // counter on its value part.
    QString key = prefix + value + QLatin1Char(' ') + code;
    for (int n = 2; m_index.contains(key); ++n)
        key = prefix + value + QLatin1Char('~') + QString::number(n) + QLatin1Char(' ') + code;
    return key;
}

qsizetype LogNavigation::addNode(qsizetype parent, const QString &key, const QString &text)
{
    Node n;
    n.key = key;
    n.text = text;
    n.parent = parent;
    m_tree.append(n);
    const qsizetype index = m_tree.size() - 1;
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
