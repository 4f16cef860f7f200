#pragma once
// The eight preference bytes of a glossary, held four times over in gPrefs:
// row 0 in force, row 1 last applied, row 2 the set to apply, row 3 saved during temporary
// settings.

#include "state.h"

namespace lexi {

void CopyPrefRow(int dest, int src);
int CurlyModeFromPrefs();

// Puts row 2 into force. cue 0: ordinary change; 1: restoring after glossary editing;
// 2: forced, everything is redone.
void ApplyPreferences(int cue);
void ProcessPreferences(int cue);

// Row 3 := row 0 and row 2 := the temporary settings of editing and back-up processing.
void FormTemporaryPrefs();

}  // namespace lexi
