#pragma once
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class GridControl;

// Cell steps the page's fills share.
namespace browse::cells {

inline constexpr int kLeft = 1;   // left, vertically centred
inline constexpr int kCentre = 4; // centred

// Writes values into one row from column start on; values beyond the last
// column are dropped; with fillRest the columns after the last value take
// the last value (an empty text when there was none). A Null writes "".
void SetRow(GridControl &g, int row, int start, bool fillRest, const QVariantList &values);
// A cell's back colour as a Windows RGB value (red in the low byte); 0 is
// the grid's default background, which is what an unpainted cell reads.
void SetBack(GridControl &g, int row, int col, quint32 rgb);
quint32 Back(const GridControl &g, int row, int col);
// Alignment 1 or 4 of the cells of a range.
void Align(GridControl &g, int row1, int col1, int row2, int col2, int alignment);
// Rows whose equal neighbouring cells show as one.
void MergeRows(GridControl &g, int row1, int row2);
// Clears texts, colours, merges and hidden columns, and sets the size.
void Reset(GridControl &g, int cols, int rows);
// Whether the text reads as a number.
bool IsNumber(const QString &text);
// The general date: short date, a blank and the time; the date alone at midnight.
QString GeneralDate(double serial);
// Back colour of a status or event code.
quint32 EventCodeColor(qint32 code, qint32 shade);
quint32 Rgb(int r, int g, int b);

} // namespace browse::cells
