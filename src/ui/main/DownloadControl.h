#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>

#include "ui/common/frmUpload.h"
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DownloadLink;
class clsInstrument;
class frmMain;
class uclKmif;

// The download control of the main window: the download buttons and their
// commands, the image import, the answers to the link's events with the
// coloured download log, and the automatic download of a detector that
// connects. Everything runs on the window's thread; the link's commands wait
// in loops that keep events flowing, so link events, ticks and the transfer
// dialog's Cancel button are served meanwhile.
class DownloadControl : public QObject {
    Q_OBJECT
public:
    DownloadControl(frmMain &window, std::unique_ptr<DownloadLink> link);
    ~DownloadControl() override;

    // Puts a download control over the window's own link control: the window's
    // button and tick services, and the link's events.
    static DownloadControl *Install(frmMain &window);
    // The same with another link, replacing the window's download control; the
    // link's events are not connected.
    static DownloadControl *Install(frmMain &window, std::unique_ptr<DownloadLink> link);
    // Connects the events of a link control to the handlers below.
    void ConnectEvents(uclKmif &link);

    DownloadLink &link() { return *m_link; }

    // The buttons.
    void cmdDown_Click(int index);
    void cmdInportDat_Click();
    void chkAutoLoad_Click(int index);

    // The shared operations.
    bool DownloadInstrumentInfo();
    bool DownloadLogData();
    // True when the imports of the last DownloadLogData stored everything cleanly.
    bool LastImportClean() const { return m_lastImportClean; }
    void LockDownloadButtons();
    void UnlockDownloadButtons();
    void EnableAllDownloadButtons();
    void EndAllDownload();
    void ResetAfterPowerOff();
    void ApplyDownloadedInstrument();
    void RunAutomaticMode();
    void ShowConnectedIds();
    void AppendLogText(const QString &text, const QColor &colour);

    // The link's events.
    void OnConnect();
    void OnDisconnect();
    void ConnectRetry(qint16 retryCount);
    void LinkMessage(const QString &message);
    void DumpMessage(const QString &message);
    void IrDAError(qint16 errorNumber);
    // The serial port opened, closed or cannot be opened: the port lamp, and
    // a failure once in words the user can act on.
    void PortChanged(int condition, const QString &device, const QString &reason);

    // The transfer dialog while it is up.
    frmUpload *upload() const { return m_upload; }
    // The dialog's Cancel, also after it was closed, until it is shown again.
    bool Canceled() const;

    // A wait of the window's own ticks (100 ms each); tests drive the ticks.
    std::function<void(int ticks)> WaitTicks;

protected:
    // The main window's close box during the clearing's wait ends that wait.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // BodyDataClear; the wait for the detector to finish can be ended by the
    // main window's close box (no transfer dialog shows meanwhile). False
    // with *ended set when it was ended so, the clearing not confirmed.
    bool ClearLoggerData(bool *ended);
    void ShowUpload();
    void UnloadUpload();
    void ClockCheck();
    void setLamp(int index, bool on, bool error = false);
    void SyncAutoLoadBoxes();
    void DefaultTickWait(int ticks);
    // The seven imports of the image file; sets LastImportClean.
    void ImportImage();
    std::shared_ptr<clsInstrument> instrument();

    frmMain &m_w;
    std::unique_ptr<DownloadLink> m_link;
    QPointer<frmUpload> m_upload;
    bool m_lastCanceled = false;
    bool m_lastImportClean = false;
    // Counts the link's losses, so a run knows whether its detector stayed on the line.
    int m_linkLosses = 0;
    // While an automatic run is under way, its red lines are kept, so they
    // can be shown again after the reset that empties the box.
    bool m_collectFailures = false;
    QStringList m_runFailures;
    // While the clearing waits, and whether the close box ended the wait.
    bool m_clearing = false;
    bool m_clearEnded = false;
};
