#pragma once
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariantList>

#include <functional>


#include "ui/common/PageControls.h"
#include "ui/common/PageServices.h"

class BrowseDatasType;
class clsInterval;

namespace browse {

// The Log Browse page: the summary grid, the record table and the trend graph
// of the log chosen in the browse selection, with the page's switches and
// buttons, the export and the jump from an event to its alarm trend.
class LogBrowsePage : public QObject {
    Q_OBJECT
public:
    // The window's controls, hooks, shared state and browse selection.
    explicit LogBrowsePage(const PageContext &context, QObject *parent = nullptr);

    // ---- opening and views
    void cmdDetail_Click();
    // False (after its message) when the samples of a trend log cannot be
    // read: nothing of the log is shown then.
    bool ShowSelectedLog();
    // Redraws the Data page's tree, list and property grid with its frame
    // hidden; refreshViews, when given, refills them first.
    void RefreshLogViews(const std::function<void()> &refreshViews = {});
    void ShowLogTable();
    // False (after its message, the graph left empty) when a sample time of
    // the log cannot be placed on the graph: its trend file is damaged.
    bool ShowTrendGraph();
    static qint32 GetMaxValidPointCount(const clsInterval &log);
    // Whether an event of an interval trend counts as an ordinary event: the
    // system failures (-150, -151, -153 to -157) end the listing, and so does
    // a sensor failure (-132) once samples were listed; -152 (flow) does not.
    static bool fix001(qint16 code, qint32 count);

    // ---- switches
    void optBrowse_Click(int index);
    void chkBrowse_Click(int index);
    void chkEvent_Click();
    void chkOutline_Click();
    void cmbBrowse_Click();
    void cmdBrowse_Click(int index);

    // ---- the jump and the report choice
    void tvqGraph_MouseDown(qint16 button, float x, float y);
    void tvqGraph_MouseMove(float x, float y);
    void vfgBrowse_MouseDown(int button, int row, int col);
    void vfgBrowse_MouseMove(int row, int col);
    // SeqNo of the alarm-trend log of the serial number and model nearest to
    // eventTime within the settings' search window and 599 s, the earlier of
    // two equally near; -1 when none (or the database cannot be read).
    static qint64 FindNearestAlarmTrend(qint64 seqNo, const QString &serialNo, double eventTime,
                                        const QString &modelName);

    bool ViewsRefreshed = false;
    // The Before row chosen for a report (the shared state's).
    qint16 CertificateRow() const;

    // The page's icons, drawn in code: the alarm mark over an event of the
    // graph (Alarm0) and of the table (AlarmG), and the interval ones.
    static QPixmap AlarmPicture(bool table);
    static QPixmap IntervalPicture(bool table);

    // The role of vfgBrowse's column 1 that keeps a record row's date.
    static constexpr int DateRole = 0x0100 + 7;

    // Save (Export button) in the steps of the button; exposed for tests.
    void SaveShownLog();

private:
    void fillSummaryTrend();
    void fillSummaryOther();
    void fillIntervalTable();
    void fillAlarmTable();
    void fillHistoryTable();
    void fillEventTable();
    void fillSnapTable();
    void fillLeakTable();
    void fillIntervalGraph();
    void fillAlarmGraph();
    void applyLogGases();
    bool tableMode() const;
    bool graphMode() const;
    void jumpTo(double eventTime, QWidget *pointerOwner);
    void setGraphPointer(int pointer);
    void setGridPointer(int pointer);
    void layout();

    const PageControls &m_controls;
    const BrowsePageControls &w;
    PageServices &m_services;
    MainState &m_state;
    QWidget &m_window;
    BrowseDatasType &m_sel;
    // Set while the page itself changes its switches: they run no handler.
    bool m_ownChange = false;
};

} // namespace browse
