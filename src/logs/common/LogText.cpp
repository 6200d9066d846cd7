/*
 * Cuts a text listing line into fixed 1-based columns and checks them with the shared number
 * parser. GasTableLine uses these to fill gas slots 3 and 4 of a LogHeader, or only to test the
 * line when take is false.
 */
#include "logs/common/LogText.h"

#include "foundation/modUtilities.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"


namespace logtext {

QString FilterPrintable(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (QChar c : line)
        if (c.unicode() >= 32 && c.unicode() <= 127)
            out += c;
    return out;
}

// pos is 1-based, so pos 5 reads from index 4; QString::mid gives a shorter or empty text past the
// end.
QString At(const QString &line, int pos, int count) { return line.mid(pos - 1, count); }

bool Number(const QString &text, double *value)
{
    bool ok = false;
    const double v = modNumber::ParseNumber(text, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool GasTableLine(const QString &line, bool take, LogHeader &h)
{
    // A shorter line cannot reach the Desit field of slot 4, which starts at column 66.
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
        // A key of only asterisks or only blanks marks an empty slot. A bad entry sets the result
        // false, but the other entry is still read.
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

void SetSerialLog(const QString &text) { modMain::AppendSerialLog(text); }

} // namespace logtext
