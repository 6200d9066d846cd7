#pragma once
#include "graph/GraphModel.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSizeF>

#include <optional>

class QPaintDevice;

// A drawing surface of the graph: a painter on the control's own picture, on
// a printer page or on any other device. Every position the graph computes is
// in the surface's twips; this class is the one place that turns twips into
// device units. Pens are cosmetic: their widths are device pixels, on paper too.
class GraphSurface {
public:
    enum class Kind { PicGraph, Printer, Other };

    // tppX/tppY: twips per device pixel of the painter's device.
    GraphSurface(QPainter &painter, Kind kind, double tppX, double tppY);
    // A surface over any painter; its kind and twips per pixel come from the device.
    static GraphSurface ForPainter(QPainter &painter);

    // The screen's twips per pixel, whole as the toolkit gives them (15 at 96 dpi).
    static float ScreenTwipsPerPixelX();
    static float ScreenTwipsPerPixelY();
    // Twips per device pixel of a device.
    static double TwipsPerPixelX(const QPaintDevice &device);
    static double TwipsPerPixelY(const QPaintDevice &device);
    // The drawable size of a device in twips (a printer page's scale width and height).
    static QSizeF ScaleSizeTwips(const QPaintDevice &device);

    Kind kind() const { return m_kind; }
    QPainter &painter() { return m_painter; }
    QSizeF ScaleSize() const;

    QPointF Dev(double x, double y) const { return QPointF(x / m_tppX, y / m_tppY); }
    QPointF Dev(const QPointF &p) const { return Dev(p.x(), p.y()); }

    float TextWidth(const QString &s) const;
    float TextHeight(const QString &s) const;
    GraphMetrics Metrics() const;

    void DrawWidth(float pixels) { m_penWidth = pixels; }
    // 0 solid, 4 dash-dot-dot.
    void DrawStyle(int style) { m_style = style; }
    // A line; the pen position is left at its end point.
    void Line(double x1, double y1, double x2, double y2, quint32 color);
    void Box(double x1, double y1, double x2, double y2, quint32 color);
    // A text with its top left corner at (x, y); the position then moves to the next line.
    void Print(double x, double y, const QString &text, quint32 color);
    // A filled triangle; tip and base corners in the device's units, as the
    // event marks are placed.
    void Triangle(float x, float y, bool pointsUp, float size, quint32 color);
    void Fill(quint32 color);

    // A cosmetic pen of the current width and style.
    QPen Pen(quint32 color) const;

    // The pen position at which the next text starts; Print and Line move it.
    float CurrentX() const { return m_currentX; }
    float CurrentY() const { return m_currentY; }
    void CurrentX(float x) { m_currentX = x; }
    void CurrentY(float y) { m_currentY = y; }
    // A text with its top left corner at the pen position. With a line feed the
    // pen goes to the left edge of the next line, else it stays on the line,
    // right after the text.
    void Print(const QString &text, quint32 color, bool lineFeed);

    // The page in twips: the whole sheet of a printer, the drawable size of
    // any other device, unless the host names it.
    float Width() const;
    float Height() const;
    void PageSize(const QSizeF &twips) { m_pageSize = twips; }

private:
    const QFontMetricsF &fontMetrics() const;

    QPainter &m_painter;
    Kind m_kind;
    double m_tppX;
    double m_tppY;
    float m_penWidth = 1;
    int m_style = 0;
    float m_currentX = 0;
    float m_currentY = 0;
    std::optional<QSizeF> m_pageSize;
    // Metrics and text widths of the current font: marks repeat a few texts
    // many times.
    mutable QFont m_cachedFont;
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable QHash<QString, float> m_widths;
    bool rasterTarget() const;
};
