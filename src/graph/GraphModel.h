#pragma once
#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <bit>
#include <functional>
#include <stdexcept>
#include <vector>

// A date the X axis cannot place: not a number, or further from X point 0
// than its whole seconds reach (about 68 years). Only a damaged log gives
// one; the host ends its fill and says so.
class GraphDateError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// What the layout needs to know of the surface it lays the graph out on.
// Every length is in the surface's twips.
struct GraphMetrics {
    bool isPicGraph = true;       // the control's own picture
    bool isPrinter = false;       // paper: white background under the grid colour
    float surfaceWidth = 0;       // scale width and height of the surface
    float surfaceHeight = 0;
    float screenTppX = 15;        // the screen's twips per pixel: ticks and offsets count in screen pixels
    float screenTppY = 15;
    std::function<float(const QString &)> textWidth;
    std::function<float(const QString &)> textHeight; // one line also for an empty text
};

// One X label of the time axis, with its tick and (unless at an end of the
// window) its vertical grid line.
struct GraphXLabel {
    int index = 0;
    float x = 0;
    float textLeft = 0;
    float textTop = 0;
    QString text;
    bool grid = false;
};

// The Y scale of one shown series: its name over the column and its labels.
struct GraphYColumn {
    int series = 0;
    float edge = 0; // left edge of the 530-twip column
    QString name;
    QPointF namePos;
    std::vector<std::pair<QPointF, QString>> labels; // top left corner, text
};

// One event mark: a triangle on its row and its text.
struct GraphEventMark {
    int series = -1; // -1: the shared flag row
    int index = 0;
    float x = 0;
    float y = 0;
    bool pointsUp = false;
    quint32 color = 0;
    QString text;
    QPointF textPos;
};

// One stretch of a series line between neighbouring samples; a dot when
// both ends are the same point.
struct GraphSegment {
    QPointF from;
    QPointF to;
    bool dot = false;
};

// The cursor line and its readout label, in the picture's twips.
struct GraphCursor {
    int index = 0;
    float lineX = 0;
    float lineY1 = 0;
    float lineY2 = 0;
    QString text;
    float labelLeft = 0;
    float labelTop = 0;
};

// Where the zoom puts the scroll bar and the window.
struct GraphZoomWindow {
    bool accepted = false;
    int scrollMax = 0;
    int largeChange = 0;
    int endIndex = 0;
};

// The trend graph's data and every computation that needs no widget: the
// shared X axis, the series and their events, the layout and scales, the
// positions of labels, lines and marks, the zoom window, the event search and
// the cursor readout. The control draws what this computes.
class GraphModel {
public:
    static constexpr int kMaxSamples = 16360; // largest X point and value index
    static constexpr int kMaxEvents = 2048;   // events 0..2047 can be written, 2049 entries
    static constexpr float kNoData = -0.01f;  // a gap in a series
    static constexpr quint32 kWhite = 0xFFFFFF;

    GraphModel();
    virtual ~GraphModel() = default;

    // Exactly the single-precision bit pattern of -0.01, no tolerance.
    // Inline: the series loop asks it once per sample.
    static bool IsNoData(float v) { return std::bit_cast<quint32>(v) == std::bit_cast<quint32>(kNoData); }

    // ---- series, X points and events
    int AddSample(const QString &names, quint32 Colors = 0, const QString &Formats = QString(), float FullScale = 10);
    void Clear();
    int SampleDataCount() const { return int(m_series.size()) - 1; }
    void SampleDataCount(int) {}

    int MaxSamples() const { return kMaxSamples; }
    int MaxEvents() const { return kMaxEvents; }

    double valueX(int Index) const;
    void valueX(int Index, double date);
    double DataX(int Number) const { return valueX(Number); }
    void DataX(int Number, double date);
    qint32 Seconds(int Index) const; // seconds of X point Index from X point 0

    float valueY(int Index, int Number) const;
    void valueY(int Index, int Number, float v);

    QString ValueName(int Index) const;
    void ValueName(int Index, const QString &name);
    quint32 ValueColor(int Index) const;
    void ValueColor(int Index, quint32 color);
    QString FormatY(int SampleNum = 0) const;
    void FormatY(int SampleNum, const QString &pattern);
    float MinY(int SampleNum = 0) const;
    void MinY(int SampleNum, float v);
    float MaxY(int SampleNum = 0) const;
    void MaxY(int SampleNum, float v);
    float PosYStp(int SampleNum = 0) const;
    void PosYStp(int, float) {}
    bool SampleVisible(int SampleNum) const;
    void SampleVisible(int SampleNum, bool visible);

    double EventX(int GasNo, int Number) const;
    void EventX(int GasNo, int Number, double date);
    QString EventFlag(int SampleNum, int Index) const;
    void EventFlag(int SampleNum, int Index, const QString &text);
    bool EventVisible(int SampleNum) const;
    void EventVisible(int SampleNum, bool visible);
    qint16 EventCount(int GasNo) const;
    void EventCount(int GasNo, qint16 count);

    qint16 SampleCount() const { return m_sampleCount; }
    void SampleCount(qint16 count) { m_sampleCount = count; }

    // ---- scalar properties
    float MinX() const { return m_minX; }
    void MinX(float v) { m_minX = v; }
    float MaxX() const { return m_maxX; }
    void MaxX(float v) { m_maxX = v; }
    QString FormatX() const { return m_formatX; }
    void FormatX(const QString &pattern) { m_formatX = pattern; }
    QString ScaleXFormat() const { return m_formatX; }
    void ScaleXFormat(const QString &pattern) { m_formatX = pattern; }
    float PosXStp() const { return m_posXStp; }
    void PosXStp(float) {}
    QString TitleTop() const { return m_titleTop; }
    void TitleTop(const QString &t) { m_titleTop = t; }
    QString TitleBottom() const { return m_titleBottom; }
    void TitleBottom(const QString &t) { m_titleBottom = t; }
    quint32 ScaleColor() const { return m_scaleColor; }
    void ScaleColor(quint32 c) { m_scaleColor = c; }
    float DrawLineWidth() const { return m_drawLineWidth; }
    void DrawLineWidth(float w) { m_drawLineWidth = w; }
    float ScaleLineWidth() const { return m_scaleLineWidth; }
    void ScaleLineWidth(float w) { m_scaleLineWidth = w; }
    float SetDrawLeft() const { return m_setDrawLeft; }
    void SetDrawLeft(float v) { m_setDrawLeft = v; }
    float SetDrawTop() const { return m_setDrawTop; }
    void SetDrawTop(float v) { m_setDrawTop = v; }
    float SetDrawWidth() const { return m_setDrawWidth; }
    void SetDrawWidth(float v) { m_setDrawWidth = v; }
    float SetDrawHeight() const { return m_setDrawHeight; }
    void SetDrawHeight(float v) { m_setDrawHeight = v; }
    bool TestDisp() const { return false; }
    void TestDisp(bool) {}
    qint16 Zoom() const { return m_zoom; }
    float CursorIndex() const { return m_cursorIndex; }
    void CursorIndex(float v) { m_cursorIndex = v; }
    float ReadoutOffset() const { return m_readoutOffset; }
    void ReadoutOffset(float v) { m_readoutOffset = v; }

    // ---- layout (results of the last pass)
    float PlotLeft() const { return m_plotLeft; }
    float PlotTop() const { return m_plotTop; }
    float PlotWidth() const { return m_plotWidth; }
    float PlotHeight() const { return m_plotHeight; }
    float PlotBottom() const { return m_plotTop + m_plotHeight; }
    float ScaleX() const { return m_scaleX; }
    float ScaleY(int SampleNum) const;
    float EventRowY(int SampleNum) const;
    float SharedEventRowY() const { return m_sharedRowY; }
    // Series below this number are scaled and marked on the left/top.
    int LeftSeriesCount() const;

    // Positions: X seconds and series values to surface twips and back.
    float xPos(float vals) const;
    float yPos(float vals, int SampleNum = 0) const;
    float xData(float vals) const;
    float yData(float vals, int SampleNum = 0) const;

    // Plot rectangle, X window and automatic Y ranges.
    void CalcLayout(const GraphMetrics &m);
    void CalcYScale();
    // Whether a pass that laid out the graph should draw it.
    bool Drawable() const { return m_scaleX > 0; }

    // Scale elements of the last layout.
    std::vector<GraphXLabel> XLabels(const GraphMetrics &m) const;
    std::vector<float> GridRows() const; // the nine horizontal grid lines
    std::vector<GraphYColumn> YColumns(const GraphMetrics &m) const;
    quint32 GridColor(bool printer, quint32 back) const;

    // Line pieces of a shown series inside the window.
    void SeriesSegments(int s, std::vector<GraphSegment> &out) const;
    // Event marks of the shown event rows; remembers each row's Y for the search.
    std::vector<GraphEventMark> EventMarks(const GraphMetrics &m);

    // Interaction.
    int FindSampleIndex(float x) const;
    GraphZoomWindow ZoomWindow(int z) const;
    // Takes an accepted zoom factor; the scroll bar is reset with it.
    void ZoomFactor(qint16 z) { m_zoom = z; }
    // The window of an accepted zoom: its first X points.
    void ZoomStart(const GraphZoomWindow &w);
    // The window after the scroll bar moved to `value`.
    void ScrollTo(int value);
    void SearchEvent(float valueX, qint32 valueY, double &EvtDate, QString &EvtName) const;
    // Cursor key with VB key code and shift state; true when something moved.
    bool CursorKey(int keyCode, int shift, float readoutLimit);
    // Cursor from a press at surface X; false on a graph without X points.
    bool CursorPress(float x);
    // Pulls the cursor into the window and builds its readout; `labelSize`
    // gives the width and height of a readout text in twips.
    GraphCursor PlaceCursor(float screenTppX, float screenTppY,
                            const std::function<QPointF(const QString &)> &labelSize);

protected:
    // Number of X points and events that drawing and search may read.
    int UsableSamples() const;
    int UsableEvents(int s) const;

private:
    struct XPoint {
        double date = 0;
        qint32 seconds = 0;
    };
    struct Series {
        QString name;
        quint32 color = 0;
        qint16 valueCount = 0;
        QString formatY;
        float minY = 0;
        float maxY = 0;
        float fullScale = 0;
        float stepY = 0;
        float scaleY = 0;
        bool visible = false;
        std::vector<float> values = std::vector<float>(kMaxSamples + 1, 0.0f);
    };
    struct EventList {
        bool visible = false;
        std::vector<XPoint> entries = std::vector<XPoint>(kMaxEvents + 1);
        std::vector<QString> texts = std::vector<QString>(kMaxEvents + 1);
        float rowY = 0;
    };

    void resetSlots();
    void growSlots();
    const Series &series(int s) const;
    Series &series(int s);
    const EventList &events(int s) const;
    EventList &events(int s);
    // Seconds of a date from X point 0; GraphDateError when they do not fit.
    qint32 secondsOf(double date) const;
    int clampIndex(qint64 i) const;

    std::vector<XPoint> m_x;
    qint16 m_sampleCount = 0;
    std::vector<Series> m_series;
    std::vector<EventList> m_events;
    std::vector<qint16> m_eventCount;
    bool m_sharedVisible = false;
    std::vector<QString> m_sharedText;
    float m_sharedRowY = 0;

    float m_setDrawLeft = 0, m_setDrawTop = 0, m_setDrawWidth = 1000, m_setDrawHeight = 1000;
    float m_drawLineWidth = 1, m_scaleLineWidth = 1;
    float m_plotLeft = 0, m_plotTop = 0, m_plotWidth = 0, m_plotHeight = 0;
    float m_posXStp = 0, m_scaleX = 0, m_minX = 0, m_maxX = 0;
    QString m_formatX;
    QString m_titleTop, m_titleBottom;
    quint32 m_scaleColor = 0;
    qint16 m_zoom = 1;
    float m_cursorIndex = 0;
    float m_readoutOffset = 0;
};
