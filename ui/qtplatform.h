#pragma once
// The platform services on Qt Widgets: message boxes, the beep, the pointer, pending events.

#include <QList>
#include <QPointer>
#include <functional>

#include "core/ports.h"

class QMessageBox;

namespace lexi::ui {

class QtPlatform : public Platform {
public:
    MsgAnswer messageBox(const MessageRequest& request) override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    void processEvents() override;
    void endProgram() override;

    // Runs just before the program ends (releasing the instance lock).
    void setEndHandler(std::function<void()> handler) { mEndHandler = std::move(handler); }

    // Builds the box that messageBox() shows; exposed so its look can be checked.
    static QMessageBox* makeBox(const MessageRequest& request);

    // Unattended: nobody is there to answer (the program is ending on a signal, perhaps in a
    // logout that a box would hold up). A message box is then not shown: its title and text
    // go to the standard error and it gets its default answer at once. Switching this on
    // closes the boxes that are open in the same way.
    void setUnattended(bool unattended);
    bool unattended() const { return mUnattended; }
    // The answer a box gets when nobody answers it: its default button when it has that
    // button, otherwise its escape answer.
    static MsgAnswer defaultAnswer(const MessageRequest& request);
    // What Esc or the title bar's close button answers: the request's escape answer, or when
    // it gives none, OK, No or Cancel by the buttons.
    static MsgAnswer escapeAnswer(const MessageRequest& request);

private:
    std::function<void()> mEndHandler;
    bool mBusy = false;
    bool mUnattended = false;
    struct OpenBox {
        QPointer<QMessageBox> box;
        MessageRequest request;
    };
    QList<OpenBox> mOpenBoxes;  // innermost last
};

}  // namespace lexi::ui
