#include "itemchanges.h"

#include "collation.h"
#include "model.h"
#include "search.h"
#include "sortedlist.h"
#include "text.h"
#include "xref.h"

namespace lexi {

DraftCheck DraftFromFields(const std::array<QString, kFieldCount>& fields) {
    DraftCheck out;
    const QString term = TrimSpaces(fields[kTermField]);
    if (term.isEmpty()) {
        out.refusal = DraftRefusal::TermMissing;
        return out;
    }
    if (TrimSpaces(fields[kDefinitionField]).isEmpty()) {
        out.refusal = DraftRefusal::DefinitionMissing;
        return out;
    }
    if ((out.problem = CheckFieldsForAccept(fields))) {
        out.refusal = DraftRefusal::FieldProblem;
        return out;
    }
    QStringList xrefs;
    for (int n = kFirstXRefField; n < kFieldCount; ++n) xrefs << fields[n];
    out.draft = ItemDraft{term, ComposeStoredDefinition(fields[kDefinitionField], xrefs)};
    return out;
}

QString MissingFieldText(const QString& kind) {
    return QStringLiteral("CANNOT ACCEPT: ") + kind + QStringLiteral(" IS MISSING.");
}

QString TermKey(QStringView term) { return FoldUpper(TrimSpaces(term)); }

bool TermTakenByAnotherItem(QStringView term, int ownItem) {
    const QString key = FoldUpper(term);
    const SortedList& xref = Lists().listXRef;
    if (xref.count() == 0) return false;
    ListSearchState state;
    int row = FindInList(kXRefList, state, key, int(key.size()), xref.count() - 1);
    // Terms that collate alike (equal but for accents, say) come first among the terms that
    // begin with the same text; an equal term is among them.
    for (; xref.validRow(row); ++row) {
        const QString k = xref.key(row);
        qsizetype b = 0;
        while (b < k.size() && k[b] == u' ') ++b;
        if (QStringView(k).mid(b) != key) {
            if (ComparePrimary(xref.entryText(row), GlossaryText::fromText(key)) != 0) return false;
            continue;
        }
        if (ownItem == 0 || xref.itemData(row) != ownItem) return true;
    }
    return false;
}

bool RevisionChangesTerm(const GlossaryItem& item, QStringView term) {
    return TermKey(item.term()) != FoldUpper(term);
}

bool GlossaryIsFull(const QVector<GlossaryItem>& items) { return items.size() - 1 >= kMaxItems; }

void ReviseItem(QVector<GlossaryItem>& items, int item, const ItemDraft& draft) {
    items[item].setTerm(QString(u' ' + draft.term));
    items[item].setDefinition(draft.stored);
}

int ComposeItem(QVector<GlossaryItem>& items, const ItemDraft& draft) {
    items.push_back(GlossaryItem(draft.stored, QString(u' ' + draft.term)));
    return int(items.size()) - 1;
}

void DeleteItem(QVector<GlossaryItem>& items, int item) { items.remove(item); }

int RowAfterDeleting(int row) { return row > 0 ? row - 1 : 0; }

}  // namespace lexi
