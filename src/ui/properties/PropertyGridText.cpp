/*
 * Turns snapshot-row columns and live instrument readings into the strings shown in property grid
 * cells. The reader-based overloads pull a column from a snaprows::ColumnReader and hand it to the
 * QVariant or plain-value formatters. Those formatters leave number formatting and over-range
 * marking to modGasCommon and date formatting to modDate. No state is kept between calls.
 */
#include "ui/properties/PropertyGridText.h"

#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "logs/snapshot_history/StoredRows.h"

#include <limits>

namespace PropertyGridText {

using snaprows::GasColumn;

bool IsPlainNumber(const QString &text)
{
    bool ok = false;
    // Only the ok flag from ParseNumber is used; the parsed value is thrown away.
    modNumber::ParseNumber(text, &ok);
    return ok;
}

QString DateText(const QVariant &date)
{
    bool ok = false;
    const double d = date.toDouble(&ok);
    // A value that is not Null but does not convert to double also gives an empty text, rather
    // than a date built from 0.
    return date.isNull() || !ok ? QString() : modDate::GeneralDate(d);
}

QString DateText(const snaprows::ColumnReader &r, const QString &column)
{
    return DateText(r.value(column));
}

double DateOrNaN(const snaprows::ColumnReader &r, const QString &column)
{
    // The quiet NaN is passed to r.number as its fallback, so the caller gets NaN instead of a
    // real serial such as 0.
    return r.number(column, std::numeric_limits<double>::quiet_NaN());
}

QString GasTitle(const snaprows::ColumnReader &r, int slot)
{
    // Full is read as a QVariant rather than through r.number so that Null can be told apart from
    // 0 and passed on as -1.
    const QVariant full = r.value(GasColumn(slot, "Full"));
    return modGasCommon::GasTitleText(r.text(GasColumn(slot, "Name"), {}), r.text(GasColumn(slot, "Unit"), {}),
                                      full.isNull() ? -1.0f : full.toFloat(),
                                      qint16(r.number(GasColumn(slot, "Point"), 0)));
}

QString BumpReadingText(const QVariant &value, qint16 decimals, const QString &unit)
{
    if (value.isNull())
        return {};
    const float v = value.toFloat();
    const QString text = modGasCommon::ValueToText(v, decimals) + QLatin1Char(' ');
    // The check runs on the float-converted value, so a stored no-data code still matches after
    // conversion from the column's type.
    return v == float(modGasCommon::Code::NoData) ? text : text + unit;
}

QString JudgeText(const QVariant &before, const QVariant &judge)
{
    // A no-data Before value wins over any judge code; a Null judge, or a code other than 1 or 2,
    // also falls through to the absent text.
    if (!before.isNull() && before.toFloat() == float(modGasCommon::Code::NoData))
        return modGasCommon::AbsentText;
    if (!judge.isNull()) {
        if (judge.toLongLong() == 2)
            return QStringLiteral("PASS");
        if (judge.toLongLong() == 1)
            return QStringLiteral("FAIL");
    }
    return modGasCommon::AbsentText;
}

QString CalReadingText(const QVariant &value, qint16 decimals, qint64 fullScale, const QString &unit)
{
    if (value.isNull())
        return {};
    const QString text =
        modGasCommon::ValueOrOver(modGasCommon::ValueToText(value.toFloat(), decimals), float(fullScale));
    // The full scale arrives as qint64 and is narrowed to float before ValueOrOver compares
    // against it.
    return IsPlainNumber(text) ? text + QLatin1Char(' ') + unit : text;
}

QString ReadingText(bool enabled, float value, qint16 decimals, float fullScale)
{
    if (!enabled)
        return modGasCommon::AbsentText;
    // Unlike LevelText, this passes the text through the over-range check against fullScale.
    return modGasCommon::ValueOrOver(modGasCommon::ValueToText(value, decimals), fullScale);
}

QString LevelText(bool enabled, float value, qint16 decimals)
{
    return enabled ? modGasCommon::ValueToText(value, decimals) : modGasCommon::AbsentText;
}

} // namespace PropertyGridText
