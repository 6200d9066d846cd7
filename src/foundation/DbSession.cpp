#include "foundation/DbSession.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/modUtilities.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSet>
#include <QHash>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcDb, "km.db")

namespace {
QAtomicInteger<quint64> g_counter;

// An open batch: its connection and the statements prepared for reuse.
struct OpenBatch {
    QString connection;
    QHash<QString, std::shared_ptr<QSqlQuery>> statements;
    QSet<QString> prepared; // every statement text, for a look at their query plans
    QHash<QString, QVariant> memo;
};

// Open batches by canonical database path (the program works on one thread).
QHash<QString, OpenBatch> &batches()
{
    static QHash<QString, OpenBatch> b;
    return b;
}

// The paths sessions gave for an open batch's file, with the batch's key.
QHash<QString, QString> &batchAliases()
{
    static QHash<QString, QString> a;
    return a;
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// The column each "?" of sql goes into (INSERT column lists) or is compared
// with ("column = ?"); empty where neither applies. String literals are
// skipped.
QStringList placeholderColumns(const QString &sql)
{
    QStringList out;
    QStringList insertColumns;
    static const QRegularExpression insert(QStringLiteral(R"(^\s*INSERT\s+INTO\s+\S+\s*\(([^)]*)\)\s*VALUES\s*\()"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    qsizetype valuesStart = -1;
    if (m.hasMatch()) {
        for (const QString &c : m.captured(1).split(u','))
            insertColumns << c.trimmed();
        valuesStart = m.capturedEnd(0);
    }
    int valueIndex = 0;
    int depth = 0;
    bool inValues = valuesStart >= 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (inValues && i >= valuesStart) {
            if (c == u'(')
                ++depth;
            else if (c == u')' && depth-- == 0)
                inValues = false;
            else if (c == u',' && depth == 0)
                ++valueIndex;
        }
        if (c != u'?')
            continue;
        QString column;
        if (inValues && i >= valuesStart && depth == 0) {
            column = insertColumns.value(valueIndex);
        } else {
            // "column = ?": back over blanks and the sign to the name.
            qsizetype k = i - 1;
            while (k >= 0 && sql[k].isSpace())
                --k;
            if (k >= 0 && sql[k] == u'=') {
                --k;
                while (k >= 0 && sql[k].isSpace())
                    --k;
                const qsizetype end = k + 1;
                while (k >= 0 && isIdentChar(sql[k]))
                    --k;
                column = sql.mid(k + 1, end - k - 1);
            }
        }
        out << column.section(u'.', -1);
    }
    return out;
}

QString batchKey(const QString &path)
{
    QFileInfo fi(path);
    QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}
}

namespace {
int g_busyTimeoutMs = DbSession::kBusyTimeoutMs;

QString BusyTimeoutOption()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs);
}
} // namespace

void DbSession::SetBusyTimeoutMs(int ms)
{
    g_busyTimeoutMs = qMax(0, ms);
}

DbSession::DbSession(const QString &path, Mode mode)
    : m_name(QStringLiteral("km-db-%1").arg(g_counter.fetchAndAddRelaxed(1)))
{
    // A path already seen in an open batch needs no look at the disk: an
    // import opens a session per log.
    const auto alias = batchAliases().constFind(path);
    if (alias != batchAliases().constEnd() && joinBatch(*alias))
        return;
    if (mode == Mode::Existing && !QFileInfo(path).isFile()) {
        m_error = modMain::MissingDatabaseText(path);
        qCWarning(lcDb) << m_error;
        return;
    }
    if (!batches().isEmpty()) {
        const QString key = batchKey(path);
        if (joinBatch(key)) {
            batchAliases().insert(path, key);
            return;
        }
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    // A database another program is writing waits a while instead of failing at once.
    m_db.setConnectOptions(BusyTimeoutOption());
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        qCWarning(lcDb) << "open failed" << path << m_error;
        return;
    }
    m_open = true;
}

bool DbSession::joinBatch(const QString &key)
{
    const auto batch = batches().constFind(key);
    if (batch == batches().constEnd())
        return false;
    m_db = QSqlDatabase::database(batch->connection, false);
    m_shared = true;
    m_batchKey = key;
    m_open = m_db.isOpen();
    return true;
}

DbSession::~DbSession()
{
    // A statement left unreset keeps a read open, which would hold back the
    // write-ahead log's checkpoints for the rest of the batch.
    for (const auto &q : std::as_const(m_reused))
        q->finish();
    m_reused.clear();
    m_statements.clear();
    if (m_inTransaction)
        rollback();
    if (m_shared)
        return;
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
    if (m_shared) {
        const auto batch = batches().find(m_batchKey);
        if (batch != batches().end())
            batch->prepared.insert(sql);
    }
    BindValues(q, sql, values);
    return q;
}

bool DbSession::exec(const QString &sql, const QVariantList &values)
{
    if (!m_open)
        return false;
    QSqlQuery q = prepare(sql, values);
    // A statement that could not be prepared keeps the database's own cause
    // ("database is locked"), not the one of running nothing.
    if (q.lastError().isValid())
        return false;
    return run(q, sql);
}

QSqlQuery DbSession::select(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = prepare(sql, values);
    if (m_open && !q.lastError().isValid())
        runSelect(q, sql);
    return q;
}

bool DbSession::run(QSqlQuery &q, const QString &sql)
{
    if (!q.exec()) {
        m_error = q.lastError().text();
        qCWarning(lcDb) << "exec failed" << sql << m_error;
        return false;
    }
    m_lastInsertId = q.lastInsertId().isValid() ? q.lastInsertId().toLongLong() : -1;
    return true;
}

void DbSession::runSelect(QSqlQuery &q, const QString &sql)
{
    q.setForwardOnly(true);
    if (!q.exec()) {
        m_error = q.lastError().text();
        qCWarning(lcDb) << "select failed" << sql << m_error;
    }
}

QVariant DbSession::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = select(sql, values);
    if (q.isActive() && q.next())
        return q.value(0);
    return {};
}

QSqlQuery &DbSession::prepareReused(const QString &sql, const QVariantList &values)
{
    const auto batch = m_shared ? batches().find(m_batchKey) : batches().end();
    QHash<QString, std::shared_ptr<QSqlQuery>> &statements =
        batch == batches().end() ? m_statements : batch->statements;
    std::shared_ptr<QSqlQuery> &q = statements[sql];
    m_reusedUnprepared = false;
    if (!q) {
        if (batch != batches().end())
            batch->prepared.insert(sql);
        q = std::make_shared<QSqlQuery>(m_db);
        if (m_open && !q->prepare(sql)) {
            m_error = q->lastError().text();
            qCWarning(lcDb) << "prepare failed" << sql << m_error;
            // Prepared afresh next time; this one is never run.
            m_reusedUnprepared = true;
            auto failed = q;
            statements.remove(sql);
            m_reused.append(failed);
            return *failed;
        }
    } else {
        q->finish();
    }
    BindValues(*q, sql, values);
    m_reused.append(q);
    return *q;
}

bool DbSession::execReused(const QString &sql, const QVariantList &values)
{
    QSqlQuery &q = prepareReused(sql, values);
    return m_open && !m_reusedUnprepared && run(q, sql);
}

QSqlQuery &DbSession::selectReused(const QString &sql, const QVariantList &values)
{
    QSqlQuery &q = prepareReused(sql, values);
    if (m_open && !m_reusedUnprepared)
        runSelect(q, sql);
    return q;
}

QVariant DbSession::batchMemo(const QString &key) const
{
    const auto batch = m_shared ? batches().constFind(m_batchKey) : batches().constEnd();
    return batch == batches().constEnd() ? QVariant() : batch->memo.value(key);
}

void DbSession::setBatchMemo(const QString &key, const QVariant &value)
{
    const auto batch = m_shared ? batches().find(m_batchKey) : batches().end();
    if (batch != batches().end())
        batch->memo.insert(key, value);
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

DbBatch::DbBatch(const QString &path)
    : m_path(batchKey(path)), m_name(QStringLiteral("km-batch-%1").arg(g_counter.fetchAndAddRelaxed(1)))
{
    if (!QFileInfo(path).isFile() || batches().contains(m_path))
        return; // a missing file stays missing; an outer batch already serves
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(BusyTimeoutOption());
    if (!db.open()) {
        qCWarning(lcDb) << "batch open failed" << path << db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        return;
    }
    QSqlQuery q(db);
    // The batch keeps its locks from its first write to its close instead of
    // taking and dropping them at every log's transaction: another program
    // waits (its busy timeout) for the import to end before it reads. Set
    // before the write-ahead log, whose index then stays in memory.
    q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    q.finish();
    // Commits are left unflushed only with a write-ahead log, where a crash
    // can lose the newest commits but never damage the file; with any other
    // journal every commit stays fully flushed.
    if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next()
        && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        q.finish();
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    q.finish();
    batches().insert(m_path, OpenBatch{m_name, {}, {}, {}});
    m_open = true;
}

QStringList DbBatch::statements() const
{
    const auto batch = batches().constFind(m_path);
    return m_open && batch != batches().constEnd() ? batch->prepared.values() : QStringList();
}

DbBatch::~DbBatch()
{
    close();
}

bool DbBatch::close()
{
    if (!m_open)
        return true;
    m_open = false;
    // The reused statements end with the batch, before its connection closes.
    batches().remove(m_path);
    batchAliases().removeIf([this](const auto &alias) { return alias.value() == m_path; });
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        QSqlQuery q(db);
        // Everything into the database file, flushed, and back to a single
        // file with the ordinary journal.
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        ok = q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (ok && q.next() && q.value(0).toInt() != 0)
            ok = false;
        q.finish();
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
            ok = false;
        q.finish();
        db.close();
        if (!ok)
            qCWarning(lcDb) << "batch flush failed" << m_path << db.lastError().text();
    }
    QSqlDatabase::removeDatabase(m_name);
    return ok;
}

int DbSession::TextWidth(const QString &column)
{
    // The declared Varchar widths; a gas column's width is that of its field.
    static const QHash<QString, int> widths{
        {QStringLiteral("names"), 40},       {QStringLiteral("userid"), 20},     {QStringLiteral("stationid"), 20},
        {QStringLiteral("serialno"), 20},    {QStringLiteral("folderid"), 10},   {QStringLiteral("commondata"), 20},
        {QStringLiteral("mode"), 5},         {QStringLiteral("gasname"), 20},    {QStringLiteral("model"), 20},
        {QStringLiteral("certificate"), 50}, {QStringLiteral("executor"), 40}};
    static const QRegularExpression gas(QStringLiteral("\\Agas[1-5](name|unit)\\z"));
    const QString name = column.toLower();
    const QRegularExpressionMatch m = gas.match(name);
    if (m.hasMatch())
        return m.captured(1) == QLatin1String("name") ? 20 : 5;
    return widths.value(name, 0);
}

void DbSession::BindValues(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    // Parsed once per statement text: a prepared statement binds many rows.
    struct Places {
        QStringList columns;
        QList<int> widths;
    };
    static QHash<QString, Places> parsed;
    static QSet<QString> logged;
    auto found = parsed.constFind(sql);
    if (found == parsed.constEnd()) {
        Places places{placeholderColumns(sql), {}};
        for (const QString &column : std::as_const(places.columns))
            places.widths << TextWidth(column);
        found = parsed.insert(sql, places);
    }
    const QStringList &columns = found->columns;
    const QList<int> &widths = found->widths;
    bool writes = false;
    for (qsizetype k = 0; k < values.size(); ++k) {
        const QVariant &v = values[k];
        if (v.typeId() != QMetaType::QString) {
            q.addBindValue(v);
            continue;
        }
        QString text = v.toString();
        if (text.isNull())
            text = QStringLiteral(""); // not null: stored as ''

        const int width = widths.value(k, 0);
        if (width > 0 && text.size() > width) {
            if (!writes)
                writes = !sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
            const QString line = QStringLiteral("%1 \"%2\" is longer than %3 characters; stored as \"%4\".")
                                     .arg(columns[k], text)
                                     .arg(width)
                                     .arg(text.left(width));
            if (writes && !logged.contains(line)) {
                logged.insert(line);
                modMain::AppendSerialLog(line);
            }
            text.truncate(width);
        }
        q.addBindValue(text);
    }
}
