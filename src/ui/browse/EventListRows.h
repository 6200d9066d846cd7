#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace browse {

// The rows of an event-list log (alarm 5, trouble 6, power 7 events and the
// sensor history 8) as its table and its export show them: read from the
// database by the log's head row, newest first.
struct EventListRows {
    struct Row {
        QVariant date;      // day serial, or Null
        QStringList fields; // the columns after No and Date/Time
    };
    bool headFound = false;
    QString serialNo, stationID, userID;
    QVariant headDate;      // Log_head.Dates, or Null
    QStringList heads;      // the column heads after No and Date/Time
    QList<Row> rows;
};

// Reads the log of that kind, key and model; false with *error when the
// database or a query cannot be read. A head row that is not found gives no
// rows (and headFound false). A missing SensorHistory table gives no rows.
bool ReadEventListRows(qint32 types, qint64 seqNo, const QString &model, EventListRows &out, QString *error);

// The export's first line of the kind.
QString EventListTitle(qint32 types);

} // namespace browse
