/*
 * Keeps the data of a trend graph and turns it into positions for drawing. It holds per-series
 * value tables and event lists, plus one shared table of X points; each X point keeps its date and
 * its whole seconds from X point 0. A shared row of event texts is indexed like the X points. The
 * host fills the tables through AddSample, DataX, valueY and EventX, then calls CalcLayout, which
 * sets the plot rectangle, the X window and, through CalcYScale, each series' Y scale. XLabels,
 * YColumns, SeriesSegments, EventMarks and PlaceCursor read those results, while ZoomStart,
 * ScrollTo and the cursor calls move the X window and the cursor.
 */
#include "graph/GraphModel.h"

#include "foundation/modNumber.h"
#include "graph/GraphFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {
qint64 roundEven(double v)
{
    return modNumber::RoundHalfEven(v);
}

[[noreturn]] void outOfRange(const char *what)
{
    throw std::out_of_range(what);
}

const QString kFormatX = QStringLiteral("mm/dd hh:nn:ss");
} // namespace

// Both tables get one slot past their last usable index. SeriesSegments reads the X point after
// each one it draws, and the getters accept that last index.
GraphModel::GraphModel()
    : m_x(kMaxSamples + 1)
    , m_sharedText(kMaxEvents + 1)
{
    resetSlots();
}

void GraphModel::resetSlots()
{
    // The three per-series vectors are kept the same length here and in growSlots. EventCount
    // indexes m_eventCount after checking only m_events.
    m_series.assign(2, Series());
    m_events.assign(2, EventList());
    m_eventCount.assign(2, 0);
}

void GraphModel::growSlots()
{
    m_series.emplace_back();
    m_events.emplace_back();
    m_eventCount.push_back(0);
}

const GraphModel::Series &GraphModel::series(int s) const
{
    if (s < 0 || s >= int(m_series.size()))
        outOfRange("series number out of range");
    return m_series[size_t(s)];
}

GraphModel::Series &GraphModel::series(int s)
{
    // The non-const overload reuses the const one's range check.
    return const_cast<Series &>(std::as_const(*this).series(s));
}

const GraphModel::EventList &GraphModel::events(int s) const
{
    if (s < 0 || s >= int(m_events.size()))
        outOfRange("series number out of range");
    return m_events[size_t(s)];
}

GraphModel::EventList &GraphModel::events(int s)
{
    return const_cast<EventList &>(std::as_const(*this).events(s));
}

int GraphModel::AddSample(const QString &names, quint32 Colors, const QString &Formats, float FullScale)
{
    int slot = 0;
    // The first series fills slot 0 while that slot has no name. Each later one goes to the index
    // SampleDataCount() gives, and then all slot vectors grow by one. An empty Formats leaves
    // formatY as it was.
    if (!m_series[0].name.isEmpty()) {
        slot = SampleDataCount();
        growSlots();
    }
    Series &s = m_series[size_t(slot)];
    s.name = names;
    s.color = Colors;
    s.visible = true;
    s.fullScale = FullScale;
    if (!Formats.isEmpty())
        s.formatY = Formats;
    // Events of a newly added series start hidden.
    m_events[size_t(slot)].visible = false;
    return slot;
}

void GraphModel::Clear()
{
    resetSlots();
    m_sampleCount = 0;
    m_cursorIndex = 0;
    m_readoutOffset = 0;
    // Text 2048 cannot be written, so it is left as it is.
    for (int i = 0; i < kMaxEvents; ++i)
        m_sharedText[size_t(i)].clear();
}

qint32 GraphModel::secondsOf(double date) const
{
    const double oneSecond = 1.0 / 86400.0;
    // Example: with X point 0 at serial 45000.0, the date 45000.5 lies 43200 seconds after it.
    const double exact = (date - m_x[0].date) * (1.0 / oneSecond);
    // Not a number (a date that is none) fails the test as well.
    if (!(exact >= double(std::numeric_limits<qint32>::min()) - 0.5
          && exact <= double(std::numeric_limits<qint32>::max()) + 0.5))
        throw GraphDateError("date too far from the first X point");
    // The first test works on the unrounded value with half a second of room. This one catches a
    // value such as 2147483647.5, which rounds half to even up to 2147483648 and would overflow
    // qint32.
    const double secs = double(roundEven(exact));
    if (secs > double(std::numeric_limits<qint32>::max()) || secs < double(std::numeric_limits<qint32>::min()))
        throw GraphDateError("date too far from the first X point");
    return qint32(secs);
}

double GraphModel::valueX(int Index) const
{
    if (Index < 0 || Index > kMaxSamples)
        outOfRange("X point out of range");
    return m_x[size_t(Index)].date;
}

void GraphModel::valueX(int Index, double date)
{
    if (Index < 0 || Index > kMaxSamples)
        outOfRange("X point out of range");
    // X point 0 is the origin, so it always stores 0 seconds. The others are measured from its
    // date as it stands when they are written and are not recomputed when it changes, so X point 0
    // should be written first.
    const qint32 secs = Index == 0 ? 0 : secondsOf(date);
    m_x[size_t(Index)] = {date, secs};
}

void GraphModel::DataX(int Number, double date)
{
    // The last table slot is never written through here, and a negative Number reaches valueX's
    // range check.
    if (Number >= kMaxSamples)
        return;
    valueX(Number, date);
    // m_sampleCount ends as the highest Number written, not as a count: writing points 0 to 9
    // leaves 9.
    if (m_sampleCount < Number)
        m_sampleCount = qint16(Number);
}

qint32 GraphModel::Seconds(int Index) const
{
    if (Index < 0 || Index > kMaxSamples)
        outOfRange("X point out of range");
    return m_x[size_t(Index)].seconds;
}

float GraphModel::valueY(int Index, int Number) const
{
    if (Number < 0 || Number > kMaxSamples)
        outOfRange("value index out of range");
    return series(Index).values[size_t(Number)];
}

void GraphModel::valueY(int Index, int Number, float v)
{
    if (Index < 0)
        outOfRange("series number out of range");
    // A series that does not exist is ignored here, while the getter throws for it.
    if (Index >= SampleDataCount())
        return;
    if (Number < 0 || Number > kMaxSamples)
        outOfRange("value index out of range");
    Series &s = m_series[size_t(Index)];
    s.values[size_t(Number)] = v;
    // valueCount is likewise the highest index written; SeriesSegments draws up to it.
    if (s.valueCount < Number)
        s.valueCount = qint16(Number);
}

QString GraphModel::ValueName(int Index) const
{
    if (Index < 0)
        outOfRange("series number out of range");
    return Index >= SampleDataCount() ? QString() : m_series[size_t(Index)].name;
}

void GraphModel::ValueName(int Index, const QString &name)
{
    if (Index < 0)
        outOfRange("series number out of range");
    if (Index < SampleDataCount())
        m_series[size_t(Index)].name = name;
}

quint32 GraphModel::ValueColor(int Index) const
{
    if (Index < 0)
        outOfRange("series number out of range");
    return Index >= SampleDataCount() ? 0 : m_series[size_t(Index)].color;
}

void GraphModel::ValueColor(int Index, quint32 color)
{
    if (Index < 0)
        outOfRange("series number out of range");
    if (Index < SampleDataCount())
        m_series[size_t(Index)].color = color;
}

QString GraphModel::FormatY(int SampleNum) const
{
    return series(SampleNum).formatY;
}

void GraphModel::FormatY(int SampleNum, const QString &pattern)
{
    series(SampleNum).formatY = pattern;
}

float GraphModel::MinY(int SampleNum) const
{
    return series(SampleNum).minY;
}

void GraphModel::MinY(int SampleNum, float v)
{
    // Only existing series are changed; a negative number still throws through series().
    if (SampleNum < SampleDataCount())
        series(SampleNum).minY = v;
}

float GraphModel::MaxY(int SampleNum) const
{
    return series(SampleNum).maxY;
}

void GraphModel::MaxY(int SampleNum, float v)
{
    if (SampleNum < SampleDataCount())
        series(SampleNum).maxY = v;
}

float GraphModel::PosYStp(int SampleNum) const
{
    return series(SampleNum).stepY;
}

bool GraphModel::SampleVisible(int SampleNum) const
{
    return series(SampleNum).visible;
}

void GraphModel::SampleVisible(int SampleNum, bool visible)
{
    if (SampleNum < SampleDataCount())
        series(SampleNum).visible = visible;
}

float GraphModel::ScaleY(int SampleNum) const
{
    return series(SampleNum).scaleY;
}

float GraphModel::EventRowY(int SampleNum) const
{
    return events(SampleNum).rowY;
}

double GraphModel::EventX(int GasNo, int Number) const
{
    if (Number < 0 || Number > kMaxEvents)
        outOfRange("event index out of range");
    return events(GasNo).entries[size_t(Number)].date;
}

void GraphModel::EventX(int GasNo, int Number, double date)
{
    if (Number < 0)
        outOfRange("event index out of range");
    // Numbers at or above kMaxEvents are ignored, so the extra slot of the table is never written
    // here.
    if (Number >= kMaxEvents)
        return;
    EventList &list = events(GasNo);
    XPoint &e = list.entries[size_t(Number)];
    // The origin is tested by rounding its date half to even, so a date of X point 0 from -0.5 to
    // 0.5 counts as unset.
    if (roundEven(m_x[0].date) == 0) {
        // No X point yet: the event keeps its date but has no distance.
        e = {date, 0};
        return;
    }
    // secondsOf may throw GraphDateError for a date too far from X point 0; neither the entry nor
    // the count has changed at that point.
    e = {date, secondsOf(date)};
    if (m_eventCount[size_t(GasNo)] < Number)
        m_eventCount[size_t(GasNo)] = qint16(Number);
}

QString GraphModel::EventFlag(int SampleNum, int Index) const
{
    if (SampleNum < 0 || Index < 0 || Index > kMaxEvents)
        outOfRange("event index out of range");
    // A series number past the last series selects the shared text row instead of throwing. Its
    // texts are indexed like X points, as EventMarks reads them.
    if (SampleNum < SampleDataCount())
        return m_events[size_t(SampleNum)].texts[size_t(Index)];
    return m_sharedText[size_t(Index)];
}

void GraphModel::EventFlag(int SampleNum, int Index, const QString &text)
{
    if (SampleNum < 0 || Index < 0)
        outOfRange("event index out of range");
    if (Index >= kMaxEvents)
        return;
    if (SampleNum < SampleDataCount())
        m_events[size_t(SampleNum)].texts[size_t(Index)] = text;
    else
        m_sharedText[size_t(Index)] = text;
}

bool GraphModel::EventVisible(int SampleNum) const
{
    if (SampleNum < 0)
        outOfRange("series number out of range");
    return SampleNum >= SampleDataCount() ? m_sharedVisible : m_events[size_t(SampleNum)].visible;
}

void GraphModel::EventVisible(int SampleNum, bool visible)
{
    if (SampleNum < 0)
        outOfRange("series number out of range");
    if (SampleNum >= SampleDataCount())
        m_sharedVisible = visible;
    else
        m_events[size_t(SampleNum)].visible = visible;
}

qint16 GraphModel::EventCount(int GasNo) const
{
    // Called only for its range check, since m_eventCount has the same length as m_events.
    events(GasNo);
    return m_eventCount[size_t(GasNo)];
}

void GraphModel::EventCount(int GasNo, qint16 count)
{
    events(GasNo);
    m_eventCount[size_t(GasNo)] = count;
}

int GraphModel::UsableSamples() const
{
    // The count is stored as the host gave it; never read past the table.
    return std::clamp<int>(m_sampleCount, 0, kMaxSamples + 1);
}

int GraphModel::UsableEvents(int s) const
{
    // s is not checked here; callers pass an existing series.
    return std::clamp<int>(m_eventCount[size_t(s)], 0, kMaxEvents + 1);
}

int GraphModel::clampIndex(qint64 i) const
{
    const int last = std::max(0, UsableSamples() - 1);
    return int(std::clamp<qint64>(i, 0, last));
}

int GraphModel::LeftSeriesCount() const
{
    // Half the series, rounded half to even, sit on the left: 3 series give 2, 5 give 2 and 1
    // gives 0.
    return int(roundEven(double(SampleDataCount()) / 2.0));
}

// ---------------------------------------------------------------- positions

float GraphModel::xPos(float vals) const
{
    // Maps seconds linearly to a surface position. yPos does the same for a value, with minY at
    // the plot's bottom and larger values higher up.
    return (vals - m_minX) * m_scaleX + m_plotLeft;
}

float GraphModel::yPos(float vals, int SampleNum) const
{
    const Series &s = series(SampleNum);
    return (m_plotTop + m_plotHeight) - (vals - s.minY) * s.scaleY;
}

float GraphModel::xData(float vals) const
{
    // A zero scale would divide by zero, so the window start is returned instead.
    if (m_scaleX == 0)
        return m_minX;
    return (vals - m_plotLeft) / m_scaleX + m_minX;
}

float GraphModel::yData(float vals, int SampleNum) const
{
    const Series &s = series(SampleNum);
    if (s.scaleY == 0)
        return s.minY;
    return (m_plotTop + m_plotHeight - vals) / s.scaleY + s.minY;
}

// ---------------------------------------------------------------- layout

void GraphModel::CalcLayout(const GraphMetrics &m)
{
    // The X date pattern is set again on each layout and in PlaceCursor.
    m_formatX = kFormatX;
    const int titles = (m_titleTop.isEmpty() ? 0 : 1) + (m_titleBottom.isEmpty() ? 0 : 1);

    const int n = SampleDataCount();
    const int h = LeftSeriesCount();
    float total = 0;
    float left = 0;
    for (int s = 0; s < n; ++s) {
        // Each series reserves its format text's width plus 240 across the surface. Those of the
        // left half also reserve their width plus 180 to the left of the plot.
        const float w = m_series[size_t(s)].formatY.isEmpty() ? 0.0f : m.textWidth(m_series[size_t(s)].formatY);
        total += w + 240;
        if (s < h)
            left += w + 180;
    }

    const float L = m.textHeight(m_titleBottom);
    const float D = m.textHeight(QStringLiteral("8"));
    // A picture graph uses its whole surface from 0,0; otherwise the set drawing rectangle is
    // used.
    const float originX = m.isPicGraph ? 0.0f : m_setDrawLeft;
    const float originY = m.isPicGraph ? 0.0f : m_setDrawTop;
    const float width = m.isPicGraph ? m.surfaceWidth : m_setDrawWidth;
    const float height = m.isPicGraph ? m.surfaceHeight : m_setDrawHeight;
    m_plotLeft = originX + left;
    // The plot starts 120 below the top, plus one title-line height when there is any title. Its
    // height loses a digit height, one title height for each title and one more, and the 120.
    m_plotTop = originY + (titles > 0 ? 120 + L : 120);
    m_plotWidth = width - total;
    m_plotHeight = height - D - float(titles + 1) * L - 120;
    // Width and height are kept at 1 or more so that the scales computed below stay finite and
    // positive.
    if (m_plotWidth <= 0)
        m_plotWidth = 1;
    if (m_plotHeight <= 0)
        m_plotHeight = 1;

    // A maximum of 0 also resets the minimum to 0. In that case, or when the window is empty or
    // reversed, the maximum becomes the largest seconds among the usable X points.
    if (m_maxX == 0)
        m_minX = 0;
    if (m_maxX <= 0 || m_minX >= m_maxX) {
        float top = -1e11f;
        for (int i = 0; i < UsableSamples(); ++i)
            top = std::max(top, float(m_x[size_t(i)].seconds));
        m_maxX = top;
    }
    // The X step is a tenth of the window; XLabels reads it.
    m_posXStp = (m_maxX - m_minX) / 10;
    m_scaleX = m_maxX != m_minX ? m_plotWidth / (m_maxX - m_minX) : 0.0f;
    // CalcYScale runs last because it needs m_plotHeight.
    CalcYScale();
}

void GraphModel::CalcYScale()
{
    const int count = UsableSamples();
    for (int si = 0; si < SampleDataCount(); ++si) {
        Series &s = m_series[size_t(si)];
        // Automatic maxima are rounded up to a multiple of u: 10 for a full scale of 10 or more,
        // else 1.
        const float u = s.fullScale >= 10 ? 10.0f : 1.0f;
        // A maxY of 0 asks for an automatic minimum. It is 0 when no usable value is negative;
        // otherwise it is the lowest value's magnitude negated, with a 20% margin only when that
        // value is at or above kNoData.
        if (s.maxY == 0) {
            float low = 1e11f;
            for (int i = 0; i < count; ++i)
                low = std::min(low, s.values[size_t(i)]);
            if (low >= 0) {
                s.minY = 0;
            } else {
                const double k = low >= kNoData ? 1.2 : 1.0;
                s.minY = -float(roundEven(k * std::fabs(double(low))));
                if (s.minY == 0)
                    s.minY = 0; // no negative zero
            }
        }
        if (s.maxY <= 0 || s.minY >= s.maxY) {
            float high = -1e11f;
            for (int i = 0; i < count; ++i)
                high = std::max(high, s.values[size_t(i)]);
            // Example: highest value 37 with u 10 gives 1.2 * 37 = 44.4, rounded to 44; 44 / 10 =
            // 4, so maxY is 50. With u 1 the same value gives 45.
            if (high > kNoData) {
                const qint64 r = roundEven(1.2 * double(high));
                const qint64 w = r / qint64(u);
                s.maxY = u * float(w + 1);
            } else {
                s.maxY = 0;
            }
        }
        // Step and scale follow from the final range; an empty range leaves the scale 0, which
        // yData handles.
        s.stepY = (s.maxY - s.minY) / 10;
        s.scaleY = s.maxY != s.minY ? m_plotHeight / (s.maxY - s.minY) : 0.0f;
    }
}

std::vector<GraphXLabel> GraphModel::XLabels(const GraphMetrics &m) const
{
    std::vector<GraphXLabel> out;
    if (m_posXStp == 0 || m_zoom == 0)
        return out;
    // c is the number of X steps in the window at this zoom, and step thins the X points to about
    // one label per X step. Example: a 3600-second window with X step 360, zoom 2 and 100 samples
    // gives c 20 and every 5th point.
    const qint64 c = roundEven(double(m_maxX - m_minX) / double(m_posXStp / float(m_zoom)));
    qint64 step = c != 0 ? roundEven(double(m_sampleCount) / double(c)) : 0;
    if (step <= 0)
        step = 1;
    float guard = 0;
    const float bottom = PlotBottom();
    for (qint64 i = 0; i < UsableSamples(); i += step) {
        const float secs = float(m_x[size_t(i)].seconds);
        if (secs < m_minX || secs > m_maxX)
            continue;
        const float x = xPos(secs);
        const QString text = GraphFormat::FormatDate(m_x[size_t(i)].date, m_formatX);
        const float w = m.textWidth(text);
        // A label is kept only when its left edge lies past guard. guard then moves to the label's
        // right edge plus a sixteenth of its width, so kept labels never overlap.
        if (x - w / 2 > guard) {
            GraphXLabel l;
            l.index = int(i);
            l.x = x;
            l.textLeft = x - w / 2;
            l.textTop = bottom + 80;
            l.text = text;
            // Points exactly at either end of the window draw no grid line.
            l.grid = secs != m_minX && secs != m_maxX;
            out.push_back(l);
            guard = x + 1.125f * w / 2;
        }
    }
    return out;
}

std::vector<float> GraphModel::GridRows() const
{
    std::vector<float> rows;
    // Nine lines at the tenths of the plot height; the top and bottom edges are left out.
    for (int k = 1; k <= 9; ++k)
        rows.push_back(m_plotHeight / 10 * float(k) + m_plotTop);
    return rows;
}

quint32 GraphModel::GridColor(bool printer, quint32 back) const
{
    // The grid is 80% of the paper white on a printer, or of the background on screen, and 20% of
    // the scale colour.
    return GraphFormat::BlendColor(printer ? kWhite : back, m_scaleColor, 0.8f);
}

std::vector<GraphYColumn> GraphModel::YColumns(const GraphMetrics &m) const
{
    std::vector<GraphYColumn> out;
    const int h = LeftSeriesCount();
    float edgeLeft = 0; // the surface's own left edge, on paper too
    float edgeRight = m_plotLeft + m_plotWidth;
    const float half = m.textHeight(QStringLiteral("00000")) / 2;
    for (int si = 0; si < SampleDataCount(); ++si) {
        const Series &s = m_series[size_t(si)];
        if (!s.visible)
            continue;
        // edge refers to one of the two running edges, so adding 530 below moves only that side.
        // Left-half series stack rightwards from 0, the others from the plot's right edge, and
        // hidden series take no column.
        float &edge = si < h ? edgeLeft : edgeRight;
        GraphYColumn col;
        col.series = si;
        col.edge = edge;
        col.name = s.name;
        col.namePos = QPointF(edge + 530 - m.textWidth(s.name), m_setDrawTop + 2 * m.screenTppY);
        // With stepY a tenth of the range this gives 10, so there are 11 labels from minY to maxY.
        // Each label is right-aligned to edge + 530 and centred on its grid height.
        const qint64 labels = s.stepY != 0 ? roundEven(double((s.maxY - s.minY) / s.stepY)) : 0;
        for (qint64 j = 0; j <= labels; ++j) {
            const float v = float(j) * s.stepY + s.minY;
            const QString text = GraphFormat::FormatNumber(double(v), s.formatY);
            col.labels.emplace_back(QPointF(edge + 530 - m.textWidth(text), yPos(v, si) - half), text);
        }
        out.push_back(std::move(col));
        edge += 530;
    }
    return out;
}

// ---------------------------------------------------------------- plotting

void GraphModel::SeriesSegments(int si, std::vector<GraphSegment> &out) const
{
    out.clear();
    const Series &s = series(si);
    if (!s.visible)
        return;
    // The line runs to the last value written; never past the table.
    const int last = std::min<int>(s.valueCount, kMaxSamples);
    out.reserve(size_t(std::max(0, last)));
    // xPos and yPos written out: this loop runs once per sample and series.
    const float bottom = PlotBottom();
    auto px = [&](qint32 secs) { return (float(secs) - m_minX) * m_scaleX + m_plotLeft; };
    auto py = [&](float v) { return bottom - (v - s.minY) * s.scaleY; };
    // Each segment runs from point j to point j + 1, which is why the tables hold one slot past
    // kMaxSamples.
    for (int j = 0; j < last; ++j) {
        const float secs = float(m_x[size_t(j)].seconds);
        // The window test is half-open, so a point exactly at m_maxX starts no segment.
        if (!(m_minX <= secs && secs < m_maxX))
            continue;
        const float x0 = px(m_x[size_t(j)].seconds);
        const float v0 = s.values[size_t(j)];
        const float v1 = s.values[size_t(j) + 1];
        const float y0 = py(v0);
        // No value at the next point gives a one-point segment flagged true. No value at this
        // point gives a level segment at the next point's height.
        if (IsNoData(v1)) {
            out.push_back({QPointF(x0, y0), QPointF(x0, y0), true});
            continue;
        }
        const float x1 = px(m_x[size_t(j) + 1].seconds);
        const float y1 = py(v1);
        if (IsNoData(v0))
            out.push_back({QPointF(x0, y1), QPointF(x1, y1), false});
        else
            out.push_back({QPointF(x0, y0), QPointF(x1, y1), false});
    }
}

std::vector<GraphEventMark> GraphModel::EventMarks(const GraphMetrics &m)
{
    // Not const: each list's rowY and m_sharedRowY record the row last drawn. SearchEvent compares
    // rowY with the pointer height, so this must run before SearchEvent.
    std::vector<GraphEventMark> out;
    const int n = SampleDataCount();
    const int h = LeftSeriesCount();
    const float bottom = PlotBottom();
    for (int si = 0; si < n; ++si) {
        EventList &list = m_events[size_t(si)];
        if (!list.visible)
            continue;
        const float half = float(si) / 2;
        // Left-half series stack their rows down from the plot top, and the others up from the
        // bottom, moving half a 300 step per series number. Series 0 on the left sits 300 below
        // the top; series 1 on the right sits 750 above the bottom.
        const float y = si < h ? m_plotTop + 300 * (1 + half) : bottom - 300 * (2 + half);
        for (int j = 0; j < UsableEvents(si); ++j) {
            const float secs = float(list.entries[size_t(j)].seconds);
            const QString &text = list.texts[size_t(j)];
            if (secs < m_minX || secs > m_maxX || text.isEmpty())
                continue;
            GraphEventMark mark;
            mark.series = si;
            mark.index = j;
            mark.x = xPos(secs);
            mark.y = y;
            mark.pointsUp = false;
            mark.color = m_series[size_t(si)].color;
            mark.text = text;
            const float w = m.textWidth(text);
            mark.textPos = QPointF(mark.x - w / 2, si < h ? y - 240 : y + 120);
            // rowY changes only when a mark of the list is drawn.
            list.rowY = y;
            out.push_back(mark);
        }
    }
    if (m_sharedVisible) {
        // Shared texts are indexed like X points and drawn at those points' seconds, in one row
        // above the bottom, pointing up.
        const int last = std::min(UsableSamples() - 1, kMaxEvents);
        for (int i = 0; i <= last; ++i) {
            const float secs = float(m_x[size_t(i)].seconds);
            const QString &text = m_sharedText[size_t(i)];
            if (secs < m_minX || secs > m_maxX || text.isEmpty())
                continue;
            GraphEventMark mark;
            mark.index = i;
            mark.x = xPos(secs);
            mark.y = bottom - 300;
            mark.pointsUp = true;
            mark.color = GraphFormat::FromRgb(1, 0, 0);
            mark.text = text;
            mark.textPos = QPointF(mark.x - m.textWidth(text) / 2, bottom - 180);
            m_sharedRowY = mark.y;
            out.push_back(mark);
        }
    }
    return out;
}

// ---------------------------------------------------------------- interaction

int GraphModel::FindSampleIndex(float x) const
{
    // Returns the first X point strictly right of x: with seconds 0, 60 and 120, x = 70 gives 2.
    // An x past every point gives the last usable index.
    if (x <= float(m_x[0].seconds))
        return 0;
    const int count = UsableSamples();
    for (int i = 0; i < count; ++i)
        if (float(m_x[size_t(i)].seconds) > x)
            return i;
    // With no usable X point this is -1; callers clamp it.
    return count - 1;
}

GraphZoomWindow GraphModel::ZoomWindow(int z) const
{
    GraphZoomWindow w;
    const double n = double(UsableSamples());
    // A zoom below 1 is refused, and so is one that leaves fewer than two
    // X points in the window.
    if (UsableSamples() <= 1 || z < 1)
        return w;
    // Example: 100 usable points at zoom 4 give end 24, a scroll range up to 74 and a page of 24.
    // 3 points at zoom 2 give end 0 and are refused.
    const qint64 end = roundEven(n / z - 1);
    if (end < 1)
        return w;
    w.accepted = true;
    w.scrollMax = int(roundEven(n - n / z - 1));
    w.largeChange = int(end);
    w.endIndex = clampIndex(end);
    return w;
}

void GraphModel::ZoomStart(const GraphZoomWindow &w)
{
    m_minX = 0;
    // The zoomed window starts at X point 0 and ends at the window's last point.
    m_maxX = float(m_x[size_t(w.endIndex)].seconds);
}

void GraphModel::ScrollTo(int value)
{
    const int first = clampIndex(value);
    // The window spans m_sampleCount / zoom points from value. A zoom below 1 counts as 1, and
    // both ends are clamped to the usable points.
    const int last = clampIndex(roundEven(double(m_sampleCount) / double(std::max<qint16>(m_zoom, 1)) + value));
    m_minX = float(m_x[size_t(first)].seconds);
    m_maxX = float(m_x[size_t(last)].seconds);
}

void GraphModel::SearchEvent(float valueX, qint32 valueY, double &EvtDate, QString &EvtName) const
{
    qint64 bestX = 99999999;
    qint64 bestY = 99999999;
    double foundDate = 0;
    QString foundText;
    if (m_minX <= valueX && valueX <= m_maxX) {
        // Every event list except the last slot is searched.
        for (int si = 0; si < int(m_events.size()) - 1; ++si) {
            const EventList &list = m_events[size_t(si)];
            const double dy = std::fabs(double(list.rowY) - double(valueY));
            for (int k = 0; k < UsableEvents(si); ++k) {
                if (list.texts[size_t(k)].isEmpty())
                    continue;
                // X distances are in seconds, measured against valueX. Y distances compare the
                // list's row from EventMarks with valueY.
                const double dx = std::fabs(double(list.entries[size_t(k)].seconds) - double(valueX));
                // The best X distance is kept rounded; later events compare
                // their exact distance with it.
                if (dx < double(bestX)) {
                    bestX = roundEven(dx);
                    foundDate = list.entries[size_t(k)].date;
                    foundText = list.texts[size_t(k)];
                    bestY = roundEven(dy);
                } else if (dx == double(bestX) && dy < double(bestY)) {
                    foundDate = list.entries[size_t(k)].date;
                    foundText = list.texts[size_t(k)];
                    bestY = roundEven(dy);
                }
            }
        }
    }
    // A hit needs an X distance under a fortieth of the window and a row distance under 180: in a
    // 4000-second window the event must lie within 100 seconds.
    if (double(bestX) < double(m_maxX - m_minX) / 40 && bestY < 180) {
        EvtDate = foundDate;
        EvtName = foundText;
    } else {
        EvtDate = 0;
        EvtName.clear();
    }
}

bool GraphModel::CursorKey(int keyCode, int shift, float readoutLimit)
{
    // Bit 1 of shift chooses steps of 10 instead of 1.
    const bool big = (shift & 1) != 0;
    const float before = m_cursorIndex;
    const float offsetBefore = m_readoutOffset;
    const int n = m_sampleCount;
    switch (keyCode) {
    case 37: // left
        // Single steps stop at 0 on the left and at m_sampleCount - 1 on the right. A step of 10
        // is taken only when all ten fit.
        if (big ? m_cursorIndex >= 10 : m_cursorIndex > 0)
            m_cursorIndex -= big ? 10 : 1;
        break;
    case 39: // right
        if (m_cursorIndex < float(n - (big ? 11 : 1)))
            m_cursorIndex += big ? 10 : 1;
        break;
    case 38: // up
        if (m_readoutOffset > -readoutLimit)
            m_readoutOffset -= big ? 10 : 1;
        break;
    case 40: // down
        if (m_readoutOffset < readoutLimit)
            m_readoutOffset += big ? 10 : 1;
        break;
    default:
        break;
    }
    // True when the cursor or the readout offset changed.
    return before != m_cursorIndex || offsetBefore != m_readoutOffset;
}

bool GraphModel::CursorPress(float x)
{
    if (UsableSamples() <= 0)
        return false;
    // The pressed surface x is turned into seconds, then into the first X point right of it,
    // clamped to the usable points.
    m_cursorIndex = float(clampIndex(FindSampleIndex(xData(x))));
    return true;
}

GraphCursor GraphModel::PlaceCursor(float screenTppX, float screenTppY,
                                    const std::function<QPointF(const QString &)> &labelSize)
{
    GraphCursor cur;
    if (UsableSamples() <= 0)
        return cur;
    // A cursor outside the X window is moved to the point before the first one past the window's
    // edge, and the stored index follows.
    int c = clampIndex(roundEven(double(m_cursorIndex)));
    if (m_minX > float(m_x[size_t(c)].seconds))
        c = clampIndex(FindSampleIndex(m_minX) - 1);
    else if (float(m_x[size_t(c)].seconds) > m_maxX)
        c = clampIndex(FindSampleIndex(m_maxX) - 1);
    if (c != roundEven(double(m_cursorIndex)))
        m_cursorIndex = float(c);
    cur.index = c;

    const float secs = float(m_x[size_t(c)].seconds);
    cur.lineX = xPos(secs);
    cur.lineY1 = m_plotTop + screenTppY;
    cur.lineY2 = PlotBottom() - screenTppY;

    m_formatX = kFormatX;
    // Each readout line ends in CR LF; the first line holds the cursor's date in brackets.
    const QString crlf = QStringLiteral("\r\n");
    QString text = QLatin1Char('[') + GraphFormat::FormatDate(m_x[size_t(c)].date, m_formatX) + QLatin1Char(']') + crlf;
    for (int si = 0; si < SampleDataCount(); ++si) {
        Series &s = m_series[size_t(si)];
        if (!s.visible)
            continue;
        // A series without a format gets "##0.0" and keeps it afterwards.
        if (s.formatY.isEmpty())
            s.formatY = QStringLiteral("##0.0");
        const float v = s.values[size_t(c)];
        text += s.name + QStringLiteral(" : ")
              + (IsNoData(v) ? QStringLiteral("-----") : GraphFormat::FormatNumber(double(v), s.formatY)) + crlf;
    }
    cur.text = text;

    // The label's foot sits on the lowest point of any series at the cursor,
    // hidden ones included, kept within the plot's height.
    float d = -1e8f;
    for (int si = 0; si < SampleDataCount(); ++si)
        d = std::max(d, yPos(m_series[size_t(si)].values[size_t(c)], si));
    d = std::clamp(d, m_plotTop, PlotBottom());
    const QPointF size = labelSize(text);
    // The readout offset moves the label up or down in steps of screenTppY.
    cur.labelTop = d - float(size.y()) + m_readoutOffset * screenTppY;
    // In the left half of the window the label sits to the right of the line, else to its left, so
    // it stays toward the window's middle.
    if (secs <= m_minX + (m_maxX - m_minX) / 2)
        cur.labelLeft = cur.lineX + 2 * screenTppX;
    else
        cur.labelLeft = cur.lineX - float(size.x()) - 2 * screenTppX;
    return cur;
}
