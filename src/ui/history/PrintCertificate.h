#pragma once
#include "ui/history/CertificateStore.h"

#include <QString>
#include <QStringList>

#include <array>

class PrintTarget;

// The printed calibration report: one ruled page drawn after the report head.
namespace certprint {

// The lines a text box prints. A text without CR LF of at most 59 characters
// is one line at the box's single-line place; anything else is cut by
// character count into at most boxLines lines (2, 3 or 5). A two-line box
// always prints two lines; the taller boxes stop at a line that leaves at
// most one short line of text.
struct BoxText {
    bool single = false;
    QStringList lines;
};
BoxText SplitBox(const QString &text, int boxLines);

// Everything the page prints, as read from the report window at print time.
struct PageContent {
    std::array<QString, 11> headings;  // the left column's headings (index 5 is printed as two fixed lines)
    std::array<QString, 5> detectorCaptions;
    std::array<QString, 6> resultCaptions;
    QString issueDate, number;
    std::array<QString, 5> detector;   // serial, manufacturer, model, station, user
    std::array<std::array<QString, 6>, 4> gases; // per column: gas, range, concentration, before, after, result
    certstore::Texts texts;
    bool alignLeft = true;
};

// The face of the report's texts: the system's title font, else the
// application's.
QString ReportFace();

// Draws the report on the current page; afterwards the font is the report
// face at 9 pt, not bold, and the pen width 1.
void PrintCertificate(PrintTarget &printer, const PageContent &page);

} // namespace certprint
