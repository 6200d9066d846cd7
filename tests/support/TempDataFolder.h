#pragma once
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh folder for one test: start folder, data folder, database and image
// files all live below it and vanish with it.
class TempDataFolder {
public:
    TempDataFolder() = default;
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
};
