#pragma once
#include <QString>
#include <QtGlobal>

// Number rules shared by every layer: whole numbers round half to even, and a
// single-precision value is stored as its 7-significant-digit text value.
namespace modNumber {

// Nearest whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
// Beyond the 64-bit range it gives the nearest limit; NaN gives 0.
qint64 RoundHalfEven(double v);

// A single as it is stored and shown: rounded to 7 significant digits,
// so 12.3f is 12.3 and not 12.30000019.
double StoreSingle(float v);

// The single's text with at most 7 significant digits ("12.3", "-101").
QString SingleText(float v);

// Parses a number written with "." or "," as decimal separator; ok is false
// for anything that is not a plain number.
double ParseNumber(const QString &text, bool *ok);

} // namespace modNumber
