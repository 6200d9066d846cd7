#pragma once
#include <QChar>
#include <QString>

// Answers about the user's system that the program asks of the platform:
// regional number and date settings, new unique ids and the system version.
namespace km {

// The decimal separator of the user's number format (QLocale's default).
QChar DecimalSeparator();

// The user's calendar type as a number: 1 is the Gregorian calendar, 3 the
// Japanese era calendar. This platform always answers Gregorian.
int CalendarType();

// The user's short date pattern (QLocale's short format).
QString ShortDateFormat();

// A new unique id as text: five groups of 8, 4, 4, 4 and 12 lower-case
// hexadecimal digits joined by "-" (36 characters).
QString NewGuidText();

// The operating system's version record as far as the program asks for it.
// A Linux system answers as a later system of the NT family, which maps to no
// kind of the old table.
struct OsVersionInfo {
    int platformId;
    int major;
    int minor;
};
OsVersionInfo OsVersion();

} // namespace km
