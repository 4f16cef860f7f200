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

// Where the program keeps its files, and where it finds the files it ships with.
struct ProgramPlace {
    QString dir;  // the program directory, ending in "/"
    // The folder whose files seed the program directory when that is empty or missing;
    // empty when the program directory is the program file's own (nothing to seed).
    QString shippedDir;
};

// A folder holds the program's files when it holds the default glossary's data file, its
// initialization file, the program's help file or the credits file.
bool HoldsProgramFiles(const QString& dir);

// A folder the program may keep its files in: a write bit is set and the system lets this
// user write there. The bits count for root too, for whom the system allows nearly anything.
bool IsWritableFolder(const QString& dir);

// The program directory for a program file in programFileDir:
// - dataDirVariable (LEXIVORN_DATA_DIR), when it is set, relative to the current directory;
// - otherwise programFileDir itself, when it holds the program's files and is writable: a
//   folder the program was built or copied into (portable);
// - otherwise userDataDir, the user's data directory (installed, as in /usr/bin, which is
//   never used even where the process could write it).
// Away from programFileDir the shipped files are those of programFileDir when it holds
// them, or else those of ../share/lexivorn beside it, wherever the package was unpacked.
ProgramPlace ChooseProgramPlace(const QString& programFileDir, const QString& dataDirVariable,
                                const QString& userDataDir);

// Makes the program directory when it is missing, every folder made with mode 0700 (the
// glossaries and settings are the user's own). When it cannot, says so and returns false.
bool MakeProgramDirectory(const QString& dir);

// When the program directory (gAppDir) is empty (the instance lock and temporaries of the
// writer apart), copies every file of shippedDir into it through the atomic writer, never
// over a file that is there. A file that cannot be copied is named in a message; the others
// are copied all the same.
void SeedProgramDirectory(const QString& shippedDir);

// Sets up the shared state, reads the default initialization file, discovers the other
// glossaries of the program directory and chooses the one to show. The instance check and
// the windows are the caller's. Without the instance lock (lockHeld false) the program says
// so and runs for reading only: with no lock nothing keeps a second copy from writing too.
// With the lock held, an empty program directory is first seeded from seedFrom, when given.
void PrepareStart(const QString& programFileDir, const QString& commandLine, bool lockHeld = true,
                  const QString& seedFrom = QString());

// Before the window system is even reached: reads the settings of the program directory dir as
// PrepareStart would and starts reading ahead the data file of the glossary it would open
// (PrepareStartGlossary), so that the file is read while the windows get ready. Shows nothing
// and writes nothing: where reading the settings would tell or ask the user anything, nothing
// is read ahead, and PrepareStart says it as always. Leaves the program's state as ResetState
// makes it; PrepareStart then reads the settings for good.
void ProbeStartGlossary(const QString& dir);

// Reads the default initialization file into entry 0 (or gives it the defaults) and returns
// the name of the glossary that was open last.
QString ReadDefaultIni();
// The glossary that start-up opens: the entry whose initialization file was open last
// (lastOpened, as ReadDefaultIni gives it), after the other glossaries were discovered; the
// default glossary when none is. Marks it current.
int ChooseStartGlossary(const QString& lastOpened);
// The initialization files of the program directory that start-up takes for glossaries, the
// default file apart, in the order it meets them: all of them, also beyond the menu's slots.
QStringList GlossaryIniFilesOnDisk();
// Appends an entry, while the menu has a free slot, for every other valid initialization file
// of the program directory that no entry names yet, in the order start-up meets them. After a
// glossary is deleted it gives the freed slot to the glossary that the next start would show
// there, so that the menu holds the glossaries the next start will find.
void DiscoverGlossaries();

}  // namespace lexi
