#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// What a calibration report shows of its record, read from the Log Browse
// page's grids while a calibration history is shown as a table: the record's
// two rows (before readings, then after readings) in columns 3 to 7, their
// gas titles "name(full scale unit)" in row 0, the record's date in column 1
// and its cHistory key in hidden column 8; the detector's IDs in the summary.
namespace certsheet {

using CellText = std::function<QString(int row, int col)>;

struct GasColumn {
    QString gas, range, concentration, before, after, result;
};

struct Sheet {
    QString issueDate;
    QString serial, manufacturer, model, station, user;
    std::array<GasColumn, 4> gases;
    QString recordKey; // the text of the hidden key column
};

// The sheet of the record whose first row is row.
Sheet FromGrids(const CellText &browse, const CellText &summary, int row);

} // namespace certsheet
