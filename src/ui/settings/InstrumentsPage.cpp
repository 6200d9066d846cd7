/*
 * Fills the Instruments page: the frame's labels and three grids showing calibration history, bump
 * history and sensor alarm levels. The values come from the clsInstrument, or are default gas
 * titles with blanks when no readout counts as read. ShowInstrument asks ReadForm which case
 * applies and passes the answer to each grid filler. Each filler opens with StartGrid and closes
 * with EndMerges. ShowInstrument then sets alignments and fits columns and rows to the new text.
 * The frame is hidden during the refill and then given back its earlier visibility.
 */
#include "ui/settings/InstrumentsPage.h"

#include "foundation/ResText.h"
#include "foundation/modDueDate.h"
#include "foundation/modGasCommon.h"
#include "instrument/clsInstrument.h"
#include "platform/widgets/GridControl.h"
#include "ui/common/WidgetFonts.h"

#include <QGroupBox>
#include <QLabel>

using modMain::ResText;

namespace {

// One data row per sensor slot; data rows start at 2, below the two header rows.
constexpr int GasRows = clsInstrument::SlotCount;
const QString Dashes = modGasCommon::AbsentText;


// Header rows: row 0 one merged title over columns 1.., row 1 the column heads.
void StartGrid(GridControl *g, int cols, int titleId, const QList<int> &heads)
{
    // Cells and merges are cleared first, so a repeated call rebuilds the grid from nothing.
    g->ClearCells();
    g->ClearMerges();
    g->setCols(cols);
    g->setRows(GasRows + 2);
    g->setFixedRows(2);
    g->setFixedCols(1);
    g->setMergeMode(2);
    // Row 0 has an empty corner and the same title in every column from 1 on; identical texts are
    // what let the merged row 0 show one heading.
    QVariantList row0{QString()};
    for (int c = 1; c < cols; ++c)
        row0.append(ResText(titleId));
    g->SetGridRowCells(0, 0, false, row0);
    QVariantList row1;
    for (int id : heads)
        row1.append(ResText(id));
    g->SetGridRowCells(1, 0, false, row1);
    g->setCellAlignment(0, 1, Qt::AlignCenter);
}

void EndMerges(GridControl *g)
{
    // Only row 0 merges; every later row is set not to merge before the merges are refreshed.
    g->setMergeRow(0, true);
    for (int r = 1; r < g->Rows(); ++r)
        g->setMergeRow(r, false);
    g->RefreshMerges();
}

void CentreFrom(GridControl *g, int row, int col)
{
    // Centres every cell from (row, col) down to the grid's last row and column.
    for (int r = row; r < g->Rows(); ++r)
        for (int c = col; c < g->Cols(); ++c)
            g->setCellAlignment(r, c, Qt::AlignCenter);
}

} // namespace

QString DefaultGasTitle(int slot)
{
    // Titles for the not-read case are built from the default settings, with the gas name trimmed.
    const clsInstrument &d = DefaultSettings();
    return modGasCommon::GasTitleText(d.GasName(slot).trimmed(), d.GasUnit(slot), d.GasFullScale(slot),
                                      d.GasPoint(slot));
}

// Turns on word wrap for the three grids; the controls and hooks are copied, and the instrument is
// held by reference.
InstrumentsPage::InstrumentsPage(const InstrumentsPageControls &controls, clsInstrument &instrument, Hooks hooks,
                                 QObject *parent)
    : QObject(parent), m_c(controls), m_inst(instrument), m_hooks(std::move(hooks))
{
    // A heading too long for its column at a small window size takes a
    // second line rather than a scroll bar.
    for (GridControl *grid : {m_c.vfgInst, m_c.vfgBump, m_c.vfgInstSensor})
        grid->setWordWrap(true);
}

bool InstrumentsPage::ReadForm() const
{
    // Without a LinkStatus hook the status is 0, so nothing counts as read. Otherwise it counts as
    // read only when the status is neither 0 nor 1 and CommFlags is nonzero.
    const qint32 status = m_hooks.LinkStatus ? m_hooks.LinkStatus() : 0;
    return status != 0 && status != 1 && m_inst.CommFlags();
}

void InstrumentsPage::ShowInstrument()
{
    // The earlier visibility is saved so the frame can be put back exactly as it was after the
    // refill.
    const bool wasVisible = m_c.fraMenu1->isVisible();
    m_c.fraMenu1->setVisible(false);
    const bool read = ReadForm();

    m_c.fraMenu1->setTitle(ResText(read ? 5059 : 5057));
    m_c.lblInst[3]->setText(read ? m_inst.SerialNo() : QString());
    m_c.lblInst[4]->setText(read ? m_inst.StationID() : QString());
    m_c.lblInst[5]->setText(read ? m_inst.UserID() : QString());
    // The ROM number is zero-padded to five digits; for example, 123 shows as "00123".
    m_c.lblInst[7]->setText(read ? QStringLiteral("%1").arg(m_inst.RomNumber(), 5, 10, QLatin1Char('0')) : QString());
    m_c.lblInst[9]->setText(read ? m_inst.SUM() : QString());
    // Labels 6 to 9 end up hidden even though 7 and 9 were just given text.
    for (int i = 6; i <= 9; ++i)
        m_c.lblInst[size_t(i)]->setVisible(false);

    // Alignments and size fitting follow all three fills, so they apply to the final cells.
    FillHistoryGrid(m_c.vfgInst, false, read);
    FillHistoryGrid(m_c.vfgBump, true, read);
    FillSensorGrid(read);

    GridControl *g = m_c.vfgInst;
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c < g->Cols(); ++c)
            g->setCellAlignment(r, c, Qt::AlignCenter);
    // In the history grid, cells from row 2 and column 2 on are centred; the title and date
    // columns keep their own alignment.
    CentreFrom(g, 2, 2);
    CentreFrom(m_c.vfgInstSensor, 1, 1);
    m_c.vfgBump->setCellAlignment(0, 1, Qt::AlignCenter);
    m_c.vfgBump->setCellAlignment(1, 0, Qt::AlignCenter);
    for (GridControl *grid : {m_c.vfgInst, m_c.vfgBump, m_c.vfgInstSensor}) {
        // Sizes are fitted only after every text is in place, so wrapped headings get their second
        // line.
        grid->FitColumnsToText();
        grid->FitRowsToText();
    }

    m_c.fraMenu1->setVisible(wasVisible);
}

void InstrumentsPage::FillHistoryGrid(GridControl *g, bool bump, bool read)
{
    // The bump grid has title, date, two values and due (5 columns); the calibration grid has
    // three values (6 columns). The due column is always the last one.
    const int cols = bump ? 5 : 6;
    if (bump)
        StartGrid(g, cols, 5684, {5631, 5685, 5682, 5681, 5686});
    else
        StartGrid(g, cols, 5626, {5631, 5632, 5633, 5634, 5635, 5636});
    g->setCellAlignment(1, 0, Qt::AlignCenter);
    const int dueCol = cols - 1;
    for (int ch = 0; ch < GasRows; ++ch) {
        const int row = ch + 2;
        // Not read: default title, empty date, dashes in each value column and an empty due cell.
        if (!read) {
            QVariantList cells{DefaultGasTitle(ch), QString()};
            for (int c = 2; c < dueCol; ++c)
                cells.append(Dashes);
            cells.append(QString());
            g->SetGridRowCells(row, 0, false, cells);
            continue;
        }
        const QString title = modGasCommon::GasTitle(m_inst, ch);
        // A disabled gas gets only its title and dashes, with the merge flag set, and no due
        // evaluation.
        if (!m_inst.GasEnabled(ch)) {
            g->SetGridRowCells(row, 0, true, {title, Dashes});
            continue;
        }
        const qint16 point = m_inst.GasPoint(ch);
        const double date = bump ? m_inst.BumpDates(ch) : m_inst.CalibDate(ch);
        // An empty date text skips the due evaluation below and leaves the due cell empty.
        const QString dateText = modDueDate::FormatDateCell(date);
        QVariantList cells{title, dateText};
        if (bump) {
            cells << modGasCommon::ValueToText(m_inst.BumpResult(ch), point)
                  << modGasCommon::ValueToText(m_inst.BumpConcentration(ch), point);
        } else {
            cells << modGasCommon::ValueToText(m_inst.CalibBefore(ch), point)
                  << modGasCommon::ValueToText(m_inst.CalibAfter(ch), point)
                  << modGasCommon::ValueToText(m_inst.AutoCalib(ch), point);
        }
        cells.append(QString());
        g->SetGridRowCells(row, 0, false, cells);
        if (dateText.isEmpty())
            continue;
        // The bump grid measures against the bump limit, the calibration grid against the
        // calibration limit.
        const qint16 limit = bump ? m_inst.BumpLimit() : m_inst.CalLimit();
        const qint16 state = modDueDate::GetDueState(date, limit);
        const qint16 days = modDueDate::DaysRemaining(date, limit);
        if (state == modDueDate::Overdue) {
            g->setTextMatrix(row, dueCol, ResText(5637));
            g->setCellBackColor(row, dueCol, ToQColor(modDueDate::OverdueColor));
        } else if (state == modDueDate::DueSoon) {
            // Days are clamped at 0 in the due-soon text; for example, -2 days shows as 0.
            g->setTextMatrix(row, dueCol, ResText(5638, qMax<qint16>(days, 0)));
            g->setCellBackColor(row, dueCol, ToQColor(modDueDate::DueSoonColor));
        } else {
            // Neither overdue nor due soon: a plain day count with no back colour.
            g->setTextMatrix(row, dueCol, QString::number(days));
        }
    }
    EndMerges(g);
}

void InstrumentsPage::FillSensorGrid(bool read)
{
    GridControl *g = m_c.vfgInstSensor;
    StartGrid(g, 5, 5672, {5640, 5642, 5643, 5644, 5645});
    // The heading cell of row 1, column 0 is centred only when instrument data is shown.
    if (read)
        g->setCellAlignment(1, 0, Qt::AlignCenter);
    for (int ch = 0; ch < GasRows; ++ch) {
        const int row = ch + 2;
        if (!read) {
            // Not read: the default title and dashes, with the merge flag set, as for a disabled
            // gas.
            g->SetGridRowCells(row, 0, true, {DefaultGasTitle(ch), Dashes});
            continue;
        }
        const qint16 point = m_inst.GasPoint(ch);
        // All four levels use the slot's decimal count, so they line up with the gas title's
        // precision.
        g->SetGridRowCells(row, 0, false,
                           {modGasCommon::GasTitle(m_inst, ch), modGasCommon::ValueToText(m_inst.Warning(ch), point),
                            modGasCommon::ValueToText(m_inst.Alarm(ch), point),
                            modGasCommon::ValueToText(m_inst.Stel(ch), point),
                            modGasCommon::ValueToText(m_inst.Twa(ch), point)});
    }
    EndMerges(g);
}
