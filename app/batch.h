#pragma once
// The commands that run without a window (--check, --import): they read and write the files
// as the program does, report on standard output and standard error, and end with an exit
// code. Nothing here needs a display.

#include <QString>

#include "core/startup.h"

namespace lexi {

// The cross-reference check of dataFile, a path anywhere, or, when it is empty, of the
// glossary that was open last in the program directory place. Reads without the instance
// lock and writes nothing. One line a problem on standard output, then the summary; returns 0
// when there is no problem, 1 when there are, 2 when the file cannot be read.
int RunCheckCommand(const QString& dataFile, const ProgramPlace& place);

}  // namespace lexi
