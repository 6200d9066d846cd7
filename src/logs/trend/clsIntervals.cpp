#include "logs/trend/clsIntervals.h"

#include "link/modBinaryDump.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"

using namespace modBinaryDump;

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
        st = cursor;
        return more;
    };
    auto isMarker = [&](qint32 at) { return ByteAt(buffer, at) == 0xEE && ByteAt(buffer, at + 1) == 0xEE; };

    try {
        for (;;) {
            if (!isMarker(st)) {
                if (!step())
                    return true;
            } else {
                const quint8 kind = ByteAt(buffer, st + 4);
                if (kind == 0x00 || kind == 0x40) {
                    // Keyed on the header's own address, so two logs in one page stay two.
                    const QString key = QString::number(page + st) + QStringLiteral(" L");
                    clsInterval *record = ItemOrAdd(key);
                    record->ClearDatas();
                    record->SetHeader(buffer, st);
                    current = record;
                } else if ((kind >= 0x20 && kind <= 0x25) || (kind >= 0x60 && kind <= 0x65)) {
                    if (current)
                        current->SetTrailer(buffer, st);
                    else if (!step())
                        return true;
                    current = nullptr;
                } else if (!current) {
                    if (!step())
                        return true;
                } else {
                    st += 2;
                    while (!isMarker(st)) {
                        current->SetData(buffer, st);
                        if (st > 255 || ByteAt(buffer, st) == 0xFF)
                            if (!step())
                                return true;
                    }
                }
            }
            page &= ~(IntervalPageSize - 1);
            if (st > 255 || ByteAt(buffer, st) == 0xFF)
                if (!step())
                    return true;
        }
    } catch (const ImageError &e) {
        setMessageString(e.text());
        return false;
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
