#pragma once
// The real main window opened on a prepared program directory as the program's start opens
// it, shown and active: the first step of every test that drives the whole window.

#include <QTest>
#include <memory>

#include "browser/lexivorn.h"
#include "core/startup.h"

namespace lexitest {

// False when the window never became active (the caller's check then fails).
[[nodiscard]] inline bool OpenMainWindow(const QString& dir, std::unique_ptr<lexi::LexiVorn>& window) {
    lexi::PrepareStart(dir, QString());
    window = std::make_unique<lexi::LexiVorn>();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

}  // namespace lexitest
