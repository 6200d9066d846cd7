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

// A blank image with the bytes laid into the region of kind (cut to its size).
inline QByteArray ImageWith(Kind kind, const uint8_t *data, size_t size)
{
    QByteArray image(modBinaryDump::ImageSize, char(0xFF));
    const Region &r = Regions[kind];
    std::memcpy(image.data() + r.first, data, qMin(size, size_t(r.size)));
    return image;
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
