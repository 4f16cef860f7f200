#include "xrefcheck.h"

#include <QSet>

#include "collation.h"
#include "gathered.h"
#include "model.h"
#include "search.h"
#include "state.h"
#include "text.h"
#include "xref.h"

namespace lexi {

namespace {

// A reference's text, as the display looks it up: its primary collation key (letters without
// case or accents), leading and trailing blanks aside.
CollationKey KeyOf(QStringView text) {
    CollationKey key;
    AppendPrimaryKey(text, key);
    return key;
}

// The rows from row on that start with key stand together, so the next row tells whether more
// than one term starts with it. A row starts with it as the display's search sees it: the
// key begins the row's own key, so "ecl" starts ÉCLAIR.
bool RowStartsWith(int row, const CollationKey& key) {
    const SortedList& list = Lists().listXRef;
    return list.validRow(row) && ComparePrimaryPrefix(list.entryText(row), key, false) == 0;
}

// A reference names its term whole when it is the term, or the term without the acronym in
// parentheses at its end: only a term that is that text itself (or that text and a blank and
// something sorting before the parenthesis) could come before it, and would rightly take the
// reference over.
bool NamesWholeTerm(int row, const CollationKey& key) {
    const SortedList& list = Lists().listXRef;
    if (ComparePrimaryPrefix(list.entryText(row), key, true) == 0) return true;
    const QString term = TrimSpaces(list.text(row));
    if (!term.endsWith(u')')) return false;
    const qsizetype open = term.lastIndexOf(QStringLiteral(" ("));
    return open > 0 && KeyOf(QStringView(term).left(open)) == key;
}

void CheckReference(int item, const QString& raw, int row, int position, QSet<QByteArray>& seen,
                    XRefCheck& out) {
    const QString text = TrimSpaces(raw);
    const CollationKey key = KeyOf(text);
    auto report = [&](XRefProblemKind kind, int landsOn) {
        out.problems.push_back({item, raw, kind, landsOn});
    };
    // The first one of a repeated reference says whatever else is wrong with it; two that the
    // display cannot tell apart ({Éclair} and {eclair}) are the same reference.
    // A text of characters the order ignores has no key, and is told apart by its text.
    const QByteArray seenKey = key.isEmpty()
                                   ? QByteArray(1, '\0') + text.toUtf8()
                                   : QByteArray(reinterpret_cast<const char*>(key.data()), key.size());
    if (seen.contains(seenKey)) {
        report(XRefProblemKind::Repeated, 0);
        return;
    }
    seen.insert(seenKey);
    const SortedList& xref = Lists().listXRef;
    const int target = row >= 0 ? xref.itemData(row) : 0;
    const int landsOn = target > 0 && target < gItems.size() ? target : 0;
    if (text.isEmpty())
        report(XRefProblemKind::Empty, landsOn);
    else if (row < 0 || !RowStartsWith(row, key))
        report(XRefProblemKind::NoMatch, landsOn);
    else if (landsOn == item)
        report(XRefProblemKind::OwnItem, landsOn);
    else if (!NamesWholeTerm(row, key) && RowStartsWith(row + 1, key))
        report(XRefProblemKind::Ambiguous, landsOn);
    if (position >= 4) report(XRefProblemKind::BeyondFour, landsOn);
}

}  // namespace

XRefCheck CheckCrossReferences() {
    XRefCheck out;
    out.items = int(gItems.size()) - 1;
    // The display's own walk over the braces: the same references, in the same order. They
    // are looked up all at once, each landing where the display's lookup lands it.
    QVector<PreparedDefinition> prepared(gItems.size());
    QStringList raws;
    for (int i = 1; i < gItems.size(); ++i) {
        prepared[i] = RemoveCrossReferences(gItems[i].definition());
        prepared[i].text.clear();
        raws << prepared[i].refs;
    }
    const QVector<int> rows = CrossReferenceRows(raws);
    qsizetype next = 0;
    for (int i = 1; i < gItems.size(); ++i) {
        const PreparedDefinition& p = prepared[i];
        out.references += int(p.refs.size()) + p.emptyRefs;
        QSet<QByteArray> seen;
        for (int k = 0; k < p.refs.size(); ++k) CheckReference(i, p.refs[k], rows[next++], k, seen, out);
        for (int k = 0; k < p.emptyRefs; ++k)
            out.problems.push_back({i, QString(), XRefProblemKind::Empty, 0});
    }
    return out;
}

QString ProblemDescription(XRefProblemKind kind) {
    switch (kind) {
        case XRefProblemKind::NoMatch:
            return QStringLiteral("no term starts with it");
        case XRefProblemKind::OwnItem:
            return QStringLiteral("lands on its own item");
        case XRefProblemKind::Ambiguous:
            return QStringLiteral("not a whole term, and starts more than one");
        case XRefProblemKind::BeyondFour:
            return QStringLiteral("fifth or later reference, no F-key reaches it");
        case XRefProblemKind::Repeated:
            return QStringLiteral("written twice in this item");
        case XRefProblemKind::Empty:
            return QStringLiteral("empty reference");
    }
    return {};
}

QString ProblemLine(const XRefProblem& p) {
    QString line = TrimSpaces(gItems[p.item].term()) + QStringLiteral(": {") + p.reference +
                   QStringLiteral("}: ") + ProblemDescription(p.kind);
    if (p.landsOn > 0) line += QStringLiteral(" (lands on ") + TrimSpaces(gItems[p.landsOn].term()) + u')';
    return line;
}

QString CheckSummary(const XRefCheck& check) {
    const int n = int(check.problems.size());
    const QString found = n == 0   ? QStringLiteral("No problem")
                          : n == 1 ? QStringLiteral("1 problem")
                                   : FormatCount(n) + QStringLiteral(" problems");
    return found + QStringLiteral(" found in ") + FormatCount(check.items) +
           (check.items == 1 ? QStringLiteral(" item and ") : QStringLiteral(" items and ")) +
           FormatCount(check.references) +
           (check.references == 1 ? QStringLiteral(" cross-reference.")
                                  : QStringLiteral(" cross-references."));
}

}  // namespace lexi
