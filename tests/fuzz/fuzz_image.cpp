// One memory-image collection (KM_FUZZ_KIND): the input is laid into the
// region the collection walks inside an otherwise blank image, and the walk
// runs on it.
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
    static const QString path = QDir(kmfuzz::Scratch()).filePath(QStringLiteral("KM7160.DAT"));
    kmfuzz::WriteFile(path, kmfuzz::ImageWith(kind, data, size));
    kmfuzz::WithCollection(kind, [&](auto &logs) {
        logs.setModelName(QStringLiteral("KM-7160"));
        logs.ReadBinaryLog(path);
    });
    return 0;
}
