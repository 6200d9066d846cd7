#include "print/PrintCells.h"

#include "graph/GraphSurface.h"
#include "print/PrintTarget.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace printcells {
namespace {

CellLog *g_log = nullptr;

// The target's font over the whole call, whatever size a fit tries.
class KeepFont {
public:
    explicit KeepFont(PrintTarget &target) : m_target(target), m_font(target.painter().font()) {}
    ~KeepFont() { m_target.painter().setFont(m_font); }
    KeepFont(const KeepFont &) = delete;
    KeepFont &operator=(const KeepFont &) = delete;

private:
    PrintTarget &m_target;
    QFont m_font;
};

// The ascent of the target's current font, in twips.
float Ascent(PrintTarget &target)
{
    QPainter &p = target.painter();
    const QPaintDevice *device = p.device();
    const QFontMetricsF fm(p.font(), device);
    return float(fm.ascent() * (device ? GraphSurface::TwipsPerPixelY(*device) : 15.0));
}

// The text cut at its end, with an ellipsis, to the room in the current font.
QString Cut(PrintTarget &target, const QString &text, float room)
{
    QPainter &p = target.painter();
    const QPaintDevice *device = p.device();
    const double tpp = device ? GraphSurface::TwipsPerPixelX(*device) : 15.0;
    const QFontMetricsF fm(p.font(), device);
    QString cut = fm.elidedText(text, Qt::ElideRight, std::max(0.0, room / tpp));
    // Measured afresh: the cut must fit as the drawing measures it.
    const QString ellipsis(QChar(0x2026));
    qsizetype kept = cut.endsWith(ellipsis) ? cut.size() - 1 : cut.size();
    while (!cut.isEmpty() && target.TextWidth(cut) > room) {
        --kept;
        cut = kept >= 0 ? text.left(kept) + ellipsis : QString();
    }
    return cut;
}

// A row number, a date or a reading: a text with a digit in it.
bool HoldsDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

Fitted FitText(PrintTarget &target, const QString &text, float room)
{
    KeepFont keep(target);
    const double full = target.FontSize();
    const float width = target.TextWidth(text);
    if (width <= room || full <= 0)
        return {text, full};
    const bool whole = HoldsDigit(text);
    // A list already printed below the smallest size gets no larger.
    const double smallest = std::min(whole ? SmallestWholePoints : SmallestPoints, full);
    double points = std::clamp(std::floor(4 * full * double(room) / double(width)) / 4, smallest, full);
    target.FontSize(points);
    while (points > smallest && target.TextWidth(text) > room) {
        points = std::max(smallest, points - 0.25);
        target.FontSize(points);
    }
    if (whole || target.TextWidth(text) <= room)
        return {text, points};
    return {Cut(target, text, room), points};
}

void PrintInCell(PrintTarget &target, const QString &text, float left, float right, float top, bool centred)
{
    const Fitted fit = FitText(target, text, right - left - CellGap);
    KeepFont keep(target);
    float y = top;
    if (fit.points != target.FontSize()) {
        // The smaller text stands on the row's baseline.
        const float ascent = Ascent(target);
        target.FontSize(fit.points);
        y += ascent - Ascent(target);
    }
    const float x = centred ? left + (right - left - target.TextWidth(fit.text)) / 2 : left;
    if (g_log)
        g_log->cells.append(DrawnCell{text, fit.text, target.painter().font(), x, y, left, right, target.PageCount()});
    target.CurrentX(x);
    target.CurrentY(y);
    target.Print(fit.text, false);
    target.CurrentY(top);
}

CellLog::CellLog()
{
    g_log = this;
}

CellLog::~CellLog()
{
    if (g_log == this)
        g_log = nullptr;
}

} // namespace printcells
