#pragma once
#include "support/DetectorEmulator.h"

#include <QTest>

namespace kmtest {

// Two well-formed frames nobody asked for (38 bytes): what another device on
// the line puts before a block's answer.
inline QByteArray TwoStrayFrames()
{
    return DetectorEmulator::Frame("XP,R,00003") + DetectorEmulator::Frame("XP,R,00003");
}

// The rows of a table of stray frames before the last block: the fast and
// the complete download, the block's tail 1, 5 and 30 ms late.
inline void AddStrayTailRows()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("lateMs");
    for (const bool complete : {false, true}) {
        for (const int ms : {1, 5, 30})
            QTest::addRow("%s download, tail %d ms late", complete ? "complete" : "fast", ms) << complete << ms;
    }
}

} // namespace kmtest
