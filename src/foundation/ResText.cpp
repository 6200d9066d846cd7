#include "foundation/ResText.h"

#include <QLocale>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcResText, "km.restext")

// The string table itself is filled in StringTable.cpp; until then every id is
// missing and gives an empty text.
namespace modMain {

namespace {
Language g_lang = Language::System;
}

void SetLanguage(Language lang)
{
    g_lang = lang;
}

Language LanguageInUse()
{
    if (g_lang != Language::System)
        return g_lang;
    return QLocale::system().language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

bool HasText(int)
{
    return false;
}

QString ResTextList(int id, const QVariantList &)
{
    qCDebug(lcResText) << "text id missing from the table:" << id;
    return {};
}

QString ResTextForModelList(int id, const QString &, const QVariantList &args)
{
    return ResTextList(id, args);
}

} // namespace modMain
