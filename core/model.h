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
void ExtractAcronyms(const GlossaryText& text, QVector<AcronymRef>& target, int item, int maxLength);
void ExtractAllAcronyms();

// The rows of the lists for items and their acronyms, in order, made for the preference bits
// listBits (gPrefs[0][0]: which acronyms are listed and which melded), and the statistics'
// count of cross-references, made from the items and their acronyms alone so that the parts
// can run on any thread, side by side; InstallLists puts them in the lists. FillLists does
// all of it for gItems.
struct PreparedLists {
    QVector<SortedList::Entry> xRef, terms, acronyms;
    std::vector<SortedList::KeyHeads> xRefHeads;  // of xRef's rows, for the batch lookups
    int crossReferences = 0;
};
// The parts: the terms in order (with the count of cross-references), the acronyms in order,
// then the lists joined from the two.
struct AcronymRows {
    QVector<SortedList::Entry> melded, listed;
};
PreparedLists PrepareTermRows(const QVector<GlossaryItem>& items, bool countCrossReferences = true);
AcronymRows PrepareAcronymRows(const QVector<AcronymRef>& termAcronyms,
                               const QVector<AcronymRef>& defAcronyms, unsigned listBits);
void JoinRows(PreparedLists& lists, const AcronymRows& acronyms);
// The heads of the all-terms list's rows move into it.
void InstallLists(PreparedLists prepared, bool markBookmarks);
void FillLists(bool markBookmarks);

// What rebuilding the lists does to an open term editor: an accepted change closes it, as its
// rows no longer name the items it was opened on.
enum class OnRebuild { CloseEditor, KeepEditor };
void RebuildLists(OnRebuild editor);

// The lists after one accepted change to gItems, updated in place instead of rebuilt: the rows
// of the item changed are taken out and its new rows put where a rebuild would put them, so
// that every list, the acronyms, the rows and the statistics are what RebuildLists would make,
// in a fraction of the time. before is the item as it was (for a revision or a deletion: it
// is gone from gItems by then); a composed item is the last one. Closes the term editor as
// RebuildLists(OnRebuild::CloseEditor) does.
enum class ItemChange { Revised, Composed, Deleted };
void UpdateListsAfterChange(ItemChange change, int item, const GlossaryItem& before);

// Number of {..} pairs in a definition, as the statistics count them.
int CountCrossReferences(const QString& definition);
int CountCrossReferences(QByteArrayView definition);

}  // namespace lexi
