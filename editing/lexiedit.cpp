#include "lexiedit.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTimer>
#include <limits>

#include "core/fieldrules.h"
#include "core/itemchanges.h"
#include "core/model.h"
#include "core/prefs.h"
#include "core/recovery.h"
#include "core/state.h"
#include "core/text.h"
#include "core/xref.h"
#include "editing/lexihelp.h"
#include "editing/lexiseek.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/readers.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;
using ui::TwRect;

namespace {

// The title of the plain message boxes, which carry the program's name.
const QString kProgramTitle = QStringLiteral("LEXIVORN");

// Geometry in twips. Every control stands kTop lower than in the original layout: the window is
// made that much taller when it loads, which leaves room above the term row.
constexpr int kTop = 180;
constexpr int kClientWidth = 8700;
constexpr int kClientHeight = 5700 + kTop;
constexpr int kLeft = 240;
constexpr int kFieldWidth = 7200;  // the definition box; the term box in delete mode
constexpr int kTermWidth = 4440;
constexpr int kBoxHeight = 315;
constexpr int kUndoLeft = 7560, kUndoWidth = 900;
constexpr int kXRefTop = 3180, kXRefStep = 435;
constexpr int kButtonTop = 5040, kButtonWidth = 1380, kButtonHeight = 420;

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock ||
           key == Qt::Key_ScrollLock || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The terms list of the main window takes the focus once a change is stored.
void FocusTermsList(QWidget*) {
    if (TermSelection* terms = lexi::termSelection()) terms->focusTermsList();
}

// The item behind the selected row of the terms list, or 0 when no term row is selected.
int SelectedItem(int* rowOut) {
    TermSelection* terms = termSelection();
    const int row = terms ? terms->selectedTermRow() : -1;
    if (rowOut) *rowOut = row;
    if (row < 0 || row >= gTermRows.size() || !Lists().listTerms.validRow(row)) return 0;
    const int item = gTermRows[row].item;
    return item >= 1 && item < gItems.size() ? item : 0;
}

}  // namespace

// ---- loading ----

LexiEdit::LexiEdit(EditCue cue, QWidget* mainWindow) : QDialog(mainWindow), mCue(cue) {
    setObjectName(QStringLiteral("LexiEdit"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    mLoading = true;
    buildControls();
    placeOverMainWindow();
    SetEditorWindow(this);
}

LexiEdit::~LexiEdit() {
    // The children go after this object has stopped being a LexiEdit; none may call back.
    for (QObject* child : findChildren<QObject*>()) {
        child->blockSignals(true);
        child->removeEventFilter(this);
    }
    txtTerm->setEntryRule({});
    txtDefine->setEntryRule({});
    for (ui::FilteredLineEdit* x : txtXRef) x->setEntryRule({});
    if (editorWindow() == this) SetEditorWindow(nullptr);
}

void LexiEdit::buildControls() {
    setFixedSize(Tw(kClientWidth), Tw(kClientHeight));
    const QFont bold = ui::SansFont(8.25, true);
    setFont(bold);
    ui::SetBackground(this, ui::kFace);
    const std::uint32_t face = ui::kFace;

    auto label = [this, face](const QString& caption, const QString& tag, QRect r) {
        auto* l = new QLabel(caption, this);
        l->setGeometry(r);
        l->setTextFormat(Qt::PlainText);
        l->setProperty("tag", tag);
        ui::SetBackground(l, face);
        return l;
    };
    auto button = [this, &bold](const QString& caption, QRect r) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(r);
        b->setFont(bold);
        // A click leaves the focus in the box being edited: the parentheses question is asked
        // when the owner leaves a box or accepts, never in the middle of a click.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    auto lineBox = [this](QRect r) {
        auto* t = new ui::FilteredLineEdit(this);
        t->setGeometry(r);
        // The typing limits are the field rules' business: a stored text longer than a limit
        // is shown and kept whole.
        t->setMaxLength(std::numeric_limits<int>::max());
        ui::SetBackground(t, ui::kBlue);
        ui::SetForeground(t, ui::kYellow);
        return t;
    };
    auto y = [](int designTop) { return designTop + kTop; };

    lblTerm = label(QStringLiteral("&Term"), QStringLiteral("Term"), TwRect(kLeft, y(60), 1500, 240));
    txtTerm = lineBox(TwRect(kLeft, y(300), kTermWidth, kBoxHeight));
    lblTerm->setBuddy(txtTerm);
    chkPermitLowerCase = new QCheckBox(QStringLiteral("&Permit lower-case Term."), this);
    chkPermitLowerCase->setGeometry(TwRect(4800, y(60), 2640, 240));
    chkPermitLowerCase->setFocusPolicy(Qt::TabFocus);
    cmdForceUC = button(QStringLiteral("For&ce upper-case Term."), TwRect(4800, y(300), 2640, kBoxHeight));

    lblDefine =
        label(QStringLiteral("&Definition"), QStringLiteral("Definition"), TwRect(kLeft, y(720), 1500, 240));
    chkParenWarning = new QCheckBox(QStringLiteral("Pare&nthses warning."), this);
    chkParenWarning->setGeometry(TwRect(2280, y(720), 2400, 240));
    chkParenWarning->setFocusPolicy(Qt::TabFocus);
    cmdBraces[0] = button(QStringLiteral("{{  F4"), TwRect(4800, y(660), 1260, 300));
    cmdBraces[1] = button(QStringLiteral("F5  }}"), TwRect(6180, y(660), 1260, 300));
    txtDefine = new ui::FilteredTextEdit(this);
    txtDefine->setGeometry(TwRect(kLeft, y(1020), kFieldWidth, 1575));
    txtDefine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDefine->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDefine->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtDefine->setTabChangesFocus(true);
    ui::SetBackground(txtDefine, ui::kBlue);
    ui::SetForeground(txtDefine, ui::kYellow);
    lblDefine->setBuddy(txtDefine);

    lblInstruct =
        new QLabel(QStringLiteral("Keying-in a single brace, { or }, is not allowed.  Use the {{ and }} "
                                  "buttons to insert braces in a Definition."),
                   this);
    lblInstruct->setTextFormat(Qt::PlainText);
    lblInstruct->setWordWrap(true);
    lblInstruct->setGeometry(TwRect(kLeft, y(2640), kFieldWidth, 435));
    ui::SetBackground(lblInstruct, face);
    ui::SetForeground(lblInstruct, ui::kBlue);

    const std::array<QString, 4> xrefCaptions{
        QStringLiteral("Cross-&reference"), QStringLiteral("Cross-r&eference"),
        QStringLiteral("Cross-re&ference"), QStringLiteral("Cross-re&ference")};
    for (int k = 0; k < 4; ++k) {
        const int top = y(kXRefTop + k * kXRefStep);
        lblXRef[k] = label(xrefCaptions[k], QStringLiteral("Cross-reference %1").arg(k + 1),
                           TwRect(kLeft, top + 30, 1740, 255));
        txtXRef[k] = lineBox(TwRect(2040, top, 4320, kBoxHeight));
        lblXRef[k]->setBuddy(txtXRef[k]);
        cmdSeek[k] = button(QStringLiteral("Seek &%1").arg(k + 1), TwRect(6420, top, 1020, kBoxHeight));
    }
    cmdUndo[0] = button(QStringLiteral("Undo"), TwRect(kUndoLeft, y(300), kUndoWidth, kBoxHeight));
    cmdUndo[1] = button(QStringLiteral("Undo"), TwRect(kUndoLeft, y(1020), kUndoWidth, kBoxHeight));
    for (int k = 0; k < 4; ++k)
        cmdUndo[k + 2] = button(QStringLiteral("Undo"),
                                TwRect(kUndoLeft, y(kXRefTop + k * kXRefStep), kUndoWidth, kBoxHeight));

    const int by = y(kButtonTop);
    cmdUndoAll = button(QStringLiteral("&Undo All"), TwRect(kLeft, by, kButtonWidth, kButtonHeight));
    cmdHelp = button(QStringLiteral("&Help"), TwRect(1800, by, kButtonWidth, kButtonHeight));
    cmdAcceptDelete = button(QStringLiteral("&Accept"), TwRect(5520, by, kButtonWidth, kButtonHeight));
    cmdWithdraw = button(QStringLiteral("&Withdraw"), TwRect(7080, by, kButtonWidth, kButtonHeight));
    cmdAcceptDelete->setDefault(true);

    // What is disabled when the window opens.
    cmdForceUC->setEnabled(false);
    for (QPushButton* b : cmdBraces) b->setEnabled(false);
    for (QPushButton* b : cmdSeek) b->setEnabled(false);
    for (QPushButton* b : cmdUndo) b->setEnabled(false);
    cmdUndoAll->setEnabled(false);
    cmdAcceptDelete->setEnabled(false);

    // The reading order: term, definition, the cross-references with their Seek buttons, then
    // the buttons of the window.
    QWidget* order[] = {txtTerm,         cmdForceUC,   chkPermitLowerCase, chkParenWarning, txtDefine,
                        cmdBraces[0],    cmdBraces[1], txtXRef[0],         cmdSeek[0],      txtXRef[1],
                        cmdSeek[1],      txtXRef[2],   cmdSeek[2],         txtXRef[3],      cmdSeek[3],
                        cmdAcceptDelete, cmdWithdraw,  cmdUndoAll,         cmdHelp,         cmdUndo[0],
                        cmdUndo[1],      cmdUndo[2],   cmdUndo[3],         cmdUndo[4],      cmdUndo[5]};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(txtTerm, &QLineEdit::textChanged, this, [this] { onFieldChanged(kTermField); });
    connect(txtDefine, &QPlainTextEdit::textChanged, this, [this] { onFieldChanged(kDefinitionField); });
    for (int k = 0; k < 4; ++k) {
        connect(txtXRef[k], &QLineEdit::textChanged, this,
                [this, k] { onFieldChanged(kFirstXRefField + k); });
        connect(cmdSeek[k], &QPushButton::clicked, this, [this, k] { seekPressed(k); });
    }
    for (int n = 0; n < kFieldCount; ++n)
        connect(cmdUndo[n], &QPushButton::clicked, this, [this, n] { undoPressed(n); });
    // Text enters a box only through its field's rules.
    auto rule = [this](int n) {
        return [this, n](const QString& text, ui::TextEntry how) {
            if (how == ui::TextEntry::Typed)
                applyTyped(n, text);
            else
                pasteText(n, text);
        };
    };
    txtTerm->setEntryRule(rule(kTermField));
    txtDefine->setEntryRule(rule(kDefinitionField));
    for (int k = 0; k < 4; ++k) txtXRef[k]->setEntryRule(rule(kFirstXRefField + k));
    for (int b = 0; b < 2; ++b)
        connect(cmdBraces[b], &QPushButton::clicked, this, [this, b] { bracesPressed(b); });
    connect(cmdUndoAll, &QPushButton::clicked, this, &LexiEdit::undoAllPressed);
    connect(cmdForceUC, &QPushButton::clicked, this, &LexiEdit::forceUpperCasePressed);
    connect(cmdAcceptDelete, &QPushButton::clicked, this, &LexiEdit::acceptPressed);
    connect(cmdWithdraw, &QPushButton::clicked, this, &LexiEdit::withdrawPressed);
    connect(cmdHelp, &QPushButton::clicked, this, &LexiEdit::helpPressed);
    connect(chkParenWarning, &QCheckBox::clicked, this, [this](bool ticked) { onSwitchClicked(0, ticked); });
    connect(chkPermitLowerCase, &QCheckBox::clicked, this,
            [this](bool ticked) { onSwitchClicked(2, ticked); });

    nameControls();

    // Every control: F4 and F5 belong to the whole window; the boxes have their rules.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->installEventFilter(this);
}

// A screen reader hears what each control is for where its caption alone does not say: the
// four cross-references and their buttons are told apart by number, and the six Undo (Clear)
// buttons by the box they act on.
void LexiEdit::nameControls() {
    using ui::SetReaderName;
    SetReaderName(txtTerm, QStringLiteral("Term"));
    SetReaderName(txtDefine, QStringLiteral("Definition"));
    SetReaderName(chkParenWarning, QStringLiteral("Parentheses warning"));
    SetReaderName(cmdBraces[0], QStringLiteral("Insert {{ (F4)"));
    SetReaderName(cmdBraces[1], QStringLiteral("Insert }} (F5)"));
    const QString undo = mCue == EditCue::Compose ? QStringLiteral("Clear ") : QStringLiteral("Undo ");
    SetReaderName(cmdUndo[kTermField], undo + QStringLiteral("the term"));
    SetReaderName(cmdUndo[kDefinitionField], undo + QStringLiteral("the definition"));
    for (int k = 0; k < 4; ++k) {
        const QString xref = QStringLiteral("cross-reference %1").arg(k + 1);
        SetReaderName(txtXRef[k], QStringLiteral("C") + xref.mid(1));
        SetReaderName(cmdSeek[k], QStringLiteral("Seek ") + xref);
        SetReaderName(cmdUndo[kFirstXRefField + k], undo + xref);
    }
}

// Centred across the main window, one third of the free height down.
void LexiEdit::placeOverMainWindow() { ui::placeOver(this, parentWidget(), {1, 3}); }

// ---- opening ----

QString LexiEdit::modeCaption(EditCue cue) {
    switch (cue) {
        case EditCue::Revise:
            return QStringLiteral(" REVISE THIS TERM");
        case EditCue::Compose:
            return QStringLiteral(" COMPOSE A TERM");
        case EditCue::Delete:
            return QStringLiteral(" DELETE THIS TERM");
        default:
            break;
    }
    return QString();
}

QString LexiEdit::openingRefusal(EditCue cue) {
    const int items = int(gItems.size()) - 1;
    if (cue == EditCue::Compose) {
        if (items < kMaxItems) return QString();
        return QStringLiteral("CANNOT COMPOSE A TERM: THE GLOSSARY HOLDS %1 ITEMS, AS MANY AS IT CAN HOLD.")
                   .arg(kMaxItems) +
               gCRLF + gCRLF + QStringLiteral("Delete an item before composing a new one.");
    }
    if (cue != EditCue::Revise && cue != EditCue::Delete) return QString();
    if (SelectedItem(nullptr) == 0)
        return QStringLiteral("NO TERM IS SELECTED.") + gCRLF + gCRLF +
               (cue == EditCue::Revise
                    ? QStringLiteral(
                          "Select the term to revise in the list of terms, then press Revise again.")
                    : QStringLiteral(
                          "Select the term to delete in the list of terms, then press Delete again."));
    if (cue == EditCue::Delete && items <= 1)
        return QStringLiteral("CANNOT DELETE THE ONLY ITEM OF THE GLOSSARY.") + gCRLF + gCRLF +
               QStringLiteral(
                   "A glossary keeps at least one item.  Compose another item first, or revise this one.");
    return QString();
}

int LexiEdit::exec() {
    if (modeCaption(mCue).isEmpty()) {
        // No mode to open in: the editor leaves at once, as Withdraw does with nothing changed.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    const QString refusal = openingRefusal(mCue);
    if (!refusal.isEmpty()) {
        Beep();
        MsgBox(refusal, modeCaption(mCue), MsgButtons::Ok, MsgIcon::Stop);
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void LexiEdit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    placeOverMainWindow();  // again, now that the frame is known
    // The set-up runs once per opening. The window becomes active again after every message
    // box, the seek dialog and the help viewer; none of that may reset what the owner did.
    if (!mSetUpDone) setUp();
}

void LexiEdit::setUp() {
    mLoading = true;
    mParenChecked.fill(false);
    setWindowTitle(modeCaption(mCue));
    switch (mCue) {
        case EditCue::Revise:
            for (int k = 0; k < 4; ++k)
                lblXRef[k]->setText(lblXRef[k]->text() + QStringLiteral(" %1").arg(k + 1));
            fillFields();
            txtTerm->setFocus();
            break;
        case EditCue::Compose:
            for (QPushButton* b : cmdUndo) b->setText(QStringLiteral("Clear"));
            cmdUndoAll->setText(QStringLiteral("&Clear All"));
            cmdForceUC->hide();
            txtTerm->setFocus();
            break;
        case EditCue::Delete:
            setUpDeleteMode();
            break;
        default:
            mSetUpDone = true;
            mLoading = false;
            QTimer::singleShot(0, this, [this] { closeNow(QDialog::Rejected); });
            return;
    }
    chkParenWarning->setChecked(gEditSwitches[0]);
    chkPermitLowerCase->setChecked(gEditSwitches[2]);
    nameControls();
    mLoading = false;
    mSetUpDone = true;
    if (mCue == EditCue::Revise && !mDropped.isEmpty())
        QTimer::singleShot(0, this, &LexiEdit::announceDroppedCrossReferences);
}

void LexiEdit::setUpDeleteMode() {
    // The window turns red; its buttons keep their face.
    QPalette red = palette();
    red.setColor(QPalette::Window, ui::FromColorValue(ui::kRed));
    setPalette(red);
    for (QPushButton* b : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        ui::SetBackground(b, ui::kFace);
    for (QObject* o : children()) {
        if (auto* b = qobject_cast<QPushButton*>(o)) {
            b->hide();
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            l->setText(l->property("tag").toString());
            ui::SetBackground(l, ui::kRed);
        }
    }
    std::array<QWidget*, 6> boxes{txtTerm, txtDefine, txtXRef[0], txtXRef[1], txtXRef[2], txtXRef[3]};
    for (QWidget* box : boxes) {
        ui::SetForeground(box, gFormForeColor);
        ui::SetBackground(box, ui::kYellow);
        // Out of the tab order; a click still reaches the box and its keys are refused.
        box->setFocusPolicy(Qt::ClickFocus);
    }
    txtTerm->setReadOnly(true);
    txtDefine->setReadOnly(true);
    for (QLineEdit* x : txtXRef) x->setReadOnly(true);
    chkPermitLowerCase->hide();
    chkParenWarning->hide();
    txtTerm->resize(txtDefine->width(), txtTerm->height());
    cmdAcceptDelete->setText(QStringLiteral("&Delete"));
    cmdAcceptDelete->setEnabled(true);
    cmdAcceptDelete->show();
    cmdWithdraw->show();
    fillFields();
    if (!cmdSeek[0]->isHidden())
        cmdSeek[0]->setFocus();
    else
        cmdAcceptDelete->setFocus();
}

// ---- filling the fields ----

void LexiEdit::fillFields() {
    mItem = SelectedItem(&mRow);
    if (mItem == 0) return;  // refused at opening; nothing to show
    const QString t = TrimSpaces(gItems[mItem].term());
    if (mCue == EditCue::Revise && HasLowerCase(t)) cmdForceUC->setEnabled(true);
    txtTerm->setText(t);
    txtTerm->setCursorPosition(0);
    mStart[kTermField] = t;
    const SplitDefinition split = SplitStoredDefinition(gItems[mItem].definition());
    txtDefine->setPlainText(split.text);
    mStart[kDefinitionField] = split.text;
    for (int k = 0; k < split.xrefs.size(); ++k) {
        txtXRef[k]->setText(split.xrefs[k]);
        txtXRef[k]->setCursorPosition(0);
        mStart[kFirstXRefField + k] = split.xrefs[k];
        if (TrimSpaces(split.xrefs[k]).isEmpty()) continue;
        if (mCue == EditCue::Delete) cmdSeek[k]->show();
        cmdSeek[k]->setEnabled(true);
    }
    mDropped = split.beyondFour;
}

void LexiEdit::announceDroppedCrossReferences() {
    if (mDropped.isEmpty() || mClosing) return;
    QStringList quoted;
    for (const QString& x : mDropped) quoted << u'\'' + x + u'\'';
    MsgBox(QStringLiteral("THIS ITEM HAS %1 CROSS-REFERENCES; THE EDITOR HOLDS ONLY FOUR.")
                   .arg(kMaxXRefs + mDropped.size()) +
               gCRLF + gCRLF + QStringLiteral("Not shown, and dropped if this revision is accepted: ") +
               quoted.join(QStringLiteral(", ")) + u'.' + gCRLF + gCRLF +
               QStringLiteral("Withdraw to leave the item as it is."),
           FieldEditorTitle(kFirstXRefField), MsgButtons::Ok, MsgIcon::Exclamation);
}

// ---- the boxes ----

QWidget* LexiEdit::fieldBox(int n) const {
    if (n == kTermField) return txtTerm;
    if (n == kDefinitionField) return txtDefine;
    if (n >= kFirstXRefField && n < kFieldCount) return txtXRef[n - kFirstXRefField];
    return nullptr;
}

int LexiEdit::fieldOf(const QObject* o) const {
    for (int n = 0; n < kFieldCount; ++n)
        if (fieldBox(n) == o) return n;
    return -1;
}

int LexiEdit::focusedField() const {
    QWidget* f = focusWidget();
    return f ? fieldOf(f) : -1;
}

QString LexiEdit::fieldText(int n) const {
    // The raw text: the plain-text form would turn a no-break space into a space.
    if (n == kDefinitionField) return txtDefine->document()->toRawText();
    if (QLineEdit* box = qobject_cast<QLineEdit*>(fieldBox(n))) return box->text();
    return QString();
}

void LexiEdit::setFieldText(int n, const QString& text) {
    if (n == kDefinitionField) {
        txtDefine->setPlainText(text);
        txtDefine->moveCursor(QTextCursor::End);
    } else if (QLineEdit* box = qobject_cast<QLineEdit*>(fieldBox(n))) {
        box->setText(text);
    }
}

BoxState LexiEdit::boxState(int n) const {
    if (n == kDefinitionField) return txtDefine->boxState();
    if (n >= kFirstXRefField && n < kFieldCount) return txtXRef[n - kFirstXRefField]->boxState();
    return txtTerm->boxState();
}

// What a rule lets in goes in at the caret; its beep and its message come around it.
void LexiEdit::applyEdit(int n, const FieldEdit& e) {
    if (e.beep) Beep();
    if (e.outcome != EditOutcome::Refused) {
        if (n == kDefinitionField)
            txtDefine->insertAtCaret(e.inserted);
        else if (n >= kFirstXRefField && n < kFieldCount)
            txtXRef[n - kFirstXRefField]->insertAtCaret(e.inserted);
        else
            txtTerm->insertAtCaret(e.inserted);
    }
    if (!e.message.isEmpty()) ShowFieldMessage(n, e.message);
}

void LexiEdit::applyTyped(int n, const QString& typed) {
    if (!fieldBox(n)) return;
    applyEdit(n, FilterTypedText(n, typed, boxState(n), CurrentFieldSwitches(mInsertingBraces)));
}

void LexiEdit::pasteText(int n, const QString& text) {
    if (!fieldBox(n) || mCue == EditCue::Delete || text.isEmpty()) return;
    applyEdit(n, FilterPastedText(n, text, boxState(n), CurrentFieldSwitches(mInsertingBraces)));
}

QMenu* LexiEdit::createContextMenu(int n) {
    if (n == kDefinitionField) return txtDefine->createEditMenu();
    if (n >= kFirstXRefField && n < kFieldCount) return txtXRef[n - kFirstXRefField]->createEditMenu();
    return n == kTermField ? txtTerm->createEditMenu() : nullptr;
}

bool LexiEdit::filterKey(QKeyEvent* e) {
    const int key = e->key();
    if (mCue == EditCue::Delete) {
        // Delete mode shows the item only: a key in a box sends the owner to Withdraw.
        if (IsModifierKey(key)) return false;
        Beep();
        cmdWithdraw->setFocus();
        return true;
    }
    if (BracesButtonForKey(key, mCue) >= 0) return false;  // the window's own keys, below
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter is Accept. An item is one line of the file: Shift+Enter or Ctrl+Enter must not
        // put a line break into it, so they do nothing.
        if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && cmdAcceptDelete->isEnabled())
            cmdAcceptDelete->click();
        return true;
    }
    // Every other key is the box's: what it types goes through the field's rules.
    return false;
}

bool LexiEdit::eventFilter(QObject* watched, QEvent* event) {
    const int n = fieldOf(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (n >= 0 && filterKey(ke)) return true;
            // F4 and F5 press the braces buttons wherever the focus is.
            const int b = BracesButtonForKey(ke->key(), mCue);
            if (b >= 0) {
                bracesPressed(b);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (n >= 0 && mCue != EditCue::Delete)
                for (QPushButton* b : cmdBraces) b->setEnabled(n == kDefinitionField);
            break;
        case QEvent::FocusOut: {
            // Leaving a box asks about its parentheses; a message box or a menu taking the
            // focus for a moment is not leaving it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (n >= 0 && !mLoading && !mUndoing && !mClosing && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason)
                askAboutParentheses(n);
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- change tracking and undo ----

void LexiEdit::onFieldChanged(int n) {
    if (mUndoing || mLoading) return;
    const QString text = fieldText(n);
    if (n == kTermField && mCue == EditCue::Revise && HasLowerCase(text)) cmdForceUC->setEnabled(true);
    if (n >= kFirstXRefField) cmdSeek[n - kFirstXRefField]->setEnabled(!TrimSpaces(text).isEmpty());
    if (text == mStart[n]) {
        // Back to where it started: as if its Undo button had been pressed.
        if (cmdUndo[n]->isEnabled()) {
            mUndoing = true;
            cmdUndo[n]->setEnabled(false);
            mParenChecked[n] = false;
            bool any = false;
            for (QPushButton* b : cmdUndo) any = any || b->isEnabled();
            if (!any) {
                cmdUndoAll->setEnabled(false);
                cmdAcceptDelete->setEnabled(false);
            }
            mUndoing = false;
        }
        return;
    }
    cmdUndo[n]->setEnabled(true);
    cmdUndoAll->setEnabled(true);
    cmdAcceptDelete->setEnabled(true);
}

void LexiEdit::undoPressed(int n) {
    if (mLoading || n < 0 || n >= kFieldCount) return;
    mUndoing = true;
    if (cmdUndo[n]->isEnabled()) {
        if (fieldText(n) != mStart[n]) setFieldText(n, mStart[n]);
        mParenChecked[n] = false;
        fieldBox(n)->setFocus();
        if (n == kTermField && HasLowerCase(mStart[n])) cmdForceUC->setEnabled(true);
        if (n >= kFirstXRefField) cmdSeek[n - kFirstXRefField]->setEnabled(!TrimSpaces(mStart[n]).isEmpty());
        cmdUndo[n]->setEnabled(false);
    }
    bool any = false;
    for (QPushButton* b : cmdUndo) any = any || b->isEnabled();
    if (!any) {
        cmdUndoAll->setEnabled(false);
        if (mCue != EditCue::Delete) cmdAcceptDelete->setEnabled(false);
    }
    mUndoing = false;
}

void LexiEdit::undoAllPressed() {
    for (int n = 0; n < kFieldCount; ++n)
        if (cmdUndo[n]->isEnabled()) undoPressed(n);
}

void LexiEdit::forceUpperCasePressed() {
    txtTerm->setText(ForceUpperCase(txtTerm->text()));
    txtTerm->setFocus();
    cmdForceUC->setEnabled(false);
}

void LexiEdit::onSwitchClicked(int element, bool ticked) {
    if (mLoading) return;
    SetEditSwitch(element, ticked);
    txtTerm->setFocus();
}

// ---- braces, parentheses, seek, help ----

void LexiEdit::bracesPressed(int button) {
    if (mCue == EditCue::Delete || button < 0 || button > 1) return;
    mInsertingBraces = true;
    txtDefine->setFocus();
    platform().processEvents();
    const FieldEdit e = InsertBraces(button, txtDefine->boxState());
    if (e.outcome != EditOutcome::Refused) txtDefine->insertAtCaret(e.inserted);
    mInsertingBraces = false;
}

bool LexiEdit::askAboutParentheses(int n) {
    if (n < 0 || n >= kFieldCount) return true;
    const ParenthesesCheck r =
        lexi::CheckParentheses(n, fieldText(n), mParenChecked[n], gEditSwitches[0], mCue);
    mParenChecked[n] = r.checked;
    if (r.changed) setFieldText(n, r.text);
    return !r.withdrawn;
}

void LexiEdit::seekPressed(int k) {
    if (k < 0 || k >= kMaxXRefs) return;
    const QString s = TrimSpaces(txtXRef[k]->text());
    if (s.isEmpty()) {
        cmdSeek[k]->setEnabled(false);
    } else {
        const QString chosen = LexiSeek::run(this, s, mCue);
        if (!chosen.isEmpty() && mCue != EditCue::Delete) setFieldText(kFirstXRefField + k, chosen);
    }
    if (mCue == EditCue::Delete)
        cmdSeek[k]->setFocus();
    else
        txtXRef[k]->setFocus();
}

void LexiEdit::helpPressed() {
    platform().setBusyPointer(true);
    cmdHelp->setText(QStringLiteral("WAIT"));
    {
        LexiHelp help(HelpOpener::Editor, this);
        help.exec();
    }
    cmdHelp->setText(QStringLiteral("&Help"));
    platform().setBusyPointer(false);
}

// ---- Accept ----

void LexiEdit::focusProblem(int field, int position, int length) {
    QWidget* box = fieldBox(field);
    if (!box) return;
    box->setFocus();
    if (position < 0) return;
    const int end = qMin(position + qMax(length, 1), int(fieldText(field).size()));
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setSelection(position, end - position);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor c = plain->textCursor();
        c.setPosition(position);
        c.setPosition(end, QTextCursor::KeepAnchor);
        plain->setTextCursor(c);
    }
}

// Another item with the same term (letter case aside) would stand beside this one in the
// lists, and a search or a cross-reference reaches only the first of them: the owner is asked.
bool LexiEdit::confirmDuplicateTerm(const QString& term) {
    if (!TermTakenByAnotherItem(term, mCue == EditCue::Compose ? 0 : mItem)) return true;
    const QString key = FoldUpper(term);
    Beep();
    const MsgAnswer a =
        MsgBox(QStringLiteral("CAUTION - Another item has the Term '") + key +
                   QStringLiteral(
                       "' already.  Searches and cross-references find only the first of equal Terms, so one "
                       "of the two items could not be reached.") +
                   gCRLF + gCRLF + QStringLiteral("ACCEPT A SECOND ITEM WITH THIS TERM?"),
               QStringLiteral("DUPLICATE '") + key + u'\'', MsgButtons::YesNo, MsgIcon::Exclamation,
               MsgAnswer::No, MsgAnswer::No);
    return a == MsgAnswer::Yes;
}

void LexiEdit::acceptPressed() {
    if (!cmdAcceptDelete->isEnabled() || mClosing) return;
    if (mCue == EditCue::Delete) {
        acceptDelete();
        return;
    }
    if (mCue != EditCue::Revise && mCue != EditCue::Compose) return;
    // Accept leaves the focus in the box: its parentheses are looked at now. A question put
    // aside with Esc goes back to the box instead of accepting.
    if (const int f = focusedField(); f >= 0 && !askAboutParentheses(f)) return;

    std::array<QString, kFieldCount> fields;
    for (int n = 0; n < kFieldCount; ++n) fields[n] = fieldText(n);
    const DraftCheck check = DraftFromFields(fields);
    switch (check.refusal) {
        case DraftRefusal::TermMissing:
            MsgBox(MissingFieldText(QStringLiteral("TERM")), kProgramTitle);
            setFieldText(kTermField, mStart[kTermField]);
            txtTerm->setFocus();
            return;
        case DraftRefusal::DefinitionMissing:
            MsgBox(MissingFieldText(QStringLiteral("DEFINITION")), kProgramTitle);
            setFieldText(kDefinitionField, mStart[kDefinitionField]);
            txtDefine->setFocus();
            return;
        case DraftRefusal::FieldProblem:
            ShowFieldProblem(*check.problem);
            focusProblem(check.problem->field, check.problem->position, check.problem->length);
            return;
        case DraftRefusal::None:
            break;
    }
    const ItemDraft& draft = check.draft;

    if (mCue == EditCue::Revise) {
        if (mItem < 1 || mItem >= gItems.size()) return;
        if (RevisionChangesTerm(gItems[mItem], draft.term)) {
            const QString o = TermKey(gItems[mItem].term());
            if (!confirmDuplicateTerm(draft.term)) {
                txtTerm->setFocus();
                return;
            }
            const MsgAnswer a = MsgBox(
                QStringLiteral("CAUTION - Revising the Term '") + o +
                    QStringLiteral(
                        "' might make it impossible for cross-references to find it.  If they cannot find "
                        "this Term, they will find the wrong one, instead.") +
                    gCRLF + gCRLF + QStringLiteral("It is quite safe to revise the Definition.") + gCRLF +
                    gCRLF + QStringLiteral("ACCEPT THIS REVISION FOR SURE?"),
                QStringLiteral("EDITING '") + o + u'\'', MsgButtons::YesNoCancel, MsgIcon::Exclamation,
                MsgAnswer::No, MsgAnswer::Cancel);
            if (a == MsgAnswer::Cancel) return;
            if (a != MsgAnswer::Yes) {
                withdrawPressed();
                return;
            }
        }
        const GlossaryItem before = gItems[mItem];
        if (!changeRecorded(AcceptRevision(gItems, mItem, draft))) return;
        UpdateListsAfterChange(ItemChange::Revised, mItem, before);
        // The item's own row: with equal terms, the first of them is another item.
        finishChange(gItems[mItem].row);
        return;
    }

    // Compose.
    if (GlossaryIsFull(gItems)) {
        Beep();
        MsgBox(openingRefusal(EditCue::Compose), modeCaption(EditCue::Compose), MsgButtons::Ok,
               MsgIcon::Stop);
        return;
    }
    if (!confirmDuplicateTerm(draft.term)) {
        txtTerm->setFocus();
        return;
    }
    int item = 0;
    if (!changeRecorded(AcceptComposition(gItems, draft, &item))) return;
    UpdateListsAfterChange(ItemChange::Composed, item, GlossaryItem());
    finishChange(gItems[item].row);
}

void LexiEdit::acceptDelete() {
    if (mItem < 1 || mItem >= gItems.size()) return;
    const QString o = TermKey(gItems[mItem].term());
    const MsgAnswer a = MsgBox(
        QStringLiteral(
            "WARNING - Deleting this Term will make it impossible for cross-references to find it.  If "
            "they cannot find this Term, they will find the wrong one, instead.") +
            gCRLF + gCRLF + QStringLiteral("DELETE THIS ITEM FOR SURE?"),
        QStringLiteral("DELETING '") + o + u'\'', MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No,
        MsgAnswer::No);
    if (a != MsgAnswer::Yes) {
        withdrawPressed();
        return;
    }
    const GlossaryItem before = gItems[mItem];
    if (!changeRecorded(AcceptDeletion(gItems, mItem))) return;
    UpdateListsAfterChange(ItemChange::Deleted, mItem, before);
    finishChange(RowAfterDeleting(mRow));
}

bool LexiEdit::changeRecorded(const QString& refusal) {
    if (refusal.isEmpty()) return true;
    // The editor stays open with the fields as they are, so that nothing typed is lost.
    Beep();
    MsgBox(refusal, QStringLiteral(" JOURNAL WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
    txtTerm->setFocus();
    return false;
}

void LexiEdit::finishChange(int row) {
    TermSelection* terms = termSelection();
    if (terms) terms->selectTermRow(row);
    gRevisionsPending = true;
    const QScopedValueRollback keepBraces(gKeepDoubleBraces, true);
    if (terms) terms->showCurrentTerm();
    FocusTermsList(parentWidget());
}

// ---- Withdraw and closing ----

void LexiEdit::withdrawPressed() {
    if (mClosing) return;
    if (cmdUndoAll->isEnabled()) {
        Beep();
        const MsgAnswer a = MsgBox(QStringLiteral("DISCARD CHANGES?"), QStringLiteral("        WITHDRAWING"),
                                   MsgButtons::OkCancel, MsgIcon::Exclamation, MsgAnswer::Cancel);
        if (a != MsgAnswer::Ok) {
            txtTerm->setFocus();
            return;
        }
    }
    closeNow(QDialog::Rejected);
}

void LexiEdit::reject() { withdrawPressed(); }

void LexiEdit::closeEditor() { closeNow(QDialog::Accepted); }

void LexiEdit::closeNow(int result) {
    mClosing = true;
    QDialog::done(result);
}

}  // namespace lexi
