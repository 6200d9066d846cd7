#pragma once
#include <QString>
#include <QtGlobal>

// When something with an interval in days (a calibration, a bump test, the
// last download) falls due, and how that is shown. Every call reads the clock
// anew and the due-soon threshold LimitDays of the settings.
namespace modDueDate {

enum DueState : qint16 { InTime = 0, DueSoon = 1, Overdue = 2 };

// Colours with red in the low byte; 0 is no colour of its own.
inline constexpr quint32 OverdueColor = 0x0000FF;  // RGB(255,0,0)
inline constexpr quint32 DueSoonColor = 0x0080FF;  // RGB(255,128,0)

// A date strictly after 0 in the year 2000 or later; anything else is no date.
bool IsValidDate(double date);

// The cell colour: 0 when not enabled or no date; overdue when the due date
// has passed or the date lies in the future; due soon when fewer whole days
// than LimitDays remain; else 0.
quint32 GetDueColor(double date, qint16 limit, bool enabled);
// "Now" when overdue as above, else "Remaining N Day" with the days left;
// empty for no date.
QString GetDueText(double date, qint16 limit);
// The general date text of a valid date; empty for no date.
QString FormatDateCell(double date);
// Overdue when the due date has passed, due soon when fewer days than
// LimitDays remain, else in time. No validity or future-date test: the
// caller decides when to ask.
qint16 GetDueState(double date, qint16 limit);

// Whole days left until date + limit days (half to even), when that lies
// ahead of now; -1 when it has passed.
qint16 DaysRemaining(double date, qint16 limit);

} // namespace modDueDate
