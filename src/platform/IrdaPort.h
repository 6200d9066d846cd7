#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

namespace km {

// The infrared port as the link control uses it. Linux offers no IrDA socket
// layer to this program, so the platform implementation reports it not
// available and the link always takes the serial path; the interface stays so
// that the link's port choice reads as it does on a PC with an IrDA port.
class IrdaPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IrdaPort() override = default;

    virtual bool available() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray &bytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual int socketError() const = 0;

Q_SIGNALS:
    void connected();
    void bytesArrived();
    void socketFailed(int socketError);
};

// The Linux layer: never available, never opens.
class UnavailableIrdaPort : public IrdaPort {
    Q_OBJECT
public:
    using IrdaPort::IrdaPort;
    bool available() const override { return false; }
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    qint64 write(const QByteArray &) override { return -1; }
    QByteArray readAll() override { return {}; }
    int socketError() const override { return 0; }
};

} // namespace km
