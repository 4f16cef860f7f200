#pragma once
// Prefix search on the sorted lists.

#include <QByteArray>
#include <QString>

namespace lexi {

class SortedList;

// The incremental-search state of one search box.
struct ListSearchState {
    int lo = 0;
    int hi = 0;
    int lastTop = 0;
    int prevLength = 0;
    // The text of the previous step. lo bounds the next search only when the new text
    // extends this one: after an edit in the middle or a replaced selection a longer text
    // can sort before the previous row.
    QString prevText;
    // Its primary key: a longer text whose key does not extend this one may sort before it.
    QByteArray prevKey;
};

enum ListMode { kTermsList = 0, kAcronymList = 1, kXRefList = 2 };

SortedList& ListOf(ListMode mode);

// The first length characters of a row, leading blanks removed, upper-cased.
QString ListPrefix(ListMode mode, int length, int row);

// Bisection for the first row whose primary key (see collation.h) begins with that of the first
// compareLength characters of text; a compareLength beyond the text asks for a row whose key
// equals the text's. Returns that row, or the nearest probe when no row matches. For the terms
// and acronym lists the state carries over from one keystroke to the next (a text that extends
// the previous one starts at the previous row, any other starts afresh); a search of the
// all-terms list (kXRefList) leaves it alone.
int FindInList(ListMode mode, ListSearchState& state, const QString& text, int compareLength, int upperBound);

}  // namespace lexi
