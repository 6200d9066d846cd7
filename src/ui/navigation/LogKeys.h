#pragma once
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

// The key grammar of the log tree's nodes and the log list's items: a prefix,
// one blank and a one-character kind code (case-sensitive: "a" is a bar-hole
// log, "A" the alarm-trend folder). What a node or item stands for is read
// from its key alone.
namespace logkeys {

enum class CodeClass { None, Grouping, Folder, Log };

// One stored log kind: its Log_head.Types, the code of its folder in the
// tree, the text id of the folder's caption, the code of its items in the
// list and the icon of those items.
struct Kind {
    qint32 types;
    QChar folderCode;
    int folderTextId;
    QChar itemCode;
    const char *icon; // Interval trends pick theirs by Sampling (ItemIcon)
};

// Every kind, in the order in which the folders stand below a month node.
const QList<Kind> &Kinds();
const Kind *KindByTypes(qint32 types);
// Whether the tree shows logs of the kind: power events only with the
// switch that shows them.
bool Listed(const Kind &kind, bool powerEvents);
// A condition on Types that holds for the kinds the tree shows, its values
// appended to the bound values.
QString ListedTypesTerm(bool powerEvents, QVariantList &values);
const Kind *KindByFolderCode(const QString &code);
const Kind *KindByItemCode(const QString &code);

// The code of a key (the text after its last blank) and its prefix (the key
// without its last two characters; empty below 3 characters).
QString Code(const QString &key);
QString Prefix(const QString &key);
CodeClass Classify(const QString &code);

// The log number of a stored-log key: its prefix as a plain decimal integer;
// nothing when the prefix is anything else.
std::optional<qint64> LogNumber(const QString &key);

// Types of a log item code ("Q" included); 0 for any other code.
qint32 ItemTypes(const QString &code);

// The icon of a stored log: interval trends by Sampling 0..2 ("Interval0".. );
// empty when an interval trend's Sampling is anything else.
QString ItemIcon(const Kind &kind, qint32 sampling);

// Keys of the model nodes and of the children of a node.
QString ModelKey(int position); // position from 1: "0 #" for the first model
QString FolderKey(const QString &monthPrefix, QChar folderCode);

} // namespace logkeys
