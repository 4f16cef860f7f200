#pragma once
// What the term editor decides and changes in the glossary's items, without a window: the item
// that the six fields make (or why they make none), whether another item has the same term,
// and the changes of Accept (revise, compose) and Delete to gItems. The editor asks the owner
// its questions and shows the answers; the lists are rebuilt after each change.

#include <QString>
#include <QStringView>
#include <QVector>
#include <array>
#include <optional>

#include "fieldrules.h"
#include "state.h"

namespace lexi {

// An item as the editor's fields make it.
struct ItemDraft {
    QString term;    // trimmed
    QString stored;  // the definition with its cross-references in single braces
};

enum class DraftRefusal {
    None,
    TermMissing,        // the term holds blanks only
    DefinitionMissing,  // the definition holds blanks only
    FieldProblem,       // a field holds what the file cannot keep (problem says which)
};

struct DraftCheck {
    DraftRefusal refusal = DraftRefusal::None;
    std::optional<FieldProblem> problem;  // with FieldProblem
    ItemDraft draft;                      // with None
};

// The item of the fields (term, definition, cross-references 1 to 4), or the first reason in
// that order why they make none.
DraftCheck DraftFromFields(const std::array<QString, kFieldCount>& fields);

// "CANNOT ACCEPT: " kind " IS MISSING."
QString MissingFieldText(const QString& kind);

// The term as the lists compare it: trimmed and in capitals.
QString TermKey(QStringView term);

// Another item than ownItem (0 when composing) has the term, letter case aside, in the lists
// as they stand. Searches and cross-references reach only the first of equal terms.
bool TermTakenByAnotherItem(QStringView term, int ownItem);

// A revision that changes the term, letter case aside, may leave cross-references to it
// finding another term: the owner is asked.
bool RevisionChangesTerm(const GlossaryItem& item, QStringView term);

// The glossary holds as many items as it can: nothing can be composed.
bool GlossaryIsFull(const QVector<GlossaryItem>& items);

// The changes. items is gItems (element 0 holds nothing); item an index of an item in it.
void ReviseItem(QVector<GlossaryItem>& items, int item, const ItemDraft& draft);
// Returns the new item's index.
int ComposeItem(QVector<GlossaryItem>& items, const ItemDraft& draft);
void DeleteItem(QVector<GlossaryItem>& items, int item);
// The row of the terms list selected after the item of row was deleted: the one above it.
int RowAfterDeleting(int row);

}  // namespace lexi
