#include "ui/main/StartSwitches.h"

#include <QList>

namespace modStartup {

namespace {
const QString kData = QStringLiteral("-D:");

struct Word {
    qsizetype from;
    qsizetype to; // one past the last character
};

// The command line cut at blanks; a double quote holds blanks inside its
// word up to the closing quote (or to the end when none follows).
QList<Word> Words(const QString &commandLine)
{
    QList<Word> words;
    const qsizetype n = commandLine.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && commandLine.at(i) == QLatin1Char(' '))
            ++i;
        if (i == n)
            break;
        const qsizetype from = i;
        while (i < n && commandLine.at(i) != QLatin1Char(' ')) {
            if (commandLine.at(i) == QLatin1Char('"')) {
                const qsizetype close = commandLine.indexOf(QLatin1Char('"'), i + 1);
                i = close < 0 ? n : close + 1;
            } else {
                ++i;
            }
        }
        words.append({from, i});
    }
    return words;
}

// The folder after "-D:" at `at`, as typed; *end receives the position after
// the text the folder took (its closing quote included).
QString DataFolderAt(const QString &commandLine, qsizetype at, qsizetype *end)
{
    qsizetype i = at + kData.size();
    while (i < commandLine.size() && commandLine.at(i) == QLatin1Char(' '))
        ++i;
    const QString rest = commandLine.mid(i).trimmed();
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        *end = close > 0 ? i + close + 1 : commandLine.size();
        return close > 0 ? rest.mid(1, close - 1) : QString();
    }
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    *end = blank < 0 ? commandLine.size() : i + blank;
    return blank < 0 ? rest : rest.left(blank);
}
} // namespace

StartSwitches ParseCommandLine(const QString &commandLine)
{
    StartSwitches s;
    const QList<Word> words = Words(commandLine);
    // The first word that begins with "-D:" names the data folder; the words
    // its folder takes are not switches themselves.
    qsizetype folderFrom = -1, folderEnd = -1;
    for (const Word &w : words) {
        if (commandLine.mid(w.from, kData.size()).compare(kData, Qt::CaseInsensitive) == 0) {
            folderFrom = w.from;
            s.CommandLineDataFolder = DataFolderAt(commandLine, w.from, &folderEnd);
            break;
        }
    }
    for (const Word &w : words) {
        if (w.from >= folderFrom && w.from < folderEnd)
            continue;
        const QString word = commandLine.mid(w.from, w.to - w.from);
        if (word.compare(QLatin1String("-DEBUG"), Qt::CaseInsensitive) == 0)
            s.DebugMode = true;
        else if (word == QLatin1String("-7160"))
            s.ShowPowerEvents = true;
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
        if (arg.startsWith(kData, Qt::CaseInsensitive)) {
            const qsizetype from = kData.size();
            QString folder = arg.mid(from);
            // Blanks between the switch and the folder are allowed: they stay outside the quotes.
            qsizetype spaces = 0;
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
