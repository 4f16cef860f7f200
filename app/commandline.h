#pragma once
// The command line as any Unix program reads it: --help and --version answer and end the run
// before a window exists; --export writes a file and ends without a window; any other option
// the program does not know is refused. Bare words are left to the program, where the author
// code is looked for.

#include <QString>
#include <QStringList>

namespace lexi {

struct CommandLineRequest {
    enum class Kind { Run, Help, Version, UnknownOption, Export };
    Kind kind = Kind::Run;
    QString option;           // the refused option, for UnknownOption
    QStringList values = {};  // the arguments after the option, for an option that takes them
};

// What the arguments (without the program's name) ask for; the first option that is
// --help, --version or unknown decides. Qt's own options (-platform NAME, -style=NAME, ...)
// are passed over, with their values, for QApplication to take; "--" ends the options.
CommandLineRequest ReadCommandLine(const QStringList& arguments);

QString UsageText();
QString VersionText();

// Prints the answer to Help, Version or UnknownOption and returns the exit code: 0 after the help
// or the version on standard output, 2 after a one-line error and the usage on standard error.
// Returns -1 for Run and the commands run by the program (Export), printing nothing.
int AnswerCommandLine(const CommandLineRequest& request);

}  // namespace lexi
