#pragma once
// The start of the program, up to the point where the windows are shown.

#include <QString>
#include <QStringList>

namespace lexi {

class InstanceLock;

// Takes the instance lock of the program directory; when another copy holds it, says so and
// ends the program. Returns whether the lock is held: false when the directory allows no lock
// file, and the program must then run for reading only (see PrepareStart).
bool RefuseSecondInstance(InstanceLock& lock);

// From now on every write of the program directory first checks that lock is still this
// copy's (a lock file deleted from outside is made again). When another copy has taken it,
// this copy says so once, runs for reading only from then on, and the write is refused.
void GuardWritesWith(InstanceLock& lock);

// The author code anywhere in the command line, in any case.
bool CommandLineHasAuthorCode(const QString& commandLine);

// The program directory with exactly one trailing "/".
QString ProgramDirectory(const QString& programFileDir);

// Sets up the shared state, reads the default initialization file, discovers the other
// glossaries of the program directory and chooses the one to show. The instance check and
// the windows are the caller's. Without the instance lock (lockHeld false) the program says
// so and runs for reading only: with no lock nothing keeps a second copy from writing too.
void PrepareStart(const QString& programFileDir, const QString& commandLine, bool lockHeld = true);

// Reads the default initialization file into entry 0 (or gives it the defaults) and returns
// the name of the glossary that was open last.
QString ReadDefaultIni();
// The initialization files of the program directory that start-up takes for glossaries, the
// default file apart, in the order it meets them: all of them, also beyond the menu's slots.
QStringList GlossaryIniFilesOnDisk();
// Appends an entry, while the menu has a free slot, for every other valid initialization file
// of the program directory that no entry names yet, in the order start-up meets them. After a
// glossary is deleted it gives the freed slot to the glossary that the next start would show
// there, so that the menu holds the glossaries the next start will find.
void DiscoverGlossaries();

}  // namespace lexi
