/*
 * Turns the system's serial port list into plain SerialDeviceInfo records and picks out the
 * devices whose USB vendor and product ids match a given pair. ParseUsbIdentity reads that pair
 * from a "VID_xxxx&PID_xxxx" text. FindUsbSerialDevices reads only through the
 * SerialDeviceEnumerator interface, so any enumerator, such as a fixed list, can supply the
 * devices.
 */
#include "platform/UsbConverterSearch.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

namespace km {

QList<SerialDeviceInfo> SystemSerialDevices::devices() const
{
    QList<SerialDeviceInfo> list;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports) {
        SerialDeviceInfo d;
        d.portName = p.portName();
        d.systemLocation = p.systemLocation();
        // Both ids must be reported; otherwise hasIds stays false and FindUsbSerialDevices skips
        // the device, whatever the two id fields hold.
        d.hasIds = p.hasVendorIdentifier() && p.hasProductIdentifier();
        d.vendorId = p.vendorIdentifier();
        d.productId = p.productIdentifier();
        list.append(d);
    }
    return list;
}

QStringList FindUsbSerialDevices(const SerialDeviceEnumerator &devices, quint16 vendorId, quint16 productId)
{
    QStringList found;
    const auto list = devices.devices();
    for (const SerialDeviceInfo &d : list) {
        // A device without ids never matches, even when zeros are asked for. The full system path
        // is preferred, and the bare port name is used when the system gives no location.
        if (d.hasIds && d.vendorId == vendorId && d.productId == productId)
            found.append(d.systemLocation.isEmpty() ? d.portName : d.systemLocation);
    }
    return found;
}

bool ParseUsbIdentity(const QString &identity, quint16 *vendorId, quint16 *productId)
{
    static const QRegularExpression re(QStringLiteral("^VID_([0-9A-F]{4})&PID_([0-9A-F]{4})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Blanks at either end are dropped; the anchors reject anything else around the text. Four hex
    // digits always fit a quint16, so "EA60" gives 0xEA60 = 60000. On failure both outputs are
    // left untouched.
    const auto m = re.match(identity.trimmed());
    if (!m.hasMatch())
        return false;
    *vendorId = quint16(m.captured(1).toUInt(nullptr, 16));
    *productId = quint16(m.captured(2).toUInt(nullptr, 16));
    return true;
}

} // namespace km
