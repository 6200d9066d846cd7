#pragma once
#include "link/modBinaryDump.h"
#include "logs/events/EventLogCollection.h"
#include "logs/events/clsAlarmEvent.h"
#include "logs/events/clsPowerEvent.h"
#include "logs/events/clsTroubleEvent.h"

// The alarm-event or trouble-event logs of one memory image: one record per
// 256-byte block of the region that begins EE EE, keyed by the block's
// address and " L".
template <typename Record>
class GasEventLogs : public EventLogCollection<Record> {
public:
    // Walks the region block by block. Every block is read: a block that
    // cannot be taken apart is reported and the walk goes on with the next.
    // False when the image file cannot be read or a block was bad (the logs
    // of the good blocks stay in the collection; MessageString says why).
    bool ReadBinaryLog(const QString &imagePath) override;
    // The same walk on an image already in memory.
    bool ReadBinaryLog(const modBinaryDump::Image &image);

    // A line of a text listing; true when it is accepted. In a test pass
    // (TestFlag) the line is only checked and a refused one added to FailLine.
    bool SetDatas(const QString &vData, bool TestFlag);

protected:
    virtual qint32 RegionStart() const = 0;
};

class clsAlarmEvents : public GasEventLogs<clsAlarmEvent> {
public:
    QString KindName() const override { return QStringLiteral("Alarm Events"); }

protected:
    qint32 RegionStart() const override { return 0x50000; }
};

class clsTroubleEvents : public GasEventLogs<clsTroubleEvent> {
public:
    QString KindName() const override { return QStringLiteral("Trouble Events"); }

protected:
    qint32 RegionStart() const override { return 0x60000; }
};

// The power events of one memory image: one record per 256-byte block of
// the power-event region that does not begin FF FF.
class clsPowerEvents : public EventLogCollection<clsPowerEvent> {
public:
    QString KindName() const override { return QStringLiteral("Power Events"); }
    bool ReadBinaryLog(const QString &imagePath) override;
    bool ReadBinaryLog(const modBinaryDump::Image &image);
    bool SetDatas(const QString &vData, bool TestFlag);
};
