/*
 * Formats log time stamps from the shared clock and expands numbered texts, taking the string
 * table's text when it has the id and the given English text otherwise.
 */
#include "link/LinkTexts.h"

#include "platform/Clock.h"

#include <QLocale>

namespace LinkTexts {

QString NowText() { return QLocale().toString(km::Clock::instance().now(), QLocale::ShortFormat); }

QString ElapsedText(qint64 startMs)
{
    // Whole seconds from the monotonic clock, so 3725 s gives "01:02:05".
    const qint64 s = (km::Clock::instance().monotonicMs() - startMs) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString Expand(int id, const char *english, const QVariantList &args)
{
    if (modMain::HasText(id))
        return modMain::ResTextList(id, args);
    return modMain::ExpandText(QString::fromLatin1(english), args);
}

} // namespace LinkTexts
