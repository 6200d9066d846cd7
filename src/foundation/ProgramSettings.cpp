/*
 * Gives the one settings object, built on first call, and clamps print widths.
 */
#include "foundation/ProgramSettings.h"

ProgramSettings &Settings()
{
    static ProgramSettings s;
    return s;
}

float UsablePrintWidth(float width)
{
    return width < 1 || width > 100 ? 1.0f : width;
}
