#include "logs/trend/TrendText.h"

#include "logs/trend/TrendStore.h"

#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "foundation/modRunLength.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace trendtext {

QString FilterPrintable(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (QChar c : line)
        if (c.unicode() >= 32 && c.unicode() <= 127)
            out += c;
    return out;
}

QString At(const QString &line, int pos, int count) { return line.mid(pos - 1, count); }

bool Number(const QString &text, double *value)
{
    bool ok = false;
    const double v = modNumber::ParseNumber(text, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

namespace {
bool Pieces(const QString &text, int out[3])
{
    for (int k = 0; k < 3; ++k) {
        const QString part = text.mid(2 * k, 2);
        bool ok = false;
        out[k] = part.trimmed().toInt(&ok);
        if (!ok || part.size() != 2)
            return false;
    }
    return true;
}
} // namespace

bool HeaderLine(const QString &line, bool take, LogHeader &h)
{
    bool good = true;
    int d[3] = {0, 0, 0}, t[3] = {0, 0, 0};
    const bool dateOk = Pieces(At(line, 5, 6), d) && QDate(2000 + d[0], d[1], d[2]).isValid();
    if (dateOk && take)
        h.Dates = modDate::MakeDate(2000 + d[0], d[1], d[2]);
    good = good && dateOk;
    const bool timeOk = Pieces(At(line, 11, 6), t) && QTime::isValid(t[0], t[1], t[2]);
    if (timeOk && take)
        h.Dates = modDate::AddSeconds(h.Dates, t[0] * 3600 + t[1] * 60 + t[2]);
    good = good && timeOk;
    double interval = 0;
    const bool intervalOk = Number(At(line, 17, 4), &interval);
    if (intervalOk && take)
        h.Interval = qint32(modNumber::RoundHalfEven(interval));
    return good && intervalOk;
}

bool GasTableLine(const QString &line, bool take, LogHeader &h)
{
    if (line.size() < 69)
        return false;
    bool result = true;
    struct Entry {
        int slot;
        QString name;
        QString key;
        QString full;
        QString desit;
    };
    const QString name3 =
        (At(line, 5, 3) + At(line, 18, 3) + At(line, 31, 3) + At(line, 44, 3)).trimmed();
    const Entry entries[] = {{3, name3, At(line, 5, 3), At(line, 47, 5), At(line, 52, 5)},
                             {4, At(line, 57, 4), At(line, 57, 4), At(line, 61, 5), At(line, 66, 5)}};
    for (const Entry &e : entries) {
        GasChannel &g = h.Gas[size_t(e.slot)];
        const bool none = e.key == QString(e.key.size(), QLatin1Char('*')) || e.key.trimmed().isEmpty();
        if (none) {
            if (take)
                g.Enable = false;
        } else if (Number(e.full) && Number(e.desit)) {
            if (take) {
                g.Enable = true;
                g.Name = e.name;
                g.Full = modGasCommon::TextToValueCode(e.full);
                g.Desit = modGasCommon::TextToValueCode(e.desit);
                g.Point = modGasCommon::DecimalCount(e.desit);
            }
        } else {
            result = false;
        }
    }
    return result;
}

QList<quint16> SampleWords(const QString &line)
{
    const QString hex = modRunLength::DecodeRunLength(line);
    QList<quint16> words;
    for (qsizetype k = 0; k + 4 <= hex.size(); k += 4)
        words << quint16(hex.mid(k, 4).toUInt(nullptr, 16));
    return words;
}

float SampleValue(const LogHeader &h, int g, quint16 word)
{
    if (word == 0xFEFE)
        return -118;
    if (word == 0xFFFF)
        return -101;
    const GasChannel &gas = h.Gas[size_t(g)];
    if (gas.Name.isEmpty())
        return -101;
    double v = word * std::pow(10.0, -double(gas.Point));
    if (g == 4)
        v -= gas.Full;
    return float(v);
}

void SetSerialLog(const QString &text)
{
    QFile f(QDir(Settings().StartFolder).filePath(QStringLiteral("SerialLog.log")));
    if (f.open(QIODevice::Append))
        f.write((text + QStringLiteral("\r\n")).toUtf8());
}

void NameLog(LogHeader &h, const QString &prefix)
{
    h.Names = prefix + modDate::Format(h.Dates, QStringLiteral("ddHHmmss")) + QLatin1Char('_') + h.SerialNo;
    h.FolderID = modDate::Format(h.Dates, QStringLiteral("MM/yy"));
}

} // namespace trendtext
