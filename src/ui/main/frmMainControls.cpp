// The controls of the main window, page by page, each named as the pages'
// code and the layout refer to it.
#include "foundation/ProgramSettings.h"
#include "graph/uclTvqGraph.h"
#include "platform/widgets/CommandButton.h"
#include "platform/widgets/GridControl.h"
#include "ui/main/StatusLamp.h"
#include "ui/main/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {
// Builds the object names the pages' code and the layout look controls up by. A negative index
// gives the base alone; otherwise the decimal index is appended, so N("fraMenu", 3) gives
// "fraMenu3" and N("rtbLog") gives "rtbLog".
QString N(const char *base, int i = -1)
{
    return i < 0 ? QString::fromLatin1(base) : QString::fromLatin1(base) + QString::number(i);
}

// Clears the drawn edge and hands back the same pointer, so it can wrap a make<QFrame>(...) call
// inside one assignment.
QFrame *borderless(QFrame *f)
{
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

// A value label: white, with a single border.
void whiteBox(QLabel *l)
{
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    // The label shows the palette's Window colour only because auto-fill is on; the palette is
    // copied, changed and set back, so other roles keep their values.
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
}
} // namespace

// Every control is created through here: the parent widget owns it, and it is registered in
// m_controls under its object name. A second control with the same name would replace the first in
// the hash, so names must stay unique for control() and grid() to find each one.
template <typename T>
T *frmMain::make(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    m_controls.insert(name, w);
    return w;
}

// The window owns the menu, which carries one action. That action is written back through item, so
// the page's struct keeps both the menu and its single entry.
QMenu *frmMain::makeMenu(const QString &menuName, const QString &itemName, const QString &caption, QAction **item)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(menuName);
    *item = menu->addAction(caption);
    (*item)->setObjectName(itemName);
    return menu;
}

// The page frames and the page buttons are siblings on the central widget; nothing here gives them
// a position or size. The pages are built only after all frames exist.
void frmMain::BuildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(central);
    // Indices up to 6 are used below for both frames and buttons, so kPageCount and kPageButtons
    // must each be at least 7.
    QWidget *pages[MainLayout::kPageCount];
    for (int i = 0; i < MainLayout::kPageCount; ++i) {
        auto *f = make<QGroupBox>(central, N("fraMenu", i));
        m_pages.fraMenu[i] = f;
        QFont bold = f->font();
        bold.setBold(true);
        f->setFont(bold);
        pages[i] = f;
    }
    // Only pages 2, 4 and 6 get a fixed look here: page 4 loses its group-box frame, and pages 2
    // and 6 get English titles.
    qobject_cast<QGroupBox *>(pages[4])->setFlat(true);
    qobject_cast<QGroupBox *>(pages[2])->setTitle(QStringLiteral("Log In/Out"));
    qobject_cast<QGroupBox *>(pages[6])->setTitle(QStringLiteral("Time"));
    for (int i = 0; i < MainLayout::kPageButtons; ++i) {
        auto *b = make<CommandButton>(central, N("cmdInst", i));
        m_pages.cmdInst[i] = b;
        // i is captured by value, so each button passes its own index, 0 to kPageButtons-1, to
        // cmdInst_Click.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdInst_Click(i); });
    }
    m_pages.cmdInst[6]->setText(QStringLiteral("Time"));
    // Each page's struct gets a second pointer to the same frame, so page code can reach its frame
    // without the shared array.
    m_pages.download.fraMenu0 = m_pages.fraMenu[0];
    m_pages.instruments.fraMenu1 = m_pages.fraMenu[1];
    m_pages.data.fraMenu2 = m_pages.fraMenu[2];
    m_pages.browse.fraMenu3 = m_pages.fraMenu[3];
    m_pages.history.fraMenu4 = m_pages.fraMenu[4];
    m_pages.option.fraMenu5 = m_pages.fraMenu[5];
    m_pages.time.fraMenu6 = m_pages.fraMenu[6];

    BuildDownloadPage(pages[0]);
    BuildInstrumentsPage(pages[1]);
    BuildDataPage(pages[2]);
    BuildBrowsePage(pages[3]);
    BuildHistoryPage(pages[4]);
    BuildOptionPage(pages[5]);
    BuildTimePage(pages[6]);
    // The log views and the settings grids keep their texts whole within the
    // widths the layout gives.
    for (GridControl *g : {m_pages.data.vfgLog, m_pages.browse.vfgSummary, m_pages.browse.vfgBrowse,
                           m_pages.history.vfgHistory, m_pages.history.vfgBumpHistory, m_pages.instruments.vfgInst,
                           m_pages.instruments.vfgBump, m_pages.instruments.vfgInstSensor, m_pages.option.vfgOption})
        g->setFitText(true);
    // The property grid keeps every column in view, whatever its texts need.
    m_pages.data.vfgLog->setKeepColumnsInView(true);
    // Page contents take the regular weight; only the page frames' captions are bold.
    for (QWidget *p : pages) {
        // This runs after every Build call so that the children exist. Only direct children are
        // reset; deeper controls take the regular weight from their parents unless they set their
        // own font. Nested group boxes such as fraDown lose their bold titles as well.
        for (QWidget *child : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QFont f = child->font();
            f.setBold(false);
            child->setFont(f);
        }
    }
}

void frmMain::BuildDownloadPage(QWidget *page)
{
    DownloadPageControls &c = m_pages.download;
    // The chained assignment stores the box both in the struct and in a local, and later controls
    // are parented to that local.
    auto *status = c.fraDown[0] = make<QGroupBox>(page, N("fraDown", 0));
    for (int k = 0; k < 4; ++k)
        c.shpStatus[k] = make<StatusLamp>(status, N("shpStatus", k));
    // The status labels are spread over three parents: 0, 1, 8 and 9 in this box, 2 to 7 in the
    // centre frame, and 11 in the suffix frame.
    for (int k : {0, 1, 8, 9})
        c.lblStatus[k] = make<QLabel>(status, N("lblStatus", k));
    c.lblTitle0 = make<QLabel>(page, N("lblTitle", 0));
    auto *log = c.rtbLog = make<QTextEdit>(page, N("rtbLog"));
    log->setReadOnly(true);
    auto *inst = c.fraDown[3] = make<QGroupBox>(page, N("fraDown", 3));
    auto *center = c.fraDown3Ceneter = borderless(make<QFrame>(inst, N("fraDown3Ceneter")));
    for (int k = 2; k <= 7; ++k)
        c.lblStatus[k] = make<QLabel>(center, N("lblStatus", k));
    // A sunken edge would draw its lower and right lines in the white of the
    // box itself, so that it seems cut off there: a single border shows whole.
    for (int k = 5; k <= 7; ++k)
        whiteBox(c.lblStatus[k]);
    // The suffix frame and its label and text box are built hidden.
    auto *suffix = c.picOptionToTovan = borderless(make<QFrame>(inst, N("picOptionToTovan")));
    c.lblStatus[11] = make<QLabel>(suffix, N("lblStatus", 11));
    c.txtSuffix = make<QLineEdit>(suffix, N("txtSuffix"));
    suffix->hide();
    auto *autoBox = c.fraDown[1] = make<QGroupBox>(page, N("fraDown", 1));
    for (int k = 0; k < 2; ++k) {
        // toggled also fires when code calls setChecked. That is why the lambda tests
        // AutoLoadClickEnabled, and also checks that the service is set before calling it with the
        // box's index.
        auto *box = c.chkAutoLoad[k] = make<QCheckBox>(autoBox, N("chkAutoLoad", k));
        // The program's own settings of the boxes run with the guard cleared.
        connect(box, &QCheckBox::toggled, this, [this, k] {
            if (AutoLoadClickEnabled && m_services.chkAutoLoad_Click)
                m_services.chkAutoLoad_Click(k);
        });
    }
    auto *cmds = c.fraDown[2] = make<QGroupBox>(page, N("fraDown", 2));
    for (int k = 0; k <= 5; ++k) {
        auto *b = c.cmdDown[k] = make<CommandButton>(cmds, N("cmdDown", k));
        b->setEnabled(false); // until a detector connects
        // Each of the six buttons passes its own index. An unset cmdDown_Click makes the click a
        // no-op, as with every service slot on these pages.
        connect(b, &QPushButton::clicked, this, [this, k] {
            if (m_services.cmdDown_Click)
                m_services.cmdDown_Click(k);
        });
    }
    // The object name keeps this spelling, because lookups go through the string.
    auto *imp = c.cmdInportDat = make<CommandButton>(cmds, N("cmdInportDat"));
    imp->setText(QStringLiteral("Import Data File"));
    connect(imp, &QPushButton::clicked, this, [this] {
        if (m_services.cmdInportDat_Click)
            m_services.cmdInportDat_Click();
    });
}

void frmMain::BuildInstrumentsPage(QWidget *page)
{
    InstrumentsPageControls &c = m_pages.instruments;
    // The ten value labels sit in a borderless centre frame inside the group box, and the three
    // grids are direct children of the page.
    auto *box = c.fraInst = make<QGroupBox>(page, N("fraInst"));
    auto *center = c.fraInstCeneter = borderless(make<QFrame>(box, N("fraInstCeneter")));
    for (int k = 0; k < 10; ++k)
        c.lblInst[k] = make<QLabel>(center, N("lblInst", k));
    // Only labels 3, 4, 5, 7 and 9 are value boxes with a white fill; the rest stay plain
    // captions.
    for (int k : {3, 4, 5, 7, 9})
        whiteBox(c.lblInst[k]);
    c.vfgInst = make<GridControl>(page, N("vfgInst"));
    c.vfgBump = make<GridControl>(page, N("vfgBump"));
    c.vfgInstSensor = make<GridControl>(page, N("vfgInstSensor"));
}

void frmMain::BuildDataPage(QWidget *page)
{
    DataPageControls &c = m_pages.data;
    // The tree is headerless, while the list beside it has a single empty header until it is
    // filled.
    auto *tree = c.tvwLog = make<QTreeWidget>(page, N("tvwLog"));
    tree->setHeaderHidden(true);
    auto *box = c.fraLog = make<QGroupBox>(page, N("fraLog"));
    auto *center = c.fraLogCenter = borderless(make<QFrame>(box, N("fraLogCenter")));
    for (int k = 0; k < 3; ++k) {
        auto *check = c.chkLog[k] = make<QCheckBox>(center, N("chkLog", k));
        // The grouping boxes carry the "Data Select" setting.
        connect(check, &QCheckBox::toggled, this, [k](bool on) { Settings().DataSelect[k] = on ? 1 : 0; });
    }
    auto *list = c.lvwLog = make<QTreeWidget>(page, N("lvwLog"));
    list->setRootIsDecorated(false);
    // No columns until the list is filled: an empty header, not Qt's "1".
    list->setHeaderLabels({QString()});
    c.vfgLog = make<GridControl>(page, N("vfgLog"));
    c.cmdDetail = make<CommandButton>(page, N("cmdDetail"));
    connect(c.cmdDetail, &QPushButton::clicked, this, [this] {
        if (m_services.cmdDetail_Click)
            m_services.cmdDetail_Click();
    });
    // The English caption is fixed here, unlike most controls, whose texts are left empty at build
    // time.
    c.chkRawData = make<QCheckBox>(page, N("chkRawData"));
    c.chkRawData->setText(QStringLiteral("Export Raw Data"));
    c.cmdLogInst = make<CommandButton>(page, N("cmdLogInst"));
    c.cmdLogInst->hide();
    // The delete menu is built but not shown or attached to a widget here.
    c.mnuDeletes = makeMenu(N("mnuDeletes"), N("mnuDelete"), QStringLiteral("Delete"), &c.mnuDelete);
}

void frmMain::BuildBrowsePage(QWidget *page)
{
    BrowsePageControls &c = m_pages.browse;
    c.optBrowse[0] = make<QRadioButton>(page, N("optBrowse", 0));
    c.optBrowse[1] = make<QRadioButton>(page, N("optBrowse", 1));
    c.chkEvent = make<QCheckBox>(page, N("chkEvent"));
    c.chkOutline = make<QCheckBox>(page, N("chkOutline"));
    c.vfgSummary = make<GridControl>(page, N("vfgSummary"));
    c.vfgSummary->hide();
    c.vfgBrowse = make<GridControl>(page, N("vfgBrowse"));
    c.tvqGraph = make<uclTvqGraph>(page, N("tvqGraph"));
    // Boxes 0 to 4 are created hidden; only 5 and 6 are visible.
    for (int k = 0; k <= 6; ++k) {
        c.chkBrowse[k] = make<QCheckBox>(page, N("chkBrowse", k));
        if (k <= 4)
            c.chkBrowse[k]->hide();
    }
    c.lblTitle1 = make<QLabel>(page, N("lblTitle", 1));
    c.cmbBrowse = make<QComboBox>(page, N("cmbBrowse"));
    for (int k = 0; k <= 4; ++k)
        c.cmdBrowse[k] = make<CommandButton>(page, N("cmdBrowse", k));
    c.cmdBrowse[1]->hide();
    // Pointers to the struct's fields let one loop create, name and hide all four picture labels,
    // with pictureNames[k] giving each name.
    QLabel **pictures[] = {&c.AlarmG, &c.IntervalG, &c.Alarm0, &c.Interval0};
    const char *pictureNames[] = {"AlarmG", "IntervalG", "Alarm0", "Interval0"};
    for (int k = 0; k < 4; ++k) {
        *pictures[k] = make<QLabel>(page, N(pictureNames[k]));
        (*pictures[k])->hide();
    }
    c.mnuCertificate = makeMenu(N("mnuCertificate"), N("btnCertificate"), QStringLiteral("Report"), &c.btnCertificate);
}

void frmMain::BuildHistoryPage(QWidget *page)
{
    HistoryPageControls &c = m_pages.history;
    // Calibration and bump history are two group boxes, each holding three radio buttons, a grid
    // and a "last" button.
    auto *cal = c.fraMenu41 = make<QGroupBox>(page, N("fraMenu41"));
    for (int k = 0; k < 3; ++k) {
        auto *o = c.optHistory[k] = make<QRadioButton>(cal, N("optHistory", k));
        // toggled fires for the button turned off and for the one turned on. Filtering on `on`
        // gives one service call per switch, and FirstActivation keeps selections made during
        // start-up from calling it.
        connect(o, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on && !FirstActivation && m_services.optHistory_Click)
                m_services.optHistory_Click(k);
        });
    }
    c.vfgHistory = make<GridControl>(cal, N("vfgHistory"));
    c.cmdLastCal = make<CommandButton>(cal, N("cmdLastCal"));
    auto *bump = c.fraMenu42 = make<QGroupBox>(page, N("fraMenu42"));
    for (int k = 0; k < 3; ++k) {
        auto *o = c.optBumpHistory[k] = make<QRadioButton>(bump, N("optBumpHistory", k));
        connect(o, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on && !FirstActivation && m_services.optBumpHistory_Click)
                m_services.optBumpHistory_Click(k);
        });
    }
    c.vfgBumpHistory = make<GridControl>(bump, N("vfgBumpHistory"));
    c.cmdLastBump = make<CommandButton>(bump, N("cmdLastBump"));
    c.mnuHistDels = makeMenu(N("mnuHistDels"), N("mnuHistDel"), QStringLiteral("Delete"), &c.mnuHistDel);
    // Each history grid has its own delete menu.
    c.mnuBumpHistDels =
        makeMenu(N("mnuBumpHistDels"), N("mnuBumpHistDel"), QStringLiteral("Delete"), &c.mnuBumpHistDel);
}

void frmMain::BuildOptionPage(QWidget *page)
{
    OptionPageControls &c = m_pages.option;
    // The first two option boxes hold their controls in borderless centre frames. The buttons and
    // the grid sit directly on the page.
    auto *fontBox = c.fraOption[0] = make<QGroupBox>(page, N("fraOption", 0));
    auto *c0 = c.fraOptionCenter0 = borderless(make<QFrame>(fontBox, N("fraOptionCenter0")));
    for (int k = 0; k <= 6; ++k)
        c.cmdOptionDisp[k] = make<CommandButton>(c0, N("cmdOptionDisp", k));
    c.cmdOptionDisp[6]->hide();
    auto *statusBox = c.fraOption[1] = make<QGroupBox>(page, N("fraOption", 1));
    auto *c1 = c.fraOptionCenter1 = borderless(make<QFrame>(statusBox, N("fraOptionCenter1")));
    for (int k = 0; k <= 8; ++k)
        c.lblOption[k] = make<QLabel>(c1, N("lblOption", k));
    c.lblOption[8]->hide();
    // Only labels 5 and 6 are centred white value boxes; label 8 is hidden above.
    for (int k : {5, 6}) {
        c.lblOption[k]->setAlignment(Qt::AlignCenter);
        whiteBox(c.lblOption[k]);
    }
    for (int k = 0; k < 3; ++k)
        c.txtOption[k] = make<QLineEdit>(c1, N("txtOption", k));
    c.cmbStation = make<QComboBox>(c1, N("cmbStation"));
    c.cmbUser = make<QComboBox>(c1, N("cmbUser"));
    c.cmbInterval = make<QComboBox>(c1, N("cmbInterval"));
    c.cmbIntermittence = make<QComboBox>(c1, N("cmbIntermittence"));
    c.cmbIntermittence->hide();
    for (int k = 0; k <= 3; ++k)
        c.cmdOption[k] = make<CommandButton>(page, N("cmdOption", k));
    // Buttons 2 and 3 and the intermittence combo are created hidden, so all their names still
    // resolve.
    c.cmdOption[2]->hide();
    c.cmdOption[3]->hide();
    c.vfgOption = make<GridControl>(page, N("vfgOption"));
    auto *calBox = c.fraOption[2] = make<QGroupBox>(page, N("fraOption", 2));
    c.vfgCal = make<GridControl>(calBox, N("vfgCal"));
    for (int k = 0; k < 3; ++k)
        c.cmdCal[k] = make<CommandButton>(calBox, N("cmdCal", k));
    // Hiding the calibration box hides its grid and its three buttons with it.
    calBox->hide();
}

void frmMain::BuildTimePage(QWidget *page)
{
    TimePageControls &c = m_pages.time;
    auto *serial = c.cmbSerial = make<QComboBox>(page, N("cmbSerial"));
    // Only non-negative indices reach the service; the index itself is not passed on.
    connect(serial, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && m_services.cmbSerial_Click)
            m_services.cmbSerial_Click();
    });
    auto *items = c.fraItem = make<QGroupBox>(page, N("fraItem"));
    // Fixed English captions, the headers of the columns they show; all ticked at start.
    const char *const captions[] = {"Power Event", "Trouble Event", "Interval Trend", "Alarm Event",
                                    "Alarm Trend", "Calibration",   "Bump Test"};
    // The check boxes are numbered 1 to 7, so slot 0 of chkItem is not created here, and
    // captions[k - 1] pairs box 1 with "Power Event".
    for (int k = 1; k <= 7; ++k) {
        c.chkItem[k] = make<QCheckBox>(items, N("chkItem", k));
        c.chkItem[k]->setText(QString::fromLatin1(captions[k - 1]));
        c.chkItem[k]->setChecked(true);
    }
    c.cmdSave = make<CommandButton>(page, N("cmdSave"));
    c.cmdSave->setText(QStringLiteral("Export"));
    c.vfgTimeSummary = make<GridControl>(page, N("vfgTimeSummary"));
}
