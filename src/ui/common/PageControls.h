/*
 * Holds pointer fields and no behaviour: one struct per page of the main window, nested in
 * PageControls after the seven page frames and seven page buttons. The number in each page's
 * fraMenu field (fraMenu0 in Download up to fraMenu6 in Time) matches that page's place in the
 * PageControls order. Every field starts as nullptr, so a control never filled reads as null
 * rather than as an unset pointer.
 */
#pragma once
#include <array>

// Only pointers are held, so forward declarations are enough here. Code that calls a control must
// include that control's header itself.
class GridControl;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTreeWidget;
class QWidget;
class StatusLamp;
class uclTvqGraph;

// Typed pointers to the main window's controls, page by page, filled once
// when the window builds them; each carries the control's name. A control
// array is an array indexed as the control is (gaps stay nullptr). The
// widgets belong to the main window.

struct DownloadPageControls {
    QGroupBox *fraMenu0 = nullptr;
    // The {} initialiser sets each of the four slots to nullptr. An array of size N takes the
    // control indexes 0 to N-1.
    std::array<QGroupBox *, 4> fraDown{};
    std::array<StatusLamp *, 4> shpStatus{};
    // Twelve slots cover indexes up to 11. Slot 10 has no control and stays null, so a loop over
    // the whole array must skip it.
    std::array<QLabel *, 12> lblStatus{}; // 0 to 9 and 11
    QLabel *lblTitle0 = nullptr;
    QTextEdit *rtbLog = nullptr;
    QFrame *fraDown3Ceneter = nullptr;
    QFrame *picOptionToTovan = nullptr;
    QLineEdit *txtSuffix = nullptr;
    std::array<QCheckBox *, 2> chkAutoLoad{};
    std::array<QPushButton *, 6> cmdDown{};
    QPushButton *cmdInportDat = nullptr;
};

struct InstrumentsPageControls {
    QGroupBox *fraMenu1 = nullptr;
    QGroupBox *fraInst = nullptr;
    QFrame *fraInstCeneter = nullptr;
    std::array<QLabel *, 10> lblInst{};
    GridControl *vfgInst = nullptr;
    GridControl *vfgBump = nullptr;
    GridControl *vfgInstSensor = nullptr;
};

struct DataPageControls {
    QGroupBox *fraMenu2 = nullptr;
    QTreeWidget *tvwLog = nullptr;
    QGroupBox *fraLog = nullptr;
    QFrame *fraLogCenter = nullptr;
    std::array<QCheckBox *, 3> chkLog{};
    QTreeWidget *lvwLog = nullptr;
    GridControl *vfgLog = nullptr;
    QPushButton *cmdDetail = nullptr;
    QCheckBox *chkRawData = nullptr;
    QPushButton *cmdLogInst = nullptr;
    QMenu *mnuDeletes = nullptr;     // popup of the log list and tree
    QAction *mnuDelete = nullptr;
};

struct BrowsePageControls {
    QGroupBox *fraMenu3 = nullptr;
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
    QMenu *mnuCertificate = nullptr; // popup of vfgBrowse on a calibration record
    QAction *btnCertificate = nullptr;
};

struct HistoryPageControls {
    QGroupBox *fraMenu4 = nullptr;
    QGroupBox *fraMenu41 = nullptr;
    std::array<QRadioButton *, 3> optHistory{};
    GridControl *vfgHistory = nullptr;
    QPushButton *cmdLastCal = nullptr;
    QGroupBox *fraMenu42 = nullptr;
    std::array<QRadioButton *, 3> optBumpHistory{};
    GridControl *vfgBumpHistory = nullptr;
    QPushButton *cmdLastBump = nullptr;
    QMenu *mnuHistDels = nullptr;     // popup of vfgHistory
    QAction *mnuHistDel = nullptr;
    QMenu *mnuBumpHistDels = nullptr; // popup of vfgBumpHistory
    QAction *mnuBumpHistDel = nullptr;
};

struct OptionPageControls {
    QGroupBox *fraMenu5 = nullptr;
    std::array<QGroupBox *, 3> fraOption{};
    QFrame *fraOptionCenter0 = nullptr;
    QFrame *fraOptionCenter1 = nullptr;
    std::array<QPushButton *, 7> cmdOptionDisp{};
    std::array<QLabel *, 9> lblOption{};
    std::array<QLineEdit *, 3> txtOption{};
    QComboBox *cmbStation = nullptr;
    QComboBox *cmbUser = nullptr;
    QComboBox *cmbInterval = nullptr;
    QComboBox *cmbIntermittence = nullptr;
    std::array<QPushButton *, 4> cmdOption{};
    GridControl *vfgOption = nullptr;
    GridControl *vfgCal = nullptr;
    std::array<QPushButton *, 3> cmdCal{};
};

struct TimePageControls {
    QGroupBox *fraMenu6 = nullptr;
    QComboBox *cmbSerial = nullptr;
    QGroupBox *fraItem = nullptr;
    // Eight slots make a control's index its slot number. Slot 0 is never filled, so a loop
    // starting at 0 meets nullptr first.
    std::array<QCheckBox *, 8> chkItem{}; // 1 to 7
    QPushButton *cmdSave = nullptr;
    GridControl *vfgTimeSummary = nullptr;
};

struct PageControls {
    std::array<QGroupBox *, 7> fraMenu{}; // the page frames
    // One page button per page, in the same seven-slot order as the page frames.
    std::array<QPushButton *, 7> cmdInst{}; // the page buttons
    // Each page struct is held by value, so copying a PageControls copies only pointers, never
    // widgets.
    DownloadPageControls download;
    InstrumentsPageControls instruments;
    DataPageControls data;
    BrowsePageControls browse;
    HistoryPageControls history;
    OptionPageControls option;
    TimePageControls time;
};
