/*
 * Joins a painter and a paged device into a page measured in twips. The constructor caches the
 * printable size and gives the surface the full sheet size. Each font setter changes one property
 * of the painter's current font. Text and lines go through the surface in the current fore colour,
 * and NewPage counts the sheets the device accepts.
 */
#include "print/PrintTarget.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
// 20 twips per point; for example, a 595.3 pt wide sheet is about 11906 twips.
constexpr double TwipsPerPoint = 20.0;
}

PrintTarget::PrintTarget(QPainter &painter, QPagedPaintDevice &device)
    : m_painter(painter)
    , m_device(device)
    , m_surface(GraphSurface::ForPainter(painter))
{
    const QSizeF scale = GraphSurface::ScaleSizeTwips(device);
    m_scaleWidth = float(scale.width());
    m_scaleHeight = float(scale.height());
    const QRectF sheet = device.pageLayout().fullRect(QPageLayout::Point);
    m_surface.PageSize(QSizeF(sheet.width() * TwipsPerPoint, sheet.height() * TwipsPerPoint));
}

int PrintTarget::Orientation() const
{
    return m_device.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

QFont PrintTarget::painterFont() const
{
    return m_painter.font();
}

void PrintTarget::FontName(const QString &family)
{
    QFont f = m_painter.font();
    f.setFamily(family);
    m_painter.setFont(f);
}

void PrintTarget::FontSize(double points)
{
    QFont f = m_painter.font();
    // A size of zero or less leaves the point size unchanged, though the font is still set again.
    if (points > 0)
        f.setPointSizeF(points);
    m_painter.setFont(f);
}

void PrintTarget::FontBold(bool bold)
{
    QFont f = m_painter.font();
    f.setBold(bold);
    m_painter.setFont(f);
}

void PrintTarget::Print(const QString &text, bool lineFeed)
{
    m_surface.Print(text, m_foreColor, lineFeed);
}

void PrintTarget::Line(float x1, float y1, float x2, float y2)
{
    m_surface.Line(x1, y1, x2, y2, m_foreColor);
}

bool PrintTarget::NewPage()
{
    if (!m_device.newPage())
        return false;
    // The count grows only when the device accepted the new sheet.
    ++m_pages;
    return true;
}
