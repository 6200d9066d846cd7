/*
 * Wraps a QPainter so the graph can draw in twips: every coordinate is divided by the surface's
 * twips per pixel before it reaches the device. Text is measured with metrics of the painter's
 * current font and device, and widths are cached until that font changes. Outside printers, texts
 * are pre-laid as static texts and opaque triangles are drawn once as images. These are kept in a
 * process-wide cache of at most four font and resolution sets and a bounded triangle table. Print
 * and Line move a pen position, which the lineFeed form of Print continues from.
 */
#include "graph/GraphSurface.h"

#include "foundation/modNumber.h"
#include "graph/GraphFormat.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygon>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What repaints of an unchanged picture draw again and again, kept between
// surfaces: laid-out texts of one font on one resolution, and the event
// mark triangles as pictures by shape, colour and pen width (the marks of a
// row come in a few shapes). The program paints on one thread.
struct TriangleKey {
    // Corners are relative to the tip, so equal shapes at different places share one picture.
    QPoint corner1, corner2; // base corners from the tip
    quint32 color;
    float penWidth;
    bool operator==(const TriangleKey &) const = default;
    friend size_t qHash(const TriangleKey &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.corner1.x(), k.corner1.y(), k.corner2.x(), k.corner2.y(), k.color, k.penWidth);
    }
};
struct TrianglePicture {
    QImage image;
    QPoint offset; // of the picture's top left corner from the tip
};
struct LaidTexts {
    QFont font;
    int dpiX = 0, dpiY = 0;
    QHash<QString, QStaticText> texts;
};
struct DrawnCache {
    // One set per font and resolution: a pass writes its scales in one font
    // and its marks in a smaller one.
    std::vector<LaidTexts> fonts;
    QHash<TriangleKey, TrianglePicture> triangles;
};
DrawnCache &drawn()
{
    static DrawnCache cache;
    return cache;
}
// A bound, so texts that keep changing (time labels) cannot fill memory.
constexpr qsizetype kMaxCached = 512;

// Rounds 1440 / dpi half-even, with a floor of 1: 96 dpi gives 15, 120 dpi gives 12, and 144 dpi
// gives 10. With no screen, or a dpi of zero or less, 96 is used.
float screenTpp(bool x)
{
    double dpi = 96;
    if (QScreen *s = QGuiApplication::primaryScreen())
        dpi = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    if (dpi <= 0)
        dpi = 96;
    return float(std::max<qint64>(1, modNumber::RoundHalfEven(1440.0 / dpi)));
}
} // namespace

// A twips-per-pixel value of zero or less falls back to 15.
GraphSurface::GraphSurface(QPainter &painter, Kind kind, double tppX, double tppY)
    : m_painter(painter)
    , m_kind(kind)
    , m_tppX(tppX > 0 ? tppX : 15)
    , m_tppY(tppY > 0 ? tppY : 15)
{
}

GraphSurface GraphSurface::ForPainter(QPainter &painter)
{
    QPaintDevice *d = painter.device();
    // Only a printer device is recognised; every other device gets Other, never PicGraph. With no
    // device, both scales are 15.
    const Kind kind = d && d->devType() == QInternal::Printer ? Kind::Printer : Kind::Other;
    return GraphSurface(painter, kind, d ? TwipsPerPixelX(*d) : 15, d ? TwipsPerPixelY(*d) : 15);
}

float GraphSurface::ScreenTwipsPerPixelX()
{
    return screenTpp(true);
}

float GraphSurface::ScreenTwipsPerPixelY()
{
    return screenTpp(false);
}

double GraphSurface::TwipsPerPixelX(const QPaintDevice &device)
{
    // The floor of 1 dpi keeps the division finite. A 600-dpi printer gives 2.4 twips per pixel.
    return 1440.0 / std::max(1, device.logicalDpiX());
}

double GraphSurface::TwipsPerPixelY(const QPaintDevice &device)
{
    return 1440.0 / std::max(1, device.logicalDpiY());
}

QSizeF GraphSurface::ScaleSizeTwips(const QPaintDevice &device)
{
    return QSizeF(device.width() * TwipsPerPixelX(device), device.height() * TwipsPerPixelY(device));
}

QSizeF GraphSurface::ScaleSize() const
{
    const QPaintDevice *d = m_painter.device();
    // Without a device the size is empty (0 by 0).
    return d ? QSizeF(d->width() * m_tppX, d->height() * m_tppY) : QSizeF();
}

const QFontMetricsF &GraphSurface::fontMetrics() const
{
    // Metrics follow the painter's font and device. When the font changes, the cached widths
    // belong to the old font and are dropped.
    if (!m_metrics || !(m_cachedFont == m_painter.font())) {
        m_cachedFont = m_painter.font();
        m_metrics.emplace(m_cachedFont, m_painter.device());
        m_widths.clear();
    }
    return *m_metrics;
}

float GraphSurface::TextWidth(const QString &s) const
{
    const QFontMetricsF &fm = fontMetrics();
    // Measuring lays the text out; the marks repeat a few texts many times.
    const auto known = m_widths.constFind(s);
    if (known != m_widths.cend())
        return *known;
    qreal w = 0;
    // The width of a multi-line text is that of its widest line, converted to twips.
    for (const QString &line : s.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return *m_widths.insert(s, float(w * m_tppX));
}

float GraphSurface::TextHeight(const QString &s) const
{
    const QFontMetricsF &fm = fontMetrics();
    // A text with n line feeds is n + 1 lines high. For example, "a\nb" at a 16-pixel line height
    // and 15 twips per pixel gives 16 × 2 × 15 = 480 twips.
    const qsizetype lines = std::max<qsizetype>(1, s.count(QLatin1Char('\n')) + 1);
    return float(fm.height() * double(lines) * m_tppY);
}

GraphMetrics GraphSurface::Metrics() const
{
    GraphMetrics m;
    m.isPicGraph = m_kind == Kind::PicGraph;
    m.isPrinter = m_kind == Kind::Printer;
    const QSizeF size = ScaleSize();
    m.surfaceWidth = float(size.width());
    m.surfaceHeight = float(size.height());
    m.screenTppX = ScreenTwipsPerPixelX();
    m.screenTppY = ScreenTwipsPerPixelY();
    // The lambdas hold this surface, so the metrics may be used only while the surface lives.
    m.textWidth = [this](const QString &s) { return TextWidth(s); };
    m.textHeight = [this](const QString &s) { return TextHeight(s); };
    return m;
}

QPen GraphSurface::Pen(quint32 color) const
{
    QPen p(GraphFormat::ToQColor(color));
    p.setCosmetic(true);
    // The width is at least one device pixel. Style 4 gives dash-dot-dot, and every other value
    // gives solid.
    p.setWidthF(std::max(1.0f, m_penWidth));
    p.setStyle(m_style == 4 ? Qt::DashDotDotLine : Qt::SolidLine);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

void GraphSurface::Line(double x1, double y1, double x2, double y2, quint32 color)
{
    m_painter.setPen(Pen(color));
    m_painter.drawLine(Dev(x1, y1), Dev(x2, y2));
    m_currentX = float(x2);
    m_currentY = float(y2);
}

void GraphSurface::Box(double x1, double y1, double x2, double y2, quint32 color)
{
    m_painter.setPen(Pen(color));
    // Without clearing the brush, a brush left set by earlier drawing would fill the frame.
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(Dev(x1, y1), Dev(x2, y2)));
}

void GraphSurface::Print(double x, double y, const QString &text, quint32 color)
{
    m_painter.setPen(GraphFormat::ToQColor(color));
    const QPointF at = Dev(x, y);
    if (m_kind == Kind::Printer) {
        // Laid out afresh on the printer's own resolution.
        m_painter.drawText(QPointF(at.x(), at.y() + fontMetrics().ascent()), text);
    } else {
        std::vector<LaidTexts> &fonts = drawn().fonts;
        const QPaintDevice *d = m_painter.device();
        const int dpiX = d ? d->logicalDpiX() : 0, dpiY = d ? d->logicalDpiY() : 0;
        // Laid texts are reused only for the same font at the same resolution, since preparation
        // depends on both.
        auto set = std::find_if(fonts.begin(), fonts.end(), [&](const LaidTexts &l) {
            return l.dpiX == dpiX && l.dpiY == dpiY && l.font == m_painter.font();
        });
        if (set == fonts.end()) {
            // At most four sets are kept; the oldest one goes first.
            if (fonts.size() >= 4)
                fonts.erase(fonts.begin());
            fonts.push_back(LaidTexts{m_painter.font(), dpiX, dpiY, {}});
            set = fonts.end() - 1;
        }
        LaidTexts &cache = *set;
        // Past 512 texts the set is emptied entirely, not trimmed.
        if (cache.texts.size() > kMaxCached)
            cache.texts.clear();
        auto it = cache.texts.find(text);
        if (it == cache.texts.end()) {
            QStaticText laid(text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(m_painter.transform(), m_painter.font());
            it = cache.texts.insert(text, laid);
        }
        // A static text is drawn with its top left corner at the point, so no ascent is added
        // here.
        m_painter.drawStaticText(at, *it);
    }
    // The pen moves to the left edge of the line below the text.
    m_currentX = 0;
    m_currentY = float(y) + TextHeight(text);
}

void GraphSurface::Print(const QString &text, quint32 color, bool lineFeed)
{
    const float x = m_currentX;
    const float y = m_currentY;
    Print(x, y, text, color);
    if (!lineFeed) {
        // Without a line feed the pen stays on the line just after the text: printing "ab" (300
        // twips wide) at (100, 200) leaves it at (400, 200).
        m_currentX = x + TextWidth(text);
        m_currentY = y;
    }
}

float GraphSurface::Width() const
{
    return float(m_pageSize ? m_pageSize->width() : ScaleSize().width());
}

float GraphSurface::Height() const
{
    return float(m_pageSize ? m_pageSize->height() : ScaleSize().height());
}

bool GraphSurface::rasterTarget() const
{
    // Aliased and untransformed on a pixel device: a shape drawn once and
    // copied to whole-pixel offsets gives the very pixels of drawing it there.
    const QPaintEngine *engine = m_painter.paintEngine();
    return m_kind != Kind::Printer && engine && engine->type() == QPaintEngine::Raster &&
           m_painter.worldTransform().isIdentity() && !m_painter.testRenderHint(QPainter::Antialiasing) &&
           m_painter.compositionMode() == QPainter::CompositionMode_SourceOver && m_painter.opacity() == 1.0;
}

void GraphSurface::Triangle(float x, float y, bool pointsUp, float s, quint32 color)
{
    // Tip and corners are rounded to whole pixels half-even. The tip moves one pixel toward the
    // base. With s = 50 at 15 twips per pixel, an upward mark at (1500, 3000) has its tip at (100,
    // 201) and its corners at (97, 207) and (103, 207).
    auto r = [](double v) { return int(modNumber::RoundHalfEven(v)); };
    const double fx = m_tppX;
    const double fy = m_tppY;
    const double dir = pointsUp ? 1.0 : -1.0;
    const QPoint tip(r(x / fx), r(y / fy + dir));
    const QPoint left(r((x - 0.83 * s) / fx), r((y + dir * 2.2 * s) / fy));
    const QPoint right(r((x + 0.83 * s) / fx), r((y + dir * 2.2 * s) / fy));
    const int oldStyle = m_style;
    // The outline is always solid; the caller's style is restored at the end.
    m_style = 0;
    const QColor fill = GraphFormat::ToQColor(color);
    // Only opaque colours on a raster target take the cached-image path.
    if (rasterTarget() && fill.alpha() == 255) {
        // Every mark of a row has one of a few shapes: each is drawn once.
        QHash<TriangleKey, TrianglePicture> &triangles = drawn().triangles;
        const TriangleKey key{left - tip, right - tip, color, m_penWidth};
        auto it = triangles.find(key);
        if (it == triangles.end()) {
            if (triangles.size() > kMaxCached)
                triangles.clear();
            const QPolygon corners{QList<QPoint>{QPoint(0, 0), key.corner1, key.corner2}};
            // The margin is the pen width rounded up (at least 1) plus one pixel, so the outline
            // is not clipped. A 1-pixel pen gives a 2-pixel margin.
            const int margin = int(std::ceil(std::max(1.0f, m_penWidth))) + 1;
            const QRect box = corners.boundingRect().adjusted(-margin, -margin, margin, margin);
            TrianglePicture pic{QImage(box.size(), QImage::Format_ARGB32_Premultiplied), box.topLeft()};
            pic.image.fill(Qt::transparent);
            QPainter p(&pic.image);
            // The tip is drawn at the origin. The box's top left corner, which is negative,
            // becomes the offset that puts the picture back under the tip.
            p.translate(-box.topLeft());
            p.setPen(Pen(color));
            p.setBrush(fill);
            p.drawPolygon(corners);
            p.end();
            it = triangles.insert(key, pic);
        }
        m_painter.drawImage(tip + it->offset, it->image);
    } else {
        m_painter.setPen(Pen(color));
        m_painter.setBrush(fill);
        m_painter.drawPolygon(QPolygon{QList<QPoint>{tip, left, right}});
        // The brush is cleared so that later boxes stay unfilled.
        m_painter.setBrush(Qt::NoBrush);
    }
    m_style = oldStyle;
}

void GraphSurface::Fill(quint32 color)
{
    if (QPaintDevice *d = m_painter.device())
        m_painter.fillRect(QRect(0, 0, d->width(), d->height()), GraphFormat::ToQColor(color));
}
