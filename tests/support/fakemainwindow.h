#pragma once
// Stand-ins for the main window's parts that record what the shared procedures did to them.
// A test installs the one part its procedure needs (SetMainWindow installs a fake as every
// part it implements), or FakeMainWindow, which plays them all.

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

#include "core/ports.h"

namespace lexitest {

// The names of the calls, in order. The parts of one FakeMainWindow share one log, so that a
// test sees the order of calls across parts.
struct CallLog {
    QStringList log;
};

class FakeListsLayout : public lexi::ListsLayout, public virtual CallLog {
public:
    // Geometry the window reports (twips); tests may change them before a call.
    int designTermsWidth = 3000;
    int panelWidth = 7000;

    int termsWidth = 3000;
    std::optional<bool> acronymAreaShown;  // empty until the first call

    int termsListDesignWidth() const override { return designTermsWidth; }
    int definitionsPanelWidth() const override { return panelWidth; }
    void setTermsListWidth(int twips) override;
    void setAcronymAreaShown(bool shown) override;
};

class FakeTermSelection : public lexi::TermSelection, public virtual CallLog {
public:
    int selectedRow = -1;
    QVector<int> selectCalls;
    int showCurrentTermCalls = 0;
    QVector<int> shownRows;  // selectedRow at every showCurrentTerm call
    // gKeepDoubleBraces at every showCurrentTerm call
    QVector<bool> keepDoubleBracesAtShow;
    int focusTermSearchCalls = 0;
    int focusTermsListCalls = 0;

    int selectedTermRow() const override { return selectedRow; }
    void selectTermRow(int row) override;
    void showCurrentTerm() override;
    void focusTermsList() override { ++focusTermsListCalls; }
    void focusTermSearch() override;
};

class FakeLoadingView : public lexi::LoadingView, public virtual CallLog {
public:
    bool timer = false;
    QStringList timerLog;  // "on"/"off", every call
    int clearDefinitionCalls = 0;
    int clearHeadingCalls = 0;
    QStringList blueHeadings;
    int restoreHeadingCalls = 0;
    std::array<std::optional<bool>, 4> markEnabled{};  // empty until the first call

    bool timerEnabled() const override { return timer; }
    void setTimerEnabled(bool enabled) override;
    void clearDefinitionText() override;
    void clearHeading() override;
    void showBlueHeading(const QString& text) override;
    void restoreHeadingColour() override;
    void setMarkButtonEnabled(int index, bool enabled) override;
};

class FakeGlossaryMenu : public lexi::GlossaryMenu, public virtual CallLog {
public:
    struct GlossarySlot {
        bool set = false;  // setGlossarySlot was called for this slot
        QString caption;
        bool visible = false;
        bool checked = false;
    };

    QString caption;
    QStringList captions;
    std::array<GlossarySlot, 10> glossarySlots{};
    // Empty until the first call.
    std::optional<bool> newGlossaryMenuVisible;
    std::optional<bool> aboutMenuVisible;

    void setCaption(const QString& c) override;
    void setGlossarySlot(int index, const QString& c, bool visible, bool checked) override;
    void setNewGlossaryMenuVisible(bool visible) override;
    void setAboutMenuVisible(bool visible) override;
};

class FakePreferencesView : public lexi::PreferencesView, public virtual CallLog {
public:
    int clearAllBookmarksCalls = 0;
    int clearFKeyTextsCalls = 0;
    int hideFKeyRowCalls = 0;
    int showEditModeInstructionCalls = 0;
    int showInstructionLineCalls = 0;
    int showFKeyButtonsCalls = 0;
    int closePreferencesCalls = 0;

    void clearAllBookmarks() override;
    void clearFKeyTexts() override;
    void hideFKeyRow() override;
    void showEditModeInstruction() override;
    void showInstructionLine() override;
    void showFKeyButtons() override;
    void closePreferencesWindow() override;
};

class FakeGlossaryHost : public lexi::GlossaryHost, public virtual CallLog {
public:
    int prepareToReplaceCalls = 0;
    // What prepareToReplaceGlossary answers: false as when the revisions could not be saved.
    bool replaceAllowed = true;
    int reloadGlossaryCalls = 0;
    // When set, reloadGlossary loads the open glossary again from its file as the main window
    // does (OpenGlossary); otherwise it only counts.
    bool reloads = false;

    bool prepareToReplaceGlossary() override {
        ++prepareToReplaceCalls;
        return replaceAllowed;
    }
    void reloadGlossary() override;
};

// Every part of the main window, with one log.
class FakeMainWindow : public FakeListsLayout,
                       public FakeTermSelection,
                       public FakeLoadingView,
                       public FakeGlossaryMenu,
                       public FakePreferencesView,
                       public FakeGlossaryHost {};

}  // namespace lexitest
