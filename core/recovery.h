#pragma once
// The journal of the pending revisions as the program keeps it (core/journal.h holds the file
// itself): one writer from the moment edit mode begins with nothing pending until the
// revisions are saved or discarded, every accepted change recorded before it is made, and the
// offer of a journal found when a glossary is opened.

#include <QString>

#include "itemchanges.h"
#include "journal.h"

namespace lexi {

// Edit mode begins. With nothing pending, the journal of this run of revisions is kept from
// now on, naming the data file as it is now; with revisions pending, the journal kept for
// them goes on. No journal is kept for a data file that cannot be read, nor while the program
// runs for reading only.
void StartJournal(const QString& dataFile);

// Whether a journal is kept for the pending revisions.
bool JournalKept();

// Records an accepted change in the journal, synced, before it is made in the items. Empty
// when it is recorded, or when no journal is kept; otherwise the message that refuses the
// change, which must then not be made.
QString RecordAcceptedChange(const JournalEntry& entry);

// The term editor's changes to items (gItems), each recorded by RecordAcceptedChange before
// it is made (core/itemchanges.h makes them). Empty when the change is made; otherwise the
// refusal, and items are as they were. *added is the composed item's index.
QString AcceptRevision(QVector<GlossaryItem>& items, int item, const ItemDraft& draft);
QString AcceptComposition(QVector<GlossaryItem>& items, const ItemDraft& draft, int* added);
QString AcceptDeletion(QVector<GlossaryItem>& items, int item);

// The pending revisions were saved to the data file, or the owner discarded them: the journal
// goes. A failed save must not come here.
void EndJournal(const QString& dataFile);

// The revisions in memory went without being saved or discarded (another glossary is loaded):
// the journal is no longer appended to, and stays on the disk.
void DropJournalWriter();

// After the items of dataFile were read, before the lists are filled: a journal found for it
// is offered to the owner (the question titled with title). Yes applies its edits to gItems
// and leaves them pending, the journal going on; No, a damaged journal or one of a data file
// that changed since is kept aside under a name of its own, and the owner told where. A
// journal with nothing to recover goes quietly. Read-only, a journal is left as it is.
void OfferJournal(const QString& dataFile, const QString& title);

// The recovery question's text for count edits, the first made at time (local time).
QString RecoveryQuestion(int count, const QDateTime& time);

}  // namespace lexi
