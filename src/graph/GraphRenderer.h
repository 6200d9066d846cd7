#pragma once
#include <QtGlobal>

class GraphModel;
class GraphSurface;

// The drawing of a laid-out graph on any surface: scales, series lines and
// event marks. The same code paints the control's picture, a bitmap and a
// printer page; the cursor and its readout are never part of it.
namespace GraphRenderer {

// Frame, titles, X labels with ticks and grid, horizontal grid, Y labels.
// `backColor` is the surface's background (paper counts as white).
void DrawScale(const GraphModel &model, GraphSurface &surface, quint32 backColor);
void DrawSeries(const GraphModel &model, GraphSurface &surface);
// Event marks in a font 3.5 points smaller and not bold; the font is restored.
void DrawEvents(GraphModel &model, GraphSurface &surface);

} // namespace GraphRenderer
