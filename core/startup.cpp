#include "startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

#include "files.h"
#include "ini.h"
#include "instance.h"
#include "loader.h"
#include "ports.h"
#include "state.h"
#include "text.h"

namespace lexi {

bool CommandLineHasAuthorCode(const QString& commandLine) {
    return FoldUpper(commandLine).contains(AuthorCode());
}

bool RefuseSecondInstance(InstanceLock& lock) {
    const InstanceLock::Result result = lock.acquire();
    if (result != InstanceLock::Result::HeldByAnother) return result == InstanceLock::Result::Acquired;
    Beep();
    MsgBox(QStringLiteral("This application is already running."), QStringLiteral(" GLOSSARY"));
    EndProgram();
    return false;
}

void GuardWritesWith(InstanceLock& lock) {
    SetWriteGuard([&lock] {
        if (gReadOnlyMode) return false;
        if (lock.stillHeld()) return true;
        gReadOnlyMode = true;
        Beep();
        MsgBox(
            QStringLiteral("Another copy of this program has taken over the lock file ") + gAppDir +
                InstanceLock::fileName() +
                QStringLiteral(" of this folder, so this copy writes nothing more.") + gCRLF + gCRLF +
                QStringLiteral("The glossary stays open for reading only.  Changes not saved so far cannot "
                               "be saved from this copy."),
            QStringLiteral(" ANOTHER COPY IS RUNNING"), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    });
}

QString ProgramDirectory(const QString& programFileDir) {
    QString dir = QDir::fromNativeSeparators(programFileDir);
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

bool HoldsProgramFiles(const QString& dir) {
    const QString base = ProgramDirectory(dir);
    for (const QString& name : {gDefaultDataFile, gDefaultIniFile, gDefaultHelpFile, gDefaultCreditsFile})
        if (QFileInfo(base + name).isFile()) return true;
    return false;
}

bool IsWritableFolder(const QString& dir) {
    const QByteArray path = QFile::encodeName(dir);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.constData(), W_OK) == 0;
}

ProgramPlace ChooseProgramPlace(const QString& programFileDir, const QString& dataDirVariable,
                                const QString& userDataDir) {
    const bool holdsFiles = HoldsProgramFiles(programFileDir);
    const QString shipped =
        holdsFiles ? ProgramDirectory(QDir::cleanPath(programFileDir))
                   : ProgramDirectory(QDir::cleanPath(programFileDir + QStringLiteral("/../share/lexivorn")));
    if (!dataDirVariable.isEmpty())
        return {ProgramDirectory(QDir::cleanPath(QDir::current().absoluteFilePath(dataDirVariable))),
                shipped};
    if (holdsFiles && IsWritableFolder(programFileDir)) return {ProgramDirectory(programFileDir), QString()};
    return {ProgramDirectory(QDir::cleanPath(userDataDir)), shipped};
}

bool MakeProgramDirectory(const QString& dir) {
    const QString path = QDir::cleanPath(dir);
    QString made;
    QString reason;
    for (const QString& part : path.split(u'/')) {
        made += part;
        if (!made.isEmpty()) {
            const QByteArray native = QFile::encodeName(made);
            struct stat st {};
            if (::stat(native.constData(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) {
                    reason = made + QStringLiteral(" is a file, not a folder");
                    break;
                }
            } else if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
                reason = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
        }
        made += u'/';
    }
    if (reason.isEmpty()) return true;
    Beep();
    MsgBox(QStringLiteral("The folder ") + ProgramDirectory(path) +
               QStringLiteral(" for the glossaries cannot be made: ") + reason + QStringLiteral(".") + gCRLF +
               gCRLF +
               QStringLiteral(
                   "Set LEXIVORN_DATA_DIR to a folder that can be written, and start the program again."),
           QStringLiteral(" NO FOLDER FOR THE GLOSSARIES"), MsgButtons::Ok, MsgIcon::Stop);
    return false;
}

void SeedProgramDirectory(const QString& shippedDir) {
    const QDir target(gAppDir);
    for (const QString& name :
         target.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (name != InstanceLock::fileName() && !IsTemporaryWriteFile(name)) return;
    const QString source = ProgramDirectory(shippedDir);
    QStringList failed;
    for (const QString& name : QDir(source).entryList(QDir::Files, QDir::Name)) {
        // Only a name the program can use as a path; and never over a file that came
        // in the meantime.
        if (!IsUsableFileName(name) || FileExists(name)) continue;
        QFile in(source + name);
        if (!in.open(QIODevice::ReadOnly) || !WriteAppFile(name, in.readAll())) failed << name;
    }
    if (failed.isEmpty()) return;
    Beep();
    MsgBox(QStringLiteral("These files that come with the program could not be copied into the folder ") +
               gAppDir + QStringLiteral(": ") + failed.join(QStringLiteral(", ")) + QStringLiteral(".") +
               gCRLF + gCRLF +
               QStringLiteral("The folder is full or cannot be written.  The program starts without them."),
           QStringLiteral(" FILES NOT COPIED"), MsgButtons::Ok, MsgIcon::Exclamation);
}

namespace {

constexpr qint64 kMaxIniBytes = 1 << 20;

// A default glossary whose initialization file is damaged still opens on its own files.
void RepairDefaultEntry(GlossaryEntry& e) {
    const GlossaryEntry d = DefaultEntry();
    if (!IsUsableFileName(e.dataFile)) e.dataFile = d.dataFile;
    if (!IsUsableFileName(e.backupFile)) e.backupFile = d.backupFile;
    if (!IsUsableFileName(e.helpFile)) e.helpFile = d.helpFile;
    if (e.menuName.isEmpty()) e.menuName = d.menuName;
    if (e.title.isEmpty()) e.title = d.title;
}

}  // namespace

QString ReadDefaultIni() {
    QString lastOpened = gDefaultIniFile;
    const auto bytes = gIniExists ? ReadAppFile(gDefaultIniFile, kMaxIniBytes) : std::nullopt;
    if (bytes) {
        IniReader in{*bytes, 0};
        bool found = false;
        lastOpened = TrimSpaces(ReadField(in, found));
        gGlossaries[0] = DefaultEntry();
        ReadIni(in, 0);
        RepairDefaultEntry(gGlossaries[0]);
    } else {
        gGlossaries[0] = DefaultEntry();
    }
    gGlossaries[0].iniFile = lastOpened;
    return lastOpened;
}

namespace {

// The reader of name positioned after field 1, when name is a glossary's initialization file:
// a usable name other than the default file's whose field 1 is terminated and is that name.
std::optional<IniReader> GlossaryIni(const QString& name) {
    if (name == gDefaultIniFile || !IsUsableFileName(name)) return std::nullopt;
    auto bytes = ReadAppFile(name, kMaxIniBytes);
    if (!bytes) return std::nullopt;
    IniReader in{std::move(*bytes), 0};
    bool found = false;
    const QString field1 = TrimSpaces(ReadField(in, found));
    if (!found || field1 != name) return std::nullopt;
    return in;
}

// The directory's .INI files in the order start-up meets them.
QStringList IniFileNames() {
    return QDir(gAppDir).entryList({QStringLiteral("*.INI")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
}

}  // namespace

QStringList GlossaryIniFilesOnDisk() {
    QStringList out;
    for (const QString& name : IniFileNames())
        if (GlossaryIni(name)) out << name;
    return out;
}

void DiscoverGlossaries() {
    for (const QString& name : IniFileNames()) {
        if (gGlossaries.size() >= kMaxGlossaries) break;
        // Entry 0's iniFile names the glossary open last, not a file of its own.
        bool known = false;
        for (int i = 1; i < gGlossaries.size() && !known; ++i) known = gGlossaries[i].iniFile == name;
        if (known) continue;
        std::optional<IniReader> in = GlossaryIni(name);
        if (!in) continue;
        GlossaryEntry e;
        e.iniFile = name;
        e.prefs = QByteArray(reinterpret_cast<const char*>(gDefaultPrefs.data()), 8);
        e.bookmarks = {0};
        e.position = -1;
        gGlossaries.push_back(e);
        ReadIni(*in, int(gGlossaries.size()) - 1);
    }
}

int ChooseStartGlossary(const QString& lastOpened) {
    DiscoverGlossaries();
    for (int i = int(gGlossaries.size()) - 1; i >= 0; --i) {
        if (gGlossaries[i].iniFile == lastOpened) {
            gCurGlos = i;
            gGlossaries[i].current = true;
            break;
        }
    }
    return gCurGlos >= 0 && gCurGlos < gGlossaries.size() ? gCurGlos : 0;
}

namespace {
// Stands in for the window system while the start's settings are read ahead: nothing may be
// shown then, and a message that would have been is remembered.
class SilentPlatform : public Platform {
public:
    struct Ended {};
    bool asked = false;
    MsgAnswer messageBox(const MessageRequest& request) override {
        asked = true;
        return EscapeAnswerOf(request);
    }
    void beep() override { asked = true; }
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    void endProgram() override { throw Ended{}; }
};
}  // namespace

void ProbeStartGlossary(const QString& dir) {
    SilentPlatform silent;
    Platform* const before = SetPlatform(&silent);
    try {
        ResetState();
        gAppDir = ProgramDirectory(dir);
        gIniExists = FileExists(gDefaultIniFile);
        ChooseStartGlossary(ReadDefaultIni());
        if (!silent.asked) PrepareStartGlossary();
    } catch (const SilentPlatform::Ended&) {
    }
    if (silent.asked) DropPreparedGlossary();
    SetPlatform(before);
    ResetState();
}

void PrepareStart(const QString& programFileDir, const QString& commandLine, bool lockHeld,
                  const QString& seedFrom) {
    // 1, 7, 9: ResetState gives the arrays, constants and start values.
    ResetState();
    gStartDir = QDir::currentPath();
    gAuthorMode = CommandLineHasAuthorCode(commandLine);
    gAppDir = ProgramDirectory(programFileDir);
    QDir::setCurrent(gAppDir);
    // With the instance lock held no other copy is writing in here: what a killed or crashed
    // run left half-written can go.
    if (lockHeld) RemoveLeftoverTemporaryFiles();
    // Only with the lock: two copies starting at once must not both copy.
    if (lockHeld && !seedFrom.isEmpty()) SeedProgramDirectory(seedFrom);
    gReadOnlyMode = !lockHeld;
    if (!lockHeld)
        MsgBox(
            QStringLiteral("The lock file ") + gAppDir + InstanceLock::fileName() +
                QStringLiteral(" cannot be made (the folder is read-only or full), so nothing keeps a "
                               "second copy of this program from changing the same files.") +
                gCRLF + gCRLF +
                QStringLiteral("The glossary is opened for reading only.  Editing, back-up and restore, new "
                               "glossaries, deleting and preferences are not available, and no settings are "
                               "saved."),
            QStringLiteral(" READ ONLY"), MsgButtons::Ok, MsgIcon::Information);
    gSavedPosition = -1;
    gPrevGlos = -1;
    gIniExists = FileExists(gDefaultIniFile);
    ChooseStartGlossary(ReadDefaultIni());
    gDefaultDataExists = FileExists(gGlossaries[0].dataFile);
}

}  // namespace lexi
