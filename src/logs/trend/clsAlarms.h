#pragma once
#include "link/ImageLogReader.h"
#include "logs/trend/LogCollection.h"
#include "logs/trend/clsAlarm.h"

// The alarm-trend logs of one memory image.
class clsAlarms : public LogCollection<clsAlarm>, public ImageLogReader {
public:
    // Walks the alarm-trend ring sector by sector; one record per sector that
    // begins EE EE, keyed by its address and " L". False when the image cannot
    // be read, the ring holds no log, or an error stopped the walk.
    bool ReadBinaryLog(const QString &imagePath) override;
};
