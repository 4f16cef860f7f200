#pragma once
// LexiBind, the bookmarked-terms window: every bookmarked term with its definition, ready to
// print. Closing unloads it; withdrawing only hides it, and the main window's timer keeps a
// withdrawn window's text current until it is gathered again.

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lexi {

class LexiBind : public QDialog {
    Q_OBJECT
public:
    explicit LexiBind(QWidget* mainWindow);
    ~LexiBind() override;

    // Rebuilds lstGathered and the text from the bookmarks.
    void fillGathered();
    // The text as gathered (lines end in CR LF).
    const QString& gatheredText() const { return mText; }
    // The bookmarks the text was gathered from (pointer left out).
    const QVector<int>& gatheredBookmarks() const { return mGathered; }
    // Close was chosen (or the window was closed by its title bar): it is to be unloaded.
    bool unloadRequested() const { return mUnload; }

    QFrame* picGathered = nullptr;
    QPlainTextEdit* txtGathered = nullptr;
    QLabel* lblExtracted = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdWithdraw = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void onPrint();
    void onClose();

    QString mText;
    QVector<int> mGathered;
    bool mUnload = false;
};

}  // namespace lexi
