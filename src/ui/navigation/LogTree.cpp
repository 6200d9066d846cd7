// The tree of stored logs: the model list, the rebuild and the node filter.
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modUtilities.h"
#include "platform/widgets/Twips.h"
#include "ui/navigation/LogIcons.h"
#include "ui/navigation/LogKeys.h"
#include "ui/navigation/LogNavigation.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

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
        // The first failing step ends the reading; the names read so far stay.
        while (q.isActive() && q.next())
            m_modelList.append(q.value(0).toString());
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

    // Everything is read before the tree changes, so a failure leaves it whole.
    QStringList columns;
    for (int l : levels)
        columns << QString::fromLatin1(kLevels[l].column);
    const QString order = columns.join(QStringLiteral(", "));
    columns << QStringLiteral("Types");
    QList<QList<TreeRow>> perModel;
    {
        DbSession db(databasePath());
        if (!db.isOpen()) {
            showError(QStringLiteral("The log tree cannot be built."), db.errorText());
            return false;
        }
        for (const QString &model : std::as_const(m_modelList)) {
            QSqlQuery q = modMain::OpenLogHeadQuery(db, columns.join(QStringLiteral(", ")), model, {}, order);
            if (!q.isActive()) {
                showError(QStringLiteral("The log tree cannot be built."), q.lastError().text());
                return false;
            }
            QList<TreeRow> rows;
            while (q.next()) {
                TreeRow r;
                for (int i = 0; i < levels.size(); ++i) {
                    const Level &lv = kLevels[levels.at(i)];
                    r.values[size_t(levels.at(i))] = EmptyAsDashes(q.value(i).toString(), lv.idKind);
                }
                r.types = q.value(int(levels.size())).toInt();
                rows.append(r);
            }
            if (q.lastError().isValid()) {
                showError(QStringLiteral("The log tree cannot be built."), q.lastError().text());
                return false;
            }
            perModel.append(rows);
        }
    }

    m_levels = levels;
    QTreeWidget *tree = m_c.tvwLog;
    tree->setUpdatesEnabled(false);
    tree->clear();
    m_nodes.clear();
    m_nodeOrder.clear();
    tree->setIndentation(qMax(Twips::ToPixels(100), 8));
    // Lines at the root only when there is more than one model.
    tree->setRootIsDecorated(m_modelList.size() > 1);
    for (int i = 1; i <= m_modelList.size(); ++i) {
        m_modelPosition = i;
        const QString &model = m_modelList.at(i - 1);
        QTreeWidgetItem *root = addNode(nullptr, logkeys::ModelKey(i), model, QStringLiteral("KM7160"));
        QList<const TreeRow *> rows;
        for (const TreeRow &r : perModel.at(i - 1))
            rows.append(&r);
        AddLogTreeChildren(rows, root, logkeys::ModelKey(i), 0);
        root->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
    dirty = false;
    tree->update();
    return true;
}

void LogNavigation::AddLogTreeChildren(const QList<const TreeRow *> &rows, QTreeWidgetItem *node,
                                       const QString &key, int level)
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
        const QString prefix = level == 0 ? QString::number(m_modelPosition) + QLatin1Char('.') : logkeys::Prefix(key);
        for (const QString &f : std::as_const(order)) {
            const QString text = texts.value(f);
            const QString childKey = uniqueKey(prefix, text, code);
            QTreeWidgetItem *child = addNode(node, childKey, text, QStringLiteral("CloseFolder"));
            AddLogTreeChildren(groups.value(f), child, childKey, level + 1);
        }
        return;
    }
    // Below a month: one folder per kind it holds, in the fixed folder order.
    QSet<qint32> kinds;
    for (const TreeRow *r : rows)
        kinds.insert(r->types);
    for (const logkeys::Kind &k : logkeys::Kinds()) {
        if (!kinds.contains(k.types) || (k.types == 7 && !Settings().Show7160))
            continue;
        addNode(node, logkeys::FolderKey(logkeys::Prefix(key), k.folderCode), modMain::ResText(k.folderTextId),
                QStringLiteral("CloseFolder"));
    }
}

QString LogNavigation::uniqueKey(const QString &prefix, const QString &value, QChar code) const
{
    // Keys join values without a separator, so two paths can meet (serial 12
    // with station 34 and serial 123 with station 4); the later one gets a
    // counter on its value part.
    QString key = prefix + value + QLatin1Char(' ') + code;
    for (int n = 2; m_nodes.contains(key); ++n)
        key = prefix + value + QLatin1Char('~') + QString::number(n) + QLatin1Char(' ') + code;
    return key;
}

QTreeWidgetItem *LogNavigation::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text,
                                        const QString &icon)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_c.tvwLog);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, key);
    if (icon == QLatin1String("CloseFolder"))
        item->setIcon(0, logicons::FolderIcon());
    else
        item->setIcon(0, logicons::SmallIcon(icon));
    m_nodes.insert(key, item);
    m_nodeOrder.append(item);
    return item;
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
    const QTreeWidgetItem *node = m_nodes.value(key);
    if (found)
        *found = node != nullptr;
    for (; node; node = node->parent()) {
        const QString nodeKey = ItemKey(node);
        const QString code = logkeys::Code(nodeKey);
        if (code == QLatin1String("#"))
            break;
        if (const int level = levelOfCode(code); level >= 0) {
            const QString text = node->text(0);
            const bool empty = text == EmptyAsDashes(QString(), kLevels[level].idKind);
            filter.add(kFilterColumn[level], text, empty);
        } else if (const logkeys::Kind *k = logkeys::KindByFolderCode(code)) {
            filter.add(NodeFilter::Column::Types, k->types);
        } else if (logkeys::KindByItemCode(code) || code == QLatin1String("h")) {
            if (const auto n = logkeys::LogNumber(nodeKey))
                filter.add(NodeFilter::Column::SeqNo, *n);
            else
                filter.addNothing();
        }
    }
    return filter;
}
