/*
 * Stands in for the main window's parts in tests: each method records its call and draws nothing.
 * Setters keep the values they were given, while plain actions bump a counter. Every method also
 * appends its own name to log, so a test can check the order of calls as well as the resulting
 * state. Only reloadGlossary can go further and call into the core code.
 */
#include "fakemainwindow.h"

#include "core/ini.h"
#include "core/state.h"

namespace lexitest {

void FakeListsLayout::setTermsListWidth(int twips) {
    termsWidth = twips;
    log.push_back(QStringLiteral("setTermsListWidth"));
}

void FakeListsLayout::setAcronymAreaShown(bool shown) {
    acronymAreaShown = shown;
    log.push_back(QStringLiteral("setAcronymAreaShown"));
}

void FakeTermSelection::selectTermRow(int row) {
    selectedRow = row;
    selectCalls.push_back(row);
    log.push_back(QStringLiteral("selectTermRow"));
}

// Takes no row, so it records whichever one selectedRow holds now. Selecting row 2 and showing
// twice appends 2 to shownRows twice.
void FakeTermSelection::showCurrentTerm() {
    ++showCurrentTermCalls;
    shownRows.push_back(selectedRow);
    // Sampled at the moment of the call, because the global may have changed by the time a test
    // looks.
    keepDoubleBracesAtShow.push_back(lexi::gKeepDoubleBraces);
    log.push_back(QStringLiteral("showCurrentTerm"));
}

void FakeTermSelection::focusTermSearch() {
    ++focusTermSearchCalls;
    log.push_back(QStringLiteral("focusTermSearch"));
}

// The field timer holds just the last setting; timerLog keeps the history. Switching on and then
// off leaves timer false and timerLog as "on", "off".
void FakeLoadingView::setTimerEnabled(bool enabled) {
    timer = enabled;
    timerLog.push_back(enabled ? QStringLiteral("on") : QStringLiteral("off"));
    log.push_back(QStringLiteral("setTimerEnabled"));
}

void FakeLoadingView::clearDefinitionText() {
    ++clearDefinitionCalls;
    log.push_back(QStringLiteral("clearDefinitionText"));
}

void FakeLoadingView::clearHeading() {
    ++clearHeadingCalls;
    log.push_back(QStringLiteral("clearHeading"));
}

void FakeLoadingView::setMarkButtonEnabled(int index, bool enabled) {
    // Indexes 0 to 3 are stored. Another index changes no flag, yet the call is still logged.
    if (index >= 0 && index < 4) markEnabled[index] = enabled;
    log.push_back(QStringLiteral("setMarkButtonEnabled"));
}

void FakeLoadingView::showBlueHeading(const QString& text) {
    blueHeadings.push_back(text);
    log.push_back(QStringLiteral("showBlueHeading"));
}

void FakeLoadingView::restoreHeadingColour() {
    ++restoreHeadingCalls;
    log.push_back(QStringLiteral("restoreHeadingColour"));
}

void FakeGlossaryMenu::setCaption(const QString& c) {
    caption = c;
    captions.push_back(c);
    log.push_back(QStringLiteral("setCaption"));
}

void FakeGlossaryMenu::setAboutMenuVisible(bool visible) {
    aboutMenuVisible = visible;
    log.push_back(QStringLiteral("setAboutMenuVisible"));
}

void FakeGlossaryMenu::setGlossarySlot(int index, const QString& c, bool visible, bool checked) {
    // The slot is replaced whole, so a repeated index keeps nothing from the earlier call. An
    // index outside the container is logged but not stored.
    if (index >= 0 && index < int(glossarySlots.size()))
        glossarySlots[index] = GlossarySlot{true, c, visible, checked};
    log.push_back(QStringLiteral("setGlossarySlot"));
}

void FakeGlossaryMenu::setNewGlossaryMenuVisible(bool visible) {
    newGlossaryMenuVisible = visible;
    log.push_back(QStringLiteral("setNewGlossaryMenuVisible"));
}

void FakePreferencesView::clearAllBookmarks() {
    ++clearAllBookmarksCalls;
    log.push_back(QStringLiteral("clearAllBookmarks"));
}

void FakePreferencesView::clearFKeyTexts() {
    ++clearFKeyTextsCalls;
    log.push_back(QStringLiteral("clearFKeyTexts"));
}

void FakePreferencesView::hideFKeyRow() {
    ++hideFKeyRowCalls;
    log.push_back(QStringLiteral("hideFKeyRow"));
}

void FakePreferencesView::showEditModeInstruction() {
    ++showEditModeInstructionCalls;
    log.push_back(QStringLiteral("showEditModeInstruction"));
}

void FakePreferencesView::showInstructionLine() {
    ++showInstructionLineCalls;
    log.push_back(QStringLiteral("showInstructionLine"));
}

void FakePreferencesView::showFKeyButtons() {
    ++showFKeyButtonsCalls;
    log.push_back(QStringLiteral("showFKeyButtons"));
}

void FakePreferencesView::closePreferencesWindow() {
    ++closePreferencesCalls;
    log.push_back(QStringLiteral("closePreferencesWindow"));
}

void FakeGlossaryHost::reloadGlossary() {
    ++reloadGlossaryCalls;
    log.push_back(QStringLiteral("reloadGlossary"));
    // A real load happens only if the test set reloads and gCurGlos is a valid index. The second
    // argument is the last index: 2 for three glossaries. With an empty list the range check
    // fails, so -1 is never passed.
    if (reloads && lexi::gCurGlos >= 0 && lexi::gCurGlos < lexi::gGlossaries.size())
        lexi::OpenGlossary(lexi::gCurGlos, int(lexi::gGlossaries.size()) - 1);
}

}  // namespace lexitest
