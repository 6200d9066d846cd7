#pragma once
#include "graph/GraphSurface.h"

#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// The page a print body draws on, as the bodies think of a printer: twips
// with the origin at the top left of the printable area, a pen position,
// a font, a text colour and a pen width. Every drawing goes through the
// GraphSurface of the job's painter, the one place that converts twips.
class PrintTarget {
public:
    PrintTarget(QPainter &painter, QPagedPaintDevice &device);
    PrintTarget(const PrintTarget &) = delete;
    PrintTarget &operator=(const PrintTarget &) = delete;

    GraphSurface &surface() { return m_surface; }
    QPainter &painter() { return m_painter; }

    // The printable area and the whole sheet, in twips.
    float ScaleWidth() const { return m_scaleWidth; }
    float ScaleHeight() const { return m_scaleHeight; }
    float Width() const { return m_surface.Width(); }
    float Height() const { return m_surface.Height(); }
    // 1 portrait, 2 landscape: the orientation the device really has.
    int Orientation() const;

    float CurrentX() const { return m_surface.CurrentX(); }
    float CurrentY() const { return m_surface.CurrentY(); }
    void CurrentX(float x) { m_surface.CurrentX(x); }
    void CurrentY(float y) { m_surface.CurrentY(y); }

    quint32 ForeColor() const { return m_foreColor; }
    void ForeColor(quint32 rgb) { m_foreColor = rgb; }
    // Pen width in device dots.
    void DrawWidth(float dots) { m_surface.DrawWidth(dots); }

    QString FontName() const { return painterFont().family(); }
    void FontName(const QString &family);
    double FontSize() const { return painterFont().pointSizeF(); }
    void FontSize(double points);
    bool FontBold() const { return painterFont().bold(); }
    void FontBold(bool bold);

    float TextWidth(const QString &s) const { return m_surface.TextWidth(s); }
    float TextHeight(const QString &s) const { return m_surface.TextHeight(s); }
    // A text at the pen position, with or without a line feed.
    void Print(const QString &text, bool lineFeed);
    // A line in the text colour; the pen is left at its end.
    void Line(float x1, float y1, float x2, float y2);

    // Starts the next sheet; false when the device refused it.
    [[nodiscard]] bool NewPage();
    // Sheets begun so far (1 for a fresh document).
    int PageCount() const { return m_pages; }

private:
    QFont painterFont() const;

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    GraphSurface m_surface;
    float m_scaleWidth = 0;
    float m_scaleHeight = 0;
    quint32 m_foreColor = 0;
    int m_pages = 1;
};
