#pragma once
// The pure part of the back-up window: what it recommends for the two files of a glossary,
// the name of the back-up file, the refusals that keep a back-up from destroying what it
// should keep, and the copy of one file over the other in blocks.

#include <QString>
#include <array>
#include <functional>

#include "state.h"
#include "writer.h"

namespace lexi {

// Which options of the two groups are enabled, and which one of each group is selected.
// Option 2 of each group (leave the file as it is) is always enabled and is not listed.
struct BackupRecommendation {
    std::array<bool, 2> backupEnabled{};    // optBackup(0), optBackup(1)
    std::array<bool, 2> recreateEnabled{};  // optRecreate(0), optRecreate(1)
    int backupChoice = 2;
    int recreateChoice = 2;
};

// The recommendation for: the back-up file exists, revisions are pending, the data file exists.
BackupRecommendation RecommendBackupChoices(bool backupExists, bool pending, bool glossaryExists);

// The caption with "RE-" before its first "CREATE", unless it carries "RE-" already.
QString MarkedAsRecreate(const QString& caption);

// The back-up name derived from a data file name: "KORMATEX.TXT" gives "KORMATEX.TX$",
// "NAME" and "NAME." give "NAME.$".
QString DerivedBackupName(const QString& dataFile);

// Why a back-up cannot be made or restored with these two names (a name that is not a bare 8.3
// name, or a back-up that would be the data file itself), or an empty text when it can.
QString BackupNamesRefusal(const QString& dataFile, const QString& backupFile);

// Why the glossary in memory must not be written as file name (not loaded, or loaded only in
// part, so that writing it would lose items), or an empty text when it may be.
QString LoadedGlossaryRefusal(const QString& name);

// Why file name could not be loaded as a whole glossary: it cannot be read, it holds no item
// that the loader would take (the loader would end the program), or the loader would stop at a
// line of it that is not an item and leave the items after that line out. Empty when the loader
// takes every item of it.
QString UnloadableGlossaryReason(const QString& name);

// Why the data file must not be re-created from the back-up file because of what the back-up
// holds (it would leave a glossary that cannot be loaded, or loaded only in part), or an empty
// text when it may.
QString RestoreRefusal(const QString& dataFile, const QString& backupFile);

// The glossary was not loaded again after dataFile was re-created from backupFile, for the
// reason given: what memory holds stays open, kept as pending revisions (it is no longer what
// the data file holds), and the owner is told so.
void KeepGlossaryNotReloaded(const QString& dataFile, const QString& backupFile, const QString& reason);

// After dataFile was re-created from backupFile: the open glossary is loaded again from it
// (through the main window's reloadGlossary), so that the items in memory, which are those of
// the old file, can never overwrite it. The preferences in force stay in force. When the file
// holds nothing the loader can use, nothing is loaded: the glossary in memory stays open, its
// items kept as pending revisions so that the owner can write them back, and the owner is
// told. True when the glossary was loaded again.
bool ReloadRestoredGlossary(const QString& dataFile, const QString& backupFile);

// The bytes of one copy block.
inline constexpr qint64 kCopyBlock = 16384;

enum class CopyOutcome { Copied, SourceMissing, Failed };

// Copies the program directory's file source over destination, kCopyBlock bytes at a time;
// afterBlock runs after every whole block. The copy goes to a temporary file that replaces
// destination only when every byte was read and written, so a copy that fails at any point
// leaves destination as it was (or absent, when it was absent). A source that is not there
// is SourceMissing; equal names are refused (Failed) without touching either file.
CopyOutcome CopyAppFileInBlocks(const QString& source, const QString& destination,
                                const std::function<void()>& afterBlock = {});

// The glossary in memory written as file name, in the data file format: the item lines in
// alphabetical order of the terms, then byte 26 and the eight preference bytes given, byte 7
// first (the order of the trailer update at closing). Written whole or not at all.
SaveOutcome WriteLoadedGlossary(const QString& name, const PrefRow& prefs);

}  // namespace lexi
