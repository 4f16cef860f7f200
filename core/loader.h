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
    // The file began with the UTF-8 byte-order mark: its texts are UTF-8.
    bool utf8 = false;
    // The line (from 1) of a UTF-8 file where reading stopped at bytes that are not UTF-8; 0
    // when there was none. Reading stops there as at a line that is not an item.
    int invalidUtf8Line = 0;
};

// Parses the text part of a data file: stops at the end, at a Ctrl-Z, at an empty line, at a
// line without " - " or, in a UTF-8 file, at a line that is not valid UTF-8.
ParsedGlossary ParseGlossary(const QByteArray& bytes);

void LoadGlossary();

}  // namespace lexi
