#pragma once
// What the term editor is opened for. The values are the indices of the main window's edit-mode
// buttons (cmdMark 0 to 2) that open it.

namespace lexi {

enum class EditCue {
    Revise = 0,   // the item of the selected row
    Compose = 1,  // a new item
    Delete = 2,   // the item of the selected row, shown only, to be deleted
};

}  // namespace lexi
