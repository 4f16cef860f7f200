#include "longtext.h"

#include <QPlainTextEdit>
#include <QTextOption>
#include <QVariant>

#include "core/display.h"

namespace lexi::ui {

namespace {
// Kept only while the box shows a text cut short: the whole text and what the box was given.
constexpr char kWholeText[] = "lexiWholeText";
constexpr char kShownText[] = "lexiShownText";
}  // namespace

void ShowLongText(QPlainTextEdit* box, const QString& text) {
    const DisplayText shown = PrepareDisplay(text);
    // Set before the text, so that it is laid out once.
    box->setWordWrapMode(shown.wrapAnywhere ? QTextOption::WrapAnywhere
                                            : QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setPlainText(shown.text);
    if (shown.truncated) {
        box->setProperty(kWholeText, text);
        box->setProperty(kShownText, box->toPlainText());
    } else {
        box->setProperty(kWholeText, QVariant());
        box->setProperty(kShownText, QVariant());
    }
}

QString WholeText(const QPlainTextEdit* box) {
    QString held = box->toPlainText();
    const QVariant whole = box->property(kWholeText);
    // A box cleared or given another text since shows what it holds.
    if (whole.isValid() && held == box->property(kShownText).toString()) return whole.toString();
    return held;
}

}  // namespace lexi::ui
