#pragma once
#include <QColor>
#include <QList>
#include <QString>

class QTextEdit;

// The coloured download log box: every line the program writes there goes
// through AppendLogText, one colour per line.
namespace DownloadLog {

// The fixed line colours.
inline const QColor Step{0, 192, 0};         // a step began or completed
inline const QColor Failed{255, 0, 0};       // failed, cancelled, no detector
inline const QColor Passed{0, 0, 192};       // texts passed on by the link
inline const QColor Connected{0, 0, 255};    // connection made
inline const QColor NoData{192, 64, 64};     // an import found no log
inline const QColor AutoStart{128, 32, 0};   // start of an automatic run
inline const QColor AutoResult{32, 128, 0};  // result of an automatic run

// Appends the text and a line break at the end of the box, in the colour.
// A text ending in a line break therefore leaves an empty line after it.
void AppendLogText(QTextEdit *box, const QString &text, const QColor &colour);

// The box's lines with the colour of each (an empty line keeps the colour it
// was written in).
struct Line {
    QString text;
    QColor colour;
};
QList<Line> Lines(const QTextEdit *box);

} // namespace DownloadLog
