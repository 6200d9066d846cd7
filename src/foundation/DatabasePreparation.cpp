#include "foundation/DatabasePreparation.h"

#include "foundation/DatabaseSchema.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/LockFile.h"
#include "platform/MessageSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcPrepare, "km.prepare")

namespace modMain {

namespace {

struct DatabaseState {
    QString databasePath;
    QString dataFolder;
    QString certificateGuid;
    QString problem;
    bool available = false;
    km::LockFile lock;
};

DatabaseState &state()
{
    static DatabaseState s;
    return s;
}

void showMessage(const QString &text)
{
    km::Messages().show(text, QCoreApplication::applicationName(), km::MsgButtons::Ok, km::MsgIcon::Critical);
}

// what and database by value: they may be fields of the state cleared here.
// database: the database file that cannot be used because of what (what
// could not be created; empty: the file itself cannot be read as a
// database); cause: the system's reason.
PrepareResult unavailable(const QString what, const QString database, const QString &cause)
{
    DatabaseState &s = state();
    s.available = false;
    s.databasePath.clear();
    s.dataFolder.clear();
    s.problem = QStringLiteral("The database file %1 cannot be used: %2").arg(QDir::toNativeSeparators(database), cause);
    showMessage(what.isEmpty() ? s.problem
                               : QStringLiteral("%1 cannot be created. The log database cannot be used.\r\n%2")
                                     .arg(QDir::toNativeSeparators(what), cause));
    return PrepareResult::DatabaseUnavailable;
}

// Why the file at path cannot be read as a database at all (it cannot be
// opened, or it is some other file); empty when it can. A database that
// lacks a table is readable: the upgrade steps deal with it.
QString Unreadable(const QString &path)
{
    DbSession db(path);
    if (!db.isOpen())
        return db.errorText();
    QSqlQuery probe(db.database());
    if (probe.exec(QStringLiteral("SELECT COUNT(*) FROM Log_head")))
        return {};
    // The probe also fails on a database without the table; one whose list
    // of tables cannot be read either is no database.
    const QSqlError error = probe.lastError();
    if (!db.database().tables().isEmpty())
        return {};
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Why the folder just asked for was not made: the system's reason when it
// gave one.
QString FolderFailure(int code)
{
    return code != 0 ? QStringLiteral("The folder could not be made: %1").arg(QString::fromLocal8Bit(std::strerror(code)))
                     : QStringLiteral("The folder could not be made.");
}

QString baseFolder()
{
    const ProgramSettings &st = Settings();
    for (const QString &candidate : {st.CommandLineDataFolder, st.DataLocation, st.StartFolder})
        if (!candidate.trimmed().isEmpty())
            return QDir::cleanPath(QDir(candidate).absolutePath());
    return QDir::currentPath();
}

} // namespace

PrepareResult PrepareDatabase()
{
    DatabaseState &s = state();
    s.available = false;
    s.certificateGuid.clear();
    s.problem.clear();

    const QString base = baseFolder();
    const QDir baseDir(base);
    // The whole path: a "-D:" folder may name several levels not made yet.
    errno = 0;
    if (!QFileInfo(base).isDir() && !QDir().mkpath(base))
        return unavailable(base, baseDir.filePath(QString::fromLatin1(DatabaseFileName)), FolderFailure(errno));

    s.dataFolder = baseDir.filePath(QString::fromLatin1(DataFolderName));
    s.databasePath = baseDir.filePath(QString::fromLatin1(DatabaseFileName));

    // The lock comes before anything is made in the folder: a folder another
    // program holds, or whose lock file cannot be taken, is left as it is.
    const QString lockPath = LockFilePathFor(s.databasePath);
    const km::LockFile::Result taken =
        s.lock.acquire(lockPath, km::LockFile::ComputerName(), km::LockFile::UserName());
    if (taken != km::LockFile::Result::Held) {
        // Whoever holds it (or a lock file that cannot be taken) keeps this
        // program out; running without the lock is never an option. Only a
        // holder is named as one; any other failure says what failed.
        qCWarning(lcPrepare) << "lock file not taken" << lockPath << s.lock.errorText();
        showMessage(taken == km::LockFile::Result::HeldByOther
                        ? ResText(300, s.lock.holderComputer(), s.lock.holderUser())
                        : ResText(301, QDir::toNativeSeparators(lockPath), s.lock.errorText()));
        return PrepareResult::LockConflict;
    }

    // Without a database the program holds no lock.
    errno = 0;
    if (!QFileInfo(s.dataFolder).isDir() && !QDir().mkdir(s.dataFolder)) {
        const int code = errno;
        s.lock.release(true);
        return unavailable(s.dataFolder, s.databasePath, FolderFailure(code));
    }
    QString error;
    if (!CreateLogDatabase(s.databasePath, &error)) {
        s.lock.release(true);
        return unavailable(s.databasePath, s.databasePath, error);
    }

    // A file that is no database (or cannot be opened) is no log database
    // with a failed upgrade: nothing can use it.
    if (const QString cause = Unreadable(s.databasePath); !cause.isEmpty()) {
        s.lock.release(true);
        return unavailable(QString(), s.databasePath, cause);
    }

    s.available = true;
    DbSession db(s.databasePath);
    const UpgradeResult up = UpgradeLogDatabase(db);
    s.certificateGuid = up.certificateGuid;
    if (!up.ok) {
        showMessage(up.error);
        return PrepareResult::UpgradeFailed;
    }
    return PrepareResult::Ready;
}

QString DatabasePath()
{
    return state().databasePath;
}

QString DataFolder()
{
    return state().dataFolder;
}

QString CertificateGuid()
{
    return state().certificateGuid;
}

bool DatabaseAvailable()
{
    return state().available;
}

QString DatabaseProblem()
{
    return state().problem;
}

QString MissingDatabaseText(const QString &path)
{
    if (path.isEmpty() && !state().problem.isEmpty())
        return state().problem;
    if (path.isEmpty())
        return QStringLiteral("No database file is in use.");
    return QStringLiteral("The database file %1 does not exist.").arg(QDir::toNativeSeparators(path));
}

QString LockFilePathFor(const QString &databasePath)
{
    const QFileInfo fi(databasePath);
    return fi.dir().filePath(fi.completeBaseName() + QString::fromLatin1(LockFileSuffix));
}

void ReleaseDatabaseLock()
{
    state().lock.release(true);
}

} // namespace modMain
