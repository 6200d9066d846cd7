#include "foundation/ProgramSettings.h"

ProgramSettings &Settings()
{
    static ProgramSettings s;
    return s;
}
