#pragma once
#include "link/modBinaryDump.h"

#include <QString>

// A log collection that takes its logs out of a memory image file. The link's
// image reader hands the downloaded image to each collection in turn.
class ImageLogReader {
public:
    virtual ~ImageLogReader() = default;
    // Walks the collection's region of the image file; true when the walk ran
    // to its end, false when the file could not be read or an error stopped it
    // (the logs taken before the error stay in the collection).
    virtual bool ReadBinaryLog(const QString &imagePath) = 0;
};

// The file road of a collection that also walks an image in memory: loads
// the image file and hands it to logs.ReadBinaryLog(image); a file that
// cannot be read goes to the collection's MessageString.
template <typename Logs>
bool ReadImageFile(Logs &logs, const QString &imagePath)
{
    modBinaryDump::Image image;
    QString why;
    if (!image.Load(imagePath, &why)) {
        logs.setMessageString(why);
        return false;
    }
    return logs.ReadBinaryLog(image);
}
