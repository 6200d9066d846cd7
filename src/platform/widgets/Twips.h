#pragma once
#include <QRect>
#include <QSize>

// Window and print layout is measured in twips (1/1440 inch). Widgets are
// placed in pixels; this is the one place where the two meet.
namespace Twips {

// Twips per screen pixel (15 at 96 dots per inch).
double PerPixel();
// Overrides the screen's figure (tests); 0 restores it.
void SetPerPixel(double twipsPerPixel);

int ToPixels(double twips);
double FromPixels(int pixels);
QRect ToPixels(double left, double top, double width, double height);
QSize ScreenSize(); // the primary screen's size in twips (width, height)

} // namespace Twips
