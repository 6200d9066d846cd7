#pragma once
#include <QtGlobal>

class QCheckBox;
class QComboBox;
class clsLogRecord;

// The controls beside a trend graph, shared by the Log Browse page and the
// detail window.
namespace browse {

// A series switch's caption in its series' colour (a Windows RGB value).
void SetBoxColour(QCheckBox *box, quint32 rgb);
// The zoom list for a graph of sampleCount X points: "1", then "3", "5",
// "10", "20", "30" and "50" while the count is above 30, 50, 100, 200, 300
// and 500; the first entry selected, without a change signal.
void FillZoomList(QComboBox &zoom, int sampleCount);

// What the viewer tells of a trend log's file: damaged (a sample time the
// graph cannot place), or short (it held fewer whole samples than the log's
// head counts, or it ended in a cut sample; the whole ones are shown). The
// second says nothing when the file held them all, whole.
void SayTrendFileDamaged(const clsLogRecord &log);
void SayIfTrendFileShort(const clsLogRecord &log, qint32 held, qint32 counted, bool cut);

} // namespace browse
