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
// The same on a database already open (a list that asks for many logs).
bool GetPowerPeriod(DbSession &db, const QString &model, const QString &serialNo, double logDate,
                    double &periodStart, double &periodEnd);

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
