#pragma once
// The start of the program, up to the point where the windows are shown.

#include <QString>

namespace lexi {

class InstanceLock;

// Takes the instance lock of the program directory; when another copy holds it, says so and
// ends the program.
void RefuseSecondInstance(InstanceLock& lock);

// The author code anywhere in the command line, in any case.
bool CommandLineHasAuthorCode(const QString& commandLine);

// The program directory with exactly one trailing "/".
QString ProgramDirectory(const QString& programFileDir);

// Sets up the shared state, reads the default initialization file, discovers the other
// glossaries of the program directory and chooses the one to show. The instance check and
// the windows are the caller's.
void PrepareStart(const QString& programFileDir, const QString& commandLine);

// Reads the default initialization file into entry 0 (or gives it the defaults) and returns
// the name of the glossary that was open last.
QString ReadDefaultIni();
// Appends an entry for every other valid initialization file of the program directory.
void DiscoverGlossaries();

}  // namespace lexi
