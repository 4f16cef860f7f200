#pragma once
// One running copy of the program per program directory.

#include <QLockFile>
#include <QString>

namespace lexi {

class InstanceLock {
public:
    enum class Result { Acquired, HeldByAnother, Unavailable };

    explicit InstanceLock(const QString& programDir);
    // Takes the lock. A lock file left behind by a run that crashed names a process that no
    // longer exists and is taken over. Unavailable: the directory does not allow a lock file
    // (read-only media); the program then runs without one.
    Result acquire();
    void release();

    static QString fileName() { return QStringLiteral("LEXIVORN.LCK"); }

private:
    QLockFile mLock;
};

}  // namespace lexi
