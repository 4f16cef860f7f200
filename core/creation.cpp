#include "creation.h"

#include <QFile>
#include <QFileInfo>

#include "backup.h"  // DerivedBackupName
#include "files.h"
#include "ini.h"
#include "loader.h"
#include "ports.h"
#include "startup.h"
#include "text.h"

namespace lexi {

namespace {

const QString kCreationErrorTitle = QStringLiteral(" FILE CREATION ERROR");

const QString kStarterLine1 = QStringLiteral(
    "! A DUMMY ITEM (DUM 1) ! - You should find 'DUM 1' in the Acronym list and '# ANOTHER DUMMY ITEM #' "
    "assigned to Function key F1.  On the menu, select Glossary... and then highlight either Edit... or "
    "Delete..., depending upon your good intentions.  If you highlighted Edit..., you can then highlight and "
    "click on Glossary to change this line into something that you want.  If, on the other hand, you "
    "highlighted Delete..., you can then highlight and click on 'Delete this entire glossary' to delete me. "
    "{# another}");
const QString kStarterLine2 = QStringLiteral(
    "# ANOTHER DUMMY ITEM # - You should find 'DUM 2' in the Acronym list and '! A DUMMY ITEM [DUM 1] !' "
    "assigned to Function key F1.  On the menu, select Glossary... and then either  1.) highlight Edit..., "
    "highlight Glossary and click on it to change this item into something that you want or;  2) highlight "
    "Delete..., highlight 'Delete this entire glossary' and click on it to delete me.  This is (DUM 2) "
    "speaking. {! a dum}");

QByteArray Lines(const QStringList& lines, bool utf8) {
    QByteArray out = utf8 ? QByteArray(kUtf8Mark) : QByteArray();
    for (const QString& l : lines) out += (utf8 ? l.toUtf8() : EncodeCp1252(l)) + "\r\n";
    return out;
}

// Anything at all standing under the name: a file, a directory, a link.
bool Occupied(const QString& name) {
    const QString path = AppPath(name);
    return path.isEmpty() || QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

bool SameName(const QString& a, const QString& b) {
    return !a.isEmpty() && FoldUpper(TrimSpaces(a)) == FoldUpper(TrimSpaces(b));
}

}  // namespace

QByteArray StarterDataBytes(bool utf8) {
    QByteArray out = Lines({kStarterLine1, kStarterLine2}, utf8);
    out += kFieldEnd;
    for (auto it = gDefaultPrefs.rbegin(); it != gDefaultPrefs.rend(); ++it) out += char(*it);
    return out;
}

QStringList StarterHelpLines(const QString& helpFile, const QString& dataFile) {
    return {
        QStringLiteral("This is file ") + helpFile + QStringLiteral(", the Help file for glossary ") +
            dataFile + u'.',
        QString(),
        QStringLiteral("Subject:- HOW TO WRITE YOUR OWN HELP FILE"),
        QString(),
        QStringLiteral("  To write your own help file:-"),
        QString(),
        QStringLiteral("     1) Use a 'plain text' editor such as Windows' NotePad, Write or"),
        QStringLiteral("        WordPad. Do NOT use a word processor."),
        QStringLiteral("     2) No line should be more than 70 characters long."),
        QStringLiteral("     3) EVERY line must end with a carriage-return (No wrapping"),
        QStringLiteral("        of long lines). That is, press <Enter> to end each line."),
        QStringLiteral("     4) Do NOT use the Tab key when writing a help file."),
        QStringLiteral("     5) For appearence sake, precede each line with two or more"),
        QStringLiteral("        spaces."),
        QStringLiteral("     6) Save as a plain text file. Windows' Write calls it a 'Text "),
        QStringLiteral("        document'."),
        QString(),
        QStringLiteral("  The following string of dashes represents the length of an ideal "),
        QStringLiteral("  help-file line."),
        QStringLiteral("  ") + QString(68, u'-'),
        QStringLiteral("         1         2         3         4         5         6         7"),
        QStringLiteral("1234567890").repeated(7),
        QString(),
        QStringLiteral("The end."),
    };
}

QByteArray StarterHelpBytes(const QString& helpFile, const QString& dataFile, bool utf8) {
    return Lines(StarterHelpLines(helpFile, dataFile), utf8);
}

GlossaryEntry NewGlossaryEntry(const NewGlossaryNames& n) {
    GlossaryEntry e;
    e.menuName = n.identity;
    e.title = n.title;
    e.dataFile = n.dataFile;
    e.helpFile = n.helpFile;
    e.iniFile = n.iniFile;
    e.creditsText = n.credits;
    e.creditsFile.clear();
    e.backupFile.clear();
    e.prefs = QByteArray(reinterpret_cast<const char*>(gDefaultPrefs.data()), int(gDefaultPrefs.size()));
    e.bookmarks = {0};
    e.position = -1;
    e.current = true;
    e.utf8 = n.utf8;
    return e;
}

std::optional<QString> GlossaryUsingName(const QString& name, bool allowSharedHelp) {
    if (TrimSpaces(name).isEmpty()) return std::nullopt;
    const auto shared = [&](const QString& n) { return allowSharedHelp && SameName(n, gDefaultHelpFile); };
    for (int i = 0; i < gGlossaries.size(); ++i) {
        const GlossaryEntry& e = gGlossaries[i];
        // Entry 0's iniFile names the glossary that was open at the last end, not a file of the
        // default glossary's own; that one is gDefaultIniFile.
        QStringList names{e.dataFile, e.backupFile, i == 0 ? gDefaultIniFile : e.iniFile, e.helpFile,
                          e.creditsFile};
        // A glossary made by the wizard has no back-up name until one is needed; the name it
        // will get is taken all the same.
        if (e.backupFile.isEmpty() && !e.dataFile.isEmpty()) names << DerivedBackupName(e.dataFile);
        if (i == 0)
            names << gDefaultDataFile << gDefaultBackupFile << gDefaultIniFile << gDefaultHelpFile
                  << gDefaultCreditsFile;
        for (const QString& n : names)
            if (SameName(n, name) && !shared(name)) return e.menuName;
    }
    if (gGlossaries.isEmpty()) {
        for (const QString& n :
             {gDefaultDataFile, gDefaultBackupFile, gDefaultIniFile, gDefaultHelpFile, gDefaultCreditsFile})
            if (SameName(n, name) && !shared(name)) return gDefaultMenuName;
    }
    return std::nullopt;
}

bool RefuseWhenGlossariesFull() {
    if (gGlossaries.size() >= kMaxGlossaries) {
        Beep();
        MsgBox(QStringLiteral("The program already knows ten glossaries, as many as it can hold.  Delete one "
                              "of them before creating another."),
               QStringLiteral(" CREATE A GLOSSARY"), MsgButtons::Ok, MsgIcon::Stop);
        return true;
    }
    // The next start shows the glossaries whose initialization files it meets first, in name
    // order, up to the menu's slots: also those that came into the directory during this
    // session. A new one beyond them would be missing from the menu then, and its files left
    // behind; so would one of the known glossaries if the new one came before it.
    const QStringList onDisk = GlossaryIniFilesOnDisk();
    if (onDisk.size() < kMaxGlossaries - 1) return false;
    Beep();
    MsgBox(QStringLiteral("The program directory already holds nine glossaries besides the default one (") +
               onDisk.join(QStringLiteral(", ")) +
               QStringLiteral("), as many as the program can show when it starts.  Delete one of them "
                              "before creating another."),
           QStringLiteral(" CREATE A GLOSSARY"), MsgButtons::Ok, MsgIcon::Stop);
    return true;
}

bool WriteStarterHelp(const QString& helpFile, const QString& dataFile, bool utf8) {
    // The atomic writer leaves nothing of a file it could not write whole, so there is no
    // half-written file to remove after the message.
    if (!Occupied(helpFile) && WriteAppFile(helpFile, StarterHelpBytes(helpFile, dataFile, utf8)))
        return true;
    MsgBox(QStringLiteral("Unable to fully create file ") + gAppDir + helpFile +
               QStringLiteral(". Removing it."),
           kCreationErrorTitle, MsgButtons::Ok, MsgIcon::Stop);
    return false;
}

void RemoveIfPresent(const QString& name) {
    const QString path = AppPath(name);
    if (path.isEmpty()) return;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return;
    f.close();
    f.remove();
}

bool CreateGlossary(const NewGlossaryNames& names) {
    if (RefuseWhenGlossariesFull()) return false;

    // The initialization file's bytes come from the entry as it will stand in the list.
    const GlossaryEntry entry = NewGlossaryEntry(names);
    gGlossaries.push_back(entry);
    const QByteArray iniBytes = IniFileBytes(int(gGlossaries.size()) - 1);
    gGlossaries.pop_back();

    // Each file is written only where nothing stands yet, so the clean-up below removes
    // nothing but what this creation wrote.
    struct Planned {
        QString name;
        QByteArray bytes;
    };
    QVector<Planned> files{{names.dataFile, StarterDataBytes(names.utf8)}};
    if (!names.usesDefaultHelp)
        files.push_back({names.helpFile, StarterHelpBytes(names.helpFile, names.dataFile, names.utf8)});
    files.push_back({names.iniFile, iniBytes});

    QStringList written;
    for (const Planned& f : files) {
        if (!Occupied(f.name) && WriteAppFile(f.name, f.bytes)) {
            written << f.name;
            continue;
        }
        MsgBox(QStringLiteral("Unable to fully create file ") + gAppDir + f.name +
                   QStringLiteral(". Removing newly created file(s)."),
               kCreationErrorTitle, MsgButtons::Ok, MsgIcon::Stop);
        for (const QString& w : written) RemoveIfPresent(w);
        return false;
    }

    // The glossary asked for at the start exists now; until here a failure leaves the request
    // standing, so that withdrawing still ends a program that has no glossary to show.
    gCreateFirst = false;

    // The open glossary is about to be replaced: its pending revisions and its settings are
    // kept first, as when another glossary is opened from the menu. When the revisions could
    // not be saved the new glossary is made all the same (its files are written), but the
    // open one stays in memory with them; the new one is in the menu, to be opened later.
    GlossaryHost* host = glossaryHost();
    if (host && !host->prepareToReplaceGlossary()) {
        GlossaryEntry later = entry;
        later.current = false;
        gGlossaries.push_back(later);
        BuildGlossaryMenu();
        return true;
    }

    for (GlossaryEntry& e : gGlossaries) e.current = false;
    gGlossaries.push_back(entry);
    BuildGlossaryMenu();
    // Whatever was still unsaved belonged to the glossary that the load takes from memory.
    LoadGlossary();
    return true;
}

}  // namespace lexi
