/*
 * Helpers that build and copy fonts, give a font to a whole widget tree, and turn a widget's
 * contents size into twips through its own logical resolution.
 */
#include "platform/widgets/WidgetHelpers.h"

#include <QWidget>

#include <cmath>

namespace km {

void CopyFont(QFont &target, const QFont &source)
{
    target.setBold(source.bold());
    target.setItalic(source.italic());
    target.setFamily(source.family());
    // A pixel-sized source reports a point size of -1, so the target keeps its own size.
    if (source.pointSizeF() > 0)
        target.setPointSizeF(source.pointSizeF());
    target.setStrikeOut(source.strikeOut());
    target.setUnderline(source.underline());
    target.setWeight(source.weight());
}

QFont MakeFont(const QString &face, double size, bool bold, bool italic, bool underline)
{
    QFont f;
    if (!face.isEmpty())
        f.setFamily(face);
    if (size > 0)
        f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

void ApplyFont(QWidget *root, const QFont &font)
{
    if (!root)
        return;
    root->setFont(font);
    // findChildren searches recursively, so grandchildren and deeper widgets get the font set on
    // them directly too.
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *c : children)
        c->setFont(font);
}

double TwipsPerPixelX(const QWidget *w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    // A null widget or a resolution of 0 or less falls back to 96 dots per inch, 15 twips per
    // pixel.
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

double TwipsPerPixelY(const QWidget *w)
{
    const int dpi = w ? w->logicalDpiY() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

void GetClientSizeTwips(const QWidget *w, int &width, int &height)
{
    const QSize s = w ? w->contentsRect().size() : QSize();
    // Each axis uses its own resolution: 200 pixels across at 96 dots per inch is 3000 twips.
    width = int(std::nearbyint(s.width() * TwipsPerPixelX(w)));
    height = int(std::nearbyint(s.height() * TwipsPerPixelY(w)));
}

} // namespace km
