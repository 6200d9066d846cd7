#pragma once
#include "logs/common/clsLogRecord.h"
#include "logs/events/EntryTable.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The power-on or power-off events of one block of the power-event region.
// The blocks carry no log header: the detector's identity comes from the
// record's Instrument when the events are stored.
class clsPowerEvent : public clsLogRecord {
public:
    static constexpr int TableSize = 1025;
    static constexpr int Reach = 1024;

    struct Entry {
        qint32 LogCnt = 0;
        double Dates = 2.0;
        bool Flags = false; // power on
    };

    clsPowerEvent();
    void ClearDatas() override;

    // Appends the event of a power-event block: count number (bytes 0-1),
    // date (2-7), type (8: 1 on, else off). A short block or a full table is
    // an ImageError.
    bool SetData(const QByteArray &vData);

    // Entry fields; outside 0..1023 get gives 0 and let does nothing.
    qint32 LogCnt(qint16 index) const;
    void setLogCnt(qint16 index, qint32 value);
    bool Flags(qint16 index) const;
    void setFlags(qint16 index, bool value);
    double Dates(qint16 index) const;
    void setDates(qint16 index, double value);
    qint16 DataCount() const { return qint16(qMin<qint32>(m_count, 32767)); }
    void setDataCount(qint16 value) { m_count = qBound<qint32>(0, value, Reach); }

    // Stores the events under the Instrument's power-event head, adding only
    // those not stored yet. False when the store failed (ErrorText says why).
    bool Update();
    // Reads the head of the stored log SeqNo (and ModelName); the record is
    // cleared first. False when there is no such log.
    bool ReLoad();


    // A line of a text listing ("FD"): one more power event, its date at
    // 5-16 and "1111" at 17-20 for power on. Always accepted; a bad date
    // gives the event the time 0, sets Error and goes to the serial log.
    bool SetDataF0(const QString &vData, bool TestFlag);

private:
    EntryTable<Entry> m_entries;
    qint32 m_count = 0;
};
