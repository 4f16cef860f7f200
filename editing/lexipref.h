#pragma once
// LexiPref, the preferences dialog. It edits a working copy of the current glossary's
// preference bytes (gPrefs row 2) and never touches the row in force (row 0) itself:
// "&Process" puts the copy in force through ProcessPreferences, "&Withdraw" (Esc, the title
// bar's close button) drops it.
//
// Its life, as the main window sees it:
// - Loading is constructing it over the main window: it places itself, shows the factory
//   state and reads or writes no preference row. Loaded and not shown, it stays hidden; that
//   is the hidden load that comes before ProcessPreferences when edit mode and the back-up
//   window put temporary settings in force (they write row 2 themselves).
// - Opening is showing it, modally (exec()). Its set-up runs once, when it is first shown:
//   all eight bytes of the row in force are copied into the working copy and the controls show
//   them. Becoming active again (after a message box, after another program) changes nothing.
// - It goes through unload(): hidden, its modal run ended, deleted once control is back in the
//   event loop. Withdraw and Process unload it; ProcessPreferences unloads it through the main
//   window's closePreferencesWindow(), which is to call unload() on the LexiPref it holds
//   (a QPointer: the dialog deletes itself). unload() is safe to call more than once and from
//   inside the dialog's own handlers.

#include <QDialog>
#include <array>

#include "core/prefsdialog.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lexi {

class LexiPref : public QDialog {
    Q_OBJECT
public:
    explicit LexiPref(QWidget* mainWindow = nullptr);
    ~LexiPref() override;

    // Hides the dialog for good (ending exec()) and deletes it later.
    void unload();
    bool unloaded() const { return mUnloaded; }

    // What the controls show.
    PrefChoices choices() const;

    std::array<QCheckBox*, kPrefBoxCount> chkOpts{};
    std::array<QRadioButton*, kPrefOptionCount> optCurlyBrace{};
    QLabel* lblSave = nullptr;
    QLabel* lblCurley = nullptr;
    QLabel* lblOrClick = nullptr;
    QLabel* lblDnUpTabSpacebar = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QFrame* Line3 = nullptr;
    QPushButton* cmdProcess = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdWithdraw = nullptr;

public Q_SLOTS:
    // Esc and the title bar's close button withdraw.
    void reject() override;

Q_SIGNALS:
    // The working copy has been put in force (the dialog is unloaded by now): the main window
    // puts the focus on its terms list.
    void processed();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void placeOverMainWindow();
    // The reader's click on a box or an option button; ignored in edit mode.
    void boxClicked(int n);
    void optionClicked(int n);
    // Setting a control from the program runs the click handling when its value changes.
    void setBox(int n, bool ticked);
    void setOption(int n);
    // The click handling: the working copy follows the controls.
    void boxClick();
    void optionClick(int n);
    void updateEnabled();
    void onDefault();
    void onProcess();
    void onWithdraw();

    QWidget* mMain = nullptr;
    int mOption = 0;  // the selected option button
    bool mActivated = false;
    bool mUnloaded = false;
};

}  // namespace lexi
