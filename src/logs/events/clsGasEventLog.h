#pragma once
#include "logs/common/clsLogRecord.h"
#include "logs/events/EntryTable.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One event log of the detector's alarm-event or trouble-event region: the
// log header of one 256-byte block and the events that follow it. Every
// event of a block carries the block header's date. clsAlarmEvent and
// clsTroubleEvent are this record with their kind.
class clsGasEventLog : public clsLogRecord {
public:
    static constexpr int TableSize = 1025; // entries 0..1024
    static constexpr int Reach = 1024;     // the accessors reach 0..1023

    struct Entry {
        qint16 GasNo = 0;
        double Dates = 0;
        qint16 Events = 0;
    };

    void ClearDatas() override;

    // Takes the block's log header apart; leaves st on the byte after the
    // lunch-break byte.
    bool SetHeader(const QByteArray &vData, qint32 &st);
    // Appends the event pair at cursor (sensor slot byte, status index) and
    // moves cursor 2 on. A pair outside the block or a full table is an
    // ImageError.
    bool SetData(const QByteArray &vData, qint32 &cursor);

    // Entry fields; outside 0..1023 Dates gives the current time, Events and
    // GasNo 0, and the setters do nothing.
    double Dates(qint16 index) const;
    void setDates(qint16 index, double value);
    qint16 Events(qint16 index) const;
    void setEvents(qint16 index, qint16 value);
    qint16 GasNo(qint16 index) const;
    void setGasNo(qint16 index, qint16 value);
    qint16 DataCount() const { return qint16(qMin<qint32>(m_count, 32767)); }

    // Stores the events under the detector's head of this kind, adding only
    // those not stored yet; nothing when the log has no event. False when
    // the store failed (ErrorText says why; nothing of the log is stored).
    bool Update();
    // Reads the head of the stored log SeqNo (and ModelName). The record is
    // cleared first; false when there is no such log (the record stays
    // cleared and ErrorText says why).
    bool ReLoad();

    // The name an event row gives its gas: "Body" for the detector itself,
    // else the channel's title ("----(---)" for an unnamed or unknown one).
    QString EventGasName(qint16 gasNo) const;

    // A line of a text listing whose code belongs to this kind (header,
    // serial, gas-table and event lines); true when it is accepted. header
    // tells that it was a header line of the needed length.
    bool TakeListingLine(const QString &line, bool TestFlag, bool &header);

    // Log kind (Types) and head name of the kind.
    virtual qint32 LogTypes() const = 0;
    virtual QString KindName() const = 0;

protected:
    clsGasEventLog();
    virtual QString EventTable() const = 0;
    virtual bool HeadHasLogNo() const = 0;
    virtual bool SkipFailedRows() const = 0;
    // now: the moment of the clearing (read once for the whole table).
    virtual void ClearEntry(Entry &e, double now) const = 0;
    // Text listing: the letter of the kind's codes ("C" alarm, "D" trouble),
    // the highest event digit, the length an event line needs, whether a
    // header time rolls over (else it must be a time of day), the log-name prefix.
    virtual QChar CodeLetter() const = 0;
    virtual QChar LastEventDigit() const = 0;
    virtual int EventLineLength() const = 0;
    virtual bool HeaderTimeRollsOver() const = 0;
    virtual QString NamePrefix() const = 0;

    bool SerialLine(const QString &line, bool TestFlag);
    bool GasLine(const QString &line, bool TestFlag);
    bool HeaderLine(const QString &line, bool TestFlag);
    bool EventLine(const QString &line, bool TestFlag);

    EntryTable<Entry> m_entries;
    qint32 m_count = 0;
};
