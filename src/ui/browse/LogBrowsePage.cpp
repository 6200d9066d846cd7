/*
 * Drives the log browse page. The constructor connects the page's switches, buttons and combo box,
 * and the mouse events of the graph and the grid, to the handlers, and m_ownChange keeps the
 * page's own setChecked calls from running those handlers. cmdDetail_Click and chkOutline_Click go
 * through ShowSelectedLog, which reloads the record picked by m_sel.Types and SeqNo, sets the
 * caption, buttons and switches, and fills the table (ShowLogTable) and, for trend logs, the graph
 * (ShowTrendGraph). ShowSelectedLog clears ViewsRefreshed, and optBrowse_Click refills a view at
 * the first switch after that. SaveShownLog exports the table as text or the graph as a bitmap.
 */
#include "ui/browse/LogBrowsePage.h"

#include "ui/browse/BrowseCells.h"
#include "ui/browse/LogExportText.h"
#include "ui/browse/TrendGraphSwitches.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "graph/uclTvqGraph.h"
#include "ui/browse/BrowseDatasType.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "ui/common/ExportSave.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/frmUpload.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QTreeWidget>
#include <QHash>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <cmath>

using modMain::ResText;

namespace browse {

namespace {

// Drops the user's input for the time of an export: the window keeps
// drawing, but no click or key can reload the log that is being written.
class InputBlocker : public QObject {
public:
    // The filter sits on the application instance, so it sees the events of every object. The
    // destructor must remove it, which ties the blocking to the blocker's scope.
    InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    // Returning true swallows the event. Paint, timer and every other type return false and pass
    // on, so the window keeps redrawing while processEvents runs during an export.
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
};

// Mouse moves over the record table, with the cell under them.
class GridMouseMove : public QObject {
public:
    // Parented to the page, so it is deleted with it. Without mouse tracking on the viewport,
    // MouseMove would arrive only while a button is held.
    GridMouseMove(GridControl *grid, LogBrowsePage *page) : QObject(page), m_grid(grid), m_page(page)
    {
        grid->viewport()->setMouseTracking(true);
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove) {
            // The position is in viewport coordinates, as indexAt expects. A point outside any
            // cell gives -1 for both the row and the column.
            const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint());
            m_page->vfgBrowse_MouseMove(at.isValid() ? at.row() : -1, at.isValid() ? at.column() : -1);
        }
        // Always returns false, so the grid still receives the move.
        return false;
    }

private:
    GridControl *m_grid;
    LogBrowsePage *m_page;
};

} // namespace

LogBrowsePage::LogBrowsePage(const PageContext &context, QObject *parent)
    : QObject(parent), m_controls(context.controls), w(context.controls.browse), m_services(context.services),
      m_state(context.state), m_window(context.window), m_sel(context.browse)
{
    // The switches follow their state however it changes, once per change.
    for (int k = 0; k < 2; ++k)
        connect(w.optBrowse[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            // toggled fires for the button turned off as well as the one turned on. Acting only on
            // the one turned on gives one call per change of view.
            if (on && !m_ownChange)
                optBrowse_Click(k);
        });
    for (int k = 0; k < 7; ++k)
        connect(w.chkBrowse[size_t(k)], &QCheckBox::toggled, this, [this, k] {
            if (!m_ownChange)
                chkBrowse_Click(k);
        });
    connect(w.chkEvent, &QCheckBox::toggled, this, [this] {
        if (!m_ownChange)
            chkEvent_Click();
    });
    connect(w.chkOutline, &QCheckBox::toggled, this, [this] {
        if (!m_ownChange)
            chkOutline_Click();
    });
    // activated is emitted only when the user picks an item, not when the index is changed in
    // code, so this handler needs no m_ownChange guard.
    connect(w.cmbBrowse, &QComboBox::activated, this, [this] { cmbBrowse_Click(); });
    for (int k = 0; k < 5; ++k)
        connect(w.cmdBrowse[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdBrowse_Click(k); });
    connect(w.tvqGraph, &uclTvqGraph::MouseDown, this,
            [this](qint16 &button, qint16 &, float &x, float &y) { tvqGraph_MouseDown(button, x, y); });
    connect(w.tvqGraph, &uclTvqGraph::MouseMove, this,
            [this](qint16 &, qint16 &, float &x, float &y) { tvqGraph_MouseMove(x, y); });
    connect(w.vfgBrowse, &GridControl::MouseDown, this, [this](Qt::MouseButton button, int row, int col) {
        // Maps the Qt button to the codes vfgBrowse_MouseDown takes: right 2, middle 4, and 1 for
        // left or any other button.
        vfgBrowse_MouseDown(button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 1, row, col);
    });
    // Owned by the page through its QObject parent; nothing else holds the pointer.
    new GridMouseMove(w.vfgBrowse, this);
    // The event marks show from the start, so their alarms lead on at once.
    {
        // QScopedValueRollback puts m_ownChange back when the block ends. The check therefore runs
        // no chkBrowse_Click here.
        const QScopedValueRollback own(m_ownChange, true);
        w.chkBrowse[5]->setChecked(true);
    }
    w.Alarm0->setPixmap(AlarmPicture(false));
    w.AlarmG->setPixmap(AlarmPicture(true));
    w.Interval0->setPixmap(IntervalPicture(false));
    w.IntervalG->setPixmap(IntervalPicture(true));
}

bool LogBrowsePage::tableMode() const { return w.optBrowse[0]->isChecked(); }
bool LogBrowsePage::graphMode() const { return w.optBrowse[1]->isChecked(); }

void LogBrowsePage::layout()
{
    if (m_services.LayoutWindow)
        m_services.LayoutWindow();
}

qint16 LogBrowsePage::CertificateRow() const { return m_state.CertificateRow; }

void LogBrowsePage::cmdDetail_Click()
{
    // Types 0 means no log is selected: the user gets the message and nothing on the page changes.
    if (m_sel.Types == 0) {
        km::Messages().show(ResText(5301), ResText(5302), km::MsgButtons::Ok, km::MsgIcon::Information);
        return;
    }
    // ShowSelectedLog unchecks both view switches for Types 9. Checking the table again first
    // makes tableMode() true for the fill.
    if (!tableMode() && !graphMode()) {
        const QScopedValueRollback own(m_ownChange, true);
        w.optBrowse[0]->setChecked(true);
    }
    // Each opening starts from the inverse of CompletelyView. chkOutline_Click later overwrites
    // CondensedView directly and reloads.
    Settings().CondensedView = !Settings().CompletelyView;
    // On false nothing of the log is shown, so the menu frames are left as they were.
    if (!ShowSelectedLog())
        return;
    for (QWidget *f : m_controls.fraMenu)
        if (f)
            f->hide();
    w.fraMenu3->show();
    layout();
    if (m_sel.Types == 2) {
        GridControl &g = *w.vfgBrowse;
        // The first setTopRow(1) makes BottomRow measure one page from the top. For example, with
        // BottomRow 20 the top becomes round(362 - 10) = 352, which places row 362 near the middle
        // of the view.
        if (m_sel.Alarm().GasBaseInfo(11).toInt() != 2 && g.Rows() > 1) {
            g.setTopRow(1);
            g.setTopRow(qMax(0, int(std::nearbyint(362.0 - double(g.BottomRow()) / 2.0))));
        } else {
            g.setTopRow(1);
        }
    }
}

bool LogBrowsePage::ShowSelectedLog()
{
    // Held for the whole reload, so the setChecked calls below on chkOutline and the view switches
    // do not re-enter chkOutline_Click or optBrowse_Click, which would start ShowSelectedLog
    // again.
    const QScopedValueRollback own(m_ownChange, true);
    WaitCursor busy;
    QGroupBox *page = w.fraMenu3;
    const bool wasVisible = page->isVisible();
    // The frame stays hidden while it is filled. Restore's destructor puts back its earlier
    // visibility on every return, including the early returns through unreadable.
    page->hide();
    struct Restore {
        QWidget *page;
        bool visible;
        ~Restore() { page->setVisible(visible); }
    } restore{page, wasVisible};

    w.optBrowse[0]->setEnabled(true);
    // kindText 0 gives the bare title; any other id gives the title followed by the kind in
    // parentheses.
    auto caption = [&](int kindText) {
        page->setTitle(kindText ? ResText(5151) + QLatin1Char('(') + ResText(kindText) + QLatin1Char(')')
                                : ResText(5151));
    };
    auto buttons = [&](bool print, bool copy, bool save, bool summary) {
        w.cmdBrowse[0]->setEnabled(print);
        w.cmdBrowse[1]->setEnabled(copy);
        w.cmdBrowse[2]->setEnabled(save);
        w.cmdBrowse[3]->setEnabled(summary);
    };
    auto boxes = [&](bool on) {
        w.chkEvent->setEnabled(on);
        w.chkOutline->setEnabled(on);
    };
    // Used for logs that can only be listed: the table is checked, the graph switch is disabled,
    // and the table is filled.
    auto tableOnly = [&] {
        w.optBrowse[0]->setChecked(true);
        w.optBrowse[1]->setEnabled(false);
        ShowLogTable();
    };
    // False when the graph found the trend file damaged (it said so).
    auto trendViews = [&](bool enough) {
        // placed stays true when only the table is shown, so the caller fails only on a damaged
        // trend file.
        bool placed = true;
        if (enough) {
            w.optBrowse[1]->setEnabled(true);
            ShowLogTable();
            placed = ShowTrendGraph();
        } else {
            tableOnly();
        }
        w.vfgBrowse->setRedraw(true);
        w.vfgBrowse->viewport()->update();
        return placed;
    };
    // A trend log whose samples cannot be read is not shown as an empty one.
    auto unreadable = [&](const clsLogRecord &rec) {
        km::Messages().show(rec.ErrorText(), ResText(5151), km::MsgButtons::Ok, km::MsgIcon::Critical);
        return false;
    };
    // clear drops the previous log's data before the new SeqNo is set, because m_sel hands back
    // the same record objects for each selection. The event, trouble and power records are
    // reloaded without clearing.
    auto reload = [&](clsLogRecord &rec, bool clear, bool model) {
        if (clear)
            rec.ClearDatas();
        rec.setSeqNo(m_sel.SeqNo);
        if (model)
            rec.setModelName(m_sel.ModelName());
    };

    switch (m_sel.Types) {
    case 1: {
        caption(5624);
        clsInterval &log = m_sel.Interval();
        reload(log, true, true);
        if (!log.ReLoad())
            return unreadable(log);
        SayIfTrendFileShort(log, log.FileSamples(), log.HeadSamples(), log.FileCut());
        buttons(true, true, true, true);
        boxes(true);
        w.chkOutline->setChecked(Settings().CondensedView);
        // The graph is offered only with more than four valid points. With exactly 4, the log is
        // shown as a table only.
        if (!trendViews(GetMaxValidPointCount(log) > 4))
            return false;
        break;
    }
    case 9: {
        caption(5677);
        clsInterval &log = m_sel.Interval();
        reload(log, true, true);
        if (!log.ReLoad())
            return unreadable(log);
        SayIfTrendFileShort(log, log.FileSamples(), log.HeadSamples(), log.FileCut());
        buttons(true, true, true, false);
        boxes(false);
        w.vfgSummary->show();
        // An auto-exclusive radio button cannot be unchecked while it is the checked one.
        // Exclusivity is turned off around setChecked(false) so that both switches end up
        // unchecked and disabled.
        for (QRadioButton *o : w.optBrowse) {
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
            o->setEnabled(false);
        }
        ShowLogTable();
        break;
    }
    case 2: {
        clsAlarm &log = m_sel.Alarm();
        reload(log, true, false);
        // The model name already stored on the alarm record is kept; the selection's name is used
        // only when that one is empty.
        if (log.ModelName().isEmpty())
            log.setModelName(m_sel.ModelName());
        if (!log.ReLoad())
            return unreadable(log);
        SayIfTrendFileShort(log, log.FileSamples(), log.HeadSamples(), log.FileCut());
        // The caption depends on GasBaseInfo(11): value 2 gets the same kind text as an interval
        // trend.
        caption(log.GasBaseInfo(11).toInt() == 2 ? 5624 : 5625);
        buttons(true, true, true, true);
        boxes(false);
        if (!trendViews(log.DataCount() > 4))
            return false;
        break;
    }
    case 3:
    case 10:
    case 5:
    case 6:
    case 7:
    case 11:
    case 13:
    case 8: {
        // Built once: it maps each listed type to the id of its caption text.
        static const QHash<int, int> captions{{3, 5673}, {10, 5678}, {5, 5627}, {6, 5628},
                                              {7, 5629}, {11, 5679}, {13, 5720}, {8, 5630}};
        caption(captions.value(m_sel.Types));
        switch (m_sel.Types) {
        case 3:
        case 10:
            reload(m_sel.History(), true, true);
            m_sel.History().ReLoad();
            break;
        case 5:
            reload(m_sel.AlarmEvent(), false, true);
            m_sel.AlarmEvent().ReLoad();
            break;
        case 6:
            reload(m_sel.Trouble(), false, true);
            m_sel.Trouble().ReLoad();
            break;
        case 7:
            reload(m_sel.Power(), false, true);
            m_sel.Power().ReLoad();
            break;
        case 11:
            reload(m_sel.Snap(), true, true);
            m_sel.Snap().ReLoad();
            break;
        case 13:
            reload(m_sel.Leak(), true, true);
            m_sel.Leak().ReLoad();
            break;
        default: break; // the sensor history has no record: its rows are read when shown
        }
        buttons(true, true, true, true);
        boxes(false);
        tableOnly();
        break;
    }
    // Any other Types value leaves the page titled but empty, with every export button off and the
    // same message as for no selection.
    default:
        caption(0);
        buttons(false, false, false, false);
        boxes(false);
        w.optBrowse[0]->setChecked(true);
        w.optBrowse[1]->setEnabled(false);
        km::Messages().show(ResText(5301), ResText(5302), km::MsgButtons::Ok, km::MsgIcon::Information);
        break;
    }
    // Cleared here so that the first later switch of view (optBrowse_Click) refills the view being
    // switched to.
    ViewsRefreshed = false;
    return true;
}

void LogBrowsePage::RefreshLogViews(const std::function<void()> &refreshViews)
{
    // fraMenu[2] is hidden while the views refill and then restored to the visibility it had; with
    // no frame, only the views are refreshed.
    QWidget *data = m_controls.fraMenu[2];
    const bool visible = data && !data->isHidden();
    if (data)
        data->hide();
    if (refreshViews)
        refreshViews();
    const std::array<QWidget *, 3> views{m_controls.data.tvwLog, m_controls.data.lvwLog, m_controls.data.vfgLog};
    for (QWidget *view : views)
        if (view)
            view->update();
    if (data)
        data->setVisible(visible);
}

void LogBrowsePage::applyLogGases()
{
    const QScopedValueRollback own(m_ownChange, true);
    uclTvqGraph &graph = *w.tvqGraph;
    // Each of the four gas switches follows field 10 of its slot. For interval logs, switch 0
    // reads slot 4 instead when slot 4 has field 10 set and slot 0 does not.
    for (int s = 0; s < 4; ++s) {
        int source = s;
        if (m_sel.Types == 1 && s == 0 && m_sel.Interval().GasListInfo(4, 10).toBool() &&
            !m_sel.Interval().GasListInfo(0, 10).toBool())
            source = 4;
        const bool on = m_sel.Types == 1 ? m_sel.Interval().GasListInfo(source, 10).toBool()
                                         : m_sel.Alarm().GasListInfo(source, 10).toBool();
        w.chkBrowse[size_t(s)]->setChecked(on);
        w.chkBrowse[size_t(s)]->setVisible(on);
        // The graph may hold fewer sample series than there are switches; the extra switches
        // change only their own state.
        if (s < graph.SampleDataCount())
            graph.SampleVisible(s, on);
    }
    // The event switch (5) and the cursor switch (6) are shown for every trend log, whatever its
    // gases.
    w.chkBrowse[5]->show();
    w.chkBrowse[6]->show();
}

void LogBrowsePage::optBrowse_Click(int index)
{
    WaitCursor busy;
    if (index == 0) {
        if (!ViewsRefreshed) {
            ShowLogTable();
            ViewsRefreshed = true;
        }
        w.tvqGraph->hide();
        w.vfgBrowse->show();
    } else {
        w.tvqGraph->show();
        w.vfgBrowse->hide();
        if (m_sel.Types == 1 || m_sel.Types == 2) {
            // If the graph was already drawn, only the gas switches are re-applied to it;
            // otherwise it is drawn once and the flag is set.
            if (ViewsRefreshed) {
                applyLogGases();
            } else {
                ShowTrendGraph();
                ViewsRefreshed = true;
            }
        }
        w.tvqGraph->setFocus();
    }
    layout();
}

void LogBrowsePage::chkBrowse_Click(int index)
{
    uclTvqGraph &graph = *w.tvqGraph;
    const bool on = w.chkBrowse[size_t(index)]->isChecked();
    // Switches 0–4 are gases: a gas's event marks show only while both it and switch 5 are on.
    // Switch 5 sets the event marks of every series plus id 1000; switch 6 sets the cursor.
    if (index <= 4) {
        if (index < graph.SampleDataCount()) {
            graph.SampleVisible(index, on);
            graph.EventVisible(index, on && w.chkBrowse[5]->isChecked());
        }
    } else if (index == 5) {
        for (int n = 0; n < graph.SampleDataCount(); ++n)
            graph.EventVisible(n, on);
        graph.EventVisible(1000, on);
    } else {
        graph.CursorVisible(on);
    }
    if (graph.isVisible()) {
        graph.Refresh();
        graph.setFocus();
    }
}

void LogBrowsePage::chkEvent_Click()
{
    ShowLogTable();
    // The outline switch is disabled while only events are listed.
    w.chkOutline->setEnabled(!w.chkEvent->isChecked());
}

void LogBrowsePage::chkOutline_Click()
{
    Settings().CondensedView = w.chkOutline->isChecked();
    // The whole log is reloaded so the new setting takes effect. If the samples cannot be read,
    // the user is sent back to the Data page.
    if (!ShowSelectedLog()) {
        // Nothing of the log stays on the page: back to the Data page.
        if (m_services.cmdInst_Click)
            m_services.cmdInst_Click(2);
        return;
    }
    layout();
}

void LogBrowsePage::cmbBrowse_Click()
{
    // QString::toShort gives 0 when the combo text is not a number, so such an entry passes
    // Zoom(0).
    w.tvqGraph->Zoom(qint16(w.cmbBrowse->currentText().toShort()));
    if (w.tvqGraph->isVisible()) {
        w.tvqGraph->Refresh();
        w.tvqGraph->setFocus();
    }
}

void LogBrowsePage::cmdBrowse_Click(int index)
{
    switch (index) {
    case 0: {
        WaitCursor busy;
        PrintRequest p;
        // PrintType 0 prints the table; it is used in table mode and for Types 9, which has only a
        // table. -1 prints the graph.
        p.PrintType = tableMode() || m_sel.Types == 9 ? 0 : -1;
        p.DataType = m_sel.Types;
        p.SeqNo = m_sel.SeqNo;
        p.ModelName = m_sel.ModelName();
        p.selection = &m_sel;
        p.frmObj = w.vfgBrowse;
        if (m_services.GoPrinter)
            m_services.GoPrinter(p);
        break;
    }
    case 2: SaveShownLog(); break;
    case 3:
        // Toggles the summary grid, then lays the page out again so the other views take up the
        // freed space.
        w.vfgSummary->setVisible(w.vfgSummary->isHidden());
        layout();
        break;
    case 4:
        if (m_services.cmdInst_Click)
            m_services.cmdInst_Click(2);
        return;
    default: return;
    }
    // After printing or toggling the summary, the graph is redrawn and given focus again if it is
    // the shown view.
    if (graphMode() && w.tvqGraph->isVisible()) {
        w.tvqGraph->Refresh();
        w.tvqGraph->setFocus();
    }
}

void LogBrowsePage::SaveShownLog()
{
    // Text (csv) when the table is shown or for Types 9; otherwise the graph's picture is saved as
    // a bitmap.
    const bool text = tableMode() || m_sel.Types == 9;
    const QString proposal = ExportSave::ProposedName(m_state.LastExportFile, Settings().StartFolder,
                                                      text ? QStringLiteral("csv") : QStringLiteral("bmp"));
    int listId = kListBitmap;
    // For interval tables, the filter list depends on whether column 2's header contains "%LEL".
    // Alarm tables take the LEL list and other kinds the plain text list.
    if (text) {
        if (m_sel.Types == 1)
            listId = w.vfgBrowse->TextMatrix(0, 2).contains(QLatin1String("%LEL")) ? kListLelText : kListUnitText;
        else if (m_sel.Types == 2)
            listId = kListLelText;
        else
            listId = kListText;
    }
    QString path;
    int item = 1;
    // Only Chosen continues; AskTarget also returns the filter item, which selects the text
    // format.
    if (ExportSave::AskTarget(proposal, listId, &path, &item) != ExportSave::Answer::Chosen)
        return;

    QString error;
    if (!text) {
        ExportSave::WriteBitmap(path, w.tvqGraph->Picture(), &error);
    } else {
        WaitCursor busy;
        // DownloadState is 8 for the length of the export. StateBack resets it to 0 on every way
        // out of this block.
        Settings().DownloadState = 8;
        struct StateBack {
            ~StateBack() { Settings().DownloadState = 0; }
        } stateBack;
        frmUpload progress(nullptr, &m_window);
        progress.show();
        const ExportFormat format = ExportFormat::ForItem(listId, item, Settings().DebugMode);
        // The window keeps drawing; no input reaches it until the file is written.
        InputBlocker blockInput;
        // Every few hundred rows: a turn of the loop costs more than a row.
        const QString body = BuildLogExportText(ExportLog::FromSelection(m_sel), format, &error, [rows = 0]() mutable {
            // rows starts at 0, so events are processed on calls 1, 257, 513 and so on. User input
            // is excluded both here and by InputBlocker.
            if (rows++ % 256 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // The interval trends end with their last line; every other kind
        // gets one more line end.
        if (error.isEmpty())
            ExportSave::WriteWhole(path, m_sel.Types != 1 && m_sel.Types != 9 ? ExportSave::TextBytes(body) : body.toUtf8(),
                                   &error);
    }
    if (!error.isEmpty()) {
        ExportSave::ReportFailure(path, error);
        return;
    }
    // The path is remembered only after a successful write, and the next export's proposed name is
    // derived from it.
    m_state.LastExportFile = path;
}

// A 32-pixel warning triangle with a white mark, orange when table is true and red otherwise, on a
// transparent ground.
QPixmap LogBrowsePage::AlarmPicture(bool table)
{
    const int size = 32;
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(size / 2.0, 2);
    triangle.lineTo(size - 2, size - 4);
    triangle.lineTo(2, size - 4);
    triangle.closeSubpath();
    p.fillPath(triangle, table ? QColor(255, 128, 0) : QColor(255, 0, 0));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(size / 2.0, 11), QPointF(size / 2.0, 20));
    p.drawPoint(QPointF(size / 2.0, 24));
    return pix;
}

// A 32-pixel frame with a rising line in it, blue when table is true and green otherwise.
QPixmap LogBrowsePage::IntervalPicture(bool table)
{
    const int size = 32;
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(table ? QColor(0, 96, 192) : QColor(0, 128, 0), 2));
    p.drawRect(3, 3, size - 7, size - 7);
    p.drawPolyline(QPolygonF({QPointF(6, 22), QPointF(12, 14), QPointF(18, 18), QPointF(26, 8)}));
    return pix;
}

} // namespace browse
