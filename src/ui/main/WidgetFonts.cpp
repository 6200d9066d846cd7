/*
 * Converts the stored font and colour forms to QFont and QColor and back, and builds a font
 * caption of the form face(size).
 */
#include "ui/main/WidgetFonts.h"

#include <QApplication>

QFont ToQFont(const FontSpec &spec)
{
    // Starting from the application font means an empty face, or a size of zero or less, keeps the
    // application's family or size.
    QFont f = QApplication::font();
    if (!spec.Face.isEmpty())
        f.setFamily(spec.Face);
    if (spec.Size > 0)
        f.setPointSizeF(spec.Size);
    f.setBold(spec.Bold);
    f.setItalic(spec.Italic);
    f.setUnderline(spec.Underline);
    return f;
}

FontSpec ToFontSpec(const QFont &font)
{
    FontSpec s;
    s.Face = font.family();
    s.Size = font.pointSizeF();
    s.Bold = font.bold();
    s.Italic = font.italic();
    s.Underline = font.underline();
    return s;
}

QString FontCaption(const FontSpec &spec)
{
    const QString face = spec.Face.isEmpty() ? QApplication::font().family() : spec.Face;
    return face + QLatin1Char('(') + QString::number(spec.Size) + QLatin1Char(')');
}

QColor ToQColor(quint32 bgr)
{
    // The low byte is red and the third byte is blue, so 0x0000FF gives pure red.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

quint32 ToBgr(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
