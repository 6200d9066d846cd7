#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class DownloadLink;
class clsInstrument;

// The seven imports that take a downloaded memory image apart into logs and
// store them, each writing its steps into the download log box and the
// serial log. Each import answers whether its kind was stored cleanly: the
// image walk succeeded and every log was stored without error. Only a run
// whose imports were all clean may be followed by clearing the detector.
class ImageImport {
public:
    using LogWriter = std::function<void(const QString &text, const QColor &colour)>;

    ImageImport(DownloadLink &link, LogWriter appendLog);

    // What every import uses; set before a run.
    QString ImageFilePath;
    clsInstrument *Instrument = nullptr;
    bool ShowPowerEvents = false;
    QString StartFolder;
    // Called where an import may have added logs (the log tree is rebuilt).
    std::function<void()> SetTreeDirty;

    bool ImportIntervalTrends();
    bool ImportSnapShots();
    bool ImportAlarmTrends();
    bool ImportAlarmEvents();
    bool ImportTroubleEvents();
    bool ImportHistories();
    bool ImportPowerEvents();
    // All seven in their order, each whatever the others gave; true when
    // every one was clean.
    bool ImportAll();

    // Moves the serial log into "ErrorLogs" under a date-time name, with a
    // counter when an archive of the same second exists. The archive path,
    // or empty when there was nothing to move or the move failed.
    QString ArchiveSerialLog();

private:
    struct KindTexts;
    // What a walk of the image and the store of the logs it found gave.
    struct Outcome {
        bool walked = false;
        int count = 0;
        QString failLine; // why the walk failed, when it did
        QStringList failures; // why each log that was not stored was not
    };
    // Walks the image into logs and stores each log it found; storing (a
    // text id, 0 for none) goes to the box first when there is a log.
    template <typename Logs>
    Outcome WalkAndStore(Logs &logs, int storing, bool toBox);
    template <typename Logs>
    bool ReportingImport(const KindTexts &t, bool archiveOnError, bool treeDirty, bool toBox);

    void Box(bool shown, const QString &text, const QColor &colour);
    QString Elapsed() const;
    void MarkDirty();

    DownloadLink &m_link;
    LogWriter m_appendLog;
    QDateTime m_start;
};
