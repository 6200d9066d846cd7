/*
 * A QTableWidget driven as a grid of cells: cells are addressed by row and column, and sizes are
 * given in twips. A leading block of fixed rows and columns is shaded and never edited. Columns
 * and rows fit to their texts, and equal neighbouring texts can merge automatically. An edit runs
 * through BeforeEdit, KeyPressEdit, ChangeEdit, ValidateEdit and AfterEdit. Optionally a second
 * view over the same model shows the fixed rows in the room of the hidden head row, so they stay
 * while the others scroll. cell() creates items on demand, while getters read through item() and
 * give empty values for cells never set.
 */
#include "platform/widgets/GridControl.h"

#include "platform/widgets/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <cmath>

namespace {
const QColor &kFixedBack = GridControl::FixedCellColor;
}

// The cell editor's keys and changes, passed on to the grid's events.
class GridEditDelegate : public QStyledItemDelegate {
public:
    explicit GridEditDelegate(GridControl *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const int row = index.row();
            const int col = index.column();
            GridControl *grid = m_grid;
            // Row and column are captured when the editor is made, so every keystroke's ChangeEdit
            // names the cell the editor was opened for.
            QObject::connect(line, &QLineEdit::textEdited, grid, [grid, row, col] { Q_EMIT grid->ChangeEdit(row, col); });
        }
        return editor;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *line = qobject_cast<QLineEdit *>(object);
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Only single printable characters and backspace (code 8) reach KeyPressEdit. The
            // handler may set the code to 0 to swallow the key, or change it, and the new
            // character is inserted instead. For example, a handler turning 'a' into 'A' makes the
            // editor insert "A" and drop the original key. An unchanged code falls through to the
            // normal editor handling.
            if (line && text.size() == 1 && (text.at(0).isPrint() || text.at(0) == QChar(8))) {
                const QModelIndex at = m_grid->editorIndex();
                int code = text.at(0).unicode();
                Q_EMIT m_grid->KeyPressEdit(at.row(), at.column(), &code);
                if (code == 0)
                    return true;
                if (code != text.at(0).unicode()) {
                    line->insert(QString(QChar(code)));
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    GridControl *m_grid;
};

GridControl::GridControl(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    // Editing stays off until setEditable turns it on.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // The same delegate is also set on the frozen view by setFrozenFixedRows.
    setItemDelegate(new GridEditDelegate(this));
    // One line per row: a text too wide for its cell is cut short with an
    // ellipsis instead of doubling the row (and halving the rows shown).
    setWordWrap(false);
    fitRowHeight();
    connect(this, &QTableWidget::itemSelectionChanged, this, &GridControl::SelChange);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        if (row != oldRow || col != oldCol)
            Q_EMIT RowColChange();
    });
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // itemChanged fires for every item change; only the change to the cell whose editor edit()
        // opened ends an edit. The marks are cleared first, so AfterEdit is emitted once per edit.
        // setTextMatrix and styleFixed block signals, so their changes never get here.
        if (item->row() == m_editRow && item->column() == m_editCol) {
            m_editRow = m_editCol = -1;
            Q_EMIT AfterEdit(item->row(), item->column());
        }
    });
}

void GridControl::setRows(int rows)
{
    // A negative count becomes zero. New cells inside the fixed block are shaded, and the frozen
    // view is re-fitted.
    setRowCount(qMax(0, rows));
    styleFixedCells();
    updateFrozen();
}

void GridControl::setCols(int cols)
{
    setColumnCount(qMax(0, cols));
    styleFixedCells();
    updateFrozen();
}

void GridControl::setFrozenFixedRows(bool on)
{
    // Nothing happens when the view already exists (or is already gone) as asked.
    if (on == (m_frozen != nullptr))
        return;
    // Turning it off deletes the view and shows again the rows the main table had hidden under it.
    if (!on) {
        delete m_frozen;
        m_frozen = nullptr;
        for (int r = 0; r < qMin(m_frozenRows, rowCount()); ++r)
            setRowHidden(r, false);
        m_frozenRows = 0;
        horizontalHeader()->hide();
        return;
    }
    // The view shares the grid's model and delegate, so fixed-row texts are the same in both. It
    // takes no focus, selection or edit, and its scroll bars are off because it follows the main
    // table.
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(objectName() + QStringLiteral("Fixed"));
    m_frozen->setModel(model());
    m_frozen->setItemDelegate(itemDelegate());
    m_frozen->horizontalHeader()->hide();
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setMinimumSectionSize(1);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setSelectionMode(NoSelection);
    m_frozen->setEditTriggers(NoEditTriggers);
    m_frozen->setWordWrap(false);
    m_frozen->verticalHeader()->setMinimumSectionSize(1);
    m_frozen->verticalHeader()->setDefaultSectionSize(LineRowHeight());
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Column widths resized in the main table are copied to the view one by one.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_frozen,
            [this](int col, int, int size) { m_frozen->setColumnWidth(col, size); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozen->horizontalScrollBar(), &QScrollBar::setValue);
    // Rows inserted into the model would show in the view until updateFrozen hides them again.
    connect(model(), &QAbstractItemModel::rowsInserted, m_frozen, [this] { updateFrozen(); });
    m_frozen->show();
    updateFrozen();
}

void GridControl::updateFrozen()
{
    if (!m_frozen)
        return;
    // n is the number of rows that move to the frozen view, capped by the rows present.
    const int n = qMin(m_fixedRows, rowCount());
    // The loop runs to the larger of the new and old frozen counts, so rows no longer fixed appear
    // again in the main table. Going from 3 fixed rows to 1 hides row 0 and shows rows 1 and 2.
    for (int r = 0; r < qMax(n, qMin(m_frozenRows, rowCount())); ++r)
        setRowHidden(r, r < n);
    m_frozenRows = n;
    int height = 0;
    for (int r = 0; r < rowCount(); ++r) {
        m_frozen->setRowHidden(r, r >= n);
        if (r < n)
            height += m_frozen->rowHeight(r);
    }
    for (int c = 0; c < columnCount(); ++c)
        m_frozen->setColumnWidth(c, columnWidth(c));
    // Old spans are dropped first. Only column spans of the fixed rows are copied, each one row
    // high.
    m_frozen->clearSpans();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (columnSpan(r, c) > 1)
                m_frozen->setSpan(r, c, 1, columnSpan(r, c));
    // The table's own head row, otherwise unused, keeps the room above the
    // scrolled rows; the fixed rows are drawn over it.
    horizontalHeader()->setFixedHeight(height);
    // With no fixed rows, both the head row and the view hide.
    horizontalHeader()->setVisible(height > 0);
    m_frozen->setVisible(height > 0);
    placeFrozen();
    // The view takes up the table's current horizontal scroll at once, not only at its next
    // change.
    m_frozen->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

// Right above the scrolled rows, as wide as they are.
void GridControl::placeFrozen()
{
    const QRect v = viewport()->geometry();
    const int height = horizontalHeader()->height();
    // The head row's height was set by updateFrozen to the sum of the fixed rows' heights, so the
    // view covers exactly that strip above the viewport. raise() puts it in front of the head row.
    m_frozen->setGeometry(v.x(), v.y() - height, v.width(), height);
    m_frozen->raise();
}

bool GridControl::viewportEvent(QEvent *event)
{
    // A resized viewport moves the strip the view must cover.
    if (event->type() == QEvent::Resize && m_frozen)
        placeFrozen();
    return QTableWidget::viewportEvent(event);
}

void GridControl::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // The base handler runs first, so font() already gives the new font here.
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

int GridControl::LineRowHeight() const
{
    // Glyphs of another script (a Japanese text in a Latin face) can stand
    // taller than the face's own line.
    const QFontMetrics fm(font());
    // The height is the larger of the font's line height and the height of a sample text mixing
    // scripts, plus a fixed 7 pixels. A face 16 pixels high gives rows of 23.
    const int text = qMax(fm.height(), fm.boundingRect(QStringLiteral("Wg\u30b7\u30ea\u65e5")).height());
    return text + 7;
}

void GridControl::fitRowHeight()
{
    const int height = LineRowHeight();
    // A minimum of 1 lets small fonts give rows lower than the header's default minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    if (m_frozen) {
        m_frozen->verticalHeader()->setDefaultSectionSize(height);
        updateFrozen();
    }
}

namespace {

// The wider line of a text broken at its best blank into two lines; the
// text's own width when it has no blank.
int TwoLineWidth(const QFontMetrics &fm, const QString &text)
{
    int best = fm.horizontalAdvance(text);
    // The loop tries each blank after the first character as the break, takes the longer of the
    // two halves, and keeps the smallest result. With "Net" 20 and "weight" 40 pixels wide, "Net
    // weight" gives 40.
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1))
        best = qMin(best, qMax(fm.horizontalAdvance(text.left(at)), fm.horizontalAdvance(text.mid(at + 1))));
    return best;
}

} // namespace

int GridControl::TextWidth(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    if (!it || it->text().isEmpty())
        return 0;
    const QFontMetrics fm(CellFont(it));
    int text = 0;
    // A text with line breaks needs the width of its widest line.
    const QStringList lines = it->text().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        text = qMax(text, fm.horizontalAdvance(line));
    // The item's margins on both sides, the grid line and one pixel to spare.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // If the style's margin is 1, margin is 2, and a 50-pixel text needs 50 + 4 + 2 = 56 pixels.
    return text + 2 * margin + 2;
}

QList<int> GridControl::textNeeds(bool twoLineHeadings) const
{
    const int cols = columnCount();
    const int rows = rowCount();
    // Every row of a table of ordinary size; of a long record table its
    // first and last rows, whose texts take the same forms as the others.
    constexpr int kEnds = 500;
    QList<int> need(cols, 0);
    for (int r = 0; r < rows; ++r) {
        // With more than 1000 rows, the loop jumps from row 500 to row rows − 500, so only the
        // first and last 500 rows are measured. With 1000 or fewer rows, rows − 500 ≤ 500 and
        // every row is measured.
        if (r >= kEnds && r < rows - kEnds)
            r = rows - kEnds;
        for (int c = 0; c < cols; ++c) {
            if (isColumnHidden(c))
                continue;
            const int span = columnSpan(r, c);
            int text = TextWidth(r, c);
            // In two-line mode, a fixed-row heading is credited the width saved by breaking it at
            // its best blank. A heading 120 pixels wide whose longer half is 70 needs 50 pixels
            // less.
            if (twoLineHeadings && r < m_fixedRows && text > 0) {
                const QTableWidgetItem *it = item(r, c);
                const QFontMetrics fm(CellFont(it));
                text -= fm.horizontalAdvance(it->text()) - TwoLineWidth(fm, it->text());
            }
            if (span <= 1) {
                need[c] = qMax(need[c], text);
                continue;
            }
            // A merged cell: what the spanned columns lack falls to the last of
            // them. The cells it covers show nothing of their own.
            const int end = qMin(cols, c + span) - 1;
            int others = 0;
            for (int k = c; k < end; ++k)
                others += columnWidth(k);
            need[end] = qMax(need[end], text - others);
            // The columns the merged cell covers are skipped.
            c = end;
        }
    }
    return need;
}

void GridControl::FitColumnsToContents()
{
    const QList<int> need = textNeeds();
    // Hidden columns keep their widths.
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            setColumnWidth(c, need[c]);
}

void GridControl::FitColumnsToText()
{
    const int cols = columnCount();
    const int rows = rowCount();
    QList<int> visible;
    for (int c = 0; c < cols; ++c)
        if (!isColumnHidden(c))
            visible << c;
    if (visible.isEmpty())
        return;
    QList<int> width(cols, 0);
    // Widths set through setColWidth take precedence over the current ones, so each fit starts
    // from the widths asked for, not from those an earlier fit left.
    for (int c : std::as_const(visible))
        width[c] = m_designWidths.value(c, columnWidth(c));
    QList<int> need = textNeeds();
    const int last = visible.last();
    // The room inside the frame, less a vertical scroll bar when the rows need one.
    QSize room = maximumViewportSize();
    int rowsHeight = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    // The count stops as soon as the rows outgrow the room; the head row (the frozen rows' strip)
    // counts too.
    for (int r = 0; r < rows && rowsHeight <= room.height(); ++r)
        rowsHeight += isRowHidden(r) ? 0 : rowHeight(r);
    if (rowsHeight > room.height() && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // Where the texts on one line would not fit, the headings of a grid that
    // wraps its texts take a second line, the one that gives the most width
    // first.
    if (wordWrap()) {
        const QList<int> wrapped = textNeeds(true);
        int needed = 0;
        for (int c : std::as_const(visible))
            needed += need[c];
        // While the needs exceed the room, one column per round takes its two-line width: the one
        // that saves the most. Room 300 and needs 150, 100, 120 with savings 40, 0, 50 first cut
        // the third to 70 (320 in all), then the first to 110 (280).
        while (needed > room.width()) {
            int best = -1;
            for (int c : std::as_const(visible))
                if (need[c] > wrapped[c] && (best < 0 || need[c] - wrapped[c] > need[best] - wrapped[best]))
                    best = c;
            if (best < 0)
                break;
            needed -= need[best] - wrapped[best];
            need[best] = wrapped[best];
        }
    }
    // The last visible column counts only at its need; it later takes whatever room the others
    // leave. Each other column takes the larger of its design width and its need, and slack sums
    // the design widths' surplus over the needs.
    int total = need[last];
    int slack = 0;
    for (int c : std::as_const(visible)) {
        if (c == last)
            continue;
        total += qMax(width[c], need[c]);
        slack += qMax(0, width[c] - need[c]);
    }
    // Too wide for the room: the columns wider than their texts give back
    // part of their excess, each in proportion to it.
    const int excess = qMin(slack, total - room.width());
    int used = 0;
    for (int c : std::as_const(visible)) {
        if (c == last)
            continue;
        int w = qMax(width[c], need[c]);
        if (excess > 0 && width[c] > need[c])
            w -= int(std::ceil(double(width[c] - need[c]) * excess / slack));
        setColumnWidth(c, w);
        used += w;
    }
    // The last column fills the rest of the room but never drops below its need.
    setColumnWidth(last, qMax(need[last], room.width() - used));
    if (m_keepInView)
        keepColumnsInView(visible, room.width());
}

void GridControl::keepColumnsInView(const QList<int> &visible, int room)
{
    QList<int> width;
    int total = 0;
    for (int c : visible) {
        width << columnWidth(c);
        total += width.last();
    }
    // Nothing changes when all columns fit, or when there is no room.
    if (total <= room || room <= 0)
        return;
    // The widest columns give way, down to one common width, so that the
    // narrower ones keep their texts whole: the columns wider than the level
    // share what the others leave of the room.
    QList<int> sorted = width;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    int level = 0;
    int rest = total;
    // The widths are walked from the widest. After k + 1 of them, the level is what the narrower
    // ones leave of the room, split evenly. The walk stops once the level reaches the next width.
    // Widths 200, 100, 50 in room 200: 50 < 100 after one, then (200 − 50) / 2 = 75 ≥ 50, giving
    // 75, 75, 50.
    for (qsizetype k = 0; k < sorted.size(); ++k) {
        rest -= sorted.at(k);
        level = qMax(0, room - rest) / int(k + 1);
        if (k + 1 == sorted.size() || level >= sorted.at(k + 1))
            break;
    }
    int used = 0;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        width[i] = qMin(width.at(i), level);
        used += width.at(i);
    }
    // What the division leaves goes to the last column.
    width.last() += qMax(0, room - used);
    for (qsizetype i = 0; i < visible.size(); ++i)
        setColumnWidth(visible.at(i), width.at(i));
}

void GridControl::setFixedRows(int n)
{
    // styleFixed walks the whole grid, so cells that are no longer fixed become editable again
    // when the grid allows edits.
    m_fixedRows = qMax(0, n);
    styleFixed();
    updateFrozen();
}

void GridControl::setFixedCols(int n)
{
    m_fixedCols = qMax(0, n);
    // The frozen view holds rows only, so fixed columns need no updateFrozen.
    styleFixed();
}

double GridControl::ColWidth(int col) const
{
    return Twips::FromPixels(columnWidth(col));
}

void GridControl::setColWidth(int col, double twips)
{
    if (col >= 0 && col < columnCount()) {
        // Columns out of range are ignored, and negative widths become 0. The width is kept as the
        // design width FitColumnsToText starts from.
        m_designWidths[col] = qMax(0, Twips::ToPixels(twips));
        setColumnWidth(col, m_designWidths[col]);
    }
}

double GridControl::RowHeight(int row) const
{
    return Twips::FromPixels(rowHeight(row));
}

void GridControl::setRowHeight(int row, double twips)
{
    if (row >= 0 && row < rowCount())
        QTableWidget::setRowHeight(row, qMax(0, Twips::ToPixels(twips)));
}

QTableWidgetItem *GridControl::cell(int row, int col)
{
    // Out-of-range cells give null. A new item gets the same editability and shading styleFixed
    // would give it.
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        bool fixed = row < m_fixedRows || col < m_fixedCols;
        if (fixed || !m_editable)
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        if (fixed)
            it->setBackground(kFixedBack);
        setItem(row, col, it);
    }
    return it;
}

QString GridControl::TextMatrix(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void GridControl::setTextMatrix(int row, int col, const QString &text)
{
    if (auto *it = cell(row, col)) {
        // Signals are blocked, so a text set from code emits no itemChanged and thus no AfterEdit.
        // Equal texts may now merge, so merges are rescheduled.
        QSignalBlocker block(this);
        it->setText(text);
        scheduleMerges();
    }
}

void GridControl::SetGridRowCells(int row, int startCol, bool fillRest, const QVariantList &values)
{
    if (row < 0 || row >= rowCount() || startCol < 0)
        return;
    // A null value becomes an empty text.
    auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    int col = startCol;
    for (const QVariant &v : values) {
        // Values beyond the last column are dropped.
        if (col >= columnCount())
            return;
        setTextMatrix(row, col++, text(v));
    }
    // The last value fills the remaining columns; an empty list fills nothing. With 5 columns,
    // start 1 and values {a, b}, columns 1 to 4 get a, b, b, b.
    if (fillRest && !values.isEmpty()) {
        const QString last = text(values.last());
        for (; col < columnCount(); ++col)
            setTextMatrix(row, col, last);
    }
}

void GridControl::setRowTexts(int row, const QString &pipeSeparated)
{
    // "a|b|c" fills columns 0 to 2. Extra parts are ignored, and columns beyond the parts keep
    // their texts.
    const QStringList parts = pipeSeparated.split(QLatin1Char('|'));
    for (int c = 0; c < parts.size() && c < columnCount(); ++c)
        setTextMatrix(row, c, parts[c]);
}

QColor GridControl::CellBackColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    // A cell never created gives an invalid colour.
    return it ? it->background().color() : QColor();
}

void GridControl::setCellBackColor(int row, int col, const QColor &c)
{
    // An invalid colour clears the cell's own colour (the grid's background shows).
    if (auto *it = cell(row, col))
        it->setBackground(c.isValid() ? QBrush(c) : QBrush());
}

QColor GridControl::CellForeColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->foreground().color() : QColor();
}

void GridControl::setCellForeColor(int row, int col, const QColor &c)
{
    if (auto *it = cell(row, col))
        it->setForeground(c);
}

void GridControl::setCellAlignment(int row, int col, Qt::Alignment a)
{
    if (auto *it = cell(row, col))
        it->setTextAlignment(a);
}

void GridControl::MergeCells(int row, int col, int rowSpan, int colSpan)
{
    // Ranges past the grid's end are refused, and spans below 1 become 1. These spans are not in
    // m_autoSpans, so RefreshMerges leaves them; only ClearMerges or ClearCells removes them.
    if (row < 0 || col < 0 || row + rowSpan > rowCount() || col + colSpan > columnCount())
        return;
    setSpan(row, col, qMax(1, rowSpan), qMax(1, colSpan));
}

void GridControl::ClearMerges()
{
    clearSpans();
    m_autoSpans.clear();
}

void GridControl::setMergeMode(int mode)
{
    m_mergeMode = mode;
    scheduleMerges();
}

void GridControl::setMergeRow(int row, bool on)
{
    if (on)
        m_mergeRows.insert(row);
    else
        m_mergeRows.remove(row);
    scheduleMerges();
}

void GridControl::setMergeCol(int col, bool on)
{
    if (on)
        m_mergeCols.insert(col);
    else
        m_mergeCols.remove(col);
    scheduleMerges();
}

void GridControl::setMergeFixedOnly(bool on)
{
    m_mergeFixedOnly = on;
    scheduleMerges();
}

void GridControl::scheduleMerges()
{
    // Nothing is scheduled while a refresh is pending, or when merging is off and no automatic
    // spans are left to undo. The zero-delay timer turns many setTextMatrix calls into one
    // refresh. The lambda checks the flag because a direct RefreshMerges call may have run
    // meanwhile.
    if (m_mergePending || (m_mergeMode == 0 && m_autoSpans.isEmpty()))
        return;
    m_mergePending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_mergePending)
            RefreshMerges();
    });
}

bool GridControl::mergeable(int row, int col) const
{
    // With m_mergeFixedOnly set, only cells in the fixed rows or columns take part in merging.
    return !m_mergeFixedOnly || row < m_fixedRows || col < m_fixedCols;
}

void GridControl::RefreshMerges()
{
    m_mergePending = false;
    // m_autoSpans holds points as (column, row). Earlier automatic spans still inside the grid and
    // still spanning are reset to single cells.
    for (const QPoint &p : std::as_const(m_autoSpans)) {
        if (p.y() < rowCount() && p.x() < columnCount() && (rowSpan(p.y(), p.x()) > 1 || columnSpan(p.y(), p.x()) > 1))
            setSpan(p.y(), p.x(), 1, 1);
    }
    m_autoSpans.clear();
    // Any mode other than 2 only undoes the earlier spans.
    if (m_mergeMode != 2)
        return;
    const int rows = rowCount();
    const int cols = columnCount();
    QSet<qint64> covered;
    // r * cols + c is unique for each cell of the current grid.
    auto key = [cols](int r, int c) { return qint64(r) * cols + c; };
    for (int c : std::as_const(m_mergeCols)) {
        if (c < 0 || c >= cols)
            continue;
        // Runs of consecutive mergeable rows with equal texts, empty ones included, become one
        // span. Rows 2 to 4 all reading "A" make a span 3 rows high.
        for (int r = 0; r < rows;) {
            int end = r;
            if (mergeable(r, c)) {
                const QString t = TextMatrix(r, c);
                while (end + 1 < rows && mergeable(end + 1, c) && TextMatrix(end + 1, c) == t)
                    ++end;
            }
            if (end > r) {
                setSpan(r, c, end - r + 1, 1);
                m_autoSpans.append(QPoint(c, r));
                for (int k = r; k <= end; ++k)
                    covered.insert(key(k, c));
            }
            r = end + 1;
        }
    }
    // Row merges skip cells a column merge already covers, so spans never overlap, and column
    // merges take precedence.
    for (int r : std::as_const(m_mergeRows)) {
        if (r < 0 || r >= rows)
            continue;
        for (int c = 0; c < cols;) {
            int end = c;
            if (mergeable(r, c) && !covered.contains(key(r, c))) {
                const QString t = TextMatrix(r, c);
                while (end + 1 < cols && mergeable(r, end + 1) && !covered.contains(key(r, end + 1)) &&
                       TextMatrix(r, end + 1) == t)
                    ++end;
            }
            if (end > c) {
                setSpan(r, c, 1, end - c + 1);
                m_autoSpans.append(QPoint(c, r));
            }
            c = end + 1;
        }
    }
}

void GridControl::setEditable(bool on)
{
    m_editable = on;
    // AnyKeyPressed lets typing start an edit. styleFixed then re-flags the existing items.
    setEditTriggers(on ? (DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
    styleFixed();
}

void GridControl::ClearCells()
{
    QSignalBlocker block(this);
    // clearContents deletes every item, with its flags and colours, so styleFixed recreates the
    // fixed cells.
    clearContents();
    clearSpans();
    m_autoSpans.clear();
    styleFixed();
    scheduleMerges();
}

bool GridControl::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Edits started from code (NoEditTriggers), by moving the current cell, or by clicking a
    // selected cell go straight to the base class without these checks or BeforeEdit.
    if (trigger == NoEditTriggers || trigger == CurrentChanged || trigger == SelectedClicked)
        return QTableWidget::edit(index, trigger, event);
    if (!m_editable || index.row() < m_fixedRows || index.column() < m_fixedCols)
        return false;
    // The cell's item is created first, with the grid's flags.
    cell(index.row(), index.column());
    bool cancel = false;
    Q_EMIT BeforeEdit(index.row(), index.column(), &cancel);
    if (cancel)
        return false;
    m_editRow = index.row();
    m_editCol = index.column();
    m_editorIndex = index;
    return QTableWidget::edit(index, trigger, event);
}

void GridControl::commitData(QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // The editor's own cell: a click elsewhere commits after the current cell moved.
    const QModelIndex at = editorIndex();
    if (line && at.isValid()) {
        QString text = line->text();
        bool cancel = false;
        Q_EMIT ValidateEdit(at.row(), at.column(), &text, &cancel);
        // A refused entry keeps its editor, with the text the handler left.
        if (text != line->text())
            line->setText(text);
        // m_keepEditor tells the closeEditor call that follows, or CommitEdit, to keep the editor
        // open.
        if (cancel) {
            m_keepEditor = true;
            return;
        }
    }
    QTableWidget::commitData(editor);
}

void GridControl::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The flag is used up by this one close.
    if (m_keepEditor) {
        m_keepEditor = false;
        editor->setFocus();
        // A click on another cell moved the current cell: it goes back to the
        // cell still being edited once the click is done.
        QTimer::singleShot(0, editor, [this] {
            if (m_editorIndex.isValid() && currentIndex() != m_editorIndex)
                setCurrentIndex(m_editorIndex);
        });
        return;
    }
    // From here on no cell counts as being edited.
    m_editorIndex = QPersistentModelIndex();
    QTableWidget::closeEditor(editor, hint);
}

bool GridControl::CommitEdit()
{
    // True when no editor is open or its text was accepted and the editor closed. False when
    // ValidateEdit refused: the current cell goes back to the editor's cell, which keeps focus.
    QWidget *editor = state() == EditingState ? indexWidget(editorIndex()) : nullptr;
    if (!editor)
        return true;
    commitData(editor);
    if (m_keepEditor) {
        m_keepEditor = false;
        setCurrentIndex(editorIndex());
        editor->setFocus();
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void GridControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // rowAt and columnAt give −1 outside the cells. The signal goes out before the base class
    // moves the current cell or selection.
    Q_EMIT MouseDown(event->button(), rowAt(at.y()), columnAt(at.x()));
    QTableWidget::mousePressEvent(event);
}

void GridControl::styleFixed()
{
    QSignalBlocker block(this);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            bool fixed = r < m_fixedRows || c < m_fixedCols;
            QTableWidgetItem *it = item(r, c);
            // Cells outside the fixed block that were never created are skipped; cell() creates
            // the fixed ones.
            if (!it && !fixed)
                continue;
            it = cell(r, c);
            Qt::ItemFlags f = it->flags();
            f = (fixed || !m_editable) ? (f & ~Qt::ItemIsEditable) : (f | Qt::ItemIsEditable);
            it->setFlags(f);
            if (fixed)
                it->setBackground(kFixedBack);
        }
    }
}

void GridControl::styleFixedCells()
{
    // A new size changes no cell's editability: only the fixed cells, old
    // and new, need their look (a large grid is not walked cell by cell).
    QSignalBlocker block(this);
    // This only removes editability. Cells that stop being fixed are put right only by styleFixed.
    auto style = [this](int r, int c) {
        QTableWidgetItem *it = cell(r, c);
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        it->setBackground(kFixedBack);
    };
    for (int r = 0; r < qMin(m_fixedRows, rowCount()); ++r)
        for (int c = 0; c < columnCount(); ++c)
            style(r, c);
    for (int r = m_fixedRows; r < rowCount(); ++r)
        for (int c = 0; c < qMin(m_fixedCols, columnCount()); ++c)
            style(r, c);
}

int GridControl::TopRow() const
{
    // Gives −1 when the grid has no rows.
    return rowAt(0);
}

void GridControl::setTopRow(int row)
{
    // Rows past the end are clamped to the last row. An empty grid does nothing.
    if (row >= rowCount())
        row = rowCount() - 1;
    if (row >= 0)
        scrollToItem(cell(row, 0), PositionAtTop);
}

int GridControl::BottomRow() const
{
    // A grid not yet shown has not sized its viewport: its own size tells.
    const int height = isVisible() ? viewport()->height() : maximumViewportSize().height();
    // rowAt gives −1 when the rows end above the viewport's bottom, and then the last row counts.
    // An empty grid gives −1.
    const int row = rowAt(qMax(0, height - 1));
    return row < 0 ? rowCount() - 1 : row;
}

void GridControl::AddItem(const QString &pipeSeparated)
{
    const int row = rowCount();
    setRowCount(row + 1);
    setRowTexts(row, pipeSeparated);
    // setRowCount is called directly, so only a new row inside the fixed block needs styling.
    if (row < m_fixedRows)
        styleFixed();
}

void GridControl::RemoveItem(int row)
{
    if (row >= 0 && row < rowCount())
        removeRow(row);
}

void GridControl::setColAlignment(int col, Qt::Alignment a)
{
    // Fixed rows keep their alignment. Every other cell of the column gets an item.
    for (int r = m_fixedRows; r < rowCount(); ++r)
        setCellAlignment(r, col, a);
}

void GridControl::setCellFontBold(int row, int col, bool bold)
{
    if (auto *it = cell(row, col)) {
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

void GridControl::setExtendLastCol(bool on)
{
    horizontalHeader()->setStretchLastSection(on);
}


QFont GridControl::CellFont(const QTableWidgetItem *item) const
{
    // An item's own font is used only when one was set on it; otherwise the grid's font applies.
    return item && item->data(Qt::FontRole).isValid() ? item->font() : font();
}

void GridControl::FitRowsToText()
{
    // The delegate wraps a text at blanks within the cell less its margins.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1) + 2;
    for (int r = 0; r < rowCount(); ++r) {
        // Each row starts at one line of the grid's font, so empty rows keep one line.
        int need = QFontMetrics(font()).height();
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem *it = item(r, c);
            if (!it || it->text().isEmpty())
                continue;
            const QFontMetrics fm(CellFont(it));
            // Merged cells are counted as one line, since their width is not the one column's.
            if (columnSpan(r, c) > 1 || rowSpan(r, c) > 1) {
                need = qMax(need, fm.height());
                continue;
            }
            // The width is the column less its margins, at least 1. The height is 0xffff, so the
            // wrapped height is not limited.
            const QRect room(0, 0, qMax(1, columnWidth(c) - margins), 0xffff);
            need = qMax(need, fm.boundingRect(room, Qt::TextWordWrap, it->text()).height());
        }
        QTableWidget::setRowHeight(r, need + padding);
    }
}

int GridControl::RowsHeight() const
{
    // The frame counts on both sides, hidden rows don't, and the head row is left out.
    int height = 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r)
        height += isRowHidden(r) ? 0 : rowHeight(r);
    return height;
}
