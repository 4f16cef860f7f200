/*
 * Puts the preference bytes in force by comparing row 0 with row 1, so that only what changed is
 * redone unless the cue forces it. ApplyPreferences first copies row 2 over row 0, so row 2 must
 * be filled beforehand, as FormTemporaryPrefs does. Window parts that are null are skipped, while
 * the rows and gCurlyMode are still updated.
 */
#include "prefs.h"

#include "model.h"
#include "ports.h"

namespace lexi {

void CopyPrefRow(int dest, int src) { gPrefs[dest] = gPrefs[src]; }

void PackEditSwitches(PrefRow& row) {
    row[2] = std::uint8_t((row[2] & 0xF0) | (gEditSwitches[0] ? 1 : 0) | (gEditSwitches[1] ? 2 : 0) |
                          (gEditSwitches[2] ? 4 : 0));
}

void SetEditSwitch(int element, bool on) {
    if (element < 0 || element >= int(gEditSwitches.size())) return;
    gEditSwitches[std::size_t(element)] = on;
    for (PrefRow& row : gPrefs) PackEditSwitches(row);
}

int CurlyModeFromPrefs() { return (gPrefs[0][1] & 3) % 3; }

void FormTemporaryPrefs() {
    gPrefs[3] = gPrefs[0];
    gPrefs[2] = gPrefs[0];
    // Keeps bit values 32 to 128 and sets 1 and 4, so both extractions are on and both meldings
    // off: 119 becomes 96 + 5 = 101.
    gPrefs[2][0] = std::uint8_t((gPrefs[0][0] & 224) + 5);
    gPrefs[2][1] = std::uint8_t((gPrefs[0][1] & 244) + 2);
}

void ApplyPreferences(PrefsCue cue) {
    PreferencesView* w = preferencesView();
    CopyPrefRow(0, 2);
    const bool forced = cue == PrefsCue::Forced;
    if (gPrefs[0][0] != gPrefs[1][0] || forced) {
        // 23 is 1 + 2 + 4 + 16, the extraction and melding bits; a change in 32 to 128 alone
        // leaves the lists and bookmarks as they are.
        if ((gPrefs[0][0] & 23) != (gPrefs[1][0] & 23) || forced) {
            if (w && !gEditMode && !forced) w->clearAllBookmarks();
            if (w) w->clearFKeyTexts();
            GlossaryLists& L = Lists();
            L.listTerms.clear();
            L.listAcronym.clear();
            L.listXRef.clear();
            if (LoadingView* view = loadingView()) {
                view->clearDefinitionText();
                view->clearHeading();
            }
            platform().processEvents();
            FillLists(false);
            if (TermSelection* terms = termSelection()) {
                terms->selectTermRow(L.listTerms.count() / 2);
                terms->showCurrentTerm();
            }
        }
        gPrefs[1][0] = gPrefs[0][0];
    }
    gCurlyMode = CurlyModeFromPrefs();
    if (gPrefs[0][1] != gPrefs[1][1] || forced) {
        if (gCurlyMode == 1 || gCurlyMode == 2) {
            if (w) {
                w->hideFKeyRow();
                if (gEditMode && cue == PrefsCue::Change)
                    w->showEditModeInstruction();
                else
                    w->showInstructionLine();
            }
        } else if (w) {
            w->showFKeyButtons();
        }
        gPrefs[1][1] = gPrefs[0][1];
    } else if ((gCurlyMode == 1 || gCurlyMode == 2) && w) {
        w->showInstructionLine();
    }
}

void ProcessPreferences(PrefsCue cue) {
    ApplyPreferences(cue);
    if (PreferencesView* w = preferencesView()) {
        w->closePreferencesWindow();
        gPrefsOpen = false;
        // Needed after ApplyPreferences, whose own display of the term comes before gCurlyMode is
        // updated and only when the lists are refilled.
        if (TermSelection* terms = termSelection()) terms->showCurrentTerm();
    } else {
        gPrefsOpen = false;
    }
}

}  // namespace lexi
