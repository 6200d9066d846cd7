#include "logs/trend/clsAlarms.h"

#include "link/modBinaryDump.h"

using namespace modBinaryDump;

bool clsAlarms::ReadBinaryLog(const QString &imagePath)
{
    Image image;
    QString why;
    if (!image.Load(imagePath, &why)) {
        setMessageString(why);
        return false;
    }
    qint32 start = -1, end = 0;
    qint16 state = RingEmpty;
    FindAlarmTrendRing(image, start, end, state);
    if (start < 0 || state == RingEmpty)
        return false;
    const qint32 ringEnd = AlarmRingLast + AlarmSectorSize; // first byte past the ring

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
                clsAlarm *record = Item(key);
                if (!record)
                    record = Add(key, 0);
                record->setInstrument(Instruments());
                record->ClearDatas();
                qint32 st = 0;
                record->SetHeader(block, st);
                if (logNo > 9) {
                    // The samples would come from outside the ring: keep the header, refuse the log.
                    record->setError(true);
                    setMessageString(QStringLiteral("The alarm trend at %1 names sample sector %2, outside the ring.")
                                         .arg(pos)
                                         .arg(logNo));
                } else {
                    const QByteArray page = sector(AlarmRingFirst + logNo * AlarmSectorSize);
                    record->setCustdata(clsAlarm::CustdataTest(page));
                    qint32 cursor = 384;
                    for (qint16 apnt = -360; apnt < 360; ++apnt)
                        record->SetData(page, cursor, apnt);
                }
            }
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
