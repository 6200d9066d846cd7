#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

namespace km {

// The byte pipe to the detector as the link control sees it: open a device,
// set its line, drive DTR/RTS, read the CTS/DSR lines, write, and learn when
// bytes arrived or the port failed. The link talks only to this interface, so
// the serial layer can be replaced under it.
class LinkPort : public QObject {
    Q_OBJECT
public:
    enum class PortError {
        LineLost,    // the device went away (unplugged, hung up)
        ReadFailed,  // a read failed or gave nothing while the device is still there
        WriteFailed,
    };

    // Why the last open() failed.
    enum class OpenFailure {
        None,
        Missing,      // no such device (unplugged, or a name that does not exist)
        NotPermitted, // the device is there and this account may not use it
        Other,        // see openErrorText()
    };

    struct ModemLines {
        bool cts = false;
        bool dsr = false;
    };

    using QObject::QObject;
    ~LinkPort() override = default;

    virtual bool open(const QString &device) = 0;
    virtual OpenFailure openFailure() const = 0;
    // The system's words for the last failed open().
    virtual QString openErrorText() const = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString device() const = 0;

    // "921600,n,8,1": baud, parity letter, data bits, stop bits. False when the
    // text is not a line setting; the port keeps its previous line then.
    virtual bool setLineSettings(const QString &settings) = 0;
    virtual QString lineSettings() const = 0;
    virtual void setHardwareHandshake(bool on) = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    // A device without modem lines reports both lines on.
    virtual ModemLines modemLines() const = 0;

    virtual qint64 write(const QByteArray &bytes) = 0;
    virtual QByteArray readAll() = 0;
    // Throws away every byte received and not yet read, in the port and in
    // the driver; returns how many there were (as far as the driver tells).
    virtual qint64 discardInput() = 0;

Q_SIGNALS:
    void bytesArrived();
    // Only while the port is open; a failed open() reports through its result.
    void portError(km::LinkPort::PortError error, const QString &text);
};

// Parses "baud,parity,data,stop". Parity letters n, e, o, m, s (either case);
// stop bits 1, 1.5 or 2.
struct LineSettings {
    qint32 baud = 9600;
    QChar parity = QLatin1Char('n');
    int dataBits = 8;
    QString stopBits = QStringLiteral("1");
    static bool parse(const QString &text, LineSettings *out);
};

} // namespace km
