#pragma once
#include "logs/snapshot_history/PeriodLogRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// One snapshot (mode 0 or 1, stored as Types 11) or leak check (mode 2 PEAK
// or 3 BASE, Types 13), as the detector writes it into one block of the
// snapshot region. Parsed, its readings stand in row 0 (a leak check's in
// slot 3 only) and SnapCount is 0. Read back, the rows are every snapshot of
// the detector in the power-on period around the log, oldest first.
//
// GasBaseInfo 13 is the mode; 4 and 5 the power-on period after ReLoad.
class clsSnapShot : public PeriodLogRecord {
public:
    struct Row {
        double Date = 2.0;
        QString StationID;
        QString UserID;
        std::array<float, 6> Value{-101, -101, -101, -101, -101, -101};
        std::array<float, 6> Event{-101, -101, -101, -101, -101, -101}; // raw status byte
    };

    clsSnapShot();

    // Resets header, gas slots 0-4, rows and SnapCount; Key empty, SeqNo 0,
    // Error and Duplicate false. Keeps ModelName, Instrument, LogNo, BaseDate
    // and the power-on period.
    void ClearDatas() override;

    // The header block at st (its EE EE marker); names the log ("ss" or "lk",
    // the date as ddhhnnss, "_", the serial number) and dates its folder.
    // Leaves st behind the mode byte. Throws ImageError past the block.
    bool SetHeader(const QByteArray &block, qint32 &st);
    // The readings at st: five of three bytes (value word, status byte) for a
    // snapshot, st moving 17 on; one into slot 3 for a leak check (slot 0's
    // description copied there when the header has none for slot 3), st
    // moving 4 on. Throws ImageError for a reading past the block or a
    // reading for a slot without decimals.
    bool SetData(const QByteArray &block, qint32 &st, qint32 unused = 0);

    // Stores a parsed log that is not stored yet: its Log_head row and its
    // SnapShot or Leak row, in one transaction. A mode other than 0 to 3 or
    // Error stores nothing. False (Error set, ErrorText says why) when the log
    // was not stored.
    bool Update();
    // Reads stored snapshot log SeqNo of ModelName back with every snapshot
    // of its power-on period. False (SnapCount 0) when the database or the
    // log is missing.
    bool ReLoad();

    qint32 SnapCount() const { return m_snapCount; }
    // Rows 0 to n - 1 are held after this (new rows cleared).
    void setSnapCount(qint32 n);

    // Row accessors: slot 0-5; outside the rows held they give -101, empty
    // texts and the date 1900-01-01.
    float GasValue(qint16 gas, qint32 row) const;
    float GasEvent(qint16 gas, qint32 row) const;
    void setGasEvent(qint16 gas, qint32 row, const QVariant &value);
    double GasDate(qint32 row) const;
    QString StationID(qint32 row) const;
    QString UserID(qint32 row) const;

private:
    Row &rowAt(qint32 row);
    bool storeSnapShot(class DbSession &db, qint64 logKey, QString *why) const;
    bool storeLeakCheck(class DbSession &db, qint64 logKey, QString *why) const;
    // The first of keys (stored heads that match this undated log) whose head
    // and reading are this log's; -1 when none.
    bool undatedStored(class DbSession &db, const QList<qint64> &keys, qint32 types, bool leak, qint64 &stored,
                       QString *why) const;

    std::vector<Row> m_rows;
    qint32 m_snapCount = 0;
};
