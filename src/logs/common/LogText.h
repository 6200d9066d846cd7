#pragma once
#include "logs/common/clsLogRecord.h"

#include <QString>

// Pieces shared by the text listing roads of every log kind: a log taken in
// as lines of a text listing instead of from the memory image.
namespace logtext {

// The line without characters below 32 or above 127.
QString FilterPrintable(const QString &line);
// Characters at 1-based position pos, count long ("" beyond the end).
QString At(const QString &line, int pos, int count);
// A plain number (blanks around it allowed).
bool Number(const QString &text, double *value = nullptr);

// The gas-table line of gas slots 3 and 4; false when an entry's numbers are bad.
bool GasTableLine(const QString &line, bool take, LogHeader &h);
// Appends one line to the serial log of the start folder.
void SetSerialLog(const QString &text);

} // namespace logtext
