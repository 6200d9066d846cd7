#pragma once
#include "foundation/ProgramSettings.h"

#include <QColor>
#include <QFont>

// The settings file keeps fonts and colours in its own terms; these turn them
// into Qt's and back.
QFont ToQFont(const FontSpec &fs);
FontSpec ToFontSpec(const QFont &font);
// "Arial(9)", "Arial(10.5)": the caption of the font button.
QString FontCaption(const FontSpec &fs);
// Colours are kept with red in the low byte, then green, then blue.
QColor ToQColor(quint32 bgr);
quint32 ToBgr(const QColor &c);
