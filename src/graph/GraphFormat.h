#pragma once
#include <QColor>
#include <QString>
#include <QtGlobal>

// Text and colour helpers of the trend graph: the date and number patterns of
// its labels and readout, and colours given as 0x00BBGGRR (red in the low byte).
namespace GraphFormat {

// A day serial in a pattern of "yyyy", "yy", "mm" (month), "dd", "hh" (24-hour
// clock), "nn" (minute) and "ss", two digits each; every other character stands
// as it is ("mm/dd hh:nn:ss" gives "05/06 07:08:09").
QString FormatDate(double serial, const QString &pattern);

// A number in a pattern such as "#0.0" or "##0.0": "0" a digit always shown,
// "#" a digit shown when significant, "." the decimal point; the value is
// rounded to the digits shown. An empty pattern gives the plain number text.
QString FormatNumber(double value, const QString &pattern);

// The colour moved from `second` towards `first` by `ratio` (1 gives `first`,
// 0 gives `second`), each component rounded half to even.
quint32 BlendColor(quint32 first, quint32 second, float ratio);

QColor ToQColor(quint32 color);
quint32 FromRgb(int red, int green, int blue);

} // namespace GraphFormat
