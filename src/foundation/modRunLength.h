#pragma once
#include <QString>

// The run-length text form of trend data: a stream of 16-bit words written
// with printable characters only. Pairs of characters carry one byte as two
// hexadecimal digits, single symbol characters the most common bytes, and
// count characters repeat the next complete word.
namespace modRunLength {

// The byte of a symbol character (codes 32..47), or -1 when it has none.
int RunLengthSymbol(int code);

// Decodes the whole text into upper-case hexadecimal text, four digits per
// word. Control characters and codes above 127 are skipped, as is a pair
// character without a valid second digit; digits left over at the end
// (fewer than four) are dropped.
QString DecodeRunLength(const QString &text);

} // namespace modRunLength
