#pragma once
#include "link/ImageLogReader.h"
#include "link/modBinaryDump.h"
#include "logs/common/LogCollection.h"
#include "logs/trend/clsAlarm.h"

// The alarm-trend logs of one memory image.
class clsAlarms : public LogCollection<clsAlarm>, public ImageLogReader {
public:
    // Walks the alarm-trend ring sector by sector; one record per sector that
    // begins EE EE, keyed by its address and " L". False when the image cannot
    // be read, the ring holds no log, or an error stopped the walk.
    bool ReadBinaryLog(const QString &imagePath) override;
    // The same walk on an image already in memory.
    bool ReadBinaryLog(const modBinaryDump::Image &image);

    // Takes one line of a text listing of the logs (a road the download does
    // not use). With testFlag set the line is only checked and a rejected one
    // is added to FailLine. False when the line is rejected.
    bool SetDatas(const QString &vData, bool testFlag);

private:
    QString m_lastId;
    QString m_lastCode;
};
