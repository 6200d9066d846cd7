#pragma once
#include <QString>

// Where the database and the trend files live, and the start-up preparation
// that creates or upgrades the database and takes its lock file.
namespace modMain {

inline constexpr const char *DatabaseFileName = "KM7160.mdb";
inline constexpr const char *DataFolderName = "Data";
inline constexpr const char *LockFileSuffix = ".LCK";

enum class PrepareResult {
    Ready,               // database prepared, lock held
    UpgradeFailed,       // an upgrade step failed and was reported; the program goes on
    DatabaseUnavailable, // folder or database could not be made (reported once); database features are off
    LockConflict         // another program holds the lock (text 300 shown): end before any window opens
};

// Once at start-up, after the settings file was read: settles the base folder
// (the "-D:" folder, else DATALOCATION, else the start folder), makes it and
// its "Data" folder, creates the database when missing, takes the lock file
// and runs the upgrade steps.
PrepareResult PrepareDatabase();

// Full path of the database file; empty until prepared or when unavailable.
QString DatabasePath();
// Root of the trend files, without a closing separator.
QString DataFolder();
// The database identifier kept in M_RIGHTUSE; empty when not reached.
QString CertificateGuid();
// True when PrepareDatabase left a usable database.
bool DatabaseAvailable();
// Why the log database cannot be used, naming its file and the system's
// cause; empty while it can be used, and before the preparation.
QString DatabaseProblem();
// What a use of the database file at path says when no file is there: for
// the empty path of a database that is not available, why it is not.
QString MissingDatabaseText(const QString &path);
// The lock file's path: the database path with its extension replaced.
QString LockFilePathFor(const QString &databasePath);

// At shutdown: closes the lock file and deletes it.
void ReleaseDatabaseLock();

} // namespace modMain
