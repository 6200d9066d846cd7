#pragma once
#include "ui/browse/BrowseDatasType.h"
#include "ui/common/PageServices.h"

#include <QDialog>

#include <array>

class GridControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class uclTvqGraph;

namespace detail {

// The detail window: one alarm-trend log, found near an event of the Log
// Browse page's interval trend, shown modally as a summary, a record table
// and a trend graph, with Print, Export, Summary and Return. It takes the
// page's view over when it opens and reads nothing of the main window
// afterwards.
class frmIntermittence : public QDialog {
    Q_OBJECT
public:
    // The log (its Log_head.SeqNo, kind and model) and the page's view. The
    // window loads at once: the record is reloaded and every view filled.
    // A log that cannot be reloaded (its ErrorText) or whose trend file is
    // damaged is reported, and the window counts as closed.
    frmIntermittence(qint64 seqNo, qint32 logKind, const QString &modelName, const BrowseViewState &view,
                     QWidget *parent = nullptr);
    ~frmIntermittence() override;

    // Shows the loaded window modally and returns when it was closed; a
    // window whose load failed is not shown.
    int ShowModal();
    bool Loaded() const { return m_loaded; }

    // The window's own selection: Types and the reloaded Alarm record.
    BrowseDatasType &Selection() { return m_sel; }
    qint64 SeqNo() const { return m_seqNo; }

    // ---- loading and views
    // False, after its message, when the log cannot be shown.
    bool LoadDetailLog();
    void ShowLogTable();
    // False (after its message, the graph left empty) when a sample time of
    // the log cannot be placed on the graph: its trend file is damaged.
    bool ShowTrendGraph();
    void LayoutWindow();

    // ---- handlers of the controls
    void optBrowse_Click();
    void chkBrowse_Click(int index);
    void cmbBrowse_Click();
    void cmdBrowse_Click(int index);

    // ---- controls, named as the Log Browse page's
    QGroupBox *fraMenu = nullptr;
    std::array<QRadioButton *, 2> optBrowse{};
    QCheckBox *chkEvent = nullptr;
    GridControl *vfgSummary = nullptr;
    GridControl *vfgBrowse = nullptr;
    uclTvqGraph *tvqGraph = nullptr;
    std::array<QCheckBox *, 7> chkBrowse{};
    QLabel *lblTitle1 = nullptr;
    QComboBox *cmbBrowse = nullptr;
    std::array<QPushButton *, 5> cmdBrowse{};

    // The smallest outer size the layout keeps (twips).
    static constexpr double kMinWidth = 11640;
    static constexpr double kMinHeight = 8250;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape closes nothing: the window closes by its Return button or its
    // close box only, so an Escape meant for a list leaves it open.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void takeOverView();
    bool tableMode() const;
    bool graphMode() const;
    bool intervalSampling();
    void refreshGraph();

    BrowseDatasType m_sel;
    qint64 m_seqNo = 0;
    qint32 m_logKind = 2;
    BrowseViewState m_view;
    float m_drawLineWidth = 1;
    float m_scaleLineWidth = 1;
    bool m_loaded = false;
    bool m_inLayout = false;
    bool m_outerFitted = false; // the client area fitted to this window's own frame
    // Gives the window the main window's outer size, with the frame that
    // frameLike (this window when null) has around its client area.
    void resizeToOuter(const QWidget *frameLike);
};

} // namespace detail
