#pragma once
// Reading and printing a glossary's help file. The help file is plain Windows-1252 text that
// anyone may have edited, so it is read defensively: reading stops at a Ctrl-Z, CR LF, LF and
// a lone CR all end a line, a tab is expanded to the next multiple of eight columns and every
// other control character but the form feed shows as a space. A line holding a form feed ends
// a printed page. The file is read in chunks, never whole: printing streams every line, and
// the display keeps at most kHelpDisplayLimit characters.

#include <QString>

namespace lexi {

class LinePrinter;

// The most characters the displayed help text holds before the note below ends it.
inline constexpr qsizetype kHelpDisplayLimit = qsizetype(4) * 1024 * 1024;
// A line longer than this many bytes is taken as several lines of at most this length, so
// that a file without line ends is not held in memory whole.
inline constexpr qsizetype kHelpMaxLineBytes = qsizetype(64) * 1024;

// The last line of a help text that was too long to be shown whole.
QString HelpCutNote();
// " ERROR:-  help file " + helpFile + " not found."
QString HelpNotFoundText(const QString& helpFile);

struct HelpText {
    bool ok = false;         // the file could be opened and read to its end (or to the limit)
    bool truncated = false;  // the limit was reached: the text ends with HelpCutNote()
    // Each line preceded by CR LF (so the text begins with an empty line), form feeds
    // removed; or HelpNotFoundText() when the file is missing, unusable or unreadable.
    QString text;
};

// The help file of the program directory as the help box shows it. An empty name, or one
// that may not be used as a path, counts as not found.
HelpText ReadHelpForDisplay(const QString& helpFile, qsizetype limit = kHelpDisplayLimit);

enum class HelpPrintResult {
    Done,      // every line was laid out; the document is to be ended
    NotFound,  // the file could not be opened: nothing was printed
    ReadError  // reading failed part way; the lines before the failure were printed
};

// Lays the whole help file out on printer (columns count from 1): three empty lines, the
// title (spaces trimmed) after 41 - length \ 2 spaces, an empty line, then each line of the
// file at column 5. A line holding a form feed is not printed; it ends the page with an empty
// line, empty lines up to line 58 and the footer "- page -" at column 38, and unless the file
// ends there starts a new page with the three-line margin. Nothing else breaks a page, and
// the last page has a footer only when the file ends with a form-feed line. The document is
// not ended here.
HelpPrintResult PrintHelpFile(LinePrinter& printer, const QString& title, const QString& helpFile);

}  // namespace lexi
