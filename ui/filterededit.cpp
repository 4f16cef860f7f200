#include "filterededit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <type_traits>

namespace lexi::ui {

namespace {

template <class Box>
constexpr bool kOneLine = std::is_same_v<Box, QLineEdit>;

bool HasControl(QStringView s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() == 127) return true;
    return false;
}

}  // namespace

template <class Box>
FilteredEdit<Box>::FilteredEdit(QWidget* parent) : Box(parent) {
    // A drop into a one-line box would land wherever the pointer lets go, past its rule.
    if constexpr (kOneLine<Box>) this->setAcceptDrops(false);
}

template <class Box>
bool FilteredEdit<Box>::enter(const QString& text, TextEntry how) {
    if (!mRule || this->isReadOnly()) return false;
    mRule(text, how);
    return true;
}

template <class Box>
BoxState FilteredEdit<Box>::boxState() const {
    BoxState s;
    if constexpr (kOneLine<Box>) {
        s.text = this->text();
        if (this->hasSelectedText()) {
            s.selectionStart = this->selectionStart();
            s.selectionLength = this->selectionLength();
        } else {
            s.selectionStart = this->cursorPosition();
        }
    } else {
        // The raw text: the plain-text form would turn a no-break space into a space.
        s.text = this->document()->toRawText();
        const QTextCursor c = this->textCursor();
        s.selectionStart = c.selectionStart();
        s.selectionLength = c.selectionEnd() - c.selectionStart();
    }
    return s;
}

template <class Box>
void FilteredEdit<Box>::insertAtCaret(const QString& text) {
    if constexpr (kOneLine<Box>) {
        this->insert(text);
    } else {
        QTextCursor c = this->textCursor();
        c.insertText(text);
        this->setTextCursor(c);
        this->ensureCursorVisible();
    }
}

template <class Box>
void FilteredEdit<Box>::pasteClipboard() {
    enter(QGuiApplication::clipboard()->text(), TextEntry::Pasted);
}

template <class Box>
QMenu* FilteredEdit<Box>::createEditMenu() {
    auto* menu = new QMenu(this);
    const bool editable = !this->isReadOnly() && this->isEnabled();
    bool selected = false, canUndo = false, canRedo = false, hasText = false;
    if constexpr (kOneLine<Box>) {
        selected = this->hasSelectedText();
        canUndo = this->isUndoAvailable();
        canRedo = this->isRedoAvailable();
        hasText = !this->text().isEmpty();
    } else {
        selected = this->textCursor().hasSelection();
        canUndo = this->document()->isUndoAvailable();
        canRedo = this->document()->isRedoAvailable();
        hasText = !this->document()->isEmpty();
    }
    auto item = [menu](const QString& caption, QKeySequence::StandardKey key, bool enabled, auto&& slot) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* a = menu->addAction(shortcut.isEmpty() ? caption : caption + u'\t' + shortcut);
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, menu, slot);
        return a;
    };
    item(QStringLiteral("&Undo"), QKeySequence::Undo, editable && canUndo, [this] { this->undo(); });
    item(QStringLiteral("&Redo"), QKeySequence::Redo, editable && canRedo, [this] { this->redo(); });
    menu->addSeparator();
    item(QStringLiteral("Cu&t"), QKeySequence::Cut, editable && selected, [this] { this->cut(); });
    item(QStringLiteral("&Copy"), QKeySequence::Copy, selected, [this] { this->copy(); });
    QAction* paste =
        item(QStringLiteral("&Paste"), QKeySequence::Paste,
             editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { pasteClipboard(); });
    paste->setObjectName(QStringLiteral("edit-paste"));
    item(QStringLiteral("Delete"), QKeySequence::Delete, editable && selected, [this] {
        if constexpr (kOneLine<Box>)
            this->del();
        else
            this->textCursor().removeSelectedText();
    });
    menu->addSeparator();
    item(QStringLiteral("Select All"), QKeySequence::SelectAll, hasText, [this] { this->selectAll(); });
    return menu;
}

template <class Box>
void FilteredEdit<Box>::keyPressEvent(QKeyEvent* e) {
    if (!mRule) return Box::keyPressEvent(e);
    if (e->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return;
    }
    if constexpr (!kOneLine<Box>) {
        // A line break is one character of the text, under the rule like any other.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            !(e->modifiers() & Qt::AltModifier)) {
            enter(QStringLiteral("\n"), TextEntry::Typed);
            return;
        }
    }
    const QString typed = TextTypedByKey(e->text(), e->modifiers(), kAltGrIsCtrlAlt);
    if (!typed.isEmpty()) {
        enter(typed, TextEntry::Typed);
        return;
    }
    // Keys without a text (the arrows, Home, End) are the box's own.
    if (e->text().isEmpty()) return Box::keyPressEvent(e);
    // A key that carries a text but types none (Backspace, Ctrl+A, Super+C, Alt+4 when the
    // button of that access key is disabled) reaches the box without its text: the box does
    // what it does with the key itself, and can never put the text in past the rule. What the
    // box leaves goes on to the window (Esc is its Cancel), once.
    QKeyEvent bare(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                   e->nativeModifiers(), QString(), e->isAutoRepeat(), e->count());
    Box::keyPressEvent(&bare);
    e->setAccepted(bare.isAccepted());
}

template <class Box>
void FilteredEdit<Box>::inputMethodEvent(QInputMethodEvent* e) {
    // Text composed by an input method is typed text too; what is still being composed is the
    // box's to show. A one-line box has no place for a line break or another control.
    if (!mRule || e->commitString().isEmpty() || !e->preeditString().isEmpty() || e->replacementLength() != 0)
        return Box::inputMethodEvent(e);
    if (!kOneLine<Box> || !HasControl(e->commitString())) enter(e->commitString(), TextEntry::Typed);
    e->accept();
}

template <class Box>
void FilteredEdit<Box>::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createEditMenu();
    menu->exec(e->globalPos());
    delete menu;
}

template <class Box>
void FilteredEdit<Box>::mouseReleaseEvent(QMouseEvent* e) {
    if (!mRule || e->button() != Qt::MiddleButton) return Box::mouseReleaseEvent(e);
    // The middle button pastes the selection of X11, at the caret of a one-line box and where
    // it is pressed in a multi-line one, as Qt's boxes do.
    const QClipboard* cb = QGuiApplication::clipboard();
    if (!cb->supportsSelection() || this->isReadOnly()) return;
    if constexpr (!kOneLine<Box>) this->setTextCursor(this->cursorForPosition(e->position().toPoint()));
    enter(cb->text(QClipboard::Selection), TextEntry::Pasted);
}

template <class Box>
void FilteredEdit<Box>::dropEvent(QDropEvent* e) {
    // The multi-line box's drop arrives at insertFromMimeData, through the rule.
    if constexpr (kOneLine<Box>)
        e->ignore();
    else
        Box::dropEvent(e);
}

bool FilteredTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void FilteredTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    if (!enter(source->text(), TextEntry::Pasted) && !isReadOnly())
        QPlainTextEdit::insertFromMimeData(source);
}

template class FilteredEdit<QLineEdit>;
template class FilteredEdit<QPlainTextEdit>;

}  // namespace lexi::ui
