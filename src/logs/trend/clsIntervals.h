#pragma once
#include "link/ImageLogReader.h"
#include "link/modBinaryDump.h"
#include "logs/common/LogCollection.h"
#include "logs/trend/clsInterval.h"

// The interval-trend logs of one memory image (bar-hole trends among them).
class clsIntervals : public LogCollection<clsInterval>, public ImageLogReader {
public:
    // Walks the interval-trend ring and adds one record per log head, keyed
    // by the head's image address and " L". The ring is read as one run of
    // bytes across its pages and its wrap. A block is judged by the ring's
    // structure, never by the values its fields would give read as a head
    // or as records: a log is a head, its data blocks and its trailer, and a
    // block is taken for a head only where what follows agrees with its gas
    // list, however far on the block that decides lies. A log's data ends in
    // its own trailer or at the next head that what follows agrees with; a
    // log cut off (no trailer) keeps what it holds. Data before the ring's
    // first head (the rest of a log written over) passes quietly. A record
    // is its log's data by its layout, whatever status its index names.
    // False when the image cannot be read, the ring holds no log, or
    // something was reported in MessageString, each with its cause: a block
    // that fits a head and data alike where nothing tells them apart, or
    // neither; data
    // or a trailer of no log; records of a gas their log does not list; a
    // record cut by its page's end; bytes after a page's erased end or that
    // begin no block; a block whose fields cannot be taken. The logs around
    // such a place are kept.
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
