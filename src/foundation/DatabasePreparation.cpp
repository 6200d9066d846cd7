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

Q_LOGGING_CATEGORY(lcPrepare, "km.prepare")

namespace modMain {

namespace {

struct DatabaseState {
    QString databasePath;
    QString dataFolder;
    QString certificateGuid;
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

// what by value: it may be a field of the state cleared here.
PrepareResult unavailable(const QString what, const QString &reason)
{
    DatabaseState &s = state();
    s.available = false;
    s.databasePath.clear();
    s.dataFolder.clear();
    showMessage(QStringLiteral("%1 cannot be created. The log database cannot be used.\r\n%2")
                    .arg(QDir::toNativeSeparators(what), reason));
    return PrepareResult::DatabaseUnavailable;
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

    const QString base = baseFolder();
    // The whole path: a "-D:" folder may name several levels not made yet.
    if (!QFileInfo(base).isDir() && !QDir().mkpath(base))
        return unavailable(base, QStringLiteral("The folder could not be made."));

    const QDir baseDir(base);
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
    if (!QFileInfo(s.dataFolder).isDir() && !QDir().mkdir(s.dataFolder)) {
        s.lock.release(true);
        return unavailable(s.dataFolder, QStringLiteral("The folder could not be made."));
    }
    QString error;
    if (!CreateLogDatabase(s.databasePath, &error)) {
        s.lock.release(true);
        return unavailable(s.databasePath, error);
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
