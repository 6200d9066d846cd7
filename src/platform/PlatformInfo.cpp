/*
 * Answers platform questions from QLocale and QUuid, with fixed values for the calendar and system
 * version.
 */
#include "platform/PlatformInfo.h"

#include <QLocale>
#include <QUuid>

namespace km {

QChar DecimalSeparator()
{
    const QString p = QLocale().decimalPoint();
    // An empty separator falls back to '.'; a longer one keeps only its first character.
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

int CalendarType()
{
    return 1;
}

QString ShortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

OsVersionInfo OsVersion()
{
    return {2, 10, 0};
}

} // namespace km
