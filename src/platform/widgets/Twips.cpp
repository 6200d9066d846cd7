/*
 * Converts between twips and screen pixels through one twips-per-pixel figure: the test override
 * when it is above 0, else the primary screen's logical resolution, else 15.
 */
#include "platform/widgets/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace Twips {

namespace {
// A figure of 0 or less leaves the screen's resolution in charge.
double g_override = 0;
}

double PerPixel()
{
    if (g_override > 0)
        return g_override;
    if (auto *screen = QGuiApplication::primaryScreen()) {
        double dpi = screen->logicalDotsPerInch();
        if (dpi > 0)
            return 1440.0 / dpi;
    }
    // With no screen or no usable resolution, 96 dots per inch is assumed.
    return 15.0;
}

void SetPerPixel(double twipsPerPixel)
{
    g_override = twipsPerPixel;
}

int ToPixels(double twips)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 100 twips is 6.67, so 7 pixels.
    return static_cast<int>(std::nearbyint(twips / PerPixel()));
}

double FromPixels(int pixels)
{
    return pixels * PerPixel();
}

QRect ToPixels(double left, double top, double width, double height)
{
    int l = ToPixels(left);
    int t = ToPixels(top);
    // Width and height from the rounded edges, so that neighbours never overlap.
    return QRect(l, t, qMax(0, ToPixels(left + width) - l), qMax(0, ToPixels(top + height) - t));
}

QSize ScreenSize()
{
    QSize px(1024, 768);
    // Without a screen the 1024 x 768 default stays, 15360 x 11520 twips at 15 twips per pixel.
    if (auto *screen = QGuiApplication::primaryScreen())
        px = screen->size();
    return QSize(static_cast<int>(FromPixels(px.width())), static_cast<int>(FromPixels(px.height())));
}

} // namespace Twips
