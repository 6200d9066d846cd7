#pragma once
// Reads a random ring (RandomRings.h) through the interval-trend walk and
// compares every log with what was built: its samples, events, statistics
// and end date. Used by the walk's tests and by the program that runs many
// rings (bench/bench_random_rings).
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modTrendFile.h"
#include "link/modBinaryDump.h"
#include "logs/trend/clsIntervals.h"
#include "support/RandomRings.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>

namespace randomrings {

struct Outcome {
    int built = 0;  // logs the ring holds
    int lost = 0;   // logs not found, or found with other contents
    int madeUp = 0; // logs found where none was built
    bool reported = false;
    QString message;
    QStringList faults; // what differed, one line a log
};

// What differs between the log read and the log built; empty when nothing.
inline QString Differences(const Log &built, const clsInterval &read)
{
    const double dates = modBinaryDump::BytesToDate(built.date, 0);
    if (read.GasBaseInfo(2).toDouble() != dates)
        return QStringLiteral("start date");
    const QByteArray &trend = read.TrendData();
    for (int g = 0; g < 5; ++g) {
        const QList<quint16> &words = built.samples[size_t(g)];
        if (read.SampleCounter(g) != words.size())
            return QStringLiteral("%1 samples of slot %2 instead of %3").arg(read.SampleCounter(g)).arg(g).arg(words.size());
        for (qsizetype c = 0; c < words.size(); ++c) {
            const qsizetype at = c * modTrendFile::RecordSize + 8 + 4 * g;
            if (at + 4 > trend.size())
                return QStringLiteral("sample %1 of slot %2 missing").arg(c).arg(g);
            const float stored = qFromLittleEndian<float>(trend.constData() + at);
            const float expected = modTrendFile::EncodeTrendValue(
                DecodeValueWord(quint8(words[c] >> 8), quint8(words[c] & 0xFF), built.point[size_t(g)]));
            if (stored != expected && !(std::isnan(stored) && std::isnan(expected)))
                return QStringLiteral("sample %1 of slot %2").arg(c).arg(g);
        }
    }
    // The event rows as the record keeps them: events of one time share a
    // row where their slot is still free, and an event whose status index
    // names none keeps its row with no status (-101) on its slot.
    using Row = std::pair<qint64, std::array<int, 5>>;
    QList<Row> want, got;
    for (const Event &e : built.events) {
        const int code = modGasCommon::IndexToStatusCode(QString::number(e.statusIndex));
        qsizetype row = -1;
        for (qsizetype r = want.size() - 1; r >= 0 && row < 0; --r)
            if (want[r].first == e.seconds && want[r].second[size_t(e.slot)] == -101)
                row = r;
        if (row < 0) {
            want << Row{e.seconds, {-101, -101, -101, -101, -101}};
            row = want.size() - 1;
        }
        want[row].second[size_t(e.slot)] = code;
    }
    for (qint32 r = 0; r < read.EventCount(); ++r) {
        Row row{std::llround((read.EventDateTimes(r) - dates) * 86400.0), {}};
        for (int s = 0; s < 5; ++s)
            row.second[size_t(s)] = int(read.GasEvent(qint16(s), r).toFloat());
        got << row;
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    if (want != got)
        return QStringLiteral("%1 event rows instead of %2").arg(got.size()).arg(want.size());
    if (!built.closed)
        return {};
    auto dateOf = [](const QByteArray &d) {
        return quint8(d.at(0)) == 0xDD && quint8(d.at(1)) == 0xDD ? modDate::EmptyImageDate
                                                                    : modBinaryDump::BytesToDate(d, 0);
    };
    for (const Statistic &st : built.statistics) {
        const int point = built.point[size_t(st.slot)];
        auto value = [point](quint16 w) { return DecodeValueWord(quint8(w >> 8), quint8(w & 0xFF), point); };
        auto info = [&](int index) { return read.GasListInfo(qint16(st.slot), qint16(index)); };
        if (info(7).toFloat() != value(st.avr) || info(5).toFloat() != value(st.max) ||
            info(6).toFloat() != value(st.min) || info(8).toDouble() != dateOf(st.maxDate) ||
            info(9).toDouble() != dateOf(st.minDate))
            return QStringLiteral("statistics of slot %1").arg(st.slot);
    }
    if (read.GasBaseInfo(3).toDouble() != dateOf(built.last))
        return QStringLiteral("end date");
    return {};
}

// Walks the ring's image and compares.
inline Outcome Check(const Ring &ring)
{
    Outcome o;
    clsIntervals logs;
    o.reported = !logs.ReadBinaryLog(modBinaryDump::Image(ring.image));
    o.message = logs.MessageString();
    o.built = int(ring.logs.size());
    int found = 0;
    for (const Log &log : ring.logs) {
        const QString key = QStringLiteral("%1 L").arg(log.address);
        const clsInterval *read = logs.Item(key);
        if (!read) {
            ++o.lost;
            o.faults << QStringLiteral("%1: not found (%2)").arg(key, log.shapes.join(QStringLiteral(", ")));
            continue;
        }
        ++found;
        const QString why = Differences(log, *read);
        if (!why.isEmpty()) {
            ++o.lost;
            o.faults << QStringLiteral("%1: %2 (%3)").arg(key, why, log.shapes.join(QStringLiteral(", ")));
        }
    }
    o.madeUp = logs.Count() - found;
    return o;
}

} // namespace randomrings
