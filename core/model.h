#pragma once
// The in-memory glossary and the lists built from it.

#include <QString>
#include <QVector>

#include "sortedlist.h"
#include "state.h"

namespace lexi {

// The sorted lists of the main window: the window shows them, the core fills them.
struct GlossaryLists {
    SortedList listTerms;
    SortedList listAcronym;
    SortedList listXRef;
    SortedList listXRefKeys;
    SortedList lstGathered;
};
GlossaryLists& Lists();

// The acronyms of a term or a definition: the text in the innermost parentheses when it is short
// enough and begins with a letter, a digit or a hyphen, appended to target for item.
void ExtractAcronyms(const GlossaryText& text, QVector<AcronymRef>& target, int item);
void ExtractAcronyms(const QString& text, QVector<AcronymRef>& target, int item);
void ExtractAllAcronyms();
void FillLists(bool markBookmarks);

// What rebuilding the lists does to an open term editor: an accepted change closes it, as its
// rows no longer name the items it was opened on.
enum class OnRebuild { CloseEditor, KeepEditor };
void RebuildLists(OnRebuild editor);

// Number of {..} pairs in a definition, as the statistics count them.
int CountCrossReferences(const QString& definition);
int CountCrossReferences(QByteArrayView definition);

}  // namespace lexi
