#pragma once
#include <QIcon>
#include <QString>

// The small pictures of the log tree and the log list (the image list
// "imgSmallIcon"), drawn here: the model, the closed and open folder and one
// picture per stored log kind. An unknown key gives a null icon.
namespace logicons {

QIcon SmallIcon(const QString &key);
// The closed folder, shown open while its node or item is selected.
QIcon FolderIcon();

} // namespace logicons
