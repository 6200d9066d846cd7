#pragma once
#include <QHash>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <optional>

// The main window is laid out by computation, not by design: every position
// and size is in twips, derived from the client area and the page frame by
// fixed proportions, each step reading back what earlier steps placed. The
// rules work on this model (control name -> place, visibility, grid columns)
// so that they can run without any widget; the window copies the model onto
// its widgets afterwards.
struct LayoutItem {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;
    int cols = 0;                 // grids: column count at the moment of the run
    double rowsHeight = 0;        // grids: height all rows and the frame take (0: not known)
    QHash<int, double> colWidths; // grids: widths set by the rules, in whole twips
};

class LayoutModel {
public:
    LayoutItem &at(const QString &name) { return m_items[name]; }
    const LayoutItem value(const QString &name) const { return m_items.value(name); }
    bool contains(const QString &name) const { return m_items.contains(name); }
    QList<QString> names() const { return m_items.keys(); }

    double L(const QString &n) const { return m_items.value(n).left; }
    double T(const QString &n) const { return m_items.value(n).top; }
    double W(const QString &n) const { return m_items.value(n).width; }
    double H(const QString &n) const { return m_items.value(n).height; }
    bool visible(const QString &n) const { return m_items.value(n).visible; }
    int cols(const QString &n) const { return m_items.value(n).cols; }

    using Opt = std::optional<double>;
    // One move: an absent value keeps the current one.
    void move(const QString &n, Opt left, Opt top = {}, Opt width = {}, Opt height = {});
    void setVisible(const QString &n, bool v);
    // Width taken to the nearest whole twip, a half to the even neighbour.
    void setColWidth(const QString &n, int col, double twips);

    // What the last runs wrote, for the window to apply.
    QSet<QString> moved;
    QSet<QString> visibilityWritten;

private:
    QHash<QString, LayoutItem> m_items;
};

// What a run reads besides the model.
struct LayoutInputs {
    int windowState = 0;    // 0 normal, 1 minimised, 2 maximised
    double outerWidth = 0;  // the window's outer size (twips)
    double outerHeight = 0;
    double scaleWidth = 0;  // its client area (twips)
    double scaleHeight = 0;
    QString language;       // string-table text 101: "EN" or "JP"
    int bumpFunction = 0;   // of the main window's instrument object
    bool noBumpHistory = false;
    bool browseTable = true; // optBrowse(0)
    bool browseGraph = false; // optBrowse(1)
};

struct LayoutResult {
    bool laidOut = false;   // false: minimised, nothing moved
    double outerWidth = 0;  // the outer size after the minimum was enforced
    double outerHeight = 0;
    int page = -1;          // the page frame laid out, -1 none
};

namespace MainLayout {

constexpr double kMinWidth = 11640;
constexpr double kMinHeight = 9000;
constexpr int kPageCount = 7;
constexpr int kPageButtons = 7;

QString Indexed(const char *name, int i);

// The whole run: minimum size, page frames, the first visible page, page buttons.
LayoutResult Run(LayoutModel &m, const LayoutInputs &in);

// The page rules (FW and FH are the page frame's width and height).
void DownloadPage(LayoutModel &m, double FW, double FH);
void InstrumentsPage(LayoutModel &m, double FW, double FH, const QString &lang, int bumpFunction);
void DataPage(LayoutModel &m, double FW, double FH, const QString &lang);
void BrowsePage(LayoutModel &m, double FW, double FH, bool table, bool graph);
void HistoryPage(LayoutModel &m, double FL, double FT, double FW, double FH, bool noBumpHistory);
void OptionPage(LayoutModel &m, double FW, double FH, const QString &lang);
void TimePage(LayoutModel &m, double FW, double FH);

// The column-width rules, on the grid's width and column count in the model.
void InstColumns(LayoutModel &m, const QString &lang);
void SensorColumns(LayoutModel &m);
void LogGridColumns(LayoutModel &m, const QString &lang);
void BrowseColumns(LayoutModel &m); // vfgBrowse, and vfgSummary when visible
void HistoryColumns(LayoutModel &m, const QString &grid);
void OptionColumns(LayoutModel &m, const QString &lang);

// The window's size at start (twips): from the screen at the first start
// after the settings file was first written, else the size the file keeps,
// at most the screen's.
QSizeF StartSize(qint32 executeCount, const QSizeF &screen, const QSizeF &saved);

// Design sizes and places of the controls whose size the rules keep.
void SetDesignSizes(LayoutModel &m);

} // namespace MainLayout
