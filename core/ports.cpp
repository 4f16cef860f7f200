#include "ports.h"

#include <QDir>
#include <cstdlib>

#include "state.h"

namespace lexi {

namespace {
Platform* gPlatform = nullptr;
MainWindowPort* gMainWindowPort = nullptr;
EditorPort* gEditorPort = nullptr;
}  // namespace

Platform& platform() {
    Q_ASSERT(gPlatform);
    return *gPlatform;
}

void SetPlatform(Platform* p) { gPlatform = p; }
MainWindowPort* mainWindow() { return gMainWindowPort; }
void SetMainWindow(MainWindowPort* w) { gMainWindowPort = w; }
EditorPort* editorWindow() { return gEditorPort; }
void SetEditorWindow(EditorPort* e) { gEditorPort = e; }

MsgAnswer MsgBox(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                 MsgAnswer defaultButton, std::optional<MsgAnswer> escapeAnswer) {
    return platform().messageBox(MessageRequest{text, title, buttons, icon, defaultButton, escapeAnswer});
}

MsgAnswer EscapeAnswerOf(const MessageRequest& r) {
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
    if (!gStartDir.isEmpty()) QDir::setCurrent(gStartDir);
    platform().endProgram();
    std::abort();  // a platform's endProgram never returns
}

}  // namespace lexi
