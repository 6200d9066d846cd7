#include "link/LinkTexts.h"

#include "platform/Clock.h"

#include <QLocale>

namespace LinkTexts {

QString NowText() { return QLocale().toString(km::Clock::instance().now(), QLocale::ShortFormat); }

QString ElapsedText(qint64 startMs)
{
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
    const QString src = QString::fromLatin1(english);
    QString out;
    for (qsizetype i = 0; i < src.size(); ++i) {
        const QChar c = src.at(i);
        if (c != QLatin1Char('~') || i + 1 >= src.size()) {
            out += c;
            continue;
        }
        const QChar n = src.at(++i);
        if (n.isDigit() && n != QLatin1Char('0')) {
            const int k = n.digitValue() - 1;
            if (k < args.size())
                out += args.at(k).toString();
        } else if (n.toLower() == QLatin1Char('c')) {
            out += QStringLiteral("\r\n");
        } else if (n.toLower() == QLatin1Char('t')) {
            out += QLatin1Char('\t');
        }
    }
    return out;
}

} // namespace LinkTexts
