#pragma once
#include "logs/snapshot_history/PeriodLogRecord.h"

#include <QString>

#include <array>
#include <vector>

// A stored leak-check log read back: the header and gas table of its own
// Log_head row, and every leak check (PEAK and BASE) of the detector's
// serial number in the power-on period around it, oldest first. Only slot 3
// of a row holds data.
class clsLeak : public PeriodLogRecord {
public:
    struct Slot {
        QString Name;
        float Full = -101;
        qint16 Desit = -101;
        qint16 Point = -101;
        QString Unit;
        bool Enable = false;
        float Value = -101;
        qint16 Sts = -101;
    };
    struct Row {
        qint64 SeqNo = 0;
        double Date = 2.0;
        QString Mode;
        QString StationID;
        QString UserID;
        std::array<Slot, 6> Gas{};
    };

    clsLeak();

    // Resets header, gas slots 0-4, rows and LeakCount; keeps ModelName,
    // BaseDate, the instrument, LogNo and the power-on period.
    void ClearDatas() override;

    // Reads the stored leak-check log SeqNo of ModelName back with every leak
    // check of its power-on period. False (LeakCount 0) when the database or
    // the log is missing.
    bool ReLoad();

    qint32 LeakCount() const { return m_leakCount; }
    void setLeakCount(qint32 n);

    // Row accessors, row first: rows held only; outside them -101 and empty
    // texts, the date 1900-01-01.
    QString StationID(qint32 row) const;
    QString UserID(qint32 row) const;
    double GasDate(qint32 row) const;
    QString GasMode(qint32 row) const;
    float GasValue(qint32 row, qint16 slot) const;
    float GasFullScale(qint32 row, qint16 slot) const;
    qint16 GasEvent(qint32 row, qint16 slot) const;
    qint16 GasPoint(qint32 row, qint16 slot) const;
    qint16 GasDesit(qint32 row, qint16 slot) const;
    QString GasUnit(qint32 row, qint16 slot) const;

private:
    // The slot of a row; a cleared slot outside the rows held.
    Slot slotAt(qint32 row, qint16 slot) const;

    std::vector<Row> m_rows;
    qint32 m_leakCount = 0;
};
