#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates are day serials: days since 1899-12-30 as the whole part, the time of
// day as the fraction, whole seconds. This module is the one place that turns
// them into QDateTime and text. No time-zone conversion is ever applied: a
// serial is the detector's local wall-clock time.
namespace modDate {

inline constexpr double EmptyImageDate = 2.0;    // 1900-01-01 00:00:00, "no date" in image records
inline constexpr double NotSetDate = -101.0;     // "not set" in the instrument object

// Serial of a calendar date and time; seconds are whole.
double MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Like MakeDate, but the fields may overflow and carry (month 13 is January of
// the next year, day 0 is the last day of the previous month, second 60 is the
// next minute), as a date built field by field from detector bytes does.
double MakeDateCarry(int year, int month, int day, int hour, int minute, int second);

// Takes the date and time fields as they stand, whatever their time zone tag.
double FromDateTime(const QDateTime &dt);
// The result is tagged UTC so that no zone rules touch the fields; invalid
// for a serial that is no number or lies a billion days or more away.
QDateTime ToDateTime(double serial);

// The serial rounded to whole seconds.
double RoundToSecond(double serial);

// The date part (midnight) of a serial.
double DatePart(double serial);

// Fixed-pattern formatting with QDateTime patterns ("yyyy/MM/dd HH:mm:ss").
QString Format(double serial, const QString &pattern);

// The "General Date" text: the locale's short date, a blank and its long
// time (without a zone name); the date alone when the time of day is exactly
// 00:00:00. The program's locale (QLocale(), the user's unless a test sets
// another) unless one is given.
QString GeneralDate(double serial);
QString GeneralDate(double serial, const QLocale &locale);
// The date part of a serial in the locale's short date form: what
// GeneralDate shows before its time.
QString ShortDate(double serial);
QString ShortDate(double serial, const QLocale &locale);

// The current local date and time as a serial (through the injectable clock).
double Now();

// Seconds between two serials (b - a), rounded to whole seconds.
qint64 SecondsBetween(double a, double b);
// a plus n seconds.
double AddSeconds(double serial, qint64 seconds);

} // namespace modDate
