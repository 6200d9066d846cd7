#pragma once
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
