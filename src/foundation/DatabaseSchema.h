#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class DbSession;

// The log database: its tables, their creation and the upgrade of a file made
// by an earlier release. Column types follow one mapping everywhere: whole
// numbers and keys INTEGER (64-bit), floating values and dates REAL (dates as
// day serials), yes/no INTEGER 1/0, texts TEXT COLLATE NOCASE.
namespace modMain {

// The model every log of a database from before the Model column belongs to.
inline constexpr const char *DefaultModelName = "KM-7160";

// The tables in the order of creation, SensorHistory last.
const QStringList &LogTableNames();

// Creates the database at path with all tables and indexes when no file of
// that name exists or the file is empty; any other file is left as it is. A creation that fails
// removes the half-made file, so the next start tries again. False with the
// reason in *error on failure.
bool CreateLogDatabase(const QString &path, QString *error = nullptr);

// Result of bringing an opened database up to the current layout.
struct UpgradeResult {
    bool ok = true;          // false: a needed step failed; later steps did not run
    QString error;           // the failing statement's error text
    QString certificateGuid; // the database identifier (empty when not reached)
};

// Runs the probe-driven upgrade steps in order on an open session. Each step
// probes for what it adds and runs only when the probe fails.
UpgradeResult UpgradeLogDatabase(DbSession &db);

// A new key for table: the largest SeqNo plus 1, or 1 for an empty table.
// Empty when the table is not one of the log tables or the query fails.
std::optional<qint64> NextSeqNo(DbSession &db, const QString &table);

} // namespace modMain
