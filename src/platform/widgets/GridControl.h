#pragma once
#include <QColor>
#include <QTableWidget>

// The grid used by every table of the program: a QTableWidget addressed the
// way the pages think of a grid: a rows x cols text matrix whose first
// FixedRows rows and FixedCols columns are headings (shaded, never editable),
// column widths in twips, cell colours, merged cells as spans, and edit events
// that a page can veto. The built-in headers of QTableWidget are not used.
class GridControl : public QTableWidget {
    Q_OBJECT
public:
    explicit GridControl(QWidget *parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    // Widths and heights in twips.
    double ColWidth(int col) const;
    void setColWidth(int col, double twips);
    double RowHeight(int row) const;
    void setRowHeight(int row, double twips);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // Row texts split at '|' from column 0 on (as a header line "Gas|Enable|...").
    void setRowTexts(int row, const QString &pipeSeparated);

    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &c);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor &c);
    void setCellAlignment(int row, int col, Qt::Alignment a);

    // Merged cells: the cell at row, col covers rowSpan x colSpan cells.
    void MergeCells(int row, int col, int rowSpan, int colSpan);
    void ClearMerges() { clearSpans(); }

    bool Editable() const { return m_editable; }
    void setEditable(bool on);

    // Empties every cell's text and colour; rows, cols and widths stay.
    void ClearCells();

    int Row() const { return currentRow(); }
    int Col() const { return currentColumn(); }
    void setRow(int row) { setCurrentCell(row, qMax(0, currentColumn())); }
    void setCol(int col) { setCurrentCell(qMax(0, currentRow()), col); }
    // The first row shown at the top of the scrolled area.
    int TopRow() const;
    void setTopRow(int row);

    // Appends a row filled from a '|'-separated text; RemoveItem drops one.
    void AddItem(const QString &pipeSeparated);
    void RemoveItem(int row);

    void setColAlignment(int col, Qt::Alignment a);
    void setCellFontBold(int row, int col, bool bold);
    // The last column takes the width the others leave.
    void setExtendLastCol(bool on);
    // Off while a page fills the grid, so it is drawn once at the end.
    void setRedraw(bool on) { setUpdatesEnabled(on); }

Q_SIGNALS:
    // Before a cell goes into edit mode; set *cancel to keep it read-only.
    void BeforeEdit(int row, int col, bool *cancel);
    // After the user changed a cell's text through the editor.
    void AfterEdit(int row, int col);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    QTableWidgetItem *cell(int row, int col);
    void styleFixed();

    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_editable = false;
    int m_editRow = -1;
    int m_editCol = -1;
};
