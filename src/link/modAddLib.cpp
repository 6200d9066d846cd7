/*
 * Picks the serial port that reaches the detector and stores the choice in the program settings,
 * which are cleared before each search.
 */
#include "link/modAddLib.h"

#include "foundation/ProgramSettings.h"
#include "platform/UsbConverterSearch.h"

namespace modAddLib {

void SetUsbCommSettings() { Settings().CommSettings = QStringLiteral("921600,n,8,1"); }

int FindUsbCommPort(const QString &identity, const km::SerialDeviceEnumerator *devices)
{
    ProgramSettings &s = Settings();
    s.UsbCommPort = 0;
    s.UsbPortName.clear();
    // A non-empty KM7160_PORT names the device outright and skips both the identity parse and the
    // USB search.
    const QByteArray forced = qgetenv("KM7160_PORT");
    if (!forced.isEmpty()) {
        s.UsbCommPort = 1;
        s.UsbPortName = QString::fromLocal8Bit(forced);
        return 1;
    }
    quint16 vid = 0, pid = 0;
    if (!km::ParseUsbIdentity(identity, &vid, &pid))
        return 0;
    const km::SystemSerialDevices system;
    const QStringList found = km::FindUsbSerialDevices(devices ? *devices : system, vid, pid);
    // Two or more matches leave the port unset but still return their count.
    if (found.size() == 1) {
        s.UsbCommPort = 1;
        s.UsbPortName = found.first();
    }
    return int(found.size());
}

} // namespace modAddLib
