/*
 * Looks texts up by id in the string table and picks the English or Japanese column by the
 * language in use. It then expands the "~" placeholders, formatting each argument by its variant
 * type, and can put a model name in place of kTextModel. The chain is ResText → ResTextList →
 * TableText → FindEntry, then ExpandText → ArgumentText. The chosen language is the global g_lang,
 * which stays System until SetLanguage changes it.
 */
#include "foundation/ResText.h"

#include "foundation/modDate.h"

#include "foundation/StringTable.h"
#include "foundation/modNumber.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcResText, "km.restext")

namespace modMain {

namespace {
Language g_lang = Language::System;

const StringEntry *FindEntry(int id)
{
    const auto table = StringTable();
    // The binary search holds only while the table stays sorted by ascending id; lower_bound may
    // land on a larger id, which the next test rejects.
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const StringEntry &e, int key) { return int(e.id) < key; });
    if (it == table.end() || int(it->id) != id)
        return nullptr;
    return &*it;
}

// Texts carry the model they were written for; other models are put in by
// ResTextForModel, except the sister model whose texts read the same.
const QString kTextModel = QStringLiteral("KM-7160");
const QString kKeepModel = QStringLiteral("KM-7180");
} // namespace

void SetLanguage(Language lang)
{
    g_lang = lang;
}

Language LanguageInUse()
{
    // System is resolved again on every call, so a change of the platform language shows at once.
    if (g_lang != Language::System)
        return g_lang;
    return QLocale::system().language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

QString TableText(int id, Language lang)
{
    const StringEntry *e = FindEntry(id);
    if (!e)
        return {};
    if (lang == Language::System)
        lang = LanguageInUse();
    const char *text = lang == Language::Japanese ? e->japanese : e->english;
    // A null pointer gives a null QString, which lets HasText and ResTextList tell a missing text
    // from one that is merely empty.
    return text ? QString::fromUtf8(text) : QString();
}

bool HasText(int id)
{
    return !TableText(id, LanguageInUse()).isNull();
}

QString ArgumentText(const QVariant &arg)
{
    // A null or invalid argument gives an empty text rather than the "0" or "false" a conversion
    // would produce.
    if (!arg.isValid() || arg.isNull())
        return {};
    switch (arg.typeId()) {
    case QMetaType::Float:
        return modNumber::SingleText(arg.toFloat());
    case QMetaType::Double:
        // Fifteen significant digits keep a double readable: 0.1 shows as "0.1", not its longer
        // binary expansion.
        return QString::number(arg.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return arg.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        // A date in a text is shown the one way every text of the program shows it.
        return modDate::GeneralDate(modDate::FromDateTime(arg.toDateTime()));
    case QMetaType::QDate:
        return arg.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QTime:
        return arg.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return arg.toString();
    }
}

QString ExpandText(const QString &text, const QVariantList &args)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('~')) {
            out += ch;
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone "~" at the very end is dropped
        const QChar code = text.at(++i);
        if (code >= QLatin1Char('1') && code <= QLatin1Char('9')) {
            const int n = code.digitValue();
            // A number beyond the argument count expands to nothing: "~3" with two arguments gives
            // an empty piece.
            if (n <= args.size())
                out += ArgumentText(args.at(n - 1));
        } else if (code == QLatin1Char('C') || code == QLatin1Char('c')) {
            out += QLatin1String("\r\n");
        } else if (code == QLatin1Char('T') || code == QLatin1Char('t')) {
            out += QLatin1Char('\t');
        }
        // "~0" and "~" with any other character give nothing.
    }
    return out;
}

QString ResTextList(int id, const QVariantList &args)
{
    const QString text = TableText(id, LanguageInUse());
    // A null text means a missing id or no text in that language; an empty table text still goes
    // through expansion.
    if (text.isNull()) {
        qCDebug(lcResText) << "text id missing from the table:" << id;
        return {};
    }
    return ExpandText(text, args);
}

QString ResTextForModelList(int id, const QString &model, const QVariantList &args)
{
    QString text = ResTextList(id, args);
    // The replacement runs after expansion, so a model name inside an argument is replaced too;
    // for kKeepModel the text is left as it is.
    if (text.contains(kTextModel) && model != kKeepModel)
        text.replace(kTextModel, model);
    return text;
}

QString ProgramTitle()
{
    return ResText(5001) + QStringLiteral(" [P.No.73918]");
}

} // namespace modMain
