#pragma once
#include "ui/common/PageControls.h"
#include "ui/common/PageServices.h"
#include "ui/main/MainLayout.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class BrowseDatasType;
class GridControl;
class QAction;
class QMenu;
class clsInstrument;
class MainLink;
class QTimer;
class uclKmif;
namespace km {
class LinkPort;
class SerialDeviceEnumerator;
}

// The program's main window: the pages (Download, Instruments, Data, Log
// Browse, Calibration History, Option, Time) in frames of which one shows at a
// time, the column of page buttons at the right, its start-up load, the
// defaults, the captions, the computed layout and the shutdown. The members
// the pages share are those of MainState.
class frmMain : public QMainWindow, public MainState {
    Q_OBJECT
public:
    struct LampColors {
        QColor fill;
        QColor border;
    };

    // The services that fill the pages and answer the download buttons; the
    // subsystems that own them plug in here (see PageServices). An empty one
    // does nothing.
    using Services = PageServices;

    // Initialize: the serial settings of the link before anything else.
    // port: the link's serial port (nullptr: the system's); devices: where
    // the converter search lists the serial devices (empty: the system's).
    explicit frmMain(QWidget *parent = nullptr, km::LinkPort *port = nullptr,
                     std::shared_ptr<const km::SerialDeviceEnumerator> devices = {});
    ~frmMain() override;

    // The load. False when the program must end (the database is held by another user).
    bool Load();
    void InitDefaults();
    void SetLanguageCaptions();
    bool OpenInstrumentPort();
    void RotateSerialLogs();
    void SaveDisplaySettings();
    void ResetAfterPowerOff();
    // The first-activation step (when due), then the layout.
    void Activate();
    // The layout run over every control.
    void LayoutWindow();
    void cmdInst_Click(int index);
    void FillSerialCombo();
    // One tick of the main window's 100 ms timer.
    void tmrInter_Timer();

    // Busy: a command of the link runs, a wait of the window is pending, or
    // the Exit button is disabled. The window refuses to close meanwhile.
    bool IsBusy() const;
    // Held while a command of the window waits (download, automatic run, rebuild).
    class BusyGuard {
    public:
        explicit BusyGuard(frmMain &w) : m_w(w) { ++m_w.m_busyCount; }
        ~BusyGuard() { --m_w.m_busyCount; }
        BusyGuard(const BusyGuard &) = delete;
        BusyGuard &operator=(const BusyGuard &) = delete;

    private:
        frmMain &m_w;
    };

    // The link control placed on the window.
    uclKmif &uclKM7150() { return *m_uclKM7150; }
    // What the window does with the link; tests replace it.
    MainLink &link() { return *m_link; }
    void setLink(std::unique_ptr<MainLink> link);
    Services &services() { return m_services; }
    // The typed controls of every page.
    const PageControls &pages() const { return m_pages; }
    // The one browse selection the pages share, made on first use.
    BrowseDatasType &BrowseDatas();
    // What an installer hands its page.
    PageContext pageContext();
    // The Log Browse page's view, as the detail window takes it over.
    BrowseViewState BrowseView() const;
    // The main window's one instrument object, created empty on first use.
    clsInstrument &Instrument();

    QWidget *control(const QString &name) const { return m_controls.value(name); }
    template <typename T>
    T *controlAs(const QString &name) const
    {
        return qobject_cast<T *>(control(name));
    }
    GridControl *grid(const QString &name) const;
    LayoutModel &layoutModel() { return m_model; }
    int visiblePage() const;
    // The Option page's colour button of gas slot 0 to 3 (colour with red in the low byte).
    void SetGraphColorButton(int slot, quint32 bgr);
    quint32 GraphColorButton(int slot) const;
    bool unloaded() const { return m_unloaded; }

    LampColors LampOnColors;
    LampColors LampOffColors;
    LampColors LampErrorColors;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void BuildDownloadPage(QWidget *page);
    void BuildInstrumentsPage(QWidget *page);
    void BuildDataPage(QWidget *page);
    void BuildBrowsePage(QWidget *page);
    void BuildHistoryPage(QWidget *page);
    void BuildOptionPage(QWidget *page);
    void BuildTimePage(QWidget *page);
    template <typename T>
    T *make(QWidget *parent, const QString &name);
    QMenu *makeMenu(const QString &menuName, const QString &itemName, const QString &caption, QAction **item);
    void InstallWindowServices();
    void Unload();
    void ApplySettingsToControls();
    void SetWindowSize();
    void ApplyTableFont();
    void setLamp(int index, const LampColors &c);
    void setCaption(const QString &name, int textId);
    void ApplyLayoutModel();
    void FitDesignSizesToText();

    QHash<QString, QWidget *> m_controls;
    PageControls m_pages;
    std::unique_ptr<BrowseDatasType> m_browseDatas;
    LayoutModel m_model;
    uclKmif *m_uclKM7150 = nullptr;
    std::shared_ptr<const km::SerialDeviceEnumerator> m_serialDevices;
    std::unique_ptr<MainLink> m_link;
    std::shared_ptr<clsInstrument> m_instrument;
    Services m_services;
    QTimer *m_tmrInter = nullptr;
    int m_busyCount = 0;
    bool m_unloaded = false;
    bool m_loaded = false;
    bool m_inLayout = false;
    int m_refits = 0; // runs laid out again for the rows' new heights (twice at most)

};
