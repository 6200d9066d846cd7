/*
 * Prints the head of a logged record. WithUnit and ReadingText format readings and are shared with
 * the tables. The unnamed helpers read one field of a gas slot, giving the absent text for a
 * disabled slot. PrintLogHeader picks the record by DataType. Snapshot and leak check print a
 * period and one info row and stop. The trends print their info rows, then a gas table of label
 * plus four columns, ending with warning, alarm, STEL and TWA rows.
 */
#include "print/frmPrint.h"

#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "foundation/modUtilities.h"
#include "logs/snapshot_history/clsLeak.h"
#include "logs/snapshot_history/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "print/PrintCells.h"
#include "print/PrintError.h"
#include "print/PrintTarget.h"

using modMain::ResText;

namespace printcells {

QString WithUnit(const QString &text, const QString &unit)
{
    // Only the parse flag is used. For example, "12.5" with "ppm" gives "12.5 ppm", while "OVER"
    // or an empty text comes back unchanged.
    bool number = false;
    modNumber::ParseNumber(text, &number);
    return number ? text + QLatin1Char(' ') + unit : text;
}

QString ReadingText(const clsLogRecord &record, int slot, float value)
{
    const GasChannel &g = record.header().Gas[size_t(slot)];
    // The value is formatted with the slot's Point decimals, turned into the over text against
    // Full, and only then given the unit.
    return WithUnit(modGasCommon::ValueOrOver(modGasCommon::ValueToText(value, g.Point), g.Full), g.Unit);
}

} // namespace printcells

namespace {

const GasChannel &Slot(const clsLogRecord &r, int s)
{
    return r.header().Gas[size_t(s)];
}

// A level of an enabled slot, "-----" for a disabled one.
QString Level(const clsLogRecord &r, int s, float GasChannel::*field)
{
    const GasChannel &g = Slot(r, s);
    return g.Enable ? printcells::ReadingText(r, s, g.*field) : modGasCommon::AbsentText;
}

QString MaxDate(const clsLogRecord &r, int s)
{
    const GasChannel &g = Slot(r, s);
    return g.Enable ? modMain::FormatEventDate(g.Max, g.MaxDate) : modGasCommon::AbsentText;
}

QString MinDate(const clsLogRecord &r, int s)
{
    const GasChannel &g = Slot(r, s);
    return g.Enable ? modMain::FormatEventDate2(g.Min, g.MinDate) : modGasCommon::AbsentText;
}

QString Title(const clsLogRecord &r, int s)
{
    return modGasCommon::GasTitle(r, s);
}

// Converts one GasBaseInfo entry by index to text; Date below reads the same entries as serial
// dates.
QString Text(const clsLogRecord &r, int index)
{
    return r.GasBaseInfo(index).toString();
}

QString Date(const clsLogRecord &r, int index)
{
    return modDate::GeneralDate(r.GasBaseInfo(index).toDouble());
}

const QString &Stars()
{
    return modGasCommon::NotApplicableText;
}

} // namespace

void frmPrint::PrintLogHeader(PrintTarget &target)
{
    SetColumnStops(target, {0.02f, 0.25f, 0.40f, 0.55f, 0.70f, 0.85f, 1.0f});
    AlignAll(AlignLeft);
    target.ForeColor(0);
    // Printing starts a twentieth of the printable height below the top.
    target.CurrentY(target.ScaleHeight() / 20);

    const clsLogRecord *record = nullptr;
    switch (DataType) {
    case PrintKind::IntervalTrend:
    case PrintKind::BarHole:
        record = IntervalData;
        break;
    case PrintKind::AlarmTrend:
        record = AlarmData;
        break;
    case PrintKind::SnapShot:
        record = SnapData;
        break;
    case PrintKind::LeakCheck:
        record = LeakData;
        break;
    default:
        break;
    }
    // This also covers any kind without a record, which leaves record null.
    if (!record)
        throw PrintError::Failed(QStringLiteral("no log was handed over"));
    const clsLogRecord &r = *record;

    PrintRow(target, {ResText(5604), ResText(5605)});
    ThinRule(target);
    PrintRow(target, {});

    if (DataType == PrintKind::SnapShot || DataType == PrintKind::LeakCheck) {
        // The period is the dates of entries 4 and 5 joined by " - "; these two kinds print
        // nothing more than this.
        PrintRow(target, {ResText(5607), Date(r, 4) + QStringLiteral(" - ") + Date(r, 5)});
        PrintRow(target, {ResText(5608), Text(r, 8)});
        ThinRule(target);
        ThickRule(target);
        return;
    }

    const bool alarm = DataType == PrintKind::AlarmTrend;
    PrintRow(target, {ResText(5606), Text(r, 0)});
    if (alarm) {
        // The label depends on whether entry 11 equals 2; the date printed is entry 2 either way.
        PrintRow(target, {ResText(r.GasBaseInfo(11).toInt() == 2 ? 5607 : 5616), Date(r, 2)});
    } else {
        QString period = Date(r, 2) + ResText(5676);
        const QVariant last = r.GasBaseInfo(3);
        // The end date is appended only when entry 3 is valid and not modDate::EmptyImageDate;
        // otherwise the period ends after the separator text.
        if (last.isValid() && last.toDouble() != modDate::EmptyImageDate)
            period += modDate::GeneralDate(last.toDouble());
        PrintRow(target, {ResText(5607), period});
    }
    PrintRow(target, {ResText(5608), Text(r, 8)});
    PrintRow(target, {ResText(5609), Text(r, 7)});
    PrintRow(target, {ResText(5610), Text(r, 6)});
    // The interval sum is taken in 64 bits, so DataCount plus EventCount cannot overflow. A bar
    // hole prints the absent text in both cells.
    if (alarm)
        PrintRow(target, {ResText(5611), QString::number(AlarmData->DataCount())});
    else if (DataType == PrintKind::BarHole)
        PrintRow(target, {modGasCommon::AbsentText, modGasCommon::AbsentText});
    else
        PrintRow(target, {ResText(5611), QString::number(qint64(IntervalData->DataCount()) + IntervalData->EventCount())});
    PrintRow(target, {ResText(5612), Text(r, 10)});

    ThinRule(target);
    // The first column holds the row labels and stays left; the four gas columns are centred.
    AlignAll(AlignCenter);
    ColumnAlign[0] = AlignLeft;
    PrintRow(target, {});

    if (alarm) {
        PrintRow(target, {ResText(5750), Title(r, 0), Title(r, 1), Title(r, 2), Title(r, 3)});
    } else {
        // Slot 4 stands in for a disabled slot 0 in the first gas column.
        const int first = !Slot(r, 0).Enable && Slot(r, 4).Enable ? 4 : 0;
        // The first column's maximum and its date come from slot 4 when slot 4 is enabled with a
        // positive maximum, or whenever slot 0 is disabled. The title follows a different rule and
        // uses slot 4 only when slot 4 is enabled.
        const bool max4 = (Slot(r, 4).Enable && Slot(r, 4).Max > 0) || !Slot(r, 0).Enable;
        const GasChannel &g4 = Slot(r, 4);
        const QString max0 = max4 ? printcells::ReadingText(r, 4, g4.Max) : Level(r, 0, &GasChannel::Max);
        const QString maxDate0 = max4 ? modMain::FormatEventDate(g4.Max, g4.MaxDate) : MaxDate(r, 0);
        // The minimum of slot 1 gets its unit but is not checked against full scale, so it never
        // reads OVER.
        const QString min1 = Slot(r, 1).Enable
                                 ? printcells::WithUnit(modGasCommon::ValueToText(Slot(r, 1).Min, Slot(r, 1).Point),
                                                        Slot(r, 1).Unit)
                                 : modGasCommon::AbsentText;
        PrintRow(target, {ResText(5750), Title(r, first), Title(r, 1), Title(r, 2), Title(r, 3)});
        PrintRow(target, {ResText(5613), Level(r, first, &GasChannel::Avr), Level(r, 1, &GasChannel::Avr),
                          Level(r, 2, &GasChannel::Avr), Level(r, 3, &GasChannel::Avr)});
        PrintRow(target, {ResText(5614), max0, Level(r, 1, &GasChannel::Max), Level(r, 2, &GasChannel::Max),
                          Level(r, 3, &GasChannel::Max)});
        PrintRow(target, {ResText(5663), maxDate0, MaxDate(r, 1), MaxDate(r, 2), MaxDate(r, 3)});
        // Only slot 1 has a minimum row and a minimum date row; the other columns print the
        // not-applicable text.
        PrintRow(target, {ResText(5615), Stars(), min1, Stars(), Stars()});
        PrintRow(target, {ResText(5664), Stars(), MinDate(r, 1), Stars(), Stars()});
    }
    PrintRow(target, {ResText(5642), Level(r, 0, &GasChannel::Warning), Level(r, 1, &GasChannel::Warning),
                      Level(r, 2, &GasChannel::Warning), Level(r, 3, &GasChannel::Warning)});
    PrintRow(target, {ResText(5643), Level(r, 0, &GasChannel::Alarm), Level(r, 1, &GasChannel::Alarm),
                      Level(r, 2, &GasChannel::Alarm), Level(r, 3, &GasChannel::Alarm)});
    // STEL and TWA are printed only for slots 2 and 3.
    PrintRow(target, {ResText(5644), Stars(), Stars(), Level(r, 2, &GasChannel::Stel), Level(r, 3, &GasChannel::Stel)});
    PrintRow(target, {ResText(5645), Stars(), Stars(), Level(r, 2, &GasChannel::Twa), Level(r, 3, &GasChannel::Twa)});
    ThickRule(target);
}
