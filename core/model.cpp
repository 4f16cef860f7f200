#include "model.h"

#include <QScopedValueRollback>

#include "ports.h"
#include "text.h"

namespace lexi {

GlossaryLists& Lists() {
    static GlossaryLists* lists = new GlossaryLists;  // lives as long as the program
    return *lists;
}

void ExtractAcronyms(const GlossaryText& text, QVector<AcronymRef>& target, int item) {
    static constexpr QByteArrayView kHolyGrail("HOLY GRAIL");
    const ByteCollation& collation = Collation();
    const QByteArrayView bytes = text.bytes();
    qsizetype s = 0;
    for (;;) {
        const qsizetype open = bytes.indexOf('(', s);
        if (open < 0) return;
        // The innermost pair before the first closing parenthesis: that closing one, and the
        // last opening one before it. Searching back from the closing parenthesis reads no
        // character more than twice, however deeply the pairs are nested.
        const qsizetype close = bytes.indexOf(')', open + 1);
        if (close < 0) return;  // no closing parenthesis
        const qsizetype start = bytes.lastIndexOf('(', close - 1) + 1;
        if (close == start) return;  // "()"
        qsizetype b = start, e = close;
        while (b < e && bytes[b] == ' ') ++b;
        while (e > b && bytes[e - 1] == ' ') --e;
        const qsizetype len = e - b;
        if (len > 0 && (len <= gMaxAcronymLen || len == kHolyGrail.size())) {
            auto upperAt = [&](qsizetype i) {
                return collation.upperByte[static_cast<unsigned char>(bytes[i])];
            };
            bool holyGrail = len == kHolyGrail.size();
            for (qsizetype i = 0; holyGrail && i < len; ++i)
                holyGrail = upperAt(b + i) == std::uint8_t(kHolyGrail[i]);
            const std::uint8_t c = upperAt(b);
            // The acronym is the bytes of the text itself, listed in capitals.
            if ((len <= gMaxAcronymLen || holyGrail) &&
                (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
                target.push_back(AcronymRef{text.slice(b, len).inUpperCase().withSpace(true), item});
        }
        s = close;
    }
}

void ExtractAcronyms(const QString& text, QVector<AcronymRef>& target, int item) {
    ExtractAcronyms(GlossaryText::fromText(text), target, item);
}

void ExtractAllAcronyms() {
    for (int i = 0; i < gItems.size(); ++i) ExtractAcronyms(gItems[i].termText(), gTermAcronyms, i);
    for (int i = 0; i < gItems.size(); ++i) ExtractAcronyms(gItems[i].definitionText(), gDefAcronyms, i);
}

int CountCrossReferences(QByteArrayView definition) {
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = definition.indexOf('{', from);
        if (open < 0) break;
        const qsizetype close = definition.indexOf('}', open + 1);
        if (close < 0) break;
        ++count;
        from = close + 1;
    }
    return count;
}

int CountCrossReferences(const QString& definition) {
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = definition.indexOf(u'{', from);
        if (open < 0) break;
        const qsizetype close = definition.indexOf(u'}', open + 1);
        if (close < 0) break;
        ++count;
        from = close + 1;
    }
    return count;
}

namespace {

// The saved bookmarks that name a row of a list of rows rows, in their order: a row beyond the
// list, a negative one, one that a 16-bit bookmark cannot hold, or one already bookmarked is
// dropped (kept, it would send Back and Forward to a row that is not there, or mark a row
// twice). The pointer keeps naming the bookmark it named; where that one was dropped it names
// the next one kept, as when a bookmark is unmarked, and a pointer outside the list is brought
// into 1..count (0 when no bookmark is left).
QVector<int> BookmarksOnRows(const QVector<int>& saved, int rows) {
    QVector<int> kept{0};
    if (saved.isEmpty()) return kept;
    const int pointer = saved[0];
    int newPointer = 0;
    QVector<bool> taken(qMax(0, rows), false);
    for (int k = 1; k < saved.size(); ++k) {
        const int row = saved[k];
        if (row < 0 || row >= rows || row > 32767) {
            if (k == pointer) newPointer = -int(kept.size());  // the next one kept
            continue;
        }
        if (taken[row]) {
            if (k == pointer) newPointer = int(kept.indexOf(row, 1));
            continue;
        }
        taken[row] = true;
        kept.push_back(row);
        if (k == pointer) newPointer = int(kept.size()) - 1;
    }
    const int count = int(kept.size()) - 1;
    if (count == 0) return kept;
    if (newPointer < 0)
        newPointer = qMin(-newPointer, count);
    else if (newPointer == 0)
        newPointer = qBound(1, pointer, count);
    kept[0] = newPointer;
    return kept;
}

}  // namespace

void FillLists(bool markBookmarks) {
    if (gListsBusy) return;
    GlossaryLists& L = Lists();
    using Entries = QVector<SortedList::Entry>;
    const int n = int(gItems.size()) - 1;
    // The terms are put in order once; listXRef holds them alone, listTerms with the melded
    // acronyms merged in. Merging the sorted runs in the order terms, term acronyms,
    // definition acronyms gives exactly the rows that adding them one by one would: each
    // entry lands after the entries whose text it ties with, so an acronym taken from a
    // definition comes after an equal one taken from a term.
    Entries terms;
    terms.reserve(n);
    for (int i = 1; i <= n; ++i) terms.push_back(SortedList::makeEntry(gItems[i].termText(), i));
    SortedList::sortEntries(terms);

    const unsigned b0 = gPrefs[0][0];
    auto acronyms = [](const QVector<AcronymRef>& from, bool negate) {
        Entries out;
        out.reserve(from.size());
        for (int k = 1; k < from.size(); ++k)
            out.push_back(SortedList::makeEntry(from[k].text, negate ? -from[k].item : from[k].item));
        SortedList::sortEntries(out);
        return out;
    };
    const Entries termAcr = (b0 & 1) ? acronyms(gTermAcronyms, b0 & 2) : Entries();
    const Entries defAcr = (b0 & 4) ? acronyms(gDefAcronyms, b0 & 16) : Entries();
    Entries melded, listed;
    if (b0 & 2)
        melded = termAcr;
    else
        listed = termAcr;
    if (b0 & 16)
        melded = SortedList::mergeEntries(melded, defAcr);
    else
        listed = SortedList::mergeEntries(listed, defAcr);

    L.listXRef.mergeSorted(terms);
    L.listTerms.mergeSorted(SortedList::mergeEntries(terms, melded));
    L.listAcronym.mergeSorted(listed);

    const int rows = L.listTerms.count();
    gTermRows = QVector<RowInfo>(rows);
    for (int r = 0; r < rows; ++r) {
        const int v = L.listTerms.itemData(r);
        gTermRows[r].item = v < 0 ? -v : v;
        if (v > 0 && v < gItems.size()) gItems[v].row = r;
    }
    if (markBookmarks) {
        // The bookmarks come from a file: only those that name a row of this list are kept.
        gBookmarks = BookmarksOnRows(gBookmarks, rows);
        if (gIniExists)
            for (int k = 1; k < gBookmarks.size(); ++k) gTermRows[gBookmarks[k]].marked = true;
    }

    if (ListsLayout* layout = listsLayout()) {
        if (L.listAcronym.count() > 0) {
            layout->setAcronymAreaShown(true);
            layout->setTermsListWidth(gTermsWidth);
        } else {
            layout->setAcronymAreaShown(false);
            layout->setTermsListWidth(layout->definitionsPanelWidth());
        }
    }

    gStats.terms = n;
    gStats.xRefs = 0;
    for (int i = 1; i <= n; ++i) gStats.xRefs += CountCrossReferences(gItems[i].definitionText().bytes());
    gStats.acronyms = int(gTermAcronyms.size() - 1 + gDefAcronyms.size() - 1);
}

void RebuildLists(OnRebuild editor) {
    gDefAcronyms.resize(1);
    gTermAcronyms.resize(1);
    gTermRows.resize(1);
    Lists().listAcronym.clear();
    {
        const QScopedValueRollback listsBusy(gListsBusy, true);
        ExtractAllAcronyms();
    }
    if (editor == OnRebuild::CloseEditor)
        if (EditorPort* open = editorWindow()) open->closeEditor();
    Lists().listTerms.clear();
    Lists().listXRef.clear();
    FillLists(false);
}

}  // namespace lexi
