#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

// The latest calibration (cLatestHist) or bump test (cLatestBumpHist) of
// every detector, newest download first, as the due lists read them.
namespace latest {

enum class Table { Calibration, BumpTest };

struct Gas {
    QString name;
    qint16 point = 0;
    bool enabled = false;
    double date = 0;                 // last calibration or bump test; 0 when none
    std::array<float, 3> values{};   // Before, After, AutoCal / Result, Concentration
};

struct Row {
    QString serialNo, userId, stationId;
    double writeDates = 0;
    qint16 limit = 0;                // CalLimit or BumpLimit, days
    std::array<Gas, 5> gases;
};

// Reads every row; false with *error when the database cannot be read.
bool Read(const QString &databasePath, Table table, QList<Row> &rows, QString *error);

// Deletes every row of the serial number and user ID, whatever its station
// ID; false with *error on a failure.
bool Delete(const QString &databasePath, Table table, const QString &serialNo, const QString &userId,
            QString *error);

} // namespace latest
