#pragma once
// The journal of accepted edits. While revisions are pending, every accepted change is
// appended to a file beside the data file and synced before the Accept returns, so that a
// crash, a kill or a power cut loses no accepted edit: the next start finds the journal and
// can apply its entries again. An entry names the items it changes by their term and
// definition, never by a row, and carries its length and a checksum, so that an entry torn by
// a power cut in the middle of its write is recognised and dropped whole.
//
// The file format is described in docs/ARCHITECTURE.md ("The journal of accepted edits").

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

#include "state.h"

namespace lexi {

// ---- Names ----

// The journal of a data file: its name with the last character of the extension replaced by
// "J" ("KORMATEX.TXT" gives "KORMATEX.TXJ"), "NAME.J" for a name without an extension. An
// extension that ends in "J" already takes "!" instead, so the journal is never the data
// file itself. Empty when dataFile is not a usable name.
QString JournalFileName(const QString& dataFile);

// The names a journal is kept aside under, in the order they are tried: the data file's name
// with the extension's last character replaced by "K" ("KORMATEX.TXK"; "~" when the extension
// ends in "K"), then the same with the name before the dot cut so that a number 1, 2, ...
// fits into its eight characters ("KORMATE1.TXK", ..., "KORMAT10.TXK"). The nth of them
// (n = 0 is the first); every one is an upper-case 8.3 name.
QString KeptJournalName(const QString& dataFile, int n);

// ---- Hash ----

// 64-bit FNV-1a, the hash of the data file's bytes and the checksum of every entry. It is
// not meant to stand up to an attacker, only to notice a changed file or damaged bytes; it is
// the fastest of the hashes measured for the data file (see bench/README.md).
std::uint64_t Fnv1a64(QByteArrayView bytes);

// ---- Entries ----

// An item's two fields as they are in memory: term with its leading space.
struct JournalText {
    QString term;
    QString definition;
    bool operator==(const JournalText&) const = default;
};

// One item's change. before: the item as it was (none for an item added at the end). after:
// as it became (none for an item removed). slot: the item's index when the change was made.
// The item is found by its term and definition; slot only chooses among identical items, so
// that applying the entries again puts the items in the order the session had.
struct JournalChange {
    int slot = 0;
    std::optional<JournalText> before;
    std::optional<JournalText> after;
    bool operator==(const JournalChange&) const = default;
};

enum class JournalKind : std::uint8_t {
    Revise = 1,   // one change, with before and after
    Compose = 2,  // one change, after only: the item added at the end
    Delete = 3,   // one change, before only
    Batch = 4,    // any number of changes, in order: an import, a conversion
};

struct JournalEntry {
    JournalKind kind = JournalKind::Revise;
    qint64 time = 0;  // when it was accepted: milliseconds since 1970-01-01 UTC
    QVector<JournalChange> changes;
    bool operator==(const JournalEntry&) const = default;
};

// The entries of the term editor's changes, made from the items as they are before the
// change (item is an index into items) and timed now.
JournalEntry ReviseEntry(const QVector<GlossaryItem>& items, int item, const QString& term,
                         const QString& definition);
JournalEntry ComposeEntry(const QVector<GlossaryItem>& items, const QString& term, const QString& definition);
JournalEntry DeleteEntry(const QVector<GlossaryItem>& items, int item);
// A batch that turns the items before into the items after: the items that differ in the
// same slot are revised, extra items after are added, extra items before are removed from the
// end. An import (items replaced in place and added at the end) gives just its own changes.
// Nullopt when nothing differs.
std::optional<JournalEntry> BatchEntry(const QVector<GlossaryItem>& before,
                                       const QVector<GlossaryItem>& after);

// ---- The header: which data file the journal belongs to ----

struct JournalHeader {
    QString dataFile;            // the data file's name
    qint64 dataSize = 0;         // its size when edit mode began
    std::uint64_t dataHash = 0;  // Fnv1a64 of its bytes then
    qint64 created = 0;          // when the header was made: milliseconds since 1970-01-01 UTC
    bool utf8 = false;           // the texts are UTF-8 (the data file's are), not Windows-1252
    bool operator==(const JournalHeader&) const = default;
};

// The header for the data file as it is now, to be made when edit mode begins; nullopt when
// the file cannot be read (the glossary then keeps no journal).
std::optional<JournalHeader> HeaderForDataFile(const QString& dataFile);

enum class DataFileCheck {
    Belongs,  // the data file is the one the header names: same name, size and bytes
    Changed,  // the header's data file, but it changed since (or is not there any more)
    Other,    // the header names another data file (two names that give the same journal)
};
DataFileCheck CheckDataFile(const JournalHeader& header, const QString& dataFile);

// ---- Reading ----

enum class JournalStatus {
    Absent,      // no journal
    Unfinished,  // shorter than a header and the start of one: a journal whose first entry
                 // was never synced, so no Accept returned with it; nothing to recover
    Foreign,     // a file of that name that is no journal: never touched
    Damaged,     // the journal's header is damaged: nothing can be applied
    Read,        // the header and the good entries are read
};

enum class JournalTail {
    None,     // every byte after the header belongs to a good entry
    Torn,     // the last entry runs past the end of the file: an append that never finished
    Damaged,  // an entry whose bytes are all there does not check: it and the rest are dropped
};

struct JournalContents {
    JournalStatus status = JournalStatus::Absent;
    JournalHeader header;
    QVector<JournalEntry> entries;  // the good entries, in order
    JournalTail tail = JournalTail::None;
    qint64 goodLength = 0;  // bytes of the header and the good entries

    // The time of the first entry, which the recovery question shows; invalid without entries.
    QDateTime firstEditTime() const;
};

// Any bytes at all: a damaged or foreign file gives a status, never a crash or a wrong entry.
JournalContents ParseJournal(QByteArrayView bytes);
JournalContents ReadJournal(const QString& dataFile);

// The bytes of a header and of an entry, as the journal holds them.
QByteArray HeaderBytes(const JournalHeader& header);
// The texts in UTF-8 when utf8 holds (a journal whose header says so), else in Windows-1252.
QByteArray EntryBytes(const JournalEntry& entry, bool utf8 = false);

// ---- Applying ----

struct ApplyReport {
    int applied = 0;  // changes applied
    // Changes that no longer applied, as (entry index, change index): the item to revise or
    // to delete is not among the items, or an item to add would go past kMaxItems. Such a
    // change is left out and the next one applied.
    QVector<std::pair<int, int>> notApplied;
};

// Applies the entries in order to items (items[0] holds nothing). A revised item keeps its
// slot, an added item goes to the end, a deleted item's followers move down one slot, as the
// term editor does it. Rows are left to the lists' rebuild.
ApplyReport ApplyJournal(QVector<GlossaryItem>& items, const QVector<JournalEntry>& entries);

// ---- Writing ----

enum class JournalWrite {
    Written,   // appended and synced
    Mismatch,  // the file of the journal's name is not the journal this writer keeps (another
               // file is in the way, or the journal went or changed since the last append):
               // it is left untouched
    Failed,    // the write was refused (WriteRefusal of the journal's name says why) or a step
               // failed: the journal is as it was before
};

// Appends the entries of one run of pending revisions to the journal of header.dataFile: one
// writer from the first accepted edit until the journal is removed. The journal is made with
// its header on the first entry and never appended to by a writer that did not make it (or
// resume it): the file must be there with the length the last append left.
class JournalWriter {
public:
    explicit JournalWriter(JournalHeader header);
    // Carries on with a journal read at start-up whose entries were applied again, once
    // TrimJournal has cut off a torn or damaged tail.
    static JournalWriter resume(const JournalContents& contents);

    JournalWrite append(const JournalEntry& entry);
    const JournalHeader& header() const { return mHeader; }

private:
    JournalHeader mHeader;
    qint64 mLength = -1;  // the journal's length after the last append; -1: not made yet
};

// Makes a journal read at start-up fit for appending again: a torn or damaged tail is cut off
// by writing the journal anew with its good part. A damaged tail holds bytes that may have
// been edits, so the journal as it was is first kept aside (its name in *keptAs). False when
// a write failed; the journal is then as it was.
bool TrimJournal(const QString& dataFile, const JournalContents& contents, QString* keptAs);

// Removes the journal: after a successful save of the data file, or when the owner discards
// the revisions. True when no journal is there afterwards.
bool RemoveJournal(const QString& dataFile);

// Renames the journal to the first free name of KeptJournalName and returns that name; empty
// when no journal is there or it could not be renamed.
QString KeepJournalAside(const QString& dataFile);

}  // namespace lexi
