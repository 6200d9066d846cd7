#pragma once
#include "logs/common/clsLogRecord.h"

#include <QSqlQuery>

class DbSession;

// What the snapshot and leak-check records share: the power-on period around
// the log (GasBaseInfo 4 and 5), no Dcount field (12 is Null), and a reload
// that lists every row of the detector's serial number in that period.
class PeriodLogRecord : public clsLogRecord {
public:
    // 3 Last, 4 and 5 the power-on period; 12 Null; the rest as every log.
    QVariant GasBaseInfo(qint32 types) const override;
    // 4 and 5 take a date only; 3 and 12 are refused.
    bool setGasBaseInfo(qint32 types, const QVariant &value) override;

    double PeriodStart() const { return m_periodStart; }
    double PeriodEnd() const { return m_periodEnd; }
    bool Duplicate() const { return m_duplicate; }
    void setDuplicate(bool d) { m_duplicate = d; }
    double BaseDate() const { return m_baseDate; }
    void setBaseDate(double d) { m_baseDate = d; }

protected:
    bool HasLast() const override { return true; }

    // Opens the database, reads the Log_head row of SeqNo and ModelName into
    // the header, finds the power-on period around its date, and selects the
    // rows of table with its serial number in that period, oldest first.
    // False (ErrorText set) when the database or the log is missing or a
    // query fails; the header then keeps what it had.
    bool SelectPeriodRows(DbSession &db, const QString &table, QSqlQuery &rows);

    double m_periodStart = 0;
    double m_periodEnd = 0;
    bool m_duplicate = false;
    double m_baseDate = 0;
};
