#pragma once

#include <QAbstractButton>
#include <QTest>

// The ways a user or the program changes a check box or an option button:
// a page must follow each of them alike.
namespace buttonways {

enum How { MouseClick, SpaceKey, Toggle, SetChecked, Count };

// Never null, even for a value outside the table: the optimizer checks every
// path into a "%s" of a test row's name.
inline const char *Name(int how)
{
    switch (how) {
    case MouseClick: return "click";
    case SpaceKey: return "space";
    case Toggle: return "toggle()";
    case SetChecked: return "setChecked()";
    default: return "?";
    }
}

// The rows of a test table, one per way, in the column "how".
inline void AddRows()
{
    QTest::addColumn<int>("how");
    for (int how = 0; how < Count; ++how)
        QTest::addRow("%s", Name(how)) << how;
}

// Changes the state of an enabled button once: setChecked() sets the
// opposite of what the button shows.
inline void Change(QAbstractButton *button, int how)
{
    switch (how) {
    case MouseClick: QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2)); break;
    case SpaceKey:
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case Toggle: button->toggle(); break;
    default: button->setChecked(!button->isChecked()); break;
    }
}

} // namespace buttonways
