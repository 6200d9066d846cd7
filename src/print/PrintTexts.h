#pragma once
#include <QString>

namespace printtext {
// A date and time in the general form of the user's locale; the date alone
// when it has no time of day.
QString GeneralDate(double serial);
} // namespace printtext
