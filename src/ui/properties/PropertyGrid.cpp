/*
 * Turns a selected tree key into the Property/Value table on vfgLog. ShowLogProperties splits the
 * key into a kind code and a record number and passes a known log kind to the browse selection. It
 * resets the grid to a two-column header, then sends folder codes to showFolder and log codes to
 * one layout function on a fresh DbSession. Layouts read their Log_head row through readHead and
 * their detail rows through readDetails. Every read failure goes through fail into m_error, which
 * is shown once after merges are refreshed and the window is laid out.
 */
#include "ui/properties/PropertyGrid.h"

#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "foundation/modUtilities.h"
#include "logs/snapshot_history/StoredRows.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/properties/PropertyGridText.h"

#include <QPushButton>
#include <QSqlError>

#include <utility>

using modMain::ResText;
using snaprows::ColumnReader;
using snaprows::GasColumn;
using namespace PropertyGridText;

namespace {

// Log kinds that the head writes into the selection (Q is a log, but its
// list item sets the selection itself).
qint32 LogTypesOf(const QString &code)
{
    // Letter-to-type table for the selection; the comparison is case-sensitive, so "a" and "A"
    // differ, and "Q" has no entry.
    static const QList<std::pair<QString, qint32>> kinds{
        {QStringLiteral("G"), 1}, {QStringLiteral("a"), 9},  {QStringLiteral("K"), 2},  {QStringLiteral("H"), 3},
        {QStringLiteral("b"), 10}, {QStringLiteral("c"), 11}, {QStringLiteral("d"), 13}, {QStringLiteral("V"), 5},
        {QStringLiteral("W"), 6}, {QStringLiteral("P"), 7}};
    // Linear search; the first matching letter wins.
    for (const auto &[c, t] : kinds)
        if (c == code)
            return t;
    // 0 tells the caller the code sets no selection; ShowLogProperties also uses it to decide
    // whether a code is a log kind.
    return 0;
}

bool IsFolderCode(const QString &code)
{
    static const QStringList codes{QStringLiteral("#"), QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("U"),
                                   QStringLiteral("M"), QStringLiteral("I"), QStringLiteral("J"), QStringLiteral("A"),
                                   QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("B"), QStringLiteral("R"),
                                   QStringLiteral("X"), QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("Y")};
    return codes.contains(code); // case-sensitive: "a" and "d" are logs
}

constexpr int kMaxListed = 10;  // an event list shows this many in full
// With more than kMaxListed detail rows, this many are written and the last row holds the total,
// e.g. 25 alarm events give events on rows 1 to 8, a blank row 9 and "... Total 25 Datas" on row
// 10.
constexpr int kShownOnOverflow = 8;
constexpr int kHistoryShown = 2; // calibration and bump lists: the two newest records

} // namespace

// m_browse is held by reference, so the browse object must outlive this grid; the widget pointers
// are copied as they are.
PropertyGrid::PropertyGrid(const Widgets &widgets, BrowseDatasType &browse, std::function<QString()> databasePath,
                           std::function<void()> layoutWindow, QObject *parent)
    : QObject(parent), w(widgets), m_browse(browse), m_databasePath(std::move(databasePath)),
      m_layoutWindow(std::move(layoutWindow))
{
}

void PropertyGrid::ShowLogProperties(const QString &key, const QString &model)
{
    // Cleared first so that fail() keeps only the first error of this call.
    m_error.clear();
    // Enabled for every key; showFolder disables both again.
    w.cmdDetail->setEnabled(true);
    w.cmdLogInst->setEnabled(true);
    m_browse.setModelName(model);

    const QString code = modMain::LastWord(key);
    m_numberText = modMain::DropLastTwo(key);
    bool ok = false;
    // A number that does not parse leaves m_seqValid false, and readHead then returns false
    // without querying, so the layout shows only its title row.
    m_seqNo = m_numberText.toLongLong(&ok);
    m_seqValid = ok;
    // The selection changes only when the code is a log kind and the number parses; otherwise the
    // previous Types and SeqNo stay.
    if (const qint32 types = LogTypesOf(code); types != 0 && m_seqValid) {
        m_browse.Types = types;
        m_browse.SeqNo = m_seqNo;
    }

    // Clears the previous layout's merge flags and cells before any size is set.
    resetGrid();
    GridControl &g = *w.vfgLog;
    // A code that is neither a folder code nor a log kind ends with this 2 x 2 table: the header
    // row and an empty row 1.
    g.setCols(2);
    g.setRows(2);
    g.setTextMatrix(0, 0, ResText(5105));
    g.setTextMatrix(0, 1, ResText(5106));

    if (IsFolderCode(code)) {
        showFolder();
    } else if (LogTypesOf(code) != 0 || code == QLatin1String("Q")) {
        // One session per call; without the path hook the session is opened on an empty path.
        DbSession db(m_databasePath ? m_databasePath() : QString());
        if (!db.isOpen()) {
            // On a closed session no layout runs and the 2 x 2 header stays.
            fail(db.errorText());
        } else if (code == QLatin1String("G") || code == QLatin1String("a")) {
            showTrend(db, model, code == QLatin1String("G"));
        } else if (code == QLatin1String("K")) {
            showAlarmTrend(db, model);
        } else if (code == QLatin1String("H")) {
            showCalibrationList(db, model);
        } else if (code == QLatin1String("b")) {
            showBumpList(db, model);
        } else if (code == QLatin1String("c")) {
            showSnapshot(db, model);
        } else if (code == QLatin1String("d")) {
            ShowLeakLogProperties(key, model, db);
        } else if (code == QLatin1String("V")) {
            showEventList(db, model, ListKind::AlarmEvents);
        } else if (code == QLatin1String("W")) {
            showEventList(db, model, ListKind::TroubleEvents);
        } else if (code == QLatin1String("P")) {
            showEventList(db, model, ListKind::PowerEvents);
        } else {
            showEventList(db, model, ListKind::SensorHistory);
        }
    }

    // Merges are refreshed only after every layout has set its merge flags; the window is laid out
    // afterwards because it sizes columns by their count.
    g.RefreshMerges();
    g.viewport()->update();
    if (m_layoutWindow)
        m_layoutWindow();
    // The message comes after the grid is drawn, so the rows written before the failure stay
    // visible.
    if (!m_error.isEmpty())
        km::Messages().show(m_error, ResText(5101), km::MsgButtons::Ok, km::MsgIcon::Critical);
}

void PropertyGrid::resetGrid()
{
    GridControl &g = *w.vfgLog;
    // Clears merge flags on at least 20 rows, which is more than the 18 rows of the largest layout
    // here, even when the grid is currently smaller.
    for (int r = 0; r < qMax(g.Rows(), 20); ++r)
        g.setMergeRow(r, false);
    g.ClearCells();
    // Merge mode goes back to 0; each log layout sets mode 2 itself.
    g.setMergeMode(0);
    g.setRows(0);
    g.setCols(0);
}

void PropertyGrid::showFolder()
{
    GridControl &g = *w.vfgLog;
    g.setCols(2);
    g.setRows(2);
    row(0, false, {ResText(5604), ResText(5605)});
    row(1, false, {ResText(5622), ResText(5623)});
    // A folder has no log behind it, so both detail buttons are switched off.
    w.cmdDetail->setEnabled(false);
    w.cmdLogInst->setEnabled(false);
    alignColumns(Qt::AlignLeft);
    alignBlock(0, 0, 0, 1, Qt::AlignCenter);
}

// ---- reading ---------------------------------------------------------------

bool PropertyGrid::readHead(DbSession &db, const QString &model, QSqlQuery &q)
{
    // An unparsed number is no read error: nothing is recorded for the message.
    if (!m_seqValid)
        return false;
    q = modMain::OpenLogHeadQuery(db, QStringLiteral("*"), model, QStringLiteral("SeqNo = ?"), {}, {m_seqNo});
    if (!q.isActive()) {
        // Uses the query's error text, or the session's when the query's is blank.
        fail(q.lastError().text().trimmed().isEmpty() ? db.errorText() : q.lastError().text());
        return false;
    }
    // false with no error when the model and number match no row.
    return q.next();
}

bool PropertyGrid::readDetails(DbSession &db, const QString &table, qint64 relNo, int limit, QSqlQuery &q,
                               qint64 &count)
{
    // table is one of the fixed detail tables named by the layouts.
    count = 0;
    // The table name is put into the text because names cannot be bound; relNo is bound. The count
    // is read first so the caller knows the total beyond the limit.
    QSqlQuery n = db.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo = ?").arg(table), {relNo});
    // Checks in order: the session's prepare error, then exec, then the result row.
    if (!db.errorText().isEmpty() || !n.exec() || !n.next()) {
        fail(db.errorText().isEmpty() ? n.lastError().text() : db.errorText());
        return false;
    }
    count = n.value(0).toLongLong();
    // With no rows, q is left untouched; callers test count > 0 before calling q.next().
    if (count == 0)
        return true;
    // Equal dates keep a fixed order: the later stored first, as the dates run.
    q = db.select(QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY Dates DESC, SeqNo DESC LIMIT ?").arg(table),
                  {relNo, limit});
    if (!q.isActive()) {
        fail(db.errorText());
        return false;
    }
    return true;
}

void PropertyGrid::fail(const QString &error)
{
    // The first error wins; an empty text becomes "?" because a non-empty m_error is what triggers
    // the message.
    if (m_error.isEmpty())
        m_error = error.isEmpty() ? QStringLiteral("?") : error;
}

// ---- grid helpers ----------------------------------------------------------

void PropertyGrid::row(int r, bool fillRest, const QVariantList &values)
{
    w.vfgLog->SetGridRowCells(r, 0, fillRest, values);
}

void PropertyGrid::propertyRow(int r, const QString &caption, const QString &value)
{
    row(r, true, {caption, value});
}

void PropertyGrid::titleRow(int valueCols)
{
    // "Property" followed by the "Value" caption once per value column, with row 0 marked for
    // merging.
    QVariantList cells{ResText(5604)};
    for (int c = 0; c < valueCols; ++c)
        cells << ResText(5605);
    row(0, false, cells);
    w.vfgLog->setMergeRow(0, true);
}

void PropertyGrid::startPropertyLayout(int cols, int rows)
{
    // cols includes the caption column, so startPropertyLayout(5, 14) gives "Property" plus four
    // "Value" cells.
    w.vfgLog->setCols(cols);
    w.vfgLog->setRows(rows);
    w.vfgLog->setMergeMode(2);
    titleRow(cols - 1);
}

void PropertyGrid::alignColumns(Qt::Alignment a)
{
    // Every alignment is combined with vertical centring.
    for (int c = 0; c < w.vfgLog->Cols(); ++c)
        w.vfgLog->setColAlignment(c, a | Qt::AlignVCenter);
}

void PropertyGrid::alignBlock(int r0, int c0, int r1, int c1, Qt::Alignment a)
{
    // The range is clipped to the current grid, so callers may pass Rows() - 1 or a row beyond a
    // short grid.
    for (int r = r0; r <= r1 && r < w.vfgLog->Rows(); ++r)
        for (int c = c0; c <= c1 && c < w.vfgLog->Cols(); ++c)
            w.vfgLog->setCellAlignment(r, c, a | Qt::AlignVCenter);
}

void PropertyGrid::mergeRows(int r0, int r1, bool on)
{
    for (int r = r0; r <= r1; ++r)
        w.vfgLog->setMergeRow(r, on);
}

void PropertyGrid::formatGasBlock()
{
    GridControl &g = *w.vfgLog;
    for (int c = 1; c < g.Cols(); ++c)
        g.setCellBackColor(8, c, GasTitleShade);
    alignColumns(Qt::AlignLeft);
    alignBlock(0, 0, 0, g.Cols() - 1, Qt::AlignCenter);
    alignBlock(8, 1, g.Rows() - 1, g.Cols() - 1, Qt::AlignCenter);
}

void PropertyGrid::appendUnit(int r, int c, const QString &unit)
{
    const QString t = w.vfgLog->TextMatrix(r, c);
    // Only a plain number gets the unit, e.g. "12.5" becomes "12.5 ppm"; dashes, absent texts and
    // dates stay as they are.
    if (IsPlainNumber(t))
        w.vfgLog->setTextMatrix(r, c, t + QLatin1Char(' ') + unit);
}

void PropertyGrid::identityRows(const ColumnReader &h, int dateCaption)
{
    // Rows 1 to 5 of every log layout; the caller picks the date caption, and empty serial,
    // station and user values are shown as dashes.
    propertyRow(1, ResText(5606), h.text(QStringLiteral("Names"), {}));
    propertyRow(2, ResText(dateCaption), DateText(h, QStringLiteral("Dates")));
    propertyRow(3, ResText(5608), modMain::EmptyAsDashes(h.text(QStringLiteral("SerialNo"), {}), modMain::KindSerialNo));
    propertyRow(4, ResText(5609), modMain::EmptyAsDashes(h.text(QStringLiteral("StationID"), {}), modMain::KindStationId));
    propertyRow(5, ResText(5610), modMain::EmptyAsDashes(h.text(QStringLiteral("UserID"), {}), modMain::KindUserId));
}

// ---- record lists ----------------------------------------------------------

void PropertyGrid::showEventList(DbSession &db, const QString &model, ListKind kind)
{
    // One layout per ListKind, indexed by the enum's value, so the array order must match the
    // enum's declaration order.
    struct ListLayout {
        const char *table;
        QStringList titles;
        bool totalApart; // "Total" in a cell of its own
    };
    static const ListLayout layouts[] = {
        {"Alarm_Event", {QStringLiteral("DateTime"), QStringLiteral("Gas"), QStringLiteral("Event")}, true},
        {"Trouble_Event", {QStringLiteral("DateTime"), QStringLiteral("Gas/Body"), QStringLiteral("Event")}, true},
        {"Power_Event", {QStringLiteral("DateTime"), QStringLiteral("Power")}, false},
        {"SensorHistory",
         {QStringLiteral("DateTime"), QStringLiteral("SensorNO"), QStringLiteral("Gas"), QStringLiteral("FullScale")},
         false}};
    const ListLayout &L = layouts[int(kind)];
    GridControl &g = *w.vfgLog;
    // One column per title: three for alarm and trouble events, two for power events, four for
    // sensor history.
    g.setCols(int(L.titles.size()));
    g.setRows(2);
    g.setMergeMode(2);
    row(0, false, QVariantList(L.titles.cbegin(), L.titles.cend()));

    // The head query is finished before the detail queries run on the same database.
    QSqlQuery head(db.database());
    qint64 relNo = 0;
    // relNo stays 0 without a head row, and then no details are read.
    if (readHead(db, model, head))
        relNo = ColumnReader(head).number(QStringLiteral("SeqNo"), 0);
    head.finish();

    QSqlQuery q(db.database());
    qint64 n = 0;
    if (relNo != 0 && m_error.isEmpty() &&
        readDetails(db, QLatin1String(L.table), relNo, kMaxListed, q, n) && n > 0) {
        // E.g. n = 4 gives 5 rows, all shown; n = 10 gives 11 rows, all shown; n = 25 gives 11
        // rows with 8 events. readDetails returns at most kMaxListed rows.
        const bool overflow = n > kMaxListed;
        const int shown = overflow ? kShownOnOverflow : int(n);
        g.setRows(overflow ? kMaxListed + 1 : int(n) + 1);
        // q.next() stops the loop early when fewer rows come back than were counted.
        for (int i = 0; i < shown && q.next(); ++i) {
            const ColumnReader e(q);
            QVariantList cells{DateText(e, QStringLiteral("Dates"))};
            switch (kind) {
            case ListKind::AlarmEvents:
            case ListKind::TroubleEvents: {
                const QVariant code = e.value(QStringLiteral("Alarm_Type"));
                cells << e.text(QStringLiteral("GasName"), {})
                      << (code.isNull() ? QString() : modGasCommon::StatusCodeShortText(code.toInt()));
                break;
            }
            case ListKind::PowerEvents: {
                const QVariant on = e.value(QStringLiteral("Power_Type"));
                // Any non-zero power type reads ON, zero reads OFF, and null reads empty.
                cells << (on.isNull() ? QString() : on.toLongLong() != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
                break;
            }
            case ListKind::SensorHistory: {
                const QVariant no = e.value(QStringLiteral("SensorNo"));
                const QVariant full = e.value(QStringLiteral("FullScale"));
                cells << (no.isNull() ? QString() : no.toString()) << e.text(QStringLiteral("GasName"), {})
                      << (full.isNull() ? QString() : modGasCommon::FormatNumber(full.toFloat(), -1));
                break;
            }
            }
            row(i + 1, false, cells);
        }
        if (overflow) {
            const QString total = QString::number(n) + QStringLiteral(" Datas");
            // Alarm and trouble lists have three columns, so the count gets its own cell; power
            // and sensor lists put "Total 25 Datas" into one cell.
            if (L.totalApart)
                row(kMaxListed, false, {QStringLiteral("..."), QStringLiteral("Total"), total});
            else
                row(kMaxListed, false, {QStringLiteral("..."), QStringLiteral("Total ") + total});
        }
    }

    alignColumns(Qt::AlignLeft);
    if (kind == ListKind::SensorHistory)
        alignBlock(0, 3, g.Rows() - 1, 3, Qt::AlignCenter);
    alignBlock(0, 0, 0, g.Cols() - 1, Qt::AlignCenter);
    // List rows never merge, even when neighbouring cells hold the same text.
    mergeRows(0, g.Rows() - 1, false);
}

namespace {

// What the calibration and bump lists take from the Log_head row per slot.
struct HistorySlots {
    std::array<QString, 5> title{};
    std::array<qint16, 5> decimals{};
    std::array<qint64, 5> fullScale{}; // whole number, halves to even
};

HistorySlots ReadHistorySlots(const ColumnReader &h)
{
    HistorySlots s;
    for (int k = 0; k < 5; ++k) {
        // A missing Point column gives 0 decimals.
        s.decimals[k] = qint16(h.number(GasColumn(k, "Point"), 0));
        const QVariant full = h.value(GasColumn(k, "Full"));
        // A null full scale becomes 0; otherwise it is rounded half to even, e.g. 2.5 gives 2 and
        // 3.5 gives 4.
        s.fullScale[k] = full.isNull() ? 0 : modNumber::RoundHalfEven(double(full.toFloat()));
        s.title[k] = GasTitle(h, k);
    }
    return s;
}

} // namespace

void PropertyGrid::showBumpList(DbSession &db, const QString &model)
{
    // Both history lists share one routine; the flag selects the Bump table and the bump columns.
    showHistoryList(db, model, true);
}

void PropertyGrid::showCalibrationList(DbSession &db, const QString &model)
{
    showHistoryList(db, model, false);
}

// The two newest records of a bump-test or calibration history, one row per
// slot and an empty row after each record; a total row below when there are
// more. The date stands on slot 1's row of a bump test, on every titled row
// (and slot 1's) of a calibration.
void PropertyGrid::showHistoryList(DbSession &db, const QString &model, bool bump)
{
    GridControl &g = *w.vfgLog;
    const QStringList titles = bump ? QStringList{QStringLiteral("DateTime"), QStringLiteral("Gas"),
                                                  QStringLiteral("Test Result"), QStringLiteral("Concentration"),
                                                  QStringLiteral("Judge")}
                                    : QStringList{QStringLiteral("DateTime"), QStringLiteral("Gas"),
                                                  QStringLiteral("Before"), QStringLiteral("After")};
    g.setCols(int(titles.size()));
    g.setRows(2);
    g.setMergeMode(2);
    row(0, false, QVariantList(titles.cbegin(), titles.cend()));

    HistorySlots chans;
    qint64 relNo = 0;
    QSqlQuery head(db.database());
    // Without a head row the slots keep their default values and relNo stays 0, so no records are
    // listed.
    if (readHead(db, model, head)) {
        const ColumnReader h(head);
        relNo = qint64(h.number(QStringLiteral("SeqNo"), 0));
        chans = ReadHistorySlots(h);
    }
    head.finish();

    QSqlQuery q(db.database());
    qint64 n = 0;
    const QString table = bump ? QStringLiteral("Bump") : QStringLiteral("cHistory");
    if (relNo != 0 && m_error.isEmpty() && readDetails(db, table, relNo, kHistoryShown, q, n) && n > 0) {
        // Each record takes 6 rows (five slots and a blank row). n = 1 gives 7 rows, n = 2 gives
        // 13, and n = 3 or more gives 14, with the total on row 13.
        g.setRows(n > kHistoryShown ? 14 : int(6 * n + 1));
        for (int k = 0; k < kHistoryShown && q.next(); ++k) {
            const ColumnReader rec(q);
            const QString date = DateText(rec, QStringLiteral("Dates"));
            for (int s = 0; s < 5; ++s) {
                // Record 0 fills rows 1 to 5 and record 1 fills rows 7 to 11; rows 6 and 12 stay
                // blank.
                const int r = 6 * k + s + 1;
                if (chans.title[s] == modGasCommon::EmptyTitle) {
                    // An untitled slot gets the absent text in its two reading cells; the bump
                    // layout's Judge cell stays empty.
                    row(r, false,
                        {s == 0 ? date : QString(), modGasCommon::EmptyTitle, modGasCommon::AbsentText,
                         modGasCommon::AbsentText});
                    continue;
                }
                const QString unit = rec.text(GasColumn(s, "Unit"), {});
                const QVariant before = rec.value(GasColumn(s, "Before"));
                const QVariant after = rec.value(GasColumn(s, "After"));
                // A bump test shows its date only on slot 1's row; a calibration repeats it on
                // every titled row.
                if (bump)
                    row(r, false,
                        {s == 0 ? date : QString(), chans.title[s], BumpReadingText(before, chans.decimals[s], unit),
                         BumpReadingText(after, chans.decimals[s], unit),
                         JudgeText(before, rec.value(GasColumn(s, "Judge")))});
                else
                    row(r, false,
                        {date, chans.title[s], CalReadingText(before, chans.decimals[s], chans.fullScale[s], unit),
                         CalReadingText(after, chans.decimals[s], chans.fullScale[s], unit)});
            }
        }
        if (n > kHistoryShown)
            row(13, false, {QStringLiteral("..."), QStringLiteral("Total"), n, QStringLiteral("Datas")});
    }

    alignColumns(Qt::AlignCenter);
    // Everything is centred except the date and gas columns; the header row is centred again after
    // that.
    alignBlock(0, 0, g.Rows() - 1, 1, Qt::AlignLeft);
    alignBlock(0, 0, 0, g.Cols() - 1, Qt::AlignCenter);
    mergeRows(0, g.Rows() - 1, false);
}
