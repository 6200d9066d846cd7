/*
 * Tests for preparing and using the log database, each run in a fresh temporary folder that init
 * makes the command-line data folder. Each test calls modMain (PrepareDatabase, CreateLogDatabase,
 * NextSeqNo and the path and availability getters), then opens its own DbSession to check table
 * layouts and stored values. It also checks the lock file's bytes and permissions and the exact
 * messages caught by the scripted message seam. cleanup releases the lock and clears the setting
 * before the folder goes, so no lock, message or path reaches the next test.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DatabaseSchema.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/LockFile.h"
#include "platform/MessageSeam.h"
#include "support/TempDataFolder.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

// Gives the table's column names in declared order, read from the QSqlRecord of an empty query. An
// unknown table gives an empty record, so a layout compare fails instead of crashing.
QStringList columnsOf(DbSession &db, const QString &table)
{
    QStringList out;
    const QSqlRecord r = db.database().record(table);
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// Reads the whole file. A file that cannot be opened (missing, or a folder) gives an empty array,
// so a missing lock compares equal to an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lock file layout the tests expect: computer name, then user name, each ended by CR LF.
// Filled with LockFile's own names, it shows the lock was written by this process.
const QString kUs = QStringLiteral("%1\r\n%2\r\n");

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_tmp;
    // Catches every message preparation would show. Tests read shown.size() and texts(), which
    // start empty because init makes a new one each time.
    std::unique_ptr<km::ScriptedMessages> m_msgs;

    // The database and lock are expected directly in the base folder, beside the Data subfolder.
    QString dbPath() const { return m_tmp->file(QStringLiteral("KM7160.mdb")); }
    QString lockPath() const { return m_tmp->file(QStringLiteral("KM7160.LCK")); }

private Q_SLOTS:
    // The temporary folder must exist before the setting points at it. The command-line folder
    // takes precedence over the other base folders, as baseFolderIsChosenAndMade checks.
    void init()
    {
        m_tmp = std::make_unique<TempDataFolder>();
        m_msgs = std::make_unique<km::ScriptedMessages>();
        Settings().CommandLineDataFolder = m_tmp->path();
    }
    // The lock is released while its folder still exists. Only CommandLineDataFolder is cleared
    // here, so tests that set DataLocation or StartFolder clear those themselves.
    void cleanup()
    {
        modMain::ReleaseDatabaseLock();
        Settings().CommandLineDataFolder.clear();
        m_msgs.reset();
        m_tmp.reset();
    }

    void freshDatabaseIsPreparedAndLocked()
    {
        // A trailing separator on the base must still give exactly dbPath(), with no doubled
        // slash.
        Settings().CommandLineDataFolder = m_tmp->path() + QLatin1Char('/');
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        QVERIFY(m_msgs->shown.isEmpty());
        QCOMPARE(modMain::DatabasePath(), dbPath());
        QCOMPARE(modMain::DataFolder(), m_tmp->file(QStringLiteral("Data")));
        QVERIFY(QFileInfo(modMain::DataFolder()).isDir());
        // A new lock holds this computer's and this user's names and nothing else.
        QCOMPARE(fileBytes(lockPath()),
                 kUs.arg(km::LockFile::ComputerName(), km::LockFile::UserName()).toUtf8());

        // A lowercase GUID in 8-4-4-4-12 hex groups.
        const QRegularExpression guidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        const QString guid = modMain::CertificateGuid();
        QVERIFY2(guidForm.match(guid).hasMatch(), qPrintable(guid));
        {
            DbSession db(dbPath());
            // The identifier is stored as an M_RIGHTUSE OBJECT whose ADMIN is CERTIFICATE, next to
            // a CERTIFICATE_COUNT row that starts at "0".
            QCOMPARE(db.scalar(QStringLiteral("SELECT ADMIN FROM M_RIGHTUSE WHERE \"OBJECT\" = ?"), {guid}).toString(),
                     QStringLiteral("CERTIFICATE"));
            QCOMPARE(db.scalar(QStringLiteral("SELECT ADMIN FROM M_RIGHTUSE WHERE \"OBJECT\" = 'CERTIFICATE_COUNT'"))
                         .toString(),
                     QStringLiteral("0"));
        }
        // The identifier stays from start to start.
        modMain::ReleaseDatabaseLock();
        // Releasing deletes the lock file, so the second PrepareDatabase takes a new lock on an
        // existing database.
        QVERIFY(!QFileInfo::exists(lockPath()));
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        QCOMPARE(modMain::CertificateGuid(), guid);
    }

    // Each row is a table and its exact columns in order, separated by single spaces.
    void tablesHaveTheirColumnsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("Interval_Event") << "Interval_Event"
                                        << "SeqNo RelNo Datetimes BaseDate Gas1Event Gas2Event Gas3Event Gas4Event "
                                           "Gas5Event CommonData";
        QTest::newRow("Leak") << "Leak"
                              << "SeqNo RelNo UserID StationID SerialNo FolderID Mode WriteDates Dates Gas4Name "
                                 "Gas4Full Gas4Desit Gas4Point Gas4Unit Gas4Enable Gas4val Gas4sts";
        QTest::newRow("Power_Event") << "Power_Event" << "SeqNo RelNo LogCnt Dates Power_Type";
        QTest::newRow("Trouble_Event") << "Trouble_Event" << "SeqNo RelNo GasNo GasName Alarm_Type Dates";
        QTest::newRow("T_CERTIFICATE") << "T_CERTIFICATE"
                                       << "C_NUMBER CERTIFICATE SeqNo RelNo LABO_NAME LABO_ADDRESS STANDARD "
                                          "TRACEABILITY ENVIRONMENTAL OBSERVATIONS EXECUTOR SerialNo CalDate";
        QTest::newRow("M_RIGHTUSE") << "M_RIGHTUSE" << "OBJECT ADMIN";
        QTest::newRow("SensorHistory") << "SensorHistory" << "SeqNo RelNo Dates SensorNo GasName FullScale";
    }
    // The compare is exact, so an added, dropped or reordered column fails the row.
    void tablesHaveTheirColumnsInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QVERIFY(modMain::CreateLogDatabase(dbPath()));
        DbSession db(dbPath());
        QCOMPARE(columnsOf(db, table), columns.split(QLatin1Char(' ')));
    }

    void logHeadAndTotals()
    {
        QVERIFY(modMain::CreateLogDatabase(dbPath()));
        DbSession db(dbPath());
        // 16 log tables. SensorHistory is left out of the 416-column total.
        QCOMPARE(modMain::LogTableNames().size(), 16);
        int total = 0;
        for (const QString &t : modMain::LogTableNames())
            if (t != QLatin1String("SensorHistory"))
                total += int(columnsOf(db, t).size());
        QCOMPARE(total, 416);

        const QStringList head = columnsOf(db, QStringLiteral("Log_head"));
        // Log_head: 21 shared columns, then five gas blocks of 16 starting at 21, 37, 53, 69 and
        // 85. That is why Gas5Name sits at 85; Gas5 ends at 100, leaving Model at 101 as the 102nd
        // and last column.
        QCOMPARE(head.size(), 102);
        QCOMPARE(head.mid(0, 21).join(QLatin1Char(' ')),
                 QStringLiteral("SeqNo Names UserID StationID SerialNo RomNum Types LogNo Dcount FolderID Dates Last "
                                "Interval Sampling LunchBreak LEL_lo LEL_hi ppm_lo ppm_hi vol_lo vol_hi"));
        QCOMPARE(head.mid(21, 16).join(QLatin1Char(' ')),
                 QStringLiteral("Gas1Name Gas1Full Gas1Desit Gas1Enable Gas1Point Gas1Unit Gas1Avr Gas1Max Gas1Min "
                                "Gas1Warning Gas1Alarm Gas1TWA Gas1STEL Gas1MaxDate Gas1MinDate Gas1Ratio"));
        QCOMPARE(head.at(85), QStringLiteral("Gas5Name"));
        QCOMPARE(head.last(), QStringLiteral("Model"));
        const QStringList latestBump = columnsOf(db, QStringLiteral("cLatestBumpHist"));
        // 46 columns fit 6 shared columns plus five 8-column gas blocks, Gas1 running from
        // Gas1Name to Gas1Result.
        QCOMPARE(latestBump.size(), 46);
        QCOMPARE(latestBump.mid(0, 14).join(QLatin1Char(' ')),
                 QStringLiteral("SeqNo UserID StationID SerialNo WriteDates BumpLimit Gas1Name Gas1Desit Gas1Point "
                                "Gas1Unit Gas1Enable Gas1Concentration Gas1BumpDate Gas1Result"));

        // Texts compare without regard to case; a memo keeps leading zeros; a
        // date serial keeps its special values.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, SerialNo, Dates, Last) VALUES (?, ?, ?, ?)"),
                        {1, QStringLiteral("ab12"), 2.0, -101.0}));
        // Stored as 'ab12' but found with 'AB12', and the negative date value -101 comes back
        // unchanged.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Last FROM Log_head WHERE SerialNo = ?"), {QStringLiteral("AB12")})
                     .toDouble(),
                 -101.0);
        // '0012' must come back as text, not be read as the number 12.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO T_CERTIFICATE (C_NUMBER, OBSERVATIONS) VALUES (?, ?)"),
                        {1, QStringLiteral("0012")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT OBSERVATIONS FROM T_CERTIFICATE")).toString(), QStringLiteral("0012"));
    }

    void olderDatabaseIsUpgradedAndKeepsItsRows()
    {
        {
            // Builds an older-style database by hand: a subset of columns, two Log_head rows and
            // one event row.
            DbSession db(dbPath(), DbSession::Mode::Create);
            for (const char *sql :
                 {"CREATE TABLE Log_head (SeqNo INTEGER PRIMARY KEY, Names TEXT, SerialNo TEXT, StationID TEXT, "
                  "UserID TEXT, Types INTEGER, Dates REAL)",
                  "CREATE TABLE Interval_Event (SeqNo INTEGER PRIMARY KEY, RelNo INTEGER, Datetimes REAL, "
                  "BaseDate REAL, Gas1Event INTEGER)",
                  "CREATE TABLE T_CERTIFICATE (C_NUMBER INTEGER PRIMARY KEY, CERTIFICATE TEXT)",
                  "INSERT INTO Log_head VALUES (1, 'first', 'S1', 'ST', 'U', 1, 45000.5)",
                  "INSERT INTO Log_head VALUES (2, 'second', 'S1', 'ST', 'U', 7, 45001.5)",
                  "INSERT INTO Interval_Event VALUES (1, 1, 45000.6, 45000.5, -103)"})
                QVERIFY2(db.exec(QString::fromLatin1(sql)), qPrintable(db.errorText()));
        }
        // The upgrade must finish without any message.
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        QVERIFY(m_msgs->shown.isEmpty());
        const QString guid = modMain::CertificateGuid();
        QVERIFY(!guid.isEmpty());
        {
            DbSession db(dbPath());
            // Model is added and filled with KM-7160 on both rows that existed before.
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Model = 'KM-7160'")).toInt(), 2);
            // The event row's -103 is kept across the upgrade.
            QCOMPARE(db.scalar(QStringLiteral("SELECT Gas1Event FROM Interval_Event WHERE RelNo = 1")).toInt(), -103);
            QCOMPARE(columnsOf(db, QStringLiteral("Interval_Event")).last(), QStringLiteral("CommonData"));
            // Leak in its earlier layout, FolderID added last.
            QCOMPARE(columnsOf(db, QStringLiteral("Leak")).mid(5, 3).join(QLatin1Char(' ')),
                     QStringLiteral("WriteDates Dates Mode"));
            QCOMPARE(columnsOf(db, QStringLiteral("Leak")).last(), QStringLiteral("FolderID"));
            for (const char *t : {"cLatestBumpHist", "M_RIGHTUSE", "SensorHistory"})
                QVERIFY2(db.tableExists(QString::fromLatin1(t)), t);
            // Reports made before they were tied to their detector and calibration.
            QCOMPARE(columnsOf(db, QStringLiteral("T_CERTIFICATE")).join(QLatin1Char(' ')),
                     QStringLiteral("C_NUMBER CERTIFICATE SerialNo CalDate"));
        }
        // M_RIGHTUSE was missing beside an existing T_CERTIFICATE: the
        // identifier made then is kept.
        modMain::ReleaseDatabaseLock();
        // Preparing again must find the M_RIGHTUSE row written during the upgrade and keep the
        // same GUID.
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        QCOMPARE(modMain::CertificateGuid(), guid);
    }

    // A database file of no bytes (left by a copy that failed, or made by
    // hand) is a new database: every table is made, and logs can be stored.
    void emptyFileIsANewDatabase()
    {
        {
            // Opening for writing and closing at the end of the scope leaves a file of zero bytes.
            QFile empty(dbPath());
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        QCOMPARE(QFileInfo(dbPath()).size(), 0);
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        // On failure, the shown texts are joined into the test output.
        QVERIFY2(m_msgs->shown.isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('\n'))));
        QVERIFY(!modMain::CertificateGuid().isEmpty());
        DbSession db(dbPath());
        for (const QString &t : modMain::LogTableNames())
            QVERIFY2(db.tableExists(t), qPrintable(t));
        // A row can be stored without giving SeqNo.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Interval_Event (RelNo, Datetimes) VALUES (?, ?)"), {1, 46000.5}));
    }

    // A database file that is no database (some other file under its name):
    // named with its cause as every preparation failure is, left as it is,
    // and no lock is held.
    void fileThatIsNoDatabaseIsNamed()
    {
        // A text file of a few kilobytes that SQLite cannot read as a database.
        const QByteArray bytes = QByteArray("These are notes, not a database.\r\n").repeated(64);
        {
            QFile f(dbPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        // One message names the native path and the cause. DatabaseProblem keeps that same text,
        // and the database path is cleared.
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::DatabaseUnavailable);
        const QString said = QStringLiteral("The database file %1 cannot be used: file is not a database")
                                 .arg(QDir::toNativeSeparators(dbPath()));
        QCOMPARE(m_msgs->texts(), QStringList{said});
        QCOMPARE(modMain::DatabaseProblem(), said);
        QVERIFY(!modMain::DatabaseAvailable());
        QVERIFY(modMain::DatabasePath().isEmpty());
        // A session opened on the cleared path reports the stored problem text as its error.
        DbSession db(modMain::DatabasePath());
        QCOMPARE(db.errorText(), said);
        // The foreign file is left byte for byte, and no lock is left behind.
        QCOMPARE(fileBytes(dbPath()), bytes);
        QVERIFY(!QFileInfo::exists(lockPath()));
    }

    void failingUpgradeStepIsReportedAndStopsLaterSteps()
    {
        {
            // No Log_head at all: the Model step cannot add its column.
            DbSession db(dbPath(), DbSession::Mode::Create);
            // CommonData already exists, but Log_head does not.
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE Interval_Event (SeqNo INTEGER PRIMARY KEY, CommonData TEXT)")));
        }
        // The failure is shown once, and the lock stays held after it.
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::UpgradeFailed);
        QCOMPARE(m_msgs->shown.size(), 1);
        QVERIFY(!m_msgs->shown.first().text.isEmpty());
        QVERIFY(QFileInfo::exists(lockPath()));
        DbSession db(dbPath());
        // M_RIGHTUSE, made before the failing step, exists; Leak, made after it, does not, so the
        // steps after a failure never ran.
        QVERIFY(db.tableExists(QStringLiteral("M_RIGHTUSE")));
        QVERIFY(!db.tableExists(QStringLiteral("Leak")));
    }

    void secondHolderIsRefused()
    {
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        const QByteArray ours = fileBytes(lockPath());
        km::LockFile other; // a separate open file description: a real second holder
        // The second holder is refused and reads the first holder's names from the file, leaving
        // its bytes as they were.
        QCOMPARE(other.acquire(lockPath(), QStringLiteral("PC-2"), QStringLiteral("bob")),
                 km::LockFile::Result::HeldByOther);
        QCOMPARE(other.holderComputer(), km::LockFile::ComputerName());
        QCOMPARE(other.holderUser(), km::LockFile::UserName());
        QCOMPARE(fileBytes(lockPath()), ours);
    }

    void startWhileAnotherHoldsTheLock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("user");
        // The file content and the names expected in the message. A file missing the user line, or
        // empty, gives empty names for both.
        QTest::newRow("names") << QByteArray("PC-7\r\nalice\r\n") << "PC-7" << "alice";
        QTest::newRow("short file") << QByteArray("PC-7\r\n") << "" << "";
        QTest::newRow("empty file") << QByteArray() << "" << "";
    }
    void startWhileAnotherHoldsTheLock()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, computer);
        QFETCH(QString, user);
        // English, so the message compares against the English resource text.
        modMain::SetLanguage(modMain::Language::English);
        QVERIFY(modMain::CreateLogDatabase(dbPath()));
        km::LockFile holder;
        // A real lock is held first; only then is the file overwritten with the row's content.
        QCOMPARE(holder.acquire(lockPath(), QStringLiteral("PC-7"), QStringLiteral("alice")), km::LockFile::Result::Held);
        {
            QFile f(lockPath()); // what the holder's file holds (written behind its back)
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        // The conflict is reported once, leaving the file's bytes and the holder's lock untouched.
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::LockConflict);
        QCOMPARE(m_msgs->shown.size(), 1);
        // Message 300 is compared only when that resource text exists.
        if (modMain::HasText(300))
            QCOMPARE(m_msgs->shown.first().text, modMain::ResText(300, computer, user));
        QCOMPARE(fileBytes(lockPath()), content);
        QVERIFY(holder.isHeld());
    }

    // The lock file exists but no lock is held on it. PrepareDatabase takes it over and replaces
    // the whole content, so the third line is gone.
    void staleLockFileIsTakenOver()
    {
        QVERIFY(QDir().mkpath(m_tmp->path()));
        {
            QFile f(lockPath()); // left by a program that ended without unloading
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("OLD-PC\r\nsomeone\r\nextra line\r\n");
        }
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::Ready);
        QCOMPARE(fileBytes(lockPath()),
                 kUs.arg(km::LockFile::ComputerName(), km::LockFile::UserName()).toUtf8());
    }

    // A lock file that is not a plain file of its own is never written
    // through, and the message says what failed and where.
    void lockFileThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("link to another file") << "link" << "it is a symbolic link, not a file";
        QTest::newRow("dangling link") << "dangling" << "it is a symbolic link, not a file";
        QTest::newRow("folder") << "folder" << "open: Is a directory";
        QTest::newRow("pipe") << "pipe" << "it is not a regular file";
    }
    void lockFileThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        modMain::SetLanguage(modMain::Language::English);
        QVERIFY(QDir().mkpath(m_tmp->path()));
        // A file the lock path may point to; it must keep its bytes.
        const QString victim = m_tmp->file(QStringLiteral("victim.txt"));
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("precious\n");
        }
        // mkfifo takes the path in local 8-bit encoding.
        const QByteArray lock = QFile::encodeName(lockPath());
        if (kind == "link")
            QVERIFY(QFile::link(victim, lockPath()));
        else if (kind == "dangling")
            QVERIFY(QFile::link(m_tmp->file(QStringLiteral("made-through-the-link")), lockPath()));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(lockPath()));
        else
            QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
        // Every kind gives LockConflict and one message with the native lock path and the reason.
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::LockConflict);
        QCOMPARE(m_msgs->shown.size(), 1);
        QCOMPARE(m_msgs->shown.first().text,
                 QStringLiteral("The lock file %1 cannot be taken: %2").arg(QDir::toNativeSeparators(lockPath()), why));
        QCOMPARE(fileBytes(victim), QByteArray("precious\n"));
        // A dangling link must not create its target.
        QVERIFY(!QFile::exists(m_tmp->file(QStringLiteral("made-through-the-link"))));
        QVERIFY(!modMain::DatabaseAvailable());
        // Nothing is made in a folder whose lock was not taken.
        QVERIFY(!QFile::exists(dbPath()));
        QVERIFY(!QFile::exists(m_tmp->file(QStringLiteral("Data"))));
    }

    // Another account sharing the folder may take over a lock left behind.
    void lockFileIsMadeForEveryAccount()
    {
        // A zero umask lets the file's bits show what PrepareDatabase asks for. The old mask is
        // restored before any check can return.
        const mode_t before = ::umask(0);
        const modMain::PrepareResult r = modMain::PrepareDatabase();
        ::umask(before);
        QCOMPARE(r, modMain::PrepareResult::Ready);
        // The lock must be readable and writable by other accounts.
        QCOMPARE(int(QFileInfo(lockPath()).permissions() & (QFile::ReadOther | QFile::WriteOther)),
                 int(QFile::ReadOther | QFile::WriteOther));
    }

    // A folder that cannot be made is named in the message.
    void folderThatCannotBeMadeIsNamed()
    {
        QVERIFY(QDir().mkpath(m_tmp->path()));
        {
            // A plain file named Data makes creating the folder fail with EEXIST.
            QFile f(m_tmp->file(QStringLiteral("Data"))); // a file where the data folder goes
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(modMain::PrepareDatabase(), modMain::PrepareResult::DatabaseUnavailable);
        QCOMPARE(m_msgs->shown.size(), 1);
        // The first line names the folder, the second the system error text, separated by CR LF.
        QCOMPARE(m_msgs->shown.first().text,
                 QStringLiteral("%1 cannot be created. The log database cannot be used.\r\nThe folder could not be made: %2")
                     .arg(QDir::toNativeSeparators(m_tmp->file(QStringLiteral("Data"))),
                          QString::fromLocal8Bit(std::strerror(EEXIST))));
        // Every later use of the database says which file it is and why.
        QCOMPARE(modMain::DatabaseProblem(),
                 QStringLiteral("The database file %1 cannot be used: The folder could not be made: %2")
                     .arg(QDir::toNativeSeparators(m_tmp->file(QStringLiteral("KM7160.mdb"))),
                          QString::fromLocal8Bit(std::strerror(EEXIST))));
        // A session on the unavailable path reports DatabaseProblem, which names the database file
        // rather than the folder.
        DbSession db(modMain::DatabasePath());
        QCOMPARE(db.errorText(), modMain::DatabaseProblem());
    }

    void baseFolderIsChosenAndMade_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("dataLocation");
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<QString>("base"); // empty: the database cannot be used
        // Precedence: the command-line folder, then DataLocation, then the start folder. The last
        // row shows a nested command-line path is made whole.
        QTest::newRow("-D: folder first") << "cmd" << "loc" << "start" << "cmd";
        QTest::newRow("then DATALOCATION") << "" << "loc" << "start" << "loc";
        QTest::newRow("then the start folder") << "" << "" << "start" << "start";
        QTest::newRow("the whole -D: path is made") << "a/b" << "" << "" << "a/b";
    }
    void baseFolderIsChosenAndMade()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, dataLocation);
        QFETCH(QString, startFolder);
        QFETCH(QString, base);
        // Empty stays empty, leaving that setting unset; anything else goes under the temporary
        // folder.
        auto under = [&](const QString &rel) { return rel.isEmpty() ? QString() : m_tmp->file(rel); };
        Settings().CommandLineDataFolder = under(commandLine);
        Settings().DataLocation = under(dataLocation);
        Settings().StartFolder = under(startFolder);
        const modMain::PrepareResult r = modMain::PrepareDatabase();
        // Cleared at once, because cleanup does not clear these two and a failed check would leave
        // them set.
        Settings().DataLocation.clear();
        Settings().StartFolder.clear();
        if (base.isEmpty()) {
            QCOMPARE(r, modMain::PrepareResult::DatabaseUnavailable);
            QCOMPARE(m_msgs->shown.size(), 1);
            QVERIFY(!modMain::DatabaseAvailable());
            QVERIFY(modMain::DatabasePath().isEmpty());
        } else {
            QCOMPARE(r, modMain::PrepareResult::Ready);
            QVERIFY(modMain::DatabaseAvailable());
            QCOMPARE(modMain::DatabasePath(), m_tmp->file(base + QStringLiteral("/KM7160.mdb")));
            QVERIFY(QFileInfo(m_tmp->file(base + QStringLiteral("/Data"))).isDir());
        }
    }

    // Every statement binds an empty text as '' and cuts a text to its
    // column's width, in what it stores and in what it compares with.
    void boundTextsAreStoredAsDeclared()
    {
        // The start folder decides where SerialLog.log goes, so the log is read from the temporary
        // folder.
        Settings().StartFolder = m_tmp->path();
        QVERIFY(modMain::CreateLogDatabase(dbPath()));
        DbSession db(dbPath());
        const QString serial = QStringLiteral("SN-0123456789-0123456789"); // 24 characters, width 20
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Names, SerialNo, Gas1Unit, Model) VALUES (?, ?, ?, ?, ?)"),
                        {1, QString(), serial, QStringLiteral("ppm;%LEL"), QStringLiteral("KM-7160")}));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Names, SerialNo) VALUES (?, ?, ?)"),
                        {2, QString(), serial}));
        // An empty QString is stored as '' rather than NULL, so both rows match Names = ''.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE Names = ''")).toInt(), 2);
        // Widths seen here: SerialNo 20 (24 characters cut to 20) and Gas1Unit 5 ("ppm;%LEL" cut
        // to "ppm;%").
        QCOMPARE(db.scalar(QStringLiteral("SELECT SerialNo FROM Log_head WHERE SeqNo = 1")).toString(), serial.left(20));
        QCOMPARE(db.scalar(QStringLiteral("SELECT Gas1Unit FROM Log_head WHERE SeqNo = 1")).toString(),
                 QStringLiteral("ppm;%"));
        // The long text still finds what was stored of it.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head WHERE SerialNo = ?"), {serial}).toInt(), 2);
        QVERIFY(db.exec(QStringLiteral("UPDATE Log_head SET Names = ? WHERE SeqNo = 1"), {QString(41, u'n')}));
        // Names has width 40, so 41 characters store as 40.
        QCOMPARE(db.scalar(QStringLiteral("SELECT LENGTH(Names) FROM Log_head WHERE SeqNo = 1")).toInt(), 40);

        // Each cut that was stored is in the serial log once; a compare writes none.
        const QString log = QString::fromUtf8(fileBytes(m_tmp->file(QStringLiteral("SerialLog.log"))));
        // Cleared before the checks, so a failing check cannot leave it set for later tests.
        Settings().StartFolder.clear();
        // Three lines are expected, one for each text that was cut (serial, unit and Names); the
        // query compare adds none.
        QCOMPARE(log.count(serial), 1);
        QCOMPARE(log.count(QStringLiteral("ppm;%LEL")), 1);
        QCOMPARE(log.count(QStringLiteral("\r\n")), 3);
        QVERIFY(log.contains(QStringLiteral("Names")));
    }

    void newKeysFollowTheLargest()
    {
        QVERIFY(modMain::CreateLogDatabase(dbPath()));
        DbSession db(dbPath());
        // An empty table starts at 1.
        QCOMPARE(modMain::NextSeqNo(db, QStringLiteral("cLatestHist")), std::optional<qint64>(1));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO cLatestHist (SeqNo) VALUES (1), (5)")));
        // The table name matches regardless of case, and the next key is the largest plus one:
        // with 1 and 5 present it is 6.
        QCOMPARE(modMain::NextSeqNo(db, QStringLiteral("clatesthist")), std::optional<qint64>(6));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM cLatestHist WHERE SeqNo = 5")));
        // After 5 is deleted the largest is 1, giving 2; numbers are not held back.
        QCOMPARE(modMain::NextSeqNo(db, QStringLiteral("cLatestHist")), std::optional<qint64>(2));
        // A name that is not a single table gives nullopt; so does M_RIGHTUSE, which has no SeqNo
        // column.
        QCOMPARE(modMain::NextSeqNo(db, QStringLiteral("Log_head; DROP TABLE Leak")), std::nullopt);
        QCOMPARE(modMain::NextSeqNo(db, QStringLiteral("M_RIGHTUSE")), std::nullopt);
    }
};

KM_TEST_MAIN_CLASS(TestDatabase)
#include "tst_Database.moc"
