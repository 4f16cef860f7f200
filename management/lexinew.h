#pragma once
// LexiNew, the new-glossary wizard. In create mode it collects the identity, title, data file,
// help file and initialization file names and the credits of a new glossary, checks them and,
// after a last question, creates the glossary (core/creation.h), which the main window then
// shows. In edit mode it edits the identity, title, help file name and credits of the open
// glossary and rewrites its initialization file.
//
// The main window runs it with LexiNew::run. It reads its mode and gCurGlos once, when it is
// constructed; the fill of its boxes, the colours and the instructions are done there too, so coming back
// to it from a message box or from another program changes nothing. Accepted means a glossary
// was created or the edited entry was saved; Rejected means nothing changed.
//
// Every way text enters the five name boxes and the credits (typing, pasting with the keys or
// the context menu, the middle button, an input method) goes through the same filter: a
// character outside Windows-1252 is refused (unless the glossary's files are UTF-8), lower-case letters
// become capitals in boxes 1 to 4, and the data and initializer boxes take no full stop (their extension is
// the program's).

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace lexi {

struct GlossaryEntry;

class NameBox;

enum class WizardMode {
    Create,       // a new glossary
    EditCurrent,  // the names and credits of the open glossary (create mode when there is none)
};

class LexiNew : public QDialog {
    Q_OBJECT
public:
    explicit LexiNew(WizardMode mode, QWidget* mainWindow = nullptr);
    ~LexiNew() override;

    // Runs the wizard modally over the main window: QDialog::Accepted when a glossary was
    // created or the edited entry saved.
    static int run(QWidget* over, WizardMode mode);

    bool editMode() const { return mEditMode; }

    // Process is enabled when the identity, title and data file name are all non-empty; Default
    // when one of the five name boxes differs from what it showed at opening.
    void buttonsOnOff();
    // The Default button: the five boxes as at opening, the credits emptied, the focus on the
    // identity.
    void restoreDefaults();
    void processPressed();
    // Ends the program when no glossary is loaded, otherwise closes the window.
    void withdrawPressed();

    // Text typed or pasted into box k (0..4, 5 the credits) at its caret, through the box's
    // filter: a text holding a character outside Windows-1252 is refused with a message naming
    // it, and the credits take at most 250 characters (a line break counts as one).
    void typeText(int k, const QString& text);
    // The context menu of box k (0..5), whose Paste goes through the box's filter.
    QMenu* createContextMenu(int k);
    // What box k shows at its opening.
    QString openingValue(int k) const { return mTag[std::size_t(k)]; }
    // The credits as they are stored: lines end in CR LF.
    QString creditsText() const;

    // The instructions for a mode; helpShown is the help file name shown at opening.
    static QString instructionsText(bool editMode, const QString& helpShown);

    std::array<QLabel*, 10> lbl{};
    std::array<QLineEdit*, 5> txtBox{};
    QPlainTextEdit* txtCredits = nullptr;
    // Create mode: the new glossary's files in UTF-8, which holds every character.
    QCheckBox* chkUnicode = nullptr;
    QPlainTextEdit* txtInstruct = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdProcess = nullptr;
    QPushButton* cmdWithdraw = nullptr;
    QFrame* Picture1 = nullptr;
    QTimer* Timer1 = nullptr;

public Q_SLOTS:
    // Esc and the title bar's close button: Withdraw.
    void reject() override;

private:
    friend class NameBox;
    void placeOverMainWindow();
    bool runProcess();
    void typeCredits(const QString& text);
    // "IDENTITY", "TITLE", ... "CREDITS": box k as its messages name it.
    static QString boxName(int k);
    // The beep and a stop message naming the first character of text that Windows-1252 cannot
    // hold, when there is one and the glossary's files are Windows-1252.
    bool refuseOutsideCp1252(int k, const QString& text);
    // identity is the menu name of a glossary other than own (case aside): refused.
    bool refuseDuplicateIdentity(const QString& identity, int own);
    void boxEntered(int k);
    void boxLeft(int k);
    // The rules of leaving box k, also applied to the focused box before Process checks.
    void applyLeaveRules(int k);
    void trimAll();

    bool processCreate();
    // The checks of Process for a new glossary. A refusal has been shown, with the focus in
    // the box; a file name that passes comes back in upper case, as its box now shows it.
    std::optional<QString> checkNewDataFile();
    // An empty initializer box gets the data file's name with the extension INI.
    void deriveIniFileName(const QString& data);
    bool checkNewHelpFile();
    std::optional<QString> checkNewIniFile();
    bool processEdit();
    // The owner's answer: the help file the glossary had, or the default one.
    // False when the owner put the question aside (Esc): nothing is to be saved.
    bool keepOrDefaultHelpFile(const GlossaryEntry& e);
    void showEditedInMainWindow(const GlossaryEntry& e);
    bool checkTitle(bool forNew);
    // The name in upper case when it is a valid file name, with mFileIsFree set; else the
    // message that it is invalid, and nullopt.
    std::optional<QString> checkFileName(const QString& name, const QString& kind);
    bool checkHelpFile();
    bool confirmMissingDefaultHelp();
    void rejectSameName(const QString& word, const QString& other, int k);
    void refuse(const QString& text, const QString& title, int k, bool beep = false);
    bool refuseNameInUse(const QString& name, const QString& title, int k, bool allowSharedHelp);
    void focusBox(int k);
    QString boxText(int k) const;
    void setBoxText(int k, const QString& text);

    QWidget* mMain = nullptr;
    bool mEditMode = false;
    int mCurGlos = -1;
    std::array<QString, 6> mTag{};  // boxes 0..4 and the credits (5), as at opening
    bool mFileIsFree = false;
    bool mUsesDefaultHelp = true;
    bool mProcessing = false;  // Process is checking the names: the boxes' focus rules wait
};

}  // namespace lexi
