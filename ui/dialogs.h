#pragma once
// What every fixed-size dialog of the program has in common.

#include <QString>

class QDialog;

namespace lexi::ui {

// A modal dialog with a title bar and a close button but no resizing, a client area of the
// given size in twips, the window face as background and MS Sans Serif 8.25 bold.
void SetUpFixedDialog(QDialog* dialog, const QString& objectName, const QString& title, int widthTwips,
                      int heightTwips);

}  // namespace lexi::ui
