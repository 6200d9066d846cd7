#pragma once
#include <QString>

class clsLogRecord;

// Cell texts shared by the printed log heads and history tables.
namespace printcells {
// The text followed by a blank and the unit when it reads as a number.
QString WithUnit(const QString &text, const QString &unit);
// A reading of a slot: its text by the slot's decimals, "OVER" outside
// 0..full scale, with the unit when it is a number.
QString ReadingText(const clsLogRecord &record, int slot, float value);
} // namespace printcells
