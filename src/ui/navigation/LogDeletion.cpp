// The Delete command of the Data page: a model, a grouping node or folder, or
// one stored log, behind the program password and a confirmation. Each
// command is one transaction; the trend files of the deleted logs go after the
// commit, each by its one exact path, and only when no remaining log shares it.
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modUtilities.h"
#include "platform/MessageSeam.h"
#include "ui/navigation/LogKeys.h"
#include "ui/navigation/LogNavigation.h"

#include <QAction>
#include <QFile>
#include <QSet>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

// Every table whose rows belong to one stored log by RelNo.
const char *const kDetailTables[] = {"Interval_Data", "Alarm_Data",  "cHistory", "Interval_Event",
                                     "Alarm_Event",   "Trouble_Event", "Power_Event", "Bump",
                                     "SnapShot",      "Leak",        "SensorHistory"};

bool hasTrendFile(qint32 types)
{
    return types == 1 || types == 2 || types == 9;
}

constexpr double kHalfSecond = 0.5 / 86400.0;

// The detail tables of one stored log of a kind (snapshots and leak checks
// are deleted by their period instead).
QStringList detailTablesOf(qint32 types)
{
    static const QHash<qint32, QStringList> tables{
        {1, {QStringLiteral("Interval_Data"), QStringLiteral("Interval_Event")}},
        {9, {QStringLiteral("Interval_Data"), QStringLiteral("Interval_Event")}},
        {2, {QStringLiteral("Alarm_Data")}},
        {3, {QStringLiteral("cHistory")}},
        {5, {QStringLiteral("Alarm_Event")}},
        {6, {QStringLiteral("Trouble_Event")}},
        {7, {QStringLiteral("Power_Event")}},
        {8, {QStringLiteral("SensorHistory")}},
        {10, {QStringLiteral("Bump")}},
    };
    return tables.value(types);
}

} // namespace

struct LogNavigation::Deleted {
    QList<QPair<QString, QString>> trendFiles; // FolderID and Names of each deleted trend log
    QString error;
};

bool LogNavigation::confirm(int textId, int titleId, const QString &arg) const
{
    const QString text = arg.isNull() ? modMain::ResText(textId) : modMain::ResText(textId, arg);
    return km::Messages().show(text, modMain::ResText(titleId), km::MsgButtons::YesNo, km::MsgIcon::Question) ==
           km::MsgAnswer::Yes;
}

void LogNavigation::mnuDelete_Click()
{
    if (!m_hooks.AskPassword || !m_hooks.AskPassword())
        return;
    const QString key = m_c.mnuDelete ? m_c.mnuDelete->data().toString() : QString();
    if (key.isEmpty())
        return;
    const QString code = logkeys::Code(key);
    switch (logkeys::Classify(code)) {
    case logkeys::CodeClass::Grouping:
        if (code == QLatin1String("#"))
            deleteModel(key);
        else
            deleteNode(key);
        break;
    case logkeys::CodeClass::Folder:
        deleteNode(key);
        break;
    case logkeys::CodeClass::Log:
        deleteLog(key);
        break;
    case logkeys::CodeClass::None:
        break;
    }
}

bool LogNavigation::deleteRows(DbSession &db, const QString &model, const NodeFilter &filter, Deleted &out)
{
    // Only logs of the kinds the tree shows below the node: the user never
    // saw the others there.
    QVariantList values = filter.Values();
    QString condition = filter.Condition();
    condition = (condition.isEmpty() ? QString() : condition + QStringLiteral(" AND ")) +
                logkeys::ListedTypesTerm(Settings().Show7160, values);
    {
        QSqlQuery q = modMain::OpenLogHeadQuery(db, QStringLiteral("SeqNo, Types, FolderID, Names"), model, condition,
                                                {}, values);
        if (!q.isActive()) {
            out.error = q.lastError().text();
            return false;
        }
        while (q.next())
            if (hasTrendFile(q.value(1).toInt()))
                out.trendFiles.append({q.value(2).toString(), q.value(3).toString()});
    }
    const QString where = condition.isEmpty() ? QStringLiteral("Model = ?")
                                              : QStringLiteral("Model = ? AND ( %1 )").arg(condition);
    QVariantList bound{model};
    bound += values;
    DbTransaction tx(db);
    if (!tx.started()) {
        out.error = db.errorText();
        return false;
    }
    // The detail rows first: they are found through their headers.
    for (const char *table : kDetailTables) {
        if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo IN (SELECT SeqNo FROM Log_head WHERE %2)")
                         .arg(QString::fromLatin1(table), where),
                     bound)) {
            out.error = db.errorText();
            return false;
        }
    }
    if (!db.exec(QStringLiteral("DELETE FROM Log_head WHERE %1").arg(where), bound) || !tx.commit()) {
        out.error = db.errorText();
        out.trendFiles.clear();
        return false;
    }
    return true;
}

void LogNavigation::removeTrendFiles(const QList<QPair<QString, QString>> &folderAndNames)
{
    if (folderAndNames.isEmpty())
        return;
    // Paths of the trend logs that remain, month by month: logs sharing Names
    // and FolderID, or names that SafeFileName maps alike, share one file.
    QHash<QString, QSet<QString>> remaining;
    QStringList failed;
    DbSession db(databasePath());
    for (const auto &[folder, names] : folderAndNames) {
        const QString path = modTrendFile::TrendFilePath(folder, names);
        if (path.isEmpty())
            continue;
        if (!remaining.contains(folder)) {
            QSet<QString> paths;
            if (!db.isOpen()) {
                failed << path;
                continue;
            }
            QSqlQuery q = db.select(QStringLiteral("SELECT DISTINCT FolderID, Names FROM Log_head "
                                                   "WHERE FolderID = ? AND Types IN (?, ?, ?)"),
                                    {folder, 1, 2, 9});
            if (!q.isActive()) {
                failed << path; // cannot tell whether it is shared: keep it
                continue;
            }
            while (q.next())
                paths.insert(modTrendFile::TrendFilePath(q.value(0).toString(), q.value(1).toString()));
            remaining.insert(folder, paths);
        }
        if (remaining.value(folder).contains(path) || !QFile::exists(path))
            continue;
        if (!QFile::remove(path))
            failed << path;
    }
    if (!failed.isEmpty())
        showError(QStringLiteral("The logs were deleted, but these trend files could not be removed:"),
                  failed.join(QLatin1Char('\n')));
}

bool LogNavigation::DeleteModelLogs(DbSession &db, const QString &model)
{
    Deleted d;
    if (!deleteRows(db, model, NodeFilter(), d)) {
        showError(QStringLiteral("The logs of %1 could not be deleted; nothing was changed.").arg(model), d.error);
        return false;
    }
    removeTrendFiles(d.trendFiles);
    m_hooks.TreeDirty() = true;
    BuildLogTree();
    const QTreeWidgetItem *first = NodeByKey(logkeys::ModelKey(1));
    FillLogList(logkeys::ModelKey(1), first ? first->text(0) : QString());
    showListCurrent();
    return true;
}

void LogNavigation::deleteModel(const QString &key)
{
    const QTreeWidgetItem *node = NodeByKey(key);
    if (!node)
        return;
    const QString model = node->text(0);
    if (!confirm(5317, 5318))
        return;
    DbSession db(databasePath());
    if (!db.isOpen()) {
        showError(QStringLiteral("The logs of %1 could not be deleted; nothing was changed.").arg(model),
                  db.errorText());
        return;
    }
    // Always by model: never every table, never the data folder.
    DeleteModelLogs(db, model);
}

void LogNavigation::deleteNode(const QString &key)
{
    QTreeWidgetItem *node = NodeByKey(key);
    if (!node)
        return;
    const QString model = GetNodeRootText(node);
    if (!confirm(5339, 5340))
        return;
    bool found = false;
    const NodeFilter filter = BuildNodeWhereClause(key, &found);
    if (!found || filter.isEmpty())
        return; // a folder or grouping node always has a term; never the whole model
    // The parent's place in the order of the build, from 1.
    const qsizetype parentIndex = NodeIndex(ItemKey(node->parent())) + 1;
    {
        DbSession db(databasePath());
        Deleted d;
        if (!db.isOpen() || !deleteRows(db, model, filter, d)) {
            showError(QStringLiteral("The logs of the folder could not be deleted; nothing was changed."),
                      db.isOpen() ? d.error : db.errorText());
            return;
        }
        removeTrendFiles(d.trendFiles);
    }
    m_hooks.TreeDirty() = true;
    BuildLogTree();
    if (parentIndex < 1 || NodeCount() < parentIndex) {
        const QTreeWidgetItem *first = NodeByKey(logkeys::ModelKey(1));
        FillLogList(logkeys::ModelKey(1), first ? first->text(0) : QString());
        showListCurrent();
        return;
    }
    QTreeWidgetItem *again = NodeAt(parentIndex - 1);
    {
        const QScopedValueRollback own(m_ownChange, true);
        m_c.tvwLog->setCurrentItem(again);
    }
    FillLogList(ItemKey(again), GetNodeRootText(again));
    showListCurrent();
}

void LogNavigation::deleteLog(const QString &key)
{
    QTreeWidgetItem *item = ListItemByKey(key);
    if (!item)
        return;
    const QString model = ItemTag(item);
    const QString code = logkeys::Code(key);
    const logkeys::Kind *kind = logkeys::KindByItemCode(code);
    const std::optional<qint64> number = logkeys::LogNumber(key);
    if (!kind || !number)
        return; // only a plain log number names a log
    if (!confirm(5327, 5328, item->text(0)))
        return;
    const qint32 types = kind->types;
    const qint64 n = *number;

    DbSession db(databasePath());
    Deleted d;
    auto fail = [&](const QString &why) {
        showError(QStringLiteral("The log could not be deleted; nothing was changed."), why);
    };
    if (!db.isOpen()) {
        fail(db.errorText());
        return;
    }
    QSqlQuery head = db.select(QStringLiteral("SELECT SeqNo, FolderID, Names, SerialNo, Dates FROM Log_head "
                                              "WHERE Model = ? AND Types = ? AND SeqNo = ?"),
                               {model, types, n});
    if (!head.isActive()) {
        fail(db.errorText());
        return;
    }
    // Only the log the key names: without its header nothing is deleted.
    if (head.next()) {
        QList<QPair<qint64, qint64>> period; // (row SeqNo, its log's SeqNo) of snapshots and leak checks
        const QString periodTable = types == 11 ? QStringLiteral("SnapShot") : QStringLiteral("Leak");
        if (types == 11 || types == 13) {
            const QString serial = modMain::EmptyAsDashes(head.value(3).toString(), modMain::KindSerialNo);
            double start = head.value(4).toDouble(), end = start;
            if (!modMain::GetPowerPeriod(db, model, serial, head.value(4).toDouble(), start, end)) {
                fail(QStringLiteral("The power-on period of %1 cannot be read.").arg(serial));
                return;
            }
            // The period's rows of this model's logs of this kind only: a
            // detector of another model with the same serial number keeps its own.
            QSqlQuery rows = db.select(
                QStringLiteral("SELECT d.SeqNo, d.RelNo FROM %1 d, Log_head h WHERE h.SeqNo = d.RelNo "
                               "AND h.Model = ? AND h.Types = ? AND d.SerialNo = ? AND d.Dates >= ? AND d.Dates <= ? "
                               "ORDER BY d.Dates, d.SeqNo")
                    .arg(periodTable),
                {model, types, serial, start - kHalfSecond, end + kHalfSecond});
            if (!rows.isActive()) {
                fail(db.errorText());
                return;
            }
            while (rows.next())
                period.append({rows.value(0).toLongLong(), rows.value(1).toLongLong()});
        } else if (hasTrendFile(types)) {
            d.trendFiles.append({head.value(1).toString(), head.value(2).toString()});
        }
        head.finish();

        DbTransaction tx(db);
        bool ok = tx.started();
        const QString headSql = QStringLiteral("DELETE FROM Log_head WHERE Model = ? AND Types = ? AND SeqNo = ?");
        if (types == 11 || types == 13) {
            for (const auto &[rowSeq, relNo] : std::as_const(period)) {
                ok = ok && db.exec(headSql, {model, types, relNo}) &&
                     db.exec(QStringLiteral("DELETE FROM %1 WHERE SeqNo = ?").arg(periodTable), {rowSeq});
            }
        } else {
            const QStringList tables = detailTablesOf(types);
            ok = ok && db.exec(headSql, {model, types, n});
            for (const QString &t : std::as_const(tables))
                ok = ok && db.exec(QStringLiteral("DELETE FROM %1 WHERE RelNo = ?").arg(t), {n});
        }
        if (!ok || !tx.commit()) {
            fail(db.errorText());
            return;
        }
        removeTrendFiles(d.trendFiles);
    }
    {
        const QScopedValueRollback own(m_ownChange, true);
        delete m_c.lvwLog->takeTopLevelItem(m_c.lvwLog->indexOfTopLevelItem(item));
    }
    m_c.lvwLog->update();
    // The page shows the item the list moved to, not the log that is gone.
    showListCurrent();
}
