/*
 * Draws the widget as an antialiased filled circle with a one-pixel border, and a change of
 * colours schedules a repaint.
 */
#include "ui/main/StatusLamp.h"

#include <QPainter>

void StatusLamp::setColors(const QColor &fill, const QColor &border)
{
    m_fill = fill;
    m_border = border;
    update();
}

void StatusLamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_border, 1));
    p.setBrush(m_fill);
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
}
