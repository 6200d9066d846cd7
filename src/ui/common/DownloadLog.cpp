/*
 * Writes lines into a QTextEdit log box with one colour each and reads them back with those
 * colours. AppendLogText gives every call a block of its own. Lines therefore returns one entry
 * per block, with the colour taken from the block's first text fragment.
 */
#include "ui/common/DownloadLog.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace DownloadLog {

void AppendLogText(QTextEdit *box, const QString &text, const QColor &colour)
{
    if (!box)
        return;
    QString line = text;
    // CR LF is replaced before a lone CR, because the other order would turn "a\r\nb" into
    // "a\n\nb", an extra empty line.
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    // The box starts with one empty block: the first line goes into it.
    if (!box->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(line, format);
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
}

QList<Line> Lines(const QTextEdit *box)
{
    QList<Line> lines;
    if (!box || box->document()->isEmpty())
        return lines;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        // An empty block has no fragments, so its colour comes from the block's char format, which
        // insertBlock set to the line's colour.
        QColor colour = b.charFormat().foreground().color();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            colour = it.fragment().charFormat().foreground().color();
            break;
        }
        lines.append({b.text(), colour});
    }
    return lines;
}

} // namespace DownloadLog
