#pragma once
// What the core needs from its surroundings, as small interfaces: the platform services
// (message boxes, the beep, the pointer, one pass over pending events, ending the program)
// and the main window's controls that the shared procedures act on. The windows implement
// them; the core tests implement them with fakes that record what was asked.

#include <QString>
#include <optional>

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

// The main window, as the shared procedures see it. Widths are in twips.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    virtual bool timerEnabled() const = 0;
    virtual void setTimerEnabled(bool enabled) = 0;
    virtual void setCaption(const QString& caption) = 0;

    virtual void clearDefinitionText() = 0;  // txtDefinition := ""
    virtual void clearHeading() = 0;         // lblDefinition := ""
    virtual int termsListDesignWidth() const = 0;
    virtual int definitionsPanelWidth() const = 0;
    virtual void setTermsListWidth(int twips) = 0;
    // Label and panel of the acronym search enabled, listAcronym shown - or the opposite.
    virtual void setAcronymAreaShown(bool shown) = 0;

    virtual int selectedTermRow() const = 0;  // -1 when none
    virtual void selectTermRow(int row) = 0;
    virtual void showCurrentTerm() = 0;

    virtual void setMarkButtonEnabled(int index, bool enabled) = 0;
    virtual void setAboutMenuVisible(bool visible) = 0;
    // One slot of the Glossary > Open submenu.
    virtual void setGlossarySlot(int index, const QString& caption, bool visible, bool checked) = 0;
    virtual void setNewGlossaryMenuVisible(bool visible) = 0;

    // lblDefinition in blue showing text through ShowHeading, and its normal colour again.
    virtual void showBlueHeading(const QString& text) = 0;
    virtual void restoreHeadingColour() = 0;
    virtual void focusTermSearch() = 0;
    virtual void focusTermsList() = 0;

    // What putting preferences in force does to the window.
    virtual void clearAllBookmarks() = 0;
    virtual void clearFKeyTexts() = 0;
    virtual void hideFKeyRow() = 0;
    virtual void showEditModeInstruction() = 0;
    virtual void showInstructionLine() = 0;
    virtual void showFKeyButtons() = 0;
    virtual void closePreferencesWindow() = 0;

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
void SetPlatform(Platform* p);  // not owned
MainWindowPort* mainWindow();   // null until the main window exists
void SetMainWindow(MainWindowPort* w);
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
