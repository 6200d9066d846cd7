#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "instrument/clsInstrument.h"
#include "link/ImageLogReader.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "support/TempDataFolder.h"
#include "RecordingLink.h"
#include "ui/main/DownloadControl.h"
#include "ui/main/DownloadLink.h"
#include "ui/main/DownloadLog.h"
#include "ui/main/frmMain.h"

#include <QDir>
#include <QFile>
#include <QTextEdit>

#include <functional>

// A detector behind the download link, answering as the test scripts it. Its
// image download copies a prepared image into place.
class ScriptedDetector : public DownloadLink {
public:
    bool connected = true;
    int status = 2;
    bool cancel = false;
    bool binaryRetry = false;
    bool replyReceived = true;
    bool instrumentOk = true;
    bool clearOk = true;
    bool powerOffOk = true;
    // One entry per image download: false with binaryRetry is a time-out.
    QList<bool> dumpResults;
    QString imageSource;
    std::function<void()> duringInstrument;
    int instrumentReads = 0, dumps = 0, clears = 0, powerOffs = 0;
    QStringList serialLog;

    bool Connected() const override { return connected; }
    int Status() const override { return status; }
    bool Cancel() const override { return cancel; }
    bool BinaryRetry() const override { return binaryRetry; }
    bool ReplyReceived() const override { return replyReceived; }
    QString ModelName() const override { return QStringLiteral("KM-7160"); }
    void AddLog(const QString &text) override { serialLog << text; }
    bool GetInstrument(const std::shared_ptr<clsInstrument> &inst) override
    {
        ++instrumentReads;
        if (duringInstrument)
            duringInstrument();
        inst->setSerialNo(QStringLiteral("SN0001"));
        return instrumentOk && !cancel;
    }
    bool GetLatestHistory(const std::shared_ptr<clsInstrument> &) override { return false; }
    bool GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &) override { return false; }
    bool GetBinDump(const QString &path, int, int) override { return GetFastBinDump(path); }
    bool GetFastBinDump(const QString &path) override
    {
        const bool ok = dumps < dumpResults.size() ? dumpResults[dumps] : true;
        ++dumps;
        binaryRetry = !ok && binaryRetry;
        if (ok) {
            QFile::remove(path);
            QFile::copy(imageSource, path);
        }
        return ok;
    }
    bool ReadBinDump(const QString &path, ImageLogReader &collection) override
    {
        return collection.ReadBinaryLog(path);
    }
    bool BodyDataClear() override
    {
        ++clears;
        return clearOk;
    }
    bool BodyPowerOff() override
    {
        ++powerOffs;
        connected = false;
        return powerOffOk;
    }
};

// The main window loaded in a fresh start folder, its download control over
// a scripted detector, message boxes answered Yes, the clock held still.
class DownloadRig {
public:
    DownloadRig() : m_old(QDir::currentPath())
    {
        Settings() = ProgramSettings();
        modMain::SetLanguage(modMain::Language::English);
        QDir::setCurrent(m_dir.path());
        ok = window.Load();
        auto recording = std::make_unique<RecordingLink>();
        link = recording.get();
        window.setLink(std::move(recording));
        auto scripted = std::make_unique<ScriptedDetector>();
        detector = scripted.get();
        detector->imageSource = m_dir.file(QStringLiteral("prepared.img"));
        control = DownloadControl::Install(window, std::move(scripted));
        // The window's 100 ms ticks, driven at once.
        control->WaitTicks = [this](int ticks) {
            for (int k = 0; k < ticks; ++k)
                window.tmrInter_Timer();
            waited += ticks;
        };
    }
    ~DownloadRig()
    {
        modMain::ReleaseDatabaseLock();
        QDir::setCurrent(m_old);
    }

    QString file(const QString &name) const { return m_dir.file(name); }
    QString preparedImage() const { return m_dir.file(QStringLiteral("prepared.img")); }
    qint64 Rows(const QString &sql) const
    {
        DbSession db(window.DatabasePath);
        return db.scalar(sql).toLongLong();
    }
    QList<DownloadLog::Line> logLines() const
    {
        return DownloadLog::Lines(window.controlAs<QTextEdit>(QStringLiteral("rtbLog")));
    }
    // The colour of the last line holding the text (invalid when none).
    QColor colourOf(const QString &text) const
    {
        QColor c;
        const QString wanted = text.trimmed();
        for (const DownloadLog::Line &l : logLines())
            if (!wanted.isEmpty() && l.text.trimmed() == wanted)
                c = l.colour;
        return c;
    }
    QColor colourOf(int textId) const { return colourOf(modMain::ResText(textId)); }
    bool serialLogHas(const QString &text) const { return detector->serialLog.contains(text); }
    bool anyRed() const
    {
        for (const DownloadLog::Line &l : logLines())
            if (l.colour == DownloadLog::Failed && !l.text.isEmpty())
                return true;
        return false;
    }

    km::ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    km::ScopedClock useClock{&clock};
    km::ScriptedMessages messages;

private:
    TempDataFolder m_dir;
    QString m_old;

public:
    frmMain window;
    bool ok = false;
    RecordingLink *link = nullptr;
    ScriptedDetector *detector = nullptr;
    DownloadControl *control = nullptr;
    int waited = 0;
};
