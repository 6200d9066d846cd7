/*
 * Prints the grid handed over in frmObj as a table. Column stops and heads are chosen by DataType,
 * then each row after the grid's head row is printed. ColumnAlign is state shared by the two
 * lambdas: columnHeads centres it for the heads, and alignData then sets the data alignment of the
 * kind. The interval trend instead sets it per row from the grid's cell colours. The heads are
 * printed again whenever CheckPageBreak reports true.
 */
#include "print/frmPrint.h"

#include "foundation/ResText.h"
#include "foundation/modGasCommon.h"
#include "logs/snapshot_history/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "platform/widgets/GridControl.h"
#include "print/PrintError.h"
#include "print/PrintTarget.h"

using modMain::ResText;

namespace {

// Reads the first count columns of one grid row as text; the snapshot asks for 8, the other kinds
// for 6.
QStringList Cells(const GridControl &grid, int row, int count)
{
    QStringList cells;
    for (int c = 0; c < count; ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

// A cell the grid paints (an event cell of the interval table).
bool HasBackColor(const GridControl &grid, int row, int col)
{
    // The alpha byte is masked off, so only a colour with some red, green or blue counts as
    // painted; a pure black back colour reads as unpainted.
    return (grid.CellBackColor(row, col).rgb() & 0xFFFFFFu) != 0;
}

// Only slots 0 to 3 give a head, so with the two leading heads a row has the 6 cells read for it.
QStringList GasTitles(const clsLogRecord *record)
{
    QStringList titles;
    for (int s = 0; s < 4; ++s)
        titles << modGasCommon::GasTitle(record, s);
    return titles;
}

} // namespace

void frmPrint::PrintDataTable(PrintTarget &target)
{
    if (!frmObj)
        throw PrintError::Failed(QStringLiteral("no table was handed over"));
    const GridControl &grid = *frmObj;
    SetColumnStops(target, {0.02f, 0.05f, 0.25f, 0.40f, 0.55f, 0.70f, 0.85f, 1.0f});
    AlignAll(AlignCenter);
    target.ForeColor(0);
    PrintRow(target, {});
    PrintRow(target, {});

    // Grid row 0 is the head row, so data rows run from 1 to n; a grid with only its head row
    // prints the heads and no data.
    const qint32 n = grid.Rows() - 1;
    QStringList heads;
    int cells = 6;
    switch (DataType) {
    case PrintKind::IntervalTrend:
        heads = QStringList{ResText(5620), ResText(5621)} + GasTitles(IntervalData);
        break;
    case PrintKind::AlarmTrend:
        heads = QStringList{ResText(5620), ResText(5621)} + GasTitles(AlarmData);
        break;
    case PrintKind::SnapShot:
        // Nine stops instead of eight, for the eight cells of a snapshot row: four leading heads
        // plus four gas titles.
        SetColumnStops(target, {0.02f, 0.05f, 0.17f, 0.29f, 0.49f, 0.61f, 0.73f, 0.85f, 1.0f});
        heads = QStringList{ResText(5620), ResText(5610), ResText(5609), ResText(5621)} + GasTitles(SnapData);
        cells = 8;
        break;
    default: // leak check: the grid's own head row
        heads = Cells(grid, 0, 6);
        break;
    }

    // The data alignment of the kind; the interval table chooses per cell.
    auto alignData = [this] {
        AlignAll(AlignCenter);
        if (DataType == PrintKind::AlarmTrend)
            ColumnAlign[1] = AlignLeft;
        else if (DataType == PrintKind::SnapShot)
            ColumnAlign[3] = AlignLeft;
        else if (DataType == PrintKind::LeakCheck)
            ColumnAlign[1] = ColumnAlign[2] = ColumnAlign[4] = AlignLeft;
    };
    auto columnHeads = [&] {
        AlignAll(AlignCenter);
        PrintRow(target, heads);
        ThinRule(target);
        alignData();
    };

    columnHeads();
    for (qint32 r = 1; r <= n; ++r) {
        if (DataType == PrintKind::IntervalTrend) {
            // Bounded by both the grid's columns and ColumnAlign's size, so neither is indexed
            // past its end.
            const int cols = std::min(grid.Cols(), int(ColumnAlign.size()));
            for (int c = 0; c < cols; ++c)
                ColumnAlign[size_t(c)] = HasBackColor(grid, r, c) ? AlignLeft : AlignCenter;
        }
        PrintRow(target, Cells(grid, r, cells));
        // The row of the alarm moment is underlined.
        if (DataType == PrintKind::AlarmTrend && r == 361) {
            // The rule runs across the whole printable width at the pen's height after the row,
            // one device dot thick.
            target.DrawWidth(1);
            target.CurrentX(0);
            target.Line(0, target.CurrentY(), target.ScaleWidth(), target.CurrentY());
        }
        // A snapshot's two rows stay together on one page.
        if (DataType == PrintKind::SnapShot && r % 2 == 1 && r < n)
            continue;
        // The argument tells CheckPageBreak whether rows follow. For a snapshot only even rows and
        // the last row reach here; with n = 5, rows 1 and 3 skip the check and row 5 checks with
        // false.
        if (CheckPageBreak(target, r < n))
            columnHeads();
    }
}
