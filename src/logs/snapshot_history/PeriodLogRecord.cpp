/*
 * Gives the snapshot and leak-check records the power-on period of their log. GasBaseInfo and
 * setGasBaseInfo expose its two ends as fields 4 and 5. SelectPeriodRows fills the header from
 * Log_head, finds the period around its date and selects the detector's rows inside it.
 */
#include "logs/snapshot_history/PeriodLogRecord.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/modDate.h"
#include "foundation/modUtilities.h"
#include "logs/common/LogStore.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
// Half a second as a fraction of a day, the unit of the stored dates.
constexpr double kHalfSecond = 0.5 / 86400.0;
}

QVariant PeriodLogRecord::GasBaseInfo(qint32 types) const
{
    switch (types) {
    case 4: return m_periodStart;
    case 5: return m_periodEnd;
    case 12: return LogNull();
    default: return clsLogRecord::GasBaseInfo(types);
    }
}

bool PeriodLogRecord::setGasBaseInfo(qint32 types, const QVariant &value)
{
    switch (types) {
    case 3:
    case 12: return false;
    case 4:
    case 5: {
        double date = 0;
        // Only a double or a valid QDateTime is taken; an int such as 45000 or a string is refused
        // and the period is left as it was.
        if (value.typeId() == QMetaType::Double)
            date = value.toDouble();
        else if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            date = modDate::FromDateTime(value.toDateTime());
        else
            return false;
        (types == 4 ? m_periodStart : m_periodEnd) = date;
        return true;
    }
    default: return clsLogRecord::setGasBaseInfo(types, value);
    }
}

bool PeriodLogRecord::SelectPeriodRows(DbSession &db, const QString &table, QSqlQuery &rows)
{
    // Checked before the session, so a missing file gets its own message rather than the session's
    // error.
    if (!QFileInfo::exists(databasePath())) {
        setErrorText(modMain::MissingDatabaseText(databasePath()));
        return false;
    }
    if (!db.isOpen()) {
        setErrorText(db.errorText());
        return false;
    }
    QString why;
    if (!logstore::ReadLogHead(db, m_seqNo, m_modelName, logstore::HeadColumns::Interval, m_header, &why)) {
        setErrorText(why);
        return false;
    }
    const QString serial = modMain::EmptyAsDashes(m_header.SerialNo, 2);
    // GetPowerPeriod writes both ends of the period from the header's date.
    if (!modMain::GetPowerPeriod(m_modelName, serial, m_header.Dates, m_periodStart, m_periodEnd)) {
        setErrorText(QStringLiteral("The power-on period of %1 cannot be read.").arg(serial));
        return false;
    }
    // Matched by serial number alone: the detector's rows of every model,
    // user and station in the period belong to the list.
    rows = db.select(QStringLiteral("SELECT * FROM %1 WHERE SerialNo = ? AND Dates >= ? AND Dates <= ? "
                                    "ORDER BY Dates, SeqNo")
                         .arg(table),
                     {serial, m_periodStart - kHalfSecond, m_periodEnd + kHalfSecond});
    // The window is widened by kHalfSecond at each end, so a row within half a second of either
    // end still matches.
    if (!rows.isActive()) {
        setErrorText(db.errorText());
        return false;
    }
    return true;
}
