#pragma once
#include <QFont>
#include <QString>

class QWidget;

namespace km {

// Copies bold, italic, face, size, strike-through, underline and weight from
// the source font; the weight, set last, decides the final boldness.
void CopyFont(QFont &target, const QFont &source);

// A font from the parts the settings file carries.
QFont MakeFont(const QString &face, double size, bool bold, bool italic, bool underline);

// Gives the widget and every child widget the font.
void ApplyFont(QWidget *root, const QFont &font);

// The widget's client (contents) size in twips (1/1440 inch), through the
// screen's logical resolution.
void GetClientSizeTwips(const QWidget *w, int &width, int &height);

// Twips per pixel of the widget's screen, across and down.
double TwipsPerPixelX(const QWidget *w);
double TwipsPerPixelY(const QWidget *w);

} // namespace km
