#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

// Texts by number: the string table in English and Japanese, looked up by id,
// with the placeholders ~1..~9 (arguments), ~0 (empty), ~C (CR LF) and ~T (tab)
// expanded. An id the table lacks gives an empty text and a debug line.
namespace modMain {

enum class Language { System, English, Japanese };

// Tests choose the language; System follows the platform's language.
void SetLanguage(Language lang);
Language LanguageInUse();

QString ResTextList(int id, const QVariantList &args);
QString ResTextForModelList(int id, const QString &model, const QVariantList &args);

// True when the table has a text for the id in the language in use.
bool HasText(int id);

template <typename... Args>
QString ResText(int id, const Args &...args)
{
    return ResTextList(id, QVariantList{QVariant::fromValue(args)...});
}

template <typename... Args>
QString ResTextForModel(int id, const QString &model, const Args &...args)
{
    return ResTextForModelList(id, model, QVariantList{QVariant::fromValue(args)...});
}

} // namespace modMain
