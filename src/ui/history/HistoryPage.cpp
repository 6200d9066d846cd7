/*
 * Fills and handles the calibration and bump-test history grids of the page. Each of the two is
 * described by one List (its table, grid, three view options, print button, context menu and
 * delete item, per-table numbers and the grid's palette), so build, fillList, fillRecords,
 * deleteCurrent and print serve both. The checked option picks the view: 0 lists only detectors
 * with a due colour, 1 lists every detector, and 2 shows five gas rows per detector. Rows come
 * from latest::Read on the state's database path, and a deletion through latest::Delete is
 * followed by a rebuild. btnCertificate_Click builds a report from the browse grids, shows it in
 * frmCertificate, stores it and then hands it to the printer.
 */
#include "ui/history/HistoryPage.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDueDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modUtilities.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "ui/common/PageControls.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WidgetFonts.h"
#include "ui/history/CertificateSheet.h"
#include "ui/history/CertificateStore.h"
#include "ui/history/PrintCertificate.h"
#include "ui/history/frmCertificate.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Shown in place of a disabled gas's date or values.
const QString kNoValue = QStringLiteral("-----");
// The last-download warning: a detector not downloaded for 91 days.
constexpr qint16 kDownloadDays = 91;
const QColor kDownloadWarning(255, 64, 224);
// The list views' columns: number, three IDs, five gas dates and the write date (1 + 3 + 5 + 1).
constexpr int kListColumns = 10;

// The three ID cells that follow the number in both the list rows and a detector's first record
// row.
QVariantList IdCells(const latest::Row &r)
{
    return {modMain::EmptyAsDashes(r.serialNo, modMain::KindSerialNo),
            modMain::EmptyAsDashes(r.userId, modMain::KindUserId),
            modMain::EmptyAsDashes(r.stationId, modMain::KindStationId)};
}

// Rows are chosen whole and stay highlighted in the lists; the record view
// selects cells freely without a highlight.
void SetListSelection(GridControl *grid, const QPalette &own, bool listView)
{
    grid->setSelectionBehavior(listView ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    QPalette p = own;
    // In the record view the highlight takes the base and text colours, so selected cells look
    // unselected.
    if (!listView) {
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Highlight, own.color(g, QPalette::Base));
            p.setColor(g, QPalette::HighlightedText, own.color(g, QPalette::Text));
        }
    } else {
        // In the lists the inactive highlight copies the active one, so the chosen row stays
        // marked when the grid loses focus.
        p.setColor(QPalette::Inactive, QPalette::Highlight, own.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   own.color(QPalette::Active, QPalette::HighlightedText));
    }
    grid->setPalette(p);
}

// Leaves a single fixed header row and no fixed columns; the selection is cleared before the
// cells.
void Reset(GridControl *grid, int cols)
{
    grid->clearSelection();
    grid->ClearCells();
    grid->setRows(1);
    grid->setCols(cols);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
}

} // namespace

HistoryPage::HistoryPage(const PageContext &context, QObject *parent) : QObject(parent), m_ctx(context)
{
    const HistoryPageControls &c = m_ctx.controls.history;
    // The numeric fields differ per table and are read by build, fillRecords and deleteCurrent; a
    // calibration record row has 1 + 3 IDs + gas name + 3 values + due text = 9 columns.
    m_cal = {latest::Table::Calibration, c.vfgHistory, c.optHistory, c.cmdLastCal, c.mnuHistDels, c.mnuHistDel,
             5662, 8, 3, 5357, 4, c.vfgHistory->palette()};
    m_bump = {latest::Table::BumpTest, c.vfgBumpHistory, c.optBumpHistory, c.cmdLastBump, c.mnuBumpHistDels,
              c.mnuBumpHistDel, 5687, 7, 2, 5382, 12, c.vfgBumpHistory->palette()};
    for (List *l : {&m_cal, &m_bump}) {
        l->grid->setEditable(false);
        // l points at a member of this page, so the captured pointer is valid as long as the
        // connection.
        connect(l->grid, &GridControl::MouseDown, this,
                [this, l](Qt::MouseButton button, int, int) { mouseDown(*l, button); });
    }
    // Only the calibration grid is limited to one selected row.
    connect(m_cal.grid, &GridControl::SelChange, this, &HistoryPage::keepOneRow);
    connect(m_cal.item, &QAction::triggered, this, &HistoryPage::mnuHistDel_Click);
    connect(m_bump.item, &QAction::triggered, this, &HistoryPage::mnuBumpHistDel_Click);
    connect(m_cal.print, &QPushButton::clicked, this, &HistoryPage::cmdLastCal_Click);
    connect(m_bump.print, &QPushButton::clicked, this, &HistoryPage::cmdLastBump_Click);
}

// The first checked of the three options; -1 when none is checked, which makes build do nothing.
int HistoryPage::view(const List &list) const
{
    for (int k = 0; k < 3; ++k)
        if (list.options[size_t(k)]->isChecked())
            return k;
    return -1;
}

void HistoryPage::ShowCalHistory()
{
    build(m_cal);
}

void HistoryPage::ShowBumpHistory()
{
    build(m_bump);
}

void HistoryPage::build(List &list)
{
    const int v = view(list);
    if (v < 0)
        return;
    const bool cal = list.table == latest::Table::Calibration;
    GridControl *grid = list.grid;
    // Redraw is off while the grid is refilled; every branch below reaches the line that turns it
    // back on.
    grid->setRedraw(false);
    if (v == 2) {
        Reset(grid, cal ? 9 : 8);
        grid->setRowTexts(0, modMain::ResText(list.recordHeader));
    } else {
        Reset(grid, kListColumns);
    }
    SetListSelection(grid, list.palette, v != 2);

    QList<latest::Row> rows;
    QString error;
    const bool read = latest::Read(m_ctx.state.DatabasePath, list.table, rows, &error);
    // A read failure leaves rows empty and the grid as for an empty table.
    if (!read) {
        // The grid stays as for an empty table; the reason is shown.
        km::Messages().show(error, modMain::ResText(cal ? 5254 : 5258), km::MsgButtons::Ok, km::MsgIcon::Critical);
    } else if (rows.isEmpty() && cal) {
        km::Messages().show(modMain::ResText(5352), modMain::ResText(5353), km::MsgButtons::Ok,
                            km::MsgIcon::Critical);
    } else if (!rows.isEmpty()) {
        if (v == 2)
            fillRecords(list, rows);
        else
            fillList(list, rows, v);
    }
    // A failed read also counts as no bump history.
    if (!cal)
        m_ctx.state.NoBumpHistory = rows.isEmpty();
    grid->setRedraw(true);
    if (m_ctx.services.LayoutWindow)
        m_ctx.services.LayoutWindow();
}

void HistoryPage::fillList(List &list, const QList<latest::Row> &rows, int v)
{
    GridControl *grid = list.grid;
    // Header gas names come from the first row; build calls this only with rows present.
    const latest::Row &newest = rows.first();
    grid->setRowTexts(0, modMain::ResText(5661, newest.gases[0].name, newest.gases[1].name, newest.gases[2].name,
                                          newest.gases[3].name, newest.gases[4].name));
    // Room for every detector; view 0 keeps only the rows it listed.
    grid->setRows(int(rows.size()) + 1);
    int next = 1;
    for (int i = 0; i < rows.size(); ++i) {
        const latest::Row &r = rows.at(i);
        std::array<quint32, 5> colours{};
        bool attention = false;
        for (size_t g = 0; g < 5; ++g) {
            // A colour of 0 means no warning for that gas.
            colours[g] = modDueDate::GetDueColor(r.gases[g].date, r.limit, r.gases[g].enabled);
            attention = attention || colours[g] != 0;
        }
        // In view 0 a skipped detector still uses up its number i + 1, so the numbers shown can
        // have gaps.
        if (v == 0 && !attention)
            continue;
        const int row = next++;
        QVariantList cells{i + 1};
        cells << IdCells(r);
        for (const latest::Gas &g : r.gases)
            cells << (g.enabled ? modDueDate::FormatDateCell(g.date) : kNoValue);
        cells << modDueDate::FormatDateCell(r.writeDates);
        // Starting at column 0: number, IDs in 1–3, gases in 4–8, write date in 9.
        grid->SetGridRowCells(row, 0, false, cells);
        for (int g = 0; g < 5; ++g)
            if (colours[size_t(g)] != 0)
                grid->setCellBackColor(row, 4 + g, ToQColor(colours[size_t(g)]));
        // The write-date cell is checked against the 91-day limit with the gas treated as enabled.
        if (modDueDate::GetDueColor(r.writeDates, kDownloadDays, true) != 0)
            grid->setCellBackColor(row, 9, kDownloadWarning);
    }
    // Shrinks the grid to the rows actually filled.
    grid->setRows(next);
}

void HistoryPage::fillRecords(List &list, const QList<latest::Row> &rows)
{
    GridControl *grid = list.grid;
    // Five rows per detector plus the header; detector k = 1, gas n = 2 lands on row 5 + 2 + 1 =
    // 8.
    grid->setRows(5 * int(rows.size()) + 1);
    for (int k = 0; k < rows.size(); ++k) {
        const latest::Row &r = rows.at(k);
        for (int n = 0; n < 5; ++n) {
            const latest::Gas &g = r.gases[size_t(n)];
            // The detector's number and IDs stand on its first row only; the
            // cells below them stay empty (the grid was cleared).
            QVariantList cells;
            if (n == 0)
                cells << (k + 1) << IdCells(r);
            cells << g.name;
            for (int v = 0; v < list.valueCount; ++v)
                cells << (g.enabled ? modGasCommon::ValueToText(g.values[size_t(v)], g.point) : kNoValue);
            cells << (g.enabled ? modDueDate::GetDueText(g.date, r.limit) : kNoValue);
            const int row = 5 * k + n + 1;
            // Later gas rows start at column 4, the gas name, leaving the number and ID columns
            // empty.
            grid->SetGridRowCells(row, n == 0 ? 0 : 4, false, cells);
            const quint32 colour = modDueDate::GetDueColor(g.date, r.limit, g.enabled);
            if (colour != 0)
                grid->setCellBackColor(row, list.dueColumn, ToQColor(colour));
        }
    }
}

void HistoryPage::optHistory_Click(int index)
{
    ShowCalHistory();
    // Printing is off in the record view.
    m_cal.print->setEnabled(index != 2);
}

void HistoryPage::optBumpHistory_Click(int index)
{
    ShowBumpHistory();
    m_bump.print->setEnabled(index != 2);
}

void HistoryPage::mouseDown(List &list, Qt::MouseButton button)
{
    const int v = view(list);
    // The delete menu opens only in the list views.
    if (button == Qt::RightButton && (v == 0 || v == 1))
        list.menu->popup(QCursor::pos());
}

void HistoryPage::keepOneRow()
{
    // The guard stops the re-entry that clearSelection and setRangeSelected cause by emitting
    // SelChange again.
    if (m_selGuard)
        return;
    m_selGuard = true;
    GridControl *grid = m_cal.grid;
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    const int row = grid->Row();
    // A selection covering several rows shrinks to the current row, keeping the columns of the
    // first range.
    if (row >= 0 && (ranges.size() > 1 || (ranges.size() == 1 && ranges.first().rowCount() > 1))) {
        const int left = ranges.first().leftColumn();
        const int right = ranges.first().rightColumn();
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(row, left, row, right), true);
    }
    m_selGuard = false;
}

void HistoryPage::mnuHistDel_Click()
{
    deleteCurrent(m_cal);
}

void HistoryPage::mnuBumpHistDel_Click()
{
    deleteCurrent(m_bump);
}

void HistoryPage::deleteCurrent(List &list)
{
    GridControl *grid = list.grid;
    const int r = grid->Row();
    // Row 0 is the header, and -1 means no current row.
    if (r <= 0)
        return;
    // Without a password service, or when the password is refused, nothing is deleted.
    if (!m_ctx.services.AskPassword || !m_ctx.services.AskPassword())
        return;
    // Column 1 holds the serial number; it appears in the confirmation message.
    const QString shown = grid->TextMatrix(r, 1);
    if (km::Messages().show(modMain::ResText(list.confirmText, shown), modMain::ResText(list.confirmText + 1),
                            km::MsgButtons::YesNo, km::MsgIcon::Information) != km::MsgAnswer::Yes)
        return;
    // Every row of the serial number and user ID goes, whatever its station.
    const QString serial = modMain::EmptyAsDashes(shown, modMain::KindSerialNo);
    const QString user = modMain::EmptyAsDashes(grid->TextMatrix(r, 2), modMain::KindUserId);
    QString error;
    if (!latest::Delete(m_ctx.state.DatabasePath, list.table, serial, user, &error))
        km::Messages().show(modMain::ResText(5386, error), modMain::ResText(5387), km::MsgButtons::Ok,
                            km::MsgIcon::Critical);
    // The list is rebuilt even after a failed delete, so the grid shows what the table now holds.
    build(list);
}

void HistoryPage::cmdLastCal_Click()
{
    print(m_cal);
}

void HistoryPage::cmdLastBump_Click()
{
    print(m_bump);
}

void HistoryPage::print(List &list)
{
    // Does nothing for an empty grid or when no printer service is set.
    if (list.grid->Rows() == 0 || !m_ctx.services.GoPrinter)
        return;
    PrintRequest r;
    r.PrintType = 0;
    r.DataType = list.printKind;
    r.frmObj = list.grid;
    m_ctx.services.GoPrinter(r);
}

void HistoryPage::btnCertificate_Click(GridControl *vfgBrowse, GridControl *vfgSummary, qint64 relNo, int row)
{
    // An empty identifier refuses the report before anything is read.
    const QString guid = modMain::CertificateGuid();
    const QString title = modMain::ResText(5385);
    auto refuse = [&](const QString &why) {
        km::Messages().show(modMain::ResText(5384, why), title, km::MsgButtons::Ok, km::MsgIcon::Critical);
    };
    if (guid.isEmpty()) {
        refuse(modMain::ResText(5388));
        return;
    }
    // FromGrids reads the record's two rows, row and row + 1, of the browse grid.
    certsheet::Sheet sheet = certsheet::FromGrids(
        [vfgBrowse](int r, int c) { return vfgBrowse->TextMatrix(r, c); },
        [vfgSummary](int r, int c) { return vfgSummary->TextMatrix(r, c); }, row);
    bool isNumber = false;
    certstore::Key key;
    key.relNo = relNo;
    // The record key comes from the hidden column 8 and must be an integer.
    key.seqNo = sheet.recordKey.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        refuse(modMain::ResText(5392));
        return;
    }
    const QString path = m_ctx.state.DatabasePath;
    certstore::Report report;
    QString error;
    // The identity is filled first, because Lookup matches on the serial number and date it reads.
    if (!certstore::ReadRecordIdentity(path, key, &error) || !certstore::Lookup(path, key, guid, report, &error)) {
        refuse(error);
        return;
    }
    // The date comes from the stored calDate, not from the grid's locale-dependent text.
    sheet.issueDate = certsheet::IssueDate(key.calDate);

    // A new window for every report; it lives, hidden, until the print is done.
    std::unique_ptr<frmCertificate> window(new frmCertificate(&m_ctx.window));
    // m_report points at the window only while it is shown modally.
    m_report = window.get();
    window->Fill(sheet, report);
    window->exec();
    m_report = nullptr;
    if (!window->CertificatePrintRequested)
        return;
    // The texts edited in the window are stored; a new report may receive a number different from
    // the one it showed.
    report.texts = window->Texts();
    if (!certstore::Store(path, key, report, &error)) {
        refuse(error);
        return;
    }
    // The number printed is the number stored.
    window->SetNumberText(report.NumberText());
    if (!m_ctx.services.GoPrinter)
        return;
    // The busy cursor lasts until the print request returns.
    WaitCursor busy;
    PrintRequest r;
    r.PrintType = 0;
    r.DataType = 15;
    r.frmObj = window.get();
    frmCertificate *form = window.get();
    // The callback holds a raw pointer to the window, which this function keeps alive until
    // GoPrinter returns.
    r.PrintCertificate = [form](PrintTarget &target) { certprint::PrintCertificate(target, form->Content()); };
    m_ctx.services.GoPrinter(r);
}
