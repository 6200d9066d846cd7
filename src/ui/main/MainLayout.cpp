/*
 * Records layout changes in LayoutModel and computes the main window's layout rules. Run enforces
 * the minimum size, gives every page frame the same rectangle, lays out only the first visible
 * page and stacks the page buttons. Each page rule places controls in twips relative to controls
 * placed earlier, reading them back through L, T, W and H, so the order of the moves matters.
 * Column rules then set grid widths from the width just given to the grid. Every move and
 * visibility write is recorded in moved and visibilityWritten for the window to apply.
 * SetDesignSizes seeds the fixed sizes that the rules read.
 */
#include "ui/main/MainLayout.h"

#include "ui/browse/RecordColumnShares.h"

#include <cmath>

void LayoutModel::move(const QString &n, Opt left, Opt top, Opt width, Opt height)
{
    // operator[] inserts a default item (all zero, visible) for an unknown name, so moving a new
    // name adds it.
    LayoutItem &it = m_items[n];
    if (left)
        it.left = *left;
    if (top)
        it.top = *top;
    if (width)
        it.width = *width;
    if (height)
        it.height = *height;
    // The name is recorded even when every value is absent.
    moved.insert(n);
}

void LayoutModel::setVisible(const QString &n, bool v)
{
    m_items[n].visible = v;
    visibilityWritten.insert(n);
}

void LayoutModel::setColWidth(const QString &n, int col, double twips)
{
    // The column index is used as a hash key without any check against cols.
    m_items[n].colWidths[col] = std::nearbyint(twips);
    moved.insert(n);
}

namespace MainLayout {

namespace {
using std::nullopt;

const QString S(const char *n)
{
    return QString::fromLatin1(n);
}

// Room the grid's own frame takes from its width.
constexpr double kGridFrame = 60;

// The last column of a grid whose columns leave it only 100 twips (too
// narrow for any value) takes the width the others leave.
void LastColumnTakesTheRest(LayoutModel &m, const QString &g)
{
    // Example: width 5000, with columns 0 and 1 at 1250 each, gives the last column 5000 - 2500 -
    // 60 = 2440. The result is never below 100.
    const int C = m.cols(g);
    // With no column or only one, nothing changes.
    if (C < 2)
        return;
    const LayoutItem &it = m.value(g);
    double used = 0;
    for (int k = 0; k < C - 1; ++k)
        used += it.colWidths.value(k);
    m.setColWidth(g, C - 1, qMax(100.0, m.W(g) - used - kGridFrame));
}

} // namespace

QString Indexed(const char *name, int i)
{
    return QString::fromLatin1(name) + QString::number(i);
}

LayoutResult Run(LayoutModel &m, const LayoutInputs &in)
{
    LayoutResult r;
    // When minimised, the model is left untouched and laidOut stays false.
    if (in.windowState == 1)
        return r;
    r.laidOut = true;
    r.outerWidth = in.outerWidth;
    r.outerHeight = in.outerHeight;
    double SW = in.scaleWidth;
    double SH = in.scaleHeight;
    // The client area grows with the outer size; the frame around it stays.
    if (r.outerWidth < kMinWidth) {
        // Example: an outer width of 10000 with a client width of 9700 becomes a client width of
        // 11340 and an outer width of 11640.
        SW += kMinWidth - r.outerWidth;
        r.outerWidth = kMinWidth;
    }
    if (r.outerHeight < kMinHeight) {
        SH += kMinHeight - r.outerHeight;
        r.outerHeight = kMinHeight;
    }
    // BW is the width of the page-button column, 12% of the client width.
    const double BW = 0.12 * SW;

    // Every frame gets the same rectangle, visible or not. The width leaves room for the button
    // column and its margins.
    for (int i = 0; i < kPageCount; ++i)
        m.move(Indexed("fraMenu", i), 0, 120, SW - BW - 240, SH - 180);

    for (int i = 0; i < kPageCount; ++i) {
        const QString f = Indexed("fraMenu", i);
        // Only the first visible frame is laid out, and the break below stops the loop. If no
        // frame is visible, page stays -1.
        if (!m.visible(f))
            continue;
        const double FW = m.W(f);
        const double FH = m.H(f);
        switch (i) {
        case 0: DownloadPage(m, FW, FH); break;
        case 1: InstrumentsPage(m, FW, FH, in.language, in.bumpFunction); break;
        case 2: DataPage(m, FW, FH, in.language); break;
        case 3: BrowsePage(m, FW, FH, in.browseTable, in.browseGraph); break;
        // The history page alone gets the frame's own left and top, because it places fraMenu41
        // and fraMenu42 in those coordinates.
        case 4: HistoryPage(m, m.L(f), m.T(f), FW, FH, in.noBumpHistory); break;
        case 5: OptionPage(m, FW, FH, in.language); break;
        case 6: TimePage(m, FW, FH); break;
        }
        r.page = i;
        break;
    }

    // The page buttons: the Time button's slot is kept whether it shows or not.
    const double h = (SH - 840) / kPageButtons;
    m.move(S("cmdInst0"), SW - BW - 120, 180, BW, h);
    for (int k = 1; k < kPageButtons; ++k) {
        const QString prev = Indexed("cmdInst", k - 1);
        m.move(Indexed("cmdInst", k), m.L(S("cmdInst0")), m.T(prev) + m.H(prev) + 120, m.W(S("cmdInst0")),
               m.H(S("cmdInst0")));
    }
    return r;
}

void DownloadPage(LayoutModel &m, double FW, double FH)
{
    // The height is left absent, so it keeps its design value of 612.
    m.move(S("fraDown0"), 120, 240, 0.6 * FW, nullopt);
    const double W0 = m.W(S("fraDown0"));
    const double lampLeft[4] = {120, W0 / 4, W0 / 2, 3 * W0 / 4};
    // Lamp k is followed by label 0, 1, 8 or 9.
    const int labelOf[4] = {0, 1, 8, 9};
    for (int k = 0; k < 4; ++k) {
        const QString lamp = Indexed("shpStatus", k);
        // A lamp never stands on the caption before it: a long caption
        // pushes the lamps after it to the right.
        double left = lampLeft[k];
        if (k > 0) {
            const QString before = Indexed("lblStatus", labelOf[k - 1]);
            // Example: W0 = 6000 puts lamp 1 at 1500, unless lblStatus0 ends past 1380.
            left = qMax(left, m.L(before) + m.W(before) + 120);
        }
        m.move(lamp, left, 240, nullopt, nullopt);
        m.move(Indexed("lblStatus", labelOf[k]), m.L(lamp) + m.W(lamp) + 60, 240, nullopt, nullopt);
    }
    m.move(S("lblTitle0"), 120, m.T(S("fraDown0")) + m.H(S("fraDown0")) + 60, nullopt, nullopt);
    m.move(S("rtbLog"), 120, m.T(S("lblTitle0")) + m.H(S("lblTitle0")) + 120, 0.6 * FW, 0.55 * FH);
    const double logBottom = m.T(S("rtbLog")) + m.H(S("rtbLog"));
    const double logRight = m.L(S("rtbLog")) + m.W(S("rtbLog"));
    m.move(S("fraDown3"), 120, logBottom + 120, 0.6 * FW, FH - logBottom - 240);
    // The right column takes the width the log leaves, less margins, and keeps its design height.
    m.move(S("fraDown1"), logRight + 60, 240, FW - m.W(S("rtbLog")) - 240, nullopt);
    const double W1 = m.W(S("fraDown1"));
    const double H1 = m.H(S("fraDown1"));
    m.move(S("chkAutoLoad0"), 120, 240, W1 - 240, H1 / 5);
    m.move(S("chkAutoLoad1"), 120, m.T(S("chkAutoLoad0")) + m.H(S("chkAutoLoad0")) + 60, W1 - 240, H1 / 5);
    const double fd1Bottom = m.T(S("fraDown1")) + H1;
    m.move(S("fraDown2"), logRight + 60, fd1Bottom, FW - m.W(S("rtbLog")) - 240, FH - fd1Bottom - 120);
    // Button height is (frame height - 900) / 9, which is shared by the six stacked buttons.
    m.move(S("cmdDown0"), 120, 240, m.W(S("fraDown2")) - 240, (m.H(S("fraDown2")) - 900) / 9);
    for (int k = 1; k <= 5; ++k) {
        const QString prev = Indexed("cmdDown", k - 1);
        m.move(Indexed("cmdDown", k), 120, m.T(prev) + m.H(prev) + 120, m.W(S("cmdDown0")), m.H(S("cmdDown0")));
    }
    const QString c = S("fraDown3Ceneter");
    // The box is centred in fraDown3 and raised 240 above the centre.
    m.move(c, m.W(S("fraDown3")) / 2 - m.W(c) / 2, m.H(S("fraDown3")) / 2 - m.H(c) / 2 - 240, nullopt, nullopt);
    m.setVisible(S("picOptionToTovan"), false);
    m.setVisible(S("cmdDown5"), false);
    // cmdDown5 is hidden, but its slot is still read: the import button sits two slots below it.
    m.move(S("cmdInportDat"), 120, m.T(S("cmdDown5")) + 2 * (m.H(S("cmdDown5")) + 120), m.W(S("cmdDown0")),
           m.H(S("cmdDown0")));
}

void InstrumentsPage(LayoutModel &m, double FW, double FH, const QString &lang, int bumpFunction)
{
    // The status frame, and with it the history grids beside it, grows until
    // those grids show all their rows, as far as the set-point grid below
    // still shows all of its own.
    const double instRows = m.value(S("vfgInst")).rowsHeight;
    const double sensorRows = m.value(S("vfgInstSensor")).rowsHeight;
    // Example: FH = 6000, instRows = 3000, sensorRows = 1500 with the bump function off. wanted is
    // 3120 and the cap is 3900, so statusHeight = max(2700, 3120) = 3120. A row height of 0
    // (unknown) keeps 45%.
    double statusHeight = 0.45 * FH;
    if (instRows > 0 && sensorRows > 0) {
        // With the bump grid shown, both grids share the frame, so the larger of their row heights
        // is doubled.
        const double wanted = bumpFunction == 1 ? 2 * (qMax(instRows, m.value(S("vfgBump")).rowsHeight) + 120)
                                                : instRows + 120;
        statusHeight = qMax(statusHeight, qMin(wanted, FH - 600 - sensorRows));
    }
    m.move(S("fraInst"), 120, 240, 0.25 * FW, statusHeight);
    const QString c = S("fraInstCeneter");
    m.move(c, m.W(S("fraInst")) / 2 - m.W(c) / 2, m.H(S("fraInst")) / 2 - m.H(c) / 2, nullopt, nullopt);
    const double GL = m.L(S("fraInst")) + m.W(S("fraInst")) + 120;
    const double GW = FW - m.L(S("fraInst")) - m.W(S("fraInst")) - 240;
    const double HI = m.H(S("fraInst"));
    // With the bump function on, vfgInst and vfgBump split the frame's height, one above the
    // other.
    if (bumpFunction == 1) {
        m.move(S("vfgInst"), GL, 360, GW, HI / 2 - 120);
        m.move(S("vfgBump"), GL, 360 + m.H(S("vfgInst")) + 120, GW, HI / 2 - 120);
        m.setVisible(S("vfgBump"), true);
    } else {
        m.move(S("vfgInst"), GL, 360, GW, HI - 120);
        m.setVisible(S("vfgBump"), false);
    }
    InstColumns(m, lang);
    const QString s = S("vfgInstSensor");
    const double fiBottom = m.T(S("fraInst")) + HI;
    // The sensor grid spans the page below the status frame.
    m.move(s, 120, fiBottom + 120, FW - 240, FH - fiBottom - 360);
    SensorColumns(m);
}

void InstColumns(LayoutModel &m, const QString &lang)
{
    // Only for EN or JP with exactly six columns. The last vfgInst column keeps its width, and
    // vfgBump's first four columns are set without checking its column count.
    if ((lang == QLatin1String("EN") || lang == QLatin1String("JP")) && m.cols(S("vfgInst")) == 6) {
        const double inst[5] = {0.19, 0.25, 0.12, 0.12, 0.12};
        const double bump[4] = {0.19, 0.25, 0.18, 0.18};
        for (int k = 0; k < 5; ++k)
            m.setColWidth(S("vfgInst"), k, inst[k] * m.W(S("vfgInst")));
        for (int k = 0; k < 4; ++k)
            m.setColWidth(S("vfgBump"), k, bump[k] * m.W(S("vfgBump")));
    }
}

void SensorColumns(LayoutModel &m)
{
    const QString s = S("vfgInstSensor");
    const double W = m.W(s);
    const int C = m.cols(s);
    // Example: C = 4 and W = 8000 give column 0 2000 and columns 1 to 3 2000 each. The last column
    // is then 100 and finally 8000 - 6000 - 60 = 1940.
    if (C >= 1) {
        m.setColWidth(s, 0, 0.25 * W);
        for (int i = 1; i <= C - 1; ++i)
            m.setColWidth(s, i, 0.75 * W / (C - 1));
        // With a single column, this 100 overwrites column 0 and is kept, because
        // LastColumnTakesTheRest needs two columns.
        m.setColWidth(s, C - 1, 100);
        LastColumnTakesTheRest(m, s);
    }
}

void TimePage(LayoutModel &m, double FW, double FH)
{
    // Run puts fraMenu6 at left 0, so left is normally 120.
    const double left = m.L(S("fraMenu6")) + 120;
    m.move(S("cmbSerial"), left, 360, nullopt, nullopt);
    m.move(S("vfgTimeSummary"), left, 1200, FW - 240, FH - 1200 - 120);
    // The frame of the category boxes keeps its place while the page has room
    // for it; on a narrower page it moves left, up to the serial list, rather
    // than reach under the page buttons.
    const QString items = S("fraItem");
    const double fromRight = FW - 120 - m.W(items);
    const double afterList = m.L(S("cmbSerial")) + m.W(S("cmbSerial")) + 120;
    // Example: FW = 10000 and fraItem at 6375 give fromRight 3505. With afterList at 3375, the
    // frame goes to min(4560, 3505) = 3505.
    m.move(items, qMin(4560.0, qMax(afterList, fromRight)), nullopt, nullopt, nullopt);
}

void DataPage(LayoutModel &m, double FW, double FH, const QString &lang)
{
    m.move(S("tvwLog"), 120, 240, 0.35 * FW, 0.75 * FH);
    const double treeBottom = m.T(S("tvwLog")) + m.H(S("tvwLog"));
    const double treeRight = m.L(S("tvwLog")) + m.W(S("tvwLog"));
    // The frame fills the space under the tree down to 120 above the page bottom.
    m.move(S("fraLog"), 120, treeBottom, m.W(S("tvwLog")), FH - treeBottom - 120);
    const QString c = S("fraLogCenter");
    m.move(c, m.W(S("fraLog")) / 2 - m.W(c) / 2, m.H(S("fraLog")) / 2 - m.H(c) / 2, nullopt, nullopt);
    m.move(S("lvwLog"), treeRight + 120, 240, FW - treeRight - 240, 0.42 * FH);
    m.move(S("vfgLog"), treeRight + 120, m.T(S("lvwLog")) + m.H(S("lvwLog")) + 120, m.W(S("lvwLog")), 0.42 * FH);
    const double G = m.W(S("vfgLog"));
    const double gridBottom = m.T(S("vfgLog")) + m.H(S("vfgLog"));
    // The button is 48% of the grid's width and starts about a quarter of that width into the
    // grid's column.
    m.move(S("cmdDetail"), treeRight + 180 + 0.48 * G / 2, gridBottom + 240, 0.48 * G, FH - gridBottom - 480);
    // The box stays inside the page where its caption is wider than designed.
    m.move(S("chkRawData"), qMin(m.L(S("cmdDetail")) + m.W(S("cmdDetail")) + 100, FW - m.W(S("chkRawData"))),
           m.T(S("cmdDetail")), nullopt, nullopt);

    LogGridColumns(m, lang);
}

void LogGridColumns(LayoutModel &m, const QString &lang)
{
    const double G = m.W(S("vfgLog"));
    const QString g = S("vfgLog");
    // Each case sets every column but the last, which keeps its own width. Example: four columns
    // at G = 7000 give 2100, then 1633.33 rounded to 1633 twice. Other counts leave the grid
    // unchanged.
    switch (m.cols(g)) {
    case 2:
        m.setColWidth(g, 0, 0.3 * G);
        break;
    case 3:
        m.setColWidth(g, 0, 0.3 * G);
        m.setColWidth(g, 1, 0.7 * G / 2);
        break;
    case 4:
        m.setColWidth(g, 0, 0.3 * G);
        for (int k = 1; k <= 2; ++k)
            m.setColWidth(g, k, 0.7 * G / 3);
        break;
    case 5: {
        const bool en = lang == QLatin1String("EN");
        // EN gives column 0 25% of the width and the three middle columns 17.5% each. Other
        // languages give 20% and 20% each.
        m.setColWidth(g, 0, (en ? 0.25 : 0.2) * G);
        for (int k = 1; k <= 3; ++k)
            m.setColWidth(g, k, (en ? 0.7 : 0.8) * G / 4);
        break;
    }
    default:
        break;
    }
}

void BrowsePage(LayoutModel &m, double FW, double FH, bool table, bool graph)
{
    // Visibility is written before placement, so each flag is recorded whatever the layout does.
    for (const char *n : {"vfgBrowse", "chkEvent", "chkOutline"})
        m.setVisible(S(n), table);
    for (const char *n : {"tvqGraph", "lblTitle1", "cmbBrowse"})
        m.setVisible(S(n), graph);
    if (!graph) {
        for (int k = 0; k <= 6; ++k)
            m.setVisible(Indexed("chkBrowse", k), false);
    }

    m.move(S("optBrowse0"), 120, 240, nullopt, nullopt);
    m.move(S("optBrowse1"), m.L(S("optBrowse0")) + m.W(S("optBrowse0")) + 120, 240, nullopt, nullopt);
    m.move(S("chkEvent"), m.L(S("optBrowse1")) + m.W(S("optBrowse1")) + 120, 240, nullopt, nullopt);
    m.move(S("chkOutline"), m.L(S("chkEvent")) + m.W(S("chkEvent")) + 120, 240, nullopt, nullopt);

    const bool summary = m.visible(S("vfgSummary"));
    const double optBottom = m.T(S("optBrowse0")) + m.H(S("optBrowse0"));
    // The summary takes more room while no view is chosen (a bar-hole log).
    if (summary)
        m.move(S("vfgSummary"), 120, optBottom + 120, FW - 240, (table || graph ? 0.3 : 0.8) * FH);
    // B is the bottom of whatever stands above the grid: the summary when it is shown, otherwise
    // the option buttons.
    const double B = summary ? m.T(S("vfgSummary")) + m.H(S("vfgSummary")) : optBottom;
    m.move(S("vfgBrowse"), 120, B + 120, FW - 240, FH - B - 240);
    // The graph shares the table's top and width. It is 680 shorter, leaving room for the two rows
    // of check boxes below it.
    m.move(S("tvqGraph"), 120, m.T(S("vfgBrowse")), m.W(S("vfgBrowse")), FH - B - 920);

    const double row1 = m.T(S("tvqGraph")) + m.H(S("tvqGraph")) + 120;
    m.move(S("chkBrowse0"), 120, row1, nullopt, nullopt);
    m.move(S("chkBrowse1"), FW / 4, row1, nullopt, nullopt);
    m.move(S("chkBrowse2"), FW / 2, row1, nullopt, nullopt);
    m.move(S("chkBrowse3"), 3 * FW / 4, row1, nullopt, nullopt);
    const double row2 = m.T(S("chkBrowse0")) + m.H(S("chkBrowse0"));
    m.move(S("lblTitle1"), 120, row2, nullopt, nullopt);
    m.move(S("cmbBrowse"), m.L(S("lblTitle1")) + m.W(S("lblTitle1")) + 240, row2, nullopt, nullopt);
    m.move(S("chkBrowse4"), FW / 4, row2, nullopt, nullopt);
    m.move(S("chkBrowse5"), FW / 2, row2, nullopt, nullopt);
    m.move(S("chkBrowse6"), 3 * FW / 4, row2, nullopt, nullopt);

    const double VW = m.W(S("vfgBrowse"));
    // cmdBrowse4 takes the right 12% of the grid's width, and the buttons then run leftwards.
    m.move(S("cmdBrowse4"), m.L(S("vfgBrowse")) + VW - 0.12 * VW, 240, 0.12 * VW, m.H(S("chkEvent")));
    // A 240 gap is left left of cmdBrowse4. cmdBrowse2 and cmdBrowse0 then abut the button to
    // their right.
    m.move(S("cmdBrowse3"), m.L(S("cmdBrowse4")) - m.W(S("cmdBrowse4")) - 240, 240, m.W(S("cmdBrowse4")),
           m.H(S("cmdBrowse4")));
    m.move(S("cmdBrowse2"), m.L(S("cmdBrowse3")) - m.W(S("cmdBrowse3")), 240, m.W(S("cmdBrowse3")),
           m.H(S("cmdBrowse3")));
    m.move(S("cmdBrowse0"), m.L(S("cmdBrowse2")) - m.W(S("cmdBrowse2")), 240, m.W(S("cmdBrowse2")),
           m.H(S("cmdBrowse2")));

    BrowseColumns(m);
}

void BrowseColumns(LayoutModel &m)
{
    const double VW = m.W(S("vfgBrowse"));
    // A null result leaves every column as it is. Otherwise the eight shares are read and each
    // negative share is skipped.
    if (const auto *shares = browse::RecordColumnShares(m.cols(S("vfgBrowse")), false)) {
        for (int k = 0; k < 8; ++k) {
            if ((*shares)[size_t(k)] >= 0)
                m.setColWidth(S("vfgBrowse"), k, (*shares)[size_t(k)] * VW);
        }
    }

    if (m.visible(S("vfgSummary"))) {
        const QString s = S("vfgSummary");
        const double G = m.W(s);
        const int SC = m.cols(s);
        if (SC >= 1)
            m.setColWidth(s, 0, 0.26 * G);
        // The middle columns share 74% over SC - 1 parts, and the last summary column keeps its
        // width.
        for (int k = 1; k <= SC - 2; ++k)
            m.setColWidth(s, k, 0.74 * G / (SC - 1));
    }
}

// Column 0 gets 0.06 of the width, the middle columns share the rest, the last keeps its own.
void HistoryColumns(LayoutModel &m, const QString &g)
{
    const double G = m.W(g);
    const int C = m.cols(g);
    // Example: C = 5 and G = 9000 give column 0 540 and columns 1 to 3 2115 each. Column 4 is
    // untouched.
    if (C >= 1)
        m.setColWidth(g, 0, 0.06 * G);
    for (int k = 1; k <= C - 2; ++k)
        m.setColWidth(g, k, 0.94 * G / (C - 1));
}

namespace {

void HistoryFrame(LayoutModel &m, double FW, const char *opt, const char *frame, const char *grid, const char *print)
{
    const QString o0 = Indexed(opt, 0), o1 = Indexed(opt, 1), o2 = Indexed(opt, 2);
    m.move(o0, 60, 240, FW / 4, nullopt);
    m.move(o1, m.L(o0) + m.W(o0) + 120, 240, FW / 4, nullopt);
    m.move(o2, m.L(o1) + m.W(o1) + 120, 240, FW / 4, nullopt);
    const QString g = S(grid);
    // The grid's height comes from the frame's current height, so the frame must be moved before
    // this call.
    m.move(g, 60, m.T(o0) + m.H(o0) + 60, FW - 120, m.H(S(frame)) - m.T(o0) - m.H(o0) - 120);
    HistoryColumns(m, g);
    // The print button takes the grid's right 14.2%, on the row of the options.
    m.move(S(print), m.L(g) + m.W(g) - 0.142 * m.W(g), 240, 0.142 * m.W(g), m.H(o0));
}

} // namespace

void HistoryPage(LayoutModel &m, double FL, double FT, double FW, double FH, bool noBumpHistory)
{
    // Without bump history, the first frame takes the full height less 120. Otherwise it takes
    // half.
    m.move(S("fraMenu41"), FL, FT, FW, noBumpHistory ? FH - 120 : FH / 2);
    HistoryFrame(m, FW, "optHistory", "fraMenu41", "vfgHistory", "cmdLastCal");
    if (noBumpHistory) {
        m.setVisible(S("fraMenu42"), false);
        return;
    }
    // The second frame's top is the first frame's height added to FT, which places it directly
    // below that frame.
    m.move(S("fraMenu42"), FL, m.H(S("fraMenu41")) + FT, FW, FH / 2);
    HistoryFrame(m, FW, "optBumpHistory", "fraMenu42", "vfgBumpHistory", "cmdLastBump");
    m.setVisible(S("fraMenu42"), true);
}

void OptionPage(LayoutModel &m, double FW, double FH, const QString &lang)
{
    const QString f0 = S("fraOption0"), f1 = S("fraOption1"), c0 = S("fraOptionCenter0"), c1 = S("fraOptionCenter1");
    const QString g = S("vfgOption");
    // The frames above the grid give up height until the grid shows all its
    // rows, as far as their own blocks still fit.
    const double caption = 480;
    // Example: centres 3135 and 2595 high with a 372 button give least = max(3135, 3087) + 480 =
    // 3615.
    const double least = qMax(m.H(c0), m.H(c1) + m.H(S("cmdOption0")) + 120) + caption;
    double frameHeight = 0.7 * FH;
    if (m.value(g).rowsHeight > 0)
        frameHeight = qMax(least, qMin(frameHeight, FH - 600 - m.value(g).rowsHeight));
    m.move(f0, 120, 240, 0.3 * FW, frameHeight);
    m.move(c0, m.W(f0) / 2 - m.W(c0) / 2, m.H(f0) / 2 - m.H(c0) / 2, nullopt, nullopt);
    // fraOption1 is shorter than fraOption0 by one button row plus 120, so the buttons fit below
    // it inside the same band.
    m.move(f1, m.L(f0) + m.W(f0) + 120, 240, FW - m.L(f0) - m.W(f0) - 360, m.H(f0) - m.H(S("cmdOption0")) - 120);
    const double rowTop = m.T(f1) + m.H(f1) + 120;
    m.move(S("cmdOption0"), m.L(f1), rowTop, m.W(f1) / 4.2, nullopt);
    m.move(S("cmdOption1"), m.L(S("cmdOption0")) + m.W(S("cmdOption0")) + 120, rowTop, m.W(f1) / 4.2, nullopt);
    m.move(c1, m.W(f1) / 2 - m.W(c1) / 2, m.H(f1) / 2 - m.H(c1) / 2, nullopt, nullopt);
    const double f0Bottom = m.T(f0) + m.H(f0);
    m.move(g, 120, f0Bottom + 120, FW - 240, FH - f0Bottom - 360);
    OptionColumns(m, lang);
}

void OptionColumns(LayoutModel &m, const QString &lang)
{
    const QString g = S("vfgOption");
    const double V = m.W(g);
    const int C = m.cols(g);
    const bool en = lang == QLatin1String("EN");
    // Same pattern as the sensor grid, for EN or JP only: a single column ends at 100, and the
    // last column otherwise takes the rest.
    if ((en || lang == QLatin1String("JP")) && C >= 1) {
        m.setColWidth(g, 0, (en ? 0.15 : 0.13) * V);
        for (int k = 1; k <= C - 1; ++k)
            m.setColWidth(g, k, (en ? 0.85 : 0.87) * V / (C - 1));
        m.setColWidth(g, C - 1, 100);
        LastColumnTakesTheRest(m, g);
    }
}

QSizeF StartSize(qint32 executeCount, const QSizeF &screen, const QSizeF &saved)
{
    // A saved size larger than the screen (a damaged settings file can hold
    // any number) is cut to the screen.
    if (executeCount != 1)
        return saved.boundedTo(screen);
    // First run: 80% and 60% of the screen, at least 11640 by 8250. Example: a 19200 by 10800
    // screen gives 15360 by 8250. Below 9000 high, Run then raises the height to kMinHeight.
    return QSizeF(qMax(0.8 * screen.width(), 11640.0), qMax(0.6 * screen.height(), 8250.0));
}

void SetDesignSizes(LayoutModel &m)
{
    // size keeps the left and top and records the item as moved. at() creates an item that is not
    // yet known.
    auto size = [&m](const QString &n, double w, double h) {
        m.at(n).width = w;
        m.at(n).height = h;
        m.moved.insert(n);
    };
    auto place = [&m](const QString &n, double l, double t, double w, double h) {
        LayoutItem &it = m.at(n);
        it.left = l;
        it.top = t;
        it.width = w;
        it.height = h;
        m.moved.insert(n);
    };
    // Download page.
    size(S("fraDown0"), 7000, 612);
    for (int k = 0; k < 4; ++k)
        size(Indexed("shpStatus", k), 200, 200);
    size(S("lblStatus0"), 1092, 252);
    for (int k : {1, 8, 9})
        size(Indexed("lblStatus", k), 852, 252);
    size(S("lblTitle0"), 1500, 252);
    size(S("fraDown1"), 3000, 852);
    size(S("fraDown3Ceneter"), 5055, 975);
    // Each value as high as its caption, so that the lowest ends with the frame.
    for (int k = 0; k < 3; ++k) {
        place(Indexed("lblStatus", 2 + k), 0, k * 360, 2655, 255);
        place(Indexed("lblStatus", 5 + k), 2400, k * 360, 2655, 255);
    }
    place(S("picOptionToTovan"), 120, 240, 4000, 400);
    place(S("lblStatus11"), 0, 0, 1800, 255);
    place(S("txtSuffix"), 1900, 0, 1800, 330);
    // Instruments page.
    size(S("fraInstCeneter"), 2415, 3015);
    // Each caption above its value.
    const int instOrder[10] = {0, 3, 1, 4, 2, 5, 6, 7, 8, 9};
    for (int k = 0; k < 10; ++k)
        place(Indexed("lblInst", instOrder[k]), 0, k * 300, 2415, 255);
    // Time page.
    size(S("cmbSerial"), 3135, 345);
    place(S("fraItem"), 4560, 0, 6375, 1095);
    for (int k = 1; k <= 7; ++k)
        place(Indexed("chkItem", k), 240 + ((k - 1) % 4) * 1560, 240 + ((k - 1) / 4) * 480, 1455, 255);
    place(S("cmdSave"), 360, 720, 975, 375);
    // Data page.
    size(S("fraLogCenter"), 2655, 975);
    for (int k = 0; k < 3; ++k)
        place(Indexed("chkLog", k), 0, k * 300, 2655, 255);
    size(S("chkRawData"), 1215, 465);
    // Log Browse page.
    size(S("optBrowse0"), 855, 252);
    size(S("optBrowse1"), 855, 252);
    size(S("chkEvent"), 1215, 252);
    size(S("chkOutline"), 1455, 252);
    const double browseWidths[7] = {1815, 1875, 1995, 2415, 2415, 1515, 1092};
    for (int k = 0; k < 7; ++k)
        size(Indexed("chkBrowse", k), browseWidths[k], 252);
    size(S("lblTitle1"), 600, 252);
    size(S("cmbBrowse"), 1452, 345);
    // History page.
    for (int k = 0; k < 3; ++k) {
        size(Indexed("optHistory", k), 2000, 252);
        size(Indexed("optBumpHistory", k), 2000, 252);
    }
    // Option page.
    size(S("fraOptionCenter0"), 2055, 3135);
    size(S("fraOptionCenter1"), 5895, 2595);
    size(S("cmdOption0"), 1500, 372);
    size(S("cmdOption1"), 1500, 372);
    place(S("cmdOptionDisp0"), 0, 0, 2052, 252);
    for (int k = 1; k <= 4; ++k)
        place(Indexed("cmdOptionDisp", k), 0, 360 * k, 2052, 252);
    place(S("cmdOptionDisp5"), 0, 2220, 2052, 252);
    place(S("lblOption0"), 0, 0, 2655, 255);
    place(S("txtOption0"), 2280, 0, 3495, 330);
    place(S("lblOption1"), 0, 360, 2655, 255);
    place(S("cmbStation"), 2280, 360, 3495, 345);
    place(S("txtOption1"), 2280, 360, 3495, 330);
    place(S("lblOption2"), 0, 720, 2655, 255);
    place(S("cmbUser"), 2280, 720, 3495, 345);
    place(S("txtOption2"), 2280, 720, 3495, 330);
    place(S("lblOption7"), 0, 1080, 2670, 225);
    place(S("cmbInterval"), 2280, 1080, 1455, 345);
    place(S("lblOption3"), 0, 1920, 1695, 255);
    place(S("lblOption5"), 2280, 1920, 2535, 255);
    place(S("lblOption4"), 0, 2280, 2175, 255);
    place(S("lblOption6"), 2280, 2280, 2535, 255);
}

} // namespace MainLayout
