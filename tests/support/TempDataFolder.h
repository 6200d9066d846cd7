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

// A fresh folder that is the working folder (the program's start folder)
// while the object lives.
class InStartFolder {
public:
    InStartFolder() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~InStartFolder() { QDir::setCurrent(m_old); }
    InStartFolder(const InStartFolder &) = delete;
    InStartFolder &operator=(const InStartFolder &) = delete;
    QString file(const QString &name) const { return m_dir.file(name); }

private:
    TempDataFolder m_dir;
    QString m_old;
};
