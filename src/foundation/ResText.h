#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

// Texts by number: the string table in English and Japanese, looked up by id,
// with the placeholders ~1..~9 (arguments), ~0 (empty), ~C (CR LF) and ~T (tab)
// expanded. An id the table lacks gives an empty text and a debug line.
namespace modMain {

enum class Language { System, English, Japanese };

// Tests choose the language; System follows the platform's language
// (Japanese where the system language is Japanese, English otherwise).
void SetLanguage(Language lang);
Language LanguageInUse();

QString ResTextList(int id, const QVariantList &args);
QString ResTextForModelList(int id, const QString &model, const QVariantList &args);

// The title of the program's windows: text 5001 and the part number.
QString ProgramTitle();

// True when the table has a text for the id in the language in use.
bool HasText(int id);

// The raw table text of an id in a language (placeholders not expanded);
// a null QString when the table lacks it.
QString TableText(int id, Language lang);

// Expands the placeholders of a text: "~1".."~9" the argument (empty when
// missing), "~0" empty, "~C"/"~c" CR LF, "~T"/"~t" tab, "~" and any other
// character dropped together. An inserted argument is not expanded again.
QString ExpandText(const QString &text, const QVariantList &args);

// The ordinary text of an argument: a float with at most 7 significant digits,
// a date-time as "yyyy/MM/dd HH:mm:ss", a Boolean as "True"/"False".
QString ArgumentText(const QVariant &arg);

namespace detail {
inline QVariant ArgVariant(const char *s) { return QString::fromUtf8(s); }
inline QVariant ArgVariant(const QString &s) { return s; }
inline QVariant ArgVariant(QLatin1String s) { return QString(s); }
inline QVariant ArgVariant(QStringView s) { return s.toString(); }
inline QVariant ArgVariant(const QVariant &v) { return v; }
template <typename T>
QVariant ArgVariant(const T &v)
{
    return QVariant::fromValue(v);
}
} // namespace detail

template <typename... Args>
QString ResText(int id, const Args &...args)
{
    return ResTextList(id, QVariantList{detail::ArgVariant(args)...});
}

template <typename... Args>
QString ResTextForModel(int id, const QString &model, const Args &...args)
{
    return ResTextForModelList(id, model, QVariantList{detail::ArgVariant(args)...});
}

} // namespace modMain
