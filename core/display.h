#pragma once
// How much of a long text a text box is given. A text box lays out the whole of its text
// before it shows any of it, and in a run of characters with no place to break a line the
// word wrapping searches the rest of the run again for every line, so the time grows with the
// square of the run's length: a definition of one unbroken word of 1 MB took more than a
// minute to show. So a box shows at most kDisplayLimit characters of a text, ended by a note,
// and a text with a run longer than kLongestUnbrokenRun is wrapped at any character.

#include <QString>
#include <QStringView>

namespace lexi {

// The most characters of a text a box shows before the note below ends it: some five hundred
// lines of the definition box, laid out in a few milliseconds.
inline constexpr qsizetype kDisplayLimit = qsizetype(32) * 1024;
// The longest run without a line-break opportunity that is still wrapped at word boundaries.
inline constexpr qsizetype kLongestUnbrokenRun = 1000;

// The last line of a text that was too long to be shown whole.
QString DisplayCutNote();

struct DisplayText {
    QString text;               // the text, or its first characters, a line end and the note
    bool truncated = false;     // the note ends it
    bool wrapAnywhere = false;  // a run is too long to wait for a place to break
};

// What a box shows of text: at most limit characters of it (never half of a surrogate pair),
// then a line end and DisplayCutNote().
DisplayText PrepareDisplay(const QString& text, qsizetype limit = kDisplayLimit);

// The length of the longest run of text without a line-break opportunity of the Unicode line
// breaking rules, which the text boxes follow.
qsizetype LongestUnbrokenRun(QStringView text);

}  // namespace lexi
