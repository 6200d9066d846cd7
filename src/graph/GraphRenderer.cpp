/*
 * Paints a laid-out graph through a GraphSurface, with every position in twips: DrawScale draws
 * the frame, titles, X and Y labels, ticks and grid, DrawSeries strokes each visible series, and
 * DrawEvents draws the event triangles with their texts. Positions, texts and colours all come
 * from the GraphModel. The surface builds each pen from its current draw width and style, so each
 * function sets these before it draws.
 */
#include "graph/GraphRenderer.h"

#include "graph/GraphFormat.h"
#include "graph/GraphModel.h"
#include "graph/GraphSurface.h"


#include <vector>

namespace GraphRenderer {

void DrawScale(const GraphModel &model, GraphSurface &surface, quint32 backColor)
{
    const bool printer = surface.kind() == GraphSurface::Kind::Printer;
    const GraphMetrics m = surface.Metrics();
    const quint32 fore = model.ScaleColor();
    const quint32 grid = model.GridColor(printer, backColor);
    const float left = model.PlotLeft();
    const float top = model.PlotTop();
    const float right = model.PlotLeft() + model.PlotWidth();
    const float bottom = model.PlotBottom();

    surface.DrawWidth(model.ScaleLineWidth());
    surface.DrawStyle(0);
    surface.Box(left, top, right, bottom, fore);

    // The gap is one and a half heights of a line of digits. The top title sits that far above the
    // frame and the bottom title that far below it. Titles are centred on the whole surface: a
    // 3000-twip title on a 9000-twip surface starts at 3000.
    const float titleGap = 1.5f * surface.TextHeight(QStringLiteral("8888"));
    if (!model.TitleTop().isEmpty())
        surface.Print((m.surfaceWidth - surface.TextWidth(model.TitleTop())) / 2, top - titleGap, model.TitleTop(), fore);
    if (!model.TitleBottom().isEmpty())
        surface.Print((m.surfaceWidth - surface.TextWidth(model.TitleBottom())) / 2, bottom + titleGap,
                      model.TitleBottom(), fore);

    for (const GraphXLabel &l : model.XLabels(m)) {
        // Each X label gets a 40-twip tick running down from the frame's bottom edge.
        surface.Line(l.x, bottom, l.x, bottom + 40, fore);
        surface.Print(l.textLeft, l.textTop, l.text, fore);
        if (l.grid) {
            // Grid lines are dash-dot-dot. The style goes back to solid at once, because the next
            // tick pens are built from it.
            surface.DrawStyle(4);
            surface.Line(l.x, top, l.x, bottom, grid);
            surface.DrawStyle(0);
        }
    }

    // Tick length comes from the screen's twips per pixel, not the surface's: 4 pixels, which is
    // 60 twips at 15, and the same 60 twips on paper.
    const float tick = 4 * m.screenTppX;
    for (float y : model.GridRows()) {
        surface.Line(left - tick, y, left, y, fore);
        surface.Line(right + tick, y, right, y, fore);
        surface.DrawStyle(4);
        surface.Line(left, y, right, y, grid);
        surface.DrawStyle(0);
    }

    for (const GraphYColumn &col : model.YColumns(m)) {
        // The column's name and all of its labels take the colour of their series.
        const quint32 color = model.ValueColor(col.series);
        surface.Print(col.namePos.x(), col.namePos.y(), col.name, color);
        for (const auto &[pos, text] : col.labels)
            surface.Print(pos.x(), pos.y(), text, color);
    }
}

void DrawSeries(const GraphModel &model, GraphSurface &surface)
{
    QPainter &p = surface.painter();
    surface.DrawWidth(model.DrawLineWidth());
    surface.DrawStyle(0);
    // Kept between repaints: a long log's buffers are large, and fresh ones
    // cost a page fault per few kilobytes each time.
    thread_local std::vector<GraphSegment> segments;
    thread_local QList<QPointF> run;
    thread_local QList<QPointF> dots;
    for (int s = 0; s < model.SampleDataCount(); ++s) {
        if (!model.SampleVisible(s))
            continue;
        model.SeriesSegments(s, segments);
        p.setPen(surface.Pen(model.ValueColor(s)));
        // Neighbouring pieces that join go out as one polyline; a zero-length
        // line may draw nothing, so dots go out as points.
        run.clear();
        dots.clear();
        // Draws the collected run as one polyline. Once started, a run holds at least a start and
        // an end point, so the size check only skips an empty run.
        auto flush = [&] {
            if (run.size() > 1)
                p.drawPolyline(run.constData(), int(run.size()));
            run.clear();
        };
        for (const GraphSegment &seg : segments) {
            if (seg.dot) {
                dots.push_back(surface.Dev(seg.from));
                continue;
            }
            const QPointF from = surface.Dev(seg.from);
            // Pieces join when the new start equals the run's last point in device units. For
            // example, (a→b), (b→c), (d→e) go out as the polyline a-b-c and then the polyline d-e.
            if (run.isEmpty() || run.constLast() != from) {
                flush();
                run.push_back(from);
            }
            run.push_back(surface.Dev(seg.to));
        }
        flush();
        // The dots of a series go out in one call, after its lines.
        if (!dots.isEmpty())
            p.drawPoints(dots.constData(), int(dots.size()));
    }
}

void DrawEvents(GraphModel &model, GraphSurface &surface)
{
    QPainter &p = surface.painter();
    const QFont saved = p.font();
    QFont small = saved;
    small.setBold(false);
    // A font sized in pixels has no point size and keeps its size; it only loses bold. Otherwise a
    // 9-point font becomes 5.5 points, and never goes below 1.
    if (saved.pointSizeF() > 0)
        small.setPointSizeF(std::max(1.0, saved.pointSizeF() - 3.5));
    p.setFont(small);
    const GraphMetrics m = surface.Metrics();
    surface.DrawWidth(model.DrawLineWidth());
    for (const GraphEventMark &mark : model.EventMarks(m)) {
        // Marks are 50 twips in size on every surface.
        surface.Triangle(mark.x, mark.y, mark.pointsUp, 50, mark.color);
        surface.Print(mark.textPos.x(), mark.textPos.y(), mark.text, mark.color);
    }
    // Restored so that later measuring and drawing on this painter use the caller's font.
    p.setFont(saved);
}

} // namespace GraphRenderer
