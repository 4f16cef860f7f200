#pragma once
// Creating a glossary: its starter data file (two sample items that show an acronym and a
// cross-reference each), the starter help file of a glossary that has a help file of its own,
// its entry in gGlossaries and its initialization file; then the new glossary is opened.
//
// Every file is written whole through the atomic writer. A creation that cannot write one of
// its files removes the files it has written itself, never a file that was there before, adds
// no entry and leaves the open glossary open.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "state.h"

namespace lexi {

// What the wizard hands over, trimmed: the data file name with ".TXT", the initialization file
// name with ".INI"; usesDefaultHelp when helpFile is gDefaultHelpFile, which is shared and
// never written here.
struct NewGlossaryNames {
    QString identity;
    QString title;
    QString dataFile;
    QString helpFile;
    QString iniFile;
    QString credits;
    bool usesDefaultHelp = true;
    // The glossary's files are UTF-8: the starter files after the byte-order mark, the .INI's
    // texts marked as UTF-8.
    bool utf8 = false;
};

// The starter data file: two item lines ending in CR LF, a Ctrl-Z and the default preference
// bytes in reverse order. In UTF-8 the same text follows the byte-order mark.
QByteArray StarterDataBytes(bool utf8 = false);
// The 24 lines of the starter help file; line 1 names the help file and the data file.
QStringList StarterHelpLines(const QString& helpFile, const QString& dataFile);
QByteArray StarterHelpBytes(const QString& helpFile, const QString& dataFile, bool utf8 = false);

// The entry of a new glossary: the given names, no back-up name yet, the default preferences,
// no bookmarks, no saved row, current.
GlossaryEntry NewGlossaryEntry(const NewGlossaryNames& names);

// The menu name of the glossary that already uses name (compared without letter case) as its
// data, back-up, initialization, help or credits file, whether or not the file is on disk; the
// default glossary's own names count even when its entry names others. The shared default
// help file counts only when allowSharedHelp is false. nullopt when no glossary uses it.
std::optional<QString> GlossaryUsingName(const QString& name, bool allowSharedHelp);

// The refusal shown when ten glossaries are known, or when the program directory already
// holds nine glossaries besides the default one, known or not, so that the next start could
// not show a tenth: a stop-icon message, no file written.
bool RefuseWhenGlossariesFull();

// Writes the starter help file for the wizard's edit mode. On failure it says so (" FILE
// CREATION ERROR") and returns false; nothing of the file is left behind.
// In UTF-8 (after the byte-order mark) for a UTF-8 glossary.
bool WriteStarterHelp(const QString& helpFile, const QString& dataFile, bool utf8 = false);

// Deletes gAppDir + name when a file of that name can be opened for reading.
void RemoveIfPresent(const QString& name);

// The whole creation: refuses at ten glossaries, lets the main window save the open glossary
// (pending revisions, settings), writes the data file, the help file when it is the glossary's
// own and the initialization file, adds the entry, rebuilds the Glossary menu and loads the new
// glossary. When the open glossary's revisions could not be saved, the new glossary is added
// to the menu but not opened, so that they stay in memory. True when the glossary was created;
// false (the message shown, nothing of this creation left on disk, no entry added) otherwise.
bool CreateGlossary(const NewGlossaryNames& names);

}  // namespace lexi
