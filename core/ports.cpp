/*
 * Keeps the program's current connections to its platform and windows, so that core code reaches
 * them through plain functions. A message box, a beep or the program's end goes on to the
 * installed platform, which must be set first; the pointers are replaced here but never deleted.
 */
#include "ports.h"

#include <QDir>
#include <cstdlib>
#include <utility>

#include "state.h"

namespace lexi {

namespace {
Platform* gPlatform = nullptr;
MainWindowParts gMainWindow;
EditorPort* gEditorPort = nullptr;
}  // namespace

Platform& platform() {
    // Q_ASSERT checks this only in builds with assertions on.
    Q_ASSERT(gPlatform);
    return *gPlatform;
}

// Returns the platform replaced, so a caller can put it back later.
Platform* SetPlatform(Platform* p) { return std::exchange(gPlatform, p); }
ListsLayout* listsLayout() { return gMainWindow.lists; }
TermSelection* termSelection() { return gMainWindow.terms; }
LoadingView* loadingView() { return gMainWindow.loading; }
GlossaryMenu* glossaryMenu() { return gMainWindow.menu; }
PreferencesView* preferencesView() { return gMainWindow.preferences; }
GlossaryHost* glossaryHost() { return gMainWindow.host; }
// Replaces the whole set: a part left null in parts does not keep its former pointer.
void SetMainWindowParts(const MainWindowParts& parts) { gMainWindow = parts; }
EditorPort* editorWindow() { return gEditorPort; }
void SetEditorWindow(EditorPort* e) { gEditorPort = e; }

MsgAnswer MsgBox(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                 MsgAnswer defaultButton, std::optional<MsgAnswer> escapeAnswer) {
    return platform().messageBox(MessageRequest{text, title, buttons, icon, defaultButton, escapeAnswer});
}

MsgAnswer EscapeAnswerOf(const MessageRequest& r) {
    // An explicit answer wins over the button set: YesNo without one gives No.
    if (r.escapeAnswer) return *r.escapeAnswer;
    switch (r.buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
    }
}

void Beep() { platform().beep(); }

void EndProgram() {
    // Done before endProgram, since nothing after that call runs.
    if (!gStartDir.isEmpty()) QDir::setCurrent(gStartDir);
    platform().endProgram();
    std::abort();  // a platform's endProgram never returns
}

}  // namespace lexi
