// The summary grid and the record tables of the Log Browse page.
#include "ui/browse/AlarmTrendGrids.h"
#include "ui/browse/BrowseCells.h"
#include "ui/browse/EventListRows.h"
#include "ui/browse/IntervalEventRow.h"
#include "ui/browse/LogBrowsePage.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modUtilities.h"
#include "ui/browse/BrowseDatasType.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "ui/common/WaitCursor.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>
#include <memory>
#include <vector>

using modMain::ResText;
namespace Code = modGasCommon::Code;
using namespace browse::cells;

namespace browse {

namespace {

// Restores the pointer and the record grid's drawing on every way out.
class FillGuard {
public:
    // ShowLogTable turns drawing off in table mode. This guard turns it on and repaints on every
    // return, including early ones from a fill.
    explicit FillGuard(GridControl *g) : m_g(g) {}
    ~FillGuard()
    {
        if (m_g) {
            m_g->setRedraw(true);
            m_g->viewport()->update();
        }
    }
    FillGuard(const FillGuard &) = delete;
    FillGuard &operator=(const FillGuard &) = delete;

private:
    GridControl *m_g;
};

QString RowText(qint64 n) { return QString::number(n); }

// Gas fields of one slot, read once per fill.
struct Slot {
    qint16 point = 0;
    float full = -101;
    float ratio = -101;
    QString unit;
    bool enable = false;
    float max = -101;
};

// Reads the six per-slot fields of all five slots once, so a fill does not call GasListInfo for
// each cell.
template <typename Log>
std::array<Slot, 5> Slots(const Log &log)
{
    std::array<Slot, 5> s;
    for (int c = 0; c < 5; ++c) {
        Slot &x = s[size_t(c)];
        x.point = qint16(log.GasListInfo(c, 3).toInt());
        x.full = log.GasListInfo(c, 1).toFloat();
        x.ratio = log.GasListInfo(c, 15).toFloat();
        x.unit = log.GasListInfo(c, 4).toString();
        x.enable = log.GasListInfo(c, 10).toBool();
        x.max = log.GasListInfo(c, 5).toFloat();
    }
    return s;
}

// Formats v with the slot's number of decimals, then lets ValueOrOver replace the text when the
// value is measured against the slot's full scale.
QString Reading(float v, const Slot &s) { return modGasCommon::ValueOrOver(modGasCommon::ValueToText(v, s.point), s.full); }

// The date in its general form, the day serial kept with it.
void SetDateCell(GridControl &g, int row, double date, int col = 1)
{
    // The raw day serial is stored under DateRole, so the date can be read back without parsing
    // the displayed text.
    g.setTextMatrix(row, col, modDate::GeneralDate(date));
    if (QTableWidgetItem *it = g.item(row, col))
        it->setData(LogBrowsePage::DateRole, date);
}

// Property rows 0..7 merge, the gas rows do not; row 8's titles are shaded.
void FinishTrendSummary(GridControl &g, bool dateRows)
{
    // Row 8 holds the column titles, shaded from column 1. Rows 1–7 are left-aligned, the gas rows
    // are centred, and with dateRows rows 11 and 13 (the event-date rows of the interval summary)
    // go left. Only rows 0–7 merge.
    const int last = g.Rows() - 1;
    for (int c = 1; c < g.Cols(); ++c)
        SetBack(g, 8, c, Rgb(224, 224, 224));
    Align(g, 0, 0, 0, g.Cols() - 1, kCentre);
    Align(g, 1, 0, 7, g.Cols() - 1, kLeft);
    Align(g, 8, 1, last, g.Cols() - 1, kCentre);
    if (dateRows) {
        Align(g, 11, 0, 11, g.Cols() - 1, kLeft);
        Align(g, 13, 0, 13, g.Cols() - 1, kLeft);
    }
    g.setMergeMode(2);
    for (int r = 0; r < g.Rows(); ++r)
        g.setMergeRow(r, r <= 7);
    g.RefreshMerges();
}

// The value rows of an interval table, kept by their cells: a value row's
// texts are made when a cell is first read (drawn, looked at, copied), so a
// log of many thousand samples is listed without formatting the rows nobody
// scrolls to. The rows are copied: the log object is reused for the next log.
struct ValueRows {
    // One sample, copied out of the log. unitMode is the unit mode current when the sample was
    // read, as changed by the events before it.
    struct Row {
        double time = 0;
        std::array<float, 5> v{};
        qint16 unitMode = 0; // of the event rows before it
        qint32 number = 0;   // the running number
    };
    std::array<Slot, 5> gas;
    std::vector<Row> rows;
};

// Column c of a value row: the number, the time, or the reading of the
// column's slot (slot 4 in column 2 outside %LEL) with its unit suffix.
QString ValueRowText(const std::array<Slot, 5> &s, const ValueRows::Row &row, int c)
{
    // With unitMode LEL, column 2 shows slot 0; otherwise it shows slot 4. When the mode is Vol,
    // the suffix is computed from slot 4. For example, Vol mode and v[4] = 2.5 give slot 4's
    // reading plus slot 4's suffix.
    if (c == 0)
        return RowText(row.number);
    if (c == 1)
        return modDate::GeneralDate(row.time);
    const std::array<float, 5> &v = row.v;
    const int slot = c - 2;
    const QString text = c == 2 && row.unitMode != Code::UnitLel ? Reading(v[4], s[4]) : Reading(v[size_t(slot)], s[size_t(slot)]);
    // Texts that are not numbers, such as the absent mark or a ValueOrOver replacement, get no
    // unit suffix.
    if (!IsNumber(text))
        return text;
    const int unitSlot = c == 2 && row.unitMode == Code::UnitVol ? 4 : slot;
    const Slot &u = s[size_t(unitSlot)];
    return text + modGasCommon::UnitSuffix(row.unitMode, u.ratio, v[size_t(unitSlot)], u.full, QString(), u.unit);
}

// A cell of a value row. What is set on it (a text, an alignment) holds;
// otherwise it answers its text, alignment and time from the row.
class ValueCell : public QTableWidgetItem {
public:
    // All the cells of a fill share one ValueRows through the shared_ptr, so the rows live as long
    // as any cell. The cells are read-only.
    ValueCell(std::shared_ptr<const ValueRows> rows, qint32 row, int col)
        : QTableWidgetItem(UserType), m_rows(std::move(rows)), m_row(row), m_col(col)
    {
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
    QVariant data(int role) const override
    {
        // A value set on the item itself (alignment, background, a changed text) wins over the
        // computed one.
        QVariant set = QTableWidgetItem::data(role);
        if (set.isValid())
            return set;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The text is built on the first display or edit read and cached. The members are
            // mutable because data() is const.
            if (!m_made) {
                m_text = ValueRowText(m_rows->gas, m_rows->rows[size_t(m_row)], m_col);
                m_made = true;
            }
            return m_text;
        case Qt::TextAlignmentRole: return QVariant::fromValue(RecordAlignment(m_col));
        case LogBrowsePage::DateRole:
            return m_col == 1 ? QVariant(m_rows->rows[size_t(m_row)].time) : QVariant();
        // Other roles return the unset value, so the item behaves as an empty plain item for them.
        default: return set;
        }
    }
    // The copy is a plain QTableWidgetItem with no rows behind it, so the computed text, alignment
    // and date are written into it explicitly, unless the original already had them set.
    QTableWidgetItem *clone() const override
    {
        auto *copy = new QTableWidgetItem(*this);
        for (int role : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole), int(LogBrowsePage::DateRole)})
            if (!QTableWidgetItem::data(role).isValid())
                copy->setData(role, data(role));
        return copy;
    }

private:
    std::shared_ptr<const ValueRows> m_rows;
    qint32 m_row;
    int m_col;
    mutable bool m_made = false;
    mutable QString m_text;
};

// Appends a unit to each numeric cell of columns 1–4 from firstRow on, taking column c's unit from
// slot c - 1.
void UnitPass(GridControl &g, int firstRow, const std::array<Slot, 5> &s)
{
    for (int r = firstRow; r < g.Rows(); ++r)
        for (int c = 1; c <= 4 && c < g.Cols(); ++c) {
            const QString t = g.TextMatrix(r, c);
            if (IsNumber(t))
                g.setTextMatrix(r, c, t + QLatin1Char(' ') + s[size_t(c - 1)].unit);
        }
}

} // namespace

// The caller passes the number of value rows listed so far: fix001(-132, 0) is true, while
// fix001(-132, 5) is false and ends the listing.
bool LogBrowsePage::fix001(qint16 code, qint32 count)
{
    switch (code) {
    case -150:
    case -151:
    case -153:
    case -154:
    case -155:
    case -156:
    case -157: return false;
    case -132: return count == 0;
    default: return true;
    }
}

// The summary is refilled for every kind, but the record grid only in table mode, with drawing off
// until the guard turns it on. Types 8 skips the summary here because fillEventTable writes it.
// Any unknown kind empties the summary and hides it.
void LogBrowsePage::ShowLogTable()
{
    GridControl &sum = *w.vfgSummary;
    GridControl &grid = *w.vfgBrowse;
    WaitCursor busy;
    FillGuard guard(&grid);
    const qint32 types = m_sel.Types;
    switch (types) {
    case 1:
    case 2:
    case 9: fillSummaryTrend(); break;
    case 3:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
    case 13: fillSummaryOther(); break;
    case 8: break;
    default:
        Reset(sum, 1, 1);
        sum.hide();
        break;
    }
    if (tableMode()) {
        grid.setRedraw(false);
        switch (types) {
        case 1: fillIntervalTable(); break;
        case 2: fillAlarmTable(); break;
        case 3:
        case 10: fillHistoryTable(); break;
        case 5:
        case 6:
        case 7:
        case 8: fillEventTable(); break;
        case 11: fillSnapTable(); break;
        case 13: fillLeakTable(); break;
        default: break;
        }
    }
    // Types 9 lists only its summary: the record grid keeps its column count but has no rows.
    if (types == 9)
        Reset(grid, grid.Cols(), 0);
}

void LogBrowsePage::fillSummaryTrend()
{
    GridControl &g = *w.vfgSummary;
    const bool alarm = m_sel.Types == 2;
    const clsLogRecord &log = alarm ? static_cast<const clsLogRecord &>(m_sel.Alarm())
                                    : static_cast<const clsLogRecord &>(m_sel.Interval());
    const std::array<Slot, 5> s = Slots(log);
    auto info = [&](int slot, int field) { return log.GasListInfo(slot, field).toFloat(); };
    auto property = [&](int row, const QString &name, const QVariant &value) { g.SetGridRowCells(row, 0, true, {name, value}); };
    auto level = [&](int slot, int field) {
        return s[size_t(slot)].enable ? modGasCommon::ValueToText(info(slot, field), s[size_t(slot)].point)
                                      : modGasCommon::AbsentText;
    };
    const QString na = modGasCommon::NotApplicableText;
    const QString absent = modGasCommon::AbsentText;

    // Alarm logs use their own 13-row summary; everything below is for interval logs, including
    // Types 9.
    if (alarm) {
        FillAlarmSummary(g, m_sel.Alarm());
        return;
    }

    const clsInterval &iv = m_sel.Interval();
    // For Types 9, row 6 shows the absent mark in both cells instead of the record count.
    const bool barHole = m_sel.Types == 9;
    Reset(g, 5, 18);
    g.setFixedRows(1);
    std::array<bool, 5> has{};
    // A slot has statistics when its field 5 is not Code::NoData; statistic and dateCell show the
    // absent mark for the others.
    for (int c = 0; c < 5; ++c)
        has[size_t(c)] = s[size_t(c)].max != float(Code::NoData);
    const QString lunch =
        log.GasBaseInfo(13).toInt() != 0 ? QLatin1Char(' ') + ResText(5674) + QLatin1Char(' ') : QString();
    // Column 1 shows slot 4 instead of slot 0 when slot 4 has data and slot 0 has none.
    const int first = has[4] && !has[0] ? 4 : 0;

    property(0, ResText(5604), ResText(5605));
    property(1, ResText(5606), log.GasBaseInfo(0));
    QString period = modDate::GeneralDate(log.GasBaseInfo(2).toDouble()) + lunch + ResText(5676);
    // The end date is appended only when field 3 is not EmptyImageDate; otherwise the period ends
    // with its separator text.
    if (log.GasBaseInfo(3).toDouble() != modDate::EmptyImageDate)
        period += modDate::GeneralDate(log.GasBaseInfo(3).toDouble());
    property(2, ResText(5607), period);
    property(3, ResText(5608), log.GasBaseInfo(8));
    property(4, ResText(5609), log.GasBaseInfo(7));
    property(5, ResText(5610), log.GasBaseInfo(6));
    if (barHole)
        property(6, absent, absent);
    else
        property(6, ResText(5611), QString::number(qint64(iv.DataCount()) + iv.EventCount()));
    property(7, ResText(5612), log.GasBaseInfo(10));

    auto statistic = [&](int slot, int field, bool guarded) {
        if (guarded && !has[size_t(slot)])
            return absent;
        return Reading(info(slot, field), s[size_t(slot)]);
    };
    auto withUnit = [&](const QString &t, int slot) {
        return IsNumber(t) ? t + QLatin1Char(' ') + s[size_t(slot)].unit : t;
    };
    auto dateCell = [&](int slot, int valueField, int dateField) {
        if (!has[size_t(slot)])
            return absent;
        return modMain::FormatEventDate(info(slot, valueField), log.GasListInfo(slot, dateField).toDouble());
    };
    QVariantList titles{ResText(5750), modGasCommon::GasTitle(log, first)};
    for (int c = 1; c < 4; ++c)
        titles << modGasCommon::GasTitle(log, c);
    g.SetGridRowCells(8, 0, false, titles);
    g.SetGridRowCells(9, 0, false,
           {ResText(5613), withUnit(statistic(first, 7, true), first), statistic(1, 7, true), statistic(2, 7, true),
            statistic(3, 7, true)});
    // The maximum of column 1 comes from slot 4 when slot 0 has no data, or when slot 4 has data
    // and its field 5 is above 0. In that case slot 4 is not checked against has, and its date is
    // taken from slot 4's field 8.
    const bool maxFrom4 = !has[0] || (has[4] && info(4, 5) > 0);
    const QString max1 = maxFrom4 ? withUnit(statistic(4, 5, false), 4) : withUnit(statistic(0, 5, true), 0);
    const QString maxDate1 = maxFrom4 ? modMain::FormatEventDate(info(4, 5), log.GasListInfo(4, 8).toDouble())
                                      : dateCell(0, 5, 8);
    g.SetGridRowCells(10, 0, false, {ResText(5614), max1, statistic(1, 5, true), statistic(2, 5, true), statistic(3, 5, true)});
    g.SetGridRowCells(11, 0, false, {ResText(5663), maxDate1, dateCell(1, 5, 8), dateCell(2, 5, 8), dateCell(3, 5, 8)});
    // Rows 12 and 13 are filled only for slot 1, from field 6 and its date field 9; the other
    // gases show the not-applicable mark.
    g.SetGridRowCells(12, 0, false,
           {ResText(5615), na,
            has[1] ? modGasCommon::ValueToText(info(1, 6), s[1].point) : absent, na, na});
    g.SetGridRowCells(13, 0, false, {ResText(5664), na, dateCell(1, 6, 9), na, na});
    g.SetGridRowCells(14, 0, false, {ResText(5642), level(0, 11), level(1, 11), level(2, 11), level(3, 11)});
    g.SetGridRowCells(15, 0, false, {ResText(5643), level(0, 12), level(1, 12), level(2, 12), level(3, 12)});
    g.SetGridRowCells(16, 0, false, {ResText(5644), na, na, level(2, 13), level(3, 13)});
    g.SetGridRowCells(17, 0, false, {ResText(5645), na, na, level(2, 14), level(3, 14)});
    // Unit suffixes are added to the statistic rows from row 9 on, after all texts are in place.
    UnitPass(g, 9, s);
    FinishTrendSummary(g, true);
}

void LogBrowsePage::fillSummaryOther()
{
    GridControl &g = *w.vfgSummary;
    // period marks the snapshot and leak records, whose summary is a three-row period view instead
    // of identity rows.
    const clsLogRecord *log = nullptr;
    bool period = false;
    switch (m_sel.Types) {
    case 3:
    case 10: log = &m_sel.History(); break;
    case 5: log = &m_sel.AlarmEvent(); break;
    case 6: log = &m_sel.Trouble(); break;
    case 7: log = &m_sel.Power(); break;
    case 11: log = &m_sel.Snap(); period = true; break;
    case 13: log = &m_sel.Leak(); period = true; break;
    default: return;
    }
    if (period) {
        // The period fields are the snapshot and leak records' own.
        const auto &p = static_cast<const PeriodLogRecord &>(*log);
        Reset(g, 2, 3);
        g.setFixedRows(1);
        g.SetGridRowCells(0, 0, true, {ResText(5604), ResText(5605)});
        g.SetGridRowCells(1, 0, true,
               {ResText(5607), modDate::GeneralDate(p.GasBaseInfo(4).toDouble()) + QStringLiteral(" - ") +
                                   modDate::GeneralDate(p.GasBaseInfo(5).toDouble())});
        g.SetGridRowCells(2, 0, true, {ResText(5608), p.GasBaseInfo(8)});
        Align(g, 0, 0, 0, 1, kCentre);
        Align(g, 1, 0, 2, 1, kLeft);
        return;
    }
    QVariant base2;
    QVariant ids[3];
    if (m_sel.Types == 3 || m_sel.Types == 10) {
        const clsHistory &h = m_sel.History();
        base2 = h.GasBaseInfo(2);
        for (int k = 0; k < 3; ++k)
            ids[k] = h.GasBaseInfo(8 - k);
    } else {
        base2 = log->GasBaseInfo(2);
        for (int k = 0; k < 3; ++k)
            ids[k] = log->GasBaseInfo(8 - k);
    }
    Reset(g, 2, 5);
    g.setFixedRows(1);
    g.SetGridRowCells(0, 0, true, {ResText(5604), ResText(5605)});
    g.SetGridRowCells(1, 0, true, {ResText(5608), ids[0]});
    g.SetGridRowCells(2, 0, true, {ResText(5609), ids[1]});
    g.SetGridRowCells(3, 0, true, {ResText(5610), ids[2]});
    g.SetGridRowCells(4, 0, true, {ResText(5668), modDate::GeneralDate(base2.toDouble())});
    Align(g, 0, 0, 0, 1, kCentre);
    Align(g, 1, 0, 3, 1, kLeft);
}

// getOrder walks samples and events in one sequence: a positive k is sample k - 1, a negative k is
// event -k - 1, and 0 ends the walk. Samples become lazy ValueCells; event rows are formatted at
// once.
void LogBrowsePage::fillIntervalTable()
{
    GridControl &g = *w.vfgBrowse;
    GridControl &sum = *w.vfgSummary;
    clsInterval &log = m_sel.Interval();
    const std::array<Slot, 5> s = Slots(log);
    const bool eventOnly = w.chkEvent->isChecked();
    const bool debug = Settings().DebugMode;
    const qint32 dataCount = log.DataCount();
    const qint32 eventCount = log.EventCount();

    Reset(g, 6, 1);
    g.setFixedRows(1);
    const int first = s[4].max != float(Code::NoData) && s[0].max == float(Code::NoData) ? 4 : 0;
    g.SetGridRowCells(0, 0, false,
           {ResText(5620), ResText(5621), modGasCommon::GasTitle(log, first), modGasCommon::GasTitle(log, 1),
            modGasCommon::GasTitle(log, 2), modGasCommon::GasTitle(log, 3)});
    // Sized once for every row that can be listed; the final count follows.
    g.setRows(int(qint64(eventOnly ? 0 : dataCount) + eventCount + 1));

    qint64 written = 0;
    qint32 valueRows = 0;
    // Starts far in the future, so nothing stops the walk until an event that fix001 rejects sets
    // cutOff to that event's time. The walk then stops at the first row for which
    // SecondsBetween(t, cutOff) is negative.
    double cutOff = modDate::MakeDate(2099, 1, 1);
    // Passed to ReadIntervalEventRow with each event. Each sample row keeps the value it has at
    // that point.
    qint16 unitMode = qint16(Code::UnitLel);
    qint32 hidden = 0;
    bool stopped = false;

    // Positions of event cells with their own background; they are left-aligned after the grid is
    // filled.
    std::vector<std::pair<int, int>> coloured; // event cells with a colour of their own
    auto values = std::make_shared<ValueRows>();
    values->gas = s;
    values->rows.reserve(size_t(eventOnly ? 0 : dataCount));
    std::vector<QTableWidgetItem *> cells;
    cells.reserve(size_t(g.Rows()) * 6);
    auto eventText = [&](float code, int slot, qint16 *kind) {
        return modGasCommon::ValueToText(code, s[size_t(slot)].point, kind);
    };

    // The walk starts again from position 0 on each fill, so refilling the table lists the same
    // rows.
    log.setGetOrder(0);
    for (qint32 k = log.getOrder(); k != 0; k = log.getOrder()) {
        if (k > 0) {
            const qint32 i = k - 1;
            // In event-only mode samples are skipped but still walked, because events come
            // interleaved with them.
            if (eventOnly)
                continue;
            const double t = log.DateTimes(i);
            if (modDate::SecondsBetween(t, cutOff) < 0) {
                stopped = true;
                break;
            }
            ValueRows::Row row;
            row.time = t;
            for (int c = 0; c < 5; ++c)
                row.v[size_t(c)] = log.GasValue(qint16(c), i).toFloat();
            row.unitMode = unitMode;
            // written counts event rows too, so the running numbers continue across samples and
            // events.
            row.number = qint32(written + 1);
            values->rows.push_back(row);
            for (int c = 0; c < 6; ++c)
                cells.push_back(new ValueCell(values, qint32(values->rows.size() - 1), c));
            ++written;
            ++valueRows;
            continue;
        }

        const qint32 i = -k - 1;
        const double t = log.EventDateTimes(i);
        if (modDate::SecondsBetween(t, cutOff) < 0) {
            stopped = true;
            break;
        }
        const IntervalEventRow ev = ReadIntervalEventRow(log, i, debug, unitMode);
        const std::array<float, 5> &e = ev.code;
        // Hidden events are counted and subtracted from the grid's rows and from the summary's
        // record count.
        if (ev.hidden()) {
            ++hidden;
            continue;
        }
        const int r = int(written + 1);
        QStringList row{RowText(r), modDate::GeneralDate(t), QString(), QString(), QString(), QString()};
        std::array<quint32, 6> back{};
        int offset = 0;
        for (int c = 0; c < 5; ++c) {
            const float code = e[size_t(c)];
            // Outside debug mode, a unit-change code of slots 0–3 puts the absent mark in its
            // column. For slot 4 the code only moves offset, because slot 4 has no column of its
            // own.
            if (IsUnitCode(code) && !debug) {
                // A unit change of slot 4 has no column of its own: column 2
                // keeps what the other slots wrote.
                if (c < 4)
                    row[offset + 2] = modGasCommon::AbsentText;
                ++offset;
                continue;
            }
            // Slot 4 shares column 2. If column 2 holds the absent mark, slot 4's text replaces it
            // with the code's colour; otherwise an alarm or sensor-failure state is appended after
            // "/". Other slot-4 texts are dropped.
            if (c == 4) {
                offset = 0;
                if (code < float(Code::NoData)) {
                    qint16 kind = 0;
                    const QString text = eventText(code, 4, &kind);
                    const bool state =
                        kind == modGasCommon::Kind::AlarmState || kind == modGasCommon::Kind::SensorFailure;
                    const QString unit = state ? QStringLiteral(" <") + s[4].unit + QLatin1Char('>') : QString();
                    if (row[2] == modGasCommon::AbsentText) {
                        row[2] = text + unit;
                        back[2] = modGasCommon::GetEventCodeColor(qint32(code), qint32(back[2]));
                    } else if (state) {
                        row[2] += QLatin1Char('/') + text + unit;
                    }
                }
            } else {
                row[offset + 2] = eventText(code, c, nullptr);
                if (code < float(Code::NoData))
                    back[size_t(offset + 2)] =
                        modGasCommon::GetEventCodeColor(qint32(code), qint32(back[size_t(offset + 2)]));
            }
            // Any code that fix001 rejects moves cutOff to this event's time. The row is still
            // listed, and later rows past that time end the walk.
            if (!fix001(qint16(code), valueRows))
                cutOff = t;
            // For code -182 the column shows ComEvent's trimmed text after a fixed label instead
            // of the formatted code.
            if (code == -182.0f)
                row[offset + 2] = QStringLiteral("S ID Change:") + log.ComEvent(i).toString().trimmed();
            ++offset;
        }
        // The event row goes into the same cell list as the samples, keeping walk order, with its
        // backgrounds and time under DateRole.
        AddRecordCells(cells, row, back.data(), DateRole, t);
        for (int c = 0; c < 6; ++c)
            if (back[size_t(c)])
                coloured.push_back({r, c});
        ++written;
    }

    // All cells, sample and event, are placed from row 1 across six columns in one call.
    PutRecordCells(g, 1, 6, cells);
    // When the walk stopped early and the log has an end date, the summary's period row is
    // rewritten to end at cutOff instead.
    if (stopped && log.GasBaseInfo(3).toDouble() != modDate::EmptyImageDate)
        sum.SetGridRowCells(2, 0, true,
               {ResText(5607), modDate::GeneralDate(log.GasBaseInfo(2).toDouble()) + ResText(5676) + modDate::GeneralDate(cutOff)});
    // Row 6 of the summary is rewritten with the count of rows actually listed, which leaves out
    // hidden events.
    if (sum.Rows() > 6)
        sum.SetGridRowCells(6, 0, true, {ResText(5611), QString::number(qint64(dataCount) + eventCount - hidden)});
    // The grid was sized for every row that could be listed and now shrinks to the rows kept. For
    // example, 1000 samples, 12 events and 2 hidden events give 1013 rows first and 1011 now; in
    // event-only mode, 13 and then 11.
    g.setRows(int(qint64(eventOnly ? 0 : dataCount) + eventCount - hidden + 1));

    // Record cells were written centred, the dates left; event cells go left
    // where the table is small enough to be walked cell by cell.
    Align(g, 0, 0, 0, 5, kCentre);
    // Event cells are left-aligned only when the grid has at most 5400 rows or the condensed view
    // is on.
    if (g.Rows() <= 5400 || Settings().CondensedView)
        for (const auto &[r, c] : coloured)
            if (r < g.Rows())
                g.setCellAlignment(r, c, Qt::AlignLeft | Qt::AlignVCenter);
}

// Fills one row per alarm sample plus a header. Column 2 switches between slot 0 and slot 4 row by
// row.
void FillAlarmTable(GridControl &g, const clsAlarm &log)
{
    const std::array<Slot, 5> s = Slots(log);
    const qint16 n = log.DataCount();
    Reset(g, 6, n + 1);
    g.setFixedRows(1);
    g.SetGridRowCells(0, 0, false,
           {ResText(5620), ResText(5621), modGasCommon::GasTitle(log, 0), modGasCommon::GasTitle(log, 1),
            modGasCommon::GasTitle(log, 2), modGasCommon::GasTitle(log, 3)});
    for (qint16 k = 0; k < n; ++k) {
        std::array<float, 5> v{};
        for (int c = 0; c < 5; ++c)
            v[size_t(c)] = log.Value(qint16(c), k);
        QString col2;
        // Slot 4 is shown in Vol units when slot 0 is enabled and at or over its full scale, and
        // v[4] is in (0, slot 4 full scale]. For example, slot 0 full 100, v0 = 100, v4 = 2.5 and
        // slot 4 full 5 show slot 4. Otherwise slot 0 is shown in LEL units.
        if (v[0] >= s[0].full && s[0].enable && v[4] > 0 && v[4] <= s[4].full) {
            col2 = Reading(v[4], s[4]);
            if (IsNumber(col2))
                col2 += modGasCommon::UnitSuffix(qint16(Code::UnitVol), s[4].ratio, v[4], s[4].full, QString(), s[4].unit);
        } else {
            col2 = Reading(v[0], s[0]);
            if (IsNumber(col2))
                col2 += modGasCommon::UnitSuffix(qint16(Code::UnitLel), s[0].ratio, v[0], s[0].full, QString(), s[0].unit);
        }
        const double t = log.DateTimes(k);
        QStringList row{RowText(k + 1), modDate::GeneralDate(t), col2};
        for (int c = 1; c < 4; ++c) {
            QString text = Reading(v[size_t(c)], s[size_t(c)]);
            if (IsNumber(text))
                text += modGasCommon::UnitSuffix(qint16(Code::UnitLel), s[size_t(c)].ratio, v[size_t(c)],
                                                 s[size_t(c)].full, QString(), s[size_t(c)].unit);
            row << text;
        }
        PutRecordRow(g, k + 1, row, nullptr, LogBrowsePage::DateRole, t);
    }
    // Row 361 gets a red background in columns 1–5, but only when the log has more than 360
    // samples.
    if (g.Rows() > 361) {
        for (int c = 1; c <= 5; ++c)
            SetBack(g, 361, c, Rgb(255, 0, 0));
        // The alarm row is the current one, but not selected: the
        // selection colour would hide its red in the current cell.
        g.setCurrentCell(361, g.Cols() - 1, QItemSelectionModel::NoUpdate);
    }
    Align(g, 0, 0, 0, 5, kCentre);
    // Row 361, the alarm moment, in the middle of the view.
    g.setTopRow(1);
    // For example, if BottomRow is 21 after the scroll to the top, the top row becomes
    // nearbyint(361 - 10.5 + 1) = 352, with ties rounded to even.
    g.setTopRow(int(std::nearbyint(361.0 - double(g.BottomRow()) / 2.0 + 1.0)));
}

// Eight property rows, the title row 8, and four level rows that show each slot's fields 11–14 or
// the absent mark for a disabled slot.
void FillAlarmSummary(GridControl &g, const clsAlarm &log)
{
    const std::array<Slot, 5> s = Slots(log);
    auto property = [&](int row, const QString &name, const QVariant &value) { g.SetGridRowCells(row, 0, true, {name, value}); };
    auto level = [&](int slot, int field) {
        return s[size_t(slot)].enable
                   ? modGasCommon::ValueToText(log.GasListInfo(slot, field).toFloat(), s[size_t(slot)].point)
                   : modGasCommon::AbsentText;
    };
    const QString na = modGasCommon::NotApplicableText;
    Reset(g, 5, 13);
    g.setFixedRows(1);
    property(0, ResText(5604), ResText(5605));
    property(1, ResText(5606), log.GasBaseInfo(0));
    property(2, ResText(5616), modDate::GeneralDate(log.GasBaseInfo(2).toDouble()));
    property(3, ResText(5608), log.GasBaseInfo(8));
    property(4, ResText(5609), log.GasBaseInfo(7));
    property(5, ResText(5610), log.GasBaseInfo(6));
    property(6, ResText(5611), QString::number(log.DataCount()));
    property(7, ResText(5612), log.GasBaseInfo(10));
    QVariantList titles{ResText(5750)};
    for (int c = 0; c < 4; ++c)
        titles << modGasCommon::GasTitle(log, c);
    g.SetGridRowCells(8, 0, false, titles);
    g.SetGridRowCells(9, 0, false, {ResText(5642), level(0, 11), level(1, 11), level(2, 11), level(3, 11)});
    g.SetGridRowCells(10, 0, false, {ResText(5643), level(0, 12), level(1, 12), level(2, 12), level(3, 12)});
    g.SetGridRowCells(11, 0, false, {ResText(5644), na, na, level(2, 13), level(3, 13)});
    g.SetGridRowCells(12, 0, false, {ResText(5645), na, na, level(2, 14), level(3, 14)});
    UnitPass(g, 9, s);
    FinishTrendSummary(g, false);
}

void LogBrowsePage::fillAlarmTable() { FillAlarmTable(*w.vfgBrowse, m_sel.Alarm()); }

void LogBrowsePage::fillHistoryTable()
{
    GridControl &g = *w.vfgBrowse;
    const clsHistory &h = m_sel.History();
    // Types 10 uses three rows per record (before, after, judgement) and eight columns. Other
    // history uses two rows per record and nine columns, the ninth hidden and holding RealSeqNo.
    const bool bump = m_sel.Types == 10;
    const int per = bump ? 3 : 2;
    const int cols = bump ? 8 : 9;
    const qint32 n = h.DataCount();
    std::array<Slot, 5> s;
    for (int c = 0; c < 5; ++c) {
        s[size_t(c)].point = qint16(h.GasListInfo(c, 3).toInt());
        s[size_t(c)].full = h.GasListInfo(c, 1).toFloat();
        s[size_t(c)].unit = h.GasListInfo(c, 4).toString();
    }
    Reset(g, cols, int(qint64(per) * n + 1));
    g.setFixedRows(1);
    if (!bump)
        g.setColumnHidden(8, true);
    QVariantList head{ResText(5620), ResText(5621), QString()};
    for (int c = 0; c < 5; ++c)
        head << modGasCommon::GasTitle(h, c);
    if (!bump)
        head << modGasCommon::EmptyTitle;
    g.SetGridRowCells(0, 0, false, head);
    auto cell = [&](float v, int slot) {
        const QString t = modGasCommon::ValueToText(v, s[size_t(slot)].point);
        // Values of Types 10 are not passed through ValueOrOver.
        return bump ? t : modGasCommon::ValueOrOver(t, s[size_t(slot)].full);
    };
    for (qint32 i = 0; i < n; ++i) {
        const int r = int(qint64(per) * i + 1);
        QVariantList a{QString::number(i + 1), QString(), ResText(bump ? 5682 : 5633)};
        QVariantList b{QString(), QString(), ResText(bump ? 5681 : 5634)};
        for (int c = 0; c < 5; ++c) {
            a << cell(h.Before(qint16(c), i), c);
            b << cell(h.After(qint16(c), i), c);
        }
        if (!bump) {
            a << QString::number(h.RealSeqNo(i));
            b << QString::number(h.RealSeqNo(i));
        }
        g.SetGridRowCells(r, 0, false, a);
        SetDateCell(g, r, h.Dates(i));
        g.SetGridRowCells(r + 1, 0, false, b);
        if (bump) {
            QVariantList j{QString(), QString(), ResText(5683)};
            for (int c = 0; c < 5; ++c) {
                const float v = h.Judge(qint16(c), i);
                // A judgement of 2 shows PASS and 1 shows FAIL; any other value shows the absent
                // mark.
                j << (v == 2 ? QStringLiteral("PASS") : v == 1 ? QStringLiteral("FAIL") : modGasCommon::AbsentText);
            }
            g.SetGridRowCells(r + 2, 0, false, j);
        }
    }
    for (int r = 1; r < g.Rows(); ++r) {
        // With three rows per record, the before and after rows are shaded and the judgement row
        // (r % 3 == 0) is not. Otherwise the odd rows, which are the before rows, are shaded.
        const bool shaded = bump ? r % 3 != 0 : r % 2 == 1;
        if (shaded)
            for (int c = 1; c < cols; ++c)
                SetBack(g, r, c, Rgb(240, 240, 240));
    }
    Align(g, 0, 0, g.Rows() - 1, cols - 1, kCentre);
    Align(g, 1, 1, g.Rows() - 1, 2, kLeft);
    // Runs before units are appended, so plain numbers stay centred; other texts, except the
    // absent mark, go left.
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 3; c < cols; ++c) {
            const QString t = g.TextMatrix(r, c).trimmed();
            if (!IsNumber(t) && t != modGasCommon::AbsentText)
                g.setCellAlignment(r, c, Qt::AlignLeft | Qt::AlignVCenter);
        }
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < 5; ++c) {
            const QString t = g.TextMatrix(r, c + 3);
            if (IsNumber(t))
                g.setTextMatrix(r, c + 3, t + QLatin1Char(' ') + s[size_t(c)].unit);
        }
}

void LogBrowsePage::fillEventTable()
{
    GridControl &g = *w.vfgBrowse;
    const qint32 types = m_sel.Types;
    EventListRows list;
    QString error;
    const bool read = ReadEventListRows(types, m_sel.SeqNo, m_sel.ModelName(), list, &error);
    // Two leading columns, the running number and the date, followed by one column per head that
    // ReadEventListRows returned.
    const int cols = int(list.heads.size()) + 2;
    Reset(g, cols, 1);
    g.setFixedRows(1);
    QVariantList head{ResText(5620), ResText(5621)};
    for (const QString &h : list.heads)
        head << h;
    g.SetGridRowCells(0, 0, false, head);
    // Only Types 8 fills its summary here, and only when the list was read.
    if (types == 8 && read) {
        GridControl &sum = *w.vfgSummary;
        Reset(sum, 2, 4);
        sum.setFixedRows(1);
        sum.SetGridRowCells(0, 0, true, {ResText(5604), ResText(5605)});
        // Without a head row the summary shows placeholders.
        const QString absent = modGasCommon::AbsentText;
        // No head row gives the absent mark; a head row without a date gives an empty cell.
        const QString date = !list.headFound        ? absent
                             : list.headDate.isNull() ? QString()
                                                      : modDate::GeneralDate(list.headDate.toDouble());
        sum.SetGridRowCells(1, 0, true, {ResText(5608), list.headFound ? list.serialNo : absent});
        sum.SetGridRowCells(2, 0, true, {ResText(5610), list.headFound ? list.userID : absent});
        sum.SetGridRowCells(3, 0, true, {ResText(5668), date});
        Align(sum, 0, 0, 0, 1, kCentre);
        Align(sum, 1, 0, 3, 1, kLeft);
    }
    g.setRows(int(list.rows.size()) + 1);
    for (qsizetype k = 0; k < list.rows.size(); ++k) {
        const EventListRows::Row &r = list.rows[k];
        const int row = int(k + 1);
        QVariantList cells{QString::number(row), QString()};
        for (const QString &f : r.fields)
            cells << f;
        g.SetGridRowCells(row, 0, false, cells);
        if (!r.date.isNull())
            SetDateCell(g, row, r.date.toDouble());
    }
    // Later calls override earlier ones: all cells go left, then column 0 is centred, then column
    // 4 for Types 8, then the header row.
    Align(g, 0, 0, g.Rows() - 1, cols - 1, kLeft);
    Align(g, 0, 0, g.Rows() - 1, 0, kCentre);
    if (types == 8)
        Align(g, 0, 4, g.Rows() - 1, 4, kCentre);
    Align(g, 0, 0, 0, cols - 1, kCentre);
    // The error is shown after the grid holds whatever rows were read.
    if (!read)
        km::Messages().show(error, ResText(5302), km::MsgButtons::Ok, km::MsgIcon::Critical);
}

// Each snapshot takes two rows: values on the first, alarm states with their colours on the
// second.
void LogBrowsePage::fillSnapTable()
{
    GridControl &g = *w.vfgBrowse;
    const clsSnapShot &log = m_sel.Snap();
    const qint32 n = log.SnapCount();
    Reset(g, 8, int(2 * qint64(n) + 1));
    g.setFixedRows(1);
    QVariantList head{ResText(5620), ResText(5610), ResText(5609), ResText(5621)};
    for (int c = 0; c < 4; ++c)
        head << modGasCommon::GasTitle(log, c);
    g.SetGridRowCells(0, 0, false, head);
    for (qint32 i = 0; i < n; ++i) {
        const int r = int(2 * qint64(i) + 1);
        // Column 4 shows slot 0 unless that slot's value is Code::NoData, in which case it shows
        // slot 4.
        const int gslot = log.GasValue(0, i) != float(Code::NoData) ? 0 : 4;
        QVariantList values{QString::number(i + 1), log.UserID(i), log.StationID(i), QString()};
        QVariantList states{QString(), QString(), QString(), QString()};
        std::array<qint16, 4> codes{};
        for (int k = 0; k < 4; ++k) {
            const int slot = k == 0 ? gslot : k;
            const qint16 point = qint16(log.GasListInfo(slot, 3).toInt());
            values << modGasCommon::ValueOrOver(modGasCommon::ValueToText(log.GasValue(qint16(slot), i), point),
                                                log.GasListInfo(slot, 1).toFloat());
            // The slot's event bits are turned into a code; both the state text and the background
            // colour of the second row come from it.
            codes[size_t(k)] = modGasCommon::AlarmBitsToCode(qint16(log.GasEvent(qint16(slot), i)));
            states << modGasCommon::ValueToText(codes[size_t(k)], point);
        }
        g.SetGridRowCells(r, 0, false, values);
        SetDateCell(g, r, log.GasDate(i), 3);
        g.SetGridRowCells(r + 1, 0, false, states);
        for (int k = 0; k < 4; ++k) {
            const QString t = g.TextMatrix(r, k + 4);
            if (IsNumber(t)) {
                // The unit follows the slot actually shown, so column 4 takes slot 4's unit when
                // slot 4 was used.
                const QString unit = log.GasListInfo(k == 0 && gslot == 4 ? 4 : k, 4).toString();
                g.setTextMatrix(r, k + 4, t + QLatin1Char(' ') + unit);
            }
            const quint32 colour = modGasCommon::GetEventCodeColor(codes[size_t(k)], 0);
            if (colour)
                SetBack(g, r + 1, k + 4, colour);
        }
    }
    Align(g, 0, 0, g.Rows() - 1, 7, kCentre);
    Align(g, 1, 1, g.Rows() - 1, 1, kLeft);
    Align(g, 0, 0, g.Rows() - 1, 7, kCentre);
}

// Lists slot 3 of each leak record, one row per record. The unit and title come from the log's
// slot 3, and rows whose mode is "BASE" are shaded yellow.
void LogBrowsePage::fillLeakTable()
{
    GridControl &g = *w.vfgBrowse;
    const clsLeak &log = m_sel.Leak();
    const qint32 n = log.LeakCount();
    Reset(g, 6, int(n + 1));
    g.setFixedRows(1);
    const QString unit = log.GasListInfo(3, 4).toString();
    g.SetGridRowCells(0, 0, false,
           {ResText(5620), ResText(5610), ResText(5609), QString(), ResText(5621),
            modGasCommon::GasTitleText(log.GasListInfo(3, 0).toString(), unit, log.GasListInfo(3, 1).toFloat(),
                                       qint16(log.GasListInfo(3, 3).toInt()))});
    for (qint32 i = 0; i < n; ++i) {
        const int r = int(i + 1);
        // Point count and full scale are read per record, not from the log-wide slot fields used
        // for the title.
        QString value = modGasCommon::ValueOrOver(modGasCommon::ValueToText(log.GasValue(i, 3), log.GasPoint(i, 3)),
                                                  log.GasFullScale(i, 3));
        if (IsNumber(value))
            value += QLatin1Char(' ') + unit;
        g.SetGridRowCells(r, 0, false, {QString::number(r), log.UserID(i), log.StationID(i), log.GasMode(i), QString(), value});
        SetDateCell(g, r, log.GasDate(i), 4);
        if (log.GasMode(i) == QLatin1String("BASE"))
            for (int c = 0; c < 6; ++c)
                SetBack(g, r, c, Rgb(255, 255, 0));
    }
    Align(g, 0, 0, g.Rows() - 1, 5, kCentre);
    Align(g, 1, 1, g.Rows() - 1, 1, kLeft);
    Align(g, 0, 0, 0, 5, kCentre);
}

} // namespace browse
