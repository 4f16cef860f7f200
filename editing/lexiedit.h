#pragma once
// LexiEdit, the term editor: revises the item of the selected row of the terms list, composes a
// new item or deletes the selected one: the main window creates it with its mode (EditCue) and
// runs it with exec(). An accepted change alters gItems, rebuilds the lists (which closes the
// editor), selects the item's row, sets gRevisionsPending and redisplays the term; the editor
// never writes a file.
//
// The keystroke rules of the boxes (letter case, braces, the typing limits), pasting, the
// braces buttons and the parentheses question come from core/fieldrules.h; every way text
// enters a box reaches them through the box's rule (ui/filterededit.h). What Accept and Delete
// decide and change in the items is core/itemchanges.h. This window gives each box its rule,
// asks the owner and shows: the modes, filling, change tracking and undo, Accept and Withdraw.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

#include "core/editcue.h"
#include "core/ports.h"
#include "ui/filterededit.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace lexi {

class LexiEdit : public QDialog, public EditorPort {
    Q_OBJECT
public:
    LexiEdit(EditCue cue, QWidget* mainWindow);
    ~LexiEdit() override;

    // The window's caption in mode cue: " REVISE THIS TERM", " COMPOSE A TERM", " DELETE THIS TERM";
    // empty for a value that names no mode.
    static QString modeCaption(EditCue cue);
    // Why the editor cannot open in the mode cue asks for, or an empty text when it can. The
    // refusal is titled with the mode's caption.
    static QString openingRefusal(EditCue cue);

    // Refuses (beep, stop-icon message) and returns Rejected without showing the window when
    // the mode cannot be opened: compose with a full glossary, delete of the only item, revise
    // or delete without a selected row, or a cue that names no mode.
    int exec() override;

    // EditorPort: closing asked for by RebuildLists after an accepted change.
    void closeEditor() override;

    // The buttons, as pressing them does.
    void undoPressed(int n);
    void undoAllPressed();
    void forceUpperCasePressed();
    void bracesPressed(int button);
    void seekPressed(int k);
    void acceptPressed();
    void withdrawPressed();
    void helpPressed();
    // Esc and the title bar's close button: Withdraw.
    void reject() override;

    // Pastes text into field n (0 term, 1 definition, 2..5 cross-references) at its caret,
    // replacing the selection, through the field's rules. Every way of pasting comes here.
    void pasteText(int n, const QString& text);
    // The context menu of field n, whose Paste goes through pasteText.
    QMenu* createContextMenu(int n);
    // The parentheses question for field n, as run when the field loses the focus. False when
    // the owner put a question aside with Esc: the text stays as it was.
    bool askAboutParentheses(int n);

    EditCue editCue() const { return mCue; }
    bool setUpDone() const { return mSetUpDone; }
    QString fieldText(int n) const;
    // What Undo restores in field n.
    QString startingValue(int n) const { return mStart[n]; }
    QWidget* fieldBox(int n) const;

    // Controls.
    QLabel* lblTerm = nullptr;
    ui::FilteredLineEdit* txtTerm = nullptr;
    QCheckBox* chkPermitLowerCase = nullptr;
    QPushButton* cmdForceUC = nullptr;
    QCheckBox* chkParenWarning = nullptr;
    QLabel* lblDefine = nullptr;
    ui::FilteredTextEdit* txtDefine = nullptr;
    std::array<QPushButton*, 2> cmdBraces{};
    QLabel* lblInstruct = nullptr;
    std::array<QLabel*, 4> lblXRef{};
    std::array<ui::FilteredLineEdit*, 4> txtXRef{};
    std::array<QPushButton*, 4> cmdSeek{};
    std::array<QPushButton*, 6> cmdUndo{};
    QPushButton* cmdUndoAll = nullptr;
    QPushButton* cmdAcceptDelete = nullptr;
    QPushButton* cmdWithdraw = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void nameControls();
    void placeOverMainWindow();
    void setUp();
    void setUpDeleteMode();
    void fillFields();
    void announceDroppedCrossReferences();
    void onFieldChanged(int n);
    void onSwitchClicked(int element, bool ticked);
    void setFieldText(int n, const QString& text);
    int fieldOf(const QObject* o) const;
    int focusedField() const;
    bool filterKey(QKeyEvent* e);
    BoxState boxState(int n) const;
    void applyEdit(int n, const FieldEdit& e);
    void applyTyped(int n, const QString& typed);
    void focusProblem(int field, int position, int length);
    bool confirmDuplicateTerm(const QString& term);
    void acceptDelete();
    // False, after saying why, when the change was refused (refusal is not empty).
    bool changeRecorded(const QString& refusal);
    void finishChange(int row);
    void closeNow(int result);

    const EditCue mCue;
    int mRow = -1;  // the selected row of the terms list (revise, delete)
    int mItem = 0;  // its item
    bool mLoading = true;
    bool mUndoing = false;
    bool mInsertingBraces = false;
    bool mSetUpDone = false;
    bool mClosing = false;
    std::array<bool, 6> mParenChecked{};
    std::array<QString, 6> mStart;
    QStringList mDropped;  // cross-references beyond the fourth of the item filled
};

}  // namespace lexi
