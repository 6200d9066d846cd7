#pragma once
#include <QtGlobal>

class GraphModel;
class clsAlarm;
class clsInterval;

// Fills a trend graph from a reloaded log: four series (gas slots 0 to 3),
// the titles, the X points and their values, the shown series and, for an
// alarm trend, the "Alarm" mark at the alarm moment. The print form's graph
// and the detail window's graph are both filled here; the host then sets
// its own view switches and draws.
namespace previewgraph {

// Interval trend: rows inside runs of equal readings are dropped, so the
// lines stay those of the whole log; at most the graph's capacity of points.
void LoadIntervalGraph(GraphModel &graph, clsInterval &log);
// Alarm trend: one X point per sample.
void LoadAlarmGraph(GraphModel &graph, const clsAlarm &log);

// A value rounded the way it is shown with the slot's decimals.
float RoundShown(float value, qint16 decimals);

} // namespace previewgraph
