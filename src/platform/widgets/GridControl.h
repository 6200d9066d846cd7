#pragma once
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTableWidget>
#include <QVariant>

// The grid used by every table of the program: a QTableWidget addressed the
// way the pages think of a grid: a rows x cols text matrix whose first
// FixedRows rows and FixedCols columns are headings (shaded, never editable),
// column widths in twips, cell colours, merged cells as spans, and edit events
// that a page can veto. The built-in headers of QTableWidget are not used.
class GridControl : public QTableWidget {
    Q_OBJECT
public:
    // The back colour of the fixed (heading) cells.
    static inline const QColor FixedCellColor{192, 192, 192};

    explicit GridControl(QWidget *parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);
    // The fixed rows stay in place above the other rows, which scroll under
    // them (off unless asked for: the fixed rows then scroll with the rest).
    void setFrozenFixedRows(bool on);

    // Widths and heights in twips. A width set here is the column's design
    // width, which fitting to the texts starts from.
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

    // Writes the values in order into the row from startCol on, stopping at the
    // last column; with fillRest the columns left after the last value all get
    // the last value. A null value writes an empty text.
    void SetGridRowCells(int row, int startCol, bool fillRest, const QVariantList &values);

    // Merged cells: the cell at row, col covers rowSpan x colSpan cells.
    void MergeCells(int row, int col, int rowSpan, int colSpan);
    void ClearMerges();

    // Merging by content. Mode 2: adjacent cells with equal text show as one
    // cell, along a row whose merge flag is on and down a column whose merge
    // flag is on (columns first); mode 0 merges nothing. With fixedOnly only
    // fixed cells merge. The spans follow the texts on the next turn of the
    // event loop, or at once through RefreshMerges.
    int MergeMode() const { return m_mergeMode; }
    void setMergeMode(int mode);
    bool MergeRow(int row) const { return m_mergeRows.contains(row); }
    void setMergeRow(int row, bool on);
    bool MergeCol(int col) const { return m_mergeCols.contains(col); }
    void setMergeCol(int col, bool on);
    void setMergeFixedOnly(bool on);
    void RefreshMerges();

    bool Editable() const { return m_editable; }
    void setEditable(bool on);
    // Ends an open edit as leaving the cell does: the entry goes through
    // ValidateEdit. False when it was refused: the editor stays open and
    // takes the focus back. True when no editor was open.
    bool CommitEdit();

    // Empties every cell's text and colour; rows, cols and widths stay.
    void ClearCells();

    int Row() const { return currentRow(); }
    int Col() const { return currentColumn(); }
    void setRow(int row) { setCurrentCell(row, qMax(0, currentColumn())); }
    void setCol(int col) { setCurrentCell(qMax(0, currentRow()), col); }
    // The first row shown at the top of the scrolled area. A row beyond the
    // last asks for the last one: the grid then scrolls as far as it can.
    int TopRow() const;
    void setTopRow(int row);
    // The last row shown, also when only part of it is visible; the last row
    // when the rows end above the bottom of the view.
    int BottomRow() const;

    // Appends a row filled from a '|'-separated text; RemoveItem drops one.
    void AddItem(const QString &pipeSeparated);
    void RemoveItem(int row);

    void setColAlignment(int col, Qt::Alignment a);
    void setCellFontBold(int row, int col, bool bold);
    // The last column takes the width the others leave.
    void setExtendLastCol(bool on);
    // Columns that keep their texts whole: a column narrower than its widest
    // text (heading or cell) is widened from the room the other columns leave
    // beyond their own texts, and the last visible column takes what is left.
    // Only where the texts need more than the grid has does it scroll. Each
    // call starts again from the design widths, so what an earlier fill
    // widened does not stay.
    bool FitsText() const { return m_fitText; }
    void setFitText(bool on) { m_fitText = on; }
    void FitColumnsToText();
    // With it, where the texts need more than the grid has, the widest
    // columns are narrowed so that every column stays in view instead.
    void setKeepColumnsInView(bool on) { m_keepInView = on; }
    // Every column as wide as its widest text, headings included.
    void FitColumnsToContents();
    // The width in pixels a cell needs to show its text on one line.
    int TextWidth(int row, int col) const;
    // The height in pixels of a row of one line of text.
    int LineRowHeight() const;
    // Gives each row the height its texts take: no taller than they need,
    // never cutting them. Only where a page asks for it.
    void FitRowsToText();
    // Height all rows and the frame take (pixels).
    int RowsHeight() const;
    // Off while a page fills the grid, so it is drawn once at the end.
    void setRedraw(bool on) { setUpdatesEnabled(on); }

Q_SIGNALS:
    // Before a cell goes into edit mode; set *cancel to keep it read-only.
    void BeforeEdit(int row, int col, bool *cancel);
    // A key typed into the editor: *keyAscii is the character's code; set it
    // to 0 to drop the key, or to another code to type that character instead.
    void KeyPressEdit(int row, int col, int *keyAscii);
    // The editor's text changed (typed, pasted or deleted).
    void ChangeEdit(int row, int col);
    // The editor is about to close with *text. Set *cancel to keep the editor
    // open with its text; otherwise *text, which the handler may replace,
    // becomes the cell's text.
    void ValidateEdit(int row, int col, QString *text, bool *cancel);
    // After the user changed a cell's text through the editor.
    void AfterEdit(int row, int col);
    // A mouse button went down over the grid: row and col of the cell under
    // the pointer (-1 outside the cells), before the current cell moves.
    void MouseDown(Qt::MouseButton button, int row, int col);
    // The current cell moved to another row or column.
    void RowColChange();
    // The selected range changed.
    void SelChange();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The font a cell is drawn with: its own, else the grid's.
    QFont CellFont(const QTableWidgetItem *item) const;

    // The cell of the open editor (the current cell when none was opened).
    QModelIndex editorIndex() const { return m_editorIndex.isValid() ? QModelIndex(m_editorIndex) : currentIndex(); }
    void updateFrozen();
    void placeFrozen();
    void fitRowHeight();
    // Per column, 0 for hidden ones; with the headings (fixed rows) broken at
    // their best blank onto a second line when asked.
    QList<int> textNeeds(bool twoLineHeadings = false) const;
    void keepColumnsInView(const QList<int> &visible, int room);
    friend class GridEditDelegate;
    QTableWidgetItem *cell(int row, int col);
    void styleFixed();
    void styleFixedCells();
    void scheduleMerges();
    bool mergeable(int row, int col) const;

    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_editable = false;
    bool m_fitText = false;
    QHash<int, int> m_designWidths; // pixels, by column, as last set through setColWidth
    bool m_keepInView = false;
    int m_editRow = -1;
    int m_editCol = -1;
    bool m_keepEditor = false;
    QPersistentModelIndex m_editorIndex; // the cell of the last editor opened
    int m_mergeMode = 0;
    bool m_mergeFixedOnly = false;
    bool m_mergePending = false;
    QSet<int> m_mergeRows;
    QSet<int> m_mergeCols;
    QList<QPoint> m_autoSpans; // (col, row) of the spans the merging made
    QTableView *m_frozen = nullptr; // the fixed rows, over the scrolled ones
    int m_frozenRows = 0;           // rows hidden here because m_frozen shows them
};
