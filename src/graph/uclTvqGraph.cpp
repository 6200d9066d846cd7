/*
 * A graph widget that owns a picture child and a hidden horizontal scroll bar. redraw clears an
 * offscreen image and runs the layout and the three GraphRenderer passes on a surface over that
 * image, or over a borrowed painter while PrintGraph runs. The picture's paint event shows the
 * image and draws the cursor line and readout over it. Key and mouse input from the picture are
 * turned into numeric key codes, modifier bits and twip positions, emitted as signals, and fed to
 * the cursor logic. Zooming sets up the scroll bar, whose changes scroll and refresh the graph.
 */
#include "graph/uclTvqGraph.h"

#include "graph/GraphFormat.h"
#include "graph/GraphRenderer.h"
#include "graph/GraphSurface.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {
enum MouseKind { kDown, kMove, kUp, kDouble };

// Arrows, editing and control keys have fixed codes. Digits and letters keep Qt's key value, and
// F1 to F12 become 112 to 123. Any other key gives 0.
qint16 vbKeyCode(int key)
{
    switch (key) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return qint16(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return qint16(112 + (key - Qt::Key_F1));
    return 0;
}

qint16 vbShift(Qt::KeyboardModifiers m)
{
    // Shift adds 1, Control adds 2 and Alt adds 4, so Ctrl+Shift gives 3.
    return qint16((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

qint16 vbButtons(Qt::MouseButtons b)
{
    // Left adds 1, right adds 2 and middle adds 4.
    return qint16((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}
} // namespace

// The control's own picture: it shows the persistent image with the cursor
// line and readout over it, and receives every key and mouse input.
class uclTvqGraph::PictureBox : public QWidget {
public:
    explicit PictureBox(uclTvqGraph *owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("picGraph"));
        // Strong focus lets keys reach the picture. Tracking delivers moves even with no button
        // held.
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        // picPaint fills the whole rectangle first, so Qt need not clear it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_owner->picPaint(p);
    }
    void keyPressEvent(QKeyEvent *e) override { m_owner->picKeyDown(e); }
    void keyReleaseEvent(QKeyEvent *e) override { m_owner->picKeyUp(e); }
    void mousePressEvent(QMouseEvent *e) override { m_owner->picMouse(e, kDown); }
    void mouseMoveEvent(QMouseEvent *e) override { m_owner->picMouse(e, kMove); }
    void mouseReleaseEvent(QMouseEvent *e) override { m_owner->picMouse(e, kUp); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { m_owner->picMouse(e, kDouble); }
    void focusInEvent(QFocusEvent *) override { m_owner->picFocus(true); }
    void focusOutEvent(QFocusEvent *) override { m_owner->picFocus(false); }

private:
    uclTvqGraph *m_owner;
};

uclTvqGraph::uclTvqGraph(QWidget *parent)
    : QWidget(parent)
{
    m_pic = new PictureBox(this);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("hslWidth"));
    m_scroll->setTracking(false); // dragging the thumb redraws once, on release
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, &uclTvqGraph::hslWidth_Change);
    // Focusing the control focuses the picture, where the key handlers live.
    setFocusProxy(m_pic);
    m_pic->setFont(QApplication::font());
    // 3840 x 1875 twips as placed.
    resize(int(3840 / screenTppX()), int(1875 / screenTppY()));
}

uclTvqGraph::~uclTvqGraph() = default;

QWidget *uclTvqGraph::picGraph() const
{
    return m_pic;
}

float uclTvqGraph::screenTppX() const
{
    return GraphSurface::ScreenTwipsPerPixelX();
}

float uclTvqGraph::screenTppY() const
{
    return GraphSurface::ScreenTwipsPerPixelY();
}

// ---------------------------------------------------------------- properties

void uclTvqGraph::BorderStyle(int v)
{
    m_borderStyle = v;
}

void uclTvqGraph::BackColor(quint32 c)
{
    m_backColor = c;
    // Only the picture is repainted. The image is refilled with this colour at the next Cls.
    m_pic->update();
}

void uclTvqGraph::CursorColor(quint32 c)
{
    m_cursorColor = c;
    m_pic->update();
}

void uclTvqGraph::CursorVisible(bool v)
{
    m_cursorVisible = v;
    m_pic->update();
}

void uclTvqGraph::Enabled(bool v)
{
    setEnabled(v);
    m_pic->setEnabled(v);
}

QFont uclTvqGraph::Font() const
{
    return m_pic->font();
}

void uclTvqGraph::Font(const QFont &f)
{
    m_pic->setFont(f);
}

void uclTvqGraph::MousePointer(int v)
{
    m_mousePointer = v;
    switch (v) {
    case 1: m_pic->setCursor(Qt::ArrowCursor); break;
    case 2: m_pic->setCursor(Qt::CrossCursor); break;
    case 3: m_pic->setCursor(Qt::IBeamCursor); break;
    case 11: m_pic->setCursor(Qt::WaitCursor); break;
    case 99: m_pic->setCursor(m_mouseIcon); break;
    // Any other value drops the picture's own cursor.
    default: m_pic->unsetCursor(); break;
    }
}

void uclTvqGraph::MouseIcon(const QCursor &icon)
{
    m_mouseIcon = icon;
    // A new icon shows at once only when pointer 99 is selected.
    if (m_mousePointer == 99)
        m_pic->setCursor(m_mouseIcon);
}

void uclTvqGraph::PopupMenu(QMenu *Menu, int Flags, float X, float Y, QAction *DefaultMenu)
{
    Q_UNUSED(Flags);
    if (!Menu)
        return;
    if (DefaultMenu)
        Menu->setDefaultAction(DefaultMenu);
    // X and Y are twips in the picture and are turned into global pixels. A negative X or Y opens
    // the menu at the mouse instead.
    const QPoint at = X >= 0 && Y >= 0
                          ? m_pic->mapToGlobal(QPoint(int(X / screenTppX()), int(Y / screenTppY())))
                          : QCursor::pos();
    Menu->exec(at);
}

float uclTvqGraph::TextWidth(const QString &s) const
{
    // While printing, text is measured on the printer's painter. A fresh surface is built for each
    // call, so no widths are cached between calls.
    if (m_drawObj)
        return GraphSurface::ForPainter(*m_drawObj).TextWidth(s);
    QFontMetricsF fm(Font());
    qreal w = 0;
    for (const QString &line : s.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return float(w) * screenTppX();
}

float uclTvqGraph::TextHeight(const QString &s) const
{
    if (m_drawObj)
        return GraphSurface::ForPainter(*m_drawObj).TextHeight(s);
    QFontMetricsF fm(Font());
    return float(fm.height() * double(s.count(QLatin1Char('\n')) + 1)) * screenTppY();
}

// ---------------------------------------------------------------- drawing

void uclTvqGraph::Refresh()
{
    // The flag lets redraw run even with automatic redrawing off, and is cleared again afterwards.
    m_refreshRequested = true;
    redraw();
    m_refreshRequested = false;
}

void uclTvqGraph::Cls()
{
    // The image is reallocated only when the picture's size changes, and is at least 1 × 1.
    QSize size = m_pic->size().expandedTo(QSize(1, 1));
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_RGB32);
        // The image's resolution is set to the screen's so fonts measure the same on it as on
        // screen. For example, 15 twips per pixel gives 96 dpi, which is 3780 dots per metre.
        const int dpm = int(std::lround(1440.0 / double(screenTppX()) / 0.0254));
        m_image.setDotsPerMeterX(dpm);
        m_image.setDotsPerMeterY(int(std::lround(1440.0 / double(screenTppY()) / 0.0254)));
    }
    m_image.fill(GraphFormat::ToQColor(m_backColor));
    m_pic->update();
}

void uclTvqGraph::PrintGraph(QPainter &painter)
{
    // The previous painter is restored, so a nested call leaves the outer one in place.
    QPainter *previous = m_drawObj;
    m_drawObj = &painter;
    Refresh();
    m_drawObj = previous;
}

void uclTvqGraph::layoutChildren()
{
    const int sbHeight = m_scroll->sizeHint().height();
    // When zoomed, the picture gives up the scroll bar's height plus a 60-twip gap (4 pixels at 15
    // twips per pixel), but keeps at least 1 pixel.
    const int gap = int(std::lround(60.0 / double(screenTppY())));
    const bool zoomed = Zoom() > 1;
    m_pic->setGeometry(0, 0, width(), zoomed ? std::max(1, height() - sbHeight - gap) : height());
    if (!m_scroll->isHidden())
        m_scroll->setGeometry(0, height() - sbHeight - gap, width(), sbHeight);
}

void uclTvqGraph::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutChildren();
    redraw();
}

void uclTvqGraph::redraw()
{
    if (!m_autoRedraw && !m_refreshRequested)
        return;
    // Draw sizes of zero are taken from the picture, in screen twips.
    if (SetDrawWidth() == 0)
        SetDrawWidth(float(m_pic->width()) * screenTppX());
    if (SetDrawHeight() == 0)
        SetDrawHeight(float(m_pic->height()) * screenTppY());
    if (SampleDataCount() <= 0 || SampleCount() <= 0) {
        // Nothing to draw: show the background, not the previous log's curves.
        m_drawn = false;
        Cls();
        return;
    }
    layoutChildren();
    Cls(); // the picture is cleared also when the graph goes to paper
    if (m_drawObj) {
        GraphSurface surface = GraphSurface::ForPainter(*m_drawObj);
        paintPass(surface);
    } else {
        QPainter p(&m_image);
        // A painter on an image does not take the widget's font, so it is set here.
        p.setFont(Font());
        GraphSurface surface(p, GraphSurface::Kind::PicGraph, screenTppX(), screenTppY());
        paintPass(surface);
    }
    m_pic->update();
}

void uclTvqGraph::paintPass(GraphSurface &surface)
{
    // The picture was cleared for this pass, also when the graph goes elsewhere.
    m_drawn = false;
    // Layout uses the target surface's metrics, so paper and screen are laid out on their own
    // sizes.
    CalcLayout(surface.Metrics());
    if (!Drawable())
        return;
    // Paper counts as white for choosing grid colours.
    const quint32 back = surface.kind() == GraphSurface::Kind::Printer ? GraphModel::kWhite : m_backColor;
    GraphRenderer::DrawScale(*this, surface, back);
    GraphRenderer::DrawSeries(*this, surface);
    GraphRenderer::DrawEvents(*this, surface);
    // The pen position after the passes is kept for the control's own Print calls.
    m_currentX = surface.CurrentX();
    m_currentY = surface.CurrentY();
    // The cursor line and readout belong to the control's picture and never
    // reach another surface; the placement still pulls the cursor into the window.
    m_drawn = surface.kind() == GraphSurface::Kind::PicGraph;
    MoveCursor();
}

void uclTvqGraph::MoveCursor()
{
    // Readout sizes are measured with the control's font on screen, in screen twips. Lines are
    // split on CR LF as picPaint draws them: two lines, the widest 80 pixels, at a 16-pixel line
    // height and 15 twips per pixel give 1200 × 480.
    const QFontMetricsF fm(Font());
    const float tppX = screenTppX();
    const float tppY = screenTppY();
    auto labelSize = [&](const QString &text) {
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        qreal w = 0;
        for (const QString &l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        return QPointF(w * tppX, fm.height() * double(lines.size()) * tppY);
    };
    m_cursor = PlaceCursor(tppX, tppY, labelSize);
    m_pic->update();
}

void uclTvqGraph::picPaint(QPainter &p)
{
    // The background is filled first so the area outside a smaller image is not left undrawn.
    p.fillRect(m_pic->rect(), GraphFormat::ToQColor(m_backColor));
    p.drawImage(0, 0, m_image);
    if (!CursorShown())
        return;
    const float tppX = screenTppX();
    const float tppY = screenTppY();
    QPen pen(GraphFormat::ToQColor(m_cursorColor));
    pen.setCosmetic(true);
    // The cursor line is solid while the picture has focus and dotted otherwise; picFocus switches
    // it.
    pen.setStyle(m_cursorSolid ? Qt::SolidLine : Qt::DotLine);
    p.setPen(pen);
    p.drawLine(QPointF(m_cursor.lineX / tppX, m_cursor.lineY1 / tppY),
               QPointF(m_cursor.lineX / tppX, m_cursor.lineY2 / tppY));
    p.setFont(Font());
    p.setPen(Qt::black);
    const QFontMetricsF fm(Font());
    // Each readout line starts at the label's top plus the ascent, and the next one is one line
    // height lower.
    qreal y = m_cursor.labelTop / tppY + fm.ascent();
    for (const QString &line : m_cursor.text.split(QStringLiteral("\r\n"))) {
        p.drawText(QPointF(m_cursor.labelLeft / tppX, y), line);
        y += fm.height();
    }
}

// ---------------------------------------------------------------- zoom

void uclTvqGraph::Zoom(qint16 z)
{
    // With one sample or none there is nothing to zoom.
    if (SampleCount() <= 1)
        return;
    const GraphZoomWindow w = ZoomWindow(z);
    if (!w.accepted)
        return; // the old zoom stays
    ZoomFactor(z);
    m_scroll->setVisible(z > 1);
    {
        // While blocked, a range change that clamps the value cannot start a scroll and refresh
        // before the new range is set.
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, std::max(0, w.scrollMax));
        m_scroll->setPageStep(w.largeChange);
        m_scroll->setSingleStep(1);
    }
    // Resetting the position runs the change handler when it moves.
    m_scroll->setValue(0);
    ZoomStart(w);
}

void uclTvqGraph::hslWidth_Change(int value)
{
    // The scroll bar does not track, so this runs once per release or step, not while dragging.
    ScrollTo(value);
    Refresh();
}

// ---------------------------------------------------------------- input

void uclTvqGraph::picKeyDown(QKeyEvent *e)
{
    qint16 code = vbKeyCode(e->key());
    qint16 shift = vbShift(e->modifiers());
    // KeyDown goes out before the cursor reacts to the key.
    Q_EMIT KeyDown(code, shift);
    const float limit = float(m_pic->height()); // the picture's height in screen pixels
    if (CursorKey(code, shift, limit))
        MoveCursor();
    const QString text = e->text();
    // Only a first character below 0x8000 fits a positive 16-bit value, so other characters emit
    // no KeyPress.
    if (!text.isEmpty() && text.at(0).unicode() < 0x8000) {
        qint16 ascii = qint16(text.at(0).unicode());
        Q_EMIT KeyPress(ascii);
    }
}

void uclTvqGraph::picKeyUp(QKeyEvent *e)
{
    qint16 code = vbKeyCode(e->key());
    qint16 shift = vbShift(e->modifiers());
    Q_EMIT KeyUp(code, shift);
}

void uclTvqGraph::picMouse(QMouseEvent *e, int kind)
{
    qint16 shift = vbShift(e->modifiers());
    // Positions go out in screen twips.
    float x = float(e->position().x()) * screenTppX();
    float y = float(e->position().y()) * screenTppY();
    switch (kind) {
    case kDown: {
        // button() is the one that changed; a move reports every held button through buttons().
        qint16 button = vbButtons(e->button());
        Q_EMIT MouseDown(button, shift, x, y);
        if (CursorPress(x))
            MoveCursor();
        break;
    }
    case kMove: {
        qint16 buttons = vbButtons(e->buttons());
        Q_EMIT MouseMove(buttons, shift, x, y);
        break;
    }
    case kUp: {
        qint16 button = vbButtons(e->button());
        Q_EMIT MouseUp(button, shift, x, y);
        // A click needs a left-button release inside the picture.
        if (e->button() == Qt::LeftButton && m_pic->rect().contains(e->position().toPoint()))
            Q_EMIT Click();
        break;
    }
    // Overriding the double-click handler means the second press of a double click emits only
    // DblClick: no MouseDown and no cursor move.
    case kDouble:
        Q_EMIT DblClick();
        break;
    default:
        break;
    }
}

void uclTvqGraph::picFocus(bool in)
{
    m_cursorSolid = in;
    m_pic->update();
}
