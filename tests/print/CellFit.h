#pragma once
#include "print/PrintCells.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

// The width of a drawn cell's text in twips, measured afresh on a printer of
// the resolution the print jobs use.
inline double DrawnTwips(const printcells::DrawnCell &c)
{
    static QPrinter printer(QPrinter::HighResolution);
    const QFontMetricsF fm(c.font, &printer);
    return fm.horizontalAdvance(c.text) * 1440.0 / printer.logicalDpiX();
}

// A text with a digit in it: a number, a date or a reading, never to be cut.
inline bool IsNumberText(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The drawn texts that leave their cell, fall below the smallest size (a
// smaller one for numbers), lost part of their text without an ellipsis, or
// are numbers that lost any part, one description each.
inline QStringList Misfits(const QList<printcells::DrawnCell> &cells)
{
    constexpr double slack = 1; // twips of rounding
    QStringList bad;
    for (const printcells::DrawnCell &c : cells) {
        const double w = DrawnTwips(c);
        const bool number = IsNumberText(c.whole);
        QStringList why;
        if (c.x < c.left - slack || c.x + w > c.right + slack)
            why << QStringLiteral("runs from %1 to %2 in the cell %3..%4").arg(c.x).arg(c.x + w).arg(c.left).arg(c.right);
        if (c.font.pointSizeF() < (number ? printcells::SmallestWholePoints : printcells::SmallestPoints) - 1e-6)
            why << QStringLiteral("at %1 pt").arg(c.font.pointSizeF());
        if (number && c.text != c.whole)
            why << QStringLiteral("a number cut to \"%1\"").arg(c.text);
        else if (c.text != c.whole && !c.text.endsWith(QChar(0x2026)))
            why << QStringLiteral("cut to \"%1\" without an ellipsis").arg(c.text);
        if (!why.isEmpty())
            bad << QStringLiteral("\"%1\" on page %2: %3").arg(c.whole).arg(c.page).arg(why.join(QStringLiteral(", ")));
    }
    return bad;
}
