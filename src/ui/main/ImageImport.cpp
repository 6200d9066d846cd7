/*
 * Takes the downloaded memory image apart into seven kinds of log and stores them in the database,
 * reporting each step to the download log box through the LogWriter and to the link's serial log.
 * Each import builds its collection, has the link walk the image into it through WalkAndStore,
 * stores every log found, then reports one outcome: cancelled, walk failed, some stores failed, no
 * data, or complete. The five trend and event kinds share ReportingImport, driven by a table of
 * text ids. Snap shots and histories report in their own way. ImportAll runs the seven inside one
 * database batch and one download run, and its result decides whether the detector may be cleared.
 * m_start, set when an import begins, feeds every elapsed time.
 */
#include "ui/main/ImageImport.h"

#include "link/modBinaryDump.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "link/ImageLogReader.h"
#include "logs/common/DownloadRun.h"
#include "logs/events/clsEventCollections.h"
#include "logs/snapshot_history/clsHistorys.h"
#include "logs/snapshot_history/clsSnapShots.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "platform/Clock.h"
#include "ui/main/DownloadLink.h"
#include "ui/common/DownloadLog.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <exception>

using modMain::ResText;

namespace {

QDateTime Now()
{
    return km::Clock::instance().now();
}

// Stores one parsed log; true when it was stored without error. A history
// record's store keeps its own name.
template <typename Record>
bool StoreLog(Record &log)
{
    // Chosen at compile time for each Record type: types with HistoryUpdate use it, all others use
    // Update.
    if constexpr (requires { log.HistoryUpdate(); })
        return log.HistoryUpdate();
    else
        return log.Update();
}

} // namespace

struct ImageImport::KindTexts {
    // Nine text ids for one kind, in the order of the tables below: box start, serial start,
    // storing, complete, failed, no data, serial fail heading, serial finished, serial failed.
    int start, startLine, storing, complete, failed, noData, failHeading, finished, failedLine;
};

ImageImport::ImageImport(DownloadLink &link, LogWriter appendLog) : m_link(link), m_appendLog(std::move(appendLog)) {}

void ImageImport::Box(bool shown, const QString &text, const QColor &colour)
{
    // Nothing is written when the box is not shown or no writer was given; the serial log still
    // gets its lines.
    if (shown && m_appendLog)
        m_appendLog(text, colour);
}

QString ImageImport::Elapsed() const
{
    // Whole seconds since m_start, laid onto midnight and formatted; for example, 3725 s gives
    // 01:02:05. Past 24 hours it wraps around.
    return QTime(0, 0).addSecs(int(m_start.secsTo(Now()))).toString(QStringLiteral("HH:mm:ss"));
}

void ImageImport::MarkDirty()
{
    if (SetTreeDirty)
        SetTreeDirty();
}

template <typename Logs>
ImageImport::Outcome ImageImport::WalkAndStore(Logs &logs, int storing, bool toBox)
{
    Outcome o;
    o.walked = m_link.ReadBinDump(ImageFilePath, logs);
    o.count = logs.Count();
    // The collection's FailLine wins; MessageString is used only when FailLine is empty.
    o.failLine = logs.FailLine().isEmpty() ? logs.MessageString() : logs.FailLine();
    // A failure line always gives a reason, even where the walk kept none.
    if (!o.walked && o.failLine.isEmpty() && o.count > 0)
        o.failLine = QStringLiteral("The image could not be read whole.");
    // The logs the walk did take are stored even when it failed elsewhere:
    // they are whole, and the failure stays reported.
    if (o.count >= 1 && storing != 0)
        Box(toBox, ResText(storing), DownloadLog::Step);
    // Items are numbered from 1 to Count, and each gets the run's Instrument before it is stored.
    for (int i = 1; i <= o.count; ++i) {
        auto *log = logs.Item(i);
        log->setInstrument(Instrument);
        if (!StoreLog(*log)) {
            QString why = log->ErrorText();
            if (why.isEmpty())
                why = QStringLiteral("Log %1 of the image was not stored.").arg(log->Key().isEmpty() ? QString::number(i)
                                                                                                    : log->Key());
            o.failures << why;
        }
    }
    return o;
}

template <typename Logs>
bool ImageImport::ReportingImport(const KindTexts &t, bool archiveOnError, bool treeDirty, bool toBox)
{
    Logs logs;
    logs.setModelName(m_link.ModelName());
    Box(toBox, ResText(t.start), DownloadLog::Step);
    m_link.AddLog(ResText(t.startLine, Now()));
    m_start = Now();

    const Outcome o = WalkAndStore(logs, t.storing, toBox);
    // A trend ring with no log at all reads as a walk that found nothing;
    // a real failure always says why.
    const bool walked = o.walked || (o.count == 0 && o.failLine.isEmpty() && !m_link.Cancel());
    const QStringList &failures = o.failures;
    const int n = o.count;

    // Precedence: a walk failure (cancel or error), then store failures, then no logs, then
    // complete. For example, a walk that found 5 logs, one of which failed to store, is reported
    // as failed with that one reason.
    if (!walked) {
        const QString &failLine = o.failLine;
        // A cancel is told apart by the link's Cancel flag and gets the shared cancel texts, not
        // the kind's own.
        if (m_link.Cancel()) {
            Box(toBox, ResText(5462), DownloadLog::Failed);
            m_link.AddLog(ResText(5589, Now()));
        } else {
            Box(toBox, ResText(t.failed), DownloadLog::Failed);
            if (!failLine.isEmpty())
                Box(toBox, failLine, DownloadLog::Failed);
            m_link.AddLog(ResText(t.failHeading));
            m_link.AddLog(failLine + QStringLiteral("\r\n"));
            m_link.AddLog(ResText(t.failedLine, Now(), Elapsed()));
        }
    } else if (!failures.isEmpty()) {
        Box(toBox, ResText(t.failed), DownloadLog::Failed);
        for (const QString &why : failures)
            Box(toBox, why, DownloadLog::Failed);
        m_link.AddLog(ResText(t.failHeading));
        for (const QString &why : failures)
            m_link.AddLog(why);
        m_link.AddLog(ResText(t.failedLine, Now(), Elapsed()));
    } else if (n < 1) {
        Box(toBox, ResText(t.noData), DownloadLog::NoData);
        m_link.AddLog(ResText(t.finished, Now(), Elapsed()));
    } else {
        Box(toBox, ResText(t.complete), DownloadLog::Step);
        m_link.AddLog(ResText(t.finished, Now(), Elapsed()));
    }
    // Marked whatever the outcome, since logs stored before a failure are already in the database.
    if (treeDirty)
        MarkDirty();
    // Only store failures archive the serial log; a walk failure alone does not.
    if (archiveOnError && !failures.isEmpty())
        ArchiveSerialLog();
    // A kind with no logs at all counts as clean.
    return walked && failures.isEmpty();
}

bool ImageImport::ImportIntervalTrends()
{
    static const KindTexts t{5418, 5523, 5419, 5420, 5421, 5443, 5526, 5525, 5527};
    return ReportingImport<clsIntervals>(t, true, true, true);
}

bool ImageImport::ImportAlarmTrends()
{
    static const KindTexts t{5423, 5530, 5424, 5425, 5426, 5444, 5532, 5531, 5533};
    return ReportingImport<clsAlarms>(t, true, true, true);
}

bool ImageImport::ImportAlarmEvents()
{
    static const KindTexts t{5447, 5571, 5448, 5449, 5450, 5451, 5574, 5573, 5575};
    return ReportingImport<clsAlarmEvents>(t, false, true, true);
}

bool ImageImport::ImportTroubleEvents()
{
    static const KindTexts t{5452, 5577, 5453, 5454, 5455, 5456, 5580, 5579, 5581};
    return ReportingImport<clsTroubleEvents>(t, false, true, true);
}

bool ImageImport::ImportPowerEvents()
{
    static const KindTexts t{5457, 5583, 5458, 5459, 5460, 5461, 5586, 5585, 5587};
    // Power events archive nothing, leave the tree alone, and reach the box only when
    // ShowPowerEvents is set.
    return ReportingImport<clsPowerEvents>(t, false, false, ShowPowerEvents);
}

bool ImageImport::ImportSnapShots()
{
    clsSnapShots logs;
    logs.setModelName(m_link.ModelName());
    logs.setSerialLog([this](const QString &line) { m_link.AddLog(line); });
    Box(true, ResText(5467), DownloadLog::Step);
    m_link.AddLog(QStringLiteral("Snap Shot start ") + modDate::GeneralDate(modDate::FromDateTime(Now())));
    m_start = Now();
    Outcome o = WalkAndStore(logs, 5468, true);
    const bool walked = o.walked;
    QStringList &failures = o.failures;
    // The cancel is looked at only when the walk failed; a walk that succeeded reports normally.
    if (!walked && m_link.Cancel()) {
        Box(true, ResText(5462), DownloadLog::Failed);
        m_link.AddLog(ResText(5589, Now()));
    } else if (!walked || !failures.isEmpty()) {
        Box(true, ResText(5470), DownloadLog::Failed);
        // The walk's reason leads the list, both in the box and in the serial log.
        if (!walked && !o.failLine.isEmpty())
            failures.prepend(o.failLine);
        for (const QString &why : failures) {
            Box(true, why, DownloadLog::Failed);
            m_link.AddLog(why);
        }
    } else {
        // Complete or no data is decided by the count alone.
        Box(true, o.count > 0 ? ResText(5469) : ResText(5471), o.count > 0 ? DownloadLog::Step : DownloadLog::NoData);
    }
    // The finished line is written in every case, the cancel included.
    m_link.AddLog(QStringLiteral("Snap Shot finished[Time =") + Elapsed() + QLatin1Char(']'));
    MarkDirty();
    return walked && failures.isEmpty();
}

bool ImageImport::ImportHistories()
{
    clsHistorys logs;
    logs.setModelName(m_link.ModelName());
    logs.setSerialLog([this](const QString &line) { m_link.AddLog(line); });
    // Storing id 0 and toBox false keep the walk and the stores out of the box.
    Outcome o = WalkAndStore(logs, 0, false);
    QStringList &failures = o.failures;
    for (const QString &why : failures)
        m_link.AddLog(why);
    // Archived before the walk's reason is added, so only store failures move the serial log.
    if (!failures.isEmpty())
        ArchiveSerialLog();
    const bool walked = o.walked;
    if (!walked)
        failures.prepend(o.failLine);
    // Silent on success; a failure still shows, or a clearing could follow it unseen.
    for (const QString &why : failures)
        Box(true, why, DownloadLog::Failed);
    return walked && failures.isEmpty();
}

bool ImageImport::ImportAll()
{
    // Without a database no log can be stored: that is said once, not once
    // for every log of the image.
    if (modMain::DatabasePath().isEmpty()) {
        const QString text = modMain::MissingDatabaseText(QString());
        Box(true, text, DownloadLog::Failed);
        m_link.AddLog(text);
        return false;
    }
    bool clean = true;
    // Each import is called before clean is read, so every import runs even after an earlier one
    // failed; one that throws leaves the run unclean and the next import still runs.
    const auto run = [&](bool (ImageImport::*import)()) {
        try {
            clean = (this->*import)() && clean;
        } catch (const std::exception &e) {
            // An unexpected error abandons this import only.
            Box(true, QString::fromLocal8Bit(e.what()), DownloadLog::Failed);
            m_link.AddLog(QString::fromLocal8Bit(e.what()));
            clean = false;
        } catch (...) {
            Box(true, QStringLiteral("An import ended with an unexpected error."), DownloadLog::Failed);
            clean = false;
        }
    };
    // One connection for the whole import; its end flushes every stored log to
    // disk, and only then may the caller clear the detector.
    // A cut image file would read as erased past its end: what it lacks may
    // still be on the detector, which therefore must not be cleared.
    const qint64 size = QFileInfo(ImageFilePath).size();
    // A short file makes the run unclean, yet the imports still go on, so what it does hold is
    // stored.
    if (size < modBinaryDump::ImageSize) {
        const QString text = QStringLiteral("The image file holds only %1 of its %2 bytes: it was not downloaded whole.")
                                 .arg(size)
                                 .arg(modBinaryDump::ImageSize);
        Box(true, text, DownloadLog::Failed);
        m_link.AddLog(text);
        clean = false;
    }
    DbBatch batch(modMain::DatabasePath());
    // One image is one download: none of its logs is taken for another.
    logstore::DownloadRun download;
    run(&ImageImport::ImportIntervalTrends);
    run(&ImageImport::ImportSnapShots);
    run(&ImageImport::ImportAlarmTrends);
    run(&ImageImport::ImportAlarmEvents);
    run(&ImageImport::ImportTroubleEvents);
    run(&ImageImport::ImportHistories);
    run(&ImageImport::ImportPowerEvents);
    // A batch that cannot close makes the run unclean even when every import was clean.
    if (!batch.close()) {
        Box(true, QStringLiteral("The imported logs could not be written to disk."), DownloadLog::Failed);
        clean = false;
    }
    return clean;
}

QString ImageImport::ArchiveSerialLog()
{
    const QDir start(StartFolder);
    const QString folder = start.filePath(QStringLiteral("ErrorLogs"));
    if (!QFileInfo::exists(folder))
        start.mkpath(QStringLiteral("ErrorLogs"));
    const QString source = start.filePath(QStringLiteral("SerialLog.log"));
    // Nothing to move gives an empty path, the same as a failed rename.
    if (!QFile::exists(source))
        return {};
    const QString stem = QStringLiteral("SerialLog_") + Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString target = QDir(folder).filePath(stem + QStringLiteral(".log"));
    // A second archive within the same second gets a counter.
    for (int k = 2; QFileInfo::exists(target); ++k)
        target = QDir(folder).filePath(stem + QStringLiteral("_%1.log").arg(k));
    return QFile::rename(source, target) ? target : QString();
}
