#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class GridControl;
class PrintTarget;
class QPushButton;
class clsAlarm;
class clsInterval;
class clsLeak;
class clsSnapShot;
class uclTvqGraph;

// The codes of frmPrint::DataType: the log kinds, plus the two due lists and
// the calibration report.
namespace PrintKind {
inline constexpr qint32 IntervalTrend = 1;
inline constexpr qint32 AlarmTrend = 2;
inline constexpr qint32 CalibrationHistory = 3;
inline constexpr qint32 CalibrationDueList = 4;
inline constexpr qint32 AlarmEvents = 5;
inline constexpr qint32 TroubleEvents = 6;
inline constexpr qint32 PowerEvents = 7;
inline constexpr qint32 SensorHistory = 8;
inline constexpr qint32 BarHole = 9;
inline constexpr qint32 BumpHistory = 10;
inline constexpr qint32 SnapShot = 11;
inline constexpr qint32 BumpDueList = 12;
inline constexpr qint32 LeakCheck = 13;
inline constexpr qint32 CalibrationReport = 15;
} // namespace PrintKind

// The print form ("Print Preview"), never shown: it holds one print request
// and the graph a trend is built on, and prints the request on a printer the
// user picks.
//
// A print request:
//   1. set DataType (a PrintKind code) and PrintType (0 table, any other value
//      graph; only kinds 1 and 2 print as a graph, every other kind prints
//      its table), then what the kind needs:
//        - kinds 1 and 9: IntervalData; kind 2: AlarmData; kind 11: SnapData;
//          kind 13: LeakData (reloaded records, owned by the caller), and
//          frmObj, the record-table grid the page shows (kinds 1, 2, 11, 13
//          as tables);
//        - kinds 3, 5 to 8 and 10: SeqNo and ModelName of the stored log (the
//          body reads the database);
//        - kinds 4 and 12: frmObj, the due-list grid (ten columns);
//        - kind 15: PrintCertificate, the body that draws the report page;
//   2. call GoPrinter(). It asks for the printer (PrinterChoice.h), prints
//      the page head and the body and ends the document before it returns.
//
// GoPrinter returns true when the document was printed and false when the
// user cancelled the printer choice (nothing printed, nothing said) or the
// job failed. A failed job is aborted: a printer job is cancelled, a PDF file
// is left as it was, and the user is told why through km::Messages().
//
// Callers that show the busy pointer hold a WaitCursor around the call; the
// job lifts it while the printer list is up. The request members keep their
// values between requests, so every request sets DataType and PrintType.
class frmPrint : public QWidget {
    Q_OBJECT
public:
    explicit frmPrint(QWidget *parent = nullptr);
    ~frmPrint() override;

    // ---- the request
    QString ModelName;
    clsAlarm *AlarmData = nullptr;
    clsSnapShot *SnapData = nullptr;
    qint32 DataType = 0;
    clsLeak *LeakData = nullptr;
    clsInterval *IntervalData = nullptr;
    GridControl *frmObj = nullptr;
    qint16 PrintType = 0;
    qint64 SeqNo = 0;
    // The report page of kind 15, drawn after the report head.
    std::function<void(PrintTarget &)> PrintCertificate;

    // Runs the request; see above.
    bool GoPrinter();

    // The graph of a graph request; filled by LoadPreviewGraph.
    uclTvqGraph *tvqPrint() const { return m_tvqPrint; }
    // Fills tvqPrint from IntervalData (kind 1) or AlarmData (any other kind).
    void LoadPreviewGraph();

    // ---- the row printer shared by every body
    static constexpr qint32 AlignLeft = 0;
    static constexpr qint32 AlignCenter = 1;
    std::array<float, 11> ColumnStops{};
    std::array<qint32, 11> ColumnAlign{};
    // Stops at these fractions of the scale width, the last one being the full width.
    void SetColumnStops(PrintTarget &target, std::initializer_list<float> fractions);
    void AlignAll(qint32 code) { ColumnAlign.fill(code); }

    void PrintPageHeader(PrintTarget &target);
    // The kind text of the page head ("  (Interval Trend)"...), empty for none.
    QString KindText() const;
    // One row at the pen's line; an empty list or one empty text is a blank row.
    // Each text stays in its cell (printcells::PrintInCell): a centred one in
    // its column, a left one up to the next text of the row; only a number
    // too wide even at its smallest size runs on.
    void PrintRow(PrintTarget &target, const QStringList &cells);
    static float RowHeight(PrintTarget &target);
    static void ThinRule(PrintTarget &target);
    static void ThickRule(PrintTarget &target);
    // After a printed item: a new page with its head when the pen is below
    // 95 % of the page and more items follow; true when one was started.
    bool CheckPageBreak(PrintTarget &target, bool moreItems);

    // ---- the bodies
    void PrintLogHeader(PrintTarget &target);
    void PrintDataTable(PrintTarget &target);
    void PrintEventLog(PrintTarget &target);
    void PrintCalibrationLog(PrintTarget &target);
    void PrintCalHistoryGrid(PrintTarget &target);
    void PrintBumpHistoryGrid(PrintTarget &target);
    // Places tvqPrint in the band from 40 % to 85 % of the page and draws it.
    void PrintGraph(PrintTarget &target);

    // The page head and the body of the request, as the job prints them.
    void PrintDocument(PrintTarget &target);

private:
    void PrintDueGrid(PrintTarget &target);
    bool RunJob();

    uclTvqGraph *m_tvqPrint = nullptr;
    QPushButton *m_cmdPrint = nullptr;
};

// The one print form of the run, made on first use.
frmPrint &PrintForm();
