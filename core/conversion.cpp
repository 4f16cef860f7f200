#include "conversion.h"

#include <QVector>
#include <optional>

#include "backup.h"
#include "files.h"
#include "glossarytext.h"
#include "ini.h"
#include "ports.h"
#include "state.h"
#include "text.h"

namespace lexi {

namespace {

bool SameName(const QString& a, const QString& b) {
    return !TrimSpaces(a).isEmpty() &&
           FoldUpperWindows1252(TrimSpaces(a)) == FoldUpperWindows1252(TrimSpaces(b));
}

// Another glossary names the file as its help or credits file: it is shared and stays as it is.
bool NamedByAnother(const QString& name, int index) {
    for (int i = 0; i < gGlossaries.size(); ++i) {
        if (i == index) continue;
        const GlossaryEntry& e = gGlossaries[i];
        if (SameName(e.helpFile, name) || SameName(e.creditsFile, name)) return true;
    }
    return false;
}

QString BackupNameOf(const GlossaryEntry& e) {
    return e.backupFile.isEmpty() ? DerivedBackupName(e.dataFile) : e.backupFile;
}

QString IniNameOf(int index) { return index == 0 ? gDefaultIniFile : gGlossaries[index].iniFile; }

}  // namespace

QString ConversionTitle() { return QStringLiteral(" CONVERT TO UNICODE"); }

QByteArray DataFileInUtf8(const QByteArray& windows1252) {
    const qsizetype end = windows1252.indexOf(kFieldEnd);
    const QByteArrayView text =
        end < 0 ? QByteArrayView(windows1252) : QByteArrayView(windows1252).first(end);
    QByteArray out(kUtf8Mark);
    out += DecodeCp1252(text).toUtf8();
    if (end >= 0) out += QByteArrayView(windows1252).sliced(end);
    return out;
}

QByteArray TextFileInUtf8(const QByteArray& windows1252) {
    return QByteArray(kUtf8Mark) + DecodeCp1252(windows1252).toUtf8();
}

QStringList OwnTextFilesToConvert(int index) {
    QStringList names;
    const GlossaryEntry& e = gGlossaries[index];
    for (const QString& raw : {e.helpFile, e.creditsFile}) {
        const QString name = TrimSpaces(raw);
        // The default help file serves every glossary made with it, now and later.
        if (name.isEmpty() || SameName(name, gDefaultHelpFile) || names.contains(name) ||
            NamedByAnother(name, index) || !FileExists(name))
            continue;
        const auto head = ReadAppFile(name, 3);
        if (!head || StartsWithUtf8Mark(*head)) continue;
        names << name;
    }
    return names;
}

QString ConversionRefusal(int index) {
    if (index < 0 || index >= gGlossaries.size() || !gGlossaryLoaded)
        return QStringLiteral("No glossary is open.");
    const GlossaryEntry& e = gGlossaries[index];
    // The data file decides: an .INI stays marked as UTF-8 also when a Windows-1252 back-up
    // was restored over a converted data file, which may then be converted again.
    if (GlossaryEncoding() == TextEncoding::Utf8)
        return QStringLiteral("Glossary '") + e.title + QStringLiteral("' is in Unicode (UTF-8) already.");
    // The conversion rewrites the files as they are on disk: what memory holds besides must be
    // saved first, or the reload that follows would drop it.
    if (gRevisionsPending)
        return QStringLiteral(
            "The glossary has revisions that have not been saved.  Save them first (Finished, "
            "then Yes), then convert the glossary.  Nothing has been changed.");
    if (gEditMode)
        return QStringLiteral(
            "The glossary is being edited.  Finish editing first, then convert the glossary.  "
            "Nothing has been changed.");
    if (!FileExists(e.dataFile))
        return QStringLiteral("Data file ") + gAppDir + e.dataFile +
               QStringLiteral(" is missing, so there is nothing to convert.  Nothing has been changed.");
    if (const QString why = BackupNamesRefusal(e.dataFile, BackupNameOf(e)); !why.isEmpty()) return why;
    QStringList names{BackupNameOf(e), e.dataFile, IniNameOf(index)};
    names += OwnTextFilesToConvert(index);
    for (const QString& name : names) {
        if (const QString why = WriteRefusal(name); !why.isEmpty())
            return why + QStringLiteral("  The glossary cannot be converted; nothing has been changed.");
    }
    return QString();
}

QString ConversionQuestion(int index) {
    const GlossaryEntry& e = gGlossaries[index];
    QStringList files{e.dataFile};
    files += OwnTextFilesToConvert(index);
    return QStringLiteral("Convert glossary '") + e.title + QStringLiteral("' to Unicode (UTF-8)?") + gCRLF +
           gCRLF + QStringLiteral("File(s) ") + files.join(QStringLiteral(", ")) +
           QStringLiteral(
               " will be written in UTF-8, which holds every character.  The data file as it is now "
               "is kept as back-up file ") +
           BackupNameOf(e) +
           QStringLiteral(
               ", in place of the back-up there now.  A program that reads only Windows-1252 will "
               "show the converted files' accented letters wrongly.");
}

bool ConvertGlossaryToUtf8(int index) {
    GlossaryEntry& e = gGlossaries[index];
    struct Step {
        QString name;
        QByteArray bytes;
        std::optional<QByteArray> old;  // nullopt: the file was not there
    };
    const auto data = ReadAppFile(e.dataFile);
    const QString backup = BackupNameOf(e);
    const auto fail = [&](const QString& name) {
        MsgBox(QStringLiteral("Unable to write file ") + gAppDir + name +
                   QStringLiteral(".  The glossary was not converted; every file is as it was."),
               ConversionTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    };
    if (!data) return fail(e.dataFile);

    QVector<Step> steps;
    steps.push_back({backup, *data, FileExists(backup) ? ReadAppFile(backup) : std::nullopt});
    for (const QString& name : OwnTextFilesToConvert(index)) {
        const auto old = ReadAppFile(name);
        if (!old) return fail(name);
        steps.push_back({name, TextFileInUtf8(*old), old});
    }
    steps.push_back({e.dataFile, DataFileInUtf8(*data), data});
    const GlossaryEntry before = e;
    e.backupFile = backup;
    e.utf8 = true;
    const QString ini = IniNameOf(index);
    steps.push_back({ini, IniFileBytes(index), FileExists(ini) ? ReadAppFile(ini) : std::nullopt});

    for (int k = 0; k < steps.size(); ++k) {
        if (WriteAppFile(steps[k].name, steps[k].bytes)) continue;
        // Back to the files as they were, the last written first.
        for (int j = k - 1; j >= 0; --j) {
            if (steps[j].old)
                WriteAppFile(steps[j].name, *steps[j].old);
            else
                RemoveAppFile(steps[j].name);
        }
        e = before;
        RefreshDefaultDataExists();
        return fail(steps[k].name);
    }
    RefreshDefaultDataExists();
    return true;
}

}  // namespace lexi
