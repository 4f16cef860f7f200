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

// The bisection of FindInList over the rows low..high of a sorted list, compare(row) saying
// whether a row sorts before the text (<0), matches it (0) or sorts after it (>0): the first
// matching row, or the probe where the search stops when none matches. high is left at the
// upper end of the last range searched (where the next keystroke's search may end).
template <typename Compare>
int BisectRows(int low, int& high, Compare compare) {
    int mid = low + (high - low) / 2;
    do {
        const int c = compare(mid);
        if (c > 0) {
            high = mid;
            mid = low + (mid - low) / 2;
        } else if (c < 0) {
            low = mid;
            mid = mid + (high - mid + 1) / 2;
        } else {
            // The first matching row. Matching rows stand together in a sorted list and every
            // row before low sorts before the text unless low matches too, so the first row of
            // the run is the first row up to mid that does not sort before the text; a
            // bisection finds it where a walk row by row would take thousands of steps.
            int first = 0, last = mid;
            while (first < last) {
                const int m = first + (last - first) / 2;
                if (compare(m) < 0)
                    first = m + 1;
                else
                    last = m;
            }
            return first;
        }
    } while (high - low >= 2);
    return mid;
}

}  // namespace lexi
