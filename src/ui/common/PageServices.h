#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

#include <functional>

class BrowseDatasType;
class clsInstrument;
class PrintTarget;
class QWidget;
struct PageControls;

// The Log Browse page's view, which the detail window takes over when it opens.
struct BrowseViewState {
    bool table = true;             // optBrowse(0) "Table" selected
    bool graph = false;            // optBrowse(1) "Graph" selected
    bool chkBrowse[7] = {};        // gas series 0 to 4, "Event", "Cursor": checked
    bool summaryVisible = false;   // vfgSummary shown
    double windowWidth = 0;        // the main window's outer size, twips
    double windowHeight = 0;
    // The page's alarm- and interval-trend pictures: of the table view
    // (AlarmG, IntervalG) and of the graph view (Alarm0, Interval0).
    QPixmap AlarmG, IntervalG, Alarm0, Interval0;
};

// What the detail window opens with: the alarm-trend log found near an event.
struct DetailRequest {
    qint64 SeqNo = 0;      // Log_head.SeqNo of the log
    qint32 LogKind = 2;    // its kind (alarm trend)
    double BaseDate = 0;   // the time of the clicked event (day serial)
    QString ModelName;
    BrowseViewState view;  // filled by the opener from the Log Browse page
};

// One print request, as a caller sets it on the print window before GoPrinter
// (the print form, src/print/frmPrint.h, says what each kind needs).
struct PrintRequest {
    qint16 PrintType = 0;                  // 0 the table; any other value the graph (kinds 1 and 2 only)
    qint32 DataType = 0;                   // the print kind (log kind; 4, 12 due lists; 15 report)
    qint64 SeqNo = 0;                      // Log_head.SeqNo of the printed log (kinds 3, 5 to 8, 10)
    QString ModelName;
    BrowseDatasType *selection = nullptr;  // the records by kind (Interval, Alarm, Snap, Leak)
    QWidget *frmObj = nullptr;             // the GridControl printed: a record table or a due list
    // Kind 15: draws the report page after the report head.
    std::function<void(PrintTarget &)> PrintCertificate;
};

// Members of the main window that the pages share. frmMain holds them.
struct MainState {
    QString ImageFilePath;
    QString DatabasePath;
    bool FirstActivation = false;   // the first activation is still to come
    bool AutoLoadClickEnabled = true;
    bool TreeDirty = true;          // the log tree needs a rebuild
    bool NoBumpHistory = false;
    bool OptionGridBusy = false;    // vfgOption is being filled or an edit decided
    bool InstrumentReadThisConnection = false; // the detector's data was read since the link connected
    QString LastExportFile;
    qint64 InterTickCount = 0;      // ticks of the 100 ms timer (TimerTicks)
    qint16 CertificateRow = 0;      // vfgBrowse row of the record chosen for a report
};

// The hooks through which the main window and its pages call each other.
// An empty hook does nothing. "window" hooks are filled by frmMain itself;
// the others by the installer of the page named (src/ui/main/Install*.cpp).
struct PageServices {
    // Download control.
    std::function<void()> ShowConnectedIds;
    std::function<void(int)> cmdDown_Click;        // the download commands
    std::function<void()> cmdInportDat_Click;
    std::function<void(int)> chkAutoLoad_Click;
    std::function<void()> InterTick;               // each tick of tmrInter

    // Window: the page button's Click (0 Download ... 6 Time); the layout run;
    // the program password asked through frmPassword (true: accepted); a line
    // in the download log box in a colour.
    std::function<void(int index)> cmdInst_Click;
    std::function<void()> LayoutWindow;
    std::function<bool()> AskPassword;
    std::function<void(const QString &text, const QColor &colour)> AppendLogText;

    // Navigation (Data page): the tree and list rebuilt, the views refreshed,
    // the Detail button, the Time page's fill when a serial number is chosen.
    std::function<void()> BuildLogTree;
    std::function<void()> RefreshLogViews;
    std::function<void()> cmdDetail_Click;
    std::function<void()> cmbSerial_Click;

    // Property grid: vfgLog shows the log of the node key ("<SeqNo> <kind letter>") of the model.
    std::function<void(const QString &key, const QString &model)> ShowLogProperties;

    // Log Browse: the trend graph of the selected log drawn.
    std::function<void()> ShowTrendGraph;
    // Log Browse popup "Report": the calibration report of the record whose
    // first vfgBrowse row is row (the history page's installer sets it).
    std::function<void(int row)> btnCertificate_Click;

    // History page: the two due lists and their views (index; not while FirstActivation).
    std::function<void()> ShowCalHistory;
    std::function<void()> ShowBumpHistory;
    std::function<void(int)> optHistory_Click;
    std::function<void(int)> optBumpHistory_Click;

    // Instruments and Option pages, filled from the window's instrument object.
    std::function<void()> ShowInstrument;
    std::function<void()> ShowOptionSettings;

    // Print window: carries out one request (hidden, choosing the printer);
    // false when nothing was printed (cancelled, or a failure already reported).
    std::function<bool(const PrintRequest &)> GoPrinter;
    // Detail window, shown modally for an alarm-trend log; the opener adds the
    // Log Browse page's view state.
    std::function<void(qint64 seqNo, qint32 kind, const QString &model, double baseDate)> ShowDetailWindow;
};

// What an installer hands its page: everything of the main window a page may use.
struct PageContext {
    QWidget &window;              // the main window (parent of the page's dialogs)
    PageServices &services;
    const PageControls &controls; // every page's typed controls
    MainState &state;
    BrowseDatasType &browse;      // the one browse selection the pages share
    clsInstrument &instrument;    // the window's instrument object (CurrentInstrument)
};
