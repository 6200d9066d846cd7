#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The printer list ("Printer List"): one entry per installed printer, the
// default printer preselected, OK and Cancel. SelNo holds the chosen index
// afterwards, -1 when nothing was chosen.
class frmSetPrinter : public QDialog {
    Q_OBJECT
public:
    // The entry offered when no printer is installed.
    static QString PdfFileEntry();

    explicit frmSetPrinter(QWidget *parent = nullptr);

    // Fills the list from the printers' names and preselects the last entry
    // named like the default printer (nothing when none is). With no printer
    // the list holds the one entry PdfFileEntry(), preselected.
    void Load(const QStringList &printers, const QString &defaultPrinter);

    qint16 SelNo = -1;

    QComboBox *cmbList() const { return m_cmbList; }
    QPushButton *cmdOk() const { return m_cmdOk; }
    QPushButton *cmdCan() const { return m_cmdCan; }

private:
    void cmdOk_Click();
    void cmdCan_Click();

    QLabel *m_lblTitle = nullptr;
    QComboBox *m_cmbList = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdCan = nullptr;
};
