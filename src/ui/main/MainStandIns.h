#pragma once
#include <QString>

// STAND-INS for services other parts of the program are building (settings
// file, database preparation with its lock, USB converter search, instrument
// object). Each is replaced by the real routine when it lands; nothing else in
// the main window calls them directly.
namespace mainStandIn {

bool ReadSettingsFile(const QString &startFolder);
bool WriteSettingsFile(const QString &startFolder);

struct DatabaseResult {
    bool ok = true;        // false: the program must end (the message was shown)
    QString databasePath;  // full path of "KM7160.mdb"
};
DatabaseResult PrepareDatabase();
void ReleaseDatabaseLock();

// Sets Settings().UsbCommPort / UsbPortName; KM7160_PORT names the device.
void FindUsbCommPort(const QString &usbId);

// The main window's instrument object: its BumpFunction setting.
int InstrumentBumpFunction();
// Gas name of a sensor slot of the default instrument object.
QString DefaultGasName(int slot);

} // namespace mainStandIn
