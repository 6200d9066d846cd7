#pragma once
#include "link/modBinaryDump.h"
#include "logs/events/clsEventCollections.h"
#include "logs/snapshot_history/clsHistorys.h"
#include "logs/snapshot_history/clsSnapShots.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"

#include <QByteArray>

#include <cstring>

// The seven log collections of a memory image and the region each walks.
namespace kmfuzz {

enum Kind { IntervalTrends, AlarmTrends, AlarmEvents, TroubleEvents, PowerEvents, SnapShots, Histories, KindCount };

struct Region {
    const char *name;
    qint32 first;
    qint32 size;
};

inline constexpr Region Regions[KindCount] = {
    {"intervals", 0x40000, 0x10000},      {"alarms", 0x10000, 0x1E000},   {"alarm_events", 0x50000, 0x10000},
    {"trouble_events", 0x60000, 0x10000}, {"power_events", 0x00000, 0x10000}, {"snapshots", 0x30000, 0x10000},
    {"histories", 0x70000, 0x10000},
};

// A blank image with the bytes laid into the region of kind (cut to its
// size). The image shares one buffer that lives for the whole run: a fresh
// 512 KB buffer per run costs more than the walk itself under the sanitizers.
// The image must be gone before the next call.
inline modBinaryDump::Image ImageWith(Kind kind, const uint8_t *data, size_t size)
{
    static QByteArray buffer(modBinaryDump::ImageSize, char(0xFF));
    static qint32 dirty = 0; // bytes of the region the last call wrote
    const Region &r = Regions[kind];
    const qint32 n = qint32(qMin(size, size_t(r.size)));
    char *region = buffer.data() + r.first;
    std::memcpy(region, data, size_t(n));
    if (dirty > n)
        std::memset(region + n, 0xFF, size_t(dirty - n));
    dirty = n;
    return modBinaryDump::Image(buffer);
}

// Calls f with a fresh collection of kind.
template <typename F>
void WithCollection(Kind kind, F &&f)
{
    switch (kind) {
    case IntervalTrends: { clsIntervals c; f(c); break; }
    case AlarmTrends: { clsAlarms c; f(c); break; }
    case AlarmEvents: { clsAlarmEvents c; f(c); break; }
    case TroubleEvents: { clsTroubleEvents c; f(c); break; }
    case PowerEvents: { clsPowerEvents c; f(c); break; }
    case SnapShots: { clsSnapShots c; f(c); break; }
    case Histories: { clsHistorys c; f(c); break; }
    case KindCount: break;
    }
}

} // namespace kmfuzz
