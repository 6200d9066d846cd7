#pragma once
#include <QString>

namespace km {
class SerialDeviceEnumerator;
}

// Which port reaches the detector: the USB serial converter when exactly one
// is plugged in, else the IrDA port.
namespace modAddLib {

// CommSettings = "921600,n,8,1".
void SetUsbCommSettings();

// Looks for the converter with the USB identity ("VID_10C4&PID_EA60") and
// sets UsbCommPort (1 found, 0 none) and UsbPortName (its device). With
// KM7160_PORT set, that device is taken without a search. More than one
// converter: none is used; the caller tells the user. Returns how many
// converters were found. devices: nullptr for the system's.
[[nodiscard]] int FindUsbCommPort(const QString &identity, const km::SerialDeviceEnumerator *devices = nullptr);

} // namespace modAddLib
