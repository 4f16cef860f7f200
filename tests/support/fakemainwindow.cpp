#include "fakemainwindow.h"

#include "core/ini.h"
#include "core/state.h"

namespace lexitest {

void FakeMainWindow::reloadGlossary() {
    ++reloadGlossaryCalls;
    log.push_back(QStringLiteral("reloadGlossary"));
    if (reloads && lexi::gCurGlos >= 0 && lexi::gCurGlos < lexi::gGlossaries.size())
        lexi::OpenGlossary(lexi::gCurGlos, int(lexi::gGlossaries.size()) - 1);
}

void FakeMainWindow::setTimerEnabled(bool enabled) {
    timer = enabled;
    timerLog.push_back(enabled ? QStringLiteral("on") : QStringLiteral("off"));
    log.push_back(QStringLiteral("setTimerEnabled"));
}

void FakeMainWindow::setCaption(const QString& c) {
    caption = c;
    captions.push_back(c);
    log.push_back(QStringLiteral("setCaption"));
}

void FakeMainWindow::clearDefinitionText() {
    ++clearDefinitionCalls;
    log.push_back(QStringLiteral("clearDefinitionText"));
}

void FakeMainWindow::clearHeading() {
    ++clearHeadingCalls;
    log.push_back(QStringLiteral("clearHeading"));
}

void FakeMainWindow::setTermsListWidth(int twips) {
    termsWidth = twips;
    log.push_back(QStringLiteral("setTermsListWidth"));
}

void FakeMainWindow::setAcronymAreaShown(bool shown) {
    acronymAreaShown = shown;
    log.push_back(QStringLiteral("setAcronymAreaShown"));
}

void FakeMainWindow::selectTermRow(int row) {
    selectedRow = row;
    selectCalls.push_back(row);
    log.push_back(QStringLiteral("selectTermRow"));
}

void FakeMainWindow::showCurrentTerm() {
    ++showCurrentTermCalls;
    shownRows.push_back(selectedRow);
    keepDoubleBracesAtShow.push_back(lexi::gKeepDoubleBraces);
    log.push_back(QStringLiteral("showCurrentTerm"));
}

void FakeMainWindow::setMarkButtonEnabled(int index, bool enabled) {
    if (index >= 0 && index < 4) markEnabled[index] = enabled;
    log.push_back(QStringLiteral("setMarkButtonEnabled"));
}

void FakeMainWindow::setAboutMenuVisible(bool visible) {
    aboutMenuVisible = visible;
    log.push_back(QStringLiteral("setAboutMenuVisible"));
}

void FakeMainWindow::setGlossarySlot(int index, const QString& c, bool visible, bool checked) {
    if (index >= 0 && index < int(glossarySlots.size()))
        glossarySlots[index] = GlossarySlot{true, c, visible, checked};
    log.push_back(QStringLiteral("setGlossarySlot"));
}

void FakeMainWindow::setNewGlossaryMenuVisible(bool visible) {
    newGlossaryMenuVisible = visible;
    log.push_back(QStringLiteral("setNewGlossaryMenuVisible"));
}

void FakeMainWindow::showBlueHeading(const QString& text) {
    blueHeadings.push_back(text);
    log.push_back(QStringLiteral("showBlueHeading"));
}

void FakeMainWindow::restoreHeadingColour() {
    ++restoreHeadingCalls;
    log.push_back(QStringLiteral("restoreHeadingColour"));
}

void FakeMainWindow::focusTermSearch() {
    ++focusTermSearchCalls;
    log.push_back(QStringLiteral("focusTermSearch"));
}

void FakeMainWindow::clearAllBookmarks() {
    ++clearAllBookmarksCalls;
    log.push_back(QStringLiteral("clearAllBookmarks"));
}

void FakeMainWindow::clearFKeyTexts() {
    ++clearFKeyTextsCalls;
    log.push_back(QStringLiteral("clearFKeyTexts"));
}

void FakeMainWindow::hideFKeyRow() {
    ++hideFKeyRowCalls;
    log.push_back(QStringLiteral("hideFKeyRow"));
}

void FakeMainWindow::showEditModeInstruction() {
    ++showEditModeInstructionCalls;
    log.push_back(QStringLiteral("showEditModeInstruction"));
}

void FakeMainWindow::showInstructionLine() {
    ++showInstructionLineCalls;
    log.push_back(QStringLiteral("showInstructionLine"));
}

void FakeMainWindow::showFKeyButtons() {
    ++showFKeyButtonsCalls;
    log.push_back(QStringLiteral("showFKeyButtons"));
}

void FakeMainWindow::closePreferencesWindow() {
    ++closePreferencesCalls;
    log.push_back(QStringLiteral("closePreferencesWindow"));
}

}  // namespace lexitest
