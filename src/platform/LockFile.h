#pragma once
#include <QString>

namespace km {

// The lock file beside the database. It is held with an exclusive advisory
// lock on a descriptor kept open for the whole run; the holder's names are
// written only once the lock is taken, so a second program that fails to take
// it never empties the holder's file and can still read who holds it.
class LockFile {
public:
    enum class Result {
        Held,        // the lock is ours; the file holds our names
        HeldByOther, // another program holds it; see holderComputer/holderUser
        Failed       // the file cannot be opened or locked; see errorText
    };

    LockFile() = default;
    ~LockFile(); // closes the descriptor; the file stays
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Takes the lock on path and writes the two name lines (CR LF ended).
    Result acquire(const QString &path, const QString &computer, const QString &user);
    // Closes the descriptor; with removeFile the file is deleted first, while
    // the lock is still held.
    void release(bool removeFile);

    bool isHeld() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // The names found in the file of another holder; both empty when the file
    // could not be read or holds fewer than two lines.
    QString holderComputer() const { return m_holderComputer; }
    QString holderUser() const { return m_holderUser; }
    QString errorText() const { return m_error; }

    // The names this program writes: the host name and the login name.
    static QString ComputerName();
    static QString UserName();

private:
    void readHolder();

    int m_fd = -1;
    QString m_path;
    QString m_holderComputer;
    QString m_holderUser;
    QString m_error;
};

} // namespace km
