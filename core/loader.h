#pragma once
// The glossary data file: item lines "term - definition" ending in CR LF, then optionally a
// Ctrl-Z and eight preference bytes.

#include <QByteArray>
#include <QVector>
#include <functional>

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
// The same, handing each item to visit as soon as it is read (with its index), while its bytes
// are still in the processor's cache: the work done on every item costs less there than in a
// second pass over the whole file.
ParsedGlossary ParseGlossary(const QByteArray& bytes,
                             const std::function<void(const GlossaryItem&, int)>& visit);

void LoadGlossary();

// The start knows which glossary it opens well before the main window loads it: its data file
// is read, parsed and put in order on a thread of its own meanwhile, and LoadGlossary takes
// what was prepared when it reads that file, with the same preferences, and nothing (an edit
// recovered from the journal) changed the items in between; otherwise it does the work
// itself. Call after PrepareStart (or while ProbeStartGlossary holds the settings): a
// preparation already started for the same file and preferences goes on.
void PrepareStartGlossary();
// Waits for a preparation still running and forgets what it made (the program ends, or a
// test's load must not take it).
void DropPreparedGlossary();
// Whether the last LoadGlossary took what was prepared, and the whole path of the data file
// being prepared, empty when none (for the tests and the benches).
bool LoadTookPreparedGlossary();
QString PreparedGlossaryPath();

}  // namespace lexi
