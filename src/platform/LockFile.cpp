#include "platform/LockFile.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace km {

namespace {

QString errnoText(const char *what, int err)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(err)));
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

LockFile::~LockFile()
{
    release(false);
}

LockFile::Result LockFile::acquire(const QString &path, const QString &computer, const QString &user)
{
    release(false);
    m_path = path;
    m_holderComputer.clear();
    m_holderUser.clear();
    m_error.clear();
    const QByteArray native = QFile::encodeName(path);
    // A holder that ends removes the file while it still holds the lock; a
    // lock taken on such a removed file is worthless, so look again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Never O_TRUNC: the file may belong to a running holder. Never
        // through a link: one named like the lock file in a shared folder
        // would have this program write into whatever it points to. Readable
        // and writable by all before the umask, so another account that
        // shares the folder can take over a lock left behind.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) {
            const int err = errno;
            m_error = err == ELOOP ? QStringLiteral("it is a symbolic link, not a file") : errnoText("open", err);
            return Result::Failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            m_error = QStringLiteral("it is not a regular file");
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                readHolder();
                return Result::HeldByOther;
            }
            m_error = errnoText("lock", err);
            return Result::Failed;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || ::lstat(native.constData(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        const QByteArray names = computer.toUtf8() + "\r\n" + user.toUtf8() + "\r\n";
        if (::ftruncate(fd, 0) != 0 || !writeAll(fd, names)) {
            m_error = errnoText("write", errno);
            ::close(fd);
            return Result::Failed;
        }
        ::fsync(fd);
        m_fd = fd;
        return Result::Held;
    }
    m_error = QStringLiteral("the lock file keeps being replaced");
    return Result::Failed;
}

void LockFile::release(bool removeFile)
{
    if (m_fd < 0)
        return;
    if (removeFile)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

void LockFile::readHolder()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = f.read(4096).split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // what follows the last line end
    if (lines.size() < 2)
        return;
    m_holderComputer = QString::fromUtf8(lines.at(0)).remove(QLatin1Char('\r'));
    m_holderUser = QString::fromUtf8(lines.at(1)).remove(QLatin1Char('\r'));
}

QString LockFile::ComputerName()
{
    return QSysInfo::machineHostName();
}

QString LockFile::UserName()
{
    for (const char *var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return v;
    }
    // A session without those variables (a service, a cron job) still has an account.
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

} // namespace km
