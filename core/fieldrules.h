#pragma once
// The rules of the term editor's fields, as text operations: what a typed or pasted text
// becomes in the term, definition and cross-reference boxes, the doubled braces of the braces
// buttons and F4/F5, the parentheses (acronym) question, and the checks Accept makes before an
// item goes into the glossary. The editor hands in what its box holds and applies the edit it
// gets back; nothing here touches a widget.
//
// Why the rules exist: single curly braces bracket cross-references in the stored definition,
// so one may enter a definition only as part of a doubled pair ("{{", "}}"), and never a term
// or a cross-reference; an item is one line of the data file, so no line break may reach it;
// the file is Windows-1252, so a character the set cannot hold would come back as "?".

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

#include "editcue.h"

namespace lexi {

// ---- fields ----

// The editor's fields by number (also the indices of its Undo buttons).
inline constexpr int kTermField = 0;
inline constexpr int kDefinitionField = 1;
inline constexpr int kFirstXRefField = 2;  // cross-references 1 to 4 are fields 2 to 5
inline constexpr int kFieldCount = 6;
inline constexpr int kMaxXRefs = 4;

enum class FieldKind { Term, Definition, CrossReference };

// Field 0 is the term, 1 the definition, every other number a cross-reference.
FieldKind KindOfField(int field);
// "TERM", "DEFINITION" or "CROSS-REFERENCE".
QString FieldKindName(int field);
// The title of the field's own messages: the kind name followed by " EDITOR".
QString FieldEditorTitle(int field);

// The most characters that typing or pasting may give a box (0: no limit). A stored text that
// is longer is shown and kept whole; typing only never makes it longer.
inline constexpr int kTermTypingLimit = 255;
inline constexpr int kXRefTypingLimit = 48;
int TypingLimit(int field);

// ---- typing and pasting ----

// What a box holds when a key or a paste arrives. Positions count characters from 0; with
// nothing selected selectionLength is 0 and selectionStart is the caret.
struct BoxState {
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
};

struct FieldSwitches {
    bool permitLowerCase = false;  // gEditSwitches element 2: lower-case letters stay in a term
    bool insertingBraces = false;  // a braces button is typing its pair: every character passes
};
// The switches as they stand in gEditSwitches.
FieldSwitches CurrentFieldSwitches(bool insertingBraces = false);

enum class EditOutcome {
    AsTyped,  // the text goes in as it came
    Changed,  // a changed text goes in (letter case, line breaks, braces left out, cut at the limit)
    Refused,  // nothing goes in and the box is left as it was
};

// The edit a keystroke or a paste makes. inserted replaces the selection (or goes in at the
// caret); text and caret are the box's text and caret afterwards. When beep is set the beep
// sounds; a non-empty message is shown with ShowFieldMessage.
struct FieldEdit {
    EditOutcome outcome = EditOutcome::AsTyped;
    QString inserted;
    QString text;
    int caret = 0;
    bool beep = false;
    QString message;
};

// The text of one keystroke (normally one character) typed into a field:
// - term: a to z become A to Z unless lower case is permitted;
// - cross-reference: A to Z become a to z;
// - a "{" or "}" is refused with the field's curly-braces message, except in the definition
//   while a braces button is typing;
// - a control character (line break, tab, Ctrl-Z, the line and paragraph separators) is
//   refused without a word: Enter is the editor's Accept, and Shift+Enter or Ctrl+Enter must
//   not put a line break into an item, which is one line of the file. The box's own editing
//   keys (Backspace, Delete, the arrows) are not typed text and do not come here;
// - a keystroke that would make the text longer than the field's typing limit is refused with
//   the beep.
// Other characters, letters beyond A to Z included, are never changed.
FieldEdit FilterTypedText(int field, QStringView typed, const BoxState& box, const FieldSwitches& switches);

// The text a key press types, or an empty text when the key types nothing. Only a key held
// with no modifier but Shift (and the keypad's or the layout's own) types: Alt with a key is an
// access key (of a button that may be disabled) or a menu, Ctrl with a key is one of the box's
// own commands, Super (Meta) with a key belongs to the desktop, and none of them may put its
// text into a box, whatever the box does with the key. Where AltGr arrives as Ctrl+Alt
// (Windows) that pair types, as AltGr does. A text holding a control character is an editing
// key (Backspace, Delete, Enter, Esc, Tab) and types nothing either.
QString TextTypedByKey(QStringView text, Qt::KeyboardModifiers modifiers, bool altGrIsCtrlAlt);
#ifdef Q_OS_WIN
inline constexpr bool kAltGrIsCtrlAlt = true;
#else
inline constexpr bool kAltGrIsCtrlAlt = false;
#endif

// A paste goes through the same rules, character by character, except that a line break, a
// tab, a Ctrl-Z or any other control character becomes a space (a CR LF pair two spaces), the
// braces are left out (with the field's curly-braces message, once), and a text too long for
// the typing limit is cut (with the beep). A paste that leaves nothing to insert is refused
// and the selection stays.
FieldEdit FilterPastedText(int field, QStringView pasted, const BoxState& box, const FieldSwitches& switches);

// Shows a field's message: exclamation icon, OK, titled FieldEditorTitle(field).
void ShowFieldMessage(int field, const QString& text);

// ---- braces buttons, F4 and F5 ----

// Button 0 types "{{", button 1 "}}".
QString BracesText(int button);
// The braces button that a key presses for the whole editor window: 0 for F4, 1 for F5, -1 for
// any other key and for every key in delete mode. key is a Qt::Key value.
int BracesButtonForKey(int key, EditCue editCue);
// The pair of a braces button typed into the definition box at the caret, replacing any
// selected text; it is never refused (the definition has no typing limit).
FieldEdit InsertBraces(int button, const BoxState& definition);

// ---- Force upper-case ----

// The term in capitals, within Windows-1252 ("µ" stays "µ", "ÿ" becomes "Ÿ").
QString ForceUpperCase(QStringView term);
// Force upper-case would change the term.
bool HasLowerCase(QStringView term);

// ---- parentheses check ----

struct ParenthesesCheck {
    QString text;          // the field's text afterwards
    bool changed = false;  // a group was removed: text replaces the field's text
    bool checked = false;  // the new value of the field's "checked" flag (mParenChecked)
    // A question was put aside with Esc: the check stopped there, its group kept, and the
    // field stays unchecked, to be asked about again.
    bool withdrawn = false;
};

// The check run when a field loses the focus (and on Accept for the field that has it). It
// stops at once, changing nothing, in delete mode, when the field was checked
// already or when the warning is off. Otherwise it looks at each group in parentheses (the
// innermost before the first ")"), up to an empty "()" or a "(" that is never closed; for each
// group of at most gMaxAcronymLen characters it asks, titled FieldEditorTitle(field), whether
// the text is to be an acronym; No removes the group with its parentheses, and the check goes
// on at the text that followed it. checked is set when any group was found. Only an explicit
// No removes a group: Esc keeps it and ends the check (withdrawn).
ParenthesesCheck CheckParentheses(int field, const QString& text, bool alreadyChecked, bool warningOn,
                                  EditCue editCue);

// ---- Accept ----

// Why a field cannot be accepted. field is the field to put the focus in, position the index
// of the offending character in the text that was checked (-1 when it is the whole text) and
// length how many positions it takes: a character written as two halves, or a letter with
// its combining marks, is selected whole, so that deleting the selection leaves no half.
struct FieldProblem {
    int field = -1;
    int position = -1;
    QString text;
    QString title;
    int length = 1;
};

// The whole character (as the owner sees one: a grapheme cluster) that holds position i of
// text: its first position and its length.
struct CharacterSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
CharacterSpan WholeCharacterAt(QStringView text, qsizetype i);

// Each check takes the box's text as it stands (positions refer to it; the character numbers
// of the messages count whole characters, from 1) and finds:
// - every field: a line break or Ctrl-Z, which would split or end the file's text, and a
//   character Windows-1252 cannot hold, which the file would keep as "?";
// - the term: " - " within it or " -" at its end, which would split the line elsewhere when
//   the file is read back, and any brace, which typing never lets in;
// - the definition: a run of "{" or of "}" of odd length, a single brace that would open or
//   close a cross-reference;
// - a cross-reference: any brace, since the editor brackets it itself.
std::optional<FieldProblem> CheckTermForAccept(QStringView term);
std::optional<FieldProblem> CheckDefinitionForAccept(QStringView definition);
std::optional<FieldProblem> CheckXRefForAccept(int field, QStringView xref);
// All six fields in field order; the first problem found.
std::optional<FieldProblem> CheckFieldsForAccept(const std::array<QString, kFieldCount>& fields);

// The refusal: the beep, then the text with the stop icon and OK.
void ShowFieldProblem(const FieldProblem& problem);

}  // namespace lexi
