// The trend graph of the Log Browse page.
#include "ui/browse/LogBrowsePage.h"
#include "ui/browse/TrendGraphSwitches.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "graph/uclTvqGraph.h"
#include "logs/trend/TrendStore.h"
#include "platform/MessageSeam.h"
#include "ui/browse/BrowseDatasType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <cmath>

using modMain::ResText;
namespace Code = modGasCommon::Code;

namespace browse {

namespace {

constexpr float kGap = -0.01f;
constexpr int kSharedMarks = 1000;

// A value rounded to a slot's decimals, the way its text shows it.
float Rounded(float v, qint16 point)
{
    // A plain reading (below the raw markers, above the status codes) shows
    // as its fixed-decimal form, rounded from the exact value with a tie to
    // the even neighbour: that number is worked out here without the text,
    // as the graph asks it for every sample. A float times 10, 100 or 1000
    // is exact in a double, and so is the rounding; the quotient is the
    // double nearest the shown decimal, as reading the text back gives. The
    // status codes and markers show as words and keep their value.
    if (v > float(Code::NoData) && v < 56797.0f) {
        const double scale = point == 1 ? 10.0 : point == 2 ? 100.0 : point == 3 ? 1000.0 : 1.0;
        const double d = std::nearbyint(double(v) * scale) / scale;
        return d == 0 ? 0.0f : float(d); // the text shows no "-0"
    }
    bool ok = false;
    const double d = modNumber::ParseNumber(modGasCommon::ValueToText(v, point), &ok);
    return ok ? float(d) : v;
}

QString BottomTitle(double first, double last)
{
    // Fixed patterns: the same text whatever the regional settings.
    auto stamp = [](double d) {
        return modDate::Format(d, QStringLiteral("dd-MMM-yy")) + modDate::Format(d, QStringLiteral(" HH:mm:ss"));
    };
    return ResText(5603, stamp(first), stamp(last));
}

// Enable, decimals and full scale of slots 0 to 4, and slot 0's ratio.
struct GraphSlots {
    std::array<bool, 5> enable{};
    std::array<qint16, 5> point{};
    std::array<float, 5> full{};
    float ratio0 = 0;
    explicit GraphSlots(const clsLogRecord &log)
    {
        for (int g = 0; g < 5; ++g) {
            enable[size_t(g)] = log.GasListInfo(g, 10).toBool();
            point[size_t(g)] = qint16(log.GasListInfo(g, 3).toInt());
            full[size_t(g)] = log.GasListInfo(g, 1).toFloat();
        }
        ratio0 = log.GasListInfo(0, 15).toFloat();
    }
};

QString SeriesName(const QString &name) { return name.isEmpty() ? QStringLiteral(" ") : name; }

QString TrendFileOf(const clsLogRecord &log)
{
    return trendstore::TrendPath(log.header(), nullptr);
}

} // namespace

void SayTrendFileDamaged(const clsLogRecord &log)
{
    km::Messages().show(ResText(20018, TrendFileOf(log)), ResText(5151), km::MsgButtons::Ok, km::MsgIcon::Critical);
}

void SayIfTrendFileShort(const clsLogRecord &log, qint32 held, qint32 counted, bool cut)
{
    // A cut file whose whole samples still reach the head's count (a head
    // that counts too few): the cut sample is told all the same.
    if (held < counted)
        km::Messages().show(ResText(20019, TrendFileOf(log), held, counted), ResText(5151), km::MsgButtons::Ok,
                            km::MsgIcon::Warning);
    else if (cut)
        km::Messages().show(ResText(20021, TrendFileOf(log), held), ResText(5151), km::MsgButtons::Ok,
                            km::MsgIcon::Warning);
}

void SetBoxColour(QCheckBox *box, quint32 rgb)
{
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
    box->setPalette(p);
}

void FillZoomList(QComboBox &zoom, int sampleCount)
{
    const QSignalBlocker block(&zoom);
    zoom.clear();
    zoom.addItem(QStringLiteral("1"));
    // Each factor needs more samples than its threshold.
    const std::pair<int, const char *> steps[] = {{30, "3"}, {50, "5"}, {100, "10"},
                                                  {200, "20"}, {300, "30"}, {500, "50"}};
    for (const auto &[above, text] : steps)
        if (sampleCount > above)
            zoom.addItem(QString::fromLatin1(text));
    zoom.setCurrentIndex(0);
}

qint32 LogBrowsePage::GetMaxValidPointCount(const clsInterval &log)
{
    std::array<qint32, 5> counter{};
    for (qint32 i = 0; i < log.DataCount(); ++i)
        for (int g = 0; g < 5; ++g) {
            const float v = log.GasValue(qint16(g), i).toFloat();
            if (v >= 0 || v == float(Code::Over))
                ++counter[size_t(g)];
        }
    qint32 best = 0;
    for (int g = 0; g < 5; ++g)
        if (log.GasListInfo(g, 10).toBool())
            best = qMax(best, counter[size_t(g)]);
    return best;
}

bool LogBrowsePage::ShowTrendGraph()
{
    uclTvqGraph &graph = *w.tvqGraph;
    graph.Clear();
    graph.CursorVisible(w.chkBrowse[6]->isChecked());
    QFont f = graph.Font();
    f.setBold(true);
    graph.Font(f);
    bool placed = true;
    try {
        if (m_sel.Types == 1)
            fillIntervalGraph();
        else if (m_sel.Types == 2)
            fillAlarmGraph();
    } catch (const GraphDateError &) {
        // A sample time the axis cannot place: the file is damaged. Nothing
        // of it is drawn, and the user is told.
        placed = false;
        graph.Clear();
        graph.SampleCount(0);
        const clsLogRecord &log = m_sel.Types == 1 ? static_cast<const clsLogRecord &>(m_sel.Interval())
                                                   : static_cast<const clsLogRecord &>(m_sel.Alarm());
        SayTrendFileDamaged(log);
    }

    FillZoomList(*w.cmbBrowse, graph.SampleCount());
    graph.Zoom(qint16(1));
    graph.MinX(0);
    graph.MaxX(0);
    graph.MinY(0, 0);
    graph.MaxY(0, 0);
    graph.Refresh();
    return placed;
}

void LogBrowsePage::fillIntervalGraph()
{
    uclTvqGraph &graph = *w.tvqGraph;
    clsInterval &log = m_sel.Interval();
    const auto &colors = Settings().GraphColors;
    const GraphSlots gs(log);
    const auto &enable = gs.enable;
    const auto &point = gs.point;
    const auto &full = gs.full;
    const float ratio0 = gs.ratio0;
    const bool substitute = !enable[0] && enable[4];

    for (int s = 0; s < 4; ++s) {
        SetBoxColour(w.chkBrowse[size_t(s)], colors[size_t(s)]);
        const int slot = s == 0 && substitute ? 4 : s;
        w.chkBrowse[size_t(s)]->setText(modGasCommon::GasTitle(log, slot));
        graph.AddSample(SeriesName(log.GasListInfo(slot, 0).toString()), colors[size_t(s)],
                        QLatin1Char('#') + modGasCommon::PointFormat(point[size_t(slot)]));
        graph.EventVisible(s, w.chkBrowse[5]->isChecked());
    }
    graph.TitleTop(ResText(5602, log.GasBaseInfo(0).toString()) + QStringLiteral(" - ") + ResText(5624));
    graph.TitleBottom(BottomTitle(log.DateTimes(0), log.DateTimes(log.DataCount() - 1)));
    graph.FormatX(QStringLiteral("hh:nn:ss"));

    std::array<float, 5> last{-99, -99, -99, -99, -99};
    qint16 unitCode = qint16(Code::UnitLel);
    int n = 0;
    const qint32 count = log.DataCount();
    auto readings = [&](qint32 i) {
        std::array<float, 5> v{};
        for (int g = 0; g < 5; ++g)
            v[size_t(g)] = log.GasValue(qint16(g), i).toFloat();
        return v;
    };
    log.setGetOrder(0);
    for (qint32 k = log.getOrder(); k != 0; k = log.getOrder()) {
        if (k < 0) {
            const float code = log.GasEvent(0, -k - 1).toFloat();
            if (code == float(Code::UnitLel) || code == float(Code::UnitPpm) || code == float(Code::UnitVol))
                unitCode = qint16(code);
            continue;
        }
        const qint32 i = k - 1;
        const std::array<float, 5> v = readings(i);
        // The sample after the last one does not exist: only the first and
        // the last sample of a run of equal readings are kept.
        const bool plot = i == 0 || i == count - 1 || v != last || (i + 1 < count && readings(i + 1) != last);
        if (plot) {
            graph.valueX(n, log.DateTimes(i));
            for (int s = 0; s < 4; ++s) {
                float y = kGap;
                if (enable[size_t(s)]) {
                    if (s == 0 && unitCode == Code::UnitVol) {
                        if (ratio0 > 0)
                            y = v[4] > float(Code::NoData) ? v[4] * 1000000.0f / ratio0 : kGap;
                        else // no ratio to convert by: drawn at its full scale
                            y = Rounded(full[0], point[0]);
                    } else if (v[size_t(s)] >= full[size_t(s)]) {
                        y = Rounded(full[size_t(s)], point[size_t(s)]);
                    } else if (v[size_t(s)] > float(Code::NoData)) {
                        y = Rounded(v[size_t(s)], point[size_t(s)]);
                    }
                } else if (s == 0 && substitute) {
                    y = v[4] > float(Code::NoData) ? Rounded(v[4], point[4]) : kGap;
                }
                graph.valueY(s, n, y);
            }
            ++n;
            last = v;
        }
        if (n > graph.MaxSamples())
            break;
    }

    for (int s = 0; s < 4; ++s) {
        int m = 0;
        for (qint32 k = 0; k < log.EventCount() && m < graph.MaxEvents(); ++k) {
            const float c = log.GasEvent(qint16(s), k).toFloat();
            if (c < float(Code::NoData) && c != float(Code::UnitLel) && c != float(Code::UnitVol)) {
                graph.EventX(s, m, log.EventDateTimes(k));
                graph.EventFlag(s, m, modGasCommon::ValueToText(c, point[size_t(s)]));
                ++m;
            }
        }
        graph.EventCount(s, qint16(m));
    }
    graph.SampleCount(qint16(n));
    // The page sets the series boxes itself; that switches nothing twice.
    const QScopedValueRollback own(m_ownChange, true);
    for (int s = 0; s < 4; ++s) {
        const bool on = (s == 0 && substitute) || enable[size_t(s)];
        w.chkBrowse[size_t(s)]->setChecked(on);
        w.chkBrowse[size_t(s)]->setVisible(on);
        graph.SampleVisible(s, on);
    }
    if (graphMode()) {
        w.chkBrowse[5]->show();
        w.chkBrowse[6]->show();
    }
}

void LogBrowsePage::fillAlarmGraph()
{
    uclTvqGraph &graph = *w.tvqGraph;
    const clsAlarm &log = m_sel.Alarm();
    const auto &colors = Settings().GraphColors;
    const GraphSlots gs(log);
    const auto &enable = gs.enable;
    const auto &point = gs.point;
    const auto &full = gs.full;
    const float ratio0 = gs.ratio0;
    for (int s = 0; s < 4; ++s) {
        w.chkBrowse[size_t(s)]->setText(modGasCommon::GasTitle(log, s));
        SetBoxColour(w.chkBrowse[size_t(s)], colors[size_t(s)]);
        graph.AddSample(SeriesName(log.GasListInfo(s, 0).toString()), colors[size_t(s)],
                        QLatin1Char('#') + modGasCommon::PointFormat(point[size_t(s)]), full[size_t(s)]);
        graph.EventVisible(s, w.chkBrowse[5]->isChecked());
    }
    graph.TitleTop(ResText(5602, log.GasBaseInfo(0).toString()) + QStringLiteral(" - ") + ResText(5625));
    graph.TitleBottom(BottomTitle(log.DateTimes(0), log.DateTimes(qint16(log.DataCount() - 1))));
    graph.FormatX(QStringLiteral("hh:nn:ss"));
    const qint16 count = log.DataCount();
    for (qint16 i = 0; i < count && i <= graph.MaxSamples(); ++i) {
        graph.valueX(i, log.DateTimes(i));
        for (int s = 0; s < 4; ++s) {
            const float v = log.Value(qint16(s), i);
            const float x = log.Value(4, i);
            float y = kGap;
            if (v >= full[size_t(s)] && enable[size_t(s)]) {
                if (s == 0 && x > 0 && x <= full[4])
                    // Without a ratio to convert by, slot 0 stays at its full scale.
                    y = ratio0 > 0 ? x * 1000000.0f / ratio0 : Rounded(full[0], point[0]);
                else
                    y = Rounded(full[size_t(s)], point[size_t(s)]);
            } else if (v > float(Code::NoData)) {
                y = Rounded(v, point[size_t(s)]);
            }
            graph.valueY(s, i, y);
        }
    }
    graph.SampleCount(count);
    const QScopedValueRollback own(m_ownChange, true);
    for (int s = 0; s < 4; ++s) {
        w.chkBrowse[size_t(s)]->setChecked(enable[size_t(s)]);
        w.chkBrowse[size_t(s)]->setVisible(enable[size_t(s)]);
        graph.SampleVisible(s, enable[size_t(s)]);
    }
    if (graphMode()) {
        w.chkBrowse[5]->show();
        w.chkBrowse[6]->show();
    }
    if (count > 361) {
        graph.EventFlag(kSharedMarks, 360, QStringLiteral("Alarm"));
        graph.EventVisible(kSharedMarks, w.chkBrowse[5]->isChecked());
    }
}

} // namespace browse
