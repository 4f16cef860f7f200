/*
 * Turns the first of the ending signals into one call from the event loop, through a socket pair
 * whose descriptors sit in file-level variables shared by handler and object. The constructor
 * opens the pair and installs the handler, the handler writes one byte, and the notifier made by
 * listen() reads it.
 */
#include "endsignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace lexi::ui {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// What the handler reads: plain values, set before the handlers are installed.
std::atomic<int> gWriteEnd{-1};
std::array<std::atomic<bool>, kSignals.size()> gHandled{};
std::array<struct sigaction, kSignals.size()> gPrevious{};
int gReadEnd = -1;

extern "C" void OnEndSignal(int number) {
    // sigaction and write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    // The first signal is the only one that asks for the orderly end; from now on the
    // default action ends the program at once.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (std::size_t k = 0; k < kSignals.size(); ++k)
        if (gHandled[k].load(std::memory_order_relaxed)) sigaction(kSignals[k], &dfl, nullptr);
    const unsigned char byte = static_cast<unsigned char>(number);
    const int fd = gWriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    // The handler must never block, even if the reading side were to fall behind.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    gReadEnd = fds[0];
    gWriteEnd.store(fds[1]);
    for (std::size_t k = 0; k < kSignals.size(); ++k) {
        struct sigaction old {};
        if (sigaction(kSignals[k], nullptr, &old) != 0) continue;
        if (old.sa_handler == SIG_IGN) continue;
        gPrevious[k] = old;
        // Marked before the handler goes in, so a signal that arrives right after finds its own
        // entry set and is reset to the default action.
        gHandled[k].store(true);
        struct sigaction act {};
        act.sa_handler = OnEndSignal;
        sigemptyset(&act.sa_mask);
        // Holds back the other ending signals while the handler runs; one that arrives meanwhile
        // meets the default action afterwards.
        for (int s : kSignals) sigaddset(&act.sa_mask, s);
        act.sa_flags = SA_RESTART;
        sigaction(kSignals[k], &act, nullptr);
    }
}

EndSignals::~EndSignals() {
    // The earlier actions come back before the pair is closed, so the handler is no longer
    // installed when its descriptor goes away.
    for (std::size_t k = 0; k < kSignals.size(); ++k)
        if (gHandled[k].exchange(false)) sigaction(kSignals[k], &gPrevious[k], nullptr);
    // Null if listen() never made a notifier or the application object has already deleted it;
    // deleting null does nothing.
    delete mNotifier.data();
    const int writeEnd = gWriteEnd.exchange(-1);
    if (writeEnd >= 0) ::close(writeEnd);
    if (gReadEnd >= 0) ::close(gReadEnd);
    gReadEnd = -1;
}

void EndSignals::listen(std::function<void(int)> onSignal) {
    if (gReadEnd < 0 || mNotifier) return;
    mOnSignal = std::move(onSignal);
    mNotifier = new QSocketNotifier(gReadEnd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(mNotifier, &QSocketNotifier::activated, mNotifier, [this] {
        unsigned char byte = 0;
        if (::read(gReadEnd, &byte, 1) != 1) return;
        if (mCalled) return;
        mCalled = true;
        if (mOnSignal) mOnSignal(byte);
    });
}

}  // namespace lexi::ui
