#pragma once
#include <QList>
#include <QTest>
#include <QTreeWidget>

// The log tree and list as a user works them.
namespace treeclicks {

// A click on the item, scrolled into view first.
inline void Click(QTreeWidget *t, QTreeWidgetItem *it)
{
    t->scrollToItem(it);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(it).center());
}

// Every leaf under n, each branch opened on the way.
inline void Leaves(QTreeWidgetItem *n, QList<QTreeWidgetItem *> &out)
{
    n->setExpanded(true); // a branch gets its items when opened
    if (n->childCount() == 0)
        out << n;
    for (int i = 0; i < n->childCount(); ++i)
        Leaves(n->child(i), out);
}

} // namespace treeclicks
