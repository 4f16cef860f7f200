#pragma once
// A text box whose every way in goes through one rule that its owner gives: typing, pasting by
// any route (the paste keys, the box's context menu, the middle button of X11), a drop and the
// text an input method commits. The rule is told what came and how, and puts in what the box's
// own rules let through (insertAtCaret); nothing enters past it. Which key presses type text
// at all is the core's decision (TextTypedByKey): a key that carries a text but types none
// reaches the box without its text, so the box still does its own job with the key (Ctrl+A,
// Backspace) and never puts the text in itself.
//
// FilteredLineEdit is the one-line box, FilteredTextEdit the multi-line one; they differ only
// where their Qt boxes do: Enter types a line break in the multi-line box, and a drop is taken
// there (through the rule) and refused by the one-line box. A read-only box takes no text by
// any route. Without a rule (as while its owner is being destroyed) the box is Qt's own.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

#include "core/fieldrules.h"

class QMenu;

namespace lexi::ui {

enum class TextEntry {
    Typed,   // a key press or an input method
    Pasted,  // the paste keys, the context menu, the middle button, a drop
};

// The rule of a box: what entering text into it does.
using EntryRule = std::function<void(const QString& text, TextEntry how)>;

template <class Box>
class FilteredEdit : public Box {
public:
    explicit FilteredEdit(QWidget* parent = nullptr);

    void setEntryRule(EntryRule rule) { mRule = std::move(rule); }

    // What the box holds: its text, and the selection (or the caret).
    BoxState boxState() const;
    // Puts text in at the caret, replacing the selection, as typing it would.
    void insertAtCaret(const QString& text);
    // The box's edit menu, whose Paste goes through the rule; the caller owns it.
    QMenu* createEditMenu();
    // The clipboard's text entered as a paste.
    void pasteClipboard();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    // Enters text through the rule; false when the box takes no text (read-only, no rule).
    bool enter(const QString& text, TextEntry how);

private:
    EntryRule mRule;
};

using FilteredLineEdit = FilteredEdit<QLineEdit>;

class FilteredTextEdit : public FilteredEdit<QPlainTextEdit> {
public:
    using FilteredEdit<QPlainTextEdit>::FilteredEdit;

protected:
    // Where QPlainTextEdit's own routes would put a text in.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

extern template class FilteredEdit<QLineEdit>;
extern template class FilteredEdit<QPlainTextEdit>;

}  // namespace lexi::ui
