#pragma once
// A test double of the platform services. A test queues the message boxes it expects, in
// order, each with the answer to give; every message box the program shows is checked word
// for word (text, title, buttons, icon and, when given, the default button) against the next
// expectation. A message box that was not expected, or that differs, fails the running test at
// once and prints both versions in full; expectations left unanswered fail it in verifyDone().
// A box with Yes and No buttons must carry the answer that Esc gives it (a question added
// without that decision fails every test that shows it), and a box expected with
// expectEscape() gets that answer, as the real platform gives it.
// Beeps, pointer changes and passes over pending events are recorded; endProgram() throws
// ProgramEnded so that a test can see that the program would have ended there.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "core/ports.h"

namespace lexitest {

// Thrown by ScriptedPlatform::endProgram(): the program would have ended here.
struct ProgramEnded {};

struct ExpectedMessage {
    QString text;
    QString title;
    lexi::MsgButtons buttons = lexi::MsgButtons::Ok;
    lexi::MsgIcon icon = lexi::MsgIcon::None;
    lexi::MsgAnswer answer = lexi::MsgAnswer::Ok;
    std::optional<lexi::MsgAnswer> defaultButton;  // checked only when given
    // Esc is pressed instead of a button: the box gets the escape answer the program gave it
    // (answer is not used).
    bool escape = false;
};

// Control characters written out, so that a CR LF or a leading space is visible in a report.
QString Visible(const QString& s);
QString ButtonsName(lexi::MsgButtons b);
QString IconName(lexi::MsgIcon i);
QString AnswerName(lexi::MsgAnswer a);

class ScriptedPlatform : public lexi::Platform {
public:
    // Queues the next expected message box and the answer to give to it.
    void expect(const QString& text, const QString& title, lexi::MsgButtons buttons, lexi::MsgIcon icon,
                lexi::MsgAnswer answer = lexi::MsgAnswer::Ok,
                std::optional<lexi::MsgAnswer> defaultButton = std::nullopt);
    void expect(const ExpectedMessage& m);
    // Queues a box that is answered with Esc (or its close button).
    void expectEscape(const QString& text, const QString& title, lexi::MsgButtons buttons, lexi::MsgIcon icon,
                      std::optional<lexi::MsgAnswer> defaultButton = std::nullopt);

    // Fails the running test when an expectation is still queued or a mismatch was recorded.
    // Call it at the end of a test (the fixtures' cleanup does).
    void verifyDone();
    // Drops what is still queued (after a test that failed on purpose or ended the program).
    void clearExpectations() { mQueue.clear(); }
    int pending() const { return int(mQueue.size()); }

    // lexi::Platform
    lexi::MsgAnswer messageBox(const lexi::MessageRequest& request) override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    void processEvents() override;
    [[noreturn]] void endProgram() override;

    // What was done, in order: "beep", "busy", "arrow", "events", "message:<title>", "end".
    QStringList log;
    QVector<lexi::MessageRequest> shown;  // every message box, as asked
    QStringList failures;                 // every mismatch, fully described
    int beeps = 0;
    int processEventsCalls = 0;
    QVector<bool> busyCalls;  // argument of every setBusyPointer call
    bool busy = false;        // the pointer as it is now
    bool ended = false;

private:
    void fail(const QString& report);
    QVector<ExpectedMessage> mQueue;
    int mNextIndex = 0;  // number of message boxes shown so far
};

}  // namespace lexitest
