#pragma once
#include <QFont>
#include <QList>
#include <QString>

class PrintTarget;
class clsLogRecord;

// Cell texts shared by the printed log heads and history tables, and the one
// way every printout puts a text into a cell.
namespace printcells {
// The text followed by a blank and the unit when it reads as a number.
QString WithUnit(const QString &text, const QString &unit);
// A reading of a slot: its text by the slot's decimals, "OVER" outside
// 0..full scale, with the unit when it is a number.
QString ReadingText(const clsLogRecord &record, int slot, float value);

// The smallest size a text is drawn at to fit its cell before it is cut.
inline constexpr double SmallestPoints = 6;
// The smallest size a text with a digit in it (a row number, a date, a
// reading) is drawn at: such a text is never cut.
inline constexpr double SmallestWholePoints = 4;
// Twips a cell keeps free before its right edge, so that the texts of two
// neighbouring cells never touch.
inline constexpr float CellGap = 60;

// A text as it fits a room of the given width (twips) in the target's
// current font: whole at the current size when it fits, else at the largest
// smaller size (quarter points, down to SmallestPoints) at which it fits,
// else at that smallest size, cut at the end with an ellipsis. A text with a
// digit in it is never cut, as a cut number reads as another one ("10…" for
// 1000 to 1099): it shrinks on down to SmallestWholePoints and, should it
// still not fit, stays whole at that size. The target's font is left as it
// was.
struct Fitted {
    QString text;
    double points = 0;
};
Fitted FitText(PrintTarget &target, const QString &text, float room);

// Draws a text in the cell that runs from left to right (twips), its line's
// top at top: starting at the cell's left edge, or centred between its edges.
// A text too wide for the cell less CellGap is fitted by FitText, on the same
// baseline as a whole text of the row; it runs past the cell only when it is
// a number that FitText leaves wider than the room. The target's font stays
// as it was; the pen is left after the text.
void PrintInCell(PrintTarget &target, const QString &text, float left, float right, float top, bool centred);

// One text the cell drawer put on a page: the text drawn (the whole text,
// or what was left of it), its font, where it starts, and its cell.
struct DrawnCell {
    QString whole;
    QString text;
    QFont font;
    float x = 0;
    float top = 0;
    float left = 0;
    float right = 0;
    int page = 1;
};
// Collects every cell drawn while it lives (for a check of the layout); one
// at a time.
class CellLog {
public:
    CellLog();
    ~CellLog();
    CellLog(const CellLog &) = delete;
    CellLog &operator=(const CellLog &) = delete;
    QList<DrawnCell> cells;
};
} // namespace printcells
