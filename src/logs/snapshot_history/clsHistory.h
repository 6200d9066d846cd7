#pragma once
#include "logs/common/clsLogRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <vector>

// One calibration history (kind 0, stored as Types 3) or bump-test history
// (kind 1, Types 10) of a detector. Parsed from one history block, it holds
// one row: every entry of a block carries the block's date. Read back, it
// holds every stored date of the log, newest first.
//
// Header fields by GasBaseInfo index: 2 the date, 6-8 the IDs, 11 the kind,
// 12 the Dcount column (always 0), 13 the kind byte; 3, 4 and 5 are Null.
class clsHistory : public clsLogRecord {
public:
    struct Cell {
        float Before = -101;
        float After = -101;
        qint16 Judge = 0; // 2 passed, 1 failed, 0 no bump result
    };
    struct Row {
        double Dates = 0;
        qint64 RealSeqNo = -1; // key of the stored cHistory or Bump row
        std::array<Cell, 6> Gas{};
    };

    clsHistory();

    // Resets header, gas slots 0-4 and rows; keeps Key, SeqNo, ModelName,
    // DataCount and LogNo; forgets the instrument.
    void ClearDatas() override;

    // The header block at st (the EE EE marker); leaves st behind the kind
    // byte. Throws ImageError when the header runs past the block.
    bool SetHeader(const QByteArray &block, qint32 &st);
    // One history entry at st (5 bytes calibration, 6 bump test); leaves st
    // behind it. Throws ImageError for a code naming no gas slot or an entry
    // past the block.
    bool SetData(const QByteArray &block, qint32 &st);

    // Stores the parsed log: the detector's history head of this kind is
    // replaced under its key (or made), and only dates not yet stored are
    // added; all in one transaction. False (Error set, ErrorText says why) on
    // a failure, which leaves the database as it was.
    bool HistoryUpdate();
    // Reads the stored log SeqNo of ModelName back, newest date first. False
    // (DataCount 0, header cleared) when the database or the log is missing.
    bool ReLoad();

    QVariant GasBaseInfo(qint32 types) const override;

    // Rows found by the last ReLoad.
    qint32 DataCount() const { return m_dataCount; }
    // Rows in use after parsing.
    qint32 Dcount() const { return m_dcount; }

    // Row accessors: slot 0-5 first, row second; outside the rows held they
    // give the no-data values (-101, Judge 0, date 0, key -1).
    double Dates(qint32 row) const;
    qint64 RealSeqNo(qint32 row) const;
    float Before(qint16 gas, qint32 row) const;
    float After(qint16 gas, qint32 row) const;
    float Judge(qint16 gas, qint32 row) const;

private:
    // The cell of a row; a cleared cell outside the rows held.
    Cell cell(qint16 gas, qint32 row) const;
    Row &rowAt(qint32 row);
    // The Log_head key of this detector's history of this kind, -1 when none.
    qint64 FindLogHead(class DbSession &db, qint32 types, QString *error) const;
    // A stored row of the log: its key, date and the values of the gas columns asked for.
    struct StoredRow {
        qint64 SeqNo = 0;
        double Dates = 0;
        QVariantList Values;
    };
    // The stored rows of log key in table near the dates of this block's rows
    // that the open download has not taken.
    bool storedRows(class DbSession &db, const QString &table, qint64 key, const QStringList &gasColumns,
                    QList<StoredRow> &rows, QString *error) const;

    std::vector<Row> m_rows;
    qint32 m_dataCount = 0;
    qint32 m_dcount = 0;
};
