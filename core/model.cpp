#include "model.h"

#include "ports.h"
#include "text.h"

namespace lexi {

GlossaryLists& Lists() {
    static GlossaryLists* lists = new GlossaryLists;  // lives as long as the program
    return *lists;
}

void ExtractAcronyms(const QString& text, QVector<AcronymRef>& target, int item) {
    static const QString kHolyGrail = QStringLiteral("HOLY GRAIL");
    qsizetype s = 0;
    for (;;) {
        qsizetype open = text.indexOf(u'(', s);
        if (open < 0) return;
        qsizetype close = -1, start = -1;
        // The innermost pair before the first closing parenthesis.
        while (open >= 0) {
            start = open + 1;
            open = -1;
            close = text.indexOf(u')', start);
            if (close > start) {
                open = text.indexOf(u'(', start);
                if (open > close) open = -1;
            }
        }
        if (close <= start) return;  // no closing parenthesis, or "()"
        // The length is known before anything is copied: most bracketed remarks are too long.
        qsizetype b = start, e = close;
        while (b < e && text[b] == u' ') ++b;
        while (e > b && text[e - 1] == u' ') --e;
        const qsizetype len = e - b;
        if (len > 0 && (len <= gMaxAcronymLen || len == kHolyGrail.size())) {
            const QString a = FoldUpper(QStringView(text).mid(b, len));
            const QChar c = a[0];
            if ((len <= gMaxAcronymLen || a == kHolyGrail) &&
                (c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
                target.push_back(AcronymRef{QStringLiteral(" ") + a, item});
        }
        s = close;
    }
}

void ExtractAllAcronyms() {
    for (int i = 0; i < gItems.size(); ++i) ExtractAcronyms(gItems[i].Term, gTermAcronyms, i);
    for (int i = 0; i < gItems.size(); ++i) ExtractAcronyms(gItems[i].Definition, gDefAcronyms, i);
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
    for (int i = 1; i <= n; ++i) terms.push_back(SortedList::makeEntry(gItems[i].Term, i));
    SortedList::sortEntries(terms);

    const unsigned b0 = gPrefs[0][0];
    auto acronyms = [](const QVector<AcronymRef>& from, bool negate) {
        Entries out;
        out.reserve(from.size());
        for (int k = 1; k < from.size(); ++k)
            out.push_back(SortedList::makeEntry(from[k].Text, negate ? -from[k].Item : from[k].Item));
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
        gTermRows[r].Item = v < 0 ? -v : v;
        if (v > 0 && v < gItems.size()) gItems[v].Row = r;
    }
    if (gIniExists && markBookmarks) {
        for (int k = 1; k < gBookmarks.size(); ++k)
            if (gBookmarks[k] >= 0 && gBookmarks[k] < rows) gTermRows[gBookmarks[k]].Marked = true;
    }

    if (MainWindowPort* w = mainWindow()) {
        if (L.listAcronym.count() > 0) {
            w->setAcronymAreaShown(true);
            w->setTermsListWidth(gTermsWidth);
        } else {
            w->setAcronymAreaShown(false);
            w->setTermsListWidth(w->definitionsPanelWidth());
        }
    }

    gStats.Terms = n;
    gStats.XRefs = 0;
    for (int i = 1; i <= n; ++i) gStats.XRefs += CountCrossReferences(gItems[i].Definition);
    gStats.Acronyms = int(gTermAcronyms.size() - 1 + gDefAcronyms.size() - 1);
}

void RebuildLists(int keepEditor) {
    gDefAcronyms.resize(1);
    gTermAcronyms.resize(1);
    gTermRows.resize(1);
    Lists().listAcronym.clear();
    gListsBusy = true;
    ExtractAllAcronyms();
    gListsBusy = false;
    (void)keepEditor;  // the term editor closes itself when keepEditor is 0 (editing windows)
    Lists().listTerms.clear();
    Lists().listXRef.clear();
    FillLists(false);
}

}  // namespace lexi
