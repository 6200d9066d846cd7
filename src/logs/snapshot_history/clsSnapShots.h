#pragma once
#include "logs/snapshot_history/RegionLogCollection.h"
#include "logs/snapshot_history/clsSnapShot.h"

// The snapshots and leak checks of one memory image: one record per block of
// the snapshot region (0x30000..0x3FFFF) that begins EE EE, keyed " L" and
// the block's address, lowest address first.
class clsSnapShots : public RegionLogCollection<clsSnapShot> {
protected:
    qint32 firstBlock() const override { return 0x30000; }
    qint32 lastBlock() const override { return 0x3FF00; }
    void parseBlock(clsSnapShot &record, const QByteArray &block) override;
};
