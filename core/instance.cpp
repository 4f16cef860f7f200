#include "instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <QSysInfo>
#include <cerrno>
#include <ctime>

namespace lexi {

namespace {

// The name of a running process's program file, or an empty text where it cannot be read
// (no /proc, another user's process).
QByteArray ProgramNameOf(const QByteArray& pid) {
    char buffer[4096];
    const QByteArray link = "/proc/" + pid + "/exe";
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    QByteArray path(buffer, n);
    // A program file replaced while it runs (an update) is still the same program.
    if (path.endsWith(" (deleted)")) path.chop(10);
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray OwnProgramName() {
    const QByteArray name = ProgramNameOf("self");
    return name.isEmpty() ? QByteArrayLiteral("lexivorn") : name;
}

// A lock file whose process no longer runs on this host. A file without a readable process id
// is stale only when it is some seconds old: a starting copy writes its line right after
// making the file, and must not lose it to a second copy that read it in between.
bool IsStale(const QByteArray& path) {
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0) {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 && std::time(nullptr) - st.st_mtime > 5;
    }
    // A lock made on another host (a shared network folder) cannot be checked from here.
    if (lines.value(2).trimmed() != QSysInfo::machineHostName().toUtf8()) return false;
    if (pid > 0x7fffffff || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)) return true;
    // The process id may have been given to another program since the crash.
    const QByteArray running = ProgramNameOf(QByteArray::number(pid));
    const QByteArray named = lines.value(1).trimmed();
    return !running.isEmpty() && !named.isEmpty() && running.compare(named, Qt::CaseInsensitive) != 0;
}

}  // namespace

InstanceLock::InstanceLock(const QString& programDir) : mPath(QFile::encodeName(programDir + fileName())) {}

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Made InstanceLock::make() {
    const int fd = ::open(mPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? Made::Exists : Made::Failed;
    const QByteArray line = QByteArray::number(qint64(::getpid())) + '\n' + OwnProgramName() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    struct stat st {};
    if (::write(fd, line.constData(), size_t(line.size())) != line.size() || ::fstat(fd, &st) != 0) {
        // A full disk lets the file be made but not written: a lock that names no process
        // would keep every later copy out.
        ::close(fd);
        ::unlink(mPath.constData());
        return Made::Failed;
    }
    if (mFd >= 0) ::close(mFd);
    mFd = fd;
    mDev = st.st_dev;
    mIno = st.st_ino;
    return Made::Made;
}

bool InstanceLock::ownsFile() const {
    struct stat st {};
    return mFd >= 0 && ::stat(mPath.constData(), &st) == 0 && st.st_dev == mDev && st.st_ino == mIno;
}

InstanceLock::Result InstanceLock::acquire() {
    if (isHeld()) return Result::Acquired;
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (make()) {
            case Made::Made:
                return Result::Acquired;
            case Made::Failed:
                return Result::Unavailable;
            case Made::Exists:
                if (!IsStale(mPath)) return Result::HeldByAnother;
                ::unlink(mPath.constData());
                break;
        }
    }
    return Result::HeldByAnother;
}

bool InstanceLock::stillHeld() {
    if (mFd < 0) return false;
    if (ownsFile()) return true;
    struct stat st {};
    if (::stat(mPath.constData(), &st) == 0 || errno != ENOENT) return false;  // another copy's
    // Deleted from outside: made again, unless another copy has been quicker.
    return make() == Made::Made;
}

void InstanceLock::release() {
    if (mFd < 0) return;
    if (ownsFile()) ::unlink(mPath.constData());
    ::close(mFd);
    mFd = -1;
}

}  // namespace lexi
