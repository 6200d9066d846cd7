#include "print/PrinterChoice.h"

#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "print/frmSetPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace km {

namespace {
PrinterChoice *g_installed = nullptr;

// The busy pointer is lifted while the list waits for the user and put
// back as it was afterwards.
class PointerLifted {
public:
    PointerLifted()
    {
        while (QGuiApplication::overrideCursor()) {
            m_shapes.prepend(*QGuiApplication::overrideCursor());
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~PointerLifted()
    {
        for (const QCursor &c : m_shapes)
            QGuiApplication::setOverrideCursor(c);
    }
    PointerLifted(const PointerLifted &) = delete;
    PointerLifted &operator=(const PointerLifted &) = delete;

private:
    QList<QCursor> m_shapes;
};

std::unique_ptr<QPrinter> PdfPrinter(const QString &file)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    return printer;
}
} // namespace

bool PrinterChoice::SetOrientation(QPrinter &printer, bool landscape)
{
    const auto wanted = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return printer.setPageOrientation(wanted) && printer.pageLayout().orientation() == wanted;
}

PrinterChoice &Printers()
{
    static ListPrinterChoice list;
    return g_installed ? *g_installed : list;
}

void InstallPrinterChoice(PrinterChoice *choice)
{
    g_installed = choice;
}

std::unique_ptr<QPrinter> ListPrinterChoice::ChoosePrinter()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    int sel = -1;
    {
        PointerLifted lifted;
        frmSetPrinter dlg;
        dlg.Load(names, QPrinterInfo::defaultPrinterName());
        dlg.exec();
        sel = dlg.SelNo;
    }
    if (sel < 0)
        return nullptr;
    if (names.isEmpty()) {
        // The dialog's own overwrite prompt is off: the name it returns may
        // still get its extension, and the question is asked of that name.
        QString file = Messages().saveFileName(frmSetPrinter::PdfFileEntry(), QDir::homePath(),
                                               QStringLiteral("PDF (*.pdf)"), nullptr, false);
        if (file.isEmpty())
            return nullptr;
        // A name typed without an extension is given the document's own.
        if (QFileInfo(file).suffix().isEmpty())
            file += file.endsWith(QLatin1Char('.')) ? QStringLiteral("pdf") : QStringLiteral(".pdf");
        if (QFileInfo::exists(file) &&
            Messages().show(modMain::ResText(5307), modMain::ResText(5308), MsgButtons::YesNo, MsgIcon::Question) !=
                MsgAnswer::Yes)
            return nullptr;
        return PdfPrinter(file);
    }
    if (sel >= names.size())
        return nullptr;
    // A printer of its own for this job: the system's default stays as it was.
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(names.at(sel)), QPrinter::HighResolution);
    return printer;
}

PdfPrinterChoice::PdfPrinterChoice(QString f) : file(std::move(f))
{
    InstallPrinterChoice(this);
}

PdfPrinterChoice::~PdfPrinterChoice()
{
    InstallPrinterChoice(nullptr);
}

std::unique_ptr<QPrinter> PdfPrinterChoice::ChoosePrinter()
{
    ++asked;
    if (file.isEmpty())
        return nullptr;
    return PdfPrinter(file);
}

bool PdfPrinterChoice::SetOrientation(QPrinter &printer, bool landscape)
{
    if (portraitOnly)
        return landscape ? false : PrinterChoice::SetOrientation(printer, false);
    return PrinterChoice::SetOrientation(printer, landscape);
}

} // namespace km
