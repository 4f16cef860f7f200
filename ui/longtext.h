#pragma once
// Long texts in read-only text boxes: the box is given what PrepareDisplay makes of the text
// (core/display.h), so that no text can stop the window, and the whole text is kept with the
// box for whoever prints or saves what it shows.

#include <QString>

class QPlainTextEdit;

namespace lexi::ui {

// Shows text in box, cut short with a note when it is too long and wrapped at any character
// when it has a run too long for word wrapping.
void ShowLongText(QPlainTextEdit* box, const QString& text);

// The whole text that ShowLongText last gave the box, as long as the box still shows it;
// otherwise what the box holds.
QString WholeText(const QPlainTextEdit* box);

}  // namespace lexi::ui
