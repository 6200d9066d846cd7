#include "logs/snapshot_history/clsHistorys.h"

using modBinaryDump::ByteAt;

void clsHistorys::parseBlock(clsHistory &record, const QByteArray &block)
{
    qint32 p = 0;
    record.SetHeader(block, p);
    p += 2; // the two bytes behind the kind byte are not used
    for (;;) {
        // A read past byte 255 throws: entries must end inside the block.
        if (ByteAt(block, p) == 0xEE && ByteAt(block, p + 1) == 0xEE)
            p += 2;
        if (ByteAt(block, p) == 0xFF)
            return;
        record.SetData(block, p);
    }
}
