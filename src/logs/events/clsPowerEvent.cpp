/*
 * Holds the power-on and power-off events of the power-event region and stores them. SetData
 * appends one event per block, taking count number, date and type from fixed offsets. The
 * accessors read and change entries by index. Update builds an event log of kind 7 and hands it to
 * the event store, and ReLoad fills the record back.
 */
#include "logs/events/clsPowerEvent.h"

#include "foundation/modDate.h"
#include "foundation/modUtilities.h"
#include "instrument/clsInstrument.h"
#include "link/modBinaryDump.h"
#include "logs/events/EventStore.h"

using namespace modBinaryDump;

namespace {
bool InReach(qint16 index) { return index >= 0 && index < clsPowerEvent::Reach; }
} // namespace

clsPowerEvent::clsPowerEvent() { ClearDatas(); }

void clsPowerEvent::ClearDatas()
{
    clsLogRecord::ClearDatas();
    // Error is reset here as well, so a cleared record can be stored again.
    m_error = false;
    m_count = 0;
    m_entries.clear(Reach, Entry{}, [](Entry &e) { e = Entry{}; });
}

bool clsPowerEvent::SetData(const QByteArray &vData)
{
    if (m_count >= TableSize)
        throw ImageError(QStringLiteral("The power-event table is full."));
    const quint8 type = ByteAt(vData, 8);
    Entry &e = m_entries.write(m_count);
    e.LogCnt = WordAt(vData, 0);
    e.Dates = BytesToDate(vData, 2);
    // Only type byte 1 counts as power on; 0, 2 or any other value is off.
    e.Flags = type == 1;
    ++m_count;
    return true;
}

qint32 clsPowerEvent::LogCnt(qint16 index) const { return InReach(index) ? m_entries.at(index).LogCnt : 0; }
void clsPowerEvent::setLogCnt(qint16 index, qint32 value)
{
    if (InReach(index))
        m_entries.write(index).LogCnt = value;
}
bool clsPowerEvent::Flags(qint16 index) const { return InReach(index) && m_entries.at(index).Flags; }
void clsPowerEvent::setFlags(qint16 index, bool value)
{
    if (InReach(index))
        m_entries.write(index).Flags = value;
}
double clsPowerEvent::Dates(qint16 index) const { return InReach(index) ? m_entries.at(index).Dates : 0.0; }
void clsPowerEvent::setDates(qint16 index, double value)
{
    if (InReach(index))
        m_entries.write(index).Dates = value;
}

bool clsPowerEvent::Update()
{
    // No events: a success that never touches the store.
    if (m_count <= 0)
        return true;
    if (m_error) {
        setErrorText(QStringLiteral("The power events %1 have a bad date and are not stored.").arg(m_key));
        return false;
    }
    eventstore::EventLog log;
    const clsInstrument *inst = m_instrument;
    // The identity comes from the instrument when one is set, else from the header.
    log.Id = {modMain::EmptyAsDashes(inst ? inst->UserID() : m_header.UserID, 0),
              modMain::EmptyAsDashes(inst ? inst->StationID() : m_header.StationID, 1),
              modMain::EmptyAsDashes(inst ? inst->SerialNo() : m_header.SerialNo, 2), m_modelName, 7};
    log.Names = QStringLiteral("Power Events");
    log.Head = m_header;
    // The blocks say nothing of interval, sampling or scales.
    log.Head.Interval = 0;
    log.Head.Sampling = 0;
    log.Head.Dcount = 0;
    log.Head.LunchBreak = 0;
    log.Head.Scale.fill(0);
    log.RomNumber = inst ? inst->RomNumber() : 0;
    log.Rows = {QStringLiteral("Power_Event"), {QStringLiteral("LogCnt"), QStringLiteral("Power_Type")}, {}};
    for (qint32 i = 0; i < m_count && i < TableSize; ++i) {
        const Entry e = m_entries.at(i);
        // Power_Type is stored as 1 for on and 0 for off, beside the block's count number.
        log.Events.append({{e.LogCnt, e.Flags ? 1 : 0}, e.Dates, {}});
    }
    QString why;
    // No skipped-row text is taken here, unlike the gas-event logs; only the result and why report
    // a failure.
    if (!eventstore::StoreEventLog(databasePath(), log, &why, nullptr))
        return Failed(why);
    // Success clears any earlier error text.
    setErrorText(QString());
    return true;
}

bool clsPowerEvent::ReLoad()
{
    QString why;
    const bool found = eventstore::ReloadRecord(*this, true, why);
    setErrorText(why);
    return found;
}
