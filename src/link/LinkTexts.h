#pragma once
#include "foundation/ResText.h"

#include <QString>
#include <QVariantList>

// Texts of the link by number. The string table supplies them; until it has
// an id, the English text given here is expanded the same way, so the serial
// log never gets an empty line where a frame or event belongs.
namespace LinkTexts {

// Now in the general date format of the serial log.
QString NowText();
// Time since startMs (monotonic milliseconds of the clock) as "HH:NN:SS".
QString ElapsedText(qint64 startMs);

QString Expand(int id, const char *english, const QVariantList &args);

template <typename... Args>
QString Text(int id, const char *english, const Args &...args)
{
    return Expand(id, english, QVariantList{QVariant::fromValue(args)...});
}

} // namespace LinkTexts
