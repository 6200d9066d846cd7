#include "platform/widgets/GridControl.h"

#include "platform/widgets/Twips.h"

#include <QHeaderView>

namespace {
const QColor kFixedBack(192, 192, 192);
}

GridControl::GridControl(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->row() == m_editRow && item->column() == m_editCol) {
            m_editRow = m_editCol = -1;
            Q_EMIT AfterEdit(item->row(), item->column());
        }
    });
}

void GridControl::setRows(int rows)
{
    setRowCount(qMax(0, rows));
    styleFixed();
}

void GridControl::setCols(int cols)
{
    setColumnCount(qMax(0, cols));
    styleFixed();
}

void GridControl::setFixedRows(int n)
{
    m_fixedRows = qMax(0, n);
    styleFixed();
}

void GridControl::setFixedCols(int n)
{
    m_fixedCols = qMax(0, n);
    styleFixed();
}

double GridControl::ColWidth(int col) const
{
    return Twips::FromPixels(columnWidth(col));
}

void GridControl::setColWidth(int col, double twips)
{
    if (col >= 0 && col < columnCount())
        setColumnWidth(col, qMax(0, Twips::ToPixels(twips)));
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
        QSignalBlocker block(this);
        it->setText(text);
    }
}

void GridControl::setRowTexts(int row, const QString &pipeSeparated)
{
    const QStringList parts = pipeSeparated.split(QLatin1Char('|'));
    for (int c = 0; c < parts.size() && c < columnCount(); ++c)
        setTextMatrix(row, c, parts[c]);
}

QColor GridControl::CellBackColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->background().color() : QColor();
}

void GridControl::setCellBackColor(int row, int col, const QColor &c)
{
    if (auto *it = cell(row, col))
        it->setBackground(c);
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
    if (row < 0 || col < 0 || row + rowSpan > rowCount() || col + colSpan > columnCount())
        return;
    setSpan(row, col, qMax(1, rowSpan), qMax(1, colSpan));
}

void GridControl::setEditable(bool on)
{
    m_editable = on;
    setEditTriggers(on ? (DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
    styleFixed();
}

void GridControl::ClearCells()
{
    QSignalBlocker block(this);
    clearContents();
    clearSpans();
    styleFixed();
}

bool GridControl::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger == NoEditTriggers || trigger == CurrentChanged || trigger == SelectedClicked)
        return QTableWidget::edit(index, trigger, event);
    if (!m_editable || index.row() < m_fixedRows || index.column() < m_fixedCols)
        return false;
    cell(index.row(), index.column());
    bool cancel = false;
    Q_EMIT BeforeEdit(index.row(), index.column(), &cancel);
    if (cancel)
        return false;
    m_editRow = index.row();
    m_editCol = index.column();
    return QTableWidget::edit(index, trigger, event);
}

void GridControl::styleFixed()
{
    QSignalBlocker block(this);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            bool fixed = r < m_fixedRows || c < m_fixedCols;
            QTableWidgetItem *it = item(r, c);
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

int GridControl::TopRow() const
{
    return rowAt(0);
}

void GridControl::setTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        scrollToItem(cell(row, 0), PositionAtTop);
}

void GridControl::AddItem(const QString &pipeSeparated)
{
    const int row = rowCount();
    setRowCount(row + 1);
    setRowTexts(row, pipeSeparated);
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
