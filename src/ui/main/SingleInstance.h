#pragma once
#include <QString>

#include <memory>

class QLockFile;

// Refuses a second running copy of the program for the same user. The lock
// lives in the user's own runtime folder, so another user cannot block it; a
// lock left by a copy that died is taken over.
class SingleInstance {
public:
    // folder: where the lock lies; empty means the user's runtime folder.
    explicit SingleInstance(const QString &folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process is now the one running copy.
    bool TryAcquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
