/*
 * Draws every 16-pixel list and tree icon in code on transparent pixmaps and serves them by string
 * key. SmallIcon builds the whole table on its first call and keeps it in a function-local static,
 * so later calls only look up a key. A key that is not in the table gives a null QIcon. FolderIcon
 * combines the closed and open folder pictures into one icon that has a different picture for the
 * selected state.
 */
#include "ui/navigation/LogIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace logicons {
namespace {

// Each pixmap is kSize square, and badge centres its letter in the same square.
constexpr int kSize = 16;

QPixmap blank()
{
    QPixmap p(kSize, kSize);
    // The undrawn parts stay transparent, so the view's background shows through them.
    p.fill(Qt::transparent);
    return p;
}

QPixmap folder(bool open)
{
    QPixmap p = blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(150, 110, 20));
    g.setBrush(QColor(240, 200, 80));
    // The half-pixel offsets put one-pixel outlines on pixel centres, which keeps the antialiased
    // edges sharp. The tab drawn here is common to both states.
    g.drawRect(QRectF(1.5, 3.5, 5, 2));
    if (open) {
        // The open folder is a back panel 12 wide with a slanted front flap drawn over it; the
        // closed folder is one body 13 wide.
        g.drawRect(QRectF(1.5, 4.5, 12, 9));
        g.setBrush(QColor(255, 225, 130));
        QPainterPath lid;
        lid.moveTo(3.5, 7.5);
        lid.lineTo(15.5, 7.5);
        lid.lineTo(13.5, 13.5);
        lid.lineTo(1.5, 13.5);
        lid.closeSubpath();
        g.drawPath(lid);
    } else {
        g.drawRect(QRectF(1.5, 4.5, 13, 9));
    }
    return p;
}

// The detector: a dark body with a display and a sensor grille.
QPixmap detector()
{
    QPixmap p = blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(30, 30, 30));
    g.setBrush(QColor(230, 120, 0));
    g.drawRoundedRect(QRectF(3.5, 0.5, 9, 15), 2, 2);
    g.setBrush(QColor(200, 240, 200));
    g.drawRect(QRectF(5.5, 3.5, 5, 4));
    g.setPen(QColor(60, 60, 60));
    // Draws two grille lines, at y 10 and 12.
    for (int y = 10; y <= 13; y += 2)
        g.drawLine(6, y, 10, y);
    return p;
}

// A page with a trend line in the kind's colour.
QPixmap trend(const QColor &line, bool dashed = false)
{
    QPixmap p = blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(90, 90, 90));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(0.5, 1.5, 15, 13));
    QPen pen(line, 1.6);
    if (dashed)
        pen.setStyle(Qt::DashLine);
    g.setPen(pen);
    // Five points make a zigzag line that rises from lower left to upper right.
    const QPointF pts[] = {{2, 11}, {5, 7}, {8, 9}, {11, 4}, {14, 6}};
    g.drawPolyline(pts, 5);
    return p;
}

// A coloured badge with one letter: event lists and histories.
QPixmap badge(const QColor &fill, const QString &letter)
{
    QPixmap p = blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(fill.darker(150));
    g.setBrush(fill);
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = g.font();
    // A pixel size, not a point size, keeps the letter fitted to the 16-pixel badge on any screen.
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, letter);
    return p;
}

QHash<QString, QIcon> makeAll()
{
    QHash<QString, QIcon> h;
    h.insert(QStringLiteral("KM7160"), QIcon(detector()));
    h.insert(QStringLiteral("CloseFolder"), QIcon(folder(false)));
    h.insert(QStringLiteral("OpenFolder"), QIcon(folder(true)));
    // The three interval icons differ only in colour; Barhole uses the same page with a dashed
    // line.
    h.insert(QStringLiteral("Interval0"), QIcon(trend(QColor(0, 110, 220))));
    h.insert(QStringLiteral("Interval1"), QIcon(trend(QColor(0, 150, 60))));
    h.insert(QStringLiteral("Interval2"), QIcon(trend(QColor(200, 120, 0))));
    h.insert(QStringLiteral("Barhole"), QIcon(trend(QColor(120, 60, 160), true)));
    h.insert(QStringLiteral("Alarm0"), QIcon(trend(QColor(220, 0, 0))));
    h.insert(QStringLiteral("History"), QIcon(badge(QColor(40, 120, 200), QStringLiteral("C"))));
    h.insert(QStringLiteral("BumpTest"), QIcon(badge(QColor(0, 140, 120), QStringLiteral("B"))));
    h.insert(QStringLiteral("SnapShot"), QIcon(badge(QColor(90, 90, 160), QStringLiteral("S"))));
    h.insert(QStringLiteral("Leak"), QIcon(badge(QColor(150, 100, 40), QStringLiteral("L"))));
    h.insert(QStringLiteral("AEvent"), QIcon(badge(QColor(210, 30, 30), QStringLiteral("A"))));
    h.insert(QStringLiteral("TEvent"), QIcon(badge(QColor(120, 120, 120), QStringLiteral("T"))));
    h.insert(QStringLiteral("PEvent"), QIcon(badge(QColor(30, 160, 30), QStringLiteral("P"))));
    h.insert(QStringLiteral("Change"), QIcon(badge(QColor(170, 60, 150), QStringLiteral("X"))));
    return h;
}

} // namespace

QIcon SmallIcon(const QString &key)
{
    // The table is built once, on the first call; value returns an empty QIcon for any key that is
    // missing.
    static const QHash<QString, QIcon> icons = makeAll();
    return icons.value(key);
}

QIcon FolderIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        i.addPixmap(folder(false), QIcon::Normal);
        // Item views use the Selected pixmap for selected items, so a selected node shows the open
        // folder.
        i.addPixmap(folder(true), QIcon::Selected);
        return i;
    }();
    return icon;
}

} // namespace logicons
