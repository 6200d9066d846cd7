#pragma once
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>

class BrowseDatasType;
class GridControl;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class clsAlarm;
class clsHistory;
class clsInterval;
class clsLeak;
class clsSnapShot;
class uclTvqGraph;

namespace browse {

// The controls of the Log Browse page, made by the main window.
struct LogBrowseWidgets {
    std::array<QWidget *, 7> fraMenu{}; // the page frames; 3 is this page, 2 the Data page
    std::array<QRadioButton *, 2> optBrowse{};
    QCheckBox *chkEvent = nullptr;
    QCheckBox *chkOutline = nullptr;
    GridControl *vfgSummary = nullptr;
    GridControl *vfgBrowse = nullptr;
    uclTvqGraph *tvqGraph = nullptr;
    std::array<QCheckBox *, 7> chkBrowse{};
    QLabel *lblTitle1 = nullptr;
    QComboBox *cmbBrowse = nullptr;
    std::array<QPushButton *, 5> cmdBrowse{};
    QLabel *AlarmG = nullptr;
    QLabel *IntervalG = nullptr;
    QLabel *Alarm0 = nullptr;
    QLabel *Interval0 = nullptr;
    // The Data page's views, redrawn by RefreshLogViews.
    QWidget *tvwLog = nullptr;
    QWidget *lvwLog = nullptr;
    QWidget *vfgLog = nullptr;
};

// A print of the shown log, handed to the print form.
struct PrintRequest {
    qint16 PrintType = 0; // 0 table, -1 graph
    qint32 DataType = 0;
    qint32 SeqNo = 0;
    QString ModelName;
    clsInterval *IntervalData = nullptr;
    clsAlarm *AlarmData = nullptr;
    clsSnapShot *SnapData = nullptr;
    clsLeak *LeakData = nullptr;
    GridControl *Grid = nullptr; // the grid the table print reads
};

// The alarm-trend log found near an event, for the detail window.
struct DetailRequest {
    qint32 LogKind = 2;
    qint32 SeqNo = 0;
    double BaseDate = 0;
    QString ModelName;
};

// What the page asks of the main window.
struct LogBrowseHooks {
    std::function<void()> LayoutWindow;              // the Resize handler
    std::function<void(int)> cmdInst_Click;          // the page buttons (2: the Data page)
    std::function<void(const PrintRequest &)> Print; // the print form
    std::function<void(const DetailRequest &)> ShowDetail; // modal detail window
    std::function<void()> ShowCertificateMenu;       // mnuCertificate at the mouse
};

// The Log Browse page: the summary grid, the record table and the trend graph
// of the log chosen in the browse selection, with the page's switches and
// buttons, the export and the jump from an event to its alarm trend.
class LogBrowsePage : public QObject {
    Q_OBJECT
public:
    LogBrowsePage(const LogBrowseWidgets &w, BrowseDatasType &selection, QString &lastSaveName,
                  LogBrowseHooks hooks, QObject *parent = nullptr);

    // ---- opening and views
    void cmdDetail_Click();
    void ShowSelectedLog();
    void RefreshLogViews();
    void ShowLogTable();
    void ShowTrendGraph();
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
    static qint32 FindNearestAlarmTrend(qint32 seqNo, const QString &serialNo, double eventTime,
                                        const QString &modelName);

    bool ViewsRefreshed = false;
    qint32 CertificateRow = 0;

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

    LogBrowseWidgets w;
    BrowseDatasType &m_sel;
    QString &m_lastSaveName;
    LogBrowseHooks m_hooks;
};

} // namespace browse
