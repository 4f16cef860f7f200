#include "backup.h"

#include <QFile>
#include <QFileInfo>

#include "files.h"
#include "loader.h"
#include "ports.h"
#include "recovery.h"
#include "text.h"

namespace lexi {

BackupRecommendation RecommendBackupChoices(bool backupExists, bool pending, bool glossaryExists) {
    BackupRecommendation r;
    if (pending) {
        // Revisions in memory: the data file is written from them, the back-up left alone;
        // a back-up may also be written from them, or copied from a data file that exists.
        r.backupEnabled = {glossaryExists, true};
        r.recreateEnabled = {backupExists && !glossaryExists, true};
        r.backupChoice = 2;
        r.recreateChoice = 1;
        return r;
    }
    if (glossaryExists) {
        // The data file holds what memory holds: only a back-up can be made, from the file;
        // it is recommended when there is none yet.
        r.backupEnabled = {true, false};
        r.recreateEnabled = {false, false};
        r.backupChoice = backupExists ? 2 : 0;
        r.recreateChoice = 2;
        return r;
    }
    if (backupExists) {
        // The data file is gone and its back-up is there: restore it from the back-up.
        r.backupEnabled = {false, false};
        r.recreateEnabled = {true, true};
        r.backupChoice = 2;
        r.recreateChoice = 0;
        return r;
    }
    // Neither file: the data file can only come from memory.
    r.backupEnabled = {false, true};
    r.recreateEnabled = {false, true};
    r.backupChoice = 2;
    r.recreateChoice = 1;
    return r;
}

QString MarkedAsRecreate(const QString& caption) {
    if (caption.contains(QStringLiteral("RE-"))) return caption;
    const qsizetype p = caption.indexOf(QStringLiteral("CREATE"));
    if (p < 0) return caption;
    QString marked = caption;
    marked.insert(p, QStringLiteral("RE-"));
    return marked;
}

QString DerivedBackupName(const QString& dataFile) {
    const qsizetype dot = dataFile.indexOf(u'.');
    if (dot < 0) return dataFile + QStringLiteral(".$");
    const QString rest = dataFile.mid(dot + 1);
    if (rest.isEmpty()) return dataFile + QStringLiteral("$");
    return dataFile.left(dot + 1) + rest.chopped(1) + QStringLiteral("$");
}

namespace {
QString NotAFileName(const QString& kind, const QString& name) {
    return kind + QStringLiteral(" '") + name +
           QStringLiteral(
               "' is not a name this program can use for a file: a name of at most eight letters, "
               "digits or signs, beginning with a letter, optionally followed by a full stop and at most "
               "three more, in upper case and without a directory.") +
           gCRLF + gCRLF + QStringLiteral("Nothing was copied or written.");
}
}  // namespace

QString BackupNamesRefusal(const QString& dataFile, const QString& backupFile) {
    if (!IsUsableFileName(dataFile)) return NotAFileName(QStringLiteral("The glossary file name"), dataFile);
    if (!IsUsableFileName(backupFile))
        return NotAFileName(QStringLiteral("The back-up file name"), backupFile);
    if (backupFile.compare(dataFile, Qt::CaseInsensitive) == 0)
        return QStringLiteral("The back-up file of glossary file ") + dataFile +
               QStringLiteral(" would be ") + backupFile +
               QStringLiteral(
                   ", the glossary file itself, so it cannot be a back-up of it.  Give the "
                   "glossary a file name whose extension does not end in $.") +
               gCRLF + gCRLF + QStringLiteral("Nothing was copied or written.");
    return QString();
}

QString LoadedGlossaryRefusal(const QString& name) {
    const QString path = gAppDir + name;
    const QString head =
        QStringLiteral("File ") + path + QStringLiteral(" was not written from the current data: ");
    if (!gGlossaryLoaded || gCurGlos < 0 || gCurGlos >= gGlossaries.size())
        return head + QStringLiteral("no glossary is loaded.");
    const QString dataPath = gAppDir + gGlossaries[gCurGlos].dataFile;
    if (gGlossaryTruncated)
        return head + QStringLiteral("glossary file ") + dataPath +
               QStringLiteral(
                   " holds more items than this program can hold, and only the first 32,767 were loaded.  "
                   "Writing it from here would lose the others.");
    if (gGlossaryStoppedEarly)
        return head + QStringLiteral("glossary file ") + dataPath +
               QStringLiteral(
                   " has a line that is not a glossary item (an empty line, or one without \" - \"), and the "
                   "items after it were not loaded.  Writing it from here would lose them.");
    return QString();
}

QString UnloadableGlossaryReason(const QString& name) {
    const std::optional<QByteArray> bytes = ReadAppFile(name);
    if (!bytes) return QStringLiteral("it cannot be read");
    if (bytes->isEmpty()) return QStringLiteral("it is empty");
    const ParsedGlossary parsed = ParseGlossary(*bytes);
    if (parsed.items.size() <= 1)
        return QStringLiteral("it holds no glossary items (its first line is empty, or has no \" - \")");
    if (parsed.stoppedEarly)
        return QStringLiteral(
            "it has a line that is not a glossary item (an empty line, or one without \" - \"), and the "
            "items after it would not be loaded");
    return QString();
}

QString RestoreRefusal(const QString& dataFile, const QString& backupFile) {
    const QString why = UnloadableGlossaryReason(backupFile);
    if (why.isEmpty()) return QString();
    return QStringLiteral("Glossary file ") + gAppDir + dataFile +
           QStringLiteral(" was not re-created from file ") + gAppDir + backupFile + QStringLiteral(": ") +
           why + QStringLiteral(".") + gCRLF + gCRLF + QStringLiteral("Nothing was copied or written.");
}

void KeepGlossaryNotReloaded(const QString& dataFile, const QString& backupFile, const QString& reason) {
    gRevisionsPending = true;
    const QString text =
        QStringLiteral("Glossary file ") + gAppDir + dataFile + QStringLiteral(" was re-created from file ") +
        gAppDir + backupFile + QStringLiteral(", but the glossary was not loaded again from it: ") + reason +
        QStringLiteral(".") + gCRLF + gCRLF +
        QStringLiteral(
            "The glossary that was open stays open, its items kept as pending revisions.  Write them "
            "back by re-creating the glossary file from the current data, or save them when the program "
            "asks.");
    MsgBox(text, QStringLiteral(" GLOSSARY NOT LOADED AGAIN"), MsgButtons::Ok, MsgIcon::Exclamation);
}

bool ReloadRestoredGlossary(const QString& dataFile, const QString& backupFile) {
    if (gCurGlos < 0 || gCurGlos >= gGlossaries.size()) return false;
    // Read before anything is dropped: a file the loader finds no item in would end the
    // program, and one it stops early in would replace the glossary by a part of it.
    if (const QString why = UnloadableGlossaryReason(dataFile); !why.isEmpty()) {
        KeepGlossaryNotReloaded(dataFile, backupFile, why);
        return false;
    }
    // The load takes the preferences from the entry; those in force may have changed since
    // it was last saved.
    gGlossaries[gCurGlos].prefs = QByteArray(reinterpret_cast<const char*>(gPrefs[0].data()), 8);
    // What memory holds now goes, and the file's items take its place; so does its journal.
    gRevisionsPending = false;
    EndJournal(dataFile);
    if (GlossaryHost* host = glossaryHost()) host->reloadGlossary();
    return true;
}

CopyOutcome CopyAppFileInBlocks(const QString& source, const QString& destination,
                                const std::function<void()>& afterBlock) {
    if (!FileExists(source)) return CopyOutcome::SourceMissing;
    if (source.compare(destination, Qt::CaseInsensitive) == 0) return CopyOutcome::Failed;
    QFile in(AppPath(source));
    // Read straight into the block buffer: the device's own buffer would copy every byte twice.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return CopyOutcome::Failed;
    const qint64 size = in.size();
    const bool written = WriteAppFileWith(destination, [&](QIODevice& out) {
        QByteArray buffer(kCopyBlock, '\0');
        qint64 copied = 0;
        while (copied < size) {
            const qint64 want = qMin(kCopyBlock, size - copied);
            const qint64 got = in.read(buffer.data(), want);
            if (got != want) return false;  // the source shrank or could not be read
            if (out.write(buffer.constData(), got) != got) return false;
            copied += got;
            if (got == kCopyBlock && afterBlock) afterBlock();
        }
        return true;
    });
    return written ? CopyOutcome::Copied : CopyOutcome::Failed;
}

SaveOutcome WriteLoadedGlossary(const QString& name, const PrefRow& prefs) {
    PrefRow reversed{};
    for (int k = 0; k < 8; ++k) reversed[k] = prefs[7 - k];
    return SaveAlphabetized(name, gItems, reversed);
}

}  // namespace lexi
