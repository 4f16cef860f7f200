#include "recovery.h"

#include <QLocale>
#include <optional>

#include "files.h"
#include "ports.h"
#include "state.h"

namespace lexi {

namespace {

// The writer of the pending revisions' journal; none while nothing is pending, and none when
// the data file could not be read as edit mode began.
std::optional<JournalWriter>& Writer() {
    static std::optional<JournalWriter> writer;
    return writer;
}

QString PathOf(const QString& name) { return gAppDir + name; }

QString DateText(const QDateTime& time) {
    return QLocale(QLocale::English).toString(time.date(), QStringLiteral("d MMMM yyyy")).toUpper();
}

QString TimeText(const QDateTime& time) {
    return QLocale(QLocale::English).toString(time.time(), QStringLiteral("HH:mm"));
}

QString EditsText(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" edit") : QStringLiteral(" edits"));
}

// Where a journal kept aside went, or that it stays where it is when it could not be moved.
QString KeptText(const QString& journal, const QString& kept) {
    if (kept.isEmpty())
        return QStringLiteral("The journal could not be renamed, so it stays file ") + PathOf(journal) +
               QStringLiteral(", and it is offered again when the glossary is next opened.");
    return QStringLiteral("The journal is kept as file ") + PathOf(kept) + QStringLiteral(".");
}

}  // namespace

void StartJournal(const QString& dataFile) {
    if (gRevisionsPending) return;  // the journal of the pending revisions goes on
    Writer().reset();
    if (gReadOnlyMode) return;
    if (std::optional<JournalHeader> header = HeaderForDataFile(dataFile)) Writer().emplace(*header);
}

bool JournalKept() { return Writer().has_value(); }

QString RecordAcceptedChange(const JournalEntry& entry) {
    if (!Writer()) return QString();
    const QString journal = JournalFileName(Writer()->header().dataFile);
    const QString tail =
        gCRLF + gCRLF +
        QStringLiteral(
            "The change was not accepted, and the glossary is as it was: every accepted change is "
            "written to the journal first, so that a crash or a power cut cannot lose it.");
    switch (Writer()->append(entry)) {
        case JournalWrite::Written:
            return QString();
        case JournalWrite::Mismatch:
            return QStringLiteral("Journal file ") + PathOf(journal) +
                   QStringLiteral(
                       " is not the journal this program keeps for the glossary: it was moved, changed "
                       "or replaced since the last change was accepted.  Move that file elsewhere, or "
                       "save the revisions with Finished.") +
                   tail;
        case JournalWrite::Failed:
            break;
    }
    QString why = WriteRefusal(journal);
    if (why.isEmpty()) why = QStringLiteral("It could not be written (the disk may be full).");
    return QStringLiteral("Unable to record the change in journal file ") + PathOf(journal) +
           QStringLiteral(".  ") + why + tail;
}

QString AcceptRevision(QVector<GlossaryItem>& items, int item, const ItemDraft& draft) {
    const QString refusal = RecordAcceptedChange(ReviseEntry(items, item, u' ' + draft.term, draft.stored));
    if (refusal.isEmpty()) ReviseItem(items, item, draft);
    return refusal;
}

QString AcceptComposition(QVector<GlossaryItem>& items, const ItemDraft& draft, int* added) {
    const QString refusal = RecordAcceptedChange(ComposeEntry(items, u' ' + draft.term, draft.stored));
    if (refusal.isEmpty()) {
        const int item = ComposeItem(items, draft);
        if (added) *added = item;
    }
    return refusal;
}

QString AcceptDeletion(QVector<GlossaryItem>& items, int item) {
    const QString refusal = RecordAcceptedChange(DeleteEntry(items, item));
    if (refusal.isEmpty()) DeleteItem(items, item);
    return refusal;
}

void EndJournal(const QString& dataFile) {
    const QString name = Writer() ? Writer()->header().dataFile : dataFile;
    Writer().reset();
    RemoveJournal(name);
    if (name != dataFile) RemoveJournal(dataFile);
}

void DropJournalWriter() { Writer().reset(); }

QString RecoveryQuestion(int count, const QDateTime& time) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" EDIT") : QStringLiteral(" EDITS")) +
           QStringLiteral(" MADE ON ") + DateText(time) + QStringLiteral(" AT ") + TimeText(time) +
           QStringLiteral(" WERE NOT SAVED.  RECOVER THEM?");
}

void OfferJournal(const QString& dataFile, const QString& title) {
    const JournalContents contents = ReadJournal(dataFile);
    const QString journal = JournalFileName(dataFile);
    const QString boxTitle = QStringLiteral(" ") + title;
    const bool nothingToRecover = contents.status == JournalStatus::Unfinished ||
                                  (contents.status == JournalStatus::Read && contents.entries.isEmpty());
    switch (contents.status) {
        case JournalStatus::Absent:
        case JournalStatus::Foreign:
            return;
        case JournalStatus::Unfinished:
        case JournalStatus::Damaged:
        case JournalStatus::Read:
            break;
    }
    if (contents.status == JournalStatus::Read &&
        CheckDataFile(contents.header, dataFile) == DataFileCheck::Other)
        return;  // another data file's journal, of the same name
    if (gReadOnlyMode) {
        // Nothing may be written or moved: the journal waits for a copy that holds the lock.
        if (nothingToRecover) return;
        MsgBox(QStringLiteral("Journal file ") + PathOf(journal) +
                   QStringLiteral(
                       " holds edits of this glossary that were not saved.  The glossary is open for "
                       "reading only, so the journal is left as it is: its edits are offered when the "
                       "glossary is opened by a copy of this program that can write its files."),
               boxTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // An append that never finished, or a journal whose every entry went: no Accept returned
    // with anything in it.
    if (nothingToRecover) {
        RemoveJournal(dataFile);
        return;
    }
    if (contents.status == JournalStatus::Damaged) {
        const QString kept = KeepJournalAside(dataFile);
        MsgBox(QStringLiteral("Journal file ") + PathOf(journal) +
                   QStringLiteral(" of edits that were not saved is damaged, so none of its edits could be "
                                  "recovered.") +
                   gCRLF + gCRLF + KeptText(journal, kept),
               boxTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const int count = int(contents.entries.size());
    const QDateTime first = contents.firstEditTime().toLocalTime();
    if (CheckDataFile(contents.header, dataFile) == DataFileCheck::Changed) {
        const QString kept = KeepJournalAside(dataFile);
        MsgBox(QStringLiteral("Journal file ") + PathOf(journal) + QStringLiteral(" holds ") +
                   EditsText(count) + QStringLiteral(" made on ") + DateText(first) + QStringLiteral(" at ") +
                   TimeText(first) + QStringLiteral(" that were not saved, but glossary file ") +
                   PathOf(dataFile) +
                   QStringLiteral(" has changed since (saved by another copy of this program, or replaced "
                                  "outside it), so none of them were applied.") +
                   gCRLF + gCRLF + KeptText(journal, kept),
               boxTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Yes loses nothing, so it is the default and the answer of Esc and the close button.
    const MsgAnswer answer = MsgBox(RecoveryQuestion(count, first), boxTitle, MsgButtons::YesNo,
                                    MsgIcon::Question, MsgAnswer::Yes, MsgAnswer::Yes);
    if (answer != MsgAnswer::Yes) {
        const QString kept = KeepJournalAside(dataFile);
        MsgBox(QStringLiteral("The edits were not recovered.") + gCRLF + gCRLF + KeptText(journal, kept),
               boxTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    QString notes;
    QString trimmedAside;
    if (TrimJournal(dataFile, contents, &trimmedAside)) {
        Writer().emplace(JournalWriter::resume(contents));
        if (!trimmedAside.isEmpty())
            notes += QStringLiteral(
                         "The end of the journal was damaged, and the edits in it were lost; the "
                         "journal as it was is kept as file ") +
                     PathOf(trimmedAside) + QStringLiteral(".");
    } else {
        // Appending to a journal with a bad end would hide the new entries behind it: the
        // journal is kept as it is, and the changes from now on are not recorded.
        const QString kept = KeepJournalAside(dataFile);
        notes += QStringLiteral(
                     "The journal could not be readied for more edits, so the changes accepted "
                     "from now on are not recorded until the glossary is saved.  ") +
                 KeptText(journal, kept);
    }
    const ApplyReport report = ApplyJournal(gItems, contents.entries);
    gRevisionsPending = true;
    if (!report.notApplied.isEmpty()) {
        notes = QString::number(report.notApplied.size()) +
                (report.notApplied.size() == 1 ? QStringLiteral(" change") : QStringLiteral(" changes")) +
                QStringLiteral(
                    " could not be applied: the item it changes is not in the glossary, or the "
                    "glossary is full.") +
                (notes.isEmpty() ? QString() : gCRLF + gCRLF + notes);
    }
    if (!notes.isEmpty())
        MsgBox(
            QStringLiteral("The edits were recovered, and they are not saved yet.") + gCRLF + gCRLF + notes,
            boxTitle, MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace lexi
