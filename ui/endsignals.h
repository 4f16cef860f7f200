#pragma once
// Ending on a signal from outside: SIGTERM (a desktop logout, a kill), SIGHUP (the terminal
// closed) and SIGINT (Ctrl+C). A signal handler may do next to nothing safely, so it only
// writes the signal's number into one end of a socket pair; the event loop sees the other end
// become readable and calls the program's end from the main thread, where everything is
// allowed. After the first of these signals they all take their default action again, so a
// second one ends a program whose end is stuck at once.

#include <QPointer>
#include <functional>

class QSocketNotifier;

namespace lexi::ui {

class EndSignals {
public:
    // Installs the handlers. Meant for the very start, before the application object exists:
    // a signal that arrives before listen() waits in the socket pair. A signal that was
    // ignored when the program started (started with nohup) stays ignored. One at a time.
    EndSignals();
    // Gives the signals their earlier actions back.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // From the event loop of the main thread, onSignal(number) is called for the first signal
    // that arrived, once. Needs the application object, which owns what listens.
    void listen(std::function<void(int)> onSignal);

private:
    QPointer<QSocketNotifier> mNotifier;
    std::function<void(int)> mOnSignal;
    bool mCalled = false;
};

}  // namespace lexi::ui
