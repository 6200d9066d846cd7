#pragma once
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <vector>

class GridControl;
class QTableWidgetItem;

// Cell steps the page's fills share.
namespace browse::cells {

inline constexpr int kLeft = 1;   // left, vertically centred
inline constexpr int kCentre = 4; // centred

// A cell's back colour as a Windows RGB value (red in the low byte); 0 is
// the grid's default background, which is what an unpainted cell reads.
void SetBack(GridControl &g, int row, int col, quint32 rgb);
quint32 Back(const GridControl &g, int row, int col);
// A whole row of a large record table written at once: each cell is made
// complete (text, alignment, back colour) before the grid takes it, so the
// grid is told once per cell. Cells of column 1 get the left alignment, the
// others the centre; dateRole, when not 0, keeps date as column 1's data.
void PutRecordRow(GridControl &g, int row, const QStringList &texts, const quint32 *backs = nullptr,
                  int dateRole = 0, double date = 0);
// The cells of such a row, made complete, for PutRecordCells.
void AddRecordCells(std::vector<QTableWidgetItem *> &cells, const QStringList &texts, const quint32 *backs = nullptr,
                    int dateRole = 0, double date = 0);
// The alignment a record cell of the column gets (column 1 left, the others centred).
Qt::Alignment RecordAlignment(int col);
// Rows of cells (cols per row, from firstRow on; a null leaves a cell empty)
// put into the grid at once, which takes them over: the views hear of them
// once, not once per cell, so a table of thousands of rows fills quickly.
void PutRecordCells(GridControl &g, int firstRow, int cols, const std::vector<QTableWidgetItem *> &cells);
// Alignment 1 or 4 of the cells of a range.
void Align(GridControl &g, int row1, int col1, int row2, int col2, int alignment);
// Clears texts, colours, merges (and the rows' merge flags) and hidden
// columns, and sets the size.
void Reset(GridControl &g, int cols, int rows);
// Whether the text reads as a number.
bool IsNumber(const QString &text);
quint32 Rgb(int r, int g, int b);

} // namespace browse::cells
