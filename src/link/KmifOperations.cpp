#include "link/KmifFrames.h"
#include "link/LinkTexts.h"
#include "link/uclKmif.h"

#include "platform/Clock.h"

#include <QLocale>

// The live-reading tick (every second while RunDensty is on): one "DN,R,"
// poll at a time; a poll still unanswered at the next tick is given up.
void uclKmif::DenstTick()
{
    if (m_status == StatusIdle || m_status == StatusDone) {
        if (!Connected())
            return;
        setStatus(StatusWaitReply);
        m_retryCount = 0;
        DataSend(KmifFrame::BuildFrame("DN,R,", KmifFrame::EOT), false);
    } else if (m_status == StatusWaitReply) {
        SerialLog::Write(LinkTexts::Text(5560, "--- Current reading download time out.Date= ~1 ---~c",
                                         QLocale().toString(km::Clock::instance().now(), QLocale::ShortFormat)));
        setStatus(StatusIdle);
    }
}
