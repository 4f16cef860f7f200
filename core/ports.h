#pragma once
// What the core needs from its surroundings, as small interfaces: the platform services
// (message boxes with the answer Esc gives each, the beep, the pointer, one pass over pending
// events, ending the program), the main window's parts that the shared procedures act on (one
// interface for each kind of client: the lists' layout, the term selection, the loading view,
// the Glossary menu, the preferences' view, the glossary host) and the open term editor; where
// each is installed, and the shorthands MsgBox, Beep and EndProgram. The windows implement
// them; the core tests implement them with fakes that record what was asked.

#include <QString>
#include <cstddef>
#include <optional>
#include <type_traits>

namespace lexi {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Question, Information, Exclamation, Stop };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    MsgAnswer defaultButton = MsgAnswer::Ok;
    // What Esc and the box's close button answer: the answer that loses nothing, decided for
    // each question (a box with Yes and No buttons must give one). Cancel on a box without a
    // Cancel button means that the question was put aside: the caller does nothing and keeps
    // everything as it was. Unset: OK for an OK box, Cancel for the others.
    std::optional<MsgAnswer> escapeAnswer = std::nullopt;
};

// What Esc and the close button answer a request: its escape answer, or for a box without one
// OK (an OK box), No (Yes and No) or Cancel.
MsgAnswer EscapeAnswerOf(const MessageRequest& request);

class Platform {
public:
    virtual ~Platform() = default;
    // A modal message box; text and title are shown exactly as passed.
    virtual MsgAnswer messageBox(const MessageRequest& request) = 0;
    virtual void beep() = 0;
    // The hourglass (busy) pointer or the normal arrow for the whole program.
    virtual void setBusyPointer(bool busy) = 0;
    // One pass over pending window events.
    virtual void processEvents() = 0;
    // Ends the program at once: nothing more runs and nothing is saved. Must not return.
    virtual void endProgram() = 0;
};

// The main window, as the shared procedures see it: one small interface for each kind of
// client, so that a procedure and its test's fake see only what that client needs. The main
// window plays every part; SetMainWindow installs it, or a fake, as each part it implements.

// The lists' widths and the acronym area: the terms list is widened over the acronym list's
// place while there is no acronym (the lists being filled, a load). Widths are in twips.
class ListsLayout {
public:
    virtual ~ListsLayout() = default;
    virtual int termsListDesignWidth() const = 0;
    virtual int definitionsPanelWidth() const = 0;
    virtual void setTermsListWidth(int twips) = 0;
    // Label and panel of the acronym search enabled, listAcronym shown - or the opposite.
    virtual void setAcronymAreaShown(bool shown) = 0;
};

// The selected row of the terms list and the term it shows: the term editor, a load, the
// preferences put in force and the settings being saved ask for it or move it.
class TermSelection {
public:
    virtual ~TermSelection() = default;
    virtual int selectedTermRow() const = 0;  // -1 when none
    virtual void selectTermRow(int row) = 0;
    // The selected term's definition and heading displayed again.
    virtual void showCurrentTerm() = 0;
    virtual void focusTermsList() = 0;
    virtual void focusTermSearch() = 0;
};

// The window while a glossary is loaded into it or its lists are emptied and filled again
// (a load, opening a glossary from the menu, the preferences put in force).
class LoadingView {
public:
    virtual ~LoadingView() = default;
    virtual bool timerEnabled() const = 0;
    virtual void setTimerEnabled(bool enabled) = 0;
    virtual void clearDefinitionText() = 0;
    virtual void clearHeading() = 0;
    // The heading in blue showing text, and its normal colour again.
    virtual void showBlueHeading(const QString& text) = 0;
    virtual void restoreHeadingColour() = 0;
    virtual void setMarkButtonEnabled(int index, bool enabled) = 0;
};

// Where the glossaries' names show: the caption and the Glossary menu (the menu being built,
// a load, the names of the open glossary edited).
class GlossaryMenu {
public:
    virtual ~GlossaryMenu() = default;
    virtual void setCaption(const QString& caption) = 0;
    // One slot of the Glossary > Open submenu.
    virtual void setGlossarySlot(int index, const QString& caption, bool visible, bool checked) = 0;
    virtual void setNewGlossaryMenuVisible(bool visible) = 0;
    virtual void setAboutMenuVisible(bool visible) = 0;
};

// What putting preferences in force does to the window, besides refilling the lists.
class PreferencesView {
public:
    virtual ~PreferencesView() = default;
    virtual void clearAllBookmarks() = 0;
    virtual void clearFKeyTexts() = 0;
    virtual void hideFKeyRow() = 0;
    virtual void showEditModeInstruction() = 0;
    virtual void showInstructionLine() = 0;
    virtual void showFKeyButtons() = 0;
    virtual void closePreferencesWindow() = 0;
};

// The open glossary being replaced by another one (created) or by its own file (restored).
class GlossaryHost {
public:
    virtual ~GlossaryHost() = default;
    // Before another glossary takes the place of the open one (a new glossary is created):
    // its pending revisions are offered for saving and its settings saved, and the windows
    // that belong to it close. False when the revisions could not be saved: the open glossary
    // must then stay, or they are lost.
    virtual bool prepareToReplaceGlossary() = 0;
    // The open glossary's data file was replaced on disk (restored from its back-up): the
    // glossary is loaded again from it, so that the items in memory can never overwrite it.
    virtual void reloadGlossary() = 0;
};

// The term editor, while it is open: rebuilding the lists after an accepted change closes it.
class EditorPort {
public:
    virtual ~EditorPort() = default;
    // Closes the editor at once, asking nothing; the glossary is not touched.
    virtual void closeEditor() = 0;
};

Platform& platform();
Platform* SetPlatform(Platform* p);  // not owned; returns the one installed before

// The main window's parts, each null until a window that plays it is installed.
ListsLayout* listsLayout();
TermSelection* termSelection();
LoadingView* loadingView();
GlossaryMenu* glossaryMenu();
PreferencesView* preferencesView();
GlossaryHost* glossaryHost();

struct MainWindowParts {
    ListsLayout* lists = nullptr;
    TermSelection* terms = nullptr;
    LoadingView* loading = nullptr;
    GlossaryMenu* menu = nullptr;
    PreferencesView* preferences = nullptr;
    GlossaryHost* host = nullptr;
};
void SetMainWindowParts(const MainWindowParts& parts);  // not owned

namespace detail {
template <class Part, class Window>
Part* partOf(Window* w) {
    if constexpr (std::is_base_of_v<Part, Window>)
        return w;
    else
        return nullptr;
}
}  // namespace detail

// Installs w (not owned) as every part it implements, and no window for the others.
template <class Window>
void SetMainWindow(Window* w) {
    using detail::partOf;
    SetMainWindowParts({partOf<ListsLayout>(w), partOf<TermSelection>(w), partOf<LoadingView>(w),
                        partOf<GlossaryMenu>(w), partOf<PreferencesView>(w), partOf<GlossaryHost>(w)});
}
inline void SetMainWindow(std::nullptr_t) { SetMainWindowParts({}); }

EditorPort* editorWindow();  // null while no editor is open
void SetEditorWindow(EditorPort* e);

// Shorthands for the platform's message box.
MsgAnswer MsgBox(const QString& text, const QString& title, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, MsgAnswer defaultButton = MsgAnswer::Ok,
                 std::optional<MsgAnswer> escapeAnswer = std::nullopt);
void Beep();

// Makes gStartDir the current directory again and ends the program at once.
[[noreturn]] void EndProgram();

}  // namespace lexi
