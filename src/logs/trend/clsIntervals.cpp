#include "logs/trend/clsIntervals.h"

#include "foundation/modDate.h"
#include "link/modBinaryDump.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"

#include <algorithm>

using namespace modBinaryDump;

namespace {

// The n bytes of the interval-trend ring from address on, going on at the
// ring's first page past its last.
QByteArray RingBytes(const Image &image, qint32 address, qint32 n)
{
    const qint32 ringEnd = IntervalRingLast + IntervalPageSize;
    QByteArray bytes = ReadImageBytes(image, address, qBound(0, ringEnd - address, n));
    if (bytes.size() < n)
        bytes += ReadImageBytes(image, IntervalRingFirst, n - qint32(bytes.size()));
    return bytes;
}

// A character the detector writes into its IDs, serial number and gas names:
// not a control character, nor the FF of erased memory.
bool IsTextChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFE);
}

// Why the marker at address does not open a log head, or an empty text when
// it does. A data block whose first record is an event of gas slot 0, and an
// empty data block followed at once by its trailer, carry a head's kind byte
// too; their bytes form no valid date and no texts. A head near the end of
// its page is judged on the bytes of the next page as well.
QString HeadFault(const Image &image, qint32 address)
{
    LogHeader h;
    qint32 st = 0;
    try {
        ParseLogHeader(RingBytes(image, address, 2 * IntervalPageSize), st, h, HeaderRules{});
    } catch (const ImageError &) {
        return QStringLiteral("its gas list does not end");
    }
    if (h.Dates == modDate::EmptyImageDate)
        return QStringLiteral("no valid start date");
    const std::pair<const char *, QString> texts[] = {
        {"user ID", h.UserID}, {"station ID", h.StationID}, {"serial number", h.SerialNo}};
    for (const auto &[what, text] : texts)
        if (!std::all_of(text.cbegin(), text.cend(), IsTextChar))
            return QStringLiteral("its %1 is no text").arg(QLatin1String(what));
    for (const GasChannel &g : h.Gas)
        if (!std::all_of(g.Name.cbegin(), g.Name.cend(), IsTextChar))
            return QStringLiteral("a gas name is no text");
    return {};
}

} // namespace

bool clsIntervals::ReadBinaryLog(const QString &imagePath)
{
    return ReadImageFile(*this, imagePath);
}

bool clsIntervals::ReadBinaryLog(const Image &image)
{
    QString why;
    qint32 start = -1, end = 0;
    qint16 state = RingEmpty;
    if (!trendstore::FindRing(image, false, start, end, state, &why)) {
        setMessageString(why);
        return false;
    }

    qint32 page = start;
    qint32 bufferAddress = start; // the image address of buffer[0]
    qint32 st = 0;
    qint16 cursor = 0, blanks = 0;
    // The first read starts at the first log, which need not begin a page;
    // nothing past the ring is ever taken.
    QByteArray buffer = ReadImageBytes(image, page, IntervalPageSize);
    for (qint32 k = 0; k < buffer.size(); ++k)
        if (page + k > IntervalRingLast + IntervalPageSize - 1)
            buffer[k] = char(0xFF);
    clsInterval *current = nullptr;

    auto step = [&] {
        const bool more = NextIntervalPage(state, image, end, page, cursor, IntervalPageSize, buffer, blanks);
        bufferAddress = page;
        st = cursor;
        return more;
    };
    auto isMarker = [&](qint32 at) { return ByteAt(buffer, at) == 0xEE && ByteAt(buffer, at + 1) == 0xEE; };
    // A wrapped ring begins inside its oldest log, whose head the detector has
    // written over: up to the first head, data belongs to no log by nature.
    bool overwrittenTail = state == RingWrappedAtStart || state == RingWrappedInside;
    // Heads that are not valid and belong to no log: reported once the walk ends.
    qint32 strayHeads = 0;
    QString firstStray;
    auto finish = [&](bool walked, const QString &why = QString()) {
        QStringList report;
        if (!why.isEmpty())
            report << why;
        if (strayHeads > 0)
            report << QStringLiteral("%1 block(s) of the interval trend look like a log head but are not valid "
                                     "(first %2) and belong to no log; they were passed over.")
                          .arg(strayHeads)
                          .arg(firstStray);
        if (!report.isEmpty())
            setMessageString(report.join(QStringLiteral("\r\n")));
        return walked && strayHeads == 0;
    };

    try {
        for (;;) {
            if (!isMarker(st)) {
                if (!step())
                    return finish(true);
            } else {
                const quint8 kind = ByteAt(buffer, st + 4);
                const bool headKind = kind == 0x00 || kind == 0x40;
                const QString fault = headKind ? HeadFault(image, bufferAddress + st) : QString();
                if (headKind && fault.isEmpty()) {
                    // Keyed on the header's own address, so two logs in one page stay two.
                    const QString key = QString::number(page + st) + QStringLiteral(" L");
                    clsInterval *record = ItemOrAdd(key);
                    record->ClearDatas();
                    try {
                        record->SetHeader(buffer, st);
                    } catch (const ImageError &) {
                        Remove(key); // a head that cannot be read whole makes no log
                        throw;
                    }
                    current = record;
                    overwrittenTail = false;
                } else if ((kind >= 0x20 && kind <= 0x25) || (kind >= 0x60 && kind <= 0x65)) {
                    if (current)
                        current->SetTrailer(buffer, st);
                    else if (!step())
                        return finish(true);
                    current = nullptr;
                } else if (!current) {
                    if (headKind && !overwrittenTail && strayHeads++ == 0)
                        firstStray = QStringLiteral("at %1: %2").arg(bufferAddress + st).arg(fault);
                    if (!step())
                        return finish(true);
                } else {
                    // Data of the open log, though its first bytes may take the form of a head.
                    st += 2;
                    while (!isMarker(st)) {
                        current->SetData(buffer, st);
                        if (st > 255 || ByteAt(buffer, st) == 0xFF)
                            if (!step())
                                return finish(true);
                    }
                }
            }
            page &= ~(IntervalPageSize - 1);
            if (st > 255 || ByteAt(buffer, st) == 0xFF)
                if (!step())
                    return finish(true);
        }
    } catch (const ImageError &e) {
        return finish(false, e.text());
    }
}

bool clsIntervals::SetDatas(const QString &vData, bool testFlag, const QString &)
{
    QString line = logtext::FilterPrintable(vData);
    bool compress = true;
    if (line.startsWith(QLatin1Char('/'))) {
        line.remove(0, 1);
        compress = false;
        if (line.size() >= 3 && line.at(2) == QLatin1Char('A')) {
            m_lastId = line.left(2);
            m_lastCode = line.mid(2, 2);
        } else {
            line = m_lastId + m_lastCode + line; // a short record line of the last code
        }
    }
    clsInterval *record = ItemOrAdd(m_lastId + QStringLiteral(" L"));
    const QString &code = m_lastCode;
    auto needs = [&](int length) { return line.size() >= length; };
    bool result = true;
    if (code == QLatin1String("AA")) {
        result = needs(24);
        if (result && !testFlag) {
            record->setGasBaseInfo(6, logtext::At(line, 5, 10));
            record->setGasBaseInfo(7, logtext::At(line, 15, 10));
        }
    } else if (code == QLatin1String("AB")) {
        result = needs(16);
        if (result && !testFlag) {
            record->setGasBaseInfo(8, logtext::At(line, 5, 12));
            record->setGasBaseInfo(11, logtext::At(line, 23, 1));
        }
    } else if (code == QLatin1String("AC")) {
        result = needs(69) && record->SetDataAC(line, testFlag);
    } else if (code == QLatin1String("AD")) {
        result = needs(24) && record->SetDataAD(line, testFlag);
    } else if (code >= QLatin1String("AE") && code <= QLatin1String("AI") && code.size() == 2) {
        result = needs(24) && record->SetDataAE(line, testFlag);
    } else if (code.size() == 2 && code.at(0) == QLatin1Char('A') && code.at(1) >= QLatin1Char('0') &&
               code.at(1) <= QLatin1Char('7')) {
        result = record->SetDataA0(line, testFlag, compress);
    }
    if (testFlag && !result)
        setFailLine(FailLine() + QStringLiteral("\r\n") + line);
    return result;
}
