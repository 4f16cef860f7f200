#include "model.h"

#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>

#include "ports.h"
#include "text.h"

namespace lexi {

GlossaryLists& Lists() {
    static GlossaryLists* lists = new GlossaryLists;  // lives as long as the program
    return *lists;
}

namespace {
qsizetype Utf8Characters(QByteArrayView b) {
    qsizetype n = 0;
    for (const char c : b) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool StartsWithLetterOrDigit(QByteArrayView b) {
    const QString first = QString::fromUtf8(b.first(qMin<qsizetype>(4, b.size())));
    if (first.isEmpty()) return false;
    const char32_t code = first[0].isHighSurrogate() && first.size() > 1 && first[1].isLowSurrogate()
                              ? QChar::surrogateToUcs4(first[0], first[1])
                              : char32_t(first[0].unicode());
    return QChar::isLetterOrNumber(code);
}
}  // namespace

void ExtractAcronyms(const GlossaryText& text, QVector<AcronymRef>& target, int item) {
    ExtractAcronyms(text, target, item, gMaxAcronymLen);
}

void ExtractAcronyms(const GlossaryText& text, QVector<AcronymRef>& target, int item, int maxLength) {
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
        // Characters, not bytes, in a UTF-8 text: a character beyond the Basic Multilingual
        // Plane counts as one.
        const qsizetype len = text.utf8() ? Utf8Characters(bytes.sliced(b, e - b)) : e - b;
        if (len > 0 && (len <= maxLength || len == kHolyGrail.size())) {
            auto upperAt = [&](qsizetype i) {
                return collation.upperByte[static_cast<unsigned char>(bytes[i])];
            };
            bool holyGrail = len == kHolyGrail.size() && e - b == len;
            for (qsizetype i = 0; holyGrail && i < len; ++i)
                holyGrail = upperAt(b + i) == std::uint8_t(kHolyGrail[i]);
            const std::uint8_t c = upperAt(b);
            // An acronym begins with a hyphen, a digit or a letter: of A to Z in a Windows-1252
            // text, of any script in a UTF-8 one.
            const bool starts = c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                (text.utf8() && c >= 0x80 && StartsWithLetterOrDigit(bytes.sliced(b, e - b)));
            // The acronym is the bytes of the text itself, listed in capitals.
            if ((len <= maxLength || holyGrail) && starts)
                target.push_back(AcronymRef{text.slice(b, e - b, true, true), item});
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

namespace {

// The buffers the items' texts lie in, each once: the data file's, and those of items
// edited since it was read.
QVector<GlossaryText::Buffer> ItemBuffers() {
    QVector<GlossaryText::Buffer> out;
    QSet<const QByteArray*> seen;
    for (const GlossaryItem& item : gItems)
        for (const GlossaryText* t : {&item.termText(), &item.definitionText()}) {
            const GlossaryText::Buffer& b = t->buffer();
            if (!b || (!out.isEmpty() && out.last() == b) || seen.contains(b.get())) continue;
            seen.insert(b.get());
            out.push_back(b);
        }
    return out;
}

// gTermRows from the rows of listTerms (no row marked), and each item's row.
void takeRowsFromTermsList() {
    const SortedList& terms = Lists().listTerms;
    const int rows = terms.count();
    gTermRows = QVector<RowInfo>(rows);
    for (int r = 0; r < rows; ++r) {
        const int v = terms.itemData(r);
        gTermRows[r].item = v < 0 ? -v : v;
        if (v > 0 && v < gItems.size()) gItems[v].row = r;
    }
}

// The acronym list is shown only when it has rows; without it the terms list takes its place.
void layOutAcronymArea() {
    if (ListsLayout* layout = listsLayout()) {
        if (Lists().listAcronym.count() > 0) {
            layout->setAcronymAreaShown(true);
            layout->setTermsListWidth(gTermsWidth);
        } else {
            layout->setAcronymAreaShown(false);
            layout->setTermsListWidth(layout->definitionsPanelWidth());
        }
    }
}

}  // namespace

PreparedLists PrepareTermRows(const QVector<GlossaryItem>& items, bool countCrossReferences) {
    const int n = int(items.size()) - 1;
    PreparedLists out;
    out.xRef.reserve(n);
    for (int i = 1; i <= n; ++i) out.xRef.push_back(SortedList::makeEntry(items[i].termText(), i));
    SortedList::sortEntries(out.xRef, &out.xRefHeads);
    if (countCrossReferences)
        for (int i = 1; i <= n; ++i)
            out.crossReferences += CountCrossReferences(items[i].definitionText().bytes());
    return out;
}

AcronymRows PrepareAcronymRows(const QVector<AcronymRef>& termAcronyms,
                               const QVector<AcronymRef>& defAcronyms, unsigned listBits) {
    const bool termShown = listBits & 1, termMelded = listBits & 2;
    const bool defShown = listBits & 4, defMelded = listBits & 16;
    // Among tying texts the acronyms taken from terms come before those taken from
    // definitions, each in item order: one stable sort of the two runs one after the other
    // gives that order. Melded acronyms carry their item as a negative number.
    auto rows = [](const QVector<AcronymRef>* first, const QVector<AcronymRef>* second, bool melded) {
        QVector<SortedList::Entry> out;
        out.reserve((first ? first->size() : 0) + (second ? second->size() : 0));
        for (const QVector<AcronymRef>* from : {first, second})
            if (from)
                for (qsizetype k = 1; k < from->size(); ++k)
                    out.push_back(
                        SortedList::makeEntry((*from)[k].text, melded ? -(*from)[k].item : (*from)[k].item));
        SortedList::sortEntries(out);
        return out;
    };
    AcronymRows out;
    out.melded = rows(termShown && termMelded ? &termAcronyms : nullptr,
                      defShown && defMelded ? &defAcronyms : nullptr, true);
    out.listed = rows(termShown && !termMelded ? &termAcronyms : nullptr,
                      defShown && !defMelded ? &defAcronyms : nullptr, false);
    return out;
}

void JoinRows(PreparedLists& lists, const AcronymRows& acronyms) {
    // listXRef holds the terms alone, listTerms with the melded acronyms merged in: each
    // acronym lands after the terms whose text it ties with.
    lists.terms = SortedList::mergeEntries(lists.xRef, acronyms.melded);
    lists.acronyms = acronyms.listed;
}

namespace {
PreparedLists PrepareLists(const QVector<GlossaryItem>& items, const QVector<AcronymRef>& termAcronyms,
                           const QVector<AcronymRef>& defAcronyms, unsigned listBits) {
    PreparedLists out = PrepareTermRows(items);
    JoinRows(out, PrepareAcronymRows(termAcronyms, defAcronyms, listBits));
    return out;
}
}  // namespace

void InstallLists(PreparedLists prepared, bool markBookmarks) {
    GlossaryLists& L = Lists();
    // The rows point into the items' buffers: each list keeps them.
    const QVector<GlossaryText::Buffer> owners = ItemBuffers();
    L.listXRef.mergeSorted(prepared.xRef, owners, std::move(prepared.xRefHeads));
    L.listTerms.mergeSorted(prepared.terms, owners);
    L.listAcronym.mergeSorted(prepared.acronyms, owners);

    const int rows = L.listTerms.count();
    takeRowsFromTermsList();
    if (markBookmarks) {
        // The bookmarks come from a file: only those that name a row of this list are kept.
        gBookmarks = BookmarksOnRows(gBookmarks, rows);
        if (gIniExists)
            for (int k = 1; k < gBookmarks.size(); ++k) gTermRows[gBookmarks[k]].marked = true;
    }

    layOutAcronymArea();

    gStats.terms = int(gItems.size()) - 1;
    gStats.xRefs = prepared.crossReferences;
    gStats.acronyms = int(gTermAcronyms.size() - 1 + gDefAcronyms.size() - 1);
}

void FillLists(bool markBookmarks) {
    if (gListsBusy) return;
    InstallLists(PrepareLists(gItems, gTermAcronyms, gDefAcronyms, gPrefs[0][0]), markBookmarks);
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

namespace {

// Where the rows of one item go. Among rows whose texts tie, a rebuild puts the terms first,
// then the acronyms taken from terms, then those taken from definitions, each in item order
// (and in their order within the item): the order of the runs it merges, each sorted stably
// from item order. A row is placed by that rank among the rows it ties with.
enum RowClass { kTermRow = 0, kTermAcronymRow = 1, kDefinitionAcronymRow = 2 };

// What each list holds, by the preference bits: the rows of item i carry i, or -i for the
// acronyms melded into listTerms.
struct ListPlan {
    bool termAcronymsShown = false, termAcronymsMelded = false;
    bool defAcronymsShown = false, defAcronymsMelded = false;
};

ListPlan CurrentPlan() {
    const unsigned b0 = gPrefs[0][0];
    ListPlan p;
    p.termAcronymsShown = b0 & 1;
    p.termAcronymsMelded = b0 & 2;
    p.defAcronymsShown = b0 & 4;
    p.defAcronymsMelded = b0 & 16;
    return p;
}

// The first entry of item and the one after its last in a list of acronyms in item order.
std::pair<qsizetype, qsizetype> AcronymsOfItem(const QVector<AcronymRef>& list, int item) {
    auto byItem = [](const AcronymRef& a, int i) { return a.item < i; };
    const auto first = std::lower_bound(list.begin() + 1, list.end(), item, byItem);
    auto last = first;
    while (last != list.end() && last->item == item) ++last;
    return {first - list.begin(), last - list.begin()};
}

// How many acronyms of item in list tie with text.
int TiesInItem(const QVector<AcronymRef>& list, int item, const GlossaryText& text) {
    const auto [first, last] = AcronymsOfItem(list, item);
    int n = 0;
    for (qsizetype k = first; k < last; ++k)
        if (CompareTexts(list[k].text, text) == 0) ++n;
    return n;
}

// The row of list where a row of class rowClass of item, whose text is text, goes: after every
// row it ties with that ranks before it. Rows of one item and class with tying texts cannot be
// told apart, so their order among themselves does not matter. sign is -1 for rows melded into
// listTerms.
int InsertionRow(const SortedList& list, const GlossaryText& text, RowClass rowClass, int item,
                 bool termsList, const ListPlan& plan) {
    const auto [lo, hi] = list.equalRange(text);
    int before = 0;
    QVector<int> acronymItems;
    for (int r = lo; r < hi; ++r) {
        const int v = list.itemData(r);
        const bool isTerm = termsList ? v > 0 : false;
        if (isTerm) {
            if (rowClass > kTermRow || v < item) ++before;
        } else {
            acronymItems.push_back(v < 0 ? -v : v);
        }
    }
    if (acronymItems.isEmpty()) return lo + before;
    std::sort(acronymItems.begin(), acronymItems.end());
    acronymItems.erase(std::unique(acronymItems.begin(), acronymItems.end()), acronymItems.end());
    // Which acronyms are rows of this list.
    const bool termAcronymsHere =
        plan.termAcronymsShown && (termsList ? plan.termAcronymsMelded : !plan.termAcronymsMelded);
    const bool defAcronymsHere =
        plan.defAcronymsShown && (termsList ? plan.defAcronymsMelded : !plan.defAcronymsMelded);
    auto ranksBefore = [&](RowClass c, int j) { return c < rowClass || (c == rowClass && j < item); };
    for (const int j : acronymItems) {
        if (termAcronymsHere && ranksBefore(kTermAcronymRow, j)) before += TiesInItem(gTermAcronyms, j, text);
        if (defAcronymsHere && ranksBefore(kDefinitionAcronymRow, j))
            before += TiesInItem(gDefAcronyms, j, text);
    }
    return lo + before;
}

// Takes out one row of list whose text ties with text and whose number is data.
void RemoveRow(SortedList& list, const GlossaryText& text, int data) {
    const auto [lo, hi] = list.equalRange(text);
    for (int r = lo; r < hi; ++r)
        if (list.itemData(r) == data) {
            list.removeAt(r);
            return;
        }
}

// The rows of one item's term and acronyms, taken out of the lists or put in.
void RemoveItemRows(int item, const GlossaryText& term, const QVector<AcronymRef>& termAcronyms,
                    const QVector<AcronymRef>& defAcronyms, const ListPlan& plan) {
    GlossaryLists& L = Lists();
    RemoveRow(L.listXRef, term, item);
    RemoveRow(L.listTerms, term, item);
    if (plan.termAcronymsShown)
        for (const AcronymRef& a : termAcronyms)
            RemoveRow(plan.termAcronymsMelded ? L.listTerms : L.listAcronym, a.text,
                      plan.termAcronymsMelded ? -item : item);
    if (plan.defAcronymsShown)
        for (const AcronymRef& a : defAcronyms)
            RemoveRow(plan.defAcronymsMelded ? L.listTerms : L.listAcronym, a.text,
                      plan.defAcronymsMelded ? -item : item);
}

void InsertItemRows(int item, const GlossaryText& term, const QVector<AcronymRef>& termAcronyms,
                    const QVector<AcronymRef>& defAcronyms, const ListPlan& plan) {
    GlossaryLists& L = Lists();
    L.listXRef.insertAt(InsertionRow(L.listXRef, term, kTermRow, item, true, plan), term, item);
    L.listTerms.insertAt(InsertionRow(L.listTerms, term, kTermRow, item, true, plan), term, item);
    auto insertAcronyms = [&](const QVector<AcronymRef>& acronyms, RowClass c, bool melded) {
        SortedList& list = melded ? L.listTerms : L.listAcronym;
        for (const AcronymRef& a : acronyms)
            list.insertAt(InsertionRow(list, a.text, c, item, melded, plan), a.text, melded ? -item : item);
    };
    if (plan.termAcronymsShown) insertAcronyms(termAcronyms, kTermAcronymRow, plan.termAcronymsMelded);
    if (plan.defAcronymsShown) insertAcronyms(defAcronyms, kDefinitionAcronymRow, plan.defAcronymsMelded);
}

// The acronyms of item taken out of a list in item order; returned.
QVector<AcronymRef> TakeAcronyms(QVector<AcronymRef>& list, int item) {
    const auto [first, last] = AcronymsOfItem(list, item);
    QVector<AcronymRef> taken(list.begin() + first, list.begin() + last);
    list.remove(first, last - first);
    return taken;
}

// The acronyms of item put in a list in item order, before the acronyms of later items.
void PutAcronyms(QVector<AcronymRef>& list, int item, const QVector<AcronymRef>& acronyms) {
    const qsizetype at = AcronymsOfItem(list, item).first;
    list.insert(at, acronyms.size(), AcronymRef{});
    std::copy(acronyms.begin(), acronyms.end(), list.begin() + at);
}

}  // namespace

void UpdateListsAfterChange(ItemChange change, int item, const GlossaryItem& before) {
    // While the lists are held busy a rebuild leaves them empty; so does this.
    if (gListsBusy) {
        RebuildLists(OnRebuild::CloseEditor);
        return;
    }
    if (EditorPort* open = editorWindow()) open->closeEditor();
    const ListPlan plan = CurrentPlan();
    GlossaryLists& L = Lists();

    if (change != ItemChange::Composed) {
        const QVector<AcronymRef> oldTerm = TakeAcronyms(gTermAcronyms, item);
        const QVector<AcronymRef> oldDef = TakeAcronyms(gDefAcronyms, item);
        RemoveItemRows(item, before.termText(), oldTerm, oldDef, plan);
        gStats.xRefs -= CountCrossReferences(before.definitionText().bytes());
    }
    if (change == ItemChange::Deleted) {
        // The items after the deleted one moved up by one.
        auto shift = [item](std::int32_t v) { return v > item ? v - 1 : v < -item ? v + 1 : v; };
        L.listTerms.mapData(shift);
        L.listAcronym.mapData(shift);
        L.listXRef.mapData(shift);
        for (QVector<AcronymRef>* list : {&gTermAcronyms, &gDefAcronyms})
            for (AcronymRef& a : *list)
                if (a.item > item) --a.item;
    } else {
        const GlossaryItem& now = gItems[item];
        QVector<AcronymRef> newTerm, newDef;
        {
            const QScopedValueRollback listsBusy(gListsBusy, true);
            ExtractAcronyms(now.termText(), newTerm, item);
            ExtractAcronyms(now.definitionText(), newDef, item);
        }
        PutAcronyms(gTermAcronyms, item, newTerm);
        PutAcronyms(gDefAcronyms, item, newDef);
        InsertItemRows(item, now.termText(), newTerm, newDef, plan);
        gStats.xRefs += CountCrossReferences(now.definitionText().bytes());
    }
    takeRowsFromTermsList();
    layOutAcronymArea();
    gStats.terms = int(gItems.size()) - 1;
    gStats.acronyms = int(gTermAcronyms.size() - 1 + gDefAcronyms.size() - 1);
}

}  // namespace lexi
