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

// Merges the items of file (CSV, TSV or TBX, by its name or its look) into the data file at
// dataFile, under the instance lock of the data file's folder, and saves it alphabetized with
// the atomic writer. A term the glossary has already keeps its item. Every row changed or
// left out is listed on standard error with its line, then the summary. Returns 0 when every
// row was taken as it stands, 1 when rows were changed or left out, 2 when nothing was written
// (a file that cannot be read, a data file that cannot be written), 3 when another copy of the
// program has the folder open.
int RunImportCommand(const QString& file, const QString& dataFile);

}  // namespace lexi
