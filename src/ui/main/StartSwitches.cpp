#include "ui/main/StartSwitches.h"

namespace modStartup {

namespace {
const QString kData = QStringLiteral("-D:");
}

StartSwitches ParseCommandLine(const QString &commandLine)
{
    StartSwitches s;
    const QString upper = commandLine.toUpper();
    s.DebugMode = upper.contains(QLatin1String("-DEBUG"));
    s.ShowPowerEvents = upper.contains(QLatin1String("-7160"));
    const int at = upper.indexOf(kData);
    if (at < 0)
        return s;
    const QString rest = commandLine.mid(at + kData.size()).trimmed();
    if (rest.startsWith(QLatin1Char('"'))) {
        const int close = rest.indexOf(QLatin1Char('"'), 1);
        if (close > 0)
            s.CommandLineDataFolder = rest.mid(1, close - 1);
    } else {
        const int blank = rest.indexOf(QLatin1Char(' '));
        s.CommandLineDataFolder = blank < 0 ? rest : rest.left(blank);
    }
    return s;
}

QString CommandLineFromArguments(const QStringList &argumentsWithoutProgram)
{
    QStringList parts;
    for (const QString &arg : argumentsWithoutProgram) {
        if (!arg.contains(QLatin1Char(' ')) || arg.contains(QLatin1Char('"'))) {
            parts << arg;
            continue;
        }
        const int at = arg.toUpper().indexOf(kData);
        if (at >= 0) {
            const int from = at + kData.size();
            QString folder = arg.mid(from);
            // Blanks between the switch and the folder are allowed: they stay outside the quotes.
            int spaces = 0;
            while (spaces < folder.size() && folder.at(spaces) == QLatin1Char(' '))
                ++spaces;
            parts << arg.left(from) + folder.left(spaces) + QLatin1Char('"') + folder.mid(spaces) + QLatin1Char('"');
        } else {
            parts << QLatin1Char('"') + arg + QLatin1Char('"');
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace modStartup
