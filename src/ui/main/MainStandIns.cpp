#include "ui/main/MainStandIns.h"

#include "foundation/ProgramSettings.h"
#include "ui/main/SerialLogFiles.h"

#include <QDir>

namespace mainStandIn {

bool ReadSettingsFile(const QString &)
{
    return false;
}

bool WriteSettingsFile(const QString &)
{
    return false;
}

DatabaseResult PrepareDatabase()
{
    DatabaseResult r;
    QString base = Settings().CommandLineDataFolder;
    if (base.isEmpty())
        base = Settings().DataLocation;
    if (base.isEmpty())
        base = Settings().StartFolder;
    QDir().mkpath(base);
    r.databasePath = modStartup::FolderFile(base, QStringLiteral("KM7160.mdb"));
    return r;
}

void ReleaseDatabaseLock() {}

void FindUsbCommPort(const QString &)
{
    Settings().UsbPortName = qEnvironmentVariable("KM7160_PORT");
    Settings().UsbCommPort = Settings().UsbPortName.isEmpty() ? 0 : 1;
}

int InstrumentBumpFunction()
{
    return 0;
}

QString DefaultGasName(int)
{
    return QString();
}

} // namespace mainStandIn
