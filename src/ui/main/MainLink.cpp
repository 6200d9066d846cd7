/*
 * Keeps the port choices and flags it is given without opening any port, and appends time-stamped
 * lines to SerialLog.log in its start folder.
 */
#include "ui/main/MainLink.h"

#include "platform/Clock.h"
#include "ui/main/SerialLogFiles.h"

#include <QFile>

void StandInLink::OpenSerialPort(const QString &device, const QString &settings)
{
    m_serial = true;
    m_device = device;
    m_settings = settings;
    m_open = true;
}

void StandInLink::OpenDefaultPort()
{
    m_serial = false;
    m_open = true;
}

void StandInLink::AddLog(const QString &text)
{
    QFile f(modStartup::FolderFile(m_folder, QStringLiteral("SerialLog.log")));
    // A log that cannot be opened for appending loses the line without notice.
    if (!f.open(QIODevice::Append))
        return;
    const QString line = km::Clock::instance().now().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text +
                         QStringLiteral("\r\n");
    f.write(line.toUtf8());
}
