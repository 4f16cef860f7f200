#pragma once
// The glossary data file: item lines "term - definition" ending in CR LF, then optionally a
// Ctrl-Z and eight preference bytes.

#include <QByteArray>
#include <QVector>

#include "state.h"

namespace lexi {

struct ParsedGlossary {
    QVector<GlossaryItem> items;  // element 0 holds nothing
    bool truncated = false;       // more item lines than a glossary can hold
    // Reading stopped at a line that is not an item (empty, or without " - ") with item lines
    // after it: those items were not read.
    bool stoppedEarly = false;
};

// Parses the text part of a data file: stops at the end, at a Ctrl-Z, at an empty line or
// at a line without " - ".
ParsedGlossary ParseGlossary(const QByteArray& bytes);

void LoadGlossary();

}  // namespace lexi
