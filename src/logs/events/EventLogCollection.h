#pragma once
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "link/ImageLogReader.h"
#include "logs/common/LogCollection.h"
#include "logs/common/LogText.h"

#include <QString>

#include <array>

// What the three event-log collections share beyond the keyed records: the
// new-data notice, given once per instrument while new-data messages are on.
template <typename Record>
class EventLogCollection : public LogCollection<Record>, public ImageLogReader {
public:
    static constexpr int NoticeSlots = 100;

    // Empties the notice list, then removes every record.
    void Clear()
    {
        m_notices.fill(QString());
        LogCollection<Record>::Clear();
    }

    // The notice list (instrument keys already announced), for inspection.
    const std::array<QString, NoticeSlots> &NoticeList() const { return m_notices; }

    // The instrument key of a log: serial number, station and user ID, each
    // padded or cut to its width (12, 10, 10).
    static QString MakeInstrumentKey(const QString &serialNo, const QString &stationID, const QString &userID)
    {
        auto part = [](const QString &s, int width) { return (s + QString(width - 1, QLatin1Char(' '))).left(width); };
        return part(serialNo, 12) + part(stationID, 10) + part(userID, 10);
    }

    // The name of the log kind in the new-data message.
    virtual QString KindName() const = 0;

protected:
    // The notice step for one parsed log.
    void Notice(const Record &record)
    {
        const QString key = MakeInstrumentKey(record.GasBaseInfo(8).toString(), record.GasBaseInfo(7).toString(),
                                              record.GasBaseInfo(6).toString());
        if (!Settings().ShowDataMessages || InNoticeList(key))
            return;
        this->setMessageString(modMain::ResText(2001, KindName()));
        AddToNoticeList(key);
    }

    // The start of a text-listing line: the line cleaned of unprintable
    // characters, and its record (under its two-digit log id). Null when the
    // line is refused (then already noted in FailLine in a test pass).
    Record *ListingRecord(const QString &vData, bool TestFlag, QString &line)
    {
        line = vData.size() > 20 ? logtext::FilterPrintable(vData).remove(QChar(127)) : QString();
        if (vData.size() <= 20 || !logtext::Number(logtext::At(line, 1, 2))) {
            Refused(TestFlag, line);
            return nullptr;
        }
        return ItemOrAdd(line.left(2) + QStringLiteral(" L"));
    }
    void Refused(bool TestFlag, const QString &line)
    {
        if (TestFlag)
            this->setFailLine(this->FailLine() + QStringLiteral("\r\n") + line);
    }

    // The record under key, added (sequence number 0) when missing.
    Record *ItemOrAdd(const QString &key)
    {
        Record *record = this->Item(key);
        return record ? record : this->Add(key, 0);
    }

private:
    bool InNoticeList(const QString &key) const
    {
        const QString wanted = key.trimmed();
        for (const QString &k : m_notices)
            if (!k.isEmpty() && k.trimmed() == wanted)
                return true;
        return false;
    }
    void AddToNoticeList(const QString &key)
    {
        for (QString &k : m_notices)
            if (k.isEmpty()) {
                k = key;
                return;
            }
    }

    std::array<QString, NoticeSlots> m_notices;
};
