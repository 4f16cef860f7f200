#include "search.h"

#include "collation.h"
#include "model.h"
#include "text.h"

namespace lexi {

SortedList& ListOf(ListMode mode) {
    GlossaryLists& L = Lists();
    return mode == kTermsList ? L.listTerms : mode == kAcronymList ? L.listAcronym : L.listXRef;
}

QString ListPrefix(ListMode mode, int length, int row) {
    const SortedList& list = ListOf(mode);
    if (!list.validRow(row)) return {};
    // The key is the upper-cased text; leading blanks are the same in both.
    const QString key = list.key(row);
    qsizetype b = 0;
    while (b < key.size() && key[b] == u' ') ++b;
    return key.mid(b, length);
}

int FindInList(ListMode mode, ListSearchState& st, const QString& text, int compareLength, int upperBound) {
    const SortedList& list = ListOf(mode);
    if (list.count() == 0 || upperBound < 0) return 0;
    upperBound = qMin(upperBound, list.count() - 1);
    // A row matches when the text's primary key begins the row's. A compare length beyond the
    // text (a reference with spaces inside its braces) asks for a row whose key is the text's.
    const bool exact = compareLength > text.size();
    CollationKey key;
    AppendPrimaryKey(QStringView(text).left(compareLength), key);
    int low = 0;
    if (mode != kXRefList) {
        const QByteArray keyBytes(reinterpret_cast<const char*>(key.data()), key.size());
        // A longer text cannot match before the row of a text it begins with; a longer text
        // that does not begin with the previous one (a letter typed or replaced before the
        // end, or a letter that joins the one before it) may sort anywhere.
        const bool extends = compareLength > st.prevLength && QStringView(text).startsWith(st.prevText) &&
                             keyBytes.startsWith(st.prevKey);
        low = extends ? st.lo : 0;
        if (compareLength >= st.prevLength) st.hi = upperBound;
        st.prevLength = compareLength;
        st.prevText = text;
        st.prevKey = keyBytes;
    }
    auto compare = [&](int row) { return ComparePrimaryPrefix(list.entryText(row), key, exact); };
    int high = upperBound;
    low = qBound(0, low, high);
    const int mid = BisectRows(low, high, compare);
    if (mode != kXRefList) {
        st.lo = mid;
        st.hi = high;
    }
    return mid;
}

}  // namespace lexi
