#pragma once
#include "logs/common/clsLogRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DbSession;

// Database steps of the event logs. A detector keeps one event-log head per
// kind (a Log_head row named after the kind); every event row of that kind
// points to it through RelNo. Every value is bound.
namespace eventstore {

// Which detector and log kind a head belongs to.
struct Identity {
    QString UserID;
    QString StationID;
    QString SerialNo;
    QString Model;
    qint32 Types = 0;
};

// The condition that picks the heads of one detector and kind, with its
// values appended to values in the order of the placeholders.
QString IdentityWhere(const Identity &id, QVariantList &values);

// SeqNo of the detector's head of that kind (the first by key), -1 when
// there is none; with dated, whether every such head is dated at already.
// False (and *error) on a database error.
bool FindLogHead(DbSession &db, const Identity &id, qint64 &seqNo, QString *error, double at = 0,
                 bool *dated = nullptr);

// The rows of one event table: the columns that tell one event from another
// (besides RelNo and Dates) and the columns only written.
struct EventTable {
    QString Table;
    QStringList KeyColumns;
    QStringList ExtraColumns;
};

// One event as its row holds it.
struct EventRow {
    QVariantList Keys; // values of KeyColumns
    double Dates = 0;
    QVariantList Extra; // values of ExtraColumns
};

// How one event log is stored.
struct EventLog {
    Identity Id;
    QString Names;       // name of the head
    LogHeader Head;      // fields of a new head (IDs, Names, Dates and FolderID are set here)
    qint32 RomNumber = 0;
    bool WithLogNo = false;
    EventTable Rows;
    QList<EventRow> Events;
    // A row that cannot be inserted is left out and the others stored;
    // otherwise it undoes the whole store.
    bool SkipFailedRows = false;
};

// Stores one event log in one transaction: finds the detector's head (and
// dates it to now) or makes it, then adds the events the head does not hold
// yet. Events that are equal (same RelNo, Dates and key columns; at "no date"
// every column) are counted: each stored row stands for one event of the
// open download (DownloadRun) at most, and a row stored by it for none, so a
// second download of the same events adds nothing while equal events of one
// image are all kept. False (and *error) when nothing was stored; *warning
// names rows left out under SkipFailedRows.
bool StoreEventLog(const QString &databasePath, const EventLog &log, QString *error, QString *warning);

// Reads the head of a stored event log into h (which the caller has
// cleared): the header columns and gas slots 0 to 3 an event page shows;
// allColumns also reads Sampling, Dcount, LunchBreak, the scale words and
// each gas's Unit, Stel, Twa and Ratio. False (and *error) when the database
// or the row is missing; h is then unchanged.
bool ReadEventHead(const QString &databasePath, qint64 seqNo, const QString &model, bool allColumns, LogHeader &h,
                   QString *error);

// The reload of an event record: clears it (keeping its SeqNo), then reads
// its head as ReadEventHead does. False (and why) when there is no such log.
bool ReloadRecord(clsLogRecord &record, bool allColumns, QString &why);

} // namespace eventstore
