/*
 * Fills the USB port settings from KM7160_PORT and ignores the id: unset or empty gives port 0,
 * any name gives 1.
 */
#include "ui/main/MainStandIns.h"

#include "foundation/ProgramSettings.h"

namespace mainStandIn {

void FindUsbCommPort(const QString &)
{
    Settings().UsbPortName = qEnvironmentVariable("KM7160_PORT");
    Settings().UsbCommPort = Settings().UsbPortName.isEmpty() ? 0 : 1;
}

} // namespace mainStandIn
