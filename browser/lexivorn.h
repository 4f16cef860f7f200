#pragma once
// LexiVorn, the main window: the glossary browser. Its handlers are spread over several
// files by area: lexivorn.cpp (layout, load, activation, keys, timer, closing),
// lexivorn_search.cpp (lists, search boxes, Home, focus), lexivorn_display.cpp (definition,
// heading, F-keys) and lexivorn_menus.cpp (the menu bar).

#include <QMainWindow>
#include <QTimer>
#include <array>

#include "core/ports.h"
#include "core/search.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;

namespace lexi {

namespace ui {
class SortedListView;
}

// The main window's own state.
struct BrowserState {
    QString SavedHeading;
    QString SavedDefinition;
    int GatheredCount = 0;
    int InstructLimit = 20;
    ListSearchState TermSearch;
    ListSearchState AcronymSearch;
};

class LexiVorn : public QMainWindow, public MainWindowPort {
    Q_OBJECT
public:
    LexiVorn();
    ~LexiVorn() override;

    // Public operations for the other windows.
    void ShowFKeyText(int n);

    void ShowCurrentTerm();
    void ShowHeading(const QString& text);
    void ShowInstructionLine();
    void ShowFKeyButtons();
    void RestoreFocus();

    // The close path: preference trailer, settings, end of the program.
    void UnloadWindow();
    // The first activation's work (runs on every activation outside edit mode and while the
    // Preferences window is closed).
    void OnActivate();
    void TimerTick();

    BrowserState& state() { return mState; }

    // MainWindowPort
    bool timerEnabled() const override;
    void setTimerEnabled(bool enabled) override;
    void setCaption(const QString& caption) override;
    void clearDefinitionText() override;
    void clearHeading() override;
    int termsListDesignWidth() const override;
    int definitionsPanelWidth() const override;
    void setTermsListWidth(int twips) override;
    void setAcronymAreaShown(bool shown) override;
    int selectedTermRow() const override;
    void selectTermRow(int row) override;
    void showCurrentTerm() override { ShowCurrentTerm(); }
    void setMarkButtonEnabled(int index, bool enabled) override;
    void setAboutMenuVisible(bool visible) override;
    void setGlossarySlot(int index, const QString& caption, bool visible, bool checked) override;
    void setNewGlossaryMenuVisible(bool visible) override;
    void showBlueHeading(const QString& text) override;
    void restoreHeadingColour() override;
    void focusTermSearch() override;
    void clearAllBookmarks() override;
    void clearFKeyTexts() override;
    void hideFKeyRow() override;
    void showEditModeInstruction() override;
    void showInstructionLine() override { ShowInstructionLine(); }
    void showFKeyButtons() override { ShowFKeyButtons(); }
    void closePreferencesWindow() override;

    // Controls, named as designed.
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

    QMenu* mnuBarGlos = nullptr;
    QMenu* mnuBarGlosOpenMenu = nullptr;
    std::array<QAction*, 10> mnuBarGlosOpen{};
    QAction* mnuBarGlosQuit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void buildMenus();
    void loadWindow();
    bool handleWindowKey(QKeyEvent* e);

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

    // display
    void connectFKeys();
    void onFKeyPressed(int k);
    void onFKeyFocus(int k, bool entering);

    // menus
    void onOpenSlot(int slot);
    void onQuit();

    QWidget* mClient = nullptr;
    BrowserState mState;
    bool mFirstActivationDone = false;
    bool mUnloading = false;
};

}  // namespace lexi
