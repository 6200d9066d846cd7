#include "foundation/DbSession.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcDb, "km.db")

namespace {
QAtomicInteger<quint64> g_counter;
}

DbSession::DbSession(const QString &path, Mode mode)
    : m_name(QStringLiteral("km-db-%1").arg(g_counter.fetchAndAddRelaxed(1)))
{
    if (mode == Mode::Existing && !QFileInfo(path).isFile()) {
        m_error = QStringLiteral("The database file %1 does not exist.").arg(path);
        qCWarning(lcDb) << m_error;
        return;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    // A database another program is writing waits a while instead of failing at once.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        qCWarning(lcDb) << "open failed" << path << m_error;
        return;
    }
    m_open = true;
}

DbSession::~DbSession()
{
    if (m_inTransaction)
        rollback();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

QSqlQuery DbSession::prepare(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_db);
    if (!m_open) {
        return q;
    }
    if (!q.prepare(sql)) {
        m_error = q.lastError().text();
        qCWarning(lcDb) << "prepare failed" << sql << m_error;
        return q;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q;
}

bool DbSession::exec(const QString &sql, const QVariantList &values)
{
    if (!m_open)
        return false;
    QSqlQuery q = prepare(sql, values);
    if (!q.exec()) {
        m_error = q.lastError().text();
        qCWarning(lcDb) << "exec failed" << sql << m_error;
        return false;
    }
    m_lastInsertId = q.lastInsertId().isValid() ? q.lastInsertId().toLongLong() : -1;
    return true;
}

QSqlQuery DbSession::select(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = prepare(sql, values);
    if (!m_open)
        return q;
    q.setForwardOnly(true);
    if (!q.exec()) {
        m_error = q.lastError().text();
        qCWarning(lcDb) << "select failed" << sql << m_error;
    }
    return q;
}

QVariant DbSession::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = select(sql, values);
    if (q.isActive() && q.next())
        return q.value(0);
    return {};
}

bool DbSession::begin()
{
    if (!m_open)
        return false;
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        qCWarning(lcDb) << "begin failed" << m_error;
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool DbSession::commit()
{
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    if (!m_db.commit()) {
        m_error = m_db.lastError().text();
        qCWarning(lcDb) << "commit failed" << m_error;
        m_db.rollback();
        return false;
    }
    return true;
}

void DbSession::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_db.rollback();
}

bool DbSession::tableExists(const QString &table)
{
    if (!m_open)
        return false;
    return m_db.tables().contains(table, Qt::CaseInsensitive);
}

bool DbSession::columnExists(const QString &table, const QString &column)
{
    if (!m_open)
        return false;
    QSqlRecord r = m_db.record(table);
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
