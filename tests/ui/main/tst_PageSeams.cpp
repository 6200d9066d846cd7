/*
 * Checks the seams between the main window and its pages. It confirms that each typed pointer in
 * `PageControls` is the widget whose object name it carries. It checks that a `PageContext`
 * reaches the window's own browse selection, state, log and page switching. It verifies that
 * captions fit their controls at the start size. It checks that activation writes a dated standby
 * line to the serial link under a fixed clock, and that `BrowseView` reports the browse page's
 * options.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "platform/Clock.h"
#include "RecordingLink.h"
#include "ui/browse/BrowseDatasType.h"
#include "platform/widgets/CommandButton.h"
#include "platform/widgets/GridControl.h"
#include "platform/widgets/Twips.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/common/DownloadLog.h"
#include "ui/main/frmMain.h"

#include "graph/uclTvqGraph.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

namespace {
// For each listed index the entry must be non-null and named base plus index, e.g. index 3 of
// `cmdInst` must be "cmdInst3". Indices left out of the list are not checked. A failing check
// returns only from this helper, so the calling test goes on to the next array.
template <typename T, size_t N>
void CheckArray(const std::array<T *, N> &a, const char *base, std::initializer_list<int> indices)
{
    for (int i : indices) {
        QVERIFY2(a[size_t(i)], base);
        QCOMPARE(a[size_t(i)]->objectName(), QString::fromLatin1(base) + QString::number(i));
    }
}
} // namespace

class TestPageSeams : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
    }

    // Each typed pointer is the control of its name (a slip in the builder
    // would hand a page the wrong widget).
    void typedControlsAreTheNamedOnes()
    {
        frmMain w;
        const PageControls &p = w.pages();
        CheckArray(p.fraMenu, "fraMenu", {0, 1, 2, 3, 4, 5, 6});
        CheckArray(p.cmdInst, "cmdInst", {0, 1, 2, 3, 4, 5, 6});
        CheckArray(p.download.lblStatus, "lblStatus", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11});
        CheckArray(p.download.cmdDown, "cmdDown", {0, 1, 2, 3, 4, 5});
        CheckArray(p.download.chkAutoLoad, "chkAutoLoad", {0, 1});
        CheckArray(p.instruments.lblInst, "lblInst", {0, 9});
        CheckArray(p.data.chkLog, "chkLog", {0, 1, 2});
        CheckArray(p.browse.chkBrowse, "chkBrowse", {0, 1, 2, 3, 4, 5, 6});
        CheckArray(p.browse.cmdBrowse, "cmdBrowse", {0, 1, 2, 3, 4});
        CheckArray(p.history.optHistory, "optHistory", {0, 1, 2});
        CheckArray(p.history.optBumpHistory, "optBumpHistory", {0, 1, 2});
        CheckArray(p.option.cmdOptionDisp, "cmdOptionDisp", {0, 1, 2, 3, 4, 5, 6});
        CheckArray(p.option.lblOption, "lblOption", {0, 8});
        CheckArray(p.option.cmdOption, "cmdOption", {0, 3});
        CheckArray(p.time.chkItem, "chkItem", {1, 7});
        // Single controls and menu actions, each paired with the object name it must carry; a null
        // pointer fails with that name as the message.
        const QList<QPair<const QObject *, const char *>> singles = {
            {p.download.rtbLog, "rtbLog"},       {p.instruments.vfgBump, "vfgBump"},
            {p.data.vfgLog, "vfgLog"},           {p.data.lvwLog, "lvwLog"},
            {p.browse.vfgBrowse, "vfgBrowse"},   {p.browse.vfgSummary, "vfgSummary"},
            {p.browse.tvqGraph, "tvqGraph"},     {p.history.vfgBumpHistory, "vfgBumpHistory"},
            {p.option.vfgOption, "vfgOption"},   {p.time.vfgTimeSummary, "vfgTimeSummary"},
            {p.data.mnuDeletes, "mnuDeletes"},   {p.data.mnuDelete, "mnuDelete"},
            {p.history.mnuHistDels, "mnuHistDels"}, {p.history.mnuHistDel, "mnuHistDel"},
            {p.history.mnuBumpHistDels, "mnuBumpHistDels"}, {p.history.mnuBumpHistDel, "mnuBumpHistDel"},
            {p.browse.mnuCertificate, "mnuCertificate"}, {p.browse.btnCertificate, "btnCertificate"},
        };
        for (const auto &[object, name] : singles) {
            QVERIFY2(object, name);
            QCOMPARE(object->objectName(), QString::fromLatin1(name));
        }
        // English captions, set by `init`.
        QCOMPARE(p.browse.btnCertificate->text(), QStringLiteral("Report"));
        QCOMPARE(p.data.mnuDelete->text(), QStringLiteral("Delete"));
    }

    void windowHooksServeThePages()
    {
        TempDataFolder folder;
        frmMain w;
        PageContext ctx = w.pageContext();
        // The one browse selection: the same object however it is reached.
        QCOMPARE(&ctx.browse, &w.BrowseDatas());
        // Writing through the context is expected to reach the window's own flag.
        ctx.state.TreeDirty = false;
        QVERIFY(!w.TreeDirty);

        // The page-side hook writes into the download page's log box; `DownloadLog::Lines` reads
        // it back as text plus colour, so both the line and its colour are compared.
        ctx.services.AppendLogText(QStringLiteral("written by a page"), DownloadLog::Step);
        const auto lines = DownloadLog::Lines(w.pages().download.rtbLog);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].text, QStringLiteral("written by a page"));
        QCOMPARE(lines[0].colour, DownloadLog::Step);

        w.show();
        ctx.services.cmdInst_Click(4);
        // Button index 4 shows page 5, so button indices and page numbers are not always equal.
        QCOMPARE(w.visiblePage(), 5);
        QVERIFY(ctx.services.LayoutWindow && ctx.services.AskPassword);
    }

    // What a new user saw clipped or overprinted at the window's start size.
    void captionsFitTheirControls()
    {
        TempDataFolder folder;
        frmMain w;
        Settings().DebugMode = true;
        w.InitDefaults();
        w.SetLanguageCaptions();
        // The start size is given in twips and converted to pixels, as the window's own layout
        // values are.
        w.resize(Twips::ToPixels(12315), Twips::ToPixels(7710));
        w.show();
        // Waiting until the window is exposed lets the layout settle before any geometry is
        // compared.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const PageControls &p = w.pages();
        for (QPushButton *b : p.cmdInst) {
            auto *button = qobject_cast<CommandButton *>(b);
            QVERIFY(button);
            // The drawn caption rectangle must lie inside the button; a failure names the button
            // by its text.
            QVERIFY2(b->rect().contains(button->CaptionRect()), qPrintable(b->text()));
        }
        QCOMPARE(p.cmdInst[1]->text(), QStringLiteral("Instrument Information"));

        const DownloadPageControls &d = p.download;
        // The first auto-load box is at least as tall as it wants to be, the second starts below
        // it, and the second lies wholly inside its frame.
        QVERIFY(d.chkAutoLoad[0]->height() >= d.chkAutoLoad[0]->sizeHint().height());
        QVERIFY(d.chkAutoLoad[1]->y() >= d.chkAutoLoad[0]->geometry().bottom());
        QVERIFY(d.fraDown[1]->rect().contains(d.chkAutoLoad[1]->geometry()));

        w.cmdInst_Click(2);
        QVERIFY(p.data.chkRawData->isVisible());
        // The raw-data box is visible on the Data page and wide enough for its text.
        QVERIFY(p.data.chkRawData->width() >= p.data.chkRawData->sizeHint().width());
        QCOMPARE(p.data.lvwLog->headerItem()->text(0), QString());

        // The history page shows its caption once, in the calibration box.
        QCOMPARE(p.history.fraMenu4->title(), QString());
        QCOMPARE(p.history.fraMenu41->title(), QStringLiteral("Last Calibration"));
        // Puts `DebugMode` back, though `init` resets all settings before the next test anyway.
        Settings().DebugMode = false;
    }

    // The serial log's standby line shows its date as every other text does.
    void standbyLineInGeneralDate()
    {
        km::ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(14, 30, 5)));
        // The manual clock is current only for this scope, so the date written on activation is
        // the fixed instant above.
        km::ScopedClock use(&clock);
        frmMain w;
        auto link = std::make_unique<RecordingLink>();
        // The window takes ownership of the link; the raw pointer stays valid while `w` lives and
        // is used to read what was sent.
        RecordingLink *log = link.get();
        w.setLink(std::move(link));
        w.FirstActivation = true;
        w.Activate();
        // The expected text is built with `GeneralDate` from the same instant, so the check
        // follows that format rather than a literal date string.
        QCOMPARE(log->log, QStringList{QStringLiteral("Serial Port Standby. Date = ") +
                                       modDate::GeneralDate(modDate::MakeDate(2026, 3, 1, 14, 30, 5))});
    }

    void detailWindowGetsTheBrowseView()
    {
        frmMain w;
        const BrowsePageControls &b = w.pages().browse;
        b.optBrowse[1]->setChecked(true);
        b.chkBrowse[2]->setChecked(true);
        b.chkBrowse[5]->setChecked(true);
        b.vfgSummary->show();
        const BrowseViewState v = w.BrowseView();
        // Option 1 selects the graph view, not the table; the summary counts as visible once
        // shown.
        QVERIFY(!v.table && v.graph && v.summaryVisible);
        // Only the ticked boxes 2 and 5 read as set; 0 and 6 stay clear.
        QVERIFY(v.chkBrowse[2] && v.chkBrowse[5] && !v.chkBrowse[0] && !v.chkBrowse[6]);
        // A width is reported even though the window was never shown.
        QVERIFY(v.windowWidth > 0);
    }
};

KM_TEST_MAIN_CLASS(TestPageSeams)
#include "tst_PageSeams.moc"
