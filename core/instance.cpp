#include "instance.h"

namespace lexi {

InstanceLock::InstanceLock(const QString& programDir) : mLock(programDir + fileName()) {
    // Only a lock whose process is gone is stale, however old it is.
    mLock.setStaleLockTime(0);
}

InstanceLock::Result InstanceLock::acquire() {
    if (mLock.tryLock(0)) return Result::Acquired;
    return mLock.error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Unavailable;
}

void InstanceLock::release() {
    if (mLock.isLocked()) mLock.unlock();
}

}  // namespace lexi
