#include "state.h"

#include "model.h"
#include "recovery.h"

namespace lexi {

GlossaryItem::GlossaryItem(QStringView definition, QStringView term, int row)
    : row(row), mDefinition(GlossaryText::fromText(definition)), mTerm(GlossaryText::fromText(term)) {}

GlossaryItem::GlossaryItem(GlossaryText definition, GlossaryText term, int row)
    : row(row), mDefinition(std::move(definition)), mTerm(std::move(term)) {}

QString AuthorCode() {
    // A setting rather than a built-in secret; three capital letters.
    const QByteArray code = qgetenv("LEXIVORN_AUTHOR_CODE").trimmed().toUpper();
    return code.isEmpty() ? QStringLiteral("WUP") : QString::fromLatin1(code);
}

GlossaryEntry DefaultEntry() {
    GlossaryEntry e;
    e.backupFile = gDefaultBackupFile;
    e.creditsFile = gDefaultCreditsFile;
    e.dataFile = gDefaultDataFile;
    e.menuName = gDefaultMenuName;
    e.title = gDefaultTitle;
    e.helpFile = gDefaultHelpFile;
    e.iniFile = gDefaultIniFile;
    e.prefs = QByteArray(reinterpret_cast<const char*>(gDefaultPrefs.data()), 8);
    e.bookmarks = {0};
    e.position = 0;
    e.current = false;
    return e;
}

void ResetState() {
    gGlossaries = {GlossaryEntry{}};
    gCurGlos = -1;
    gPrevGlos = -1;
    gItems = QVector<GlossaryItem>(1);
    SetGlossaryEncoding(TextEncoding::Windows1252);
    gTermAcronyms = QVector<AcronymRef>(1);
    gDefAcronyms = QVector<AcronymRef>(1);
    gTermRows = QVector<RowInfo>(1);
    gStats = Statistics{};
    gBookmarks = {0};
    gPrefs = {};
    gEditSwitches = {};
    gCurlyMode = 0;
    gSavedPosition = -1;
    gTermsWidth = 0;
    gAppDir.clear();
    gStartDir.clear();
    gIniExists = false;
    gDefaultDataExists = false;
    gAuthorMode = false;
    gCreateFirst = false;
    gListsBusy = false;
    gEditMode = false;
    gPrefsOpen = false;
    gRevisionsPending = false;
    DropJournalWriter();
    gKeepDoubleBraces = false;
    gFormForeColor = gFormBackColor = gDefBackColor = 0;
    gVersion = QStringLiteral("Version 4.0");
    gMaxAcronymLen = 8;
    gGlossaryTruncated = false;
    gGlossaryStoppedEarly = false;
    gReadOnlyMode = false;
    gReadOnlyIniTold.clear();
    gGlossaryLoaded = false;
    gInstructTicks = 0;
    gTempText.clear();
    gTempTextFlag = false;
    gFocusList.clear();
    gBindFlag = gShowExtractedNote = false;

    GlossaryLists& L = Lists();
    L.listTerms.clear();
    L.listAcronym.clear();
    L.listXRef.clear();
    L.listXRefKeys.clear();
    L.lstGathered.clear();
}

}  // namespace lexi
