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

// The editor switches (gEditSwitches) as bit values 1, 2 and 4 of byte 2 of row; bit values
// 16 to 128 are kept, bit value 8 stays clear.
void PackEditSwitches(PrefRow& row);
// Sets editor switch element and packs the switches into byte 2 of every row of gPrefs: byte 2
// means the same in every row, and whichever row is put in force or saved next (edit mode and
// the back-up window put row 3 back) must carry the switch as the owner left it.
void SetEditSwitch(int element, bool on);

// Row 3 becomes a copy of row 0, and row 2 the temporary settings of editing and back-up
// processing.
void FormTemporaryPrefs();

}  // namespace lexi
