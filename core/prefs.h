#pragma once
// The eight preference bytes of a glossary, held four times over in gPrefs:
// row 0 in force, row 1 last applied, row 2 the set to apply, row 3 saved during temporary
// settings.

#include "state.h"

namespace lexi {

void CopyPrefRow(int dest, int src);
int CurlyModeFromPrefs();

// Why row 2 is put in force.
enum class PrefsCue {
    Change,        // the owner's change, or the temporary settings of edit mode
    EditingEnded,  // the owner's settings back after glossary editing
    Forced,        // everything redone, changed or not
};

// Puts row 2 into force.
void ApplyPreferences(PrefsCue cue);
void ProcessPreferences(PrefsCue cue);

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
