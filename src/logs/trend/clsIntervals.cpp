#include "logs/trend/clsIntervals.h"

#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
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

// A head's gas entries and scale words, as the head parser reads them.
const HeaderRules &HeadRules()
{
    static const HeaderRules rules;
    return rules;
}

bool IsGasCode(quint8 c)
{
    const QList<quint8> &bases = HeadRules().GasCodeBases;
    return std::any_of(bases.cbegin(), bases.cend(), [c](quint8 b) { return c >= b && c <= b + 5; });
}

bool IsListEndCode(quint8 c)
{
    return c == 0x08 || c == 0x09 || c == 0x28 || c == 0x29 || c == 0x48 || c == 0x49;
}

bool IsBlockMarker(const QByteArray &bytes, qint32 at)
{
    return at + 1 < bytes.size() && quint8(bytes.at(at)) == 0xEE && quint8(bytes.at(at + 1)) == 0xEE;
}

bool IsTrailerKind(quint8 kind)
{
    return (kind >= 0x20 && kind <= 0x25) || (kind >= 0x60 && kind <= 0x65);
}

// Whether the six date bytes at position at are a trailer's date: none (DD
// DD first), a valid date, or the zeros of a clock never set.
bool IsTrailerDate(const QByteArray &page, qint32 at)
{
    const QByteArray d = page.mid(at, 6);
    return d.startsWith("\xDD\xDD") || d == QByteArray(6, '\0') || BytesToDate(d, 0) != modDate::EmptyImageDate;
}

// Whether a whole trailer block stands at the page's position at: its
// statistic entries with their dates, its end code and the date of its last
// record.
bool IsTrailerAt(const QByteArray &page, qint32 at)
{
    const qint32 size = qint32(page.size());
    qint32 p = at + 4;
    if (p >= size || !IsTrailerKind(quint8(page.at(p))))
        return false;
    for (; p < size && IsTrailerKind(quint8(page.at(p))); p += 19)
        if (p + 19 > size || !IsTrailerDate(page, p + 5) || !IsTrailerDate(page, p + 13))
            return false;
    return p + 7 <= size && (quint8(page.at(p)) == 0x26 || quint8(page.at(p)) == 0x66) && IsTrailerDate(page, p + 1);
}

// What a block with a head's kind byte is: a log head, data of a log, or
// neither (a block the walk cannot place).
enum class HeadKindBlock { Head, Data, Unplaced };

// Where the data of the block at st of the page ends (its position in the
// page) when the block reads whole as the records of a data block, as the
// walk takes them, up to the next EE EE or the end of its page's data; -1
// when it does not. Records: value records of gas slots 0 to 4 and event
// records of slots 0 to 4 or 15 whose status index names a status, each whole
// in the page. The detector leaves the rest of a page erased where it starts
// the next page, so the data of a page ends at the page end or at a record
// position from which the page is erased; the first record is taken whatever
// its first byte, as the walk takes it. A block whose first record is an
// event of gas slot 0 has a head's kind byte, and so has an empty data block
// closed at once by its trailer.
qint32 DataEnd(const QByteArray &page, qint32 st)
{
    const qint32 size = qint32(page.size());
    auto erasedFrom = [&](qint32 at) {
        for (qint32 k = at; k < size; ++k)
            if (quint8(page.at(k)) != 0xFF)
                return false;
        return true;
    };
    for (qint32 at = st + 2;;) {
        if (at == st + 2 && IsBlockMarker(page, at)) {
            // A head numbered EE EE has its user ID there, no trailer.
            return IsTrailerAt(page, at) ? at : -1;
        }
        if (at == size || IsBlockMarker(page, at))
            return at;
        if (at > st + 2 && quint8(page.at(at)) == 0xFF)
            return erasedFrom(at) ? at : -1;
        if (at + 4 > size)
            return -1; // a record cut by the page end
        const quint8 flag = quint8(page.at(at + 2));
        const int g = flag & 0x0F;
        if (flag & 0x80) {
            if (g > 4)
                return -1;
            at += 4;
        } else {
            const qint16 code = modGasCommon::IndexToStatusCode(QString::number(quint8(page.at(at + 3))));
            if ((g > 4 && g != 15) || code == modGasCommon::Code::NoData)
                return -1;
            at += code == -182 ? 20 : 4;
        }
        if (at > size)
            return -1;
    }
}

// Tells a block at st of the page whose kind byte is that of a head (00 or
// 40) from the data blocks that carry the same byte, by structure alone: its
// texts and date may hold any bytes. A head's gas list ends with a list end
// code (08, 09, 28, 29, 48 or 49). Its bytes seldom read as records: a letter
// or an erased byte where a status index would stand names no status, and a
// gas code with the first letter of a gas name makes no record either. A
// block that does read whole as records is a head only with a valid start
// date and another block, erased bytes or the page end right after it, and
// where its records do not end at a head that shares its gas list: records
// that pass for a gas list and a date, or a short data block whose bytes run
// on into the gas list of the head after it, are what no detector writes as
// a head. A head near the end of its page is judged on the bytes of the next
// page as well (the walk then reports it). why says what the block is not,
// when it is neither head nor data.
HeadKindBlock JudgeHeadKindBlock(const Image &image, qint32 address, const QByteArray &page, qint32 st,
                                 QString &why)
{
    const QByteArray bytes = RingBytes(image, address, 2 * IntervalPageSize);
    auto at = [&](qint32 k) { return quint8(bytes.at(k)); };
    // Where the gas list of a head at position from would end.
    auto listEnd = [&](qint32 from) {
        qint32 t = from + 60;
        while (t < bytes.size() && IsGasCode(at(t)))
            t += 26;
        return t;
    };
    const qint32 t = listEnd(0);
    const bool listEnds = t < bytes.size() && IsListEndCode(at(t));
    const qint32 dataEnd = DataEnd(page, st);
    if (listEnds) {
        if (dataEnd < 0)
            return HeadKindBlock::Head;
        const qint32 d = HeadRules().ScaleCodes.contains(at(t)) ? t + 14 : t + 1; // 09, 29, 49: no scale words
        const qint32 next = d + 7;                         // past the date and the LunchBreak byte
        const bool dated = next <= bytes.size() && BytesToDate(bytes, d) != modDate::EmptyImageDate;
        const qint32 pageRest = IntervalPageSize - (address & (IntervalPageSize - 1));
        const bool closed =
            next == pageRest || (next < pageRest && (at(next) == 0xFF || IsBlockMarker(bytes, next)));
        // Data that ends inside the span, where a head begins whose gas list
        // ends with this one, is data followed by that head.
        const qint32 inner = dataEnd - st;
        const bool headInside = inner < next && inner + 4 < bytes.size() && IsBlockMarker(bytes, inner) &&
                                (at(inner + 4) == 0x00 || at(inner + 4) == 0x40) && listEnd(inner) == t;
        if (dated && closed && !headInside)
            return HeadKindBlock::Head;
    }
    if (dataEnd >= 0)
        return HeadKindBlock::Data;
    why = QStringLiteral("its gas list does not end with a list end code, nor does it read as data records");
    return HeadKindBlock::Unplaced;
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
    // Blocks the walk cannot place: reported once the walk ends, and the walk
    // then does not count as whole.
    qint32 unplaced = 0;
    QString firstUnplaced;
    // A ring the detector has written all round begins inside its oldest
    // log, whose head it has written over (a ring whose only blank page is
    // its last one looks linear, yet may have wrapped): up to the first head,
    // data and a trailer belong to no log by nature and are passed over
    // quietly. After a head, a block of no log is samples or statistics whose
    // head was not found: passed over too, as nothing can be stored under
    // it, but reported, and the walk is then not whole.
    bool overwrittenTail = true;
    qint32 stray = 0;
    QString firstStray;
    auto passOver = [&] {
        if (!overwrittenTail && stray++ == 0)
            firstStray = QStringLiteral("at %1").arg(bufferAddress + st);
    };
    auto finish = [&](bool walked, const QString &why = QString()) {
        QStringList report;
        if (!why.isEmpty())
            report << why;
        if (unplaced > 0)
            report << QStringLiteral("%1 block(s) of the interval trend begin like a log head but are neither a "
                                     "log head nor data (first %2); they were passed over with the rest of "
                                     "their page.")
                          .arg(unplaced)
                          .arg(firstUnplaced);
        if (stray > 0)
            report << QStringLiteral("%1 block(s) of the interval trend belong to no log head (first %2); they "
                                     "were passed over with the rest of their page.")
                          .arg(stray)
                          .arg(firstStray);
        if (!report.isEmpty())
            setMessageString(report.join(QStringLiteral("\r\n")));
        return walked && unplaced == 0 && stray == 0;
    };

    try {
        for (;;) {
            if (!isMarker(st)) {
                if (!step())
                    return finish(true);
                continue;
            }
            const quint8 kind = ByteAt(buffer, st + 4);
            HeadKindBlock judged = HeadKindBlock::Data;
            if (kind == 0x00 || kind == 0x40) {
                // The first buffer of a walk may start inside a page: the
                // block's page ends where the next page begins.
                const qint32 address = bufferAddress + st;
                const qint32 pageEnd =
                    qMin(qint32(buffer.size()), (address | (IntervalPageSize - 1)) + 1 - bufferAddress);
                QString why;
                judged = JudgeHeadKindBlock(image, address, buffer.left(pageEnd), st, why);
                if (judged == HeadKindBlock::Unplaced && unplaced++ == 0)
                    firstUnplaced = QStringLiteral("at %1: %2").arg(bufferAddress + st).arg(why);
            }
            if (judged == HeadKindBlock::Head) {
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
            } else if (judged == HeadKindBlock::Unplaced) {
                // Perhaps the damaged head of the next log: the open log keeps
                // only what surely is its own.
                current = nullptr;
                if (!step())
                    return finish(true);
            } else if (IsTrailerKind(kind)) {
                if (current) {
                    current->SetTrailer(buffer, st);
                } else {
                    passOver();
                    if (!step())
                        return finish(true);
                }
                current = nullptr;
            } else if (!current) {
                passOver();
                if (!step())
                    return finish(true);
            } else {
                st += 2;
                while (!isMarker(st)) {
                    current->SetData(buffer, st);
                    if (st > 255 || ByteAt(buffer, st) == 0xFF)
                        if (!step())
                            return finish(true);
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
