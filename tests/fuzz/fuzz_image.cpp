// One memory-image collection (KM_FUZZ_KIND): the input is laid into the
// region the collection walks inside an otherwise blank image, and the walk
// runs on it (on the image in memory; the file road only adds the load).
#include "fuzz/FuzzCommon.h"
#include "fuzz/ImageRegions.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kmfuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr auto kind = kmfuzz::Kind(KM_FUZZ_KIND);
    const modBinaryDump::Image image = kmfuzz::ImageWith(kind, data, size);
    kmfuzz::WithCollection(kind, [&](auto &logs) {
        logs.setModelName(QStringLiteral("KM-7160"));
        logs.ReadBinaryLog(image);
    });
    return 0;
}
