/*
 * Runs the detector commands that are a single request, or a write followed by polling. Each
 * public command takes an Operation guard first and returns false when it refuses. Clearing,
 * default setting and zero calibration send their W request, then call pollUntilDone with the
 * matching C request until a flag or status field shows completion, a cancel comes, a request
 * fails or the deadline passes.
 */
#include "link/KmifFrames.h"
#include "link/LinkTexts.h"
#include "link/uclKmif.h"

#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "platform/Clock.h"
#include "platform/IrdaPort.h"

#include <QLocale>

namespace {

using LinkTexts::NowText;

// Overall limits of the polls that wait while the detector answers "busy".
constexpr int ClearDeadlineTicks = 10 * 60 * 10;
// In ticks: 6000 for clearing and default setting, 1200 for zero calibration. The deadline is
// checked only after an unfinished poll, so the last poll may start up to one spacing past it.
constexpr int CalibrationDeadlineTicks = 2 * 60 * 10;

} // namespace

bool uclKmif::pollUntilDone(const QByteArray &text, qint32 waitStatus, int everyTicks, int deadlineTicks,
                            const std::function<bool()> &done)
{
    const qint64 start = m_ticksTotal;
    // At least one tick between two polls, whatever the setting: a detector
    // that answers "busy" at once would otherwise be polled without pause.
    const int spacing = qMax(1, everyTicks);
    for (;;) {
        m_tickCounter = 0;
        // m_tickCounter is reset just before, so each pause counts afresh from the end of the
        // previous poll; a cancel ends the pause at once.
        waitWhile([this, spacing] { return m_tickCounter < spacing && !m_cancel; });
        if (m_cancel) {
            SerialLog::Write(QStringLiteral("<<< %1 wait ended: not confirmed >>>").arg(QString::fromLatin1(text.left(4))));
            return false;
        }
        if (!Request(text, waitStatus))
            return false;
        if (done())
            return true;
        // Example: with a spacing of 10 and a deadline of 1200, at most about 120 polls run before
        // giving up, fewer when replies take time.
        if (m_ticksTotal - start >= deadlineTicks) {
            SerialLog::Write(QStringLiteral("<<< %1 still busy: given up >>>").arg(QString::fromLatin1(text.left(4))));
            return false;
        }
    }
}

bool uclKmif::clearLogs(const QByteArray &code)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    m_cancel = false;
    SerialLog::Write(LinkTexts::Text(5556, "--- Data Remove Start Sequence---"));
    bool ok = Request(code + ",W,", StatusWaitAck);
    if (ok) {
        // Cleared before polling, so a completion left from an earlier operation cannot end the
        // wait at once; the spacing comes from the LinkDelay setting.
        m_completion = false;
        ok = pollUntilDone(code + ",C,", StatusWaitAck, ::Settings().LinkDelay, ClearDeadlineTicks,
                           [this] { return m_completion; });
    }
    SerialLog::Write(ok ? LinkTexts::Text(5557, "--- Data Remove Finished---.~c")
                        : LinkTexts::Text(5558, "--- Data Remove Failed---.~c"));
    return ok;
}

bool uclKmif::BodyDataClear() { return clearLogs("XC"); }

bool uclKmif::PowerDataClear() { return clearLogs("XY"); }

bool uclKmif::DefaultInstrument()
{
    Operation op(*this);
    if (!op.ok())
        return false;
    m_cancel = false;
    bool ok = Request("UX,W,", StatusWaitAck);
    if (ok) {
        m_completion = false;
        // Unlike the clear commands, this polls every 50 ticks and waits in StatusWaitReply.
        ok = pollUntilDone("UX,C,", StatusWaitReply, 50, ClearDeadlineTicks, [this] { return m_completion; });
    }
    SerialLog::Write(ok ? LinkTexts::Text(5375, "--- Default Setting Finished ---")
                        : LinkTexts::Text(5376, "--- Default Setting Failed ---"));
    return ok;
}

bool uclKmif::BodyPowerOff()
{
    Operation op(*this);
    if (!op.ok())
        return false;
    SerialLog::Write(LinkTexts::Text(5506, "---Auto Power OFF Start Sequence---.~c"));
    // A missing acknowledgement is only logged: the link is closed and reset either way, and the
    // method always returns true.
    if (!Request("RO,W,", StatusWaitAck))
        SerialLog::Write(QStringLiteral("--- Power off not acknowledged ---"));
    closeSerial();
    m_irda->close();
    waitTicks(50);
    m_linkState = LinkNone;
    setStatus(StatusNone);
    // The infrared port is reopened only when the serial line is not the chosen link and the port
    // reports itself available.
    if (!m_serialComm && m_irda->available())
        m_irda->open();
    SerialLog::Write(LinkTexts::Text(5507, "---Auto Power OFF Finished---.~c"));
    return true;
}

bool uclKmif::SetDateTime(double date)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    // Twelve digits, two each for year, month, day, hour, minute and second.
    const QByteArray digits = modDate::Format(date, QStringLiteral("yyMMddHHmmss")).toLatin1();
    return Request("HC,W," + digits, StatusWaitAck);
}

bool uclKmif::SetPump(bool on)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    return Request(on ? "BP,W,1" : "BP,W,0", StatusWaitAck);
}

bool uclKmif::ZeroCal(const QString &gasFlag)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    if (!Request("SZ,W," + gasFlag.toLatin1(), StatusWaitAck)) {
        SerialLog::Write(LinkTexts::Text(5516, "---Calibration Upload Failed---. Date = ~1~c", NowText()));
        return false;
    }
    // Done once m_zeroStatus holds five characters, one per channel as ChannelPassed reads them.
    return pollUntilDone("SZ,C,", StatusWaitAck, 10, CalibrationDeadlineTicks,
                         [this] { return m_zeroStatus.size() == 5; });
}

static bool ChannelPassed(const QString &status, int index)
{
    // A channel passed only when the status has all five characters and shows '0' at its index:
    // "01000" passes channel 0 and fails channel 1; any other length fails every channel.
    return status.size() == 5 && index >= 0 && index <= 4 && status.at(index) == QLatin1Char('0');
}

bool uclKmif::ZeroStatus(int index) const { return ChannelPassed(m_zeroStatus, index); }

bool uclKmif::SpanCal(const QString &gasFlag)
{
    Operation op(*this);
    if (!op.ok())
        return false;
    // Span calibration sends only the write; nothing here polls for its result.
    if (Request("S1,W," + gasFlag.toLatin1(), StatusWaitAck))
        return true;
    SerialLog::Write(LinkTexts::Text(5516, "---Calibration Upload Failed---. Date = ~1~c", NowText()));
    return false;
}

bool uclKmif::SpanStatus(int index) const { return ChannelPassed(m_spanStatus, index); }

bool uclKmif::DisConnect()
{
    m_tickCounter = 0;
    setStatus(StatusIdle);
    // Always false; only the tick counter and status change.
    return false;
}

// The live-reading tick (every second while RunDensty is on): one "DN,R,"
// poll at a time; a poll still unanswered at the next tick is given up.
void uclKmif::DenstTick()
{
    // Any other status means another request is under way, and the tick does nothing.
    if (m_status == StatusIdle || m_status == StatusDone) {
        if (!Connected())
            return;
        setStatus(StatusWaitReply);
        m_retryCount = 0;
        DataSend(KmifFrame::BuildFrame("DN,R,", KmifFrame::EOT), false);
    } else if (m_status == StatusWaitReply) {
        SerialLog::Write(LinkTexts::Text(5560, "--- Current reading download time out.Date= ~1 ---~c", NowText()));
        // Back to idle, so the next tick sends a fresh poll: while no reply comes, a reading is
        // asked for every other tick.
        setStatus(StatusIdle);
    }
}
