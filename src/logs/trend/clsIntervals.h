#pragma once
#include "link/ImageLogReader.h"
#include "link/modBinaryDump.h"
#include "logs/common/LogCollection.h"
#include "logs/trend/clsInterval.h"

// The interval-trend logs of one memory image (bar-hole trends among them).
class clsIntervals : public LogCollection<clsInterval>, public ImageLogReader {
public:
    // Walks the interval-trend ring and adds one record per log header, keyed
    // by the header's image address and " L". A block with a header's kind
    // byte is told from a data block by its structure, never by what its
    // texts or date hold: a header is taken whatever bytes its IDs, serial
    // number, gas names and date hold. Data met while no log is open is
    // passed over with its page. False when the image cannot be read, the
    // ring holds no log, a broken block stopped the walk (the logs taken
    // before it stay), or a block was neither header nor data (reported in
    // MessageString; the logs around it are kept).
    bool ReadBinaryLog(const QString &imagePath) override;
    // The same walk on an image already in memory.
    bool ReadBinaryLog(const modBinaryDump::Image &image);

    // Takes one line of a text listing of the logs (a road the download does
    // not use). With testFlag set the line is only checked and a rejected one
    // is added to FailLine. False when the line is rejected.
    bool SetDatas(const QString &vData, bool testFlag, const QString &modelName = QString());

private:
    QString m_lastId;
    QString m_lastCode;
};
