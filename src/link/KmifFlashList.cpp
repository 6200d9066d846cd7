/*
 * Writes the detector's flash list as a text file: a head, pages of sixteen lines with address,
 * hex bytes and characters, and the total time. GetRomDump2 opens a QSaveFile, points m_dumpFile
 * at it, sends one EF,R request and waits while the status stays StatusListing. WriteDumpPage
 * turns the sixteen lines of m_dumpPage into one page and reports its address range.
 */
#include "foundation/modSaveFile.h"
#include "link/KmifFrames.h"
#include "link/KmifReplyParser.h"
#include "link/LinkTexts.h"
#include "link/uclKmif.h"

#include "platform/Clock.h"

#include <QLocale>
#include <QSaveFile>

namespace {

// One data line of the flash list without its address: 16 bytes as hex pairs
// (an extra blank after the eighth), two blanks, and the bytes as characters.
// A pair that is not hexadecimal shows as "??" (and "?"), never as a byte.
QString DumpAsciiText(const QByteArray &hex32)
{
    QString hex;
    QString ascii;
    for (int i = 0; i < 16; ++i) {
        const QByteArray pair = hex32.mid(2 * i, 2);
        // A pair that is short (the text ended early) or not hexadecimal leaves ok false, so
        // toUInt is never asked to read it.
        bool ok = pair.size() == 2 && KmifConvert::IsHex(QString::fromLatin1(pair));
        const uint b = ok ? pair.toUInt(&ok, 16) : 0;
        hex += (ok ? QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0')) : QStringLiteral("??"))
               + QLatin1Char(' ');
        if (i == 7)
            hex += QLatin1Char(' ');
        // Only 32 to 126 show as themselves; 127 and the control range show as a dot, so the
        // character column cannot break the line.
        ascii += !ok ? QLatin1Char('?') : (b >= 32 && b <= 126) ? QChar(char16_t(b)) : QLatin1Char('.');
    }
    return hex + QStringLiteral("  ") + ascii;
}

} // namespace

// Example: 0x1F0 gives "0001F0", filling the six-character Adrs column of the page head.
static QString Addr6(qint32 a)
{
    return QString::number(a, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

void uclKmif::WriteDumpPage()
{
    if (m_dumpFile && m_dumpFile->isOpen()) {
        QString page = QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   \r\n");
        page += QString(74, QLatin1Char('-')) + QStringLiteral("\r\n");
        for (const DumpLine &l : m_dumpPage)
            page += Addr6(l.address) + QLatin1Char(' ') + DumpAsciiText(l.text) + QStringLiteral("\r\n");
        page += QStringLiteral("\r\n");
        m_dumpFile->write(page.toUtf8());
    }
    // Reported even when no file is open. With consecutive lines from 0x000100 the message reads
    // "Get Dump 000100-0001FF": the last line's address plus its 15 further bytes.
    Q_EMIT DumpMessage(QStringLiteral("Get Dump ") + Addr6(m_dumpPage[0].address) + QLatin1Char('-')
                       + Addr6(m_dumpPage[15].address + 15));
}

bool uclKmif::GetRomDump2(const QString &path)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    const auto now = LinkTexts::NowText;
    SerialLog::Write(LinkTexts::Text(5569, "--- Dump List Download Started. ---(~1)", now()));
    const qint64 startMs = km::Clock::instance().monotonicMs();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        SerialLog::Write(QStringLiteral("<<< Flash list file cannot be written: %1 >>>").arg(path));
        return false;
    }
    // m_dumpFile points at this local object, so it is cleared before the method returns.
    m_dumpFile = &file;
    const QString head = QStringLiteral(";\tKM-7160  - Data Logger Management Program\r\n"
                                        ";\tFlush ROM Dump (EF) List %1\r\n"
                                        ";\tGas detector flash memory\r\n"
                                        "\r\n")
                             .arg(now());
    file.write(head.toUtf8());
    m_dumpPage = {};
    m_dumpLineCounter = 0;
    m_cancel = false;
    if (Connected()) {
        setStatus(StatusListing);
        DataSend(KmifFrame::BuildFrame("EF,R,", KmifFrame::EOT), true);
        waitWhile([this] { return m_status == StatusListing; });
    } else {
        setStatus(StatusFailed);
    }
    if (m_dumpLineCounter > 0) {
        for (int l = m_dumpLineCounter; l < 16; ++l)
            m_dumpPage[size_t(l)] = {m_dumpPage[size_t(l - 1)].address + 16, QByteArray(32, 'F')};
        WriteDumpPage();
        m_dumpLineCounter = 0;
    }
    const QString took = LinkTexts::ElapsedText(startMs);
    file.write(QStringLiteral("\r\n;\tTotal Download Time = %1\r\n").arg(took).toUtf8());
    m_dumpFile = nullptr;
    // The list is whole on disk or the download failed: a write the disk
    // refused (full, or past a file-size limit) fails the commit.
    QString why;
    if (!modSaveFile::Commit(file, &why)) {
        SerialLog::Write(QStringLiteral("<<< Flash list file cannot be written: %1: %2 >>>").arg(path, why));
        setStatus(StatusIdle);
        return false;
    }
    // The list is kept on disk even when the download did not finish; only the status decides the
    // result.
    if (m_status == StatusDone)
        return true;
    setStatus(StatusIdle);
    return false;
}
