/*
 * Builds the Log Browse page over widgets the rig creates itself, with every page service replaced
 * by a recorder, and provides fixtures that fill in-memory trend records. The constructor creates
 * the controls under fraMenu3 and points the service hooks at counters and lists. It then builds
 * the page from a PageContext over those members, and wires the Data page's View Data button
 * through the services to the page. Tests drive the page through the widgets and helpers, then
 * read what the recorders collected. The fixture namespace writes gas slots, a header, samples and
 * events into records, all on one day, so expected export text can be written out in full.
 */
#pragma once
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "graph/uclTvqGraph.h"
#include "ui/browse/BrowseDatasType.h"
#include "platform/widgets/GridControl.h"
#include "instrument/clsInstrument.h"
#include "ui/browse/LogBrowsePage.h"
#include "ui/common/PageControls.h"
#include "ui/common/PageServices.h"
#include "platform/MessageSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

// The proposal and filter of every save dialog, answered from a queue.
class RecordingMessages : public km::ScriptedMessages {
public:
    // Each call records the folder proposed and the filter offered, then answers from the scripted
    // queue, so a test sees both what was offered and what was chosen.
    QString saveFileName(const QString &title, const QString &dir, const QString &filter, QString *selectedFilter,
                         bool confirmOverwrite) override
    {
        proposals << dir;
        dialogFilters << filter;
        return ScriptedMessages::saveFileName(title, dir, filter, selectedFilter, confirmOverwrite);
    }
    QStringList proposals;
    QStringList dialogFilters;
};

// What the detail hook was asked to open.
struct DetailCall {
    qint64 SeqNo;
    qint32 LogKind;
    QString ModelName;
    double BaseDate;
};

// The Log Browse page on widgets of its own, with recorders in the hooks.
struct BrowseRig {
    QWidget host;
    PageControls controls;
    // Names controls.browse, so it is declared after controls.
    BrowsePageControls &w = controls.browse;
    PageServices services;
    MainState state;
    clsInstrument instrument;
    BrowseDatasType sel;
    // The export file name lives in the page state; this alias lets a test preset it and read it
    // back through the rig.
    QString &lastSave = state.LastExportFile;
    int layouts = 0;
    QList<int> pageButtons;
    QList<PrintRequest> prints;
    QList<DetailCall> details;
    int certificateMenus = 0;
    // Declared last, so the page is destroyed first, before the state, services and widgets it was
    // given.
    std::unique_ptr<browse::LogBrowsePage> page;

    template <typename T>
    T *make(QWidget *parent, const QString &name)
    {
        // The parent takes ownership through Qt's parent-child tree, so the rig never deletes
        // these widgets itself.
        auto *c = new T(parent);
        c->setObjectName(name);
        return c;
    }

    BrowseRig()
    {
        host.resize(1000, 700);
        // Seven menu frames, of which index 3 becomes the browse page's frame that holds every
        // browse control.
        for (int k = 0; k < 7; ++k)
            controls.fraMenu[size_t(k)] = make<QGroupBox>(&host, QStringLiteral("fraMenu%1").arg(k));
        w.fraMenu3 = controls.fraMenu[3];
        QWidget *p = w.fraMenu3;
        p->setGeometry(0, 0, 1000, 700);
        for (int k = 0; k < 2; ++k)
            w.optBrowse[size_t(k)] = make<QRadioButton>(p, QStringLiteral("optBrowse%1").arg(k));
        w.chkEvent = make<QCheckBox>(p, QStringLiteral("chkEvent"));
        w.chkOutline = make<QCheckBox>(p, QStringLiteral("chkOutline"));
        w.vfgSummary = make<GridControl>(p, QStringLiteral("vfgSummary"));
        w.vfgSummary->hide();
        w.vfgBrowse = make<GridControl>(p, QStringLiteral("vfgBrowse"));
        // The grid and the graph share one rectangle below the option row.
        w.vfgBrowse->setGeometry(0, 100, 900, 400);
        w.tvqGraph = make<uclTvqGraph>(p, QStringLiteral("tvqGraph"));
        w.tvqGraph->setGeometry(0, 100, 900, 400);
        for (int k = 0; k < 7; ++k)
            w.chkBrowse[size_t(k)] = make<QCheckBox>(p, QStringLiteral("chkBrowse%1").arg(k));
        w.lblTitle1 = make<QLabel>(p, QStringLiteral("lblTitle1"));
        w.cmbBrowse = make<QComboBox>(p, QStringLiteral("cmbBrowse"));
        for (int k = 0; k < 5; ++k)
            w.cmdBrowse[size_t(k)] = make<QPushButton>(p, QStringLiteral("cmdBrowse%1").arg(k));
        w.AlarmG = make<QLabel>(p, QStringLiteral("AlarmG"));
        w.IntervalG = make<QLabel>(p, QStringLiteral("IntervalG"));
        w.Alarm0 = make<QLabel>(p, QStringLiteral("Alarm0"));
        w.Interval0 = make<QLabel>(p, QStringLiteral("Interval0"));
        // The menu's parent is the host, not the frame, and each time it is about to show,
        // certificateMenus counts one.
        w.mnuCertificate = new QMenu(&host);
        w.btnCertificate = w.mnuCertificate->addAction(QStringLiteral("Report"));
        QObject::connect(w.mnuCertificate, &QMenu::aboutToShow, [this] { ++certificateMenus; });
        // Every hook only records its arguments, so a test checks what the page asked for without
        // any real window, printer or layout.
        services.LayoutWindow = [this] { ++layouts; };
        services.cmdInst_Click = [this](int i) { pageButtons << i; };
        services.GoPrinter = [this](const PrintRequest &r) {
            prints << r;
            return true;
        };
        services.ShowDetailWindow = [this](qint64 seqNo, qint32 kind, const QString &model, double date) {
            details << DetailCall{seqNo, kind, model, date};
        };
        page = std::make_unique<browse::LogBrowsePage>(
            PageContext{host, services, controls, state, sel, instrument});
        // The Data page's "View Data" button, wired as the main window wires
        // it: through the services, to the page's opening.
        controls.data.cmdDetail = make<QPushButton>(&host, QStringLiteral("cmdDetail"));
        controls.data.cmdDetail->setGeometry(0, 0, 80, 24);
        // The hook calls the page, so it is set only after page exists; the click handler looks
        // the hook up at click time and does nothing when it is empty.
        services.cmdDetail_Click = [this] { page->cmdDetail_Click(); };
        QObject::connect(controls.data.cmdDetail, &QPushButton::clicked, [this] {
            if (services.cmdDetail_Click)
                services.cmdDetail_Click();
        });
        // Leaves the page in table mode without running its switch.
        table();
        w.chkBrowse[5]->setChecked(true);
    }
    ~BrowseRig()
    {
        // Closes the certificate menu if a test left it open, before the members go.
        if (w.mnuCertificate)
            w.mnuCertificate->hide();
    }

    // The mode the page was left in, set without running its switch.
    void mode(int k)
    {
        // Both radio buttons are blocked: under one parent they are auto-exclusive, so checking
        // one also unchecks the other, and neither toggle may reach the page.
        const QSignalBlocker table(w.optBrowse[0]), graph(w.optBrowse[1]);
        w.optBrowse[size_t(k)]->setChecked(true);
    }
    // A click on "View Data", as the user opens the selected log.
    void viewData()
    {
        // The host is shown before the click, as the button would be on screen.
        host.show();
        QTest::mouseClick(controls.data.cmdDetail, Qt::LeftButton);
    }
    void table() { mode(0); }
    void graph() { mode(1); }
    GridControl &grid() { return *w.vfgBrowse; }
    GridControl &summary() { return *w.vfgSummary; }
    // Returns the text of row r, cell by cell, in column order.
    QStringList row(GridControl &g, int r)
    {
        QStringList t;
        for (int c = 0; c < g.Cols(); ++c)
            t << g.TextMatrix(r, c);
        return t;
    }
};

// Gas slots and samples of in-memory trend records.
namespace fixture {

// Every fixture time falls on 2024-01-02, which is why exported dates read 2024/01/02 or 01/02.
inline double At(int h, int m, int s) { return modDate::MakeDate(2024, 1, 2, h, m, s); }

// Fields are filled in this order by the fixtures' brace lists, so a short list leaves the
// statistics, dates and thresholds at the defaults below.
struct Gas {
    const char *name;
    float full;
    qint16 point;
    const char *unit;
    float ratio;
    bool enable;
    float max = -101, min = -101, avr = -101;
    double maxDate = 2.0, minDate = 2.0;
    float warning = -101, alarm = -101, stel = -101, twa = -101;
};

inline void SetGas(clsLogRecord &r, int slot, const Gas &g)
{
    // Copies every Gas field into the header's channel for the given slot.
    GasChannel &c = r.header().Gas[size_t(slot)];
    c.Name = QString::fromLatin1(g.name);
    c.Full = g.full;
    c.Point = g.point;
    c.Unit = QString::fromLatin1(g.unit);
    c.Ratio = g.ratio;
    c.Enable = g.enable;
    c.Max = g.max;
    c.Min = g.min;
    c.Avr = g.avr;
    c.MaxDate = g.maxDate;
    c.MinDate = g.minDate;
    c.Warning = g.warning;
    c.Alarm = g.alarm;
    c.Stel = g.stel;
    c.Twa = g.twa;
}

inline void SetHeader(clsLogRecord &r, const char *name)
{
    LogHeader &h = r.header();
    h.Names = QString::fromLatin1(name);
    // A window from 10:00:00 to 10:00:30 with a 10-second interval; kIntervalHead expects exactly
    // these values and IDs.
    h.Dates = At(10, 0, 0);
    h.Last = At(10, 0, 30);
    h.SerialNo = QStringLiteral("SN0001");
    h.StationID = QStringLiteral("ST1");
    h.UserID = QStringLiteral("US1");
    h.Interval = 10;
}

// Slot 0 CH4 in %LEL (a ratio), 1 O2, 2 CO, 3 H2S, 4 CH4 in vol%.
inline void StandardGases(clsLogRecord &r)
{
    // Positional: max 40, min 0, avg 10, max at 10:00:10, min at 10:00:00, warning 10, alarm 20,
    // STEL and TWA left at the default; the export prints "CH4(100%LEL),10 %LEL,40 %LEL,01/02
    // 10:00:10,0 %LEL,01/02 10:00:00,10 %LEL,20 %LEL,*****,*****".
    SetGas(r, 0, {"CH4", 100, 0, "%LEL", 50000, true, 40, 0, 10, At(10, 0, 10), At(10, 0, 0), 10, 20});
    SetGas(r, 1, {"O2", 25, 1, "vol%", 0, true, 20.9f, 20.8f, 20.8f, At(10, 0, 0), At(10, 0, 10), 19.5f, 18.0f});
    SetGas(r, 2, {"CO", 500, 0, "ppm", 0, true, 3, 0, 1, At(10, 0, 10), At(10, 0, 0), 25, 50, 200, 25});
    SetGas(r, 3, {"H2S", 30, 1, "ppm", 0, true, 0.5f, 0, 0.1f, At(10, 0, 10), At(10, 0, 0), 5, 10, -121, 1});
    // Slot 4 gets only a name, scale, unit and enable; its statistics and thresholds stay at the
    // defaults.
    SetGas(r, 4, {"CH4", 100, 1, "vol%", 0, true});
}

inline void Value(clsInterval &log, qint32 i, double t, std::array<float, 5> v)
{
    // The count grows to i+1 when needed, so calls with rising i add the samples in order.
    if (log.DataCount() <= i)
        log.setDataCount(i + 1);
    log.setDateTimes(i, t);
    for (int g = 0; g < 5; ++g)
        log.setGasValue(qint16(g), i, v[size_t(g)]);
}

inline void Event(clsInterval &log, qint32 k, double t, std::array<float, 5> e, const QString &common = {})
{
    // Grows the event count as Value grows the sample count, then stores each slot's code and the
    // shared text.
    if (log.EventCount() <= k)
        log.setEventCount(k + 1);
    log.setEventDateTimes(k, t);
    for (int g = 0; g < 5; ++g)
        log.setGasEvent(qint16(g), k, e[size_t(g)]);
    log.setComEvent(k, common);
}

// Four samples and three events: a warning, a change to ppm (hidden
// without the debug switch), and a warning on slot 0 with an alarm on slot 4.
inline void StandardInterval(clsInterval &log)
{
    // Cleared first, so a reused log starts with no samples or events.
    log.ClearDatas();
    SetHeader(log, "iv1");
    StandardGases(log);
    Value(log, 0, At(10, 0, 0), {12, 20.9f, 0, 0, -101});
    Value(log, 1, At(10, 0, 10), {13, 20.8f, 3, 0.5f, -101});
    Value(log, 2, At(10, 0, 20), {12, 20.9f, 0, 0, 5.5f});
    Value(log, 3, At(10, 0, 30), {150, 20.9f, 0, 0, 5.5f});
    // Four samples and three events give the exported "Data Count,7"; the golden table shows only
    // six rows, because the event at 10:00:10 is not listed.
    Event(log, 0, At(10, 0, 5), {-101, -101, -103, -101, -101});
    Event(log, 1, At(10, 0, 10), {-174, -101, -101, -101, -101});
    Event(log, 2, At(10, 0, 25), {-103, -101, -101, -101, -104});
}

} // namespace fixture
