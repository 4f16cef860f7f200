#pragma once
// LexiHelp, the help viewer: the current glossary's help file in a read-only box, and printed
// with page breaks, a centred title and page numbers. The opener says who it is when it creates
// the window: the main window's Help menu (modeless, can print) or the term editor (modal, no
// printing). The file is read while the window is being created. Its lifetime is the opener's:
// the main window creates it without a parent, so that it is not kept above the main window,
// and deletes it when its glossary goes; the editor runs it with exec().

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lexi {

enum class HelpOpener {
    Menu,    // the main window's Help menu: an ordinary window, which can print
    Editor,  // the term editor: its modal dialog, no printing
};

// Where readHelpFile sends the help file.
enum class HelpTarget { Printer, Window };

class LexiHelp : public QDialog {
    Q_OBJECT
public:
    explicit LexiHelp(HelpOpener opener, QWidget* parent = nullptr);
    ~LexiHelp() override;

    // Prints the help file or reads it into txtHelp. False when it could not be read whole:
    // txtHelp then says that it was not found, after a beep.
    bool readHelpFile(HelpTarget target);
    // Whether the reading while the window was created showed the help file.
    bool helpShown() const { return mHelpShown; }

    // The glossary whose help this is (gCurGlos when the window was created).
    int glossaryIndex() const { return mGlossary; }
    HelpOpener opener() const { return mOpener; }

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
    HelpOpener mOpener = HelpOpener::Menu;
    bool mHelpShown = false;
};

}  // namespace lexi
