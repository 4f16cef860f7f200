#pragma once
// The command line as any Unix program reads it: --help and --version answer and end the run
// before a window exists; --export writes a file and ends without a window; any other option
// the program does not know is refused. Bare words are left to the program, where the author
// code is looked for.

#include <QString>
#include <QStringList>

namespace lexi {

struct CommandLineRequest {
    enum class Kind { Run, Help, Version, UnknownOption, MissingValue, Check, Import, Export };
    Kind kind = Kind::Run;
    QString option;      // the refused option, for UnknownOption and MissingValue
    QStringList values;  // the files an option names, in their order (for Export,
                         // every argument after it)
};

// What the arguments (without the program's name) ask for; the first option that is
// --help, --version or unknown decides. Qt's own options (-platform NAME, -style=NAME, ...)
// are passed over, with their values, for QApplication to take; "--" ends the options.
CommandLineRequest ReadCommandLine(const QStringList& arguments);

QString UsageText();
QString VersionText();

// Prints the answer to a request that ends the run at once (help, version, a refused option)
// and returns the exit code: 0 after the help
// or the version on standard output, 2 after a one-line error and the usage on standard error.
// Returns -1 for a request that runs the program or a command, printing nothing.
int AnswerCommandLine(const CommandLineRequest& request);

}  // namespace lexi
