#pragma once
#include "foundation/modDate.h"
#include "graph/GraphModel.h"

#include <QList>

#include <initializer_list>
#include <vector>

// Small helpers that fill a graph the way its hosts do.
namespace graphtest {

inline double baseDate()
{
    return modDate::MakeDate(2026, 5, 6, 7, 8, 0);
}

// X points every `step` seconds from the base date, count set.
inline void fillX(GraphModel &g, int count, int step = 60)
{
    for (int i = 0; i < count; ++i)
        g.valueX(i, modDate::AddSeconds(baseDate(), qint64(i) * step));
    g.SampleCount(qint16(count));
}

inline void fillY(GraphModel &g, int series, std::initializer_list<float> values)
{
    int i = 0;
    for (float v : values)
        g.valueY(series, i++, v);
}

// One series "CO" over one X point a minute, holding `values`.
inline void oneSeries(GraphModel &g, const QList<float> &values, const QString &format = QString(), float fullScale = 10)
{
    g.AddSample(QStringLiteral("CO"), 0, format, fullScale);
    fillX(g, int(values.size()));
    for (int i = 0; i < values.size(); ++i)
        g.valueY(0, i, values[i]);
}

// Text measured as 60 twips a character and 180 twips a line.
inline GraphMetrics fakeMetrics(float width = 9000, float height = 6000)
{
    GraphMetrics m;
    m.surfaceWidth = width;
    m.surfaceHeight = height;
    m.textWidth = [](const QString &s) { return 60.0f * float(s.size()); };
    m.textHeight = [](const QString &s) { return 180.0f * float(s.count(QLatin1Char('\n')) + 1); };
    return m;
}

} // namespace graphtest
