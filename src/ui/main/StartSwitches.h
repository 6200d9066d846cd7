#pragma once
#include <QString>
#include <QStringList>

// The command-line switches of the program, in any letter case. A switch
// counts only as a whole word of the command line ("-D:" begins its word,
// the folder follows), so a folder such as /srv/km-7160 or a word such as
// -debugger turns nothing on.
struct StartSwitches {
    bool DebugMode = false;        // "-DEBUG"
    QString CommandLineDataFolder; // "-D:" folder, as typed
    bool ShowPowerEvents = false;  // "-7160"
};

namespace modStartup {

// The command line is the argument text without the program's own path.
StartSwitches ParseCommandLine(const QString &commandLine);

// The arguments joined back into one command line. The shell has already
// removed the quotes, so an argument holding a blank is quoted again (after
// "-D:" when it carries that switch), so that a folder with blanks survives.
QString CommandLineFromArguments(const QStringList &argumentsWithoutProgram);

} // namespace modStartup
