#include "logs/snapshot_history/clsSnapShots.h"

void clsSnapShots::parseBlock(clsSnapShot &record, const QByteArray &block)
{
    qint32 p = 0;
    record.SetHeader(block, p);
    p += 2; // the two bytes behind the mode byte are not used
    record.SetData(block, p);
}
