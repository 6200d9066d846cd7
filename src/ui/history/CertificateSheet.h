#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// What a calibration report shows of its record, read from the Log Browse
// page's grids while a calibration history is shown as a table: the record's
// two rows (before readings, then after readings) in columns 3 to 7, their
// gas titles "name(full scale unit)" in row 0 and its cHistory key in hidden
// column 8; the detector's IDs in the summary. The issue date is not taken
// from the grid's date text, whose form depends on the locale: the caller
// sets it from the record's stored date (IssueDate).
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

// The sheet of the record whose first row is row, without its issue date.
Sheet FromGrids(const CellText &browse, const CellText &summary, int row);

// The issue date of a record dated recordDate: its date part in the locale's
// short date form; empty for a record without a date.
QString IssueDate(double recordDate);

} // namespace certsheet
