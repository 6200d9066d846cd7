#pragma once
#include "ui/common/PageServices.h"
#include "ui/history/LatestRows.h"

#include <QObject>
#include <QPalette>

#include <array>

class GridControl;
class QAction;
class QMenu;
class QPushButton;
class QRadioButton;
class frmCertificate;

// The Calibration History page: the latest calibration and bump test of every
// detector downloaded, in three views each, their Delete and Print commands,
// and the calibration report opened from a calibration record.
class HistoryPage : public QObject {
    Q_OBJECT
public:
    HistoryPage(const PageContext &context, QObject *parent);

    void ShowCalHistory();
    void ShowBumpHistory();
    void optHistory_Click(int index);
    void optBumpHistory_Click(int index);
    void mnuHistDel_Click();
    void mnuBumpHistDel_Click();
    void cmdLastCal_Click();
    void cmdLastBump_Click();

    // The report of the calibration record whose first row in vfgBrowse is
    // row, of the calibration history log relNo; vfgSummary holds the log's IDs.
    void btnCertificate_Click(GridControl *vfgBrowse, GridControl *vfgSummary, qint64 relNo, int row);

    // The report window of the command running (tests answer it).
    frmCertificate *ReportWindow() const { return m_report; }

private:
    // One of the two boxes of the page.
    struct List {
        latest::Table table;
        GridControl *grid;
        std::array<QRadioButton *, 3> options;
        QPushButton *print;
        QMenu *menu;
        QAction *item;
        int recordHeader;   // header text of the record view
        int dueColumn;      // due column of the record view
        int valueCount;     // value columns of the record view
        int confirmText;    // delete confirmation (title: + 1)
        qint32 printKind;
        QPalette palette;   // the grid's own, for the highlighted views
    };

    int view(const List &list) const;
    void build(List &list);
    void fillList(List &list, const QList<latest::Row> &rows, int view);
    void fillRecords(List &list, const QList<latest::Row> &rows);
    void deleteCurrent(List &list);
    void print(List &list);
    void mouseDown(List &list, Qt::MouseButton button);
    void keepOneRow();

    PageContext m_ctx;
    List m_cal;
    List m_bump;
    bool m_selGuard = false;
    frmCertificate *m_report = nullptr;
};
