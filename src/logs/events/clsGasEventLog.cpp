/*
 * Turns one 256-byte event block into a table of gas events and stores it. SetHeader reads the
 * block's log header, then each SetData call appends one two-byte event stamped with that header's
 * date, so the header must be taken before the events. The indexed accessors read and change
 * entries in place. Update hands the counted entries, each with a gas name, to the event store,
 * and ReLoad fills the record back from it.
 */
#include "logs/events/clsGasEventLog.h"

#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modUtilities.h"
#include "instrument/clsInstrument.h"
#include "link/modBinaryDump.h"
#include "logs/events/EventStore.h"
#include "logs/common/LogText.h"

#include <QHash>

using modBinaryDump::ByteAt;
using modBinaryDump::ImageError;

namespace {
// The sensor slot that EventGasName names "Body" instead of a header channel.
constexpr qint16 kBody = 15;
bool InReach(qint16 index) { return index >= 0 && index < clsGasEventLog::Reach; }
} // namespace

clsGasEventLog::clsGasEventLog() = default;

void clsGasEventLog::ClearDatas()
{
    clsLogRecord::ClearDatas();
    m_count = 0;
    const double now = modDate::Now();
    Entry cleared;
    ClearEntry(cleared, now);
    m_entries.clear(Reach, cleared, [&](Entry &e) { ClearEntry(e, now); });
}

bool clsGasEventLog::SetHeader(const QByteArray &vData, qint32 &st)
{
    HeaderRules rules;
    rules.ScaleDdMarker = false;
    ParseLogHeader(vData, st, m_header, rules);
    return true;
}

bool clsGasEventLog::SetData(const QByteArray &vData, qint32 &cursor)
{
    // Checked before the write, so the count never passes TableSize and the throw ends the work on
    // this block.
    if (m_count >= TableSize)
        throw ImageError(QStringLiteral("The event table of %1 is full.").arg(KindName()));
    const quint8 slot = ByteAt(vData, cursor);
    const quint8 index = ByteAt(vData, cursor + 1);
    Entry &e = m_entries.write(m_count);
    // Slot bytes count from 0x70: byte 0x72 gives gas 2, and 0x7F gives 15 (Body).
    e.GasNo = qint16(int(slot) - 0x70);
    // The status index goes in as its decimal text, e.g. byte 12 as "12".
    e.Events = modGasCommon::IndexToStatusCode(QString::number(index));
    // Each event takes the header's date, which is why SetHeader has to run first.
    e.Dates = m_header.Dates;
    ++m_count;
    cursor += 2;
    return true;
}

double clsGasEventLog::Dates(qint16 index) const { return InReach(index) ? m_entries.at(index).Dates : modDate::Now(); }
void clsGasEventLog::setDates(qint16 index, double value)
{
    if (InReach(index))
        m_entries.write(index).Dates = value;
}
qint16 clsGasEventLog::Events(qint16 index) const { return InReach(index) ? m_entries.at(index).Events : 0; }
void clsGasEventLog::setEvents(qint16 index, qint16 value)
{
    if (InReach(index))
        m_entries.write(index).Events = value;
}
qint16 clsGasEventLog::GasNo(qint16 index) const { return InReach(index) ? m_entries.at(index).GasNo : 0; }
void clsGasEventLog::setGasNo(qint16 index, qint16 value)
{
    if (InReach(index))
        m_entries.write(index).GasNo = value;
}

QString clsGasEventLog::EventGasName(qint16 gasNo) const
{
    if (gasNo == kBody)
        return QStringLiteral("Body");
    if (gasNo < 0 || gasNo > 5)
        return modGasCommon::GasTitleText(QString(), QString(), -1, 0);
    // Slots 0 to 5 index the header's six channels; every other slot has already returned.
    const GasChannel &g = m_header.Gas[size_t(gasNo)];
    return modGasCommon::GasTitleText(g.Name, g.Unit, g.Full, g.Point);
}

bool clsGasEventLog::Update()
{
    // An empty log is a success with nothing written, so an event-less block never reaches the
    // store.
    if (m_count <= 0)
        return true;
    if (m_error) {
        setErrorText(QStringLiteral("The %1 log %2 has a bad header and is not stored.").arg(KindName(), m_key));
        return false;
    }
    eventstore::EventLog log;
    log.Id = {modMain::EmptyAsDashes(m_header.UserID, 0), modMain::EmptyAsDashes(m_header.StationID, 1),
              modMain::EmptyAsDashes(m_header.SerialNo, 2), m_modelName, LogTypes()};
    log.Names = KindName();
    log.Head = m_header;
    log.RomNumber = m_instrument ? m_instrument->RomNumber() : 0;
    log.WithLogNo = HeadHasLogNo();
    log.Rows = {EventTable(), {QStringLiteral("GasNo"), QStringLiteral("Alarm_Type")}, {QStringLiteral("GasName")}};
    log.SkipFailedRows = SkipFailedRows();
    QStringList unknown;
    QHash<qint16, QString> gasNames; // a block's events name few gases, each many times
    log.Events.reserve(qMin(m_count, TableSize));
    for (qint32 i = 0; i < m_count && i < TableSize; ++i) {
        const Entry e = m_entries.at(i);
        // Unknown slots are still stored; they are only gathered here for the warning.
        if ((e.GasNo < 0 || e.GasNo > 5) && e.GasNo != kBody)
            unknown << QString::number(e.GasNo);
        // Each gas name is worked out once: twenty events of slot 2 call EventGasName once.
        auto name = gasNames.constFind(e.GasNo);
        if (name == gasNames.constEnd())
            name = gasNames.insert(e.GasNo, EventGasName(e.GasNo));
        log.Events.append({{e.GasNo, e.Events}, e.Dates, {*name}});
    }
    QString why, warning;
    if (!unknown.isEmpty()) {
        warning = QStringLiteral("%1 of %2 (%3): events of unknown sensor slot %4 stored without a gas name.")
                      .arg(KindName(), log.Id.SerialNo, m_key, unknown.join(QStringLiteral(", ")));
        logtext::SetSerialLog(warning);
    }
    QString skipped;
    const bool ok = eventstore::StoreEventLog(databasePath(), log, &why, &skipped);
    // Skipped rows go to the serial log whether or not the store as a whole succeeded.
    if (!skipped.isEmpty())
        logtext::SetSerialLog(skipped);
    if (!ok)
        return Failed(why);
    // Events left out are not in the database: the log was not stored cleanly.
    if (!skipped.isEmpty())
        return Failed(skipped);
    // A successful store keeps the unknown-slot warning as its error text; it is empty when every
    // slot was known.
    setErrorText(warning);
    return true;
}

bool clsGasEventLog::ReLoad()
{
    QString why;
    // The store's reason replaces any earlier error text, even when the log was found.
    const bool found = eventstore::ReloadRecord(*this, false, why);
    setErrorText(why);
    return found;
}
