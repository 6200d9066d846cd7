#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct LogHeader;

class DbSession;

// Small database steps that the history, snapshot and leak-check stores and
// reloads share. Table and column names are fixed names of the schema; every
// value is bound.
namespace snaprows {

// The columns of the current row of a query, each with the value it takes
// when the column is Null (or missing).
class ColumnReader {
public:
    explicit ColumnReader(const QSqlQuery &q) : m_q(q), m_r(q.record()) {}
    QVariant value(const QString &column) const { return m_q.value(m_r.indexOf(column)); }
    QString text(const QString &column, const QString &null) const;
    double number(const QString &column, double null) const;
    float single(const QString &column, float null = -101) const { return float(number(column, null)); }
    bool flag(const QString &column, bool null) const;
    // A key column: read as a whole number, so no key loses digits on the way.
    qint64 key(const QString &column, qint64 null) const;

private:
    const QSqlQuery &m_q;
    QSqlRecord m_r;
};

// "Gas<n><field>" for gas slot index 0..4 (the columns count from 1).
QString GasColumn(int slot, const char *field);

// INSERT INTO table (columns) VALUES (?, ...) with the values bound in order;
// false with *error on a failure.
bool InsertRow(DbSession &db, const QString &table, const QStringList &columns, const QVariantList &values,
               QString *error);
// The same with the statement text made once by InsertStatement, for the
// rows of a block.
QString InsertStatement(const QString &table, const QStringList &columns);
bool InsertRow(DbSession &db, const QString &insert, const QVariantList &values, QString *error);

// The columns DetailHead gives.
const QStringList &DetailHeadColumns();
// The columns every detail row starts with: its key, its log's key, the
// log's IDs (dashes when empty), the time of storing and the row's date.
void DetailHead(qint64 seqNo, qint64 relNo, const LogHeader &h, double dates, QStringList &columns,
                QVariantList &values);

// The text a store writes for a text that may be empty: one blank then.
inline QString BlankIfEmpty(const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; }

} // namespace snaprows
