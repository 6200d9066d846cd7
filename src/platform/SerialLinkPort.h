#pragma once
#include "platform/LinkPort.h"

#include <QSerialPort>

namespace km {

// The link port over QSerialPort. The environment variable KM7160_PORT, when
// set, names the device to open instead of the one asked for (service and
// test use: it lets the program talk to a pseudo-terminal).
class SerialLinkPort : public LinkPort {
    Q_OBJECT
public:
    explicit SerialLinkPort(QObject *parent = nullptr);
    ~SerialLinkPort() override;

    bool open(const QString &device) override;
    OpenFailure openFailure() const override { return m_openFailure; }
    QString openErrorText() const override { return m_openError; }
    void close() override;
    bool isOpen() const override;
    QString device() const override;
    bool setLineSettings(const QString &settings) override;
    QString lineSettings() const override { return m_settings; }
    void setHardwareHandshake(bool on) override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    ModemLines modemLines() const override;
    qint64 write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    qint64 discardInput() override;

    // The device that open() will use for a requested name.
    static QString EffectiveDevice(const QString &requested);

private:
    void applyLine();
    void onError(QSerialPort::SerialPortError error);
    // True when the device behind the open port went away (hung up, unplugged).
    bool lineGone() const;

    // A child, so that the notifiers it reads by belong to this port's tree.
    QSerialPort m_port{this};
    QString m_settings = QStringLiteral("115200,n,8,1");
    bool m_hardware = false;
    bool m_dtr = false;
    bool m_rts = false;
    mutable bool m_noModemLines = false;
    OpenFailure m_openFailure = OpenFailure::None;
    QString m_openError;
};

} // namespace km
