#pragma once
#include "ui/history/CertificateSheet.h"
#include "ui/history/CertificateStore.h"
#include "ui/history/PrintCertificate.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextEdit;
class QWidget;

// The calibration report window: the ruled form of one report, in which the
// user types the laboratory's texts and chooses Print or Close. Print only
// hides the window, so that the page can still be read from it.
class frmCertificate : public QDialog {
    Q_OBJECT
public:
    explicit frmCertificate(QWidget *parent = nullptr);

    // Puts the record's values and the report's number and texts into the form.
    void Fill(const certsheet::Sheet &sheet, const certstore::Report &report);
    void SetNumberText(const QString &text);
    // The seven texts as the boxes hold them (lines end in CR LF).
    certstore::Texts Texts() const;
    // Everything the printed page shows, read from the controls.
    certprint::PageContent Content() const;

    bool CertificatePrintRequested = false;

    // Controls, named as the form's fields.
    QScrollArea *pic1 = nullptr;
    QWidget *pic2 = nullptr;
    QRadioButton *optLeft = nullptr;
    QRadioButton *optCenter = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    std::array<QLabel *, 11> Label2{};
    std::array<QLabel *, 5> Label3{};
    std::array<QLabel *, 6> Label4{};
    QLabel *lblDate_val = nullptr;
    QLabel *lblNumber_val = nullptr;
    QLabel *lblSerial_val = nullptr;
    QLabel *lblManu_val = nullptr;
    QLabel *lblModel_val = nullptr;
    QLabel *lblStation_val = nullptr;
    QLabel *lblUser_val = nullptr;
    std::array<QLabel *, 4> lblGas{}, lblGasRange{}, lblGasCons{}, lblGasBefore{}, lblGasAfter{}, lblResult{};
    QTextEdit *txtLABO_NAME = nullptr;
    QTextEdit *txtLABO_ADR = nullptr;
    QTextEdit *txtSTD = nullptr;
    QTextEdit *txtTRACE = nullptr;
    QTextEdit *txtENV = nullptr;
    QTextEdit *txtOBSERV = nullptr;
    QLineEdit *txtEXEC = nullptr;

    // The page's size in twips and the scroll steps.
    static constexpr double PageWidth = 9735;
    static constexpr double PageHeight = 10650;
    static constexpr double SmallStep = 300;
    static constexpr double LargeStep = 3000;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *cell(const QString &name, double left, double top, double width, double height, Qt::Alignment align);
    QTextEdit *textBox(const QString &name, double left, double top, double width, double height, int maxLength);
    void setAlignment(Qt::Alignment a);
    void fitToWorkArea();
    std::array<QTextEdit *, 6> boxes() const;
};
