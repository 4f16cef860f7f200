#pragma once
// LexiFind, find in definitions: a modeless window over the main window with a box for words
// and the list of the items whose term or definition holds them all (core/findindex.h), found
// again at each character typed. Down and Up move in the list; Enter, a click or a double-click
// shows the item in the main window as a selection of its row of the terms list would, and the
// box keeps the focus for the next search; Esc hides the window. While it is shown, the words
// are highlighted in the main window's definition. The index of the glossary's words is built
// on another thread each time the window is shown and dropped when it is hidden, so that a
// closed window holds no memory for it; the results listed stay. The main window deletes the
// window when its glossary goes or edit mode begins, and asks it to read the items again when
// they are replaced.

#include <QDialog>
#include <QPointer>
#include <memory>

#include "core/findindex.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeView;

namespace lexi {

class FindHighlighter;

class LexiFind : public QDialog {
    Q_OBJECT
public:
    // The rows listed at most.
    static constexpr int kListed = 500;

    // definition: the main window's definition box, where the words are highlighted.
    explicit LexiFind(QPlainTextEdit* definition, QWidget* parent = nullptr);
    ~LexiFind() override;

    // The glossary whose items are searched (gCurGlos when the window was created).
    int glossaryIndex() const { return mGlossary; }
    // The items were replaced: the index is built again and the words searched again.
    void refresh();
    const FindResultModel& results() const { return mModel; }

    QLabel* lblWords = nullptr;
    QLineEdit* txtWords = nullptr;
    QTreeView* listFound = nullptr;
    QLabel* lblFound = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void search();
    // The index of the items as they are, built if there is none.
    const FindIndex& index();
    // The item of a row shown in the main window.
    void showRow(int row);
    void placeBeside();

    int mGlossary = -1;
    std::unique_ptr<BackgroundFindIndex> mIndex;
    FindResultModel mModel;
    // The items were replaced while the window was hidden: searched again when it is shown.
    bool mSearchWhenShown = false;
    QPointer<QPlainTextEdit> mDefinition;
    QPointer<FindHighlighter> mHighlighter;
    bool mPlaced = false;
};

}  // namespace lexi
