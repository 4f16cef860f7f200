#pragma once
// LexiHelp, the help viewer: the current glossary's help file in a read-only box, and printed
// with page breaks, a centred title and page numbers. The opener sets gK just before creating
// it: 0 from the main window's Help menu (modeless, can print), 1 from the term editor (modal,
// no printing). The file is read while the window is being created. Its lifetime is the
// opener's: the main window creates it without a parent, so that it is not kept above the
// main window, and deletes it when its glossary goes; the editor runs it with exec().

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lexi {

class LexiHelp : public QDialog {
    Q_OBJECT
public:
    explicit LexiHelp(QWidget* parent = nullptr);
    ~LexiHelp() override;

    // Cue 0 prints the help file; any other cue reads it into txtHelp.
    void ReadHelpFile(int cue);

    // The glossary whose help this is (gCurGlos when the window was created).
    int glossaryIndex() const { return mGlossary; }
    int cue() const { return mCue; }

    QPlainTextEdit* txtHelp = nullptr;
    QLabel* txtLoading = nullptr;
    QLabel* lblDirectionKeys = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void onPrint();
    void placeOnScreen();
    QString helpFileName() const;
    void showError();

    int mGlossary = -1;
    int mCue = 0;
};

}  // namespace lexi
