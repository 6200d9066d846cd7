/*
 * Prints a calibration or bump history log. It reloads the history for the form's sequence number
 * and model, prints a heading block of base info, then a heading row with one column per gas. Each
 * record then prints a before row and an after row, plus a PASS/FAIL row for a bump history; the
 * heading row repeats after each page break and a thick rule closes the list.
 */
#include "print/frmPrint.h"

#include "foundation/ResText.h"
#include "foundation/modGasCommon.h"
#include "logs/snapshot_history/clsHistory.h"
#include "print/PrintCells.h"
#include "print/PrintError.h"
#include "print/PrintTarget.h"
#include "foundation/modDate.h"

using modMain::ResText;

void frmPrint::PrintCalibrationLog(PrintTarget &target)
{
    // A sequence number of 0 or less has no log to print.
    if (SeqNo <= 0)
        throw PrintError::LogNotFound();
    clsHistory history;
    history.setSeqNo(SeqNo);
    history.setModelName(ModelName);
    if (!history.ReLoad())
        throw PrintError::Failed(history.ErrorText());

    SetColumnStops(target, {0.02f, 0.05f, 0.20f, 0.30f, 0.45f, 0.60f, 0.75f, 0.90f, 1.0f});
    AlignAll(AlignLeft);
    target.ForeColor(0);
    // Printing starts a twentieth of the page height down.
    target.CurrentY(target.ScaleHeight() / 20);

    PrintRow(target, {ResText(5604), QString(), ResText(5605)});
    ThinRule(target);
    PrintRow(target, {});
    PrintRow(target, {ResText(5608), QString(), history.GasBaseInfo(8).toString()});
    PrintRow(target, {ResText(5609), QString(), history.GasBaseInfo(7).toString()});
    PrintRow(target, {ResText(5610), QString(), history.GasBaseInfo(6).toString()});
    PrintRow(target, {ResText(5668), QString(), modDate::GeneralDate(history.GasBaseInfo(2).toDouble())});
    PrintRow(target, {});
    PrintRow(target, {});

    // Two headings and an empty label column, then one title per gas; a gas whose title is
    // EmptyTitle is marked skipped.
    QStringList heads{ResText(5620), ResText(5621), QString()};
    std::array<bool, 5> skipped{};
    for (int g = 0; g < 5; ++g) {
        heads << modGasCommon::GasTitle(history, g);
        skipped[size_t(g)] = heads.last() == modGasCommon::EmptyTitle;
    }
    // Data rows are centred except columns 1 and 2, which hold the date and the row label.
    auto rowAlign = [this] {
        AlignAll(AlignCenter);
        ColumnAlign[1] = ColumnAlign[2] = AlignLeft;
    };
    // The heading row is printed centred, then the data alignment is set before the rule.
    AlignAll(AlignCenter);
    PrintRow(target, heads);
    rowAlign();
    ThinRule(target);
    PrintRow(target, {});

    const bool bump = DataType == PrintKind::BumpHistory;
    auto readings = [&](qint32 row, bool after) {
        QStringList cells;
        for (qint16 g = 0; g < 5; ++g) {
            // A skipped gas prints AbsentText in place of a reading.
            if (skipped[size_t(g)])
                cells << modGasCommon::AbsentText;
            else
                cells << printcells::ReadingText(history, g, after ? history.After(g, row) : history.Before(g, row));
        }
        return cells;
    };
    const qint32 n = history.DataCount();
    for (qint32 i = 0; i < n; ++i) {
        // Records are numbered from 1; the labels of the before and after rows differ between bump
        // and calibration histories.
        PrintRow(target, QStringList{QString::number(i + 1), modDate::GeneralDate(history.Dates(i)),
                                     ResText(bump ? 5682 : 5633)} +
                             readings(i, false));
        PrintRow(target, QStringList{QString(), QString(), ResText(bump ? 5681 : 5634)} + readings(i, true));
        if (bump) {
            QStringList judge{QString(), QString(), ResText(5683)};
            for (qint16 g = 0; g < 5; ++g) {
                // A judge of 2 prints PASS, 1 prints FAIL, and any other value prints AbsentText.
                const float j = history.Judge(g, i);
                judge << (skipped[size_t(g)] ? modGasCommon::AbsentText
                          : j == 2.0f        ? QStringLiteral("PASS")
                          : j == 1.0f        ? QStringLiteral("FAIL")
                                             : modGasCommon::AbsentText);
            }
            PrintRow(target, judge);
        }
        // CheckPageBreak is told whether more records follow; when it reports a new page, the
        // headings are printed centred again and the data alignment is restored.
        if (CheckPageBreak(target, i < n - 1)) {
            AlignAll(AlignCenter);
            PrintRow(target, heads);
            ThinRule(target);
            rowAlign();
        }
    }
    ThickRule(target);
}
