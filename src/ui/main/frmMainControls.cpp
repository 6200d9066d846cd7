// The controls of the main window, page by page, each named as the pages'
// code and the layout refer to it.
#include "foundation/ProgramSettings.h"
#include "graph/uclTvqGraph.h"
#include "platform/widgets/GridControl.h"
#include "ui/main/StatusLamp.h"
#include "ui/main/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {
QString N(const char *base, int i = -1)
{
    return i < 0 ? QString::fromLatin1(base) : QString::fromLatin1(base) + QString::number(i);
}

QFrame *borderless(QFrame *f)
{
    f->setFrameShape(QFrame::NoFrame);
    return f;
}
} // namespace

template <typename T>
T *frmMain::make(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    m_controls.insert(name, w);
    return w;
}

void frmMain::BuildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(central);
    QWidget *pages[MainLayout::kPageCount];
    for (int i = 0; i < MainLayout::kPageCount; ++i) {
        auto *f = make<QGroupBox>(central, N("fraMenu", i));
        QFont bold = f->font();
        bold.setBold(true);
        f->setFont(bold);
        pages[i] = f;
    }
    qobject_cast<QGroupBox *>(pages[4])->setFlat(true);
    qobject_cast<QGroupBox *>(pages[2])->setTitle(QStringLiteral("Log In/Out"));
    qobject_cast<QGroupBox *>(pages[6])->setTitle(QStringLiteral("Time"));
    for (int i = 0; i < MainLayout::kPageButtons; ++i) {
        auto *b = make<QPushButton>(central, N("cmdInst", i));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdInst_Click(i); });
    }
    controlAs<QPushButton>(N("cmdInst", 6))->setText(QStringLiteral("Time"));

    BuildDownloadPage(pages[0]);
    BuildInstrumentsPage(pages[1]);
    BuildDataPage(pages[2]);
    BuildBrowsePage(pages[3]);
    BuildHistoryPage(pages[4]);
    BuildOptionPage(pages[5]);
    BuildTimePage(pages[6]);
    // Page contents take the regular weight; only the page frames' captions are bold.
    for (QWidget *p : pages) {
        for (QWidget *child : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QFont f = child->font();
            f.setBold(false);
            child->setFont(f);
        }
    }
}

void frmMain::BuildDownloadPage(QWidget *page)
{
    auto *status = make<QGroupBox>(page, N("fraDown", 0));
    for (int k = 0; k < 4; ++k)
        make<StatusLamp>(status, N("shpStatus", k));
    for (int k : {0, 1, 8, 9})
        make<QLabel>(status, N("lblStatus", k));
    make<QLabel>(page, N("lblTitle", 0));
    auto *log = make<QTextEdit>(page, N("rtbLog"));
    log->setReadOnly(true);
    auto *inst = make<QGroupBox>(page, N("fraDown", 3));
    auto *center = borderless(make<QFrame>(inst, N("fraDown3Ceneter")));
    for (int k = 2; k <= 7; ++k)
        make<QLabel>(center, N("lblStatus", k));
    for (int k = 5; k <= 7; ++k) {
        auto *value = controlAs<QLabel>(N("lblStatus", k));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAutoFillBackground(true);
        QPalette pal = value->palette();
        pal.setColor(QPalette::Window, Qt::white);
        value->setPalette(pal);
    }
    auto *suffix = borderless(make<QFrame>(inst, N("picOptionToTovan")));
    make<QLabel>(suffix, N("lblStatus", 11));
    make<QLineEdit>(suffix, N("txtSuffix"));
    suffix->hide();
    auto *autoBox = make<QGroupBox>(page, N("fraDown", 1));
    for (int k = 0; k < 2; ++k) {
        auto *c = make<QCheckBox>(autoBox, N("chkAutoLoad", k));
        connect(c, &QCheckBox::clicked, this, [this, k] {
            if (AutoLoadClickEnabled && m_services.chkAutoLoad_Click)
                m_services.chkAutoLoad_Click(k);
        });
    }
    auto *cmds = make<QGroupBox>(page, N("fraDown", 2));
    for (int k = 0; k <= 5; ++k) {
        auto *b = make<QPushButton>(cmds, N("cmdDown", k));
        connect(b, &QPushButton::clicked, this, [this, k] {
            if (m_services.cmdDown_Click)
                m_services.cmdDown_Click(k);
        });
    }
    auto *imp = make<QPushButton>(cmds, N("cmdInportDat"));
    imp->setText(QStringLiteral("Import Data File"));
    connect(imp, &QPushButton::clicked, this, [this] {
        if (m_services.cmdInportDat_Click)
            m_services.cmdInportDat_Click();
    });
}

void frmMain::BuildInstrumentsPage(QWidget *page)
{
    auto *box = make<QGroupBox>(page, N("fraInst"));
    auto *center = borderless(make<QFrame>(box, N("fraInstCeneter")));
    for (int k = 0; k < 10; ++k)
        make<QLabel>(center, N("lblInst", k));
    make<GridControl>(page, N("vfgInst"));
    make<GridControl>(page, N("vfgBump"));
    make<GridControl>(page, N("vfgInstSensor"));
}

void frmMain::BuildDataPage(QWidget *page)
{
    auto *tree = make<QTreeWidget>(page, N("tvwLog"));
    tree->setHeaderHidden(true);
    auto *box = make<QGroupBox>(page, N("fraLog"));
    auto *center = borderless(make<QFrame>(box, N("fraLogCenter")));
    for (int k = 0; k < 3; ++k) {
        auto *c = make<QCheckBox>(center, N("chkLog", k));
        // The grouping boxes carry the "Data Select" setting.
        connect(c, &QCheckBox::toggled, this, [k](bool on) { Settings().DataSelect[k] = on ? 1 : 0; });
    }
    auto *list = make<QTreeWidget>(page, N("lvwLog"));
    list->setRootIsDecorated(false);
    make<GridControl>(page, N("vfgLog"));
    make<QPushButton>(page, N("cmdDetail"));
    make<QCheckBox>(page, N("chkRawData"))->setText(QStringLiteral("Export Raw Data"));
    make<QPushButton>(page, N("cmdLogInst"))->hide();
}

void frmMain::BuildBrowsePage(QWidget *page)
{
    make<QRadioButton>(page, N("optBrowse", 0));
    make<QRadioButton>(page, N("optBrowse", 1));
    make<QCheckBox>(page, N("chkEvent"));
    make<QCheckBox>(page, N("chkOutline"));
    make<GridControl>(page, N("vfgSummary"))->hide();
    make<GridControl>(page, N("vfgBrowse"));
    make<uclTvqGraph>(page, N("tvqGraph"));
    for (int k = 0; k <= 6; ++k) {
        auto *c = make<QCheckBox>(page, N("chkBrowse", k));
        if (k <= 4)
            c->hide();
    }
    make<QLabel>(page, N("lblTitle", 1));
    make<QComboBox>(page, N("cmbBrowse"));
    for (int k = 0; k <= 4; ++k)
        make<QPushButton>(page, N("cmdBrowse", k));
    controlAs<QPushButton>(N("cmdBrowse", 1))->hide();
    for (const char *pic : {"AlarmG", "IntervalG", "Alarm0", "Interval0"})
        make<QLabel>(page, N(pic))->hide();
}

void frmMain::BuildHistoryPage(QWidget *page)
{
    auto *cal = make<QGroupBox>(page, N("fraMenu41"));
    for (int k = 0; k < 3; ++k) {
        auto *o = make<QRadioButton>(cal, N("optHistory", k));
        connect(o, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on && !FirstActivation && m_services.optHistory_Click)
                m_services.optHistory_Click(k);
        });
    }
    make<GridControl>(cal, N("vfgHistory"));
    make<QPushButton>(cal, N("cmdLastCal"));
    auto *bump = make<QGroupBox>(page, N("fraMenu42"));
    for (int k = 0; k < 3; ++k) {
        auto *o = make<QRadioButton>(bump, N("optBumpHistory", k));
        connect(o, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on && !FirstActivation && m_services.optBumpHistory_Click)
                m_services.optBumpHistory_Click(k);
        });
    }
    make<GridControl>(bump, N("vfgBumpHistory"));
    make<QPushButton>(bump, N("cmdLastBump"));
}

void frmMain::BuildOptionPage(QWidget *page)
{
    auto *fontBox = make<QGroupBox>(page, N("fraOption", 0));
    auto *c0 = borderless(make<QFrame>(fontBox, N("fraOptionCenter0")));
    for (int k = 0; k <= 6; ++k)
        make<QPushButton>(c0, N("cmdOptionDisp", k));
    controlAs<QPushButton>(N("cmdOptionDisp", 6))->hide();
    auto *statusBox = make<QGroupBox>(page, N("fraOption", 1));
    auto *c1 = borderless(make<QFrame>(statusBox, N("fraOptionCenter1")));
    for (int k = 0; k <= 8; ++k)
        make<QLabel>(c1, N("lblOption", k));
    controlAs<QLabel>(N("lblOption", 8))->hide();
    for (int k : {5, 6}) {
        auto *clock = controlAs<QLabel>(N("lblOption", k));
        clock->setAlignment(Qt::AlignCenter);
        clock->setFrameShape(QFrame::Box);
        clock->setAutoFillBackground(true);
        QPalette pal = clock->palette();
        pal.setColor(QPalette::Window, Qt::white);
        clock->setPalette(pal);
    }
    for (int k = 0; k < 3; ++k)
        make<QLineEdit>(c1, N("txtOption", k));
    make<QComboBox>(c1, N("cmbStation"));
    make<QComboBox>(c1, N("cmbUser"));
    make<QComboBox>(c1, N("cmbInterval"));
    make<QComboBox>(c1, N("cmbIntermittence"))->hide();
    for (int k = 0; k <= 3; ++k)
        make<QPushButton>(page, N("cmdOption", k));
    controlAs<QPushButton>(N("cmdOption", 2))->hide();
    controlAs<QPushButton>(N("cmdOption", 3))->hide();
    make<GridControl>(page, N("vfgOption"));
    auto *calBox = make<QGroupBox>(page, N("fraOption", 2));
    make<GridControl>(calBox, N("vfgCal"));
    for (int k = 0; k < 3; ++k)
        make<QPushButton>(calBox, N("cmdCal", k));
    calBox->hide();
}

void frmMain::BuildTimePage(QWidget *page)
{
    auto *serial = make<QComboBox>(page, N("cmbSerial"));
    connect(serial, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && m_services.cmbSerial_Click)
            m_services.cmbSerial_Click();
    });
    auto *items = make<QGroupBox>(page, N("fraItem"));
    for (int k = 1; k <= 7; ++k)
        make<QCheckBox>(items, N("chkItem", k));
    make<QPushButton>(page, N("cmdSave"))->setText(QStringLiteral("Save"));
    make<GridControl>(page, N("vfgTimeSummary"));
}
