#pragma once
// lexivorn --export FORMAT OUTFILE [DATAFILE] [--lang TAG]: the glossary written as CSV, TSV,
// TBX or a web page without a window. The data file is only read (no lock is needed, nothing
// of the program directory is written); the output goes through the atomic writer.

#include <QStringList>

namespace lexi {

// values are the arguments after --export. Returns the exit code: 0 written, 1 the file could
// not be written, 2 a mistake on the command line or a data file that cannot be read; every
// failure is one line on standard error.
int RunExportCommand(int argc, char** argv, const QStringList& values);

}  // namespace lexi
