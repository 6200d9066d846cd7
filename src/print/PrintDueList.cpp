/*
 * Prints a ten-column due list from frmObj; calibration and bump history both go through
 * PrintDueGrid. Grid row 0 gives the column heads, printed centred at the start and again after
 * every break that CheckPageBreak reports, with a thin rule. Data rows are left-aligned except the
 * centred first column. A thick rule closes the list.
 */
#include "print/frmPrint.h"

#include "platform/widgets/GridControl.h"
#include "print/PrintError.h"
#include "print/PrintTarget.h"

#include <QGuiApplication>

void frmPrint::PrintCalHistoryGrid(PrintTarget &target)
{
    PrintDueGrid(target);
}

void frmPrint::PrintBumpHistoryGrid(PrintTarget &target)
{
    PrintDueGrid(target);
}

void frmPrint::PrintDueGrid(PrintTarget &target)
{
    if (!frmObj)
        throw PrintError::Failed(QStringLiteral("no list was handed over"));
    const GridControl &grid = *frmObj;
    // cells reads columns 0 to 9 without a check, so a narrower grid is refused here; columns past
    // the tenth are never printed.
    if (grid.Cols() < 10)
        throw PrintError::Failed(QStringLiteral("the list has %1 columns, not 10").arg(grid.Cols()));

    // A printer that kept the page upright gets the ten columns in a smaller
    // font, on every page (the page head sets its own size).
    auto portraitFont = [&] {
        // Orientation 1 means portrait. For example, a 10 pt application font gives 6.5 pt;
        // landscape keeps the current size.
        if (target.Orientation() == 1)
            target.FontSize(0.65 * QGuiApplication::font().pointSizeF());
    };
    auto cells = [&](int row) {
        QStringList texts;
        for (int c = 0; c < 10; ++c)
            texts << grid.TextMatrix(row, c);
        return texts;
    };
    auto dataAlign = [this] {
        AlignAll(AlignLeft);
        ColumnAlign[0] = AlignCenter;
    };

    portraitFont();
    SetColumnStops(target, {0.02f, 0.04f, 0.17f, 0.27f, 0.37f, 0.47f, 0.57f, 0.67f, 0.77f, 0.87f, 1.0f});
    dataAlign();
    target.ForeColor(0);
    // The first rule sits a twentieth of the printable height below the top.
    target.CurrentY(target.ScaleHeight() / 20);
    ThinRule(target);
    PrintRow(target, {});
    AlignAll(AlignCenter);
    PrintRow(target, cells(0));
    dataAlign();
    const qint32 rows = grid.Rows();
    for (qint32 r = 1; r < rows; ++r) {
        PrintRow(target, cells(r));
        // r < rows - 1 tells CheckPageBreak whether another data row follows the one just printed.
        if (CheckPageBreak(target, r < rows - 1)) {
            portraitFont();
            AlignAll(AlignCenter);
            PrintRow(target, cells(0));
            ThinRule(target);
            dataAlign();
        }
    }
    ThickRule(target);
}
