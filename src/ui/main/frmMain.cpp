#include "ui/main/frmMain.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modPassword.h"
#include "foundation/modUtilities.h"
#include "graph/uclTvqGraph.h"
#include "instrument/clsInstrument.h"
#include "instrument/modSettingsFile.h"
#include "link/modAddLib.h"
#include "link/uclKmif.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "platform/widgets/Twips.h"
#include "ui/main/DownloadControl.h"
#include "ui/main/PageInstallers.h"
#include "ui/common/DownloadLog.h"
#include "ui/common/frmPassword.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/main/KmifLink.h"
#include "ui/main/SerialLogFiles.h"
#include "ui/main/StatusLamp.h"
#include "ui/common/WidgetFonts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QFile>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

Q_LOGGING_CATEGORY(lcMain, "km.main")

using modMain::ResText;

namespace {
QString N(const char *base, int i = -1)
{
    return i < 0 ? QString::fromLatin1(base) : QString::fromLatin1(base) + QString::number(i);
}

const QString kConverterId = QStringLiteral("VID_10C4&PID_EA60");

// The design size of the window, in twips, when the settings file holds none.
constexpr int kDesignWidth = 12315;
constexpr int kDesignHeight = 7710;

QString LanguageCode()
{
    return ResText(101);
}
} // namespace

frmMain::frmMain(QWidget *parent, km::LinkPort *port, std::shared_ptr<const km::SerialDeviceEnumerator> devices)
    : QMainWindow(parent), m_serialDevices(std::move(devices))
{
    setObjectName(QStringLiteral("frmMain"));
    // Initialize: the link's serial settings until the settings file replaces them.
    modAddLib::SetUsbCommSettings();
    m_uclKM7150 = new uclKmif(this, port);
    m_uclKM7150->setObjectName(QStringLiteral("uclKM7150"));
    m_uclKM7150->setConverterSearch(kConverterId, m_serialDevices);
    m_link = std::make_unique<KmifLink>(*m_uclKM7150);
    m_tmrInter = new QTimer(this);
    m_tmrInter->setObjectName(QStringLiteral("tmrInter"));
    connect(m_tmrInter, &QTimer::timeout, this, &frmMain::tmrInter_Timer);
    BuildControls();
    InstallWindowServices();
    DownloadControl::Install(*this);
    PageInstallers::InstallAll(*this);
    MainLayout::SetDesignSizes(m_model);
    setWindowTitle(QStringLiteral("KM-7160  - Data Logger Management Program"));
    setMinimumSize(Twips::ToPixels(MainLayout::kMinWidth), Twips::ToPixels(MainLayout::kMinHeight));
}

frmMain::~frmMain()
{
    // The window is hidden while its members are all there: hiding it takes
    // the focus away, and a grid entry still open hands its text to its page
    // then, not later from the base destructor, when the instrument and the
    // settings that page refers to are already gone.
    hide();
}

void frmMain::InstallWindowServices()
{
    m_services.cmdInst_Click = [this](int index) { cmdInst_Click(index); };
    m_services.LayoutWindow = [this] { LayoutWindow(); };
    m_services.AskPassword = [this] {
        modMain::PasswordAccepted = false;
        frmPassword dialog(this);
        dialog.exec();
        return modMain::PasswordAccepted;
    };
    m_services.AppendLogText = [this](const QString &text, const QColor &colour) {
        DownloadLog::AppendLogText(m_pages.download.rtbLog, text, colour);
    };
}

BrowseDatasType &frmMain::BrowseDatas()
{
    if (!m_browseDatas)
        m_browseDatas = std::make_unique<BrowseDatasType>();
    return *m_browseDatas;
}

PageContext frmMain::pageContext()
{
    return PageContext{*this, m_services, m_pages, *this, BrowseDatas(), Instrument()};
}

BrowseViewState frmMain::BrowseView() const
{
    const BrowsePageControls &b = m_pages.browse;
    BrowseViewState v;
    v.table = b.optBrowse[0]->isChecked();
    v.graph = b.optBrowse[1]->isChecked();
    for (int k = 0; k < 7; ++k)
        v.chkBrowse[k] = b.chkBrowse[k]->isChecked();
    v.summaryVisible = !b.vfgSummary->isHidden();
    v.windowWidth = Twips::FromPixels(frameGeometry().width());
    v.windowHeight = Twips::FromPixels(frameGeometry().height());
    v.AlarmG = b.AlarmG->pixmap();
    v.IntervalG = b.IntervalG->pixmap();
    v.Alarm0 = b.Alarm0->pixmap();
    v.Interval0 = b.Interval0->pixmap();
    return v;
}

void frmMain::setLink(std::unique_ptr<MainLink> link)
{
    if (link)
        m_link = std::move(link);
}

clsInstrument &frmMain::Instrument()
{
    if (!m_instrument)
        m_instrument = std::make_shared<clsInstrument>();
    return *m_instrument;
}

GridControl *frmMain::grid(const QString &name) const
{
    return controlAs<GridControl>(name);
}

bool frmMain::Load()
{
    ProgramSettings &s = Settings();
    modMain::DetectWindowsVersion();
    s.StartFolder = QDir::currentPath();
    FirstActivation = true;

    // Gas defaults that come before the program defaults.
    for (int g = 0; g < 4; ++g)
        s.FactAutoCal[g] = -101;
    modMain::FillDefaultGasTypes();

    InitDefaults();
    s.TrendSearchFrom = -30;
    s.TrendSearchTo = 45;
    s.LinkRetry = 3;
    s.LinkTimeout = 3;

    // The window's own size, as the settings file may replace it.
    s.WindowState = 0;
    s.WindowWidth = kDesignWidth;
    s.WindowHeight = kDesignHeight;
    s.DataSelect = {};
    modMain::ReadSettingsFile();

    if (modMain::PrepareDatabase() == modMain::PrepareResult::LockConflict)
        return false;
    DatabasePath = modMain::DatabasePath();

    AutoLoadClickEnabled = false;
    m_pages.download.chkAutoLoad[0]->setChecked(s.AutoLoadMode);
    m_pages.download.chkAutoLoad[1]->setChecked(s.AutoRemoveData);
    m_pages.download.chkAutoLoad[1]->setEnabled(s.AutoLoadMode);
    AutoLoadClickEnabled = true;

    ApplySettingsToControls();
    ApplyTableFont();
    SetLanguageCaptions();

    // The run's serial log starts before the port opens, so it holds a
    // failure to open it.
    if (s.SerialLogOn)
        RotateSerialLogs();
    modStartup::DeleteCurrentSerialLog(s.StartFolder);
    m_uclKM7150->setSerialComm(false);
    OpenInstrumentPort();
    link().setRetry(s.LinkRetry);
    link().setTimeout(s.LinkTimeout);

    SetWindowSize();

    // The clock labels compare the time text they would show with this tag.
    m_pages.option.lblOption[5]->setProperty("Tag", modDate::GeneralDate(modDate::Now()));
    m_pages.option.fraOption[1]->show();
    m_pages.option.fraOption[2]->hide();

    m_pages.download.txtSuffix->setText(s.FactoryRecordSuffix);
    ImageFilePath = modStartup::FolderFile(s.StartFolder, QStringLiteral("KM7160.DAT"));
    m_loaded = true;
    return true;
}

void frmMain::InitDefaults()
{
    ProgramSettings &s = Settings();
    s.DataLocation = s.StartFolder;
    s.GraphColors = {65280u, 16711680u, 33023u, 255u, 16711935u};
    s.TableFont.Size = 9;
    m_pages.option.cmdOptionDisp[0]->setText(FontCaption(s.TableFont));
    ApplySettingsToControls();
    m_tmrInter->start(100);

    LampOnColors = {QColor(0, 255, 0), QColor(0, 192, 0)};
    LampOffColors = {QColor(160, 160, 160), QColor(128, 128, 128)};
    LampErrorColors = {QColor(254, 0, 0), QColor(192, 0, 0)};
    // The port lamp shows whether the port is open; opening it lights it.
    setLamp(0, m_uclKM7150->PortOpen() ? LampOnColors : LampOffColors);
    for (int k = 1; k <= 3; ++k)
        setLamp(k, LampOffColors);
    m_pages.download.rtbLog->clear();
    m_pages.option.cmdOption[0]->setEnabled(false);
    const DownloadPageControls &d = m_pages.download;
    for (QWidget *w : std::initializer_list<QWidget *>{d.shpStatus[2], d.shpStatus[3], d.lblStatus[8], d.lblStatus[9]})
        w->hide();
    TreeDirty = true;
    LastExportFile.clear();
    m_pages.history.optHistory[0]->setChecked(true);
    m_pages.history.optBumpHistory[0]->setChecked(true);

    const float calibRange[4] = {50, 12, 25, 50};
    for (int g = 0; g < 4; ++g) {
        if (s.CalibRange[g] == 0)
            s.CalibRange[g] = calibRange[g];
    }
    for (float &w : s.PrintWidths)
        w = UsablePrintWidth(w);
    if (s.CalSpanOffWait == 0)
        s.CalSpanOffWait = 45;
    if (s.CalSpanOnWait == 0)
        s.CalSpanOnWait = 90;
    if (s.CalUnitOnWait == 0)
        s.CalUnitOnWait = 45;
    modMain::ApplyDefaultGasSettings();
    modPassword::EnsureProgramPassword();
    s.CompletelyView = true;
    s.CompletelyRead = false;
    for (QWidget *w : std::initializer_list<QWidget *>{d.cmdInportDat, m_pages.data.chkRawData, m_pages.cmdInst[6]})
        w->setVisible(s.DebugMode);
}

void frmMain::setLamp(int index, const LampColors &c)
{
    m_pages.download.shpStatus[index]->setColors(c.fill, c.border);
}

void frmMain::ApplySettingsToControls()
{
    const ProgramSettings &s = Settings();
    // Setting the grouping boxes from the settings builds no tree; the next
    // visit to the Data page does, with the levels they now show.
    for (int k = 0; k < 3; ++k) {
        QCheckBox *box = m_pages.data.chkLog[k];
        if (box->isChecked() == (s.DataSelect[k] == 1))
            continue;
        const QSignalBlocker quiet(box);
        box->setChecked(s.DataSelect[k] == 1);
        TreeDirty = true;
    }
    for (int k = 1; k <= 4; ++k)
        SetGraphColorButton(k - 1, s.GraphColors[k - 1]);
    auto *graph = m_pages.browse.tvqGraph;
    graph->ScaleColor(s.ScaleColor);
    graph->BackColor(s.BackColor);
    graph->CursorColor(s.CursorColor);
}

void frmMain::SetGraphColorButton(int slot, quint32 bgr)
{
    QPushButton *b = m_pages.option.cmdOptionDisp[size_t(slot + 1)];
    b->setProperty("BackColor", bgr);
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(bgr).name()));
}

quint32 frmMain::GraphColorButton(int slot) const
{
    return m_pages.option.cmdOptionDisp[size_t(slot + 1)]->property("BackColor").toUInt();
}

void frmMain::ApplyTableFont()
{
    const ProgramSettings &s = Settings();
    const QFont table = ToQFont(s.TableFont);
    setFont(table);
    for (int i = 0; i < MainLayout::kPageCount; ++i) {
        QFont bold = table;
        bold.setBold(true);
        m_pages.fraMenu[i]->setFont(bold);
        for (QWidget *child : m_pages.fraMenu[i]->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setFont(table);
    }
    auto *fontButton = m_pages.option.cmdOptionDisp[0];
    fontButton->setFont(table);
    fontButton->setText(FontCaption(s.TableFont));
}

void frmMain::setCaption(const QString &name, int textId)
{
    const QString text = ResText(textId);
    QWidget *w = control(name);
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
}

void frmMain::SetLanguageCaptions()
{
    setWindowTitle(modMain::ProgramTitle());
    static const struct {
        const char *name;
        int id;
    } kCaptions[] = {
        {"cmdInst0", 5002}, {"cmdInst1", 5003}, {"cmdInst2", 5004}, {"cmdInst3", 5009}, {"cmdInst4", 5006},
        {"cmdInst5", 5007},
        // Download page.
        {"fraMenu0", 5002}, {"fraDown0", 5021}, {"lblStatus0", 5022}, {"lblStatus1", 5023}, {"lblTitle0", 5012},
        {"fraDown3", 5025}, {"lblStatus2", 5026}, {"lblStatus3", 5027}, {"lblStatus4", 5028}, {"fraDown1", 5032},
        {"chkAutoLoad0", 5033}, {"chkAutoLoad1", 5034}, {"fraDown2", 5035}, {"cmdDown0", 5036},
        {"cmdDown1", 5037}, {"cmdDown2", 5038}, {"cmdDown3", 5040}, {"cmdDown4", 5041},
        // Instruments page.
        {"fraMenu1", 5051}, {"fraInst", 5052}, {"lblInst0", 5053}, {"lblInst1", 5054}, {"lblInst2", 5055},
        {"lblInst6", 5056}, {"lblInst8", 5060},
        // Data page.
        {"fraMenu2", 5101}, {"chkLog0", 5102}, {"chkLog1", 5104}, {"chkLog2", 5103}, {"cmdDetail", 5005},
        // Log Browse page.
        {"fraMenu3", 5151}, {"optBrowse0", 5152}, {"optBrowse1", 5153}, {"chkBrowse5", 5154},
        {"chkBrowse6", 5155}, {"lblTitle1", 5156}, {"cmdBrowse0", 5161}, {"cmdBrowse2", 5158},
        {"cmdBrowse3", 5159}, {"cmdBrowse4", 9101}, {"chkEvent", 5160}, {"chkOutline", 5164},
        // History page.
        {"fraMenu4", 5254}, {"fraMenu41", 5254}, {"optHistory0", 5251}, {"optHistory1", 5252},
        {"optHistory2", 5253}, {"cmdLastCal", 5161}, {"fraMenu42", 5258}, {"optBumpHistory0", 5255},
        {"optBumpHistory1", 5256}, {"optBumpHistory2", 5257}, {"cmdLastBump", 5161},
        // Option page.
        {"fraMenu5", 5201}, {"fraOption0", 5202}, {"cmdOptionDisp1", 5204}, {"cmdOptionDisp2", 5204},
        {"cmdOptionDisp3", 5204}, {"cmdOptionDisp4", 5204}, {"cmdOptionDisp5", 5226}, {"fraOption1", 5208},
        {"lblOption0", 5209}, {"lblOption1", 5210}, {"lblOption2", 5211}, {"lblOption3", 5212},
        {"lblOption4", 5213}, {"lblOption7", 5223}, {"cmdOption0", 5214}, {"cmdOption1", 5215},
        // Controls never shown in normal use.
        {"cmdDown5", 5047}, {"lblStatus11", 5048}, {"cmdLogInst", 5025}, {"cmdBrowse1", 5157},
        {"lblOption8", 5224}, {"cmdOption2", 5216}, {"cmdOption3", 5221}, {"fraOption2", 5216},
        {"cmdCal0", 5218}, {"cmdCal1", 5219}, {"cmdCal2", 5220},
    };
    for (const auto &c : kCaptions)
        setCaption(QString::fromLatin1(c.name), c.id);
    // The calibration box covers the history page's own caption, which is the
    // same text: the page frame keeps it as a property and draws none, or the
    // two would print over each other.
    QGroupBox *history = m_pages.history.fraMenu4;
    history->setProperty("Caption", history->title());
    history->setTitle(QString());
    auto *cal = m_pages.option.vfgCal;
    const QStringList head = ResText(5217).split(QLatin1Char('|'));
    if (cal->Cols() < head.size())
        cal->setCols(int(head.size()));
    if (cal->Rows() < 1)
        cal->setRows(1);
    cal->setRowTexts(0, ResText(5217));
    for (int k = 0; k <= 4; ++k)
        m_pages.browse.chkBrowse[k]->setText(DefaultSettings().GasName(k));
}

bool frmMain::OpenInstrumentPort()
{
    if (modAddLib::FindUsbCommPort(kConverterId, m_serialDevices.get()) > 1)
        km::Messages().show(ResText(20014), ResText(20015), km::MsgButtons::Ok, km::MsgIcon::Critical);
    const ProgramSettings &s = Settings();
    if (s.UsbCommPort != 0) {
        link().OpenSerialPort(s.UsbPortName, s.CommSettings);
        return true;
    }
    link().OpenDefaultPort(s.CommSettings);
    return false;
}

void frmMain::RotateSerialLogs()
{
    modStartup::RotateSerialLogs(Settings().StartFolder);
}

void frmMain::SetWindowSize()
{
    ProgramSettings &s = Settings();
    const QSize screen = Twips::ScreenSize();
    const QSizeF size = MainLayout::StartSize(s.ExecuteCount, screen, QSizeF(s.WindowWidth, s.WindowHeight));
    resize(Twips::ToPixels(size.width()), Twips::ToPixels(size.height()));
    const QSize px(Twips::ToPixels(screen.width()), Twips::ToPixels(screen.height()));
    move(qMax(0, (px.width() - width()) / 2), qMax(0, (px.height() - height()) / 2));
    if (s.WindowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::SaveDisplaySettings()
{
    ProgramSettings &s = Settings();
    s.TableFont = ToFontSpec(m_pages.option.cmdOptionDisp[0]->font());
    for (int i = 0; i < 4; ++i)
        s.GraphColors[i] = GraphColorButton(i);
    for (int k = 0; k < 3; ++k)
        s.DataSelect[k] = m_pages.data.chkLog[k]->isChecked() ? 1 : 0;
    const auto *graph = m_pages.browse.tvqGraph;
    s.ScaleColor = graph->ScaleColor();
    s.BackColor = graph->BackColor();
    s.CursorColor = graph->CursorColor();
    s.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    s.WindowWidth = static_cast<int>(Twips::FromPixels(width()));
    s.WindowHeight = static_cast<int>(Twips::FromPixels(height()));
    QString error;
    if (modMain::WriteSettingsFile(&error))
        return;
    qCWarning(lcMain) << "the settings file was not written:" << error;
    // The user must know the changed settings are lost. At exit the box is
    // answered before the window goes; after a power-off the link may still
    // be waiting, so the box does not block there.
    const QString text = QStringLiteral("The settings could not be written to %1; the changed settings are lost.\n%2")
                             .arg(QDir::toNativeSeparators(modMain::SettingsFilePath()), error);
    if (m_unloaded)
        km::Messages().show(text, QStringLiteral("KM-7160"), km::MsgButtons::Ok, km::MsgIcon::Critical);
    else
        km::Messages().notify(text, QStringLiteral("KM-7160"), km::MsgIcon::Critical);
}

void frmMain::ResetAfterPowerOff()
{
    SaveDisplaySettings();
    InitDefaults();
    modMain::ReadSettingsFile();
    // The defaults put the colour and font buttons back to their first values; show
    // what was read again, or the next save would store the defaults in its place.
    ApplySettingsToControls();
    ApplyTableFont();
    FirstActivation = true;
    Activate();
    OpenInstrumentPort();
}

void frmMain::Activate()
{
    if (FirstActivation) {
        for (int i = 0; i < MainLayout::kPageCount; ++i)
            m_pages.fraMenu[i]->hide();
        m_pages.fraMenu[0]->show();
        link().AddLog(ResText(5541, km::Clock::instance().now()));
        FirstActivation = false;
    }
    LayoutWindow();
}

int frmMain::visiblePage() const
{
    for (int i = 0; i < MainLayout::kPageCount; ++i) {
        if (!m_pages.fraMenu[i]->isHidden())
            return i;
    }
    return -1;
}

void frmMain::cmdInst_Click(int index)
{
    auto run = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    int frame = -1;
    switch (index) {
    case 0:
        run(m_services.ShowConnectedIds);
        link().setEnabled(true);
        frame = 0;
        break;
    case 1:
        run(m_services.ShowInstrument);
        frame = 1;
        break;
    case 2: {
        BusyGuard busy(*this);
        m_pages.cmdInst[2]->setEnabled(false);
        run(m_services.BuildLogTree);
        run(m_services.RefreshLogViews);
        m_pages.cmdInst[2]->setEnabled(true);
        frame = 2;
        break;
    }
    case 3:
        run(m_services.ShowCalHistory);
        run(m_services.ShowBumpHistory);
        frame = 4;
        break;
    case 4:
        run(m_services.ShowOptionSettings);
        link().setEnabled(true);
        frame = 5;
        break;
    case 5:
        close();
        return;
    case 6:
        FillSerialCombo();
        frame = 6;
        break;
    default:
        return;
    }
    for (int i = 0; i < MainLayout::kPageCount; ++i)
        m_pages.fraMenu[i]->hide();
    QWidget *page = m_pages.fraMenu[frame];
    page->show();
    page->repaint();
    if (frame == 2)
        m_pages.data.lvwLog->setFocus();
    LayoutWindow();
}

void frmMain::FillSerialCombo()
{
    QWidget *page = m_pages.fraMenu[6];
    const bool wasVisible = !page->isHidden();
    page->hide();
    auto *combo = m_pages.time.cmbSerial;
    QSignalBlocker block(combo);
    combo->clear();
    if (QFile::exists(DatabasePath)) {
        DbSession db(DatabasePath);
        if (db.isOpen()) {
            QSqlQuery q = db.select(QStringLiteral("SELECT DISTINCT SerialNo FROM Log_head"));
            while (q.isActive() && q.next())
                combo->addItem(q.value(0).toString());
        }
    }
    block.unblock();
    if (combo->count() > 0) {
        combo->setCurrentIndex(-1);
        combo->setCurrentIndex(0); // raises the list's Click: the Time page fill
    } else if (m_services.cmbSerial_Click) {
        m_services.cmbSerial_Click(); // no serial number: the header row alone
    }
    page->setVisible(wasVisible);
}

void frmMain::tmrInter_Timer()
{
    ++InterTickCount;
    if (m_services.InterTick)
        m_services.InterTick();
}

bool frmMain::IsBusy() const
{
    return m_busyCount > 0 || m_link->Busy() || !m_pages.cmdInst[5]->isEnabled();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // A close under a running command would pull the window from under it: refuse.
    if (IsBusy()) {
        event->ignore();
        // Without blocking: a modal box here would stack its loop over the
        // link's wait and hold the line for as long as it stays open.
        km::Messages().notify(QStringLiteral("The program cannot end while the detector is being worked with. "
                                             "Wait until the operation has ended."),
                              QStringLiteral("KM-7160"), km::MsgIcon::Information);
        return;
    }
    if (km::Messages().show(ResText(5373), QStringLiteral("KM-7160"), km::MsgButtons::YesNo, km::MsgIcon::Question) !=
        km::MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    m_tmrInter->stop();
    Unload();
    event->accept();
}

void frmMain::Unload()
{
    m_unloaded = true;
    link().setTimerEnabled(false);
    if (m_loaded)
        SaveDisplaySettings();
    modMain::ReleaseDatabaseLock();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    LayoutWindow();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Activate();
}

void frmMain::LayoutWindow()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    for (int i = 0; i < MainLayout::kPageCount; ++i)
        m_model.at(N("fraMenu", i)).visible = !m_pages.fraMenu[i]->isHidden();
    m_model.at(N("vfgSummary")).visible = !m_pages.browse.vfgSummary->isHidden();
    for (const GridControl *g :
         {m_pages.instruments.vfgInst, m_pages.instruments.vfgBump, m_pages.instruments.vfgInstSensor,
          m_pages.data.vfgLog, m_pages.browse.vfgBrowse, m_pages.browse.vfgSummary, m_pages.history.vfgHistory,
          m_pages.history.vfgBumpHistory, m_pages.option.vfgOption})
        m_model.at(g->objectName()).cols = g->Cols();
    for (const GridControl *g : {m_pages.option.vfgOption, m_pages.instruments.vfgInst, m_pages.instruments.vfgBump,
                                 m_pages.instruments.vfgInstSensor})
        m_model.at(g->objectName()).rowsHeight = Twips::FromPixels(g->RowsHeight());
    for (const QLabel *l : {m_pages.download.lblTitle0, m_pages.browse.lblTitle1}) {
        const QSize hint = l->sizeHint();
        m_model.at(l->objectName()).width = Twips::FromPixels(hint.width());
        m_model.at(l->objectName()).height = Twips::FromPixels(hint.height());
    }
    FitDesignSizesToText();

    LayoutInputs in;
    const Qt::WindowStates st = windowState();
    in.windowState = (st & Qt::WindowMinimized) ? 1 : (st & Qt::WindowMaximized) ? 2 : 0;
    in.outerWidth = Twips::FromPixels(frameGeometry().width());
    in.outerHeight = Twips::FromPixels(frameGeometry().height());
    in.scaleWidth = Twips::FromPixels(width());
    in.scaleHeight = Twips::FromPixels(height());
    in.language = LanguageCode();
    in.bumpFunction = Instrument().BumpFunction();
    in.noBumpHistory = NoBumpHistory;
    in.browseTable = m_pages.browse.optBrowse[0]->isChecked();
    in.browseGraph = m_pages.browse.optBrowse[1]->isChecked();
    const LayoutResult r = MainLayout::Run(m_model, in);
    bool resized = false;
    bool refit = false;
    if (r.laidOut) {
        ApplyLayoutModel();
        // A heading that took a second line with the fitted columns, or no
        // longer does, changes the height the grid's rows take: the page is
        // laid out once more for it.
        if (r.page == 1)
            for (GridControl *g : {m_pages.instruments.vfgInst, m_pages.instruments.vfgBump,
                                   m_pages.instruments.vfgInstSensor}) {
                g->FitRowsToText();
                refit = refit || Twips::FromPixels(g->RowsHeight()) != m_model.value(g->objectName()).rowsHeight;
            }
        // The Option page's rule ends with a redraw of its grid.
        if (r.page == 5)
            m_pages.option.vfgOption->viewport()->update();
        const int dw = Twips::ToPixels(r.outerWidth) - frameGeometry().width();
        const int dh = Twips::ToPixels(r.outerHeight) - frameGeometry().height();
        if (dw > 0 || dh > 0) {
            const QSize before = size();
            resize(width() + qMax(0, dw), height() + qMax(0, dh));
            resized = size() != before;
        }
    }
    m_inLayout = false;
    // A size the window took at once is laid out now; a later one comes with its resize event.
    if (resized || (refit && m_refits < 2)) {
        m_refits += refit ? 1 : 0;
        LayoutWindow();
        m_refits -= refit ? 1 : 0;
    }
}

void frmMain::FitDesignSizesToText()
{
    // The design sizes were chosen for another platform's text metrics. A box
    // whose caption would be cut grows to its text; the automatic-mode frame
    // grows so that its two boxes, each a fifth of its height, fit their text.
    auto twips = [](int px) { return Twips::FromPixels(px); };
    QCheckBox *raw = m_pages.data.chkRawData;
    LayoutItem &rawItem = m_model.at(raw->objectName());
    rawItem.width = qMax(rawItem.width, twips(raw->sizeHint().width()));
    rawItem.height = qMax(rawItem.height, twips(raw->sizeHint().height()));
    LayoutItem &autoFrame = m_model.at(m_pages.download.fraDown[1]->objectName());
    int boxHeight = 0;
    for (const QCheckBox *box : m_pages.download.chkAutoLoad)
        boxHeight = qMax(boxHeight, box->sizeHint().height());
    autoFrame.height = qMax(autoFrame.height, 5 * twips(boxHeight));
    // The lamp captions keep their whole text, and the status frame grows
    // under the tallest of them.
    double labelBottom = 0;
    for (int k : {0, 1, 8, 9}) {
        LayoutItem &label = m_model.at(N("lblStatus", k));
        const QSize hint = m_pages.download.lblStatus[size_t(k)]->sizeHint();
        label.width = qMax(label.width, twips(hint.width()));
        label.height = qMax(label.height, twips(hint.height()));
        labelBottom = qMax(labelBottom, 240 + label.height);
    }
    LayoutItem &status = m_model.at(N("fraDown", 0));
    status.height = qMax(status.height, labelBottom + 120);
    // The Log Browse page's boxes keep their whole captions.
    const BrowsePageControls &b = m_pages.browse;
    QList<QWidget *> boxes{b.optBrowse[0], b.optBrowse[1], b.chkEvent, b.chkOutline};
    for (QCheckBox *box : b.chkBrowse)
        boxes << box;
    for (QWidget *box : std::as_const(boxes)) {
        LayoutItem &item = m_model.at(box->objectName());
        item.width = qMax(item.width, twips(box->sizeHint().width()));
        item.height = qMax(item.height, twips(box->sizeHint().height()));
        m_model.moved.insert(box->objectName());
    }
    // The Time page's category boxes stand in four columns 1560 apart; a
    // column whose caption needs more is widened by what it needs, the
    // others keep their step.
    const double gap = 105;
    double columnWidth[4] = {1560 - gap, 1560 - gap, 1560 - gap, 1560 - gap};
    for (int k = 1; k <= 7; ++k)
        columnWidth[(k - 1) % 4] = qMax(columnWidth[(k - 1) % 4], twips(m_pages.time.chkItem[k]->sizeHint().width()));
    double columnLeft[4] = {240, 0, 0, 0};
    for (int j = 1; j < 4; ++j)
        columnLeft[j] = columnLeft[j - 1] + columnWidth[j - 1] + gap;
    for (int k = 1; k <= 7; ++k) {
        const QString name = m_pages.time.chkItem[k]->objectName();
        LayoutItem &box = m_model.at(name);
        box.left = columnLeft[(k - 1) % 4];
        box.width = columnWidth[(k - 1) % 4];
        box.height = qMax(box.height, twips(m_pages.time.chkItem[k]->sizeHint().height()));
        m_model.moved.insert(name);
    }
    LayoutItem &items = m_model.at(m_pages.time.fraItem->objectName());
    items.width = columnLeft[3] + columnWidth[3];
    m_model.moved.insert(m_pages.time.fraItem->objectName());

    // The Option page's captions stand left of their boxes, which start 2280
    // to the right: a wider caption moves the boxes (and the block) right.
    const OptionPageControls &o = m_pages.option;
    int caption = 0;
    for (int k : {0, 1, 2, 3, 4, 7})
        caption = qMax(caption, o.lblOption[k]->sizeHint().width());
    const double boxLeft = qMax(2280.0, twips(caption) + 60);
    for (QWidget *w : std::initializer_list<QWidget *>{o.txtOption[0], o.txtOption[1], o.txtOption[2], o.cmbStation,
                                                       o.cmbUser, o.cmbInterval, o.lblOption[5], o.lblOption[6]}) {
        m_model.at(w->objectName()).left = boxLeft;
        m_model.moved.insert(w->objectName());
    }
    for (int k : {0, 1, 2, 3, 4, 7}) {
        LayoutItem &label = m_model.at(o.lblOption[k]->objectName());
        label.width = qMax(label.width, boxLeft - 60);
        m_model.moved.insert(o.lblOption[k]->objectName());
    }
    LayoutItem &block = m_model.at(o.fraOptionCenter1->objectName());
    block.width = qMax(5895.0, boxLeft + 3495);
    m_model.moved.insert(o.fraOptionCenter1->objectName());
}

void frmMain::ApplyLayoutModel()
{
    for (const QString &name : std::as_const(m_model.moved)) {
        QWidget *w = control(name);
        if (!w)
            continue;
        LayoutItem &it = m_model.at(name);
        QRect r = Twips::ToPixels(it.left, it.top, it.width, it.height);
        // A borderless frame holding controls at fixed places keeps its whole
        // size: its edges rounded on their own may take a pixel off it, and
        // with it the border of a box that reaches its side.
        if (w->metaObject() == &QFrame::staticMetaObject)
            r.setSize(r.size().expandedTo(QSize(Twips::ToPixels(it.width), Twips::ToPixels(it.height))));
        w->setGeometry(r);
        if (auto *g = qobject_cast<GridControl *>(w)) {
            for (auto c = it.colWidths.cbegin(); c != it.colWidths.cend(); ++c)
                g->setColWidth(c.key(), c.value());
            it.colWidths.clear();
            if (g->FitsText())
                g->FitColumnsToText();
        }
    }
    for (const QString &name : std::as_const(m_model.visibilityWritten)) {
        if (QWidget *w = control(name))
            w->setVisible(m_model.visible(name));
    }
    m_model.moved.clear();
    m_model.visibilityWritten.clear();
}
