// The tokenizer. The input's first three lines give the delimiters, quote and
// comment characters; every further line is split by the same object, as the
// settings reader reuses one.
#include "foundation/clsToken.h"
#include "fuzz/FuzzCommon.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = QString::fromLatin1(kmfuzz::Bytes(data, size)).split(QLatin1Char('\n'));
    clsToken tok;
    tok.ClearDelimiters();
    tok.ClearStrings();
    tok.ClearComments();
    tok.AddDelimiters(lines.value(0));
    tok.AddStrings(lines.value(1));
    tok.AddComments(lines.value(2));
    for (qsizetype n = 3; n < lines.size(); ++n) {
        try {
            tok.SetSource(lines[n]);
        } catch (const std::out_of_range &) {
            continue; // more tokens than slots: refused as documented
        } catch (const std::overflow_error &) {
            continue;
        }
        KM_FUZZ_CHECK(tok.TokenCount() >= 0 && tok.TokenCount() <= clsToken::SlotCount);
        qsizetype chars = 0;
        for (int i = 0; i < tok.TokenCount(); ++i)
            chars += tok.Tokens(i).size();
        // Tokens are cut from the line: together never longer than it.
        KM_FUZZ_CHECK(chars <= lines[n].size());
    }
    return 0;
}
