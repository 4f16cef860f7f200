#pragma once
// The bookmarked terms gathered into one text, and the about view's heading and credits.

#include <QString>
#include <optional>

#include "state.h"

namespace lexi {

// Fills lstGathered with one entry per bookmark (in alphabetical order) and returns the text
// of the bookmarked-terms window: for each entry a line break, the entry, its definition as
// read (cross-references removed when they are not shown as written, doubled braces undone)
// and a line break. Sets gShowExtractedNote when a melded acronym is among the bookmarks.
QString GatherBookmarks();

// A count as the about view shows it: thousands separated by "," in every locale.
QString FormatCount(int n);

// The heading of the about view, with "&&" standing for one ampersand.
QString AboutHeading(const Statistics& stats);

// The credits file's lines run together with nothing between them, or nothing when the file
// is missing, unusable as a name, or unreadable.
std::optional<QString> ReadCreditsFile(const QString& name);

}  // namespace lexi
