/*
 * Builds the plain-text export of one browsed log: title and header lines, a table of per-gas
 * statistics or alarm levels, then one numbered line per record. BuildLogExportText chooses a
 * writer from the log's type code. ExportLog says which log object it points at, and ExportFormat
 * supplies the separator, unit columns, %LEL conversion and debug mode. Each writer appends
 * through a Lines accumulator, which quotes fields with ExportField and ends every line with CR
 * LF. Slot records read from GasListInfo carry each gas slot's decimals, limit, ratio and unit for
 * the cell formatters.
 */
#include "ui/browse/LogExportText.h"

#include "ui/browse/EventListRows.h"
#include "ui/browse/IntervalEventRow.h"

#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "foundation/modUtilities.h"
#include "ui/browse/BrowseDatasType.h"

#include <QStringList>

#include <array>

using modMain::ResText;
namespace Code = modGasCommon::Code;

namespace browse {

namespace {

// Every line ends with CR LF, blank lines included, whatever the field separator is.
const QString kCrLf = QStringLiteral("\r\n");
// Used only by the fallback in DateText, for years the fixed-width fast path cannot write.
const QString kDatePattern = QStringLiteral("yyyy/MM/dd HH:mm:ss");

// Example: 2024-03-05 07:08:09 gives the 19 characters "2024/03/05 07:08:09", each separator
// placed at its fixed index.
QString DateText(double serial)
{
    // The fixed pattern written digit by digit: an export writes one per row.
    const QDateTime dt = modDate::ToDateTime(serial);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // put keeps only the low digits, so year 12345 would come out as "2345"; such years go through
    // modDate::Format instead.
    if (d.year() < 1000 || d.year() > 9999)
        return modDate::Format(serial, kDatePattern);
    // Exactly 19 characters with no terminator; fromLatin1 is given sizeof text, so it reads all
    // 19 and no more.
    char text[19];
    // Writes value right-aligned and zero-padded into digits characters: put(5, 3, 2) writes '0'
    // at index 5 and '3' at index 6.
    auto put = [&text](int at, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            text[at + k] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = '/';
    put(5, d.month(), 2);
    text[7] = '/';
    put(8, d.day(), 2);
    text[10] = ' ';
    put(11, t.hour(), 2);
    text[13] = ':';
    put(14, t.minute(), 2);
    text[16] = ':';
    put(17, t.second(), 2);
    return QString::fromLatin1(text, sizeof text);
}

// Callers use this to decide whether a unit follows a cell; text that modNumber::ParseNumber
// rejects gets no unit.
bool IsNumber(const QString &text)
{
    bool ok = false;
    modNumber::ParseNumber(text, &ok);
    return ok;
}

// Lines made of fields; each field is quoted only where it has to be.
class Lines {
public:
    explicit Lines(const QString &sep) : m_sep(sep) {}
    // Every field is passed through ExportField with this line's separator, so a field that
    // contains the separator is quoted rather than split.
    void line(const QStringList &fields)
    {
        for (qsizetype k = 0; k < fields.size(); ++k) {
            if (k)
                m_text += m_sep;
            m_text += ExportField(fields[k], m_sep);
        }
        m_text += kCrLf;
    }
    // A bare CR LF, used to separate the header block from the table that follows.
    void empty() { m_text += kCrLf; }
    // Returned by reference; BuildLogExportText copies the text out when it returns.
    QString &text() { return m_text; }

private:
    QString m_sep;
    QString m_text;
};

// The gas fields of one slot of the interval and alarm records.
struct Slot {
    // How present is set depends on ReadSlots' mode; HistoryText never sets it and never reads it.
    bool present = false;
    qint16 decimals = 0;
    // full is the limit passed to ValueOrOver; a positive ratio selects the " vol%" suffix and is
    // the divisor of the %LEL conversion.
    float full = -101;
    float ratio = -101;
    QString unit;
};

// Reads five slots from GasListInfo: column 3 gives decimals, 1 the limit, 15 the ratio and 4 the
// unit. With byEnable, presence is column 10 as a flag (alarm trends); otherwise a slot is present
// when column 5 differs from Code::NoData (interval trends).
template <typename Log>
std::array<Slot, 5> ReadSlots(const Log &log, bool byEnable)
{
    std::array<Slot, 5> s;
    for (int c = 0; c < 5; ++c) {
        s[size_t(c)].present = byEnable ? log.GasListInfo(c, 10).toBool()
                                        : log.GasListInfo(c, 5).toFloat() != float(Code::NoData);
        s[size_t(c)].decimals = qint16(log.GasListInfo(c, 3).toInt());
        s[size_t(c)].full = log.GasListInfo(c, 1).toFloat();
        s[size_t(c)].ratio = log.GasListInfo(c, 15).toFloat();
        s[size_t(c)].unit = log.GasListInfo(c, 4).toString();
    }
    return s;
}

// PlainText only formats with the slot's decimals; ReadingText then passes the text through
// ValueOrOver with the slot's limit.
QString PlainText(float v, const Slot &s) { return modGasCommon::ValueToText(v, s.decimals); }
QString ReadingText(float v, const Slot &s) { return modGasCommon::ValueOrOver(PlainText(v, s), s.full); }

// A level cell: the plain text with a blank and the unit behind a number.
QString LevelCell(float v, const Slot &s)
{
    // An absent slot prints the absent marker, not a number, in every level column.
    if (!s.present)
        return modGasCommon::AbsentText;
    const QString t = PlainText(v, s);
    return IsNumber(t) ? t + QLatin1Char(' ') + s.unit : t;
}

// Slots 0 and 1 always print the not-applicable text; a RawDDDD code prints the absent marker; any
// other value is a normal level cell.
QString StelTwaCell(int slot, float v, const Slot &s)
{
    if (slot < 2)
        return modGasCommon::NotApplicableText;
    if (v == float(Code::RawDDDD))
        return modGasCommon::AbsentText;
    return LevelCell(v, s);
}

// A value cell with its unit: one field, or two with the unit columns.
void AddValue(QStringList &f, const QString &v, const QString &suffix, bool unitColumns);

// Slot 4's reading in slot 0's column, with " vol%" or slot 4's own unit.
void AddSlot4Reading(QStringList &f, float x, const Slot &s4, bool unitColumns);

// A reading by the rule: its reading text and the unit of the unit mode.
void AddReading(QStringList &f, float value, const Slot &s, qint16 unitMode, bool unitColumns);

// The suffix is kept only when v parses as a number. With unit columns, "12.5" and " ppm" become
// the two fields "12.5" and " ppm"; without them they become "12.5 ppm". A non-numeric value gets
// an empty unit field, so every value still takes two fields.
void AddValue(QStringList &f, const QString &v, const QString &suffix, bool unitColumns)
{
    const QString unit = IsNumber(v) ? suffix : QString();
    if (unitColumns) {
        f << v << unit;
    } else {
        f << v + unit;
    }
}

void AddSlot4Reading(QStringList &f, float x, const Slot &s4, bool unitColumns)
{
    // A positive slot 4 ratio selects " vol%"; otherwise a blank and slot 4's own unit follow the
    // reading.
    AddValue(f, ReadingText(x, s4), s4.ratio > 0 ? QStringLiteral(" vol%") : QLatin1Char(' ') + s4.unit, unitColumns);
}

void AddReading(QStringList &f, float value, const Slot &s, qint16 unitMode, bool unitColumns)
{
    // The suffix comes from modGasCommon::UnitSuffix, which is given the unit mode, the ratio, the
    // value, the limit and the slot's unit.
    AddValue(f, ReadingText(value, s), modGasCommon::UnitSuffix(unitMode, s.ratio, value, s.full, QString(), s.unit),
             unitColumns);
}

// Writes four gas titles: the first from slot first (0 or 4), the rest from slots 1 to 3. With
// unit columns an empty field follows each of the first three titles.
void GasTitles(QStringList &f, const GasListSource &log, int first, bool unitColumns)
{
    for (int c = 0; c < 4; ++c) {
        f << modGasCommon::GasTitle(log, c == 0 ? first : c);
        if (unitColumns && c < 3)
            f << QString();
    }
}

// ---- interval and bar-hole trends

void IntervalText(clsInterval &log, bool barHole, const ExportFormat &fmt, Lines &out,
                  const std::function<void()> &eachRow)
{
    // Interval slots count as present when column 5 is not the NoData code.
    const std::array<Slot, 5> s = ReadSlots(log, false);
    // Local copy: the first statistics row clears it when slot 4 stands in for an absent slot 0,
    // which also turns off %LEL conversion for every data row after it.
    bool lel = fmt.lelConversion;
    // When base info 13 is nonzero, resource text 5674 wrapped in blanks goes between the start
    // date and text 5676.
    const QString lunch = log.GasBaseInfo(13).toInt() != 0
                              ? QLatin1Char(' ') + ResText(5674) + QLatin1Char(' ')
                              : QString();

    out.line({barHole ? QStringLiteral("KM-7160 Data Sample (Bar Hole)")
                      : QStringLiteral("KM-7160 Data Sample (Interval Trend)")});
    out.line({ResText(5604), ResText(5605)});
    out.line({ResText(5606), log.GasBaseInfo(0).toString()});
    QString period = DateText(log.GasBaseInfo(2).toDouble()) + lunch + ResText(5676);
    const double last = log.GasBaseInfo(3).toDouble();
    // The end date is appended only when it is not modDate::EmptyImageDate; otherwise the period
    // text stops after text 5676.
    if (last != modDate::EmptyImageDate)
        period += DateText(last);
    out.line({ResText(5607), period});
    out.line({ResText(5608), log.GasBaseInfo(8).toString()});
    out.line({ResText(5609), log.GasBaseInfo(7).toString()});
    out.line({ResText(5610), log.GasBaseInfo(6).toString()});
    // Bar-hole logs print dashes instead of a count. The interval count adds data and event counts
    // in 64 bits.
    if (barHole)
        out.line({QStringLiteral("-----"), QStringLiteral("-----")});
    else
        out.line({ResText(5611), QString::number(qint64(log.DataCount()) + log.EventCount())});
    out.line({ResText(5612), log.GasBaseInfo(10).toString()});

    out.line({ResText(5750), ResText(5613), ResText(5614), ResText(5663), ResText(5615), ResText(5664),
              ResText(5642), ResText(5643), ResText(5644), ResText(5645)});
    // Like LevelCell, but the value first goes through ValueOrOver with the slot's limit.
    auto statistic = [&](int c, int field) {
        if (!s[size_t(c)].present)
            return modGasCommon::AbsentText;
        const QString t = ReadingText(log.GasListInfo(c, field).toFloat(), s[size_t(c)]);
        return IsNumber(t) ? t + QLatin1Char(' ') + s[size_t(c)].unit : t;
    };
    auto dateCell = [&](int c, int valueField, int dateField) {
        if (!s[size_t(c)].present)
            return modGasCommon::AbsentText;
        return modMain::FormatEventDate(log.GasListInfo(c, valueField).toFloat(),
                                        log.GasListInfo(c, dateField).toDouble());
    };
    // Bar-hole logs get statistics rows for slots 0 and 1 only; interval logs for slots 0 to 3.
    const int statRows = barHole ? 2 : 4;
    for (int r = 0; r < statRows; ++r) {
        int a = r;
        int m = r;
        // Only the first row may switch slots. Example: slot 0 absent and slot 4 present gives a =
        // m = 4 and turns conversion off. Slot 0 present with slot 4 present and column 5 above 0
        // keeps a = 0 but takes columns 5 and 8 from slot 4 (m = 4).
        if (r == 0) {
            if (s[4].present && !s[0].present) {
                a = 4;
                lel = false;
            }
            if ((s[4].present && log.GasListInfo(4, 5).toFloat() > 0) || !s[0].present)
                m = 4;
        }
        out.line({modGasCommon::GasTitle(log, a), statistic(a, 7), statistic(m, 5), dateCell(m, 5, 8),
                  statistic(r, 6), dateCell(r, 6, 9), LevelCell(log.GasListInfo(r, 11).toFloat(), s[size_t(r)]),
                  LevelCell(log.GasListInfo(r, 12).toFloat(), s[size_t(r)]),
                  StelTwaCell(r, log.GasListInfo(r, 13).toFloat(), s[size_t(r)]),
                  StelTwaCell(r, log.GasListInfo(r, 14).toFloat(), s[size_t(r)])});
    }
    out.empty();
    // A bar-hole export ends after the statistics block and its blank line; it has no data rows.
    if (barHole)
        return;

    QStringList head{ResText(5620), ResText(5621)};
    // Uses the same test as the first statistics row, so the first column's title names slot 4
    // whenever slot 4 stood in for slot 0 there.
    GasTitles(head, log, s[4].present && !s[0].present ? 4 : 0, fmt.unitColumns);
    out.line(head);

    // Starts in LEL mode; it is handed to ReadIntervalEventRow for each event row and read by the
    // data rows that follow.
    qint16 unitMode = qint16(Code::UnitLel);
    qint64 rowNo = 0;
    // Resets the merged walk. getOrder then yields negative k for event -k-1, positive k for data
    // row k-1, and 0 at the end: k = -3 is event 2, k = 5 is data row 4.
    log.setGetOrder(0);
    for (qint32 k = log.getOrder(); k != 0; k = log.getOrder()) {
        // Called once per walked entry, before hidden events are skipped.
        if (eachRow)
            eachRow();
        QStringList f;
        if (k < 0) {
            const qint32 i = -k - 1;
            const IntervalEventRow ev = ReadIntervalEventRow(log, i, fmt.debugMode, unitMode);
            const std::array<float, 5> &e = ev.code;
            // Skipped before ++rowNo, so hidden events use up no row number.
            if (ev.hidden())
                continue;
            std::array<QString, 4> cell;
            // Unit-change codes print as the absent marker unless debug mode is on, in which case
            // the raw text is shown.
            for (int c = 0; c < 4; ++c)
                cell[size_t(c)] = IsUnitCode(e[size_t(c)]) && !fmt.debugMode
                                      ? modGasCommon::AbsentText
                                      : PlainText(e[size_t(c)], s[size_t(c)]);
            // A slot 4 code below NoData goes into the first cell. An empty first cell takes it,
            // with slot 4's unit in angle brackets for alarm-state or sensor-failure kinds. A
            // filled cell gets only those two kinds appended after a slash; other codes are
            // dropped.
            if (e[4] < float(Code::NoData)) {
                qint16 kind = 0;
                const QString w = modGasCommon::ValueToText(e[4], s[0].decimals, &kind);
                const bool state = kind == modGasCommon::Kind::AlarmState || kind == modGasCommon::Kind::SensorFailure;
                if (cell[0] == modGasCommon::AbsentText)
                    cell[0] = state ? w + QLatin1Char('<') + s[4].unit + QLatin1Char('>') : w;
                else if (state)
                    cell[0] += QLatin1Char('/') + w;
            }
            f << QString::number(++rowNo) << DateText(log.EventDateTimes(i));
            // With unit columns, each event cell takes two fields, and the first is left empty.
            for (int c = 0; c < 4; ++c) {
                if (fmt.unitColumns)
                    f << QString();
                f << cell[size_t(c)];
            }
        } else {
            const qint32 i = k - 1;
            f << QString::number(++rowNo) << DateText(log.DateTimes(i));
            for (int c = 0; c < 4; ++c) {
                const Slot &sc = s[size_t(c)];
                const float value = log.GasValue(qint16(c), i).toFloat();
                // In vol mode the first column shows slot 4's reading instead of slot 0's.
                if (c == 0 && unitMode == Code::UnitVol) {
                    const float x = log.GasValue(4, i).toFloat();
                    // The conversion divides by slot 0's ratio: without one the
                    // reading stays slot 4's, with slot 4's unit.
                    if (lel && s[0].ratio > 0) {
                        // Example: x = 2.5 with slot 0 ratio 50000 gives 2.5 × 1000000 / 50000 =
                        // 50, written with slot 0's decimals and " %LEL". A reading that is not
                        // numeric gets no suffix.
                        if (IsNumber(PlainText(x, s[4])))
                            AddValue(f, modGasCommon::ValueToText(float(x * 1000000.0f / s[0].ratio), s[0].decimals),
                                     QStringLiteral(" %LEL"), fmt.unitColumns);
                        else
                            AddValue(f, ReadingText(x, s[4]), QString(), fmt.unitColumns);
                    } else {
                        AddSlot4Reading(f, x, s[4], fmt.unitColumns);
                    }
                    // Skips AddReading, so slot 0 adds only the value written above.
                    continue;
                }
                AddReading(f, value, sc, unitMode, fmt.unitColumns);
            }
        }
        out.line(f);
    }
}

// ---- alarm trends

QString GeneralNumber(double v)
{
    QString t = QString::number(v, 'g', 15);
    if (modMain::UsesDecimalComma())
        t.replace(QLatin1Char('.'), modMain::GetDecimalSeparator());
    return t;
}

void AlarmText(const clsAlarm &log, const ExportFormat &fmt, Lines &out)
{
    // Alarm slots count as present by their enable flag (column 10).
    const std::array<Slot, 5> s = ReadSlots(log, true);
    out.line({QStringLiteral("KM-7160 Data Sample (Alarm Trend)")});
    out.line({ResText(5604), ResText(5605)});
    out.line({ResText(5606), log.GasBaseInfo(0).toString()});
    out.line({ResText(5616), DateText(log.GasBaseInfo(2).toDouble())});
    out.line({ResText(5608), log.GasBaseInfo(8).toString()});
    out.line({ResText(5609), log.GasBaseInfo(7).toString()});
    out.line({ResText(5610), log.GasBaseInfo(6).toString()});
    out.line({ResText(5611), QString::number(log.DataCount())});
    out.line({ResText(5612), log.GasBaseInfo(10).toString()});
    out.line({ResText(5750), ResText(5642), ResText(5643), ResText(5644), ResText(5645)});
    for (int c = 0; c < 4; ++c) {
        const Slot &sc = s[size_t(c)];
        out.line({modGasCommon::GasTitle(log, c), LevelCell(log.GasListInfo(c, 11).toFloat(), sc),
                  LevelCell(log.GasListInfo(c, 12).toFloat(), sc),
                  StelTwaCell(c, log.GasListInfo(c, 13).toFloat(), sc),
                  StelTwaCell(c, log.GasListInfo(c, 14).toFloat(), sc)});
    }
    out.empty();
    QStringList head{ResText(5620), ResText(5621)};
    GasTitles(head, log, 0, fmt.unitColumns);
    out.line(head);

    for (qint16 k = 0; k < log.DataCount(); ++k) {
        QStringList f{QString::number(k + 1), DateText(log.DateTimes(k))};
        for (int c = 0; c < 4; ++c) {
            const Slot &sc = s[size_t(c)];
            const float value = log.Value(qint16(c), k);
            const float x = log.Value(4, k);
            // Slot 0 is replaced by slot 4's reading when slot 0 is present, slot 0's value
            // reached its limit, and x lies in (0, slot 4 limit]. Example: limit 100, value 100
            // and x = 3 take the replacement; with ratio 50000 it prints "60 %LEL" in general
            // format rather than with slot 0's decimals.
            if (c == 0 && sc.present && value >= sc.full && x > 0 && x <= s[4].full) {
                if (fmt.lelConversion && s[0].ratio > 0) {
                    AddValue(f, GeneralNumber(double(x) * 1000000.0 / double(s[0].ratio)), QStringLiteral(" %LEL"),
                             fmt.unitColumns);
                } else {
                    AddSlot4Reading(f, x, s[4], fmt.unitColumns);
                }
                continue;
            }
            // Every other alarm cell is formatted in LEL mode.
            AddReading(f, value, sc, qint16(Code::UnitLel), fmt.unitColumns);
        }
        out.line(f);
    }
}

// ---- calibration and bump-test histories

void HistoryText(const clsHistory &log, bool bump, Lines &out)
{
    // Presence is not read here, so all five slots are filled unconditionally.
    std::array<Slot, 5> s;
    for (int c = 0; c < 5; ++c) {
        s[size_t(c)].decimals = qint16(log.GasListInfo(c, 3).toInt());
        s[size_t(c)].full = log.GasListInfo(c, 1).toFloat();
        s[size_t(c)].ratio = log.GasListInfo(c, 15).toFloat();
        s[size_t(c)].unit = log.GasListInfo(c, 4).toString();
    }
    out.line({bump ? QStringLiteral("KM-7160 Data Sample (Bump Test)")
                   : QStringLiteral("KM-7160 Data Sample (Cal. History)")});
    out.line({ResText(5608), log.GasBaseInfo(8).toString()});
    out.line({ResText(5609), log.GasBaseInfo(7).toString()});
    out.line({ResText(5610), log.GasBaseInfo(6).toString()});
    out.line({ResText(5668), DateText(log.GasBaseInfo(2).toDouble())});
    out.empty();
    // The empty third heading sits above the row labels (before, after, judge) written per record.
    QStringList head{ResText(5620), ResText(5621), QString()};
    for (int c = 0; c < 5; ++c)
        head << modGasCommon::GasTitle(log, c);
    out.line(head);

    // Fills all five slots, slot 4 included unlike the trend tables. A numeric reading gets the
    // LEL-mode suffix from UnitSuffix; anything else is written as it is.
    auto valueCells = [&](QStringList &f, bool before, qint32 k) {
        for (int c = 0; c < 5; ++c) {
            const Slot &sc = s[size_t(c)];
            const float v = before ? log.Before(qint16(c), k) : log.After(qint16(c), k);
            const QString t = ReadingText(v, sc);
            f << (IsNumber(t) ? t + modGasCommon::UnitSuffix(qint16(Code::UnitLel), sc.ratio, v, sc.full, QString(),
                                                              sc.unit)
                              : t);
        }
    };
    // Each record writes a before line and an after line, plus a judge line for bump tests; only
    // the first line carries the number and date.
    for (qint32 k = 0; k < log.DataCount(); ++k) {
        QStringList first{QString::number(k + 1), DateText(log.Dates(k)), ResText(bump ? 5682 : 5633)};
        valueCells(first, true, k);
        out.line(first);
        QStringList second{QString(), QString(), ResText(bump ? 5681 : 5634)};
        valueCells(second, false, k);
        out.line(second);
        if (bump) {
            QStringList judge{QString(), QString(), ResText(5683)};
            for (int c = 0; c < 5; ++c) {
                const float j = log.Judge(qint16(c), k);
                // A judge value of 2 prints PASS, 1 prints FAIL, and any other value prints the
                // absent marker.
                judge << (j == 2 ? QStringLiteral("PASS") : j == 1 ? QStringLiteral("FAIL") : modGasCommon::AbsentText);
            }
            out.line(judge);
        }
    }
}

// ---- event lists, read from the database

bool EventListText(const ExportLog &log, Lines &out, QString *error)
{
    EventListRows list;
    // Rows are read by type, sequence number and model; a failed read leaves its message in error.
    if (!ReadEventListRows(log.Types, log.SeqNo, log.ModelName, list, error))
        return false;
    // A read that succeeds but finds no head row still fails, with its own message.
    if (!list.headFound) {
        *error = QStringLiteral("The log's head row is not stored.");
        return false;
    }
    out.line({EventListTitle(log.Types)});
    out.line({ResText(5608), list.serialNo});
    out.line({ResText(5609), list.stationID});
    out.line({ResText(5610), list.userID});
    // Null dates become empty fields rather than formatted text.
    out.line({ResText(5668), list.headDate.isNull() ? QString() : DateText(list.headDate.toDouble())});
    out.empty();
    // The column headings come from the stored list, after the number and date columns.
    out.line(QStringList{ResText(5620), ResText(5621)} + list.heads);
    qint64 i = 0;
    for (const EventListRows::Row &r : list.rows)
        out.line(QStringList{QString::number(++i), r.date.isNull() ? QString() : DateText(r.date.toDouble())} +
                 r.fields);
    return true;
}

// ---- snapshots and leak checks

// A reading with its unit glued on: "12.5ppm".
QString SnapValueCell(float v, qint16 decimals, float full, const QString &unit)
{
    // Unlike LevelCell, the unit is joined with no blank in between.
    const QString t = modGasCommon::ValueOrOver(modGasCommon::ValueToText(v, decimals), full);
    return IsNumber(t) ? t + unit : t;
}

// Writes the title from resource text kindText in parentheses, then the period from base info 4 to
// base info 5 joined by " - ".
template <typename Log>
void PeriodHead(const Log &log, int kindText, Lines &out)
{
    out.line({QStringLiteral("KM-7160 Data Sample (") + ResText(kindText) + QLatin1Char(')')});
    out.line({ResText(5604), ResText(5605)});
    out.line({ResText(5607),
              DateText(log.GasBaseInfo(4).toDouble()) + QStringLiteral(" - ") + DateText(log.GasBaseInfo(5).toDouble())});
    out.line({ResText(5608), log.GasBaseInfo(8).toString()});
    out.empty();
}

void SnapText(const clsSnapShot &log, Lines &out)
{
    PeriodHead(log, 5679, out);
    QStringList head{ResText(5620), ResText(5610), ResText(5609), ResText(5621)};
    for (int c = 0; c < 4; ++c)
        head << modGasCommon::GasTitle(log, c);
    out.line(head);
    // Each snapshot writes two lines: the readings, then their alarm states under four empty
    // leading fields.
    for (qint32 r = 0; r < log.SnapCount(); ++r) {
        QStringList values{QString::number(r + 1), log.UserID(r), log.StationID(r), DateText(log.GasDate(r))};
        QStringList states{QString(), QString(), QString(), QString()};
        for (int c = 0; c < 4; ++c) {
            // Slot 0 falls back to slot 4 when its value is the NoData code; decimals, limit and
            // unit are then all taken from slot 4.
            const int slot = c == 0 && log.GasValue(0, r) == float(Code::NoData) ? 4 : c;
            const qint16 decimals = qint16(log.GasListInfo(slot, 3).toInt());
            values << SnapValueCell(log.GasValue(qint16(slot), r), decimals, log.GasListInfo(slot, 1).toFloat(),
                                    log.GasListInfo(slot, 4).toString());
            // Alarm bits are mapped to a code first, then formatted like a value.
            states << modGasCommon::ValueToText(
                modGasCommon::AlarmBitsToCode(qint16(log.GasEvent(qint16(slot), r))), decimals);
        }
        out.line(values);
        out.line(states);
    }
}

void LeakText(const clsLeak &log, Lines &out)
{
    PeriodHead(log, 5720, out);
    // Only slot 3 is exported; its title is built from slot 3's name, unit, limit and decimals.
    out.line({ResText(5620), ResText(5610), ResText(5609), QString(), ResText(5621),
              modGasCommon::GasTitleText(log.GasListInfo(3, 0).toString(), log.GasListInfo(3, 4).toString(),
                                         log.GasListInfo(3, 1).toFloat(), qint16(log.GasListInfo(3, 3).toInt()))});
    const QString unit = log.GasListInfo(3, 4).toString();
    for (qint32 r = 0; r < log.LeakCount(); ++r)
        out.line({QString::number(r + 1), log.UserID(r), log.StationID(r), log.GasMode(r), DateText(log.GasDate(r)),
                  SnapValueCell(log.GasValue(r, 3), log.GasPoint(r, 3), log.GasFullScale(r, 3), unit)});
}

} // namespace

// Types 1/9, 2, 3/10, 11 and 13 each set the one matching pointer into selection, so selection
// must outlive the result. Types 5 to 8 set no pointer; their rows are read from the database
// using Types, SeqNo and ModelName.
ExportLog ExportLog::FromSelection(BrowseDatasType &selection)
{
    ExportLog log;
    log.Types = selection.Types;
    log.SeqNo = selection.SeqNo;
    log.ModelName = selection.ModelName();
    switch (selection.Types) {
    case 1:
    case 9: log.Interval = &selection.Interval(); break;
    case 2: log.Alarm = &selection.Alarm(); break;
    case 3:
    case 10: log.History = &selection.History(); break;
    case 11: log.Snap = &selection.Snap(); break;
    case 13: log.Leak = &selection.Leak(); break;
    default: break;
    }
    return log;
}

// Stores the address of alarm, which must stay alive as long as the returned ExportLog is used.
ExportLog ExportLog::FromAlarm(const clsAlarm &alarm, qint64 seqNo, const QString &model)
{
    ExportLog log;
    log.Types = 2;
    log.SeqNo = seqNo;
    log.ModelName = model;
    log.Alarm = &alarm;
    return log;
}

// Item 2 separates with a tab and every other item with a comma; items above 3 use unit columns;
// %LEL conversion needs list kListLelText and item 4. Example: item 4 on that list gives commas,
// unit columns and conversion.
ExportFormat ExportFormat::ForItem(int filterListId, int item, bool debugMode)
{
    ExportFormat f;
    f.separator = item == 2 ? QStringLiteral("\t") : QStringLiteral(",");
    f.unitColumns = item > 3;
    f.lelConversion = filterListId == kListLelText && item == 4;
    f.debugMode = debugMode;
    return f;
}

QString ExportField(const QString &text, const QString &separator)
{
    // An empty separator is skipped, because contains of an empty string is true and would quote
    // every field.
    const bool quote = (!separator.isEmpty() && text.contains(separator)) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quote)
        return text;
    QString t = text;
    // Inner quotes are doubled: a"b is written as "a""b".
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString BuildLogExportText(const ExportLog &log, const ExportFormat &format, QString *error,
                           const std::function<void()> &eachRow)
{
    QString dummy;
    // A local dummy lets every writer set an error even when the caller passed none; it is cleared
    // first, so success leaves it empty.
    QString *why = error ? error : &dummy;
    why->clear();
    Lines out(format.separator);
    switch (log.Types) {
    case 1:
    case 9:
        // A missing log pointer or an unknown type yields empty text with no error; only interval
        // writing calls eachRow.
        if (log.Interval)
            IntervalText(*log.Interval, log.Types == 9, format, out, eachRow);
        break;
    case 2:
        if (log.Alarm)
            AlarmText(*log.Alarm, format, out);
        break;
    case 3:
    case 10:
        if (log.History)
            HistoryText(*log.History, log.Types == 10, out);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        // An event-list failure returns an empty string and drops any lines already written.
        if (!EventListText(log, out, why))
            return {};
        break;
    case 11:
        if (log.Snap)
            SnapText(*log.Snap, out);
        break;
    case 13:
        if (log.Leak)
            LeakText(*log.Leak, out);
        break;
    default:
        break;
    }
    return out.text();
}

} // namespace browse
