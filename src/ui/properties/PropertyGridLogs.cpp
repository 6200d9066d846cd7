// The Property/Value layouts: trend logs, alarm trends, snapshots and leak checks.
#include "ui/properties/PropertyGrid.h"

#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ResText.h"
#include "foundation/modGasCommon.h"
#include "foundation/modTrendFile.h"
#include "foundation/modUtilities.h"
#include "logs/snapshot_history/StoredRows.h"
#include "platform/widgets/GridControl.h"
#include "ui/properties/PropertyGridText.h"

#include <QFile>

using modMain::ResText;
using snaprows::ColumnReader;
using snaprows::GasColumn;
using namespace PropertyGridText;

namespace {

constexpr int kAlarmMomentRecord = 361; // the sample taken at the alarm moment
constexpr double kEmptyDate = 2.0;      // 1900-01-01 00:00:00: no end date

// One sensor slot (0..4) of a Log_head or detail row.
struct Slot {
    // Filled by SlotOf; snapshot and leak layouts take the enable flag from the head row rather
    // than the detail row.
    bool enabled = false;
    qint16 decimals = 0;
    // Keeps -101 when the caller never calls SlotOf for the slot.
    float fullScale = -101;
    QString unit;
};

// enabled is passed in because the detail tables are read for their readings while the enable
// flags come from the Log_head row.
Slot SlotOf(const ColumnReader &r, int slot, bool enabled)
{
    Slot s;
    s.enabled = enabled;
    s.decimals = qint16(r.number(GasColumn(slot, "Point"), 0));
    s.fullScale = r.single(GasColumn(slot, "Full"));
    s.unit = r.text(GasColumn(slot, "Unit"), {});
    return s;
}

float Value(const ColumnReader &r, int slot, const char *field)
{
    return r.single(GasColumn(slot, field));
}

} // namespace

// ---- alarm trend -----------------------------------------------------------

void PropertyGrid::LoadAlarmMomentReadings(qint64 seqNo, const QString &model)
{
    // Only indices 0 to 3 are reset and filled here; 4 and 5 are not touched.
    for (int k = 0; k < 4; ++k)
        AlarmMomentReadings[k] = modTrendFile::NoValue;
    QString path;
    {
        // A session of its own, closed at the end of this block, before the trend file is read.
        DbSession db(m_databasePath ? m_databasePath() : QString());
        if (!db.isOpen())
            return; // the layout's own read reports the database
        QSqlQuery q = modMain::OpenLogHeadQuery(db, QStringLiteral("*"), model, QStringLiteral("SeqNo = ?"), {}, {seqNo});
        // No error is noted here; a missing row just leaves the path empty.
        if (q.isActive() && q.next()) {
            const ColumnReader h(q);
            path = modTrendFile::TrendFilePath(h.text(QStringLiteral("FolderID"), {}), h.text(QStringLiteral("Names"), {}));
        }
    }
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The file needs at least 361 records; a 360-record file leaves all four readings at NoValue.
    if (modTrendFile::TrendRecordCount(file.size()) < kAlarmMomentRecord)
        return;
    for (int k = 0; k < 4; ++k) {
        float v = modTrendFile::NoValue;
        // The file numbers slots from 1; a reading is replaced only when the read succeeds.
        if (modTrendFile::GetTrendValue(kAlarmMomentRecord, file, qint16(k + 1), v))
            AlarmMomentReadings[k] = v;
    }
}

void PropertyGrid::showAlarmTrend(DbSession &db, const QString &model)
{
    // With an invalid number the array is not refreshed, but readHead then fails too, so the old
    // values are never shown.
    if (m_seqValid)
        LoadAlarmMomentReadings(m_seqNo, model);
    // 14 rows: the title, rows 1 to 7 of properties and rows 8 to 13 of the gas block.
    startPropertyLayout(5, 14);

    QSqlQuery q(db.database());
    // Without a head row only the title row remains.
    if (!readHead(db, model, q))
        return;
    const ColumnReader h(q);
    identityRows(h, 5616);
    propertyRow(6, ResText(5611), h.text(QStringLiteral("Dcount"), {}));
    propertyRow(7, ResText(5612), h.text(QStringLiteral("Interval"), {}));

    std::array<Slot, 4> chans;
    for (int k = 0; k < 4; ++k)
        chans[k] = SlotOf(h, k, h.flag(GasColumn(k, "Enable"), false));
    // STEL and TWA rows start with two not-applicable cells, so only columns 3 and 4 get values
    // from slots 3 and 4.
    QVariantList titles{ResText(5750)}, values{ResText(5605)}, warning{ResText(5642)}, alarm{ResText(5643)},
        stel{ResText(5644), modGasCommon::NotApplicableText, modGasCommon::NotApplicableText},
        twa{ResText(5645), modGasCommon::NotApplicableText, modGasCommon::NotApplicableText};
    for (int k = 0; k < 4; ++k) {
        const Slot &s = chans[k];
        titles << GasTitle(h, k);
        values << ReadingText(s.enabled, AlarmMomentReadings[k], s.decimals, s.fullScale);
        warning << LevelText(s.enabled, Value(h, k, "Warning"), s.decimals);
        alarm << LevelText(s.enabled, Value(h, k, "Alarm"), s.decimals);
        if (k >= 2) {
            stel << LevelText(s.enabled, Value(h, k, "STEL"), s.decimals);
            twa << LevelText(s.enabled, Value(h, k, "TWA"), s.decimals);
        }
    }
    row(8, false, titles);
    row(9, false, values);
    row(10, false, warning);
    row(11, false, alarm);
    row(12, false, stel);
    row(13, false, twa);
    // Units come from each column's slot and are added only to plain numbers in rows 9 to 13.
    for (int c = 1; c <= 4; ++c)
        for (int r = 9; r <= 13; ++r)
            appendUnit(r, c, chans[c - 1].unit);

    formatGasBlock();
    // Rows 1 to 7 merge across the value columns; the gas block keeps separate cells.
    mergeRows(1, 7, true);
    mergeRows(8, 13, false);
}

// ---- interval and bar-hole trends ------------------------------------------

void PropertyGrid::showTrend(DbSession &db, const QString &model, bool interval)
{
    // 18 rows: the title, rows 1 to 7 and ten gas rows from 8 to 17.
    startPropertyLayout(5, 18);

    QSqlQuery q(db.database());
    if (!readHead(db, model, q))
        return;
    const ColumnReader h(q);

    // The lunch-break text stands between the start date and the end part of row 2.
    const QString lunch = h.number(QStringLiteral("LunchBreak"), 0) != 0
                              ? QLatin1Char(' ') + ResText(5674) + QLatin1Char(' ')
                              : QString();
    const QVariant last = h.value(QStringLiteral("Last"));
    // A null end date or the empty-date value leaves the end part blank.
    const QString end = last.isNull() || last.toDouble() == kEmptyDate ? QString() : DateText(last);
    identityRows(h, 5607);
    // Rewrites row 2, which identityRows has just filled, with start, lunch text and end.
    propertyRow(2, ResText(5607), DateText(h, QStringLiteral("Dates")) + lunch + ResText(5676) + end);
    if (interval)
        propertyRow(6, ResText(5611), h.text(QStringLiteral("Dcount"), {}));
    else
        propertyRow(6, modGasCommon::AbsentText, modGasCommon::AbsentText);
    propertyRow(7, ResText(5612), h.text(QStringLiteral("Interval"), {}));

    std::array<Slot, 5> chans;
    for (int k = 0; k < 5; ++k)
        chans[k] = SlotOf(h, k, h.flag(GasColumn(k, "Enable"), false));
    // Column 1 shows slot 1 or slot 5; the title and average follow one test,
    // the maximum and its date another.
    const bool e1 = chans[0].enabled, e5 = chans[4].enabled;
    // Slot 5 feeds the title and average only when it is enabled and slot 1 is not.
    const int avgSlot = (e5 && !e1) ? 4 : 0;
    // Slot 5 feeds the maximum when slot 1 is disabled, or when slot 5 is enabled with a maximum
    // above 0. E.g. with both enabled and a slot-5 maximum of 3.2, the average comes from slot 1
    // and the maximum from slot 5.
    const int maxSlot = (!e1 || (e5 && Value(h, 4, "Max") > 0)) ? 4 : 0;
    // Column 1 may show slot 5, but the later appendUnit pass uses slot 1's unit, so column 1's
    // units are added here from the slot actually shown.
    auto withUnit = [](const QString &t, const QString &unit) {
        return IsPlainNumber(t) ? t + QLatin1Char(' ') + unit : t;
    };

    QVariantList titles{ResText(5750)}, avg{ResText(5613)}, max{ResText(5614)}, maxDate{ResText(5663)},
        min{ResText(5615), modGasCommon::NotApplicableText}, minDate{ResText(5664), modGasCommon::NotApplicableText},
        warning{ResText(5642)}, alarm{ResText(5643)},
        stel{ResText(5644), modGasCommon::NotApplicableText, modGasCommon::NotApplicableText},
        twa{ResText(5645), modGasCommon::NotApplicableText, modGasCommon::NotApplicableText};
    for (int c = 1; c <= 4; ++c) {
        const int k = c - 1;
        const Slot &s = chans[k];
        if (c == 1) {
            const Slot &a = chans[avgSlot];
            titles << GasTitle(h, avgSlot);
            avg << withUnit(ReadingText(a.enabled, Value(h, avgSlot, "Avr"), a.decimals, a.fullScale), a.unit);
            if (maxSlot == 4) {
                const Slot &m = chans[4];
                max << withUnit(ReadingText(true, Value(h, 4, "Max"), m.decimals, m.fullScale), m.unit);
                maxDate << modMain::FormatEventDate(Value(h, 4, "Max"), DateOrNaN(h, GasColumn(4, "MaxDate")));
            } else {
                max << ReadingText(s.enabled, Value(h, 0, "Max"), s.decimals, s.fullScale);
                maxDate << (s.enabled ? modMain::FormatEventDate(Value(h, 0, "Max"), DateOrNaN(h, GasColumn(0, "MaxDate")))
                                      : modGasCommon::AbsentText);
            }
        } else {
            titles << GasTitle(h, k);
            avg << ReadingText(s.enabled, Value(h, k, "Avr"), s.decimals, s.fullScale);
            max << ReadingText(s.enabled, Value(h, k, "Max"), s.decimals, s.fullScale);
            maxDate << (s.enabled ? modMain::FormatEventDate(Value(h, k, "Max"), DateOrNaN(h, GasColumn(k, "MaxDate")))
                                  : modGasCommon::AbsentText);
        }
        // Only slot 2 has a minimum; column 1 gets not-applicable from its initial list, and
        // columns 3 and 4 get it here.
        if (c == 2) {
            min << LevelText(s.enabled, Value(h, 1, "Min"), s.decimals);
            minDate << (s.enabled ? modMain::FormatEventDate2(Value(h, 1, "Min"), DateOrNaN(h, GasColumn(1, "MinDate")))
                                  : modGasCommon::AbsentText);
        } else if (c > 2) {
            min << modGasCommon::NotApplicableText;
            minDate << modGasCommon::NotApplicableText;
        }
        warning << LevelText(s.enabled, Value(h, k, "Warning"), s.decimals);
        alarm << LevelText(s.enabled, Value(h, k, "Alarm"), s.decimals);
        // STEL and TWA exist only for columns 3 and 4, matching their two not-applicable cells.
        if (c >= 3) {
            stel << LevelText(s.enabled, Value(h, k, "STEL"), s.decimals);
            twa << LevelText(s.enabled, Value(h, k, "TWA"), s.decimals);
        }
    }
    int r = 8;
    // Rows are written in list order, titles on row 8 through TWA on row 17.
    for (const QVariantList *cells : {&titles, &avg, &max, &maxDate, &min, &minDate, &warning, &alarm, &stel, &twa})
        row(r++, false, *cells);
    for (int c = 1; c <= 4; ++c)
        for (int rr = 9; rr <= 17; ++rr)
            appendUnit(rr, c, chans[c - 1].unit);

    formatGasBlock();
    // The maximum-date and minimum-date rows are left-aligned over formatGasBlock's centring.
    alignBlock(11, 0, 11, 4, Qt::AlignLeft);
    alignBlock(13, 0, 13, 4, Qt::AlignLeft);
    mergeRows(1, 7, true);
    mergeRows(8, 17, false);
}

// ---- snapshots and leak checks ---------------------------------------------

qint64 PropertyGrid::writeSnapshotHead(DbSession &db, const QString &model, std::array<bool, 5> &enabled)
{
    QSqlQuery head(db.database());
    if (!readHead(db, model, head))
        return 0;
    const ColumnReader h(head);
    identityRows(h, 5607);
    // Snapshots and leak checks have no count or interval, so rows 6 and 7 show the absent text.
    propertyRow(6, modGasCommon::AbsentText, modGasCommon::AbsentText);
    propertyRow(7, modGasCommon::AbsentText, modGasCommon::AbsentText);
    for (int k = 0; k < 5; ++k)
        enabled[k] = h.flag(GasColumn(k, "Enable"), false);
    // The head row's SeqNo links the detail rows; 0 when there is no head row.
    return qint64(h.number(QStringLiteral("SeqNo"), 0));
}

void PropertyGrid::showSnapshot(DbSession &db, const QString &model)
{
    GridControl &g = *w.vfgLog;
    startPropertyLayout(5, 10);

    std::array<bool, 5> enabled{};
    const qint64 relNo = writeSnapshotHead(db, model, enabled);

    QSqlQuery q(db.database());
    qint64 n = 0;
    // Limit 1: only the newest detail row is shown.
    if (m_error.isEmpty() && readDetails(db, QStringLiteral("SnapShot"), relNo, 1, q, n) && n > 0 && q.next()) {
        const ColumnReader s(q);
        // Without a reading of gas 1, column 1 shows gas 5.
        const std::array<int, 4> gases{Value(s, 0, "val") == modTrendFile::NoValue ? 4 : 0, 1, 2, 3};
        QVariantList titles{ResText(5750)}, values{ResText(5680)};
        // Each slot's enable flag comes from the head row by slot index, and its format comes from
        // the detail row.
        for (int k : gases) {
            const Slot slot = SlotOf(s, k, enabled[k]);
            titles << GasTitle(s, k);
            values << ReadingText(slot.enabled, Value(s, k, "val"), slot.decimals, slot.fullScale);
        }
        row(8, false, titles);
        row(9, false, values);
        mergeRows(1, 7, true);
        mergeRows(8, g.Rows() - 1, false);
        for (int c = 1; c <= 4; ++c)
            appendUnit(9, c, s.text(GasColumn(gases[c - 1], "Unit"), {}));
    }

    formatGasBlock();
}

void PropertyGrid::ShowLeakLogProperties(const QString &key, const QString &model, DbSession &db)
{
    // The number is parsed here as well because callers can reach this layout directly with a key,
    // not only through ShowLogProperties.
    m_numberText = modMain::DropLastTwo(key);
    bool ok = false;
    m_seqNo = m_numberText.toLongLong(&ok);
    m_seqValid = ok;

    GridControl &g = *w.vfgLog;
    // Two columns: the caption and one value.
    startPropertyLayout(2, 10);

    std::array<bool, 5> flags{};
    const qint64 relNo = writeSnapshotHead(db, model, flags);
    const bool enabled = flags[3]; // the leak check's gas is stored as gas 4

    QSqlQuery q(db.database());
    qint64 n = 0;
    if (m_error.isEmpty() && readDetails(db, QStringLiteral("Leak"), relNo, 1, q, n) && n > 0 && q.next()) {
        const ColumnReader s(q);
        const Slot slot = SlotOf(s, 3, enabled);
        row(8, false, {ResText(5750), GasTitle(s, 3)});
        // The stored Mode text takes the caption cell of the reading row.
        row(9, false,
            {s.text(QStringLiteral("Mode"), {}), ReadingText(slot.enabled, Value(s, 3, "val"), slot.decimals, slot.fullScale)});
        mergeRows(1, 7, true);
        mergeRows(8, g.Rows() - 1, false);
        appendUnit(9, 1, slot.unit);
    }

    formatGasBlock();
}
