#pragma once
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class GridControl;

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
// Alignment 1 or 4 of the cells of a range.
void Align(GridControl &g, int row1, int col1, int row2, int col2, int alignment);
// Clears texts, colours, merges (and the rows' merge flags) and hidden
// columns, and sets the size.
void Reset(GridControl &g, int cols, int rows);
// Whether the text reads as a number.
bool IsNumber(const QString &text);
quint32 Rgb(int r, int g, int b);

} // namespace browse::cells
