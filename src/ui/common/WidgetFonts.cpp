/*
 * Converts between the settings file's font and colour records and Qt's QFont and QColor; each
 * function stands alone and keeps no state.
 */
#include "ui/common/WidgetFonts.h"

#include "platform/widgets/WidgetHelpers.h"

#include <QApplication>

QFont ToQFont(const FontSpec &fs)
{
    return km::MakeFont(fs.Face, fs.Size, fs.Bold, fs.Italic, fs.Underline);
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

QString FontCaption(const FontSpec &fs)
{
    // An empty face falls back to the application font's family, so the caption never starts with
    // a bare "(".
    const QString face = fs.Face.isEmpty() ? QApplication::font().family() : fs.Face;
    return face + QLatin1Char('(') + QString::number(fs.Size) + QLatin1Char(')');
}

QColor ToQColor(quint32 bgr)
{
    // Red sits in the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue; ToBgr packs the
    // same order back.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

quint32 ToBgr(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
