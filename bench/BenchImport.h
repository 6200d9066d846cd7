#pragma once
#include <QString>

// The import of a generated detector image (support/SiteImages.h) through
// the program's own image import, for the benchmarks.
namespace benchimages {

// Imports the image file as the program does after a download (the seven
// imports in their order, in one import batch) for the detector's
// instrument. True when every import was clean. *walkSeconds (when given)
// receives the time the walks of the image took.
bool ImportImage(const QString &imagePath, int detector, double *walkSeconds = nullptr);

} // namespace benchimages
