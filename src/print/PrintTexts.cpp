/*
 * Formats a serial date for printing, without the time when the serial, rounded to the second,
 * equals its date part.
 */
#include "print/PrintTexts.h"

#include "foundation/modDate.h"

namespace printtext {
QString GeneralDate(double serial)
{
    if (modDate::RoundToSecond(serial) == modDate::DatePart(serial))
        return modDate::Format(serial, QStringLiteral("yyyy/MM/dd"));
    return modDate::Format(serial, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}
} // namespace printtext
