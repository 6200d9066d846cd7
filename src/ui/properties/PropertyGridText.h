#pragma once
#include <QColor>
#include <QString>
#include <QVariant>

namespace snaprows {
class ColumnReader;
}

// Cell texts of the property grid's layouts. A Null field shows as an empty
// text; every layout has its own unit rule, so each is named for its layout.
namespace PropertyGridText {

// Back colour of the gas-title cells of a Property/Value layout.
inline const QColor GasTitleShade{224, 224, 224};

// True for a text that reads as a number ("12.5"), not for "-----", "OVER",
// a state word or a date.
bool IsPlainNumber(const QString &text);

// The date column in the general date form; empty when Null.
QString DateText(const snaprows::ColumnReader &r, const QString &column);
QString DateText(const QVariant &date);
// The date column as a serial; NaN when Null (an event date's "no date").
double DateOrNaN(const snaprows::ColumnReader &r, const QString &column);

// Title of slot 0..4 from the Gas<n>Name, Unit, Full and Point columns of r;
// a Null full scale leaves the number out, Null decimals count as 0.
QString GasTitle(const snaprows::ColumnReader &r, int slot);

// A bump-test reading: the value text, a blank and the record's unit, the
// unit left out (the blank kept) for -101.
QString BumpReadingText(const QVariant &value, qint16 decimals, const QString &unit);
// "-----" when the Before value is -101, else PASS (2), FAIL (1) or "-----".
QString JudgeText(const QVariant &before, const QVariant &judge);
// A calibration reading: the value text against the whole full scale
// ("OVER" outside 0..full), a blank and the unit after a number only.
QString CalReadingText(const QVariant &value, qint16 decimals, qint64 fullScale, const QString &unit);
// A reading shown against its full scale: "-----" when disabled, else the
// value text or "OVER" (no unit).
QString ReadingText(bool enabled, float value, qint16 decimals, float fullScale);
// A level or statistic without over-range test: "-----" when disabled.
QString LevelText(bool enabled, float value, qint16 decimals);

} // namespace PropertyGridText
