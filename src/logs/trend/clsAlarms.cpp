/*
 * Builds the alarm-trend records of one memory image, either by walking the image's alarm ring or
 * from a text listing taken line by line. The walk gets the ring's start, end and wrap state, and
 * reads each sector beginning EE EE as a log head. It then reads that log's samples from the
 * sector the head names: 720 samples of 16 bytes, from byte 384. The listing road keeps the id and
 * code of the last '/' line and hands each line to the clsAlarm method its code selects.
 */
#include "logs/trend/clsAlarms.h"

#include "link/modBinaryDump.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/TrendText.h"

using namespace modBinaryDump;

bool clsAlarms::ReadBinaryLog(const QString &imagePath)
{
    return ReadImageFile(*this, imagePath);
}

bool clsAlarms::ReadBinaryLog(const Image &image)
{
    QString why;
    qint32 start = -1, end = 0;
    qint16 state = RingEmpty;
    if (!trendstore::FindRing(image, true, start, end, state, &why)) {
        setMessageString(why);
        return false;
    }
    const qint32 ringEnd = AlarmRingLast + AlarmSectorSize; // first byte past the ring

    // Always returns a whole sector. Bytes from ringEnd on become 0xFF, so a sector that starts
    // past the ring is all 0xFF.
    auto sector = [&](qint32 address) {
        QByteArray block = ReadImageBytes(image, address, AlarmSectorSize);
        for (qint32 k = qMax(0, ringEnd - address); k < block.size(); ++k)
            block[k] = char(0xFF); // never read past the ring
        return block;
    };

    try {
        for (qint32 pos = start;;) {
            const QByteArray block = sector(pos);
            if (quint8(block.at(0)) == 0xEE && quint8(block.at(1)) == 0xEE) {
                const qint32 logNo = WordAt(block, 2);
                const QString key = QString::number(pos) + QStringLiteral(" L");
                clsAlarm *record = ItemOrAdd(key);
                // ItemOrAdd returns the record already under this key, so it is cleared before a
                // new head is read into it.
                record->ClearDatas();
                qint32 st = 0;
                try {
                    record->SetHeader(block, st);
                } catch (const ImageError &) {
                    Remove(key); // a head that cannot be read whole makes no log
                    throw;
                }
                if (logNo > 9) {
                    // The samples would come from outside the ring: keep the header, refuse the log.
                    const QString why = QStringLiteral("The alarm trend at %1 names sample sector %2, outside the ring.")
                                            .arg(pos)
                                            .arg(logNo);
                    record->Refuse(why);
                    setMessageString(why);
                } else {
                    // CustdataTest looks at the page before any sample is read from it. The 720
                    // calls move cursor from 384 to 11904.
                    const QByteArray page = sector(AlarmRingFirst + logNo * AlarmSectorSize);
                    record->setCustdata(clsAlarm::CustdataTest(page));
                    qint32 cursor = 384;
                    for (qint16 apnt = -360; apnt < 360; ++apnt)
                        record->SetData(page, cursor, apnt);
                }
            }
            // A ring that wraps is walked up to AlarmRingLast and then from AlarmRingFirst; only
            // after that wrap can end stop the walk.
            if (state == RingWrappedInside) {
                if (pos >= AlarmRingLast) {
                    pos = AlarmRingFirst;
                    state = RingWrappedDone;
                } else {
                    pos += AlarmSectorSize;
                }
            } else if (pos >= end) {
                return true;
            } else {
                pos += AlarmSectorSize;
            }
        }
    } catch (const ImageError &e) {
        setMessageString(e.text());
        return false;
    }
}

bool clsAlarms::SetDatas(const QString &vData, bool testFlag)
{
    QString line = logtext::FilterPrintable(vData);
    bool compress = true;
    // A '/' line sets the id and code that the following lines reuse, and only that line is
    // treated as uncompressed.
    if (line.startsWith(QLatin1Char('/'))) {
        line.remove(0, 1);
        compress = false;
        m_lastId = line.left(2);
        m_lastCode = line.mid(2, 2);
    }
    clsAlarm *record = ItemOrAdd(m_lastId + QStringLiteral(" L"));
    const QString &code = m_lastCode;
    auto needs = [&](int length) { return line.size() >= length; };
    bool result = true;
    if (code == QLatin1String("BA")) {
        result = needs(24);
        if (result && !testFlag)
            record->setGasBaseInfo(6, logtext::At(line, 5, 10));
    } else if (code == QLatin1String("BB")) {
        result = needs(16) && record->SetDataBB(line, testFlag);
    } else if (code == QLatin1String("BC")) {
        result = needs(69) && record->SetDataBC(line, testFlag);
    } else if (code == QLatin1String("BD")) {
        result = needs(23) && record->SetDataBD(line, testFlag);
    } else if (code.size() == 2 && code.at(0) == QLatin1Char('B') && code.at(1) >= QLatin1Char('1') &&
               code.at(1) <= QLatin1Char('6')) {
        result = record->SetDataB0(line, testFlag, compress);
    }
    if (testFlag && !result)
        setFailLine(FailLine() + QStringLiteral("\r\n") + line);
    return result;
}
