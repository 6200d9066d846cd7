#pragma once
#include "graph/GraphModel.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QWidget>

class QMenu;
class QPainter;
class QScrollBar;
class GraphSurface;

// The trend-graph control: series over one shared axis of X points, event
// marks, a cursor with its readout, a zoom window with a scroll bar and two
// titles. It draws on its own picture (kept as a persistent image) or on a
// surface the host hands it, such as a printer page.
//
// Input events reach the host first, with arguments it may change, and the
// control then acts on what the host left in them.
class uclTvqGraph : public QWidget, public GraphModel {
    Q_OBJECT
public:
    explicit uclTvqGraph(QWidget *parent = nullptr);
    ~uclTvqGraph() override;

    // ---- appearance and surface
    int Appearance() const { return m_appearance; }
    void Appearance(int v) { m_appearance = v; }
    int BorderStyle() const { return m_borderStyle; }
    void BorderStyle(int v);
    bool AutoRedraw() const { return m_autoRedraw; }
    void AutoRedraw(bool v) { m_autoRedraw = v; }
    quint32 BackColor() const { return m_backColor; }
    void BackColor(quint32 c);
    quint32 CursorColor() const { return m_cursorColor; }
    void CursorColor(quint32 c);
    bool CursorVisible() const { return m_cursorVisible; }
    void CursorVisible(bool v);
    bool Enabled() const { return isEnabled(); }
    void Enabled(bool v);
    QFont Font() const;
    void Font(const QFont &f);
    // The drawing surface: a painter open on another device (a printer page),
    // or nullptr for the control's own picture. The host sets it back to
    // nullptr before it ends that painter.
    QPainter *DrawObj() const { return m_drawObj; }
    void DrawObj(QPainter *surface) { m_drawObj = surface; }
    // Draws the graph onto a painter's device inside the drawing area given by
    // SetDrawLeft/Top/Width/Height (twips of that device), as Refresh does
    // with that surface, and returns to the previous surface.
    void PrintGraph(QPainter &painter);
    // The persistent image of the control's picture (what was last drawn there).
    QImage Picture() const { return m_image; }
    QWidget *picGraph() const;
    QScrollBar *hslWidth() const { return m_scroll; }

    int MousePointer() const { return m_mousePointer; }
    void MousePointer(int v);
    QCursor MouseIcon() const { return m_mouseIcon; }
    void MouseIcon(const QCursor &icon);
    void PopupMenu(QMenu *Menu, int Flags = 0, float X = -1, float Y = -1, QAction *DefaultMenu = nullptr);

    float CurrentX() const { return m_currentX; }
    float CurrentY() const { return m_currentY; }
    float TextWidth(const QString &s) const;
    float TextHeight(const QString &s) const;

    // ---- drawing
    void Refresh();
    void Cls();

    // ---- zoom (the window of X points shown)
    using GraphModel::Zoom;
    void Zoom(qint16 z);

    // The cursor and readout of the last placement, in the picture's twips.
    const GraphCursor &CursorGeometry() const { return m_cursor; }
    bool CursorShown() const { return m_drawn && m_cursorVisible; }
    bool CursorSolid() const { return m_cursorSolid; }

Q_SIGNALS:
    void Click();
    void DblClick();
    void KeyDown(qint16 &KeyCode, qint16 &Shift);
    void KeyPress(qint16 &KeyAscii);
    void KeyUp(qint16 &KeyCode, qint16 &Shift);
    void MouseDown(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void MouseMove(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void MouseUp(qint16 &Button, qint16 &Shift, float &X, float &Y);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    class PictureBox;
    friend class PictureBox;

    void redraw();
    void paintPass(GraphSurface &surface);
    void MoveCursor();
    void hslWidth_Change(int value);
    void layoutChildren();
    float screenTppX() const;
    float screenTppY() const;

    // picGraph's handlers
    void picKeyDown(QKeyEvent *e);
    void picKeyUp(QKeyEvent *e);
    void picMouse(QMouseEvent *e, int kind);
    void picPaint(QPainter &p);
    void picFocus(bool in);

    PictureBox *m_pic = nullptr;
    QScrollBar *m_scroll = nullptr;
    QImage m_image;
    QPainter *m_drawObj = nullptr;
    bool m_autoRedraw = true;
    bool m_refreshRequested = false;
    quint32 m_backColor = 0xFFFFFF;
    quint32 m_cursorColor = 0x0000FF;
    bool m_cursorVisible = true;
    bool m_cursorSolid = false;
    bool m_drawn = false; // the last pass on the picture drew the graph
    GraphCursor m_cursor;
    int m_appearance = 1;
    int m_borderStyle = 1;
    int m_mousePointer = 0;
    QCursor m_mouseIcon;
    float m_currentX = 0;
    float m_currentY = 0;
};
