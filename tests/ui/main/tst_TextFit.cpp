#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "../browse/FullImageDb.h"
#include "TreeClicks.h"
#include "support/SiteImages.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/detail/frmIntermittence.h"
#include "ui/history/frmCertificate.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using treeclicks::Click;
using treeclicks::Leaves;

QString Caption(const QWidget *w)
{
    if (auto *b = qobject_cast<const QCheckBox *>(w))
        return b->text();
    if (auto *b = qobject_cast<const QRadioButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->wordWrap() ? QString() : l->text();
    return {};
}

// Whether a part of the control lies outside a frame that holds it, up to
// the page, and so is cut off.
bool ReachesOut(const QWidget *w, const QWidget *page)
{
    for (const QWidget *frame = w->parentWidget(); frame; frame = frame->parentWidget()) {
        if (!frame->rect().contains(QRect(w->mapTo(frame, QPoint(0, 0)), w->size())))
            return true;
        if (frame == page)
            break;
    }
    return false;
}

// A control stacked above the caption's text, hiding part of it.
const QWidget *Covering(QWidget *w)
{
    const auto *l = qobject_cast<const QLabel *>(w);
    const Qt::Alignment align = l ? l->alignment() : Qt::AlignLeft | Qt::AlignVCenter;
    const QRect text = QStyle::alignedRect(w->layoutDirection(), align, w->sizeHint().boundedTo(w->size()), w->rect())
                           .translated(w->pos());
    const QObjectList &siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings[i]);
        if (above && above->isVisibleTo(w->parentWidget()) && above->geometry().intersects(text))
            return above;
    }
    return nullptr;
}

// Whether every side of a boxed value shows its border, none of them the
// box's own fill.
bool ShowsBorder(QWidget *w)
{
    const QImage img = w->grab().toImage();
    const QColor fill = w->palette().color(w->backgroundRole());
    const int x = img.width() / 2;
    const int y = img.height() / 2;
    for (const QPoint &side : {QPoint(x, 0), QPoint(x, img.height() - 1), QPoint(0, y), QPoint(img.width() - 1, y)})
        if (img.pixelColor(side) == fill)
            return false;
    return true;
}

// What the user cannot read whole on the shown page (or window): captions
// narrower or lower than their text, reaching out of their frames or under
// another control, boxed values whose border a frame cuts, and grid cells
// narrower than their text. Empty when every text shows whole.
QStringList CutTexts(QWidget *page)
{
    QStringList cut;
    const auto children = page->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisibleTo(page))
            continue;
        const QString text = Caption(w);
        if (!text.isEmpty()) {
            const int textHeight = QFontMetrics(w->font()).boundingRect(text).height();
            if (w->sizeHint().width() > w->width() || textHeight > w->height() || ReachesOut(w, page))
                cut << w->objectName() + QStringLiteral(": ") + text;
            if (const QWidget *above = Covering(w))
                cut << w->objectName() + QStringLiteral(" under ") + above->objectName() + QStringLiteral(": ") + text;
        }
        if (auto *box = qobject_cast<const QLabel *>(w);
            box && box->frameShape() != QFrame::NoFrame && (ReachesOut(w, page) || !ShowsBorder(w)))
            cut << w->objectName() + QStringLiteral(": its border");
        // A node of the log tree: its text, broken onto more lines where
        // the row is high enough for them, within the width its depth leaves.
        if (auto *t = qobject_cast<const QTreeWidget *>(w); t && t->isHeaderHidden()) {
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(t)); *it; ++it) {
                const QRect rect = t->visualItemRect(*it);
                if (rect.isEmpty())
                    continue; // below a closed node
                const QString text = (*it)->text(0);
                const QFontMetrics fm(t->font());
                const int margins = t->sizeHintForIndex(t->indexFromItem(*it)).width() - fm.horizontalAdvance(text);
                const QRect needs =
                    fm.boundingRect(QRect(0, 0, rect.width() - margins, 10000), Qt::TextWordWrap, text);
                if (needs.width() > rect.width() - margins || needs.height() > rect.height() ||
                    rect.left() + rect.width() > t->viewport()->width())
                    cut << t->objectName() + QStringLiteral(": ") + text;
            }
            continue;
        }
        auto *g = qobject_cast<const GridControl *>(w);
        if (!g)
            continue;
        // The property grids keep every column in view; where their texts
        // need more than the view, only the widest columns give way.
        const bool inView = g->objectName() == QLatin1String("vfgLog") || g->objectName() == QLatin1String("vfgSummary");
        if (inView && g->horizontalScrollBar()->maximum() > 0)
            cut << g->objectName() + QStringLiteral(" scrolls sideways");
        QList<int> need(g->Cols(), 0);
        QStringList cells;
        for (int r = 0; r < qMin(g->Rows(), 300); ++r) {
            for (int c = 0; c < g->Cols(); ++c) {
                if (g->isColumnHidden(c) || g->isRowHidden(r))
                    continue;
                const int span = g->columnSpan(r, c);
                int width = 0;
                for (int k = c; k < c + span && k < g->Cols(); ++k)
                    width += g->columnWidth(k);
                if (span == 1)
                    need[c] = qMax(need[c], g->TextWidth(r, c));
                if (g->TextWidth(r, c) > width || g->rowHeight(r) < QFontMetrics(g->font()).height())
                    cells << QStringLiteral("%1(%2,%3): %4").arg(g->objectName()).arg(r).arg(c).arg(g->TextMatrix(r, c));
                c += span - 1; // the cells a merged one covers show nothing of their own
            }
        }
        int needed = 0;
        int spare = 0;
        for (int c = 0; c < g->Cols(); ++c) {
            needed += need[c];
            spare = qMax(spare, g->columnWidth(c) - need[c]);
        }
        // Too narrow for its texts and no column wider than its own: the cut
        // texts are what the width does not allow.
        if (!(inView && needed > g->viewport()->width() && spare <= g->Cols()))
            cut << cells;
    }
    return cut;
}

// One detector's latest calibration and bump test, all five gases, due in a week.
bool StoreLatest()
{
    DbSession db(modMain::DatabasePath());
    for (const bool cal : {true, false}) {
        QStringList cols{"SerialNo", "UserID", "StationID", "WriteDates", cal ? "CalLimit" : "BumpLimit"};
        const double now = modDate::Now();
        QVariantList vals{QStringLiteral("SN0001"), QStringLiteral("USER01"), QStringLiteral("ST01"), now, 30};
        for (int g = 1; g <= 5; ++g) {
            const QString n = QStringLiteral("Gas%1").arg(g);
            cols << n + "Name" << n + "Point" << n + "Enable" << n + (cal ? "CalDate" : "BumpDate")
                 << n + (cal ? "Before" : "Result");
            vals << QStringLiteral("CH4(100%LEL)") << 1 << 1 << now - 23 << 20.5;
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString table = cal ? QStringLiteral("cLatestHist") : QStringLiteral("cLatestBumpHist");
        if (!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')),
                     vals))
            return false;
    }
    return true;
}

} // namespace

// Every caption, column title and cell of the pages shows its whole text at
// the window's default size and on a large screen, in both languages, with
// the logs of a full memory image.
class TestTextFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Settings() = ProgramSettings(); }

    void pagesShowWholeTexts_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QSize>("size"); // an empty size: the default
        QTest::addColumn<int>("page");
        for (const bool ja : {false, true}) {
            for (const QSize &size : {QSize(), QSize(1920, 1040)}) {
                for (const int page : {0, 1, 2, 3, 4, 5, 6}) {
                    const QString name = QStringLiteral("%1 %2 page %3")
                                             .arg(ja ? "Japanese" : "English")
                                             .arg(size.isEmpty() ? "default size" : "1920 wide")
                                             .arg(page);
                    QTest::newRow(qPrintable(name)) << ja << size << page;
                }
            }
        }
    }
    void pagesShowWholeTexts()
    {
        QFETCH(bool, japanese);
        QFETCH(QSize, size);
        QFETCH(int, page);
        if (japanese && QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
            QSKIP("no Japanese font installed (scripts/deps.sh installs one)");
        modMain::SetLanguage(japanese ? modMain::Language::Japanese : modMain::Language::English);
        InStartFolder folder;
        Settings().DebugMode = true; // the Time page's button
        km::ScriptedMessages msgs;
        frmMain w;
        QVERIFY(w.Load());
        w.show();
        if (!size.isEmpty())
            w.resize(size);
        QVERIFY(imagebuild::FullImage().save(folder.file("KM7160.DAT")));
        QTest::mouseClick(w.pages().download.cmdInportDat, Qt::LeftButton);
        // A site detector's image adds the kinds the full image lacks:
        // calibration histories, bar-hole trends and leak checks.
        QVERIFY(siteimages::DetectorImage(0).save(folder.file("KM7160.DAT")));
        QTest::mouseClick(w.pages().download.cmdInportDat, Qt::LeftButton);
        QVERIFY(StoreLatest());
        const PageControls &p = w.pages();
        // Each page once laid out: what is cut then stays cut.
        auto check = [&w, &p](const QString &what) {
            QStringList cut;
            QTRY_VERIFY2((cut = CutTexts(p.fraMenu[size_t(w.visiblePage())])).isEmpty(),
                         qPrintable(what + QStringLiteral(": ") + cut.mid(0, 8).join(QStringLiteral(" | "))));
        };
        // The pages as their buttons show them: the history page is button
        // 3, the Option page button 4, the Log Browse page is reached from
        // the Data page.
        const int button = page == 5 ? 4 : page == 4 ? 3 : page == 3 ? 2 : page;
        QTest::mouseClick(p.cmdInst[size_t(button)], Qt::LeftButton);
        QCOMPARE(w.visiblePage(), button == 2 ? 2 : page);
        if (page == 4) {
            for (int k = 0; k < 3; ++k) {
                p.history.optHistory[size_t(k)]->setChecked(true);
                p.history.optBumpHistory[size_t(k)]->setChecked(true);
                check(QStringLiteral("history view %1").arg(k));
            }
            QVERIFY(p.history.vfgHistory->Rows() > 1);
            return;
        }
        if (page != 2 && page != 3) {
            check(QStringLiteral("page"));
            return;
        }
        // Every kind of log: its properties on the Data page, its tables
        // with the summary on the Log Browse page.
        QTest::mouseClick(p.cmdInst[2], Qt::LeftButton);
        QTreeWidget *tree = p.data.tvwLog;
        QList<QTreeWidgetItem *> leaves;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            Leaves(tree->topLevelItem(i), leaves);
        QSet<int> kinds;
        for (QTreeWidgetItem *leaf : std::as_const(leaves)) {
            Click(tree, leaf);
            QTreeWidget *list = p.data.lvwLog;
            if (list->topLevelItemCount() == 0)
                continue;
            Click(list, list->topLevelItem(0));
            const int kind = w.BrowseDatas().Types;
            if (kinds.contains(kind))
                continue;
            kinds.insert(kind);
            if (page == 2) {
                check(QStringLiteral("properties of log kind %1").arg(kind));
                continue;
            }
            QTest::mouseClick(p.data.cmdDetail, Qt::LeftButton);
            QCOMPARE(w.visiblePage(), 3);
            if (p.browse.vfgSummary->isHidden())
                QTest::mouseClick(p.browse.cmdBrowse[3], Qt::LeftButton);
            check(QStringLiteral("log kind %1").arg(kind));
            QTest::mouseClick(p.cmdInst[2], Qt::LeftButton);
        }
        QVERIFY(kinds.size() >= 9);
        if (page == 2) {
            // The tree below all three grouping levels.
            QTest::mouseClick(p.cmdInst[2], Qt::LeftButton);
            for (QCheckBox *b : p.data.chkLog)
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                Leaves(tree->topLevelItem(i), leaves);
            check(QStringLiteral("grouped tree"));
        }
        QVERIFY(msgs.shown.isEmpty());
    }

    // The detail window stands as large as the main window, frame included,
    // and shows its texts whole.
    void detailWindowTakesOuterSize_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }
    void detailWindowTakesOuterSize()
    {
        QFETCH(bool, japanese);
        if (japanese && QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
            QSKIP("no Japanese font installed (scripts/deps.sh installs one)");
        modMain::SetLanguage(japanese ? modMain::Language::Japanese : modMain::Language::English);
        InStartFolder folder;
        Settings().DebugMode = true; // the image import button
        km::ScriptedMessages msgs;
        frmMain w;
        QVERIFY(w.Load());
        w.show();
        QVERIFY(imagebuild::FullImage().save(folder.file("KM7160.DAT")));
        QTest::mouseClick(w.pages().download.cmdInportDat, Qt::LeftButton);
        const qint64 seq = fullimage::FirstOf(2);
        QVERIFY(seq > 0);
        BrowseViewState view = w.BrowseView();
        view.summaryVisible = true;
        detail::frmIntermittence d(seq, 2, fullimage::kModel, view, &w);
        d.show();
        QTRY_COMPARE(d.frameGeometry().size(), w.frameGeometry().size());
        const QStringList cut = CutTexts(&d);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 8).join(QStringLiteral(" | "))));
    }

    // The calibration report window shows every caption whole, and the
    // captions of the detector and result rows fit their cells in the
    // window's own font, the indent of a framed label counted.
    void reportWindowShowsWholeCaptions_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }
    void reportWindowShowsWholeCaptions()
    {
        QFETCH(bool, japanese);
        modMain::SetLanguage(japanese ? modMain::Language::Japanese : modMain::Language::English);
        frmCertificate w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList cut = CutTexts(w.pic2);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        const QFontMetrics own(w.font());
        QStringList narrow;
        QList<QLabel *> captions(w.Label3.cbegin(), w.Label3.cend());
        captions.append(QList<QLabel *>(w.Label4.cbegin(), w.Label4.cend()));
        for (const QLabel *l : std::as_const(captions)) {
            int indent = l->indent();
            if (indent < 0 && l->frameWidth() > 0)
                indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - l->margin();
            const int room = l->contentsRect().width() - 2 * l->margin() - qMax(0, indent);
            const int needs = own.horizontalAdvance(l->text());
            if (needs > room)
                narrow << QStringLiteral("%1 needs %2 px, has %3").arg(l->text()).arg(needs).arg(room);
        }
        QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join(QStringLiteral(" | "))));
    }
};

KM_TEST_MAIN_CLASS(TestTextFit)
#include "tst_TextFit.moc"
