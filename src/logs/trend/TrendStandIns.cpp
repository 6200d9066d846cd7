#include "logs/trend/TrendStandIns.h"

#include "foundation/ProgramSettings.h"
#include "foundation/modNumber.h"

#include <QDir>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

namespace trendlocal {

QString EmptyAsDashes(const QString &text, int kind)
{
    const QString t = text.trimmed();
    if (!t.isEmpty())
        return t;
    if (kind == 0 || kind == 1)
        return QString(16, QLatin1Char('-'));
    if (kind == 2 || kind == 3)
        return QString(20, QLatin1Char('-'));
    return QStringLiteral("*");
}

qint16 IndexToStatusCode(int index)
{
    if (index >= 0 && index <= 5)
        return qint16(-102 - index);
    if (index >= 6 && index <= 10)
        return qint16(-193 - (index - 6));
    if (index >= 16 && index <= 23)
        return qint16(-130 - (index - 16));
    if (index >= 32 && index <= 40)
        return qint16(-150 - (index - 32));
    if (index >= 48 && index <= 60)
        return qint16(-170 - (index - 48));
    return -101;
}

float DecodeRawValue(qint32 raw)
{
    return raw < 53249 ? float(raw) : float(qint64(raw) * 100 - 5274800);
}

QString ValueToText(float value, int decimals)
{
    static const char *const alarm[] = {"NORMAL", "WARNING", "ALARM", "STEL", "TWA", "OVER"};
    static const char *const sensor[] = {"Fail(Air)", "Fail(Span)", "Fail(Sen.)", "Fail(Com.)",
                                         "Fail(Ram)", "Fail(Rom)",  "Fail(Ext.)", "Fail(Fol.)"};
    static const char *const system[] = {"Fail(ALK.)", "Fail(Li-ion)", "Fail(FLOW)", "Fail(RAM)", "Fail(ROM)",
                                         "Fail(FRAM)", "Fail(FLA.)",   "Fail(CLO.)", "NORMAL"};
    static const char *const events[] = {"CAL ON",  "CAL OFF", "CLEAR", "LEL", "ppm", "vol",    "ELE ON",
                                         "ELE OFF", "CAT ON",  "CAT OFF", "AIR", "N2ADJ", "STATION"};
    static const char *const ends[] = {"-WARNING", "-ALARM", "-STEL", "-TWA", "-OVER"};
    const int v = int(value);
    if (float(v) == value) {
        if (v == -101 || v == -118 || v == 65535 || v == 65287)
            return QStringLiteral("-----");
        if (v == -121 || v == 56797)
            return QStringLiteral("*****");
        if (v <= -102 && v >= -107)
            return QLatin1String(alarm[-102 - v]);
        if (v <= -130 && v >= -137)
            return QLatin1String(sensor[-130 - v]);
        if (v <= -150 && v >= -158)
            return QLatin1String(system[-150 - v]);
        if (v <= -170 && v >= -182)
            return QLatin1String(events[-170 - v]);
        if (v <= -193 && v >= -197)
            return QLatin1String(ends[-193 - v]);
    }
    return QString::number(double(value), 'f', (decimals >= 1 && decimals <= 3) ? decimals : 0);
}

QString SafeFileName(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 20 || QStringLiteral("*<>:\\/?|\"").contains(c))
            c = QLatin1Char('_');
    return out;
}

QString DatabasePath() { return Settings().DatabasePath; }
QString DataFolder() { return Settings().DataFolder; }

QString TrendFilePath(const QString &folderId, const QString &names, QString *error)
{
    static const QRegularExpression kFolder(QStringLiteral("^\\d\\d/\\d\\d$"));
    if (!kFolder.match(folderId).hasMatch() || DataFolder().isEmpty()) {
        if (error)
            *error = QStringLiteral("The trend file of log \"%1\" has no valid folder (\"%2\").").arg(names, folderId);
        return {};
    }
    return QDir(DataFolder()).filePath(folderId.right(2) + QLatin1Char('/') + folderId.left(2) + QLatin1Char('/') +
                                       SafeFileName(names) + QStringLiteral(".Dat"));
}

void PutTrendValue(QByteArray &data, qint32 n, int channel, float value, double time)
{
    const qsizetype at = qsizetype(n - 1) * 28;
    if (data.size() < at + 28)
        data.append(QByteArray(at + 28 - data.size(), '\0'));
    qToLittleEndian(time, data.data() + at);
    qToLittleEndian(value == 0.0f ? -100.0f : value, data.data() + at + 8 + 4 * (channel - 1));
}

qint32 TrendRecordCount(qint64 bytes) { return qint32(modNumber::RoundHalfEven(double(bytes) / 28.0)); }

TrendRecord TrendRecordAt(const QByteArray &data, qint32 n)
{
    char raw[28] = {};
    const qsizetype at = qsizetype(n) * 28;
    if (at < data.size())
        std::memcpy(raw, data.constData() + at, size_t(qMin<qsizetype>(28, data.size() - at)));
    TrendRecord r;
    r.Time = qFromLittleEndian<double>(raw);
    for (int c = 0; c < 5; ++c)
        r.Value[c] = qFromLittleEndian<float>(raw + 8 + 4 * c);
    return r;
}

qint32 RomNumber(const clsInstrument *) { return 0; }

} // namespace trendlocal
