#pragma once
#include <QDialog>

class MainLink;
class QLabel;
class QProgressBar;
class QPushButton;

// The small progress window shown while the program talks to the detector.
// Its texts follow the operation under way (DownloadState) when it is made;
// its Cancel button stops the link's request and records the wish to cancel.
// It is not modal: the main window's code runs on while it is up.
class frmUpload : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;
        QString label;
        QString button;
        bool cancelShown = true;
    };
    // Caption, label and button by DownloadState; a state outside 0 to 8 keeps the design texts.
    static Texts TextsFor(int downloadState);

    explicit frmUpload(MainLink *link, QWidget *parent = nullptr);

    bool Canceled() const { return m_canceled; }
    void setCanceled(bool on) { m_canceled = on; }
    // The status line (progress texts of the link, "One more time !").
    void setLabel(const QString &text);
    QString label() const;
    bool cancelShown() const;

public Q_SLOTS:
    void cmdUpload_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayoutDialog();

    MainLink *m_link;
    QProgressBar *m_anim;
    QLabel *m_label;
    QPushButton *m_cancel;
    bool m_canceled = false;
};
