#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

// One use of the database: opens the file by its path, works, and closes it
// when it goes out of scope. Queries made from a session must be destroyed
// before the session (declare them after it).
//
// Every value goes in as a bound parameter; no SQL text is built from a value.
class DbSession {
public:
    enum class Mode {
        Existing, // a missing file is an error; nothing is created
        Create    // the file is created when missing
    };

    explicit DbSession(const QString &path, Mode mode = Mode::Existing);
    // How long a connection opened from now on waits for a database that
    // another connection holds locked before it reports "database is locked".
    static constexpr int kBusyTimeoutMs = 5000;
    static void SetBusyTimeoutMs(int ms);
    ~DbSession();
    DbSession(const DbSession &) = delete;
    DbSession &operator=(const DbSession &) = delete;

    [[nodiscard]] bool isOpen() const { return m_open; }
    QString errorText() const { return m_error; }
    QSqlDatabase &database() { return m_db; }

    // Prepares sql and binds values in order; on failure the query is not
    // active and errorText() says why.
    QSqlQuery prepare(const QString &sql, const QVariantList &values = {});
    // Binds values in order to q, prepared from sql, as every statement binds
    // them: an empty text binds as '' (a null text would be stored as NULL),
    // and a text longer than the width of the column it goes into or is
    // compared with is cut to that width; a cut that a statement stores is
    // written once to the serial log.
    static void BindValues(QSqlQuery &q, const QString &sql, const QVariantList &values);
    // The width of a text column of the log database, 0 for a column
    // without one.
    static int TextWidth(const QString &column);
    // Runs a statement; false (and errorText) on failure.
    [[nodiscard]] bool exec(const QString &sql, const QVariantList &values = {});
    // Runs a query for reading; check isActive() on the result.
    QSqlQuery select(const QString &sql, const QVariantList &values = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // The same three for a statement that an import runs for every log:
    // inside an import batch each statement text is prepared once for the
    // whole batch (else once for the session) and reused. The caller has
    // read what it needs from the query before it asks for the same
    // statement again, and before the session ends (then the statement is
    // reset). The query belongs to the batch or session: take it by reference.
    QSqlQuery &prepareReused(const QString &sql, const QVariantList &values = {});
    [[nodiscard]] bool execReused(const QString &sql, const QVariantList &values = {});
    QSqlQuery &selectReused(const QString &sql, const QVariantList &values = {});
    // The id SQLite gave the last inserted row.
    qint64 lastInsertId() const { return m_lastInsertId; }
    // A value kept with the open import batch until it closes (nothing
    // outside a batch): what a store wrote and committed, so that the next
    // log need not read it back. A batch holds its locks from its first
    // write on, so no other program changes what it wrote meanwhile.
    bool inBatch() const { return m_shared; }
    QVariant batchMemo(const QString &key) const;
    void setBatchMemo(const QString &key, const QVariant &value);

    [[nodiscard]] bool begin();
    [[nodiscard]] bool commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    [[nodiscard]] bool tableExists(const QString &table);
    [[nodiscard]] bool columnExists(const QString &table, const QString &column);

private:
    // Shares the connection of the open batch with this key; false when none.
    bool joinBatch(const QString &key);
    // Runs a prepared statement (errorText on failure), or a query for reading.
    bool run(QSqlQuery &q, const QString &sql);
    void runSelect(QSqlQuery &q, const QString &sql);

    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
    bool m_open = false;
    bool m_inTransaction = false;
    bool m_shared = false; // borrowed from a DbBatch: not closed here
    QString m_batchKey;
    // Statements prepared for reuse by this session outside a batch, and
    // every reused statement it handed out (reset when it ends).
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QList<std::shared_ptr<QSqlQuery>> m_reused;
    // The last prepareReused could not prepare its statement: it is not run,
    // so the database's own error stays the one reported.
    bool m_reusedUnprepared = false;
    qint64 m_lastInsertId = -1;
};

// One connection shared by every DbSession on the same path while it lives:
// an import of many logs then pays for one open and one flush to disk instead
// of one per log. Each log keeps its own transaction. Inside the batch commits
// go to a write-ahead log that is not flushed per commit (a crash can lose the
// latest commits but never damages the file); closing the batch flushes
// everything, so whatever must be on disk (before the detector is cleared) is
// there once the batch has ended.
class DbBatch {
public:
    explicit DbBatch(const QString &path);
    ~DbBatch();
    DbBatch(const DbBatch &) = delete;
    DbBatch &operator=(const DbBatch &) = delete;
    [[nodiscard]] bool isOpen() const { return m_open; }
    // Flushes and closes now; false when the flush failed.
    bool close();
    // Every statement text prepared so far in this batch.
    QStringList statements() const;

private:
    QString m_path;
    QString m_name;
    bool m_open = false;
};

// Rolls back on scope exit unless committed.
class DbTransaction {
public:
    explicit DbTransaction(DbSession &s) : m_s(s), m_ok(s.begin()) {}
    ~DbTransaction()
    {
        if (m_ok && !m_done)
            m_s.rollback();
    }
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;
    [[nodiscard]] bool started() const { return m_ok; }
    [[nodiscard]] bool commit()
    {
        m_done = true;
        return m_ok && m_s.commit();
    }

private:
    DbSession &m_s;
    bool m_ok;
    bool m_done = false;
};
