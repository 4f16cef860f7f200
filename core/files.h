#pragma once
// File names and file access. Every file of the program is the program directory followed
// by a bare upper-case 8.3 name; a name that is anything else (a directory part, "..", a
// character an 8.3 name cannot hold) is never turned into a path.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace lexi {

// The name in upper case when that is an acceptable 8.3 file name, else nullopt. The empty
// name passes; callers check for emptiness first.
std::optional<QString> ValidUpperFileName(const QString& name);

// A name that may be used as a path: non-empty, a valid 8.3 name and already upper case.
bool IsUsableFileName(const QString& name);

// gAppDir + name, or an empty string when the name is not usable.
QString AppPath(const QString& name);

// The existence test: the program directory holds a regular file of exactly this name.
bool FileExists(const QString& name);

// Whole-file reading, capped at maxBytes; nullopt when the file cannot be opened or read.
std::optional<QByteArray> ReadAppFile(const QString& name, qint64 maxBytes = qint64(1) << 31);
// The same for a whole path: it reads no setting, so that it can run on any thread.
std::optional<QByteArray> ReadFileAt(const QString& path, qint64 maxBytes = qint64(1) << 31);

// Why the program may not write file name (replace it, create it or update it in place), as
// a sentence for a message, or an empty text when it may. Refused: every write while the
// program runs for reading only; a file whose owner took its write permission away; a
// symbolic link that names no file (a missing target, a directory) or a file in a folder that
// cannot be written. A link to a file is written through: the file it names gets the bytes.
QString WriteRefusal(const QString& name);

// The file is there and its owner took its write permission away. The permission bits say
// so (no write bit set, as chmod a-w or a read-only attribute leaves them) as well as the
// system's own answer for this user, so that a file made read-only stays protected also
// for a user, such as root, whom the system would let write it.
bool IsReadOnlyFile(const QString& name);

// Asked before every write of the program directory; a guard that returns false refuses the
// write. The program checks here that the instance lock is still its own. None by default.
void SetWriteGuard(std::function<bool()> guard);

// Writes the file whole: to a temporary file first, renamed over the old one only when every
// byte was written. On failure the old file is left as it was and false is returned. When
// name is a symbolic link to a file, that file is replaced, in its own folder, and the link
// stays; a write that WriteRefusal refuses writes nothing.
bool WriteAppFile(const QString& name, const QByteArray& bytes);

// The same for a file produced piece by piece: body writes to the device and tells whether
// every piece was written. Nothing replaces the old file unless body succeeded.
bool WriteAppFileWith(const QString& name, const std::function<bool(QIODevice&)>& body);

// A file the user names anywhere (an exported file): the same whole-file write, beside that
// file, in its own folder, through a symbolic link to the file it names. Refused, with the
// reason as a sentence (empty when it may be written): a folder or anything but a file of
// that name, a read-only file, a folder that is missing or cannot be written.
QString OutsideWriteRefusal(const QString& path);
bool WriteOutsideFileWith(const QString& path, const std::function<bool(QIODevice&)>& body);

bool RemoveAppFile(const QString& name);

// gDefaultDataExists as the disk has it now. Every write and every removal of the default
// glossary's data file ends with it, whether it succeeded or not, so that the Glossary menu
// offers the default glossary exactly while its data file is there.
void RefreshDefaultDataExists();

// The last bytes of a file: at most n of them, and the file's size in *size.
std::optional<QByteArray> ReadAppFileTail(const QString& name, qint64 n, qint64* size);

// Replaces the end of a file in place from byte offset `from` (at most its size) with bytes,
// synced before it returns. When a step fails the file's old end is put back (the file cut
// back to its old size when the bytes went past it), so the file is the old one or the new
// one, never a mix. Meant for a few bytes at the end of a large file, where writing the
// whole file again would cost far more than the bytes are worth.
bool OverwriteAppFileEnd(const QString& name, qint64 from, const QByteArray& bytes);

// Appends bytes to the end of file name and syncs the file before it returns. With create the
// file must not be there yet: it is made new (never an existing file) and the directory is
// synced too, so the new file outlives a power cut; without create it must be there. When a
// step fails the file is cut back to its old length (a file made by this call is removed), so
// it holds what it held before or all of bytes after it, and false is returned. Refused as
// WriteRefusal says; a link to a file appends to the file it names.
bool AppendAppFile(const QString& name, const QByteArray& bytes, bool create);

// Gives file from the name to, in the program directory, and syncs the directory. A file that
// is there under the name to is never replaced: false, and nothing changes. A link is renamed
// itself, as a removal removes the link.
bool RenameAppFile(const QString& from, const QString& to);

// Whole-file writes under way. A copy in blocks lets events run between its blocks, so an
// end of the program asked for from outside waits until this is 0.
int WritesInProgress();

// Removes the temporary files of whole-file writes that a run ended by a crash, a kill or a
// power cut left in the program directory. Only while holding the instance lock: another
// running copy may be writing one.
void RemoveLeftoverTemporaryFiles();

// True for the name of a temporary file of a whole-file write, left over or in use.
bool IsTemporaryWriteFile(const QString& fileName);

// ---- Failure injection, for tests ----
// Every step of writing that can fail on a real machine is counted: creating the temporary
// file, each write to it, its sync and close, keeping the old file (a hard link, or a copy
// where the file system has no links), the rename, the opening and the sync of the directory,
// each step of an in-place update, of an append (the opening, the write, the sync, and the
// directory's opening and sync when the append made the file) and of a rename (the rename,
// the directory's opening and sync). FailWriteStep(n) makes the nth step from now on fail as
// a full disk or a failing device would (a failing write puts down half its bytes first);
// every step before and after it succeeds. n = 0 turns this off.
void FailWriteStep(int n);
// Whether the step chosen by FailWriteStep has been reached, that is whether the path that
// ran since met its failure.
bool WriteStepFailed();
// Steps counted since the last FailWriteStep.
int WriteStepsCounted();
// Makes the writer behave as on a file system without hard links (FAT), which keeps a copy
// of the old file instead of a link to it.
void PretendNoHardLinks(bool none);

}  // namespace lexi
