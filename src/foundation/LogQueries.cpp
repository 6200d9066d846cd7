/*
 * Reads two things from the log database: the power period around a log's date, from the
 * Power_Event rows joined to their Log_head row, and a filtered, ordered column list from Log_head
 * for one model. PowerPeriodReader prepares its two event statements once on a session's
 * connection and rebinds them on every Period call, so one reader serves many logs of one model.
 * The free GetPowerPeriod builds a new reader for each call. OpenLogHeadQuery checks the caller's
 * SQL fragments before it splices them into the statement, and binds every value as a parameter.
 */
#include "foundation/LogQueries.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modUtilities.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>

#include <optional>

Q_LOGGING_CATEGORY(lcLogQueries, "km.logqueries")

namespace modMain {

namespace {

constexpr qint32 PowerEventKind = 7;
// Half a second in day serials. Period moves the rounded date by this amount in each direction, so
// the strict < and > comparisons leave out the log's own second.
constexpr double HalfSecond = 0.5 / 86400.0;

// The statement of the first power event on one side of a date.
QString powerEventSql(bool before)
{
    // When before is set, the statement finds the latest earlier event whose Power_Type is not 0;
    // otherwise it finds the earliest later event whose Power_Type is 0. It has no LIMIT, and the
    // caller reads only the first row.
    return QStringLiteral("SELECT p.Dates FROM Log_head h, Power_Event p WHERE h.SeqNo = p.RelNo AND h.SerialNo = ? "
                          "AND h.Types = ? AND h.Model = ? AND p.Dates %1 ? AND %2 ORDER BY p.Dates %3")
        .arg(before ? QStringLiteral("<") : QStringLiteral(">"),
             before ? QStringLiteral("p.Power_Type <> 0") : QStringLiteral("p.Power_Type = 0"),
             before ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

// The first power event of the prepared statement, or nothing; *failed on a query error.
std::optional<double> nearestPowerEvent(QSqlQuery &q, const QString &model, const QString &serial, double bound,
                                        bool *failed)
{
    // Resets the previous run so the statement can be bound again. Values are bound by position,
    // in the order of the four ? in powerEventSql, and not through DbSession::BindValues, so no
    // text is cut to a column width.
    q.finish();
    const QVariantList values{serial, PowerEventKind, model, bound};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        qCWarning(lcLogQueries) << "power event query failed:" << q.lastError().text();
        *failed = true;
        return std::nullopt;
    }
    // No row is not a failure, so *failed keeps the value it had.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toDouble();
}

} // namespace

bool GetPowerPeriod(const QString &model, const QString &serialNo, double logDate, double &periodStart,
                    double &periodEnd)
{
    DbSession db(DatabasePath());
    return db.isOpen() && GetPowerPeriod(db, model, serialNo, logDate, periodStart, periodEnd);
}

bool GetPowerPeriod(DbSession &db, const QString &model, const QString &serialNo, double logDate,
                    double &periodStart, double &periodEnd)
{
    PowerPeriodReader reader(db, model);
    return reader.Period(serialNo, logDate, periodStart, periodEnd);
}

PowerPeriodReader::PowerPeriodReader(DbSession &db, const QString &model)
    : m_model(model), m_on(db.database()), m_off(db.database())
{
    m_on.setForwardOnly(true);
    m_off.setForwardOnly(true);
    // A failed prepare is only logged; every later Period call then fails at exec and returns
    // false.
    if (!m_on.prepare(powerEventSql(true)) || !m_off.prepare(powerEventSql(false)))
        qCWarning(lcLogQueries) << "power event query not prepared:" << m_on.lastError().text();
}

bool PowerPeriodReader::Period(const QString &serialNo, double logDate, double &periodStart, double &periodEnd)
{
    const QString serial = EmptyAsDashes(serialNo, KindSerialNo);
    // Comparisons are strict to the second: an event in the same second as
    // logDate lies on neither side, whatever the last bits of the serials.
    const double at = modDate::RoundToSecond(logDate);
    bool failed = false;
    const std::optional<double> on = nearestPowerEvent(m_on, m_model, serial, at - HalfSecond, &failed);
    if (failed)
        return false;
    // With no earlier event, the period shrinks to the log's own date.
    if (!on) {
        periodStart = logDate;
        periodEnd = logDate;
        return true;
    }
    periodStart = *on;
    const std::optional<double> off = nearestPowerEvent(m_off, m_model, serial, at + HalfSecond, &failed);
    // When this second query fails, periodStart has already been overwritten.
    if (failed)
        return false;
    // With no later event whose Power_Type is 0, the period runs up to the log's date.
    periodEnd = off.value_or(logDate);
    return true;
}

QSqlQuery OpenLogHeadQuery(DbSession &db, const QString &columns, const QString &model, const QString &condition,
                           const QString &order, const QVariantList &conditionValues)
{
    static const QRegularExpression columnList(
        QStringLiteral("^\\s*(\\*|[A-Za-z_][A-Za-z0-9_]*(\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*)\\s*$"));
    static const QRegularExpression orderList(QStringLiteral(
        "^\\s*[A-Za-z_][A-Za-z0-9_.]*(\\s+(?i:ASC|DESC))?(\\s*,\\s*[A-Za-z_][A-Za-z0-9_.]*(\\s+(?i:ASC|DESC))?)*\\s*$"));
    // The condition is spliced in as text, so a quote, a statement separator or a comment refuses
    // the whole query; values must come as ? with conditionValues.
    const bool badCondition = condition.contains(QLatin1Char('\'')) || condition.contains(QLatin1Char(';')) ||
                              condition.contains(QStringLiteral("--")) || condition.contains(QStringLiteral("/*"));
    if (!columnList.match(columns).hasMatch() || (!order.isEmpty() && !orderList.match(order).hasMatch()) ||
        badCondition) {
        qCWarning(lcLogQueries) << "log head query refused:" << columns << condition << order;
        // A refused query is returned unprepared and inactive, so callers test isActive().
        return QSqlQuery(db.database());
    }
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM Log_head WHERE Model = ?").arg(columns.trimmed());
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" AND ( %1 )").arg(condition);
    if (!order.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY %1").arg(order.trimmed());
    // The model binds to the first ?, so the condition's own ? take conditionValues in order after
    // it.
    QVariantList values{model};
    values += conditionValues;
    QSqlQuery q = db.prepare(sql, values);
    // An exec failure is only logged and leaves the session's errorText unset; the query comes
    // back inactive.
    if (q.lastError().isValid() || !q.exec())
        qCWarning(lcLogQueries) << "log head query failed:" << sql << q.lastError().text();
    return q;
}

} // namespace modMain
