/*
 * Parses the text-listing form of a trend log: header fields at fixed columns, run-length coded
 * sample lines cut into 16-bit words, and those words scaled into gas values. NameLog then derives
 * the log's name and month folder from its start time.
 */
#include "logs/trend/TrendText.h"

#include "logs/common/LogText.h"

#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "foundation/modRunLength.h"


#include <cmath>

namespace trendtext {

namespace {
// Each of the three pieces must be exactly two characters and read as a number once trimmed. So
// "24 3 5" is accepted, while a field cut short by the end of the line fails.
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
    // Every field is checked even after one fails, so with take set the good ones are still
    // written into h. The two-digit year counts from 2000, so "240315" is 2024-03-15.
    const bool dateOk = Pieces(logtext::At(line, 5, 6), d) && QDate(2000 + d[0], d[1], d[2]).isValid();
    if (dateOk && take)
        h.Dates = modDate::MakeDate(2000 + d[0], d[1], d[2]);
    good = good && dateOk;
    const bool timeOk = Pieces(logtext::At(line, 11, 6), t) && QTime::isValid(t[0], t[1], t[2]);
    if (timeOk && take)
        h.Dates = modDate::AddSeconds(h.Dates, t[0] * 3600 + t[1] * 60 + t[2]);
    good = good && timeOk;
    double interval = 0;
    const bool intervalOk = logtext::Number(logtext::At(line, 17, 4), &interval);
    if (intervalOk && take)
        h.Interval = qint32(modNumber::RoundHalfEven(interval));
    return good && intervalOk;
}

QList<quint16> SampleWords(const QString &line)
{
    const QString hex = modRunLength::DecodeRunLength(line);
    QList<quint16> words;
    // The hex text is read four digits per word, so "0012FFFF" gives 0x0012 then 0xFFFF. A
    // trailing group of fewer than four digits is dropped.
    for (qsizetype k = 0; k + 4 <= hex.size(); k += 4)
        words << quint16(hex.mid(k, 4).toUInt(nullptr, 16));
    return words;
}

float SampleValue(const LogHeader &h, int g, quint16 word)
{
    // The two marker words come back as codes whatever the slot. Otherwise, for example, word 250
    // with Point 1 gives 25.0.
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

void NameLog(LogHeader &h, const QString &prefix)
{
    // A log starting 15 March 2024 13:05:09 with prefix "al" and serial S gets Names
    // "al15130509_S" and FolderID "03/24".
    h.Names = prefix + modDate::Format(h.Dates, QStringLiteral("ddHHmmss")) + QLatin1Char('_') + h.SerialNo;
    h.FolderID = modDate::Format(h.Dates, QStringLiteral("MM/yy"));
}

} // namespace trendtext
