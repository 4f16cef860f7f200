#pragma once
// LexiVorn, the main window: the glossary browser. Its handlers are spread over seven files
// by area: lexivorn.cpp (layout, load, activation, keys, timer, closing and the end on a
// signal), lexivorn_search.cpp (lists, search boxes, Home, focus), lexivorn_display.cpp
// (definition, heading, F-keys, printing the displayed term), lexivorn_bookmarks.cpp (bookmark
// buttons, markers, the bookmarked-terms window), lexivorn_editmode.cpp (edit mode and the
// alphabetized save), lexivorn_delete.cpp (deleting the back-up or the glossary) and
// lexivorn_menus.cpp (the menu bar, the about view, quitting, help and preferences).

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "core/editcue.h"
#include "core/exchange.h"
#include "core/ports.h"
#include "core/search.h"
#include "core/visithistory.h"
#include "editing/lexifind.h"
#include "editing/lexihelp.h"
#include "editing/lexipref.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;

namespace lexi {

class LexiCheck;

namespace ui {
class SortedListView;
}
class LexiBind;

// When the owner is asked to save the revisions.
enum class RevisionsCue {
    EditingEnded,  // editing has finished: the glossary stays open
    LastChance,    // the glossary is about to go
};

// The main window's own state.
struct BrowserState {
    int shownRow = 0;                       // the row of listTerms whose term is shown
    int lastTopRow = 0;                     // the top row of listTerms when the markers were last drawn
    bool forceRedisplay = false;            // the next tick redraws the markers and bookmark buttons
    std::array<bool, 4> markEnabledSave{};  // the bookmark buttons as edit mode found them
    QString savedHeading;
    QString savedDefinition;
    int gatheredCount = 0;
    int instructLimit = 20;
    ListSearchState termSearch;
    ListSearchState acronymSearch;
};

class LexiVorn : public QMainWindow,
                 public ListsLayout,
                 public TermSelection,
                 public LoadingView,
                 public GlossaryMenu,
                 public PreferencesView,
                 public GlossaryHost {
    Q_OBJECT
public:
    LexiVorn();
    ~LexiVorn() override;

    // Public operations for the other windows.
    void showFKeyText(int n);
    // Enters edit mode (refused, with the reason, for a glossary that must not be written back).
    void glosEdit();
    // Asks whether to save the revisions and writes the glossary alphabetized. False when the
    // answer was yes and the save failed, or (at the last chance) when the question was put
    // aside with Esc: the revisions exist only in memory then, and the glossary must not go
    // (after a failed save at the last chance the window is left as saving left it, for the
    // caller to resume).
    bool rewriteGlossary(RevisionsCue cue = RevisionsCue::EditingEnded);

    void showHeading(const QString& text);
    void clearBookmarks();
    // Toggles the about view (the glossary's statistics and credits).
    void showAbout();
    void restoreFocus();

    // The close path: preference trailer, settings, end of the program.
    void unloadWindow();
    // The end asked for from outside (a signal: a logout, a closed terminal, Ctrl+C), when
    // nobody is there to answer a question: the close path without its question, pending
    // revisions saved as they are. Work under way that lets events run in its middle (a
    // save, a load, a back-up copy) is finished first; the end then follows within 50 ms.
    // Windows that are open (the term editor, a message box) do not stop it. Message boxes
    // must not wait for an answer by then (the platform's unattended mode).
    void endUnattended();
    // The activation work: at the first activation, and when the main window becomes active
    // again after one of the program's own windows has closed (never after a message box, and
    // never while a glossary is being loaded or saved). Does nothing in edit mode or while the
    // Preferences window is open.
    void onActivate();
    // One of the program's own windows has closed: the next activation does the activation
    // work (at once when the main window is already active).
    void dialogClosed();
    void timerTick();
    // Part of every tick: markers, bookmark buttons, the Clear bookmarks menu, LexiBind.
    void refreshBookmarks();
    // A bookmark button (0 Back, 1 Forward, 2 Mark/Unmark, 3 Gather) was pressed.
    void markButtonPressed(int index);
    // What is done before a menu drops down: the items that depend on the glossary's files.
    void prepareMenus();
    void greyWritingItems();
    // Glossary > Export...: the file and format asked for, then the glossary as it stands in
    // memory (revisions not yet saved included) written there.
    void exportGlossary();
    // How Export asks for the file: a save dialog with a choice of format. A test gives its
    // own answer; nullopt is Cancel.
    std::function<std::optional<ExportChoice>()> chooseExportFile;
    // How Import asks for the file: an open dialog. A test gives its own answer; an empty
    // path is Cancel.
    std::function<QString()> chooseImportFile;

    BrowserState& state() { return mState; }

    // The reader's aids (lexivorn_reader.cpp). Back and forward through the items displayed
    // this session (Alt+Left, Alt+Right), each shown as selecting its row of listTerms shows
    // it; the displayed item copied as plain text (Ctrl+Shift+C); the definition text's size
    // (Ctrl+Plus or Ctrl+=, Ctrl+Minus, Ctrl+0), kept for the user between runs.
    void goBackInHistory();
    void goForwardInHistory();
    const VisitHistory& history() const { return mHistory; }
    void copyDisplayedItem();
    void setDefinitionPoints(double points);
    double definitionPoints() const;

    // ListsLayout
    int termsListDesignWidth() const override;
    int definitionsPanelWidth() const override;
    void setTermsListWidth(int twips) override;
    void setAcronymAreaShown(bool shown) override;
    // TermSelection
    int selectedTermRow() const override;
    void selectTermRow(int row) override;
    void showCurrentTerm() override;
    void focusTermsList() override;
    void focusTermSearch() override;
    // LoadingView
    bool timerEnabled() const override;
    void setTimerEnabled(bool enabled) override;
    void clearDefinitionText() override;
    void clearHeading() override;
    void showBlueHeading(const QString& text) override;
    void restoreHeadingColour() override;
    void setMarkButtonEnabled(int index, bool enabled) override;
    // GlossaryMenu
    void setCaption(const QString& caption) override;
    void setGlossarySlot(int index, const QString& caption, bool visible, bool checked) override;
    void setNewGlossaryMenuVisible(bool visible) override;
    void setAboutMenuVisible(bool visible) override;
    // PreferencesView
    void clearAllBookmarks() override;
    void clearFKeyTexts() override;
    void hideFKeyRow() override;
    void showEditModeInstruction() override;
    void showInstructionLine() override;
    void showFKeyButtons() override;
    void closePreferencesWindow() override;
    // GlossaryHost
    bool prepareToReplaceGlossary() override;
    void reloadGlossary() override;

    // Controls.
    QLabel* lblSearchTerm = nullptr;
    QFrame* picSearchTerm = nullptr;
    QLineEdit* txtSearchTerm = nullptr;
    QLabel* lblBookmarks = nullptr;
    std::array<QPushButton*, 4> cmdMark{};
    QLabel* lblSearchAcronym = nullptr;
    QFrame* picSearchAcronym = nullptr;
    QLineEdit* txtSearchAcronym = nullptr;
    ui::SortedListView* listTerms = nullptr;
    ui::SortedListView* listAcronym = nullptr;
    QPushButton* cmdHome = nullptr;
    QLabel* lblDefinition = nullptr;
    QFrame* picDefinitions = nullptr;
    QPlainTextEdit* txtDefinition = nullptr;
    QLineEdit* txtTemporary = nullptr;
    QPushButton* cmdPrint = nullptr;
    std::array<QPushButton*, 4> cmdFKey{};
    std::array<QLineEdit*, 4> txtFKey{};
    QLabel* lblInstruct = nullptr;
    QPushButton* cmdVar = nullptr;
    QTimer Timer1;

    QWidget* picMarkers = nullptr;  // where the bookmark markers are painted

    // The menu bar: mnuBar[0..2] are the three top-level menus.
    std::array<QMenu*, 3> mnuBar{};
    QMenu* mnuBarGlosOpenMenu = nullptr;
    std::array<QAction*, 10> mnuBarGlosOpen{};
    QAction* mnuBarGlosFind = nullptr;
    QAction* mnuBarGlosBackup = nullptr;
    QAction* mnuBarGlosNew = nullptr;
    QAction* mnuBarGlosExport = nullptr;
    QMenu* mnuBarGlosEditMenu = nullptr;
    std::array<QAction*, 2> mnuBarGlosEdit{};
    // Under Edit...: the cross-reference check, whenever a glossary is loaded, and the import of
    // items, which puts the window in edit mode first.
    QAction* mnuBarGlosCheck = nullptr;
    QAction* mnuBarGlosImport = nullptr;
    QAction* mnuBarGlosConvert = nullptr;
    QPointer<LexiCheck> mCheckWindow;
    QMenu* mnuBarGlosDeleteMenu = nullptr;
    std::array<QAction*, 2> mnuBarGlosDelete{};
    QAction* mnuBarGlosPrefs = nullptr;
    QAction* mnuBarGlosQuit = nullptr;
    QAction* mnuBarClear = nullptr;
    std::array<QAction*, 3> mnuBarHelp{};

    LexiBind* bindWindow() const { return mBind; }
    LexiHelp* helpWindow() const { return mHelp; }
    LexiFind* findWindow() const { return mFind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void buildMenus();
    void loadWindow();
    // Shows the instruction line when the preferences ask for instructions.
    void showInstructionWhenAsked();
    void fixSizeAndCentre();
    void showStartTexts();
    bool handleWindowKey(QKeyEvent* e);
    // The enabled menu item whose shortcut key is, if any.
    QAction* menuShortcut(const QKeySequence& key) const;

    // search and lists
    void connectSearch();
    void onSearchTermChanged(const QString& text);
    void onSearchAcronymChanged(const QString& text);
    void onSearchBoxFocus(QLineEdit* box, QFrame* panel, bool entering);
    void onTermsActivated();
    void onAcronymActivated();
    void onTermsSelected(int row);
    void onListFocus(ui::SortedListView* list, bool entering);
    void onHome();
    void scrollAcronymTo(int row);

    // the reader's aids
    void prepareReaderAids();
    bool handleReaderKey(QKeyEvent* e);
    void showHistoryItem(int item);
    // What every display of a term does besides showing it: the visit, and what screen
    // readers are told.
    void termDisplayed(int item);
    // A deletion in the term editor moves the later items down; history follows it before
    // the next display.
    void expectDeletion(int item);
    void followDeletion();
    // The accessible names and descriptions that say what each control does now.
    void nameControls();
    void nameBookmarkButtons();

    // display
    void connectFKeys();
    void onFKeyPressed(int k);
    void onFKeyFocus(int k, bool entering);

    // display and printing
    void onPrintTerm();

    // bookmarks
    void connectBookmarks();
    void onGather();
    void closeBindWindow();

    // edit mode
    void hideMenusForEditing();
    void showEditingControls();
    void putEditingPreferencesInForce();
    void leaveEditMode();
    void showBrowsingControls();
    void putBrowsingPreferencesBack();
    // Revise, New or Delete in the term editor.
    void openTermEditor(EditCue cue);
    void openCheckWindow();
    void showCheckedItem(int item);
    void importItems();
    // Glossary > Edit... > Convert to Unicode: the open Windows-1252 glossary's files in UTF-8,
    // after a question, and the glossary shown again from them.
    void convertToUnicode();
    // A top-level menu shown, or hidden with every item in it disabled.
    void setMenuShown(QMenu* menu, bool shown);

    // deleting
    void onDeleteBackup();
    void onDeleteGlossary();
    // The lists, the items, the bookmarks and the shown term of a deleted glossary go.
    void emptyWindowOfGlossary();
    // The new-glossary wizard in create mode.
    void openNewGlossaryWizard();

    // menus
    void onOpenSlot(int slot);
    void onQuit();
    void onHelp();
    void onPreferences();
    // The Preferences window loaded without being shown, as putting preferences in force
    // expects to close it.
    void loadPreferencesHidden();
    void withdrawAbout();
    void closeHelpWindow();
    // Find in definitions, opened (or brought forward) and deleted with its glossary.
    void onFind();
    void closeFindWindow();
    // Offers to save unsaved revisions before the glossary goes (closing, opening another).
    // False when they could not be saved, or when the owner put the question aside with Esc:
    // the glossary then stays, with its revisions, and the window is shown as before.
    bool offerPendingRevisions();
    // The saving part of rewriteGlossary, once the answer is yes: writes the current glossary
    // alphabetized, the window showing that it is saving; a failure is said in a message box,
    // with keptOpen's line that the glossary stays open, or keptForLater's that the revisions
    // are kept to be saved later. False when the save failed.
    bool saveRevisions(bool keptOpen = false, bool keptForLater = false);
    // The window as it was before a last-chance save that failed (nothing when none did).
    void resumeAfterFailedSave();
    bool mSaveFailed = false;
    int mRowBeforeSave = -1;
    QString mHeadingBeforeSave;
    std::array<bool, 4> mMarkEnabledBeforeSave{};
    // Whether work is under way that lets events run in its middle and must not be cut off.
    bool busyForEnd() const;
    void continueUnattendedEnd();

    // Places of the design, in twips: the left edge of the marker strip; the definition
    // heading (a heading of more than 55 characters takes two lines, 180 twips higher up);
    // the Home button centred in the window, or at its right, out of the way of a two-line
    // heading.
    static constexpr int kMarkersLeft = 420 - 175;
    static constexpr int kHeadingTop = 3000, kHeadingHeight = 255;
    static constexpr int kHomeLeft = (8655 - 855) / 2, kHomeTop = 750 + 1815 + 60;
    static constexpr int kHomeAsideLeft = 7110, kHomeAsideTop = 2790;

    QWidget* mClient = nullptr;
    BrowserState mState;
    bool mFirstActivationDone = false;
    bool mActivationPending = false;
    int mBusyDepth = 0;  // > 0 while a glossary is being loaded or saved
    bool mUnloading = false;
    bool mEndingUnattended = false;
    LexiBind* mBind = nullptr;
    QHash<QMenu*, QVector<std::pair<QAction*, bool>>> mMenuItemsEnabled;
    QPointer<LexiHelp> mHelp;
    QPointer<LexiFind> mFind;
    QPointer<LexiPref> mPref;  // deletes itself when it is unloaded
    VisitHistory mHistory;
    int mDeletingItem = 0;
    qsizetype mItemsBeforeDeleting = 0;
};

}  // namespace lexi
