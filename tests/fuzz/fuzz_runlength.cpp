// The run-length decoder of trend data in text listings.
#include "foundation/modRunLength.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString words = modRunLength::DecodeRunLength(QString::fromLatin1(kmfuzz::Bytes(data, size)));
    // Every decoded value is a four-character word of capital hexadecimal digits, so the length
    // must be a multiple of four and no other character may appear.
    KM_FUZZ_CHECK(words.size() % 4 == 0);
    for (QChar c : words)
        KM_FUZZ_CHECK((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
    return 0;
}
