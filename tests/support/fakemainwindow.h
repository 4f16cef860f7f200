#pragma once
// A stand-in for the main window that records what the shared procedures did to it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

#include "core/ports.h"

namespace lexitest {

class FakeMainWindow : public lexi::MainWindowPort {
public:
    struct GlossarySlot {
        bool set = false;  // setGlossarySlot was called for this slot
        QString caption;
        bool visible = false;
        bool checked = false;
    };

    // Geometry the window reports (twips); tests may change them before a call.
    int designTermsWidth = 3000;
    int panelWidth = 7000;

    // What was done. Counters count calls; optionals stay empty until the first call.
    bool timer = false;
    QStringList timerLog;  // "on"/"off", every call
    QString caption;
    QStringList captions;
    int termsWidth = 3000;
    std::optional<bool> acronymAreaShown;
    int selectedRow = -1;
    QVector<int> selectCalls;
    int showCurrentTermCalls = 0;
    QVector<int> shownRows;  // selectedRow at every showCurrentTerm call
    // gKeepDoubleBraces at every showCurrentTerm call
    QVector<bool> keepDoubleBracesAtShow;
    std::array<std::optional<bool>, 4> markEnabled{};
    std::optional<bool> aboutMenuVisible;
    std::array<GlossarySlot, 10> glossarySlots{};
    std::optional<bool> newGlossaryMenuVisible;
    QStringList blueHeadings;
    int restoreHeadingCalls = 0;
    int focusTermSearchCalls = 0;
    int focusTermsListCalls = 0;
    int prepareToReplaceCalls = 0;
    // What prepareToReplaceGlossary answers: false as when the revisions could not be saved.
    bool replaceAllowed = true;
    int reloadGlossaryCalls = 0;
    // When set, reloadGlossary loads the open glossary again from its file as the main window
    // does (OpenGlossary); otherwise it only counts.
    bool reloads = false;
    int clearDefinitionCalls = 0;
    int clearHeadingCalls = 0;
    int clearAllBookmarksCalls = 0;
    int clearFKeyTextsCalls = 0;
    int hideFKeyRowCalls = 0;
    int showEditModeInstructionCalls = 0;
    int showInstructionLineCalls = 0;
    int showFKeyButtonsCalls = 0;
    int closePreferencesCalls = 0;
    QStringList log;  // the names of the calls, in order

    // lexi::MainWindowPort
    bool timerEnabled() const override { return timer; }
    void setTimerEnabled(bool enabled) override;
    void setCaption(const QString& c) override;
    void clearDefinitionText() override;
    void clearHeading() override;
    int termsListDesignWidth() const override { return designTermsWidth; }
    int definitionsPanelWidth() const override { return panelWidth; }
    void setTermsListWidth(int twips) override;
    void setAcronymAreaShown(bool shown) override;
    int selectedTermRow() const override { return selectedRow; }
    void selectTermRow(int row) override;
    void showCurrentTerm() override;
    void setMarkButtonEnabled(int index, bool enabled) override;
    void setAboutMenuVisible(bool visible) override;
    void setGlossarySlot(int index, const QString& c, bool visible, bool checked) override;
    void setNewGlossaryMenuVisible(bool visible) override;
    void showBlueHeading(const QString& text) override;
    void restoreHeadingColour() override;
    void focusTermSearch() override;
    void focusTermsList() override { ++focusTermsListCalls; }
    bool prepareToReplaceGlossary() override {
        ++prepareToReplaceCalls;
        return replaceAllowed;
    }
    void reloadGlossary() override;
    void clearAllBookmarks() override;
    void clearFKeyTexts() override;
    void hideFKeyRow() override;
    void showEditModeInstruction() override;
    void showInstructionLine() override;
    void showFKeyButtons() override;
    void closePreferencesWindow() override;
};

}  // namespace lexitest
