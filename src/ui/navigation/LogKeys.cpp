/*
 * Maps the one-character code at the end of a tree or list key to a stored log kind, using a fixed
 * table that is searched linearly. Code and Prefix split a key at its end. Classify tries the
 * grouping codes, then the folder codes, then the item codes. LogNumber and ItemTypes turn a log
 * item's key back into the Log_head number and Types that the selection needs.
 */
#include "ui/navigation/LogKeys.h"

#include "foundation/modUtilities.h"

#include <QList>

namespace logkeys {

const QList<Kind> &Kinds()
{
    // Types 7 is the power-event kind, the only one Listed hides without the switch. Folder codes,
    // item codes and the grouping codes "#STUM" share no character.
    static const QList<Kind> kinds{
        {1, u'I', 5624, u'G', "Interval"},     {9, u'J', 5677, u'a', "Barhole"},
        {10, u'N', 5678, u'b', "BumpTest"},    {11, u'O', 5679, u'c', "SnapShot"},
        {13, u'Y', 5720, u'd', "Leak"},        {2, u'A', 5625, u'K', "Alarm0"},
        {3, u'D', 5673, u'H', "History"},      {5, u'E', 5627, u'V', "AEvent"},
        {6, u'B', 5628, u'W', "TEvent"},       {7, u'R', 5629, u'P', "PEvent"},
        {8, u'X', 5630, u'Q', "Change"},
    };
    return kinds;
}

const Kind *KindByTypes(qint32 types)
{
    for (const Kind &k : Kinds())
        if (k.types == types)
            return &k;
    return nullptr;
}

bool Listed(const Kind &kind, bool powerEvents)
{
    return kind.types != 7 || powerEvents;
}

QString ListedTypesTerm(bool powerEvents, QVariantList &values)
{
    QStringList marks;
    for (const Kind &k : Kinds())
        if (Listed(k, powerEvents)) {
            // One placeholder per listed kind, with its Types appended in the same order. Without
            // power events this gives ten "?" and every Types but 7.
            marks << QStringLiteral("?");
            values << k.types;
        }
    return QStringLiteral("Types IN (%1)").arg(marks.join(QStringLiteral(", ")));
}

const Kind *KindByFolderCode(const QString &code)
{
    // An empty or longer code matches nothing.
    if (code.size() != 1)
        return nullptr;
    for (const Kind &k : Kinds())
        if (k.folderCode == code.at(0))
            return &k;
    return nullptr;
}

const Kind *KindByItemCode(const QString &code)
{
    if (code.size() != 1)
        return nullptr;
    for (const Kind &k : Kinds())
        if (k.itemCode == code.at(0))
            return &k;
    return nullptr;
}

QString Code(const QString &key)
{
    return modMain::LastWord(key);
}

QString Prefix(const QString &key)
{
    return modMain::DropLastTwo(key);
}

CodeClass Classify(const QString &code)
{
    if (code.size() != 1)
        return CodeClass::None;
    if (QStringLiteral("#STUM").contains(code.at(0)))
        return CodeClass::Grouping;
    if (KindByFolderCode(code))
        return CodeClass::Folder;
    if (KindByItemCode(code))
        return CodeClass::Log;
    return CodeClass::None;
}

std::optional<qint64> LogNumber(const QString &key)
{
    // For "1234 c" the prefix "1234" gives 1234. "-5 c", "1 2 c" or a prefix beyond the qint64
    // range give nothing.
    const QString prefix = Prefix(key);
    // Digits only: no sign, no blanks, nothing the conversion would forgive.
    if (prefix.isEmpty() || !modMain::IsDigitsOnly(prefix))
        return std::nullopt;
    bool ok = false;
    const qint64 n = prefix.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

qint32 ItemTypes(const QString &code)
{
    const Kind *k = KindByItemCode(code);
    return k ? k->types : 0;
}

QString ItemIcon(const Kind &kind, qint32 sampling)
{
    // Sampling 1 gives "Interval1". An empty result makes the folder list skip the row.
    if (kind.types == 1) {
        if (sampling < 0 || sampling > 2)
            return {};
        return QStringLiteral("Interval%1").arg(sampling);
    }
    return QString::fromLatin1(kind.icon);
}

QString ModelKey(int position)
{
    // Position 1 gives "0 #", which Classify reads as Grouping by its "#" code.
    return QString::number(position - 1) + QStringLiteral(" #");
}

QString FolderKey(const QString &monthPrefix, QChar folderCode)
{
    return monthPrefix + QLatin1Char(' ') + folderCode;
}

} // namespace logkeys
