/*
 * Helpers that fill and style GridControl cells for the browse page. A cell's back colour is kept
 * twice: as a packed value in a private item role, so Back returns exactly what was set, and as
 * the visible background. Record cells are built complete and read-only, then handed to the grid
 * one row at a time or all at once. The bulk path blocks the model's signals and sends a single
 * dataChanged at the end. Reset clears merges, cells and hidden columns before setting the new
 * size.
 */
#include "ui/browse/BrowseCells.h"

#include "foundation/modNumber.h"
#include "platform/widgets/GridControl.h"

#include <QSignalBlocker>
#include <QStringList>


namespace browse::cells {

namespace {
// Role that holds the packed colour, so Back never has to convert the QColor back into a number.
constexpr int kBackRole = Qt::UserRole + 8;

// Any value other than kCentre, kLeft included, gives left alignment with vertical centring.
Qt::Alignment ToQt(int alignment)
{
    return alignment == kCentre ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}
} // namespace

// Red goes in the low byte, e.g. Rgb(255, 128, 0) = 0x0080FF.
quint32 Rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

void SetBack(GridControl &g, int row, int col, quint32 rgb)
{
    // A cell outside the grid is ignored without error.
    if (row < 0 || col < 0 || row >= g.Rows() || col >= g.Cols())
        return;
    // An empty cell has no item to hold a colour, so empty text is written first to get one; if
    // there is still no item, nothing is set.
    if (!g.item(row, col))
        g.setTextMatrix(row, col, QString());
    QTableWidgetItem *it = g.item(row, col);
    if (!it)
        return;
    it->setData(kBackRole, rgb);
    // 0 would otherwise paint black (0, 0, 0), so it removes the background and the grid's default
    // shows.
    if (rgb == 0)
        it->setData(Qt::BackgroundRole, QVariant());
    else
        it->setBackground(QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
}

quint32 Back(const GridControl &g, int row, int col)
{
    const QTableWidgetItem *it = g.item(row, col);
    // A cell with no item reads 0, the same as an unpainted one.
    return it ? it->data(kBackRole).toUInt() : 0;
}

Qt::Alignment RecordAlignment(int col) { return col == 1 ? ToQt(kLeft) : ToQt(kCentre); }

void AddRecordCells(std::vector<QTableWidgetItem *> &cells, const QStringList &texts, const quint32 *backs,
                    int dateRole, double date)
{
    // When backs is not null it must have at least one entry per text.
    for (qsizetype c = 0; c < texts.size(); ++c) {
        auto *it = new QTableWidgetItem(texts[c]);
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        it->setTextAlignment(RecordAlignment(int(c)));
        // Only column 1 carries the date, and only when dateRole is not 0; a jump reads the date
        // back from this role instead of parsing the text.
        if (c == 1 && dateRole)
            it->setData(dateRole, date);
        const quint32 rgb = backs ? backs[c] : 0;
        // With 0 the new item keeps no background, so it reads as unpainted.
        if (rgb) {
            it->setData(kBackRole, rgb);
            it->setBackground(QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
        }
        // The caller now owns the item and must give it to the grid or delete it.
        cells.push_back(it);
    }
}

void PutRecordRow(GridControl &g, int row, const QStringList &texts, const quint32 *backs, int dateRole, double date)
{
    if (row < 0 || row >= g.Rows())
        return;
    std::vector<QTableWidgetItem *> cells;
    // Texts beyond the grid's column count are dropped, so no item is made for a column that does
    // not exist.
    AddRecordCells(cells, texts.mid(0, g.Cols()), backs, dateRole, date);
    for (size_t c = 0; c < cells.size(); ++c)
        g.setItem(row, int(c), cells[c]);
}

void PutRecordCells(GridControl &g, int firstRow, int cols, const std::vector<QTableWidgetItem *> &cells)
{
    // No layout is possible, so every cell is deleted to keep none from leaking.
    if (cols <= 0) {
        qDeleteAll(cells);
        return;
    }
    int last = -1;
    {
        // Nothing but the views listens to a fill: they are told once below.
        const QSignalBlocker quiet(g.model());
        for (size_t k = 0; k < cells.size(); ++k) {
            // Cell k goes to row firstRow + k / cols and column k % cols; with cols 3, k = 7 lands
            // in row firstRow + 2, column 1.
            const int row = firstRow + int(k / size_t(cols));
            const int col = int(k % size_t(cols));
            // A null cell is skipped, and whatever the grid already holds there stays.
            if (!cells[k])
                continue;
            if (row < g.Rows() && col < g.Cols()) {
                g.setItem(row, col, cells[k]);
                last = row;
            } else {
                // A cell outside the grid never got an owner, so it is freed here.
                delete cells[k];
            }
        }
    }
    // The single notice covers firstRow to the last row placed and columns 0 to min(cols, Cols) -
    // 1; it is sent only if some cell was placed.
    if (last >= firstRow)
        Q_EMIT g.model()->dataChanged(g.model()->index(firstRow, 0), g.model()->index(last, qMin(cols, g.Cols()) - 1));
}

void Align(GridControl &g, int row1, int col1, int row2, int col2, int alignment)
{
    // The range is clamped to the grid; when row2 < row1, nothing changes.
    for (int r = qMax(row1, 0); r <= row2 && r < g.Rows(); ++r)
        for (int c = qMax(col1, 0); c <= col2 && c < g.Cols(); ++c)
            g.setCellAlignment(r, c, ToQt(alignment));
}

void Reset(GridControl &g, int cols, int rows)
{
    // Merge flags are cleared row by row while the old rows still exist.
    if (g.MergeMode() != 0)
        for (int r = 0; r < g.Rows(); ++r)
            g.setMergeRow(r, false);
    g.setRows(0); // the old rows go at once, without a pass over their cells
    g.ClearCells();
    // Every old column is unhidden before the resize, so a column that stays after it is not left
    // hidden.
    for (int c = 0; c < g.Cols(); ++c)
        g.setColumnHidden(c, false);
    // Columns are set before rows.
    g.setCols(cols);
    g.setRows(rows);
}

bool IsNumber(const QString &text)
{
    bool ok = false;
    // Leading and trailing spaces are ignored; the parsed value is thrown away and only the
    // success flag is returned.
    modNumber::ParseNumber(text.trimmed(), &ok);
    return ok;
}

} // namespace browse::cells
