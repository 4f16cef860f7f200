#pragma once
// LexiSeek, the cross-reference seek dialog of the term editor: shows the term that a
// cross-reference reaches (the first term that begins with its text), lets the owner browse to
// the neighbouring terms and hands the wanted term back. The editor runs it with LexiSeek::run,
// handing in the trimmed cross-reference and its own mode; what comes back is the chosen term,
// trimmed and in lower case, or an empty text when the cross-reference is to stay as it is. In
// delete mode the dialog only shows the term. It reads the all-terms list listXRef and gItems
// and writes nothing.

#include <QDialog>
#include <array>
#include <cstdint>

#include "core/editcue.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lexi {

class LexiSeek : public QDialog {
    Q_OBJECT
public:
    // sought is the trimmed cross-reference; cue the mode of the editor that seeks it. Placed
    // centred over the main window (over parent when there is none).
    LexiSeek(const QString& sought, EditCue cue, QWidget* parent = nullptr);
    ~LexiSeek() override;

    // Runs the dialog modally and returns chosenTerm().
    static QString run(QWidget* parent, const QString& sought, EditCue cue);

    const QString& sought() const { return mSought; }
    // The term that Paste or Replace handed back, trimmed and in lower case; empty until then
    // and after every other way out.
    const QString& chosenTerm() const { return mChosen; }

    // Rows of listXRef: the one the sought text reached and the one shown now.
    int foundRow() const { return mFoundRow; }
    int shownRow() const { return mShownRow; }

    // Every way out but Paste/Replace (the close button, Enter, Esc, the title bar) leaves the
    // cross-reference unchanged: nothing is handed back.
    void reject() override;

    QFrame* picSought = nullptr;
    QLabel* lblSought = nullptr;
    QLineEdit* txtSought = nullptr;
    QFrame* picFound = nullptr;
    QLabel* lblFound = nullptr;
    QLineEdit* txtTerm = nullptr;
    QPlainTextEdit* txtDefine = nullptr;
    std::array<QPushButton*, 4> cmdChanges{};  // Up, Down, Paste (Replace), Home
    QPushButton* cmdVar = nullptr;             // OK, Withdraw or Close

protected:
    void showEvent(QShowEvent* e) override;

private:
    void activate();
    void nameControls();
    void onChanges(int k);
    void showRow(int row);
    int lastRow() const;
    QString shownTermLower() const;
    void placeOverMainWindow();

    const QString mSought;
    const EditCue mCue;
    QString mChosen;
    int mFoundRow = 0;
    int mShownRow = 0;
    // The set-up runs at the first showing only: becoming active again (after switching to
    // another program) must not undo what the owner chose.
    bool mSetUpDone = false;
    // Design captions and colour, restored on the found row.
    QString mPasteCaption;
    QString mVarCaption;
    QString mFoundCaption;
    std::uint32_t mFoundColour = 0;
};

}  // namespace lexi
