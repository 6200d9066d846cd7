#pragma once
#include <QString>

// STAND-IN for the USB serial converter search, which the link is building;
// replaced by the real routine when it lands.
namespace mainStandIn {

// Sets Settings().UsbCommPort / UsbPortName; KM7160_PORT names the device.
void FindUsbCommPort(const QString &usbId);

} // namespace mainStandIn
