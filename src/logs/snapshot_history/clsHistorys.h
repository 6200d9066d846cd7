#pragma once
#include "logs/snapshot_history/RegionLogCollection.h"
#include "logs/snapshot_history/clsHistory.h"

// The calibration and bump-test histories of one memory image: one record
// per history block (0x70000..0x7FFFF) that begins EE EE, keyed " L" and the
// block's address, lowest address first.
class clsHistorys : public RegionLogCollection<clsHistory> {
protected:
    qint32 firstBlock() const override { return 0x70000; }
    qint32 lastBlock() const override { return 0x7FF00; }
    // The header, then the entries up to the byte FF; a marker pair among
    // them is stepped over. A block whose entries are not closed by FF, at
    // byte 255 at the latest, is broken.
    void parseBlock(clsHistory &record, const QByteArray &block) override;
};
