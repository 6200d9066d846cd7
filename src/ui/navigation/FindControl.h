#pragma once
#include <QObject>
#include <QString>

namespace navcontrols {

// The control named name: root itself or an object below it; nullptr when
// there is none of that type.
template <typename T>
T *Find(QObject *root, const QString &name)
{
    if (root->objectName() == name)
        return qobject_cast<T *>(root);
    return root->findChild<T *>(name);
}

} // namespace navcontrols
