/*
 * Runs the download page of the main window: reading the detector's details, dumping and importing
 * its logs, clearing its memory, powering it off, and the automatic run that does all of these
 * when a detector connects. Install puts one control on a window, wires the window's service
 * callbacks to its commands, and routes the serial link's signals to handlers that set the lamps,
 * buttons and log box. Every command goes through m_link, and the transfer dialog lives only while
 * a command runs. State shared across calls includes the dialog's last cancel, whether the last
 * import stored everything, a count of link losses and the clearing flags read by eventFilter.
 */
#include "ui/main/DownloadControl.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "instrument/clsInstrument.h"
#include "link/uclKmif.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "ui/main/DownloadLink.h"
#include "ui/common/DownloadLog.h"
#include "ui/main/ImageImport.h"
#include "ui/common/MainLink.h"
#include "ui/main/StatusLamp.h"
#include "ui/common/WaitCursor.h"
#include "ui/main/frmMain.h"
#include "ui/common/frmUpload.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTime>
#include <QTimer>

#include <cmath>

using modMain::ResText;
using modMain::ResTextForModel;

namespace {

QDateTime Now()
{
    return km::Clock::instance().now();
}

// Adds the seconds from since to now onto midnight, so 3725 seconds reads "01:02:05". A span of 24
// hours or more wraps round, because QTime wraps.
QString Elapsed(const QDateTime &since)
{
    return QTime(0, 0).addSecs(int(since.secsTo(Now()))).toString(QStringLiteral("HH:mm:ss"));
}

// 524288 split into blocks of 512 gives 1024 blocks, so the last index is 1023. GetBinDump is
// given the range 0 to 1023 when a complete read is set.
constexpr int kFullImageLastBlock = 524288 / 512 - 1;

} // namespace

// The window is the QObject parent, so this control is deleted along with the window. WaitTicks
// starts out as the event-loop wait below and can be replaced. The event filter is what lets
// eventFilter see the window's Close events.
DownloadControl::DownloadControl(frmMain &window, std::unique_ptr<DownloadLink> link)
    : QObject(&window), m_w(window), m_link(std::move(link))
{
    setObjectName(QStringLiteral("DownloadControl"));
    WaitTicks = [this](int ticks) { DefaultTickWait(ticks); };
    window.installEventFilter(this);
}

bool DownloadControl::eventFilter(QObject *watched, QEvent *event)
{
    // While the clearing waits for the detector to finish, which has no end
    // of its own and shows no Cancel button, the close box ends that wait.
    // The window stays open: the command (or the automatic run) then ends
    // as usual and says that the clearing was not confirmed, which is all
    // the press needs to tell. The window's own answer to a close while the
    // link works (it cannot end now) would contradict that, so it is not
    // given; a second press while the wait is ending does nothing more.
    if (watched == &m_w && event->type() == QEvent::Close && m_clearing) {
        if (!m_clearEnded) {
            m_clearEnded = true;
            m_w.link().setCancel(true);
            m_link->AddLog(QStringLiteral("= Clearing wait ended at the window's close box ="));
        }
        event->ignore();
        // Accepting the event here keeps the window's own close handling from running.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// m_clearing is true only for the blocking BodyDataClear call, so eventFilter catches the close
// box during that call and at no other time. ended is true only when the clearing failed after a
// press. A success that arrives after the press still counts as cleared, and ended stays false.
bool DownloadControl::ClearLoggerData(bool *ended)
{
    // No transfer dialog shows while the clearing runs: the close box alone
    // ends its wait. A Cancel pressed in an earlier command's dialog has no
    // say here.
    m_clearing = true;
    m_clearEnded = false;
    const bool cleared = m_link->BodyDataClear();
    m_clearing = false;
    *ended = !cleared && m_clearEnded;
    return cleared;
}

DownloadControl::~DownloadControl() = default;

// Makes the Kmif-based link from the window's uclKM7150 and then connects that object's signals.
// The other overload connects no signals, so its caller must deliver the link events itself.
DownloadControl *DownloadControl::Install(frmMain &window)
{
    auto *control = Install(window, MakeKmifDownloadLink(window.uclKM7150()));
    control->ConnectEvents(window.uclKM7150());
    return control;
}

// On the first install nothing is found, and deleting a null pointer does nothing. On later
// installs the lambdas below overwrite the ones that pointed at the deleted control.
DownloadControl *DownloadControl::Install(frmMain &window, std::unique_ptr<DownloadLink> link)
{
    // One download control per window: a new one replaces the old.
    delete window.findChild<DownloadControl *>(QString(), Qt::FindDirectChildrenOnly);
    auto *control = new DownloadControl(window, std::move(link));
    frmMain::Services &s = window.services();
    s.cmdDown_Click = [control](int index) { control->cmdDown_Click(index); };
    s.cmdInportDat_Click = [control] { control->cmdInportDat_Click(); };
    s.chkAutoLoad_Click = [control](int index) { control->chkAutoLoad_Click(index); };
    s.ShowConnectedIds = [control] { control->ShowConnectedIds(); };
    return control;
}

void DownloadControl::ConnectEvents(uclKmif &link)
{
    connect(&link, &uclKmif::OnConnect, this, &DownloadControl::OnConnect);
    connect(&link, &uclKmif::OnDisconnect, this, &DownloadControl::OnDisconnect);
    connect(&link, &uclKmif::ConnectRetry, this, &DownloadControl::ConnectRetry);
    connect(&link, &uclKmif::InstMessage, this, &DownloadControl::LinkMessage);
    connect(&link, &uclKmif::InterMessage, this, &DownloadControl::LinkMessage);
    connect(&link, &uclKmif::AlarmMessage, this, &DownloadControl::LinkMessage);
    connect(&link, &uclKmif::DumpMessage, this, &DownloadControl::DumpMessage);
    connect(&link, &uclKmif::IrDAError, this, &DownloadControl::IrDAError);
    connect(&link, &uclKmif::PortChanged, this,
            [this](uclKmif::PortCondition condition, const QString &device, const QString &reason) {
                PortChanged(int(condition), device, reason);
            });
}

// The deleter does nothing, so dropping the last copy never destroys the window's instrument.
// Copies must not outlive the window.
std::shared_ptr<clsInstrument> DownloadControl::instrument()
{
    // The window owns its instrument object; the link only borrows it.
    return std::shared_ptr<clsInstrument>(&m_w.Instrument(), [](clsInstrument *) {});
}

// An error colour overrides on, and on overrides off. A slot with no lamp widget is skipped.
void DownloadControl::setLamp(int index, bool on, bool error)
{
    auto *lamp = m_w.pages().download.shpStatus[index];
    if (!lamp)
        return;
    const frmMain::LampColors &c = error ? m_w.LampErrorColors : on ? m_w.LampOnColors : m_w.LampOffColors;
    lamp->setColors(c.fill, c.border);
}

// During an automatic run, each failed line is also kept in m_runFailures so it can be written
// again after the power-off reset empties the box.
void DownloadControl::AppendLogText(const QString &text, const QColor &colour)
{
    DownloadLog::AppendLogText(m_w.pages().download.rtbLog, text, colour);
    if (m_collectFailures && colour == DownloadLog::Failed)
        m_runFailures << text;
}

// --- the transfer dialog ---------------------------------------------------

void DownloadControl::ShowUpload()
{
    // m_lastCanceled is reset only when a new dialog is made. A call while a dialog exists reuses
    // it and keeps its cancel state.
    if (!m_upload) {
        m_upload = new frmUpload(&m_w.link(), &m_w);
        m_lastCanceled = false;
    }
    m_upload->setWindowTitle(ResText(6056));
    m_upload->show();
}

void DownloadControl::UnloadUpload()
{
    if (!m_upload)
        return;
    // The cancel state is saved before the dialog is deleted, so Canceled() still answers once it
    // is gone. Nested calls (DownloadLogData unloads inside cmdDown_Click) rely on this.
    m_lastCanceled = m_upload->Canceled();
    m_upload->hide();
    delete m_upload.data();
}

bool DownloadControl::Canceled() const
{
    // Reads the live dialog if there is one, or else the state saved by the last UnloadUpload.
    return m_upload ? m_upload->Canceled() : m_lastCanceled;
}

// The window's InterTickCount is zeroed and then counted up elsewhere. A nested loop polls it
// every 10 ms and quits at ticks, and link signals and paints are handled meanwhile. With ticks of
// 0 or less the loop never starts, because 0 is already enough.
void DownloadControl::DefaultTickWait(int ticks)
{
    m_w.InterTickCount = 0;
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (m_w.InterTickCount >= ticks)
            loop.quit();
    });
    poll.start(10);
    if (m_w.InterTickCount < ticks)
        loop.exec();
}

// --- buttons ------------------------------------------------------------------

void DownloadControl::LockDownloadButtons()
{
    // Each control's enabled state is saved in its "Tag" property for UnlockDownloadButtons to
    // restore. A second lock before an unlock would save the disabled state, and the unlock would
    // then keep the buttons off.
    QWidget *option = m_w.pages().cmdInst[4];
    option->setProperty("Tag", option->isEnabled());
    option->setEnabled(false);
    for (int i = 0; i <= 5; ++i) {
        QWidget *b = m_w.pages().download.cmdDown[i];
        b->setProperty("Tag", b->isEnabled());
        b->setEnabled(false);
    }
    m_w.pages().download.chkAutoLoad[0]->setEnabled(false);
    m_w.pages().download.chkAutoLoad[1]->setEnabled(false);
}

void DownloadControl::UnlockDownloadButtons()
{
    // The option button gets back its saved state. The download buttons get it back only if the
    // link is still connected.
    QWidget *option = m_w.pages().cmdInst[4];
    option->setEnabled(option->property("Tag").toBool());
    // A line lost during the command disabled the download buttons; they
    // stay so until the next connection.
    const bool connected = m_link->Connected();
    for (int i = 0; i <= 5; ++i) {
        QWidget *b = m_w.pages().download.cmdDown[i];
        b->setEnabled(connected && b->property("Tag").toBool());
    }
    SyncAutoLoadBoxes();
}

// Used after a successful read: every button comes on whatever state was saved.
void DownloadControl::EnableAllDownloadButtons()
{
    m_w.pages().cmdInst[4]->setEnabled(true);
    for (int i = 0; i <= 5; ++i)
        m_w.pages().download.cmdDown[i]->setEnabled(true);
    SyncAutoLoadBoxes();
}

void DownloadControl::SyncAutoLoadBoxes()
{
    m_w.pages().download.chkAutoLoad[0]->setEnabled(true);
    // The remove-data box can be used only while the automatic-load box is checked.
    m_w.pages().download.chkAutoLoad[1]->setEnabled(m_w.pages().download.chkAutoLoad[0]->isChecked());
}

void DownloadControl::ClockCheck()
{
    // The warning appears only when the detector's date offset exceeds 1.0 either way: -1.5 warns,
    // 0.8 does not.
    if (std::fabs(m_w.Instrument().SysDateOffset()) > 1.0)
        AppendLogText(ResText(5591), DownloadLog::Failed);
}

// Index 0 reads the details and then the logs, 1 reads only the details, 2 only the logs, 3 clears
// the detector and 4 powers it off. Any other index does nothing. Each command locks the buttons
// first and releases them on every exit.
void DownloadControl::cmdDown_Click(int index)
{
    // Another operation of the link still runs: this one waits its turn.
    if (m_w.link().Busy())
        return;
    frmMain::BusyGuard busy(m_w);
    ProgramSettings &s = Settings();
    switch (index) {
    case 0: {
        LockDownloadButtons();
        s.DownloadState = 5;
        ShowUpload();
        m_link->AddLog(ResText(5554, Now()));
        bool ok = DownloadInstrumentInfo();
        bool ended = false;
        // A cancel during the details read ends the whole download at once. ended stops a second
        // EndAllDownload and the unlock further down, both of which EndAllDownload has already
        // done.
        if (Canceled()) {
            EndAllDownload();
            ended = true;
            ok = false;
        }
        // Clearing is offered only after logs that all reached the database.
        if (ok)
            ok = DownloadLogData() && m_lastImportClean;
        // DownloadLogData has already unloaded its dialog, so Canceled() here reads the cancel it
        // saved.
        if (Canceled() && !ended) {
            EndAllDownload();
            ok = false;
        }
        // Success turns on all buttons instead of restoring the saved states, because the detector
        // is now known.
        if (ok) {
            EnableAllDownloadButtons();
            m_link->AddLog(ResText(5555, Now()));
            m_w.TreeDirty = true;
        } else if (!ended) {
            UnlockDownloadButtons();
        }
        UnloadUpload();
        s.DownloadState = 0;
        ClockCheck();
        break;
    }
    case 1:
        LockDownloadButtons();
        ShowUpload();
        if (DownloadInstrumentInfo())
            EnableAllDownloadButtons();
        else
            UnlockDownloadButtons();
        UnloadUpload();
        ClockCheck();
        break;
    case 2:
        LockDownloadButtons();
        s.DownloadState = 1;
        ShowUpload();
        DownloadLogData();
        UnlockDownloadButtons();
        UnloadUpload();
        s.DownloadState = 0;
        ClockCheck();
        break;
    case 3: {
        LockDownloadButtons();
        const QString model = m_link->ModelName();
        if (km::Messages().show(ResTextForModel(5343, model), ResText(5344), km::MsgButtons::YesNo,
                                km::MsgIcon::Question) != km::MsgAnswer::Yes) {
            UnlockDownloadButtons();
            return;
        }
        if (!m_link->Connected()) {
            AppendLogText(ResTextForModel(5436, model), DownloadLog::Failed);
        } else {
            AppendLogText(ResTextForModel(5433, model), DownloadLog::Step);
            bool cleared = false;
            bool ended = false;
            {
                // The wait cursor's scope ends before the result is logged, so the cursor is
                // restored even on the early return.
                WaitCursor wait;
                cleared = ClearLoggerData(&ended);
            }
            // A successful clear returns without the 5559 log entry, which is written only after a
            // refusal, a lost line or a failed clear.
            if (cleared) {
                AppendLogText(ResTextForModel(5434, model), DownloadLog::Step);
                UnlockDownloadButtons();
                ClockCheck();
                return;
            }
            // Not cleared, whatever the detector may have answered.
            AppendLogText(ResTextForModel(ended ? 20017 : 5435, model), DownloadLog::Failed);
        }
        m_link->AddLog(ResTextForModel(5559, model));
        UnlockDownloadButtons();
        ClockCheck();
        break;
    }
    case 4: {
        LockDownloadButtons();
        const QString model = m_link->ModelName();
        if (km::Messages().show(ResTextForModel(5347, model), ResText(5348), km::MsgButtons::YesNo,
                                km::MsgIcon::Question) != km::MsgAnswer::Yes) {
            UnlockDownloadButtons();
            return;
        }
        if (!m_link->Connected()) {
            AppendLogText(ResTextForModel(5409, model), DownloadLog::Failed);
            UnlockDownloadButtons();
            ClockCheck();
            return;
        }
        // The neighbouring instrument button is held off during the power-off and turned back on
        // afterwards. The option button gets its saved state back whichever way the power-off
        // ends.
        m_w.pages().cmdInst[5]->setEnabled(false);
        AppendLogText(ResTextForModel(5406, model), DownloadLog::Step);
        if (m_link->BodyPowerOff()) {
            // After a power-off the download buttons stay off, because ResetAfterPowerOff disables
            // them and no unlock follows.
            ResetAfterPowerOff();
        } else {
            AppendLogText(ResTextForModel(5408, model), DownloadLog::Failed);
            UnlockDownloadButtons();
        }
        QWidget *option = m_w.pages().cmdInst[4];
        option->setEnabled(option->property("Tag").toBool());
        m_w.pages().cmdInst[5]->setEnabled(true);
        ClockCheck();
        break;
    }
    default:
        break;
    }
}

// Succeeds only if the details are read and any history that was read is also stored in the
// database. The bump-history result is not checked. When GetLatestHistory fails, no store is
// attempted and the read still counts as a success.
bool DownloadControl::DownloadInstrumentInfo()
{
    WaitCursor wait;
    const QString model = m_link->ModelName();
    if (!m_link->Connected()) {
        AppendLogText(ResTextForModel(5417, model), DownloadLog::Failed);
        m_link->AddLog(ResTextForModel(5522, model, Now()));
        return false;
    }
    AppendLogText(ResTextForModel(5414, model), DownloadLog::Step);
    m_link->AddLog(ResText(5517, Now()));
    const QDateTime start = Now();
    const auto inst = instrument();
    if (m_link->GetInstrument(inst)) {
        inst->setCommFlags(true);
        // Update may send only what was read from the detector now connected.
        m_w.InstrumentReadThisConnection = true;
        ApplyDownloadedInstrument();
        m_link->GetLatestBumpHistory(inst);
        QString why;
        if (m_link->GetLatestHistory(inst) && !inst->HistoryUpdate(m_w.DatabasePath, &why)) {
            // The due dates would stay those of the last store, unseen: the
            // download failed, and says why, as a failed log store does.
            const QString cause = ResText(20020, why);
            AppendLogText(ResTextForModel(5416, model), DownloadLog::Failed);
            AppendLogText(cause, DownloadLog::Failed);
            m_link->AddLog(ResText(5520));
            m_link->AddLog(cause);
            m_link->AddLog(ResText(5521, Now(), Elapsed(start)));
            return false;
        }
        AppendLogText(ResTextForModel(5415, model), DownloadLog::Step);
        m_link->AddLog(ResText(5519, Now(), Elapsed(start)));
        return true;
    }
    if (m_link->Cancel()) {
        AppendLogText(ResText(5462), DownloadLog::Failed);
        m_link->AddLog(ResText(5589, Now()));
        return false;
    }
    AppendLogText(ResTextForModel(5416, model), DownloadLog::Failed);
    m_link->AddLog(ResText(5520));
    // When the instrument's failing line is this exact command text, one extra explanatory message
    // is logged.
    if (inst->FailLine() == QLatin1String("HC,R"))
        AppendLogText(ResText(5590), DownloadLog::Failed);
    m_link->AddLog(ResText(5521, Now(), Elapsed(start)));
    return false;
}

void DownloadControl::ApplyDownloadedInstrument()
{
    // A negative page index from visiblePage is taken as page 0.
    const int page = qMax(0, m_w.visiblePage());
    clsInstrument &inst = m_w.Instrument();
    for (int slot = 0; slot <= 4; ++slot) {
        // Gas slots 0 to 4 that the detector reports as off but the settings lock are shown as on.
        // The change flag is saved around setGasEnabled and put back, so showing a slot as on
        // marks nothing to be sent.
        if (!inst.GasEnabled(slot) && Settings().GasLocked[size_t(slot)]) {
            // Shown as on; that alone asks the detector to change nothing.
            const bool flagged = inst.Change_GasEnable(slot);
            inst.setGasEnabled(slot, true);
            inst.setChange_GasEnable(slot, flagged);
        }
    }
    ShowConnectedIds();
    // Either service may be unset; only the ones that are set are called.
    for (const auto &f : {m_w.services().ShowInstrument, m_w.services().ShowOptionSettings})
        if (f)
            f();
    if (QWidget *frame = m_w.pages().fraMenu[page])
        frame->repaint();
}

// m_lastImportClean is cleared first, so an earlier clean import can never make a failed dump look
// stored. The dialog is unloaded before the import, so callers see the cancel through
// m_lastCanceled.
bool DownloadControl::DownloadLogData()
{
    m_lastImportClean = false;
    bool ok = false;
    {
        WaitCursor wait;
        const QString model = m_link->ModelName();
        if (!m_link->Connected()) {
            AppendLogText(ResTextForModel(5422, model), DownloadLog::Failed);
            m_link->AddLog(ResTextForModel(5528, model, Now()));
            return false;
        }
        AppendLogText(ResTextForModel(5465, model), DownloadLog::Step);
        m_link->AddLog(ResText(5523, Now()));
        Settings().DownloadState = 1;
        ShowUpload();
        // There are at most two attempts. For example, the first fails without a cancel and
        // BinaryRetry is set: the label changes and the loop runs once more. If that one fails
        // too, 5466 is logged. A cancel ends the loop only when no retry is asked for. A failure
        // without retry logs 5466 at once.
        for (bool retried = false;; retried = true) {
            ok = Settings().CompletelyRead ? m_link->GetBinDump(m_w.ImageFilePath, 0, kFullImageLastBlock)
                                           : m_link->GetFastBinDump(m_w.ImageFilePath);
            if (ok || (m_link->Cancel() && !m_link->BinaryRetry()))
                break;
            if (!m_link->BinaryRetry() || retried) {
                AppendLogText(ResText(5466), DownloadLog::Failed);
                break;
            }
            if (m_upload) {
                m_upload->setLabel(QStringLiteral("One more time !"));
                m_upload->repaint();
            }
        }
        UnloadUpload();
        Settings().DownloadState = 0;
    }
    if (ok)
        ImportImage();
    return ok;
}

void DownloadControl::ImportImage()
{
    WaitCursor wait;
    // Import messages go through AppendLogText, so an automatic run also collects the import's
    // failures.
    ImageImport import(*m_link, [this](const QString &text, const QColor &c) { AppendLogText(text, c); });
    import.ImageFilePath = m_w.ImageFilePath;
    import.Instrument = &m_w.Instrument();
    import.ShowPowerEvents = Settings().Show7160;
    import.StartFolder = Settings().StartFolder;
    import.SetTreeDirty = [this] { m_w.TreeDirty = true; };
    // True only when ImportAll reports that every log reached the database. Clearing, by hand or
    // in the automatic run, depends on this.
    m_lastImportClean = import.ImportAll();
}

// Imports the image file already on disk. It does not check the link or lock the buttons.
void DownloadControl::cmdInportDat_Click()
{
    ImportImage();
}

void DownloadControl::EndAllDownload()
{
    // Writes the same end line as a finished download.
    m_link->AddLog(ResText(5555, Now()));
    m_w.TreeDirty = true;
    UnloadUpload();
    Settings().DownloadState = 0;
    UnlockDownloadButtons();
}

void DownloadControl::ResetAfterPowerOff()
{
    AppendLogText(ResTextForModel(5407, m_link->ModelName()), DownloadLog::Step);
    m_w.Instrument().setCommFlags(false);
    m_w.ResetAfterPowerOff();
    // The detector is off: nothing to download until the next connection.
    for (int i = 0; i <= 5; ++i)
        m_w.pages().download.cmdDown[i]->setEnabled(false);
    ShowConnectedIds();
    // The boxes show the flags as the settings now hold them.
    const ProgramSettings &s = Settings();
    // Click handling is switched off while the boxes are set from the settings, so
    // chkAutoLoad_Click returns at once if it runs. The previous value is then put back.
    const bool armed = m_w.AutoLoadClickEnabled;
    m_w.AutoLoadClickEnabled = false;
    m_w.pages().download.chkAutoLoad[0]->setChecked(s.AutoLoadMode);
    m_w.pages().download.chkAutoLoad[1]->setChecked(s.AutoRemoveData);
    m_w.AutoLoadClickEnabled = armed;
    SyncAutoLoadBoxes();
}

// --- automatic mode -----------------------------------------------------------

void DownloadControl::chkAutoLoad_Click(int index)
{
    // The flag stays off during the handler, so the setChecked calls below cannot re-enter it and
    // ask again.
    if (!m_w.AutoLoadClickEnabled)
        return;
    m_w.AutoLoadClickEnabled = false;
    ProgramSettings &s = Settings();
    auto *box0 = m_w.pages().download.chkAutoLoad[0];
    auto *box1 = m_w.pages().download.chkAutoLoad[1];
    const auto ask = [](int text, int title) {
        return km::Messages().show(ResText(text), ResText(title), km::MsgButtons::YesNo, km::MsgIcon::Question) ==
               km::MsgAnswer::Yes;
    };
    // Checking box 0 asks for confirmation, and No unchecks it. Unchecking box 0 asks too: Yes
    // clears both flags and unchecks box 1, No checks box 0 again. Checking box 1 asks and No
    // unchecks it. Unchecking box 1 just clears its flag.
    if (index == 0 && box0->isChecked()) {
        const bool yes = ask(5303, 5304);
        s.AutoLoadMode = yes;
        box1->setEnabled(yes);
        if (!yes)
            box0->setChecked(false);
    } else if (index == 0) {
        if (ask(5305, 5306)) {
            s.AutoLoadMode = false;
            s.AutoRemoveData = false;
            box1->setChecked(false);
            box1->setEnabled(false);
        } else {
            s.AutoLoadMode = true;
            box1->setEnabled(true);
            box0->setChecked(true);
        }
    } else if (index == 1 && box1->isChecked()) {
        const bool yes = ask(5333, 5334);
        s.AutoRemoveData = yes;
        if (!yes)
            box1->setChecked(false);
    } else if (index == 1) {
        s.AutoRemoveData = false;
    }
    m_w.AutoLoadClickEnabled = true;
}

void DownloadControl::RunAutomaticMode()
{
    frmMain::BusyGuard busy(m_w);
    ProgramSettings &s = Settings();
    const QString model = m_link->ModelName();
    m_collectFailures = true;
    m_runFailures.clear();
    // The loss count is taken at the start, and any OnDisconnect during the run's nested waits
    // changes it. For example, 3 at the start and 4 later makes lineLost() true.
    const int losses = m_linkLosses;
    const auto lineLost = [this, losses] { return m_linkLosses != losses; };

    m_w.pages().download.chkAutoLoad[0]->setEnabled(false);
    m_w.pages().download.chkAutoLoad[1]->setEnabled(false);
    s.DownloadState = 6;
    ShowUpload();
    AppendLogText(ResTextForModel(5401, model), DownloadLog::AutoStart);
    m_link->AddLog(ResText(5501, Now()));

    bool ok = DownloadInstrumentInfo();
    if (Canceled())
        ok = false;
    if (ok) {
        ok = DownloadLogData();
        if (Canceled())
            ok = false;
        // Logs that did not reach the database must stay on the detector.
        if (ok && !m_lastImportClean) {
            ok = false;
            if (s.AutoRemoveData)
                m_link->AddLog(QStringLiteral("--- Data Remove skipped: the logs were not all stored ---"));
        }
    }
    if (ok && s.AutoRemoveData) {
        // The line is checked again after the wait, because a disconnect can arrive during it.
        if (!lineLost())
            WaitTicks(20);
        // After a line loss the detector on the line may be another one.
        if (lineLost()) {
            AppendLogText(ResTextForModel(5435, model), DownloadLog::Failed);
            m_link->AddLog(ResText(5558));
            ok = false;
        } else if (bool ended = false; ClearLoggerData(&ended)) {
            AppendLogText(ResTextForModel(5434, model), DownloadLog::Step);
            m_link->AddLog(ResText(5557));
        } else {
            AppendLogText(ResTextForModel(ended ? 20017 : 5435, model), DownloadLog::Failed);
            m_link->AddLog(ResText(5558));
            ok = false;
        }
    }
    if (Canceled())
        ok = false;

    // A run whose line was lost sends nothing more: no power-off on a dead
    // line, nor to a detector that came back and was not read by this run.
    if (!lineLost())
        WaitTicks(20);
    if (lineLost()) {
        ok = false;
    } else if (m_link->BodyPowerOff()) {
        ResetAfterPowerOff();
        // The reset emptied the box: the run's failures are shown again
        // above its result line.
        for (const QString &line : std::as_const(m_runFailures))
            DownloadLog::AppendLogText(m_w.pages().download.rtbLog, line, DownloadLog::Failed);
    } else {
        AppendLogText(ResTextForModel(5408, model), DownloadLog::Failed);
        ok = false;
    }
    m_collectFailures = false;

    if (ok) {
        AppendLogText(ResTextForModel(5410, model), DownloadLog::AutoResult);
        m_link->AddLog(ResText(5510, Now()));
    } else {
        AppendLogText(ResTextForModel(5411, model), DownloadLog::Failed);
        m_link->AddLog(ResText(5511, Now()));
    }
    m_w.TreeDirty = true;
    SyncAutoLoadBoxes();
    UnloadUpload();
    s.DownloadState = 0;
}

// --- link events -------------------------------------------------------------

void DownloadControl::OnConnect()
{
    // The signal can arrive without a live connection, and then nothing changes. In automatic mode
    // the whole run happens inside this slot before the option buttons are set.
    if (!m_link->Connected())
        return;
    AppendLogText(ResTextForModel(5432, m_link->ModelName()), DownloadLog::Connected);
    setLamp(0, true);
    setLamp(1, true);
    if (Settings().AutoLoadMode) {
        RunAutomaticMode();
    } else {
        // Only these three download buttons come on. The rest wait for a successful details read,
        // which enables them all.
        for (int i : {0, 1, 4})
            m_w.pages().download.cmdDown[i]->setEnabled(true);
    }
    // Update waits for this connection's read (DownloadInstrumentInfo).
    m_w.pages().option.cmdOption[0]->setEnabled(m_w.InstrumentReadThisConnection);
    for (int i = 1; i <= 2; ++i)
        m_w.pages().option.cmdOption[i]->setEnabled(true);
}

void DownloadControl::OnDisconnect()
{
    // Read by RunAutomaticMode to tell whether the line dropped while it ran.
    ++m_linkLosses;
    m_w.InstrumentReadThisConnection = false;
    // The port lamp shows whether the port is still open (an unplugged
    // converter closes it until it comes back).
    setLamp(0, m_link->PortOpen());
    setLamp(1, false);
    for (int i = 0; i <= 5; ++i)
        m_w.pages().download.cmdDown[i]->setEnabled(false);
    m_w.pages().option.cmdOption[0]->setEnabled(false);
    // The automatic-mode boxes keep answering clicks: they and the flags
    // they stand for stay in step after a link loss.
    const DownloadPageControls &d = m_w.pages().download;
    // The status lamps and labels for slots 2, 3, 8 and 9 are hidden until something shows them
    // again.
    for (QWidget *w : std::initializer_list<QWidget *>{d.shpStatus[2], d.shpStatus[3], d.lblStatus[8], d.lblStatus[9]})
        w->hide();
}

void DownloadControl::ConnectRetry(qint16 retryCount)
{
    AppendLogText(ResTextForModel(5412, m_link->ModelName(), int(retryCount)), DownloadLog::Step);
}

void DownloadControl::LinkMessage(const QString &message)
{
    AppendLogText(message, DownloadLog::Passed);
}

void DownloadControl::DumpMessage(const QString &message)
{
    // The text is painted on the next turn of the event loop, which the
    // download keeps running: a paint per block would slow the transfer.
    if (m_upload)
        if (auto *label = m_upload->findChild<QLabel *>(QStringLiteral("lblUpload")))
            label->setText(message);
}

void DownloadControl::IrDAError(qint16 errorNumber)
{
    // Only these two error numbers are reported; every other number is ignored.
    if (errorNumber != 10060 && errorNumber != 10048)
        return;
    AppendLogText(ResText(5371), DownloadLog::Failed);
    setLamp(0, false, true);
    setLamp(1, false);
    km::Messages().show(ResText(5371), ResText(5372), km::MsgButtons::Ok, km::MsgIcon::None);
}

void DownloadControl::PortChanged(int condition, const QString &device, const QString &reason)
{
    using Port = uclKmif::PortCondition;
    // ConnectEvents passes the condition as an int; it is turned back into the enum here. The port
    // lamp is on only for Open.
    const Port port = Port(condition);
    setLamp(0, port == Port::Open);
    // The device path is shown with the platform's own separators.
    const QString shown = QDir::toNativeSeparators(device);
    switch (port) {
    case Port::NoDevice: AppendLogText(ResText(5396), DownloadLog::Failed); break;
    case Port::SeveralDevices: AppendLogText(ResText(20016), DownloadLog::Failed); break;
    case Port::Missing: AppendLogText(ResText(5397, shown), DownloadLog::Failed); break;
    case Port::NotPermitted: AppendLogText(ResText(5398, shown), DownloadLog::Failed); break;
    case Port::Failed: AppendLogText(ResText(5399, shown, reason), DownloadLog::Failed); break;
    case Port::Open:
    case Port::Closed: break;
    }
}

void DownloadControl::ShowConnectedIds()
{
    // Menu page 0 is hidden while its labels change and then given back its earlier visibility, so
    // a hidden page stays hidden.
    QWidget *page = m_w.pages().fraMenu[0];
    const bool visible = page && !page->isHidden();
    if (page)
        page->hide();
    const clsInstrument &inst = m_w.Instrument();
    // The ids are shown only when the link status is nonzero and the instrument's comm flags are
    // set; otherwise the three labels are blanked. Status labels 5 to 7 hold the serial, station
    // and user ids.
    const bool known = m_link->Status() != 0 && inst.CommFlags();
    const QString values[3] = {known ? inst.SerialNo() : QString(), known ? inst.StationID() : QString(),
                               known ? inst.UserID() : QString()};
    for (int k = 0; k < 3; ++k)
        m_w.pages().download.lblStatus[k + 5]->setText(values[k]);
    if (page)
        page->setVisible(visible);
    // The suffix box is optional; when it exists it shows the factory record suffix from the
    // settings.
    if (auto *suffix = m_w.pages().download.txtSuffix)
        suffix->setText(Settings().FactoryRecordSuffix);
}
