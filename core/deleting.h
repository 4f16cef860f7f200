#pragma once
// Deleting a glossary's back-up, or the whole glossary: the questions, the list of files that
// will go and the files that are spared, and the deleting itself.

#include <QString>
#include <QStringList>
#include <optional>

namespace lexi {

// The files of the open glossary marked for deletion, and those that stay although they are
// the glossary's own.
struct DeletePlan {
    bool data = false;
    bool backup = false;
    bool ini = false;
    bool help = false;
    QStringList sparedDefault;  // "Initializer - - NAME" / "Help file - - NAME"
    QStringList sparedShared;   // the same (and "Glossary", "Back-up"), for files another
                                // glossary still names
    int count() const { return int(data) + int(backup) + int(ini) + int(help); }
};

// The two questions before the last chance; nothing when an answer was No.
std::optional<DeletePlan> AskDeleteBackup(int index);
std::optional<DeletePlan> AskDeleteGlossary(int index, bool backupShown);

// "LAST CHANCE!" with the list of files; true for Yes.
bool ConfirmLastChance(int index, const DeletePlan& plan);

// Deletes the marked files in the order data, back-up, ini, help. A file that cannot be
// deleted is reported and the others are still tried. True when the data file is gone (or
// was not to go).
bool DeleteMarkedFiles(int index, const DeletePlan& plan);

// Takes the glossary out of the known glossaries: entry 0 always stays; a later one goes and
// the ones after it move down one place.
void RemoveGlossaryEntry(int index);

}  // namespace lexi
