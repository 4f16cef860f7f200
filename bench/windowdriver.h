#pragma once
// Driving the real main window from a benchmark: a platform that answers every question Yes
// (or OK), as an owner who accepts each edit would, and an Accept in the real term editor.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "browser/lexivorn.h"
#include "core/ports.h"
#include "editing/lexiedit.h"

namespace lexibench {

class YesPlatform : public lexi::Platform {
public:
    lexi::MsgAnswer messageBox(const lexi::MessageRequest& r) override {
        return r.buttons == lexi::MsgButtons::YesNo || r.buttons == lexi::MsgButtons::YesNoCancel
                   ? lexi::MsgAnswer::Yes
                   : lexi::MsgAnswer::Ok;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override { QApplication::processEvents(); }
    [[noreturn]] void endProgram() override { std::_Exit(0); }
};

// In edit mode: opens the term editor with bookmark button 0 (revise), 1 (new) or 2 (delete),
// lets fill set its fields, then presses Accept. Returns the time from the press to the
// redisplayed term with the editor closed, in ms, or -1 when the editor did not open.
inline double TimedAccept(lexi::LexiVorn& w, int button, const std::function<void(lexi::LexiEdit*)>& fill) {
    QElapsedTimer t;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<lexi::LexiEdit*>(QApplication::activeModalWidget());
        if (!editor) return;
        fill(editor);
        accepted = true;
        t.start();
        editor->acceptPressed();
    });
    w.markButtonPressed(button);
    const double ms = accepted ? t.nsecsElapsed() / 1e6 : -1;
    if (!accepted) std::fprintf(stderr, "the term editor did not open\n");
    return ms;
}

}  // namespace lexibench
