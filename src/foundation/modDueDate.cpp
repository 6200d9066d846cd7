/*
 * Works out due status from a date plus an interval in days against modDate::Now, comparing to the
 * whole second. DaysRemaining feeds GetDueColor, GetDueText and GetDueState, which also compare
 * the days left with Settings().LimitDays. A limit is added straight to the serial as whole days.
 */
#include "foundation/modDueDate.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"

#include <cmath>
#include <limits>

namespace modDueDate {

namespace {
// The due date has passed when it lies before now by at least a second; a
// due date equal to now to the second is not yet overdue.
bool Passed(double dueDate, double now)
{
    // Positive means now lies at least one second after the due date.
    return modDate::SecondsBetween(dueDate, now) > 0;
}
} // namespace

bool IsValidDate(double date)
{
    // The year test rejects early serials such as EmptyImageDate, 2.0, which is 1900-01-01.
    return date > 0 && modDate::ToDateTime(date).date().year() >= 2000;
}

qint16 DaysRemaining(double date, qint16 limit)
{
    const double now = modDate::Now();
    const double due = date + limit;
    if (Passed(due, now))
        return -1;
    // nearbyint rounds half to even by default: 36 hours left gives 2 days, and 60 hours also
    // gives 2.
    const double days = std::nearbyint(double(modDate::SecondsBetween(now, due)) / 86400.0);
    // Clamped so that a far due date cannot overflow qint16.
    return qint16(qMin(days, double(std::numeric_limits<qint16>::max())));
}

quint32 GetDueColor(double date, qint16 limit, bool enabled)
{
    if (!enabled || !IsValidDate(date))
        return 0;
    const qint16 left = DaysRemaining(date, limit);
    // Passed(now, date) is true when date lies a second or more after now, which is treated as
    // overdue.
    if (left < 0 || Passed(modDate::Now(), date))
        return OverdueColor;
    // With LimitDays 0 nothing is ever due soon, since left is at least 0 here.
    if (left < Settings().LimitDays)
        return DueSoonColor;
    return 0;
}

QString GetDueText(double date, qint16 limit)
{
    if (!IsValidDate(date))
        return QString();
    const qint16 left = DaysRemaining(date, limit);
    if (left < 0 || Passed(modDate::Now(), date))
        return modMain::ResText(5637);
    return modMain::ResText(5638, QString::number(left));
}

QString FormatDateCell(double date)
{
    return IsValidDate(date) ? modDate::GeneralDate(date) : QString();
}

qint16 GetDueState(double date, qint16 limit)
{
    // Unlike GetDueColor, this has no validity or future-date test.
    const qint16 left = DaysRemaining(date, limit);
    if (left < 0)
        return Overdue;
    return left < Settings().LimitDays ? DueSoon : InTime;
}

} // namespace modDueDate
