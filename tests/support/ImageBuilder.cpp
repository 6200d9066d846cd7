#include "support/ImageBuilder.h"

#include <QFile>

namespace imagebuild {

namespace {
QByteArray Padded(const QByteArray &text, int size)
{
    QByteArray out = text.left(size);
    out.append(QByteArray(size - out.size(), '\0'));
    return out;
}
} // namespace

QByteArray DateBytes(int year, int month, int day, int hour, int minute, int second)
{
    QByteArray d;
    for (int v : {year - 2000, month, day, hour, minute, second})
        d.append(char(quint8(v)));
    return d;
}

QByteArray Word(quint16 w)
{
    QByteArray b;
    b.append(char(w >> 8));
    b.append(char(w & 0xFF));
    return b;
}

QByteArray GasEntryBytes(const GasEntry &g)
{
    QByteArray b;
    b.append(char(g.code));
    b.append(Padded(g.name, 10));
    b.append(Word(g.full));
    b.append(Word(g.desit));
    b.append(char(g.format));
    for (quint16 w : {g.warning, g.alarm, g.stel, g.twa, g.ratio})
        b.append(Word(w));
    return b;
}

Header CoOnlyHeader(const QByteArray &user, const QByteArray &station, const QByteArray &serial,
                    const QByteArray &date)
{
    Header h;
    h.user = user;
    h.station = station;
    h.serial = serial;
    h.date = date;
    h.gases = {NewCoEntry()};
    h.endCode = 0x09;
    return h;
}

GasEntry NewCoEntry(quint8 code)
{
    return GasEntry{code, "CO", 500, 0, 0x20, 25, 50, 200, 25, 0};
}

Header NeverSetUpHeader(const QList<GasEntry> &gases, const QByteArray &date)
{
    Header h;
    h.user = h.station = h.serial = {};
    h.gases = gases;
    h.endCode = 0x08;
    h.scale = {20, 100, 0, 1000, 0, 100};
    h.date = date;
    h.lunchBreak = 0xFF;
    return h;
}

QList<GasEntry> NewThreeGasEntries()
{
    return {GasEntry{0x02, "CH4", 100, 0, 0x10, 10, 50, 0, 0, 0}, GasEntry{0x03, "O2", 250, 0, 0x01, 195, 180, 0, 0, 0},
            NewCoEntry(0x04)};
}

QList<QByteArray> PageEndPaddedO2Logs()
{
    Header o2;
    o2.serial = "SN71600042";
    o2.gases = {GasEntry{0x02, "O2", 2500, 0, 0x02, 1950, 1800}};
    auto trailer = [](int day) {
        return TrailerBytes({Statistic{0x20, 2090, 2100, 2080, DateBytes(2024, 9, day, 9, 30, 0),
                                       DateBytes(2024, 9, 8, 9, 31, 0)}},
                            DateBytes(2024, 9, day, 9, 45, 0));
    };
    const QByteArray marker("\xEE\xEE", 2);
    o2.date = DateBytes(2024, 9, 5, 8, 0, 0);
    QList<QByteArray> pieces{HeaderBytes(o2), marker};
    for (int k = 0; k < 62; ++k)
        pieces << ValueRecord(0, 2090, 1);
    pieces << trailer(5);
    o2.date = DateBytes(2024, 9, 8, 9, 0, 0);
    pieces << HeaderBytes(o2) << marker + EventRecord(0, 40, 2) << EventRecord(0, 50, 60, "ST02");
    for (const quint16 word : {2080, 2100, 2080, 2080, 2100, 2080, 2085, 2090})
        pieces << ValueRecord(0, word, 1);
    pieces << trailer(8);
    return pieces;
}

qint32 PiecePlace(qint32 at, qsizetype size)
{
    return (at & 0xFF) + size > 0x100 ? (at | 0xFF) + 1 : at;
}

QByteArray HeaderBytes(const Header &h)
{
    QByteArray b("\xEE\xEE", 2);
    b.append(Word(h.logNo));
    b.append(char(h.kind));
    b.append(Padded(h.user, 16));
    b.append(Padded(h.station, 16));
    b.append('\0');
    b.append(Padded(h.serial, 20));
    b.append(Word(h.interval));
    for (const GasEntry &g : h.gases)
        b.append(GasEntryBytes(g));
    b.append(char(h.endCode));
    if (h.endCode == 0x08 || h.endCode == 0x28 || h.endCode == 0x48) {
        for (quint16 w : h.scale)
            b.append(Word(w));
        b.append('\0');
    }
    b.append(Padded(h.date, 6));
    b.append(char(h.lunchBreak));
    return b;
}

QByteArray ValueRecord(int gas, quint16 word, int repeat)
{
    QByteArray b = Word(word);
    b.append(char(0x80 | (gas & 0x0F)));
    b.append(char(quint8(repeat)));
    return b;
}

QByteArray EventRecord(int gas, quint16 offsetSeconds, int statusIndex, const QByteArray &common)
{
    QByteArray b = Word(offsetSeconds);
    b.append(char(gas & 0x0F));
    b.append(char(quint8(statusIndex)));
    if (!common.isEmpty())
        b.append(Padded(common, 16));
    return b;
}

QByteArray TrailerBytes(const QList<Statistic> &stats, const QByteArray &last, quint8 endCode)
{
    QByteArray b("\xEE\xEE\0\0", 4);
    for (const Statistic &s : stats) {
        b.append(char(s.code));
        b.append(Word(s.avr));
        b.append(Word(s.max));
        b.append(Padded(s.maxDate, 6));
        b.append(Word(s.min));
        b.append(Padded(s.minDate, 6));
    }
    b.append(char(endCode));
    b.append(Padded(last, 6));
    return b;
}

QByteArray AlarmSample(quint8 mask, const std::array<quint16, 5> &words)
{
    QByteArray b;
    b.append('\0');
    b.append(char(mask));
    for (quint16 w : words)
        b.append(Word(w));
    b.append(QByteArray(4, '\0'));
    return b;
}

ImageBuilder::ImageBuilder() : m_bytes(modBinaryDump::ImageSize, char(0xFF)) {}

ImageBuilder &ImageBuilder::write(qint32 address, const QByteArray &bytes)
{
    Q_ASSERT(address >= 0 && address + bytes.size() <= m_bytes.size());
    m_bytes.replace(address, bytes.size(), bytes);
    return *this;
}

ImageBuilder &ImageBuilder::fill(qint32 address, qint32 count, quint8 byte)
{
    return write(address, QByteArray(count, char(byte)));
}

bool ImageBuilder::save(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(m_bytes) == m_bytes.size();
}

modBinaryDump::Image ImageBuilder::image() const
{
    return modBinaryDump::Image(m_bytes);
}

} // namespace imagebuild
