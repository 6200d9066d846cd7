/*
 * A fixed-size tool dialog that lists printer names in a combo box and leaves the pick in SelNo.
 * Load fills the list and resets SelNo to -1, OK copies the combo's current index into SelNo, and
 * Cancel, Esc or the title-bar close leave it at -1. With no printers given, the one
 * PdfFileEntry() item is listed and preselected, so OK then yields 0.
 */
#include "print/frmSetPrinter.h"

#include "foundation/ProgramSettings.h"
#include "platform/widgets/Twips.h"
#include "ui/common/WidgetFonts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

QString frmSetPrinter::PdfFileEntry()
{
    return QStringLiteral("PDF file");
}

frmSetPrinter::frmSetPrinter(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSetPrinter"));
    setWindowTitle(QStringLiteral("Printer List"));
    setFixedSize(Twips::ToPixels(4200), Twips::ToPixels(870));

    m_lblTitle = new QLabel(QStringLiteral("Printer"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setGeometry(Twips::ToPixels(0, 120, 972, 252));
    m_lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_cmbList = new QComboBox(this);
    m_cmbList->setObjectName(QStringLiteral("cmbList"));
    m_cmbList->setEditable(false);
    m_cmbList->setGeometry(Twips::ToPixels(1080, 120, 3012, 276));

    m_cmdOk = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setGeometry(Twips::ToPixels(360, 480, 1452, 372));
    m_cmdOk->setDefault(true);
    m_cmdOk->setAutoDefault(true);

    m_cmdCan = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCan->setObjectName(QStringLiteral("cmdCan"));
    m_cmdCan->setGeometry(Twips::ToPixels(1920, 480, 1452, 372));
    m_cmdCan->setAutoDefault(false);

    // Every control shows the table font.
    const QFont table = ToQFont(Settings().TableFont);
    for (QWidget *w : {static_cast<QWidget *>(m_lblTitle), static_cast<QWidget *>(m_cmbList),
                       static_cast<QWidget *>(m_cmdOk), static_cast<QWidget *>(m_cmdCan)})
        w->setFont(table);

    connect(m_cmdOk, &QPushButton::clicked, this, &frmSetPrinter::cmdOk_Click);
    connect(m_cmdCan, &QPushButton::clicked, this, &frmSetPrinter::cmdCan_Click);
    // Esc and the title bar's close leave SelNo at -1.
    connect(this, &QDialog::rejected, this, [this] { SelNo = -1; });
}

void frmSetPrinter::Load(const QStringList &printers, const QString &defaultPrinter)
{
    // Reset here so a dialog reused after an earlier OK does not report the old pick.
    SelNo = -1;
    m_cmbList->clear();
    if (printers.isEmpty()) {
        m_cmbList->addItem(PdfFileEntry());
        m_cmbList->setCurrentIndex(0);
        return;
    }
    // Stays -1 when no name equals defaultPrinter, so nothing is selected; with duplicate names
    // the last match wins, e.g. ["A","B","A"] with default "A" selects index 2.
    int current = -1;
    for (int i = 0; i < printers.size(); ++i) {
        m_cmbList->addItem(printers.at(i));
        if (printers.at(i) == defaultPrinter)
            current = i;
    }
    m_cmbList->setCurrentIndex(current);
}

void frmSetPrinter::cmdOk_Click()
{
    // currentIndex() is -1 when nothing is selected, so OK then still gives SelNo -1, the same as
    // a cancel.
    SelNo = qint16(m_cmbList->currentIndex());
    done(QDialog::Accepted);
}

void frmSetPrinter::cmdCan_Click()
{
    // done(Rejected) also emits rejected, whose handler sets -1 again; both agree, so the order is
    // harmless.
    SelNo = -1;
    done(QDialog::Rejected);
}
