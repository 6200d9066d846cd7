// From an event of an interval trend to the alarm trend recorded around it,
// and the report choice over a calibration history.
#include "ui/browse/BrowseCells.h"
#include "ui/browse/LogBrowsePage.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/LogQueries.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "graph/uclTvqGraph.h"
#include "ui/browse/BrowseDatasType.h"
#include "logs/snapshot_history/StoredRows.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"

#include <QCheckBox>
#include <QMenu>

#include <cmath>

using modMain::ResText;

namespace browse {

namespace {

// Graph marks that lead to an alarm trend must match one of these words exactly.
bool MarkLeadsOn(const QString &mark)
{
    return mark == QLatin1String("WARNING") || mark == QLatin1String("ALARM") || mark == QLatin1String("OVER");
}

bool CellLeadsOn(const QString &text)
{
    // Grid cells are matched on their first four letters, so "ALARM" matches through "ALAR".
    const QString head = text.left(4);
    return head == QLatin1String("WARN") || head == QLatin1String("ALAR") || head == QLatin1String("OVER");
}

// Half a second either side: stored dates compare to the second.
constexpr double kHalfSecond = 0.5 / 86400.0;

} // namespace

qint64 LogBrowsePage::FindNearestAlarmTrend(qint64 seqNo, const QString &serialNo, double eventTime,
                                            const QString &modelName)
{
    // -1 means no alarm trend was found.
    qint64 result = -1;
    // Seconds: a candidate has to be strictly closer than 600 s, even when the search window set
    // in Settings is wider.
    qint64 best = 600;
    DbSession db(modMain::DatabasePath());
    if (!db.isOpen())
        return result;
    // With TrendSearchFrom -300 and TrendSearchTo 300, the window runs from 300.5 s before the
    // event to 300.5 s after it.
    const double from = modDate::AddSeconds(eventTime, Settings().TrendSearchFrom) - kHalfSecond;
    const double to = modDate::AddSeconds(eventTime, Settings().TrendSearchTo) + kHalfSecond;
    // Alarm trends (Types 2) of the same serial number, leaving out the selected log itself, in
    // order of date.
    QSqlQuery q = modMain::OpenLogHeadQuery(
        db, QStringLiteral("*"), modelName,
        QStringLiteral("Types = ? AND SerialNo = ? AND SeqNo <> ? AND Dates >= ? AND Dates <= ?"),
        QStringLiteral("Dates"), {2, serialNo, seqNo, from, to});
    // If the query fails the loop never runs, and -1 is returned.
    while (q.isActive() && q.next()) {
        const snaprows::ColumnReader r(q);
        const qint64 distance = std::llabs(modDate::SecondsBetween(eventTime, r.number(QStringLiteral("Dates"), 0)));
        // Strict less-than on rows in date order, so of two equally near trends the earlier one is
        // kept.
        if (distance < best) {
            best = distance;
            result = r.key(QStringLiteral("SeqNo"), -1);
        }
    }
    return result;
}

void LogBrowsePage::setGraphPointer(int pointer)
{
    // 99 is the alarm-picture pointer; its icon is set before the pointer is switched to it.
    if (pointer == 99)
        w.tvqGraph->MouseIcon(QCursor(AlarmPicture(false)));
    w.tvqGraph->MousePointer(pointer);
}

void LogBrowsePage::setGridPointer(int pointer)
{
    QWidget *v = w.vfgBrowse->viewport();
    // 99 shows the alarm picture, 11 the wait cursor, and any other value the default cursor.
    if (pointer == 99)
        v->setCursor(QCursor(AlarmPicture(true)));
    else if (pointer == 11)
        v->setCursor(Qt::WaitCursor);
    else
        v->unsetCursor();
}

void LogBrowsePage::jumpTo(double eventTime, QWidget *pointerOwner)
{
    // Only the widget that was clicked has its pointer changed.
    const bool graph = pointerOwner == w.tvqGraph;
    auto pointer = [&](int p) { graph ? setGraphPointer(p) : setGridPointer(p); };
    pointer(11);
    // The pointer goes back whatever happens below.
    struct Back {
        std::function<void()> f;
        // Puts pointer 0 back on every way out of jumpTo, an exception included.
        ~Back() { f(); }
    } back{[&] { pointer(0); }};
    const qint64 r = FindNearestAlarmTrend(m_sel.SeqNo, m_sel.Interval().GasBaseInfo(8).toString(), eventTime,
                                           m_sel.ModelName());
    if (r < 0) {
        // The wait pointer is cleared before the message box, so it is not shown while the box is
        // open.
        pointer(0);
        km::Messages().show(ResText(5162), ResText(5163), km::MsgButtons::Ok, km::MsgIcon::Information);
        return;
    }
    // When no detail-window service is set, nothing opens; 2 is the alarm-trend type.
    if (m_services.ShowDetailWindow)
        m_services.ShowDetailWindow(r, 2, m_sel.ModelName(), eventTime);
}

void LogBrowsePage::tvqGraph_MouseDown(qint16 button, float x, float y)
{
    Q_UNUSED(button);
    // Marks can be clicked only while the event marks are shown.
    if (!w.chkBrowse[5]->isChecked())
        return;
    double date = 0;
    QString text;
    // y is rounded to the nearest whole number; SearchEvent fills in the date and text of the mark
    // it hits.
    w.tvqGraph->SearchEvent(w.tvqGraph->xData(x), qint32(std::nearbyint(y)), date, text);
    if (!MarkLeadsOn(text))
        return;
    jumpTo(date, w.tvqGraph);
}

void LogBrowsePage::tvqGraph_MouseMove(float x, float y)
{
    if (!w.chkBrowse[5]->isChecked()) {
        setGraphPointer(0);
        return;
    }
    double date = 0;
    QString text;
    w.tvqGraph->SearchEvent(w.tvqGraph->xData(x), qint32(std::nearbyint(y)), date, text);
    setGraphPointer(MarkLeadsOn(text) ? 99 : 0);
}

void LogBrowsePage::vfgBrowse_MouseDown(int button, int row, int col)
{
    GridControl &g = *w.vfgBrowse;
    if (button == 2) {
        // The certificate menu is not offered when ResText(101) reads "JP".
        if (ResText(101) == QLatin1String("JP"))
            return;
        // Only for a calibration history (Types 3), and never on the heading row or column.
        if (m_sel.Types != 3 || row < 1 || col < 1)
            return;
        // Rows come in pairs starting on an odd row, so an even row moves up to its pair's first
        // row; row 4 becomes 3, covering rows 3 and 4.
        if (row % 2 == 0)
            --row;
        // If any of columns 3 to 7 has a value in the first row but is absent in the second, the
        // pair is incomplete and no menu is shown.
        for (int c = 3; c <= 7; ++c)
            if (g.TextMatrix(row, c) != modGasCommon::AbsentText &&
                g.TextMatrix(row + 1, c) == modGasCommon::AbsentText)
                return;
        // Kept so the menu's action knows which pair was chosen.
        m_state.CertificateRow = qint16(row);
        if (w.mnuCertificate)
            w.mnuCertificate->popup(QCursor::pos());
        return;
    }
    // Jumps start only from the cells of an interval trend.
    if (m_sel.Types != 1 || row <= 0 || col <= 0)
        return;
    // Only a painted cell whose text starts with one of the jump words leads on.
    if (cells::Back(g, row, col) == 0 || !CellLeadsOn(g.TextMatrix(row, col)))
        return;
    const QTableWidgetItem *dateCell = g.item(row, 1);
    // The row's date as it was written, never read back from its text.
    const double eventTime = dateCell ? dateCell->data(DateRole).toDouble() : 0;
    jumpTo(eventTime, &g);
}

void LogBrowsePage::vfgBrowse_MouseMove(int row, int col)
{
    GridControl &g = *w.vfgBrowse;
    // The same test MouseDown uses, so the alarm pointer shows exactly where a click would jump.
    const bool on = m_sel.Types == 1 && row > 0 && col > 0 && cells::Back(g, row, col) != 0 &&
                    CellLeadsOn(g.TextMatrix(row, col));
    setGridPointer(on ? 99 : 0);
}

} // namespace browse
