#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/ProgramSettings.h"
#include "platform/MessageSeam.h"
#include "support/TempDataFolder.h"

// A prepared, locked log database with its "Data" folder in a fresh
// temporary folder, which is also the start folder. Released on destruction.
class PreparedDatabase {
public:
    PreparedDatabase()
    {
        Settings().StartFolder = m_dir.path();
        Settings().CommandLineDataFolder = m_dir.path();
        m_ready = modMain::PrepareDatabase() == modMain::PrepareResult::Ready;
    }
    ~PreparedDatabase()
    {
        modMain::ReleaseDatabaseLock();
        Settings().CommandLineDataFolder.clear();
    }
    PreparedDatabase(const PreparedDatabase &) = delete;
    PreparedDatabase &operator=(const PreparedDatabase &) = delete;

    bool isReady() const { return m_ready; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.file(name); }
    QString imagePath() const { return m_dir.file(QStringLiteral("KM7160.DAT")); }

private:
    km::ScriptedMessages m_messages;
    TempDataFolder m_dir;
    bool m_ready = false;
};
