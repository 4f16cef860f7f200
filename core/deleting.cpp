#include "deleting.h"

#include "files.h"
#include "ports.h"
#include "state.h"

namespace lexi {

namespace {
const QString kIndent = QStringLiteral("      ");

// Esc deletes nothing, as No does.
bool AskYesNo(const QString& text, const QString& title, MsgIcon icon) {
    Beep();
    return MsgBox(text, title, MsgButtons::YesNo, icon, MsgAnswer::No, MsgAnswer::No) == MsgAnswer::Yes;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Another known glossary names this file as one of its own.
bool NamedByAnother(int index, const QString& name) {
    for (int i = 0; i < gGlossaries.size(); ++i) {
        if (i == index) continue;
        const GlossaryEntry& e = gGlossaries[i];
        // Entry 0's iniFile names the glossary that was open at the last end, not a file of the
        // default glossary's own; that one is gDefaultIniFile.
        const QString ini = i == 0 ? gDefaultIniFile : e.iniFile;
        for (const QString& n : {e.dataFile, e.backupFile, ini, e.helpFile, e.creditsFile})
            if (!n.isEmpty() && SameName(n, name)) return true;
    }
    return false;
}

// Marks the ini or help file, unless it must stay: a default file of the program, the
// default glossary's credits, or a file another glossary still uses.
void MarkShared(int index, const QString& name, const QString& defaultName, const QString& label, bool& mark,
                DeletePlan& plan) {
    if (name.isEmpty() || !FileExists(name)) return;
    const QString line = label + QStringLiteral(" - - ") + name;
    if (SameName(name, defaultName) || SameName(name, gDefaultCreditsFile))
        plan.sparedDefault << line;
    else if (NamedByAnother(index, name))
        plan.sparedShared << line;
    else
        mark = true;
}
}  // namespace

std::optional<DeletePlan> AskDeleteBackup(int index) {
    const GlossaryEntry& e = gGlossaries[index];
    if (!AskYesNo(QStringLiteral("DELETE BACK-UP FILE ") + gAppDir + e.backupFile + QStringLiteral("?"),
                  QStringLiteral("DELETE BACK-UP FOR ") + e.title, MsgIcon::Question))
        return std::nullopt;
    DeletePlan plan;
    plan.backup = true;
    return plan;
}

std::optional<DeletePlan> AskDeleteGlossary(int index, bool backupShown) {
    const GlossaryEntry& e = gGlossaries[index];
    QString text;
    MsgIcon icon = MsgIcon::Question;
    if (e.dataFile == gDefaultDataFile) {
        text = QStringLiteral("NOTICE - ") + e.dataFile +
               QStringLiteral(" IS THE GLOSSARY FOR WHICH THIS WINDOWS' INTERFACE WAS WRITTEN.") + gCRLF +
               gCRLF + QStringLiteral("EVEN IF YOU DELETE ") + e.dataFile +
               QStringLiteral(", THIS INTERFACE CAN STILL BE USED TO PRESENT OTHER GLOSSARIES.") + gCRLF +
               gCRLF + QStringLiteral("DELETE ");
        icon = MsgIcon::Exclamation;
    } else {
        text = QStringLiteral("DELETE GLOSSARY ");
    }
    if (!AskYesNo(text + gAppDir + e.dataFile + QStringLiteral(" FOR SURE?"),
                  QStringLiteral("  DELETE ") + e.title + QStringLiteral(" ??"), icon))
        return std::nullopt;
    DeletePlan plan;
    // Two glossaries may name one data file (or back-up): the other one still reads it.
    if (NamedByAnother(index, e.dataFile))
        plan.sparedShared << QStringLiteral("Glossary - - ") + e.dataFile;
    else
        plan.data = true;
    if (backupShown) {
        if (NamedByAnother(index, e.backupFile))
            plan.sparedShared << QStringLiteral("Back-up - - ") + e.backupFile;
        else
            plan.backup = true;
    }
    MarkShared(index, e.iniFile, gDefaultIniFile, QStringLiteral("Initializer"), plan.ini, plan);
    MarkShared(index, e.helpFile, gDefaultHelpFile, QStringLiteral("Help file"), plan.help, plan);
    return plan;
}

bool ConfirmLastChance(int index, const DeletePlan& plan) {
    const GlossaryEntry& e = gGlossaries[index];
    QString text = QStringLiteral("LAST CHANCE!") + gCRLF + gCRLF +
                   QStringLiteral("DELETE THE FOLLOWING FILE") +
                   (plan.count() > 1 ? QStringLiteral("S?") : QStringLiteral("?"));
    if (plan.data) text += gCRLF + kIndent + QStringLiteral("Glossary - - ") + e.dataFile;
    if (plan.backup) text += gCRLF + kIndent + QStringLiteral("Back-up - - ") + e.backupFile;
    if (plan.ini) text += gCRLF + kIndent + QStringLiteral("Initializer - - ") + e.iniFile;
    if (plan.help) text += gCRLF + kIndent + QStringLiteral("Help file - - ") + e.helpFile;
    if (!plan.sparedDefault.isEmpty()) {
        text += gCRLF + gCRLF + QStringLiteral("The following default file") +
                (plan.sparedDefault.size() == 2 ? QStringLiteral("s") : QString()) +
                QStringLiteral(" will NOT be deleted:");
        for (const QString& line : plan.sparedDefault) text += gCRLF + kIndent + line;
    }
    if (!plan.sparedShared.isEmpty()) {
        text += gCRLF + gCRLF + QStringLiteral("The following file") +
                (plan.sparedShared.size() > 1 ? QStringLiteral("s") : QString()) +
                QStringLiteral(", used by another glossary too, will NOT be deleted:");
        for (const QString& line : plan.sparedShared) text += gCRLF + kIndent + line;
    }
    return AskYesNo(text, QStringLiteral("  ") + e.title, MsgIcon::Exclamation);
}

bool DeleteMarkedFiles(int index, const DeletePlan& plan) {
    const GlossaryEntry& e = gGlossaries[index];
    bool dataGone = true;
    auto remove = [](const QString& name) {
        if (!FileExists(name) || RemoveAppFile(name)) return true;
        MsgBox(QStringLiteral("Unable to delete file ") + gAppDir + name + QStringLiteral("."),
               QStringLiteral(" FILE DELETE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    };
    if (plan.data) dataGone = remove(e.dataFile);
    if (plan.backup) remove(e.backupFile);
    if (plan.ini) remove(e.iniFile);
    if (plan.help) remove(e.helpFile);
    return dataGone;
}

void RemoveGlossaryEntry(int index) {
    if (index <= 0 || index >= gGlossaries.size()) return;
    gGlossaries.remove(index);
}

}  // namespace lexi
