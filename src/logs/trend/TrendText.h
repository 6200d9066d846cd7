#pragma once
#include "logs/common/LogText.h"

#include <QList>
#include <QString>

// Pieces shared by the text listing road of the trend logs: a log taken in
// as lines of a text listing instead of from the memory image.
namespace trendtext {

// The header line of a listing (date at 5-10, time at 11-16, interval at
// 17-20) into h when take is set; false when a field is bad.
bool HeaderLine(const QString &line, bool take, LogHeader &h);
// Sample words of a continuation line, in order.
QList<quint16> SampleWords(const QString &line);
// A sample word as a value of gas slot g: FEFE -118, FFFF -101, a gas
// without a name -101, else word / 10^Point, less Full for slot 4.
float SampleValue(const LogHeader &h, int g, quint16 word);
// Names and FolderID of a log whose header the listing gave.
void NameLog(LogHeader &h, const QString &prefix);

} // namespace trendtext
