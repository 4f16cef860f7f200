#pragma once
// One running copy of the program per program directory.

#include <sys/types.h>

#include <QString>

namespace lexi {

// The lock is a file in the program directory that names the process holding it (process id,
// program name, host name, one per line, as QLockFile writes them), made with O_EXCL so that
// only one copy can make it. The copy that made it knows its file by device and inode, so it
// can tell its own lock file from one that another copy made after it was deleted.
class InstanceLock {
public:
    enum class Result { Acquired, HeldByAnother, Unavailable };

    explicit InstanceLock(const QString& programDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock. A lock file left behind by a run that crashed names a process that no
    // longer exists and is taken over. Unavailable: the directory does not allow a lock file
    // (read-only media, a full disk, no permission).
    Result acquire();
    // Whether this copy still holds the lock, asked before every write. A lock file that was
    // deleted meanwhile is made again; false when another copy has made one in its place, or
    // when it cannot be made again (this copy then no longer knows that it runs alone).
    bool stillHeld();
    // Removes the lock file, but only while it is this copy's own.
    void release();
    bool isHeld() const { return mFd >= 0; }

    static QString fileName() { return QStringLiteral("LEXIVORN.LCK"); }

private:
    enum class Made { Made, Exists, Failed };
    Made make();
    bool ownsFile() const;

    QByteArray mPath;
    int mFd = -1;
    dev_t mDev = 0;
    ino_t mIno = 0;
};

}  // namespace lexi
