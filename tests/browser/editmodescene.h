#pragma once
// What the tests of edit mode in the real main window share: the save question as the window
// asks it, and running an action in the term editor that a bookmark button opens.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "editing/lexiedit.h"
#include "support/scriptedplatform.h"

namespace lexitest {

// "CHANGES HAVE NOT BEEN SAVED.  ... SAVE THEM NOW?", at Finished or (lastChance) before the
// glossary goes, answered with answer.
inline void ExpectSaveQuestion(ScriptedPlatform& platform, lexi::MsgAnswer answer, bool lastChance = false) {
    platform.expect(QStringLiteral("CHANGES HAVE NOT BEEN SAVED.\r\n\r\n") +
                        (lastChance ? QStringLiteral("LAST CHANCE. ") : QString()) +
                        QStringLiteral("SAVE THEM NOW?"),
                    QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), lexi::MsgButtons::YesNo,
                    lastChance ? lexi::MsgIcon::Stop : lexi::MsgIcon::Question, answer);
}

// Clicks button (Revise, New or Delete in edit mode) and runs action in the term editor it
// opens; the editor is closed afterwards if the action left it open.
inline void InEditor(QPushButton* button, const std::function<void(lexi::LexiEdit*)>& action) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<lexi::LexiEdit*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        opened = true;
        action(editor);
        if (editor->isVisible() && QApplication::activeModalWidget() == editor) editor->closeEditor();
    });
    button->click();
    QVERIFY(opened);
}

}  // namespace lexitest
