/*
 * Keeps one set of taken row keys per table for the outermost open DownloadRun. Only the run that
 * found no set creates it, and only that run drops it, so nested runs share the outer one's set.
 * Table names are lower-cased, so the case of a name does not matter.
 */
#include "logs/common/DownloadRun.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace logstore {

namespace {

struct OpenRun {
    QHash<QString, QSet<qint64>> taken; // by table
};
std::optional<OpenRun> g_run; // the program stores on one thread

} // namespace

DownloadRun::DownloadRun()
{
    if (!g_run) {
        g_run.emplace();
        m_outer = true;
    }
}

DownloadRun::~DownloadRun()
{
    if (m_outer)
        g_run.reset();
}

bool Taken(const QString &table, qint64 key)
{
    // With no run open nothing counts as taken, so Untaken gives back every key.
    if (!g_run)
        return false;
    const auto rows = g_run->taken.constFind(table.toLower());
    return rows != g_run->taken.constEnd() && rows->contains(key);
}

void Take(const QString &table, qint64 key)
{
    if (g_run)
        g_run->taken[table.toLower()].insert(key);
}

QList<qint64> Untaken(const QString &table, const QList<qint64> &keys)
{
    QList<qint64> out;
    for (qint64 key : keys)
        if (!Taken(table, key))
            out << key;
    return out;
}

} // namespace logstore
