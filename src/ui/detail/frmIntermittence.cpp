/*
 * Shows one alarm-trend log in a modal window opened from the Log Browse page with that page's
 * view state. The constructor builds the controls, takes over the page's table or graph choice,
 * checked boxes, summary visibility and window size, lays the window out, then loads the log by
 * SeqNo; if the load fails m_loaded stays false and ShowModal returns Rejected without showing
 * anything. After that the option buttons switch between the record table and the trend graph, the
 * check boxes set series, event marks and cursor, and the buttons print, export, toggle the
 * summary or close. LayoutWindow places every control in twips from the client size after each
 * resize and view change.
 */
#include "ui/detail/frmIntermittence.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modGasCommon.h"
#include "graph/uclTvqGraph.h"
#include "instrument/clsInstrument.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/CommandButton.h"
#include "platform/widgets/GridControl.h"
#include "platform/widgets/Twips.h"
#include "print/PreviewGraph.h"
#include "print/frmPrint.h"
#include "ui/browse/AlarmTrendGrids.h"
#include "ui/browse/RecordColumnShares.h"
#include "ui/browse/TrendGraphSwitches.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WidgetFonts.h"
#include "ui/detail/DetailSave.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

#include <cmath>

using modMain::ResText;

namespace detail {

namespace {

constexpr int kSharedMarks = 1000; // the graph's event list of its own, the "Alarm" mark

template <typename T>
T *Make(QWidget *parent, const QString &name)
{
    auto *c = new T(parent);
    c->setObjectName(name);
    return c;
}

QString Indexed(const char *name, int i) { return QString::fromLatin1(name) + QString::number(i); }

void Place(QWidget *w, double left, double top, double width, double height)
{
    // Positions are given in twips and converted together into one pixel rectangle.
    w->setGeometry(Twips::ToPixels(left, top, width, height));
}

// A designed width, wider where this platform's caption needs more.
double BoxWidth(const QWidget *w, double designed) { return qMax(designed, Twips::FromPixels(w->sizeHint().width())); }

} // namespace

frmIntermittence::frmIntermittence(qint64 seqNo, qint32 logKind, const QString &modelName,
                                   const BrowseViewState &view, QWidget *parent)
    : QDialog(parent), m_seqNo(seqNo), m_logKind(logKind), m_view(view)
{
    setObjectName(QStringLiteral("frmIntermittence"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_sel.setModelName(modelName);
    buildControls();
    // The widths the graph control starts with are kept so ShowTrendGraph can put them back after
    // each fill.
    m_drawLineWidth = tvqGraph->DrawLineWidth();
    m_scaleLineWidth = tvqGraph->ScaleLineWidth();

    // Fonts: every control the table font, the frame's caption bold.
    const QFont table = ToQFont(Settings().TableFont);
    setFont(table);
    QFont bold = table;
    bold.setBold(true);
    fraMenu->setFont(bold);
    // Direct children get the plain font back, since a font set on the frame passes to its
    // children; only the frame caption stays bold.
    for (QWidget *child : fraMenu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(table);

    setWindowTitle(modMain::ProgramTitle());
    // The main window's outer size, centred on the screen: the client area
    // is that size less the frame, which this window shares with the main
    // window until it is shown and knows its own.
    resizeToOuter(parent ? parent->window() : nullptr);
    vfgSummary->setVisible(m_view.summaryVisible);
    // Centred on the whole screen geometry, not just its available area.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    fraMenu->setTitle(ResText(5151));
    optBrowse[0]->setText(ResText(5152));
    optBrowse[1]->setText(ResText(5153));
    const clsInstrument &defaults = DefaultSettings();
    // Only the four gas boxes are named here, from the default instrument; ShowTrendGraph renames
    // them from the loaded log.
    for (int k = 0; k < 4; ++k)
        chkBrowse[size_t(k)]->setText(defaults.GasName(k));
    chkBrowse[5]->setText(ResText(5154));
    chkBrowse[6]->setText(ResText(5155));
    lblTitle1->setText(ResText(5156));
    const int captions[5] = {5161, 5157, 5158, 5159, 9101};
    for (int k = 0; k < 5; ++k)
        cmdBrowse[size_t(k)]->setText(ResText(captions[k]));
    chkEvent->setText(ResText(5160));

    // While m_loaded is still false, the toggles this causes reach none of the click handlers.
    takeOverView();
    // Sized before the fill, so that the table centres its alarm row in the
    // height it will show.
    LayoutWindow();
    // A failed load stops the constructor here; ShowModal then rejects without showing the window.
    m_loaded = LoadDetailLog();
    if (!m_loaded)
        return;
    // The chosen view is applied once, now that the log is in.
    optBrowse_Click();
}

frmIntermittence::~frmIntermittence() = default;

void frmIntermittence::buildControls()
{
    fraMenu = Make<QGroupBox>(this, QStringLiteral("fraMenu"));
    QWidget *p = fraMenu;
    for (int k = 0; k < 2; ++k)
        optBrowse[size_t(k)] = Make<QRadioButton>(p, Indexed("optBrowse", k));
    chkEvent = Make<QCheckBox>(p, QStringLiteral("chkEvent"));
    chkEvent->hide();
    vfgSummary = Make<GridControl>(p, QStringLiteral("vfgSummary"));
    vfgSummary->hide();
    vfgBrowse = Make<GridControl>(p, QStringLiteral("vfgBrowse"));
    // The head row stays in view while the alarm row is centred.
    vfgBrowse->setFrozenFixedRows(true);
    tvqGraph = Make<uclTvqGraph>(p, QStringLiteral("tvqGraph"));
    for (int k = 0; k < 7; ++k)
        chkBrowse[size_t(k)] = Make<QCheckBox>(p, Indexed("chkBrowse", k));
    chkBrowse[4]->hide();
    lblTitle1 = Make<QLabel>(p, QStringLiteral("lblTitle1"));
    cmbBrowse = Make<QComboBox>(p, QStringLiteral("cmbBrowse"));
    cmbBrowse->setEditable(false);
    for (int k = 0; k < 5; ++k)
        cmdBrowse[size_t(k)] = Make<CommandButton>(p, Indexed("cmdBrowse", k));
    // cmdBrowse[1] stays hidden, and cmdBrowse_Click has no case for its index.
    cmdBrowse[1]->hide();
    for (int k = 0; k < 5; ++k)
        cmdBrowse[size_t(k)]->setAutoDefault(false);

    // The view follows the choice however it is made; the states taken
    // over before the load only prepare it.
    for (QRadioButton *o : optBrowse)
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // Only the button being turned on reacts, so one switch runs optBrowse_Click once, not
            // once per toggled button.
            if (on && m_loaded)
                optBrowse_Click();
        });
    for (int k = 0; k < 7; ++k)
        connect(chkBrowse[size_t(k)], &QCheckBox::toggled, this, [this, k] {
            if (m_loaded)
                chkBrowse_Click(k);
        });
    // activated comes only from the user's choice, not when FillZoomList refills the list.
    connect(cmbBrowse, &QComboBox::activated, this, [this] { cmbBrowse_Click(); });
    for (int k = 0; k < 5; ++k)
        connect(cmdBrowse[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdBrowse_Click(k); });
}

// The states the page had; the load and the view switch then fill every view from them.
void frmIntermittence::takeOverView()
{
    vfgBrowse->setVisible(m_view.table);
    tvqGraph->setVisible(m_view.graph);
    lblTitle1->setVisible(m_view.graph);
    cmbBrowse->setVisible(m_view.graph);
    for (int k = 0; k < 7; ++k)
        chkBrowse[size_t(k)]->setChecked(m_view.chkBrowse[k]);
    // With neither view taken over no button is checked, tableMode is false and optBrowse_Click
    // takes the graph branch.
    if (m_view.table)
        optBrowse[0]->setChecked(true);
    else if (m_view.graph)
        optBrowse[1]->setChecked(true);
}

int frmIntermittence::ShowModal()
{
    // A log that failed to load is never shown.
    if (!m_loaded)
        return QDialog::Rejected;
    return exec();
}

bool frmIntermittence::tableMode() const { return optBrowse[0]->isChecked(); }
bool frmIntermittence::graphMode() const { return optBrowse[1]->isChecked(); }
// The log counts as interval-sampled when its gas base info at 11 equals 2; this picks the frame
// caption and the window icon.
bool frmIntermittence::intervalSampling() { return m_sel.Alarm().GasBaseInfo(11).toInt() == 2; }

bool frmIntermittence::LoadDetailLog()
{
    // The frame stays hidden while the views fill, so nothing is drawn step by step.
    fraMenu->hide();
    // Types is set to the log kind before Alarm() is used; the print request later copies it as
    // DataType.
    m_sel.Types = m_logKind;
    clsAlarm &log = m_sel.Alarm();
    log.ClearDatas();
    for (int k = 0; k < 4; ++k)
        cmdBrowse[size_t(k)]->setEnabled(true);
    chkEvent->setEnabled(false);
    log.setSeqNo(m_seqNo);
    // A failed reload shows the log's own error text and the load gives up.
    if (!log.ReLoad()) {
        km::Messages().show(log.ErrorText(), ResText(5151), km::MsgButtons::Ok, km::MsgIcon::Critical);
        return false;
    }
    // A short trend file: what it holds is shown, and the user is told.
    browse::SayIfTrendFileShort(log, log.FileSamples(), log.HeadSamples(), log.FileCut());
    fraMenu->setTitle(ResText(5151) + QLatin1Char('(') + ResText(intervalSampling() ? 5624 : 5625) +
                      QLatin1Char(')'));
    // Fewer than 5 records, e.g. 4: only the table shows, and the graph option is disabled and
    // never filled.
    if (log.DataCount() < 5) {
        optBrowse[0]->setChecked(true);
        optBrowse[1]->setEnabled(false);
        ShowLogTable();
    } else {
        optBrowse[1]->setEnabled(true);
        ShowLogTable();
        // A damaged trend file ends the load like a failed reload, after its own message.
        if (!ShowTrendGraph())
            return false;
    }
    fraMenu->show();
    return true;
}

void frmIntermittence::ShowLogTable()
{
    WaitCursor busy;
    const clsAlarm &log = m_sel.Alarm();
    browse::FillAlarmSummary(*vfgSummary, log);
    browse::FillAlarmTable(*vfgBrowse, log);
    vfgBrowse->viewport()->update();
}

bool frmIntermittence::ShowTrendGraph()
{
    uclTvqGraph &graph = *tvqGraph;
    const clsAlarm &log = m_sel.Alarm();
    graph.Clear();
    // The cursor follows box 6 before the fill.
    graph.CursorVisible(chkBrowse[6]->isChecked());
    QFont f = graph.Font();
    f.setBold(true);
    graph.Font(f);
    // Series, titles, X points and values are those of the printed graph;
    // the line widths stay the graph's own.
    try {
        previewgraph::LoadAlarmGraph(graph, log);
    } catch (const GraphDateError &) {
        // A sample time the axis cannot place: the file is damaged.
        graph.Clear();
        // Zero samples and an empty zoom list leave an empty graph behind the damage message.
        graph.SampleCount(0);
        browse::FillZoomList(*cmbBrowse, 0);
        graph.Refresh();
        browse::SayTrendFileDamaged(log);
        return false;
    }
    // Restores the widths kept by the constructor.
    graph.DrawLineWidth(m_drawLineWidth);
    graph.ScaleLineWidth(m_scaleLineWidth);

    const bool events = chkBrowse[5]->isChecked();
    // Names and colours come from the loaded log; each gas's event marks follow the Event box.
    for (int g = 0; g < 4; ++g) {
        QCheckBox *box = chkBrowse[size_t(g)];
        box->setText(modGasCommon::GasTitle(log, g));
        browse::SetBoxColour(box, Settings().GraphColors[size_t(g)]);
        graph.EventVisible(g, events);
    }
    for (int g = 0; g < 4; ++g) {
        QCheckBox *box = chkBrowse[size_t(g)];
        // A gas the log has disabled gets its box unchecked and hidden; the change is made with
        // signals blocked and passed to chkBrowse_Click directly, so the graph follows even while
        // m_loaded is still false during the load.
        const bool enabled = log.GasListInfo(g, 10).toBool();
        if (box->isChecked() != enabled) {
            {
                const QSignalBlocker quiet(box);
                box->setChecked(enabled);
            }
            chkBrowse_Click(g);
        }
        box->setVisible(enabled);
        graph.SampleVisible(g, enabled);
    }
    // The Event and Cursor boxes show only in graph mode; LayoutWindow hides all boxes in table
    // mode.
    if (graphMode()) {
        chkBrowse[5]->show();
        chkBrowse[6]->show();
    }
    // The shared marks are switched only for logs of more than 361 records; a log of exactly 361
    // leaves them as they were.
    if (log.DataCount() > 361)
        graph.EventVisible(kSharedMarks, events);
    // The fill left the ranges automatic; the whole log shows unzoomed.
    browse::FillZoomList(*cmbBrowse, graph.SampleCount());
    graph.Zoom(qint16(1));
    graph.Refresh();
    return true;
}

void frmIntermittence::optBrowse_Click()
{
    WaitCursor busy;
    const bool interval = intervalSampling();
    if (tableMode()) {
        tvqGraph->hide();
        vfgBrowse->show();
        // The icon is one of the page's pictures, chosen by view and sampling kind.
        setWindowIcon(QIcon(interval ? m_view.IntervalG : m_view.AlarmG));
    } else {
        vfgBrowse->hide();
        tvqGraph->show();
        // The graph is refilled on each switch to it, so the zoom goes back to the whole log.
        ShowTrendGraph();
        setWindowIcon(QIcon(interval ? m_view.Interval0 : m_view.Alarm0));
    }
    // Laid out afterwards, since which boxes and labels show depends on the view.
    LayoutWindow();
}

void frmIntermittence::refreshGraph()
{
    // Only a graph on screen takes the focus; during the load nothing does.
    if (tvqGraph->isVisible()) {
        tvqGraph->Refresh();
        tvqGraph->setFocus();
    }
}

void frmIntermittence::chkBrowse_Click(int index)
{
    uclTvqGraph &graph = *tvqGraph;
    const bool on = chkBrowse[size_t(index)]->isChecked();
    // Indices 0 to 4 are gas series: the series follows its box, and its event marks show only
    // while the Event box (5) is checked too.
    if (index >= 0 && index <= 4) {
        graph.SampleVisible(index, on);
        graph.EventVisible(index, on && chkBrowse[5]->isChecked());
    } else if (index == 5) {
        // The Event box sets the marks of every series and the shared marks together.
        for (int s = 0; s < graph.SampleDataCount(); ++s)
            graph.EventVisible(s, on);
        graph.EventVisible(kSharedMarks, on);
    } else if (index == 6) {
        graph.CursorVisible(on);
    }
    refreshGraph();
}

void frmIntermittence::keyPressEvent(QKeyEvent *event)
{
    // Esc is swallowed so it does not reject the dialog; the Return button closes it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmIntermittence::cmbBrowse_Click()
{
    // The zoom factor is the chosen item's text as a number; text that is not a number gives 0.
    tvqGraph->Zoom(qint16(cmbBrowse->currentText().toShort()));
    refreshGraph();
}

void frmIntermittence::cmdBrowse_Click(int index)
{
    switch (index) {
    case 0: {
        WaitCursor busy;
        frmPrint &f = PrintForm();
        // 0 prints the table, -1 the graph.
        f.PrintType = tableMode() ? 0 : -1;
        f.DataType = m_sel.Types;
        f.SeqNo = m_seqNo;
        f.ModelName = m_sel.ModelName();
        // Only the alarm data is set; the other kinds and the report hook are cleared so nothing
        // from an earlier request on the form is used.
        f.IntervalData = nullptr;
        f.AlarmData = &m_sel.Alarm();
        f.SnapData = nullptr;
        f.LeakData = nullptr;
        f.PrintCertificate = nullptr;
        // The job reads the rows of this window's own record table.
        f.frmObj = vfgBrowse;
        f.GoPrinter();
        break;
    }
    case 2: {
        // The table view exports the log as text, the graph view its picture.
        const SaveOutcome done = tableMode() ? SaveDetailText(m_sel.Alarm(), m_seqNo, m_sel.ModelName())
                                             : SaveDetailBitmap(tvqGraph->Picture());
        // Ended skips the graph refresh; Saved and Declined go on to it.
        if (done == SaveOutcome::Ended)
            return;
        break;
    }
    case 3:
        vfgSummary->setVisible(vfgSummary->isHidden());
        LayoutWindow();
        break;
    // reject closes the window; the return skips the refresh.
    case 4: reject(); return;
    default: return;
    }
    refreshGraph();
}

void frmIntermittence::resizeToOuter(const QWidget *frameLike)
{
    const QWidget *framed = frameLike ? frameLike : this;
    // The frame is the outer size less the client size.
    const QSize frame = framed->frameGeometry().size() - framed->size();
    // The taken-over size is the outer one, in twips: 9000 twips at 15 per pixel is 600 pixels,
    // less a 16-pixel frame gives a 584-pixel client width.
    resize(Twips::ToPixels(m_view.windowWidth) - frame.width(), Twips::ToPixels(m_view.windowHeight) - frame.height());
}

void frmIntermittence::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once shown the window has a frame of its own; the first show where it differs redoes the
    // sizing with it, only once.
    if (!m_outerFitted && frameGeometry().size() != size()) {
        m_outerFitted = true;
        resizeToOuter(nullptr);
    }
}

void frmIntermittence::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutWindow();
}

void frmIntermittence::LayoutWindow()
{
    // The resize below raises resizeEvent, which calls back here; the flag stops that nested pass.
    if (isMinimized() || m_inLayout)
        return;
    m_inLayout = true;
    // The smallest outer size; the frame around the client area stays.
    const QSize frame = frameGeometry().size() - size();
    // kMinWidth and kMinHeight are outer sizes in twips, so the frame is taken off for the client
    // minimum.
    const int minWidth = Twips::ToPixels(kMinWidth) - frame.width();
    const int minHeight = Twips::ToPixels(kMinHeight) - frame.height();
    if (width() < minWidth || height() < minHeight)
        resize(qMax(width(), minWidth), qMax(height(), minHeight));
    const double SW = Twips::FromPixels(width());
    const double SH = Twips::FromPixels(height());

    // The frame's width: client width less 12% and 240 twips; 9000 twips gives 9000 - 1080 - 240 =
    // 7680.
    const double FW = SW - 0.12 * SW - 240;
    const double FH = SH - 180;
    Place(fraMenu, 0, 120, FW, FH);

    const bool graph = graphMode();
    // In table mode every check box hides; in graph mode ShowTrendGraph decides which show.
    if (!graph)
        for (QCheckBox *box : chkBrowse)
            box->hide();
    lblTitle1->setVisible(graph);
    cmbBrowse->setVisible(graph);

    // The top row.
    const double rowH = 252;
    const double opt0W = BoxWidth(optBrowse[0], 1092);
    const double opt1L = 120 + opt0W + 120;
    const double opt1W = BoxWidth(optBrowse[1], 972);
    Place(optBrowse[0], 120, 240, opt0W, rowH);
    Place(optBrowse[1], opt1L, 240, opt1W, rowH);
    Place(chkEvent, opt1L + opt1W + 120, 240, BoxWidth(chkEvent, 1575), rowH);
    const double T0 = 240 + rowH + 120;

    // The summary, then the table and the graph under it; both end at the
    // same place whether the summary shows or not.
    double top = T0;
    const double width = FW - 240;
    if (!vfgSummary->isHidden()) {
        // The summary takes 30% of the frame's height, and the views start 120 twips below it.
        Place(vfgSummary, 120, T0, width, 0.3 * FH);
        top = T0 + 0.3 * FH + 120;
    }
    // The table ends 120 twips above the frame's bottom, the graph 800 above, leaving room for the
    // two rows of boxes at FH - 680 and FH - 428.
    Place(vfgBrowse, 120, top, width, FH - top - 120);
    Place(tvqGraph, 120, top, width, FH - top - 800);

    const double row1 = FH - 680;
    const double boxW[7] = {1815, 1875, 1995, 2415, 2415, 855, 1035};
    // Four columns at the quarter points of the frame's width.
    const double boxL[4] = {120, FW / 4, FW / 2, 3 * FW / 4};
    for (int k = 0; k < 4; ++k)
        Place(chkBrowse[size_t(k)], boxL[k], row1, BoxWidth(chkBrowse[size_t(k)], boxW[k]), rowH);
    const double row2 = row1 + rowH;
    const QSize label = lblTitle1->sizeHint();
    const double labelW = Twips::FromPixels(label.width());
    Place(lblTitle1, 120, row2, labelW, Twips::FromPixels(label.height()));
    Place(cmbBrowse, 120 + labelW + 240, row2, 1452, qMax(300.0, Twips::FromPixels(cmbBrowse->sizeHint().height())));
    // Boxes 4 to 6 take columns 1 to 3 of the second row, beside the zoom label and list.
    for (int k = 4; k < 7; ++k)
        Place(chkBrowse[size_t(k)], boxL[k - 3], row2, BoxWidth(chkBrowse[size_t(k)], boxW[k]), rowH);

    // Return alone at the right; Print, Export and Summary touching.
    const double buttonW = 0.12 * width;
    double left = 120 + width - buttonW;
    Place(cmdBrowse[4], left, 240, buttonW, rowH);
    left -= buttonW + 240;
    Place(cmdBrowse[3], left, 240, buttonW, rowH);
    left -= buttonW;
    Place(cmdBrowse[2], left, 240, buttonW, rowH);
    left -= buttonW;
    Place(cmdBrowse[0], left, 240, buttonW, rowH);

    // Shares exist per column count; no table for the count leaves the widths alone, and a
    // negative share keeps that column's width.
    if (const auto *shares = browse::RecordColumnShares(vfgBrowse->Cols(), true))
        for (int c = 0; c < 8; ++c)
            if ((*shares)[size_t(c)] >= 0)
                vfgBrowse->setColWidth(c, std::nearbyint((*shares)[size_t(c)] * width));
    if (!vfgSummary->isHidden()) {
        vfgSummary->setColWidth(0, std::nearbyint(0.26 * width));
        // The first column takes 26%, each of the next ones a quarter of 74%: at width 7440 that
        // is 1934 and 1376 twips.
        for (int c = 1; c <= vfgSummary->Cols() - 2; ++c)
            vfgSummary->setColWidth(c, std::nearbyint(0.74 / 4 * width));
        vfgSummary->FitColumnsToText();
    }
    vfgBrowse->FitColumnsToText();
    m_inLayout = false;
}

} // namespace detail
