#pragma once
// The application state that every window of the program reads and writes. The names and
// start values are the program's shared vocabulary; ResetState() puts them all back to their
// start values (start-up and tests begin from it). What a window is opened with travels in its
// constructor, and what one window alone keeps lives in that window, not here.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "glossarytext.h"

namespace lexi {

// One known glossary: everything about it except its items.
struct GlossaryEntry {
    QString backupFile;
    QVector<int> bookmarks{0};  // element 0: bookmark pointer; 1..: bookmarked rows
    QString creditsFile;
    QString creditsText;
    QString dataFile;
    QString menuName;
    QString title;
    QString helpFile;
    QString iniFile;
    int position = 0;
    bool current = false;
    QByteArray prefs;  // eight preference bytes
    // The glossary's files are UTF-8: its .INI's texts (the version field says so) and its
    // data file, which begins with the UTF-8 byte-order mark.
    bool utf8 = false;
};

// One item of the glossary. Its term and definition are kept as the data file's bytes (see
// GlossaryText); they are decoded when read.
class GlossaryItem {
public:
    GlossaryItem() = default;
    GlossaryItem(QStringView definition, QStringView term, int row = 0);
    GlossaryItem(GlossaryText definition, GlossaryText term, int row = 0);

    // One space, then the trimmed term text (as the loader and the term editor give it).
    const QString term() const { return mTerm.toString(); }
    const QString definition() const { return mDefinition.toString(); }
    void setTerm(QStringView term) { mTerm = GlossaryText::fromText(term); }
    void setDefinition(QStringView definition) { mDefinition = GlossaryText::fromText(definition); }
    const GlossaryText& termText() const { return mTerm; }
    const GlossaryText& definitionText() const { return mDefinition; }

    int row = 0;  // of listTerms

private:
    GlossaryText mDefinition;
    GlossaryText mTerm;
};

struct AcronymRef {
    GlossaryText text;  // one space, then the acronym in upper case
    int item = 0;
};

}  // namespace lexi

Q_DECLARE_TYPEINFO(lexi::GlossaryItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(lexi::AcronymRef, Q_RELOCATABLE_TYPE);

namespace lexi {

struct RowInfo {
    bool marked = false;
    int item = 0;
};

struct Statistics {
    int acronyms = 0;
    int terms = 0;
    int xRefs = 0;
};

using PrefRow = std::array<std::uint8_t, 8>;

// Glossaries hold at most this many items: item indices are 16-bit.
inline constexpr int kMaxItems = 32767;
inline constexpr int kMaxGlossaries = 10;
inline constexpr char kFieldEnd = 26;  // Ctrl-Z
inline constexpr unsigned char kListMark = 255;

// ---- constants of the default glossary ----
inline const QString gDefaultIniFile = QStringLiteral("KORMATEX.INI");
inline const QString gDefaultDataFile = QStringLiteral("KORMATEX.TXT");
inline const QString gDefaultBackupFile = QStringLiteral("KORMATEX.TX$");
inline const QString gDefaultMenuName = QStringLiteral("Telcom glossary");
inline const QString gDefaultTitle = QStringLiteral("TELECOMMUNICATIONS GLOSSARY");
inline const QString gDefaultHelpFile = QStringLiteral("LEXIHELP.TXT");
inline const QString gDefaultCreditsFile = QStringLiteral("AUTHCRED.TXT");
inline const QString gPublisherLine = QStringLiteral("Published by The LEXIVORN Project.");
inline const QString gPublisherAddress = QStringLiteral("Free to copy and share.");
inline const QString gInstructionText = QStringLiteral(
    "Use a mouse or navigate with the Down, Up, PgDn, PgUp and Tab keys.  Right-click on a "
    "selection or press Enter to display its definition.");
inline constexpr PrefRow gDefaultPrefs{229, 20, 3, 0, 0, 0, 0, 0};
inline const QString gCRLF = QStringLiteral("\r\n");

// ---- shared state ----
inline QVector<GlossaryEntry> gGlossaries;
inline int gCurGlos = -1;
inline int gPrevGlos = -1;
inline QVector<GlossaryItem> gItems;       // element 0 holds nothing
inline QVector<AcronymRef> gTermAcronyms;  // element 0 holds nothing
inline QVector<AcronymRef> gDefAcronyms;   // element 0 holds nothing
inline QVector<RowInfo> gTermRows;         // one per row of listTerms
inline Statistics gStats;
inline QVector<int> gBookmarks{0};
inline std::array<PrefRow, 4> gPrefs{};
inline std::array<bool, 3> gEditSwitches{};
inline int gCurlyMode = 0;
inline int gSavedPosition = -1;
inline int gTermsWidth = 0;  // twips
inline QString gAppDir;      // ends in "/"
inline QString gStartDir;
inline bool gIniExists = false;
inline bool gDefaultDataExists = false;
inline bool gAuthorMode = false;
inline bool gCreateFirst = false;
// The lists are being built: FillLists and the handlers of the lists and search boxes do
// nothing. Held while the acronyms are gathered and while a glossary is saved; the main window
// also sets it when it is created, until a load has filled the lists or it is first activated.
inline bool gListsBusy = false;
inline bool gEditMode = false;
// Preferences are being put in force: the main window's activation work and timer wait. Held
// by whoever puts them in force, and ended by ProcessPreferences once the Preferences window
// is closed.
inline bool gPrefsOpen = false;
inline bool gRevisionsPending = false;
// The definition is shown with its doubled braces (after an accepted change, and while edit
// mode puts its settings in force).
inline bool gKeepDoubleBraces = false;
inline std::uint32_t gFormForeColor = 0, gFormBackColor = 0, gDefBackColor = 0;  // 0x00BBGGRR
inline QString gVersion;
inline int gMaxAcronymLen = 0;

// The loaded data file held more item lines than a glossary can: only the first kMaxItems
// were loaded, and the program must never write the file back from memory (it would cut it).
inline bool gGlossaryTruncated = false;
// The loaded data file has item lines after a line that is not an item; they were not loaded,
// and writing the file back from memory would delete them.
inline bool gGlossaryStoppedEarly = false;

// A glossary's items, preferences and bookmarks are in memory. False until a load has
// succeeded, and again while a load is under way or after it gave up and asked to create a
// glossary: gPrefs then holds nothing of any glossary, so nothing may be saved from it.
inline bool gGlossaryLoaded = false;

// This copy runs for reading only: it could not take the instance lock, or another copy has
// taken it since. Nothing is written, and the windows that would write are not offered.
inline bool gReadOnlyMode = false;
// Read-only initialization files whose settings were found unsaveable this session: the
// owner is told once for each.
inline QVector<QString> gReadOnlyIniTold;

// The main window's about view (gTempText, gTempTextFlag), instruction line ticks and last
// focused list or box, and the flags of the bookmarked-terms window.
inline int gInstructTicks = 0;
inline QString gTempText;
inline bool gTempTextFlag = false;
inline QString gFocusList;
inline bool gBindFlag = false, gShowExtractedNote = false;

// The author code that turns on author mode when it appears in the command line.
QString AuthorCode();

// Entry 0 as it is when no default initialization file exists.
GlossaryEntry DefaultEntry();

// Puts every shared value back to its start value and empties the shared lists.
void ResetState();

}  // namespace lexi
