#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace km {

// Where a print job gets its printer: the program shows the printer list
// (frmSetPrinter); tests answer with a PDF file or a cancel.
class PrinterChoice {
public:
    virtual ~PrinterChoice() = default;
    // A printer made for the chosen device, or set to PDF output into the
    // chosen file; nullptr when the user chose nothing. The system's default
    // printer is never changed.
    virtual std::unique_ptr<QPrinter> ChoosePrinter() = 0;
    // Turns the chosen printer's page; false when it refused (the job then
    // goes on in the orientation the printer has).
    virtual bool SetOrientation(QPrinter &printer, bool landscape);
};

PrinterChoice &Printers();
// Installs a choice (not owned); nullptr restores the printer list.
void InstallPrinterChoice(PrinterChoice *choice);

// The printer list dialog over the installed printers (QPrinterInfo); with
// none installed it offers "PDF file", whose name is asked through the
// message seam.
class ListPrinterChoice : public PrinterChoice {
public:
    std::unique_ptr<QPrinter> ChoosePrinter() override;
};

// Test choice: answers with PDF output into `file`, or nullptr when `file`
// is empty. Installs itself while it lives.
class PdfPrinterChoice : public PrinterChoice {
public:
    explicit PdfPrinterChoice(QString file = {});
    ~PdfPrinterChoice() override;
    PdfPrinterChoice(const PdfPrinterChoice &) = delete;
    PdfPrinterChoice &operator=(const PdfPrinterChoice &) = delete;

    std::unique_ptr<QPrinter> ChoosePrinter() override;
    bool SetOrientation(QPrinter &printer, bool landscape) override;

    QString file;
    int asked = 0; // how often the choice was asked for
    // Orientation asked of the printer refused: the page stays portrait.
    bool portraitOnly = false;
};

} // namespace km
