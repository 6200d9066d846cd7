#pragma once
#include <QString>

// Eight hexadecimal digits as the bit pattern of a single-precision number,
// most significant byte first ("40490FDB" is 3.1415927).
namespace modHexSingle {

// ok is false for a text of 6 characters or fewer or a pair that is not hex.
float HexToSingle(const QString &text, bool *ok);

} // namespace modHexSingle
