#pragma once
// LexiSeek, the cross-reference seek dialog of the term editor: shows the term that a
// cross-reference reaches (the first term that begins with its text), lets the owner browse to
// the neighbouring terms and hands the wanted term back. The editor puts the trimmed
// cross-reference into gMsg, creates the dialog and runs it with exec(); afterwards gMsg holds
// the chosen term, trimmed and in lower case, or is empty when the cross-reference is to stay
// as it is. In delete mode (gEditCue 2) the dialog only shows the term. It reads the all-terms
// list listXRef and gItems and writes nothing else.

#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lexi {

class LexiSeek : public QDialog {
    Q_OBJECT
public:
    // Placed centred over the main window (over parent when there is none).
    explicit LexiSeek(QWidget* parent = nullptr);
    ~LexiSeek() override;

    // Rows of listXRef: the one the sought text reached and the one shown now.
    int foundRow() const { return mFoundRow; }
    int shownRow() const { return mShownRow; }

    // Every way out but Paste/Replace (the close button, Enter, Esc, the title bar) leaves the
    // cross-reference unchanged: gMsg is emptied.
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
    void Activate();
    void onChanges(int k);
    void showRow(int row);
    int lastRow() const;
    QString shownTermLower() const;
    void placeOverMainWindow();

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
