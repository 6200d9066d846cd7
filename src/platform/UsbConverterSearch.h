#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace km {

// One serial device as the system lists it.
struct SerialDeviceInfo {
    QString portName;       // ttyUSB0
    QString systemLocation; // /dev/ttyUSB0
    bool hasIds = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
};

// Lists the serial devices of the system; tests give a fixed list.
class SerialDeviceEnumerator {
public:
    virtual ~SerialDeviceEnumerator() = default;
    virtual QList<SerialDeviceInfo> devices() const = 0;
};

// The system's serial devices through QSerialPortInfo.
class SystemSerialDevices : public SerialDeviceEnumerator {
public:
    QList<SerialDeviceInfo> devices() const override;
};

// Device paths of the serial devices with the given USB vendor and product ids.
QStringList FindUsbSerialDevices(const SerialDeviceEnumerator &devices, quint16 vendorId, quint16 productId);

// Reads "VID_10C4&PID_EA60" (either case); false when it is not such a text.
bool ParseUsbIdentity(const QString &identity, quint16 *vendorId, quint16 *productId);

} // namespace km
