/*
 * Builds the ordered list of read requests and sends them to a detector. Each public Get call
 * points m_instrument at the target object, takes an Operation guard and sends requests through
 * Request, so that replies ParseReply stores into m_instrument land in that object. readCommand
 * restores the previous target afterwards; tableRead and latestRead leave it in place.
 */
#include "link/KmifFrames.h"
#include "link/KmifReplyParser.h"
#include "link/uclKmif.h"

#include "foundation/modGasCommon.h"

#include "instrument/clsInstrument.h"

// The read table: the requests that read the detector's whole information,
// in the order they are sent. Empty slots are skipped.
void uclKmif::buildReadTable()
{
    // The table has 331 slots, 0 to 330. Slots 66–193 hold XS,R with list indexes 0–127 and slots
    // 194–321 hold XZ,R with the same indexes. Unset slots stay empty and tableRead skips them.
    m_readTable = QList<QByteArray>(331);
    static const struct {
        int slot;
        const char *text;
    } fixed[] = {
        {0, "VP,R,"},  {1, "XZ,R,****"}, {2, "XS,R,****"}, {3, "IN,R,"},  {5, "HC,R,"},  {7, "AP,R,"},
        {8, "XP,R,"},  {9, "XI,R,"},     {10, "SD,R,"},    {11, "SM,R,"}, {12, "SC,R,"}, {13, "XL,R,"},
        {14, "XA,R,"}, {15, "XB,R,"},    {16, "XW,R,"},    {17, "XT,R,"}, {19, "HF,R,"}, {20, "GJ,R,"},
        {21, "A1,R,"}, {22, "A2,R,"},    {23, "AS,R,"},    {24, "AW,R,"}, {25, "HA,R,"}, {26, "VS,R,"},
        {28, "SA,R,"}, {29, "UZ,R,"},    {30, "AT,R,"},    {32, "EB,R,"}, {39, "SJ,R,"}, {40, "SG,R,"},
        {41, "MP,R,"}, {42, "LP,R,"},    {43, "CP,R,"},    {44, "AM,R,"}, {46, "BU,R,"}, {47, "WB,R,"},
        {48, "AF,R,"}, {49, "BS,R,"},    {322, "LE,R,"},   {323, "XF,R,"}, {324, "BJ,R,"}, {325, "BK,R,"},
        {326, "BL,R,"}, {329, "BV,R,"},
    };
    for (const auto &f : fixed)
        m_readTable[f.slot] = QByteArray(f.text);
    for (int n = 0; n < 128; ++n) {
        const QByteArray index = KmifFrame::Hex4(n);
        m_readTable[66 + n] = "XS,R," + index;
        m_readTable[194 + n] = "XZ,R," + index;
    }
}

// Emits the instrument's pending message once. The text is read and then cleared on the
// instrument, so a second call emits nothing, and it goes out as InstMessage or InterMessage by
// kind.
void uclKmif::forwardMessage(MessageKind kind)
{
    if (kind == MessageKind::None || !m_instrument || m_instrument->MessageString().isEmpty())
        return;
    const QString text = m_instrument->MessageString();
    m_instrument->setMessageString(QString());
    if (kind == MessageKind::Inst)
        Q_EMIT InstMessage(text);
    else
        Q_EMIT InterMessage(text);
}

// lastSlot is inclusive and must stay below 331. For example, GetRomNo's 4 sends slots 0 to 3 (VP,
// XZ ****, XS ****, IN), because slot 4 is empty. The first failed request ends the walk with
// false, and values already stored stay in place.
bool uclKmif::tableRead(const std::shared_ptr<clsInstrument> &iObj, int lastSlot, bool clear)
{
    if (!iObj)
        return false;
    // Nothing is sent unless the Operation guard reports ok.
    Operation op(*this);
    if (!op.ok())
        return false;
    m_cancel = false;
    m_instrument = iObj;
    if (clear)
        iObj->ClearDatas();
    iObj->setFailLine(QString());
    for (int slot = 0; slot <= lastSlot; ++slot) {
        const QByteArray &text = m_readTable.at(slot);
        if (text.isEmpty())
            continue;
        if (!Request(text, StatusWaitReply, MessageKind::Inst))
            return false;
    }
    return true;
}

bool uclKmif::GetRomNo(const std::shared_ptr<clsInstrument> &iObj) { return tableRead(iObj, 4, false); }

bool uclKmif::GetInstrument(const std::shared_ptr<clsInstrument> &iObj) { return tableRead(iObj, 329, true); }

bool uclKmif::latestRead(const std::shared_ptr<clsInstrument> &iObj, const QByteArray &text)
{
    // m_instrument is set before the null check, so a null target also clears it.
    m_instrument = iObj;
    if (!iObj)
        return false;
    Operation op(*this);
    if (!op.ok())
        return false;
    m_cancel = false;
    if (Request(text, StatusWaitReply, MessageKind::Inter))
        return true;
    setStatus(StatusIdle);
    return false;
}

bool uclKmif::GetLatestHistory(const std::shared_ptr<clsInstrument> &iObj) { return latestRead(iObj, "SO,R,"); }

bool uclKmif::GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &iObj)
{
    return latestRead(iObj, "BO,R,");
}

bool uclKmif::readCommand(const std::shared_ptr<clsInstrument> &iObj, const QByteArray &text)
{
    Operation op(*this);
    if (!op.ok() || !iObj)
        return false;
    // The previous target is restored after the request, so a one-off read does not redirect later
    // replies.
    const std::shared_ptr<clsInstrument> previous = m_instrument;
    m_cancel = false;
    m_instrument = iObj;
    iObj->setFailLine(QString());
    const bool ok = Request(text, StatusWaitReply, MessageKind::Inst);
    m_instrument = previous;
    return ok;
}

bool uclKmif::GetGasInfo(const std::shared_ptr<clsInstrument> &iObj)
{
    if (readCommand(iObj, "GJ,R,"))
        return true;
    setStatus(StatusIdle);
    if (iObj) {
        // On failure each of the five channels gets the no-sensor record rather than keeping old
        // gas info.
        for (int ch = 0; ch < 5; ++ch)
            modGasCommon::SetGasInfoRecord(modGasCommon::NoSensorRecord, *iObj, ch);
    }
    return false;
}

bool uclKmif::GetAutoCalDensty(const std::shared_ptr<clsInstrument> &iObj)
{
    if (readCommand(iObj, "SA,R,"))
        return true;
    setStatus(StatusIdle);
    if (iObj) {
        // -101 is the value ValueOrStars gives a starred field, so each channel reads as having no
        // value.
        for (int ch = 0; ch < 5; ++ch)
            iObj->setAutoCalib(ch, -101);
    }
    return false;
}
