#pragma once
// The platform services on Qt Widgets: message boxes, the beep, the pointer, pending events.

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

private:
    std::function<void()> mEndHandler;
    bool mBusy = false;
};

}  // namespace lexi::ui
