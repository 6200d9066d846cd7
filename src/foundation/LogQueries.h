#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class DbSession;

// Shared queries on the stored logs.
namespace modMain {

// The power-on period of the instrument (model and serial number; user and
// station do not matter) around logDate: from its latest switch-on strictly
// before logDate to its first switch-off strictly after it, both to the
// second. Without a switch-on the period is logDate to logDate (the switch-off
// is then not looked up); without a switch-off it ends at logDate. False when
// the database cannot be read; the outputs then keep what they received.
bool GetPowerPeriod(const QString &model, const QString &serialNo, double logDate, double &periodStart,
                    double &periodEnd);
// The same on a database already open.
bool GetPowerPeriod(DbSession &db, const QString &model, const QString &serialNo, double logDate,
                    double &periodStart, double &periodEnd);

// GetPowerPeriod for many logs of one model in turn (a list of snapshots):
// its two statements are prepared once. The session must outlive it.
class PowerPeriodReader {
public:
    PowerPeriodReader(DbSession &db, const QString &model);
    bool Period(const QString &serialNo, double logDate, double &periodStart, double &periodEnd);

private:
    QString m_model;
    QSqlQuery m_on;  // the latest switch-on before a date
    QSqlQuery m_off; // the first switch-off after it
};

// The Log_head rows of one model: "SELECT DISTINCT <columns> FROM Log_head
// WHERE Model = ?" and, when given, " AND ( <condition> )" and
// " ORDER BY <order>". The model and the condition's values are bound: the
// condition holds "?" in place of each value and never a value itself, so a
// condition with a quote or a statement separator is refused. columns is "*"
// or a list of column names; order a list of column names, each optionally
// followed by ASC or DESC. A refused or failing query comes back inactive.
// The query can move backwards (last(), first()).
QSqlQuery OpenLogHeadQuery(DbSession &db, const QString &columns, const QString &model,
                           const QString &condition = {}, const QString &order = {},
                           const QVariantList &conditionValues = {});

} // namespace modMain
