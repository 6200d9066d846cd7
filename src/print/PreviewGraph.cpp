/*
 * Fills a GraphModel with a trend from a reloaded log. Both loaders first let Series clear the
 * graph and add four series with pen widths, formats and titles, then write the X times and Y
 * values point by point, then Finish sets the point count and the shown series, and ResetView sets
 * zoom and the axis limits back. A reading at or above a slot's full scale is drawn at full scale,
 * one at or below the no-data code leaves a gap, and series 0 can show slot 4's reading instead.
 */
#include "print/PreviewGraph.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "graph/GraphModel.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"

#include <array>
#include <optional>

using modMain::ResText;
namespace Code = modGasCommon::Code;

namespace previewgraph {

namespace {

// Gap is the graph's own no-line value; readings at or below NoData have no value to draw.
constexpr float Gap = GraphModel::kNoData;
constexpr float NoData = float(Code::NoData);

// s goes straight into the header's gas array; the code here passes 0 to 4.
const GasChannel &Slot(const clsLogRecord &log, int s)
{
    return log.header().Gas[size_t(s)];
}

QString SampleTime(double serial)
{
    // The medium date form, then the time.
    return modDate::Format(serial, QStringLiteral("dd-MMM-yy HH:mm:ss"));
}

// Steps 1 to 3 shared by both kinds: pen widths, series and titles.
void Series(GraphModel &graph, const clsLogRecord &log, const std::array<int, 4> &source, bool fullScale,
            int kindTitle, double first, double last)
{
    graph.Clear();
    // The widths read from the settings file are used as read: clamp them here.
    graph.DrawLineWidth(UsablePrintWidth(Settings().PrintWidths[0]));
    graph.ScaleLineWidth(UsablePrintWidth(Settings().PrintWidths[1]));
    for (int s = 0; s < 4; ++s) {
        // source maps each series to the slot whose name and point format it takes; colours follow
        // the series position.
        const GasChannel &g = Slot(log, source[size_t(s)]);
        // A slot without a name still takes its own series: the graph fills
        // an unnamed first series again, which would shift the others.
        const QString name = g.Name.isEmpty() ? QStringLiteral(" ") : g.Name;
        const QString format = QStringLiteral("#") + modGasCommon::PointFormat(g.Point);
        // An interval trend passes no full scale: the graph's own default
        // then rounds its Y ranges as on the screen, which passes none either.
        if (fullScale)
            graph.AddSample(name, Settings().GraphColors[size_t(s)], format, Slot(log, s).Full);
        else
            graph.AddSample(name, Settings().GraphColors[size_t(s)], format);
        graph.EventVisible(s, false);
    }
    // The top title carries base info 0 and the kind's text; the bottom title carries the first
    // and last sample times.
    graph.TitleTop(ResText(5602, log.GasBaseInfo(0).toString()) + QStringLiteral(" - ") + ResText(kindTitle));
    graph.TitleBottom(ResText(5603, SampleTime(first), SampleTime(last)));
    graph.FormatX(QStringLiteral("hh:nn:ss"));
}

void Finish(GraphModel &graph, const clsLogRecord &log, const std::array<int, 4> &source, int points)
{
    graph.SampleCount(qint16(points));
    for (int s = 0; s < 4; ++s)
        graph.SampleVisible(s, Slot(log, source[size_t(s)]).Enable);
}

void ResetView(GraphModel &graph)
{
    // Zoom back to 1 and every X and Y limit set to 0, so no earlier view carries over.
    graph.ZoomFactor(1);
    graph.MinX(0);
    graph.MaxX(0);
    graph.MinY(0, 0);
    graph.MaxY(0, 0);
}

// A slot-4 reading shown in vol as ppm by slot 0's ratio; a ratio of 0 or
// less has no conversion (nullopt).
std::optional<float> VolAsPpm(float r4, float ratio)
{
    // The negated test also catches a NaN ratio. Example: r4 0.5 with ratio 50 gives 0.5 x 1000000
    // / 50 = 10000.
    if (!(ratio > 0))
        return std::nullopt;
    return float(double(r4) * 1000000.0 / double(ratio));
}

} // namespace

float RoundShown(float value, qint16 decimals)
{
    bool ok = false;
    // Goes through the shown text so the plotted value matches the printed figure; a text that
    // does not parse keeps the raw value.
    const double v = modNumber::ParseNumber(modGasCommon::ValueToText(value, decimals), &ok);
    return ok ? float(v) : value;
}

void LoadIntervalGraph(GraphModel &graph, clsInterval &log)
{
    std::array<int, 4> source{0, 1, 2, 3};
    // With slot 0 off and slot 4 on, series 0 draws slot 4, taking its name, format and
    // visibility.
    if (!Slot(log, 0).Enable && Slot(log, 4).Enable)
        source[0] = 4;
    const qint32 count = log.DataCount();
    Series(graph, log, source, false, 5624, log.DateTimes(0), log.DateTimes(count - 1));

    auto reading = [&log](int s, qint32 i) { return log.GasValue(qint16(s), i).toFloat(); };
    // Compares all five slots of row i, slot 4 included, with the readings of the last plotted
    // row.
    auto differs = [&](qint32 i, const std::array<float, 5> &than) {
        for (int s = 0; s < 5; ++s)
            if (reading(s, i) != than[size_t(s)])
                return true;
        return false;
    };
    auto y = [&](int s, qint32 i, qint32 unit) -> float {
        const GasChannel &g = Slot(log, s);
        const float r = reading(s, i);
        const float r4 = reading(4, i);
        if (g.Enable) {
            // Slot 0 in vol units is drawn as slot 4's reading converted to ppm, with a gap when
            // slot 4 has no reading.
            if (s == 0 && unit == Code::UnitVol) {
                if (const auto ppm = VolAsPpm(r4, Slot(log, 0).Ratio))
                    return r4 > NoData ? *ppm : Gap;
                // Without a ratio the slot's own reading is drawn.
            }
            if (r >= g.Full)
                return RoundShown(g.Full, g.Point);
            if (r > NoData)
                return RoundShown(r, g.Point);
            return Gap;
        }
        // Series 0 standing in for slot 4 draws slot 4's reading with slot 4's decimals.
        if (s == 0 && Slot(log, 4).Enable)
            return r4 > NoData ? RoundShown(r4, Slot(log, 4).Point) : Gap;
        return Gap;
    };

    // Unit-change events met in the order stream switch the unit for the rows after them; LEL
    // until one is met.
    qint32 unit = Code::UnitLel;
    std::array<float, 5> last{};
    int n = 0;
    log.setGetOrder(0);
    // The order stream gives a data row as row number + 1, an event k as -(k + 1), and 0 at its
    // end.
    for (qint32 row = log.getOrder(); row != 0; row = log.getOrder()) {
        if (row < 0) {
            // Only slot 0's event is read, and only the three unit codes change the unit.
            const qint32 code = qint32(log.GasEvent(0, -row - 1).toFloat());
            if (code == Code::UnitLel || code == Code::UnitPpm || code == Code::UnitVol)
                unit = code;
            continue;
        }
        const qint32 i = row - 1;
        // A row inside a run is dropped, but the last row of each run is kept so the line steps at
        // the right time. Readings 5, 5, 5, 7: row 0 (first) is kept, row 1 is dropped, row 2 is
        // kept because row 3 differs, row 3 is kept.
        const bool plotted = i == 0 || i == count - 1 || differs(i, last) || (i + 1 < count && differs(i + 1, last));
        if (plotted) {
            graph.valueX(n, log.DateTimes(i));
            for (int s = 0; s < 4; ++s)
                graph.valueY(s, n, y(s, i, unit));
            ++n;
            for (int s = 0; s < 5; ++s)
                last[size_t(s)] = reading(s, i);
        }
        // The check follows the increment, so up to MaxSamples + 1 points are written.
        if (n > graph.MaxSamples())
            break;
    }
    Finish(graph, log, source, n);
    ResetView(graph);
}

void LoadAlarmGraph(GraphModel &graph, const clsAlarm &log)
{
    const std::array<int, 4> source{0, 1, 2, 3};
    // At most MaxSamples + 1 points, as for the interval trend.
    const qint32 count = std::min<qint32>(log.DataCount(), graph.MaxSamples() + 1);
    // The bottom title's last time comes from the whole log even when the points are capped.
    Series(graph, log, source, true, 5625, log.DateTimes(0), log.DateTimes(qint16(log.DataCount() - 1)));
    const GasChannel &g4 = Slot(log, 4);
    for (qint32 k = 0; k < count; ++k) {
        graph.valueX(k, log.DateTimes(qint16(k)));
        const float r4 = log.Value(4, qint16(k));
        for (int s = 0; s < 4; ++s) {
            const GasChannel &g = Slot(log, s);
            const float r = log.Value(qint16(s), qint16(k));
            float v = Gap;
            std::optional<float> ppm;
            // Enabled slot 0 over its full scale draws slot 4's reading in ppm when slot 4 reads
            // above 0 and within its own full scale; a ratio of 0 or less falls back to full
            // scale.
            if (r >= g.Full && g.Enable && s == 0 && r4 > 0 && r4 <= g4.Full)
                ppm = VolAsPpm(r4, g.Ratio);
            if (ppm)
                v = *ppm;
            else if (r >= g.Full && g.Enable)
                v = RoundShown(g.Full, g.Point);
            else if (r > NoData)
                v = RoundShown(r, g.Point);
            graph.valueY(s, k, v);
        }
    }
    Finish(graph, log, source, count);
    // The Alarm mark is set only when the log holds more than 361 samples.
    if (log.DataCount() > 361) {
        graph.EventFlag(1000, 360, QStringLiteral("Alarm"));
        graph.EventVisible(1000, true);
    }
    ResetView(graph);
}

} // namespace previewgraph
