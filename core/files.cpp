#include "files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

#include "state.h"
#include "text.h"

namespace lexi {

std::optional<QString> ValidUpperFileName(const QString& given) {
    const QString name = FoldUpper(given);
    const qsizetype d = name.indexOf(u'.') + 1;  // positions count from 1; 0 = no dot
    const qsizetype L = name.size();
    if (d != 0) {
        if (d == 1 || d == L || d > 9 || d < L - 3) return std::nullopt;
    } else if (L > 8) {
        return std::nullopt;
    }
    static const QString kPunct = QStringLiteral("!#$%&()*-@^_{}~`");
    bool dotSeen = false;
    for (qsizetype i = 0; i < L; ++i) {
        const QChar c = name[i];
        if (c >= u'0' && c <= u'9') {
            if (i == 0) return std::nullopt;
        } else if (c >= u'A' && c <= u'Z') {
        } else if (c == u'.') {
            if (dotSeen) return std::nullopt;
            dotSeen = true;
        } else if (kPunct.contains(c)) {
            if (i == 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return name;
}

bool IsUsableFileName(const QString& name) { return !name.isEmpty() && ValidUpperFileName(name) == name; }

QString AppPath(const QString& name) {
    if (!IsUsableFileName(name) || gAppDir.isEmpty()) return {};
    return gAppDir + name;
}

bool FileExists(const QString& name) {
    const QString path = AppPath(name);
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.isFile() && info.fileName() == name;
}

std::optional<QByteArray> ReadAppFile(const QString& name, qint64 maxBytes) {
    const QString path = AppPath(name);
    if (path.isEmpty()) return std::nullopt;
    return ReadFileAt(path, maxBytes);
}

std::optional<QByteArray> ReadFileAt(const QString& path, qint64 maxBytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.size() > maxBytes ? f.read(maxBytes) : f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// ---- Failure injection ----

namespace {
int gFailAtStep = 0;
int gStepsCounted = 0;
bool gStepFailed = false;
int gWritesInProgress = 0;
bool gNoHardLinks = false;

// Counts one fallible step; true when this is the step a test chose to fail.
bool InjectedFailure() {
    if (gFailAtStep <= 0) return false;
    ++gStepsCounted;
    if (gStepsCounted != gFailAtStep) return false;
    gStepFailed = true;
    errno = EIO;
    return true;
}
}  // namespace

void FailWriteStep(int n) {
    gFailAtStep = n;
    gStepsCounted = 0;
    gStepFailed = false;
}
bool WriteStepFailed() { return gStepFailed; }
int WriteStepsCounted() { return gStepsCounted; }
int WritesInProgress() { return gWritesInProgress; }
void PretendNoHardLinks(bool none) { gNoHardLinks = none; }

// ---- Whole-file writing ----

namespace {

// Temporary files live beside the file they will replace, so that the rename never crosses a
// file system. Their names begin with a dot and end in a suffix no 8.3 name can have, so they
// can never be taken for a file of the program, and they are hidden from a file manager.
const QString kTemporarySuffix = QStringLiteral(".lexi-tmp");

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// dir ends in "/".
QByteArray TemporaryPath(const QByteArray& dir, const QString& name) {
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i) tag += QLatin1Char(kDigits[QRandomGenerator::global()->bounded(36)]);
    return dir + Native(u'.' + name + u'.' + tag + kTemporarySuffix);
}

std::function<bool()> gWriteGuard;

// The file a write of name puts its bytes in: the program directory's own file, or the file a
// symbolic link of that name points to, in that file's folder. The rename of a whole-file
// write and the in-place update both go to it, so neither replaces the link.
struct WriteTarget {
    QByteArray path;
    QByteArray dir;  // ends in "/"
    QString refusal;
};

WriteTarget ResolveWriteTarget(const QString& name) {
    WriteTarget t;
    const QString path = AppPath(name);
    if (path.isEmpty()) {
        t.refusal = u'\'' + name + QStringLiteral("' is not a file name this program can use.");
        return t;
    }
    t.path = Native(path);
    t.dir = Native(gAppDir);
    struct stat st {};
    if (::lstat(t.path.constData(), &st) != 0) return t;  // not there: made new
    if (S_ISLNK(st.st_mode)) {
        const QString named = QFileInfo(path).symLinkTarget();
        const QString head = QStringLiteral("File ") + path + QStringLiteral(" is a link to ") +
                             (named.isEmpty() ? QStringLiteral("a file") : named);
        struct stat target {};
        if (::stat(t.path.constData(), &target) != 0) {
            t.refusal = head + QStringLiteral(", which does not exist.");
            return t;
        }
        if (!S_ISREG(target.st_mode)) {
            t.refusal = head + QStringLiteral(", which is not a file.");
            return t;
        }
        char* real = ::realpath(t.path.constData(), nullptr);
        if (!real) {
            t.refusal = head + QStringLiteral(", which cannot be reached.");
            return t;
        }
        t.path = QByteArray(real);
        std::free(real);
        t.dir = t.path.left(t.path.lastIndexOf('/') + 1);
        // The new file is made beside the one it replaces, so that folder must take new files.
        if (::access(t.dir.constData(), W_OK) != 0)
            t.refusal = head + QStringLiteral(", in a folder this program cannot write to.");
        return t;
    }
    // Anything else of that name (a folder) makes the write fail as any file error does.
    return t;
}

bool IsReadOnlyPath(const QByteArray& path);

// The target of a write of a file the user named anywhere (an export): the path as given,
// made absolute, or the file a symbolic link there names. No shell and no pattern is ever
// involved: the path is only handed to the system calls of the writer.
WriteTarget OutsideWriteTarget(const QString& given) {
    WriteTarget t;
    const QFileInfo info(given);
    if (given.isEmpty() || info.fileName().isEmpty()) {
        t.refusal = u'\'' + given + QStringLiteral("' is not a file name.");
        return t;
    }
    t.path = Native(info.absoluteFilePath());
    struct stat st {};
    if (::lstat(t.path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(t.path.constData(), nullptr);
        if (!real) {
            t.refusal =
                QStringLiteral("File ") + given + QStringLiteral(" is a link to a file that does not exist.");
            return t;
        }
        t.path = QByteArray(real);
        std::free(real);
    }
    t.dir = t.path.left(t.path.lastIndexOf('/') + 1);
    const QString shown = QFile::decodeName(t.path);
    struct stat target {};
    if (::stat(t.path.constData(), &target) == 0) {
        if (!S_ISREG(target.st_mode)) {
            t.refusal = QStringLiteral("File ") + shown + QStringLiteral(" is not a file.");
            return t;
        }
        if (IsReadOnlyPath(t.path)) {
            t.refusal = QStringLiteral("File ") + shown + QStringLiteral(" is read-only.");
            return t;
        }
    }
    struct stat folder {};
    if (::stat(t.dir.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        t.refusal = QStringLiteral("Folder ") + QFile::decodeName(t.dir) + QStringLiteral(" does not exist.");
    else if (::access(t.dir.constData(), W_OK | X_OK) != 0)
        t.refusal =
            QStringLiteral("Folder ") + QFile::decodeName(t.dir) + QStringLiteral(" cannot be written to.");
    return t;
}

bool IsReadOnlyPath(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.constData(), W_OK) != 0;
}

// The target of a write of name, with the refusal that keeps it from being written.
WriteTarget CheckedWriteTarget(const QString& name) {
    if (gReadOnlyMode) {
        WriteTarget t;
        t.refusal = QStringLiteral("This copy of the program runs for reading only, so file ") + gAppDir +
                    name + QStringLiteral(" is not written.");
        return t;
    }
    WriteTarget t = ResolveWriteTarget(name);
    if (t.refusal.isEmpty() && IsReadOnlyPath(t.path))
        t.refusal = QStringLiteral("File ") + gAppDir + name + QStringLiteral(" is read-only.");
    return t;
}

// Whether a write may go ahead: nothing refuses it and the guard agrees.
bool MayWrite(const WriteTarget& t) { return t.refusal.isEmpty() && (!gWriteGuard || gWriteGuard()); }

// A descriptor that is closed however its scope is left.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

// Closes fd on a thread of its own: the last close of a file without a name frees it. Should
// the program end first, the system closes it all the same.
void CloseLater(int fd) {
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);  // no thread to be had: closed here, only slower
    }
}

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// One write step: a failure injected here puts down half the bytes first, as a disk that
// fills up in the middle of a write does.
bool WriteStep(int fd, const char* data, qint64 size) {
    if (InjectedFailure()) {
        WriteAll(fd, data, size / 2);
        errno = EIO;
        return false;
    }
    return WriteAll(fd, data, size);
}

bool SyncStep(int fd) {
    if (InjectedFailure()) return false;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // A file system that cannot sync this kind of object has nothing more to do.
        return errno == EINVAL || errno == ENOTSUP;
    }
    return true;
}

bool CloseStep(Fd& f) {
    const int fd = f.release();
    if (InjectedFailure()) {
        ::close(fd);
        return false;
    }
    // Linux releases the descriptor even when close reports an error, so it is not retried.
    return ::close(fd) == 0 || errno == EINTR;
}

// Syncs the directory, so that a rename done in it outlives a crash or a power cut.
bool SyncDirectoryStep(const QByteArray& path) {
    if (InjectedFailure()) return false;  // the opening of the directory
    Fd dir{::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return false;
    return SyncStep(dir.fd);
}

// A copy of the file at `from` as the new file `to`, synced: the old file kept where it cannot
// be linked to. A copy that is not whole is removed.
bool CopyForKeeping(const QByteArray& from, const QByteArray& to) {
    Fd in{::open(from.constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return false;
    Fd out{::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (out.fd < 0) return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    bool whole = true;
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) whole = false;
        if (got <= 0) break;
        if (!WriteAll(out.fd, buffer.constData(), got)) {
            whole = false;
            break;
        }
    }
    whole = whole && ::fsync(out.fd) == 0 && ::close(out.release()) == 0;
    if (!whole) ::unlink(to.constData());
    return whole;
}

// The device a body writes its pieces to: every write goes straight to the temporary file.
class TemporaryFileDevice : public QIODevice {
public:
    explicit TemporaryFileDevice(int fd) : mFd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    bool failed() const { return mFailed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (mFailed) return -1;
        if (!WriteStep(mFd, data, size)) {
            mFailed = true;
            return -1;
        }
        // A large piece goes to the disk at once, while the body makes the next: the sync at
        // the end then waits only for what is still under way. Only a start: the sync decides.
        if (size >= kStartWritebackFrom) ::sync_file_range(mFd, mWritten, size, SYNC_FILE_RANGE_WRITE);
        mWritten += size;
        return size;
    }

private:
    static constexpr qint64 kStartWritebackFrom = 1024 * 1024;
    int mFd;
    qint64 mWritten = 0;
    bool mFailed = false;
};

struct WriteDepth {
    WriteDepth() { ++gWritesInProgress; }
    ~WriteDepth() { --gWritesInProgress; }
};

}  // namespace

QString WriteRefusal(const QString& name) { return CheckedWriteTarget(name).refusal; }

bool IsReadOnlyFile(const QString& name) { return FileExists(name) && IsReadOnlyPath(Native(AppPath(name))); }

void SetWriteGuard(std::function<bool()> guard) { gWriteGuard = std::move(guard); }

void RefreshDefaultDataExists() {
    if (!gGlossaries.isEmpty()) gDefaultDataExists = FileExists(gGlossaries[0].dataFile);
}

namespace {
// However a write or a removal ends, a default data file made or taken away shows at once.
struct DefaultDataWatch {
    const QString& name;
    ~DefaultDataWatch() {
        if (!gGlossaries.isEmpty() && !name.isEmpty() && name == gGlossaries[0].dataFile)
            RefreshDefaultDataExists();
    }
};
}  // namespace

bool IsTemporaryWriteFile(const QString& fileName) {
    return fileName.startsWith(u'.') && fileName.endsWith(kTemporarySuffix) &&
           fileName.size() > 1 + kTemporarySuffix.size();
}

void RemoveLeftoverTemporaryFiles() {
    if (gAppDir.isEmpty()) return;
    const QDir dir(gAppDir);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        if (IsTemporaryWriteFile(n)) QFile::remove(gAppDir + n);
}

bool WriteAppFile(const QString& name, const QByteArray& bytes) {
    return WriteAppFileWith(name, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

namespace {
// The steps of a whole-file write of where.path; name is the file's own name, for the
// temporary files beside it.
bool WriteTargetWith(const WriteTarget& where, const QString& name,
                     const std::function<bool(QIODevice&)>& body) {
    const WriteDepth depth;
    const QByteArray& target = where.path;

    struct stat old {};
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;

    // The temporary file, made new (never an existing file followed through a link).
    QByteArray temporary;
    Fd out;
    if (InjectedFailure()) return false;
    for (int attempt = 0; attempt < 100 && out.fd < 0; ++attempt) {
        temporary = TemporaryPath(where.dir, name);
        out.fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out.fd < 0 && errno != EEXIST) return false;
    }
    if (out.fd < 0) return false;
    // The new file keeps the old one's permissions, as an edit in place would.
    if (existed) ::fchmod(out.fd, old.st_mode & 07777);
    auto discard = [&temporary] { ::unlink(temporary.constData()); };

    // The body's pieces, then the file's own sync and close.
    {
        TemporaryFileDevice device(out.fd);
        const bool written = body(device) && !device.failed();
        if (!written) {
            discard();
            return false;
        }
    }
    if (!SyncStep(out.fd) || !CloseStep(out)) {
        discard();
        return false;
    }

    // The old file stays reachable under a second name until the new one is safely in its
    // place, so that a failed directory sync can put it back.
    QByteArray kept;
    if (existed) {
        kept = TemporaryPath(where.dir, name);
        bool keeping = false;
        if (InjectedFailure()) {
        } else if (gNoHardLinks) {
            errno = EPERM;
        } else {
            keeping = ::link(target.constData(), kept.constData()) == 0;
        }
        // A file system without hard links (FAT, some network shares) keeps a copy instead.
        if (!keeping && (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK))
            keeping = CopyForKeeping(target, kept);
        if (!keeping) {
            discard();
            return false;
        }
    }
    // Held open so that dropping the old file takes only its name at once: freeing a large
    // file's pages and blocks (milliseconds for tens of megabytes) happens at the last close,
    // which is left to a thread of its own once the new file is in place.
    Fd keptOpen;
    if (!kept.isEmpty()) keptOpen.fd = ::open(kept.constData(), O_RDONLY | O_CLOEXEC);
    auto dropKept = [&kept] {
        if (!kept.isEmpty()) ::unlink(kept.constData());
    };

    // The rename replaces the old file in one step: any reader sees the old or the new.
    if (InjectedFailure() || ::rename(temporary.constData(), target.constData()) != 0) {
        discard();
        dropKept();
        return false;
    }

    // Only a synced directory holds the rename for sure. When it cannot be synced the write
    // has failed: the old file is put back (or the new one taken away when there was none).
    if (!SyncDirectoryStep(where.dir)) {
        if (!kept.isEmpty())
            ::rename(kept.constData(), target.constData());
        else if (!existed)
            ::unlink(target.constData());
        // Best effort: the directory just refused a sync.
        Fd dir{::open(where.dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (dir.fd >= 0) ::fsync(dir.fd);
        return false;
    }
    dropKept();
    if (keptOpen.fd >= 0) CloseLater(keptOpen.release());
    return true;
}
}  // namespace

bool WriteAppFileWith(const QString& name, const std::function<bool(QIODevice&)>& body) {
    const DefaultDataWatch watch{name};
    const WriteTarget where = CheckedWriteTarget(name);
    if (!MayWrite(where)) return false;
    return WriteTargetWith(where, name, body);
}

QString OutsideWriteRefusal(const QString& path) { return OutsideWriteTarget(path).refusal; }

bool WriteOutsideFileWith(const QString& path, const std::function<bool(QIODevice&)>& body) {
    const WriteTarget where = OutsideWriteTarget(path);
    if (!where.refusal.isEmpty()) return false;
    return WriteTargetWith(where, QFile::decodeName(where.path.mid(where.dir.size())), body);
}

bool RemoveAppFile(const QString& name) {
    const DefaultDataWatch watch{name};
    const QString path = AppPath(name);
    // A deletion is a write of the directory. A link is removed itself, not the file it names.
    if (path.isEmpty() || gReadOnlyMode || (gWriteGuard && !gWriteGuard())) return false;
    return QFile::remove(path);
}

bool AppendAppFile(const QString& name, const QByteArray& bytes, bool create) {
    const DefaultDataWatch watch{name};
    const WriteTarget where = CheckedWriteTarget(name);
    if (!MayWrite(where)) return false;
    if (InjectedFailure()) return false;  // the opening
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    Fd f{::open(where.path.constData(), flags, 0666)};
    if (f.fd < 0) return false;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (create) ::unlink(where.path.constData());
        return false;
    }
    const qint64 oldSize = st.st_size;

    if (WriteStep(f.fd, bytes.constData(), bytes.size()) && SyncStep(f.fd) &&
        (!create || SyncDirectoryStep(where.dir)))
        return true;

    // Putting back: what this call added is taken away again, so that the next append does not
    // follow half an entry.
    if (create) {
        ::unlink(where.path.constData());
        Fd dir{::open(where.dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (dir.fd >= 0) ::fsync(dir.fd);
    } else if (::ftruncate(f.fd, oldSize) == 0) {
        ::fsync(f.fd);
    }
    return false;
}

bool RenameAppFile(const QString& from, const QString& to) {
    const QString fromPath = AppPath(from);
    const QString toPath = AppPath(to);
    if (fromPath.isEmpty() || toPath.isEmpty() || gReadOnlyMode || (gWriteGuard && !gWriteGuard()))
        return false;
    const QByteArray source = Native(fromPath);
    const QByteArray target = Native(toPath);
    if (InjectedFailure()) return false;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // A file system that cannot refuse to replace: the test just before the rename is the
        // best there is, and only one copy of the program writes the directory.
        struct stat st {};
        if (errno != EINVAL || ::lstat(target.constData(), &st) == 0 ||
            ::rename(source.constData(), target.constData()) != 0)
            return false;
    }
    if (!SyncDirectoryStep(Native(gAppDir))) {
        // Not surely renamed: the file goes back to its old name, where its owner expects it.
        ::renameat2(AT_FDCWD, target.constData(), AT_FDCWD, source.constData(), RENAME_NOREPLACE);
        Fd dir{::open(Native(gAppDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (dir.fd >= 0) ::fsync(dir.fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> ReadAppFileTail(const QString& name, qint64 n, qint64* size) {
    const QString path = AppPath(name);
    if (path.isEmpty()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 length = f.size();
    const qint64 start = qMax<qint64>(0, length - n);
    if (!f.seek(start)) return std::nullopt;
    QByteArray tail = f.read(length - start);
    if (tail.size() != length - start) return std::nullopt;
    if (size) *size = length;
    return tail;
}

bool OverwriteAppFileEnd(const QString& name, qint64 from, const QByteArray& bytes) {
    const WriteTarget where = CheckedWriteTarget(name);
    if (!MayWrite(where)) return false;
    if (InjectedFailure()) return false;
    Fd f{::open(where.path.constData(), O_RDWR | O_CLOEXEC)};
    if (f.fd < 0) return false;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || from < 0 || from > st.st_size) return false;
    const qint64 oldSize = st.st_size;
    // What the new bytes cover, to be put back if they cannot all be written and synced.
    QByteArray old(qMin<qint64>(bytes.size(), oldSize - from), '\0');
    if (::pread(f.fd, old.data(), size_t(old.size()), from) != old.size()) return false;

    auto writeAt = [&f](qint64 at, const QByteArray& data, bool step) {
        if (::lseek(f.fd, at, SEEK_SET) != at) return false;
        return step ? WriteStep(f.fd, data.constData(), data.size())
                    : WriteAll(f.fd, data.constData(), data.size());
    };
    // Once synced the bytes are on the disk; the close that follows cannot lose them.
    if (writeAt(from, bytes, true) && SyncStep(f.fd)) return true;

    // Putting back: the old bytes where they were, and the file cut to its old length.
    writeAt(from, old, false);
    if (::ftruncate(f.fd, oldSize) == 0) ::fsync(f.fd);
    return false;
}

}  // namespace lexi
