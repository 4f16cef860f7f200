#include "loader.h"

#include <QFileInfo>
#include <QLocale>
#include <QScopedValueRollback>
#include <cstring>
#include <future>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "files.h"
#include "model.h"
#include "ports.h"
#include "prefs.h"
#include "recovery.h"
#include "text.h"

namespace lexi {

namespace {
// Bytes of a line without the spaces at either end. Windows-1252 is one byte a character, so
// positions in the bytes are positions in the text.
QByteArrayView TrimmedBytes(QByteArrayView b) {
    qsizetype s = 0, e = b.size();
    while (s < e && b[s] == ' ') ++s;
    while (e > s && b[e - 1] == ' ') --e;
    return b.sliced(s, e - s);
}
}  // namespace

ParsedGlossary ParseGlossary(const QByteArray& bytes) { return ParseGlossary(bytes, {}); }

ParsedGlossary ParseGlossary(const QByteArray& bytes,
                             const std::function<void(const GlossaryItem&, int)>& visit) {
    ParsedGlossary out;
    // The items keep the file's bytes, shared, as their text: the buffer is not copied.
    const GlossaryText::Buffer buffer = std::make_shared<const QByteArray>(bytes);
    out.items.resize(1);
    qsizetype end = bytes.indexOf(kFieldEnd);
    if (end < 0) end = bytes.size();
    const QByteArrayView text(bytes.constData(), end);
    // CR LF, LF and a lone CR each end a line (and so do the doubled forms below): a CR left inside a term or
    // a definition would show as a line break and keep the term from being found. The next CR and the next LF
    // are each searched for again only once the reading has passed them, so that a file of
    // lone CRs, or of LFs alone, is still read in one pass.
    const char* const data = bytes.constData();
    auto next = [data, end](char c, qsizetype from) {
        const void* p = std::memchr(data + from, c, size_t(end - from));
        return p ? static_cast<const char*>(p) - data : end;
    };
    qsizetype nextCR = -1, nextLF = -1;
    qsizetype pos = 0;
    out.utf8 = StartsWithUtf8Mark(text);
    if (out.utf8) pos = 3;
    int lineNumber = 0;
    while (pos < end) {
        ++lineNumber;
        if (nextCR < pos) nextCR = next('\r', pos);
        if (nextLF < pos) nextLF = next('\n', pos);
        const qsizetype lineEnd = qMin(nextCR, nextLF);
        const QByteArrayView line = text.sliced(pos, lineEnd - pos);
        // One line end is a run of CRs with the LF after it (CR LF, and the CR CR LF of a file
        // converted twice), or an LF with a lone CR after it (LF CR): a file written that way
        // throughout reads as its lines, not as one line followed by an empty one.
        pos = lineEnd;
        if (pos < end && text[pos] == '\r') {
            while (pos < end && text[pos] == '\r') ++pos;
            if (pos < end && text[pos] == '\n') ++pos;
        } else {
            ++pos;
            if (pos < end && text[pos] == '\r' && !(pos + 1 < end && text[pos + 1] == '\n')) ++pos;
        }
        if (out.utf8 && FirstInvalidUtf8(line) >= 0) {
            out.invalidUtf8Line = lineNumber;
            out.stoppedEarly = true;
            break;
        }
        const qsizetype p = line.isEmpty() ? -1 : line.indexOf(QByteArrayView(" - "));
        if (p < 0) {
            // Every " - " further on stands in some line: an item that is not read.
            out.stoppedEarly = pos < end && text.sliced(pos).indexOf(QByteArrayView(" - ")) >= 0;
            break;
        }
        if (out.items.size() > kMaxItems) {
            out.truncated = true;
            break;
        }
        const QByteArrayView term = TrimmedBytes(line.first(p));
        const QByteArrayView definition = TrimmedBytes(line.sliced(p + 3));
        out.items.push_back(
            GlossaryItem(GlossaryText(buffer, definition.data() - data, definition.size(), out.utf8),
                         GlossaryText(buffer, term.data() - data, term.size(), out.utf8).withSpace(true)));
        if (visit) visit(out.items.constLast(), int(out.items.size()) - 1);
    }
    return out;
}

namespace {
const QString kAppTitle = QStringLiteral("APPLICATION LEXIVORN.EXE");
const QString kAppTitle2 = QStringLiteral("  APPLICATION LEXIVORN.EXE");
const QString kLoadingTitle = QStringLiteral("LOADING FILES");

bool gLoadTookPrepared = false;

// What the start's read-ahead made of one data file, and what it was made for.
struct PreparedGlossary {
    QString path;
    unsigned listBits = 0;
    int maxAcronymLength = 0;
    std::optional<QByteArray> bytes;
    ParsedGlossary parsed;
    // Shares parsed.items' data until the load hands them on: once anything (an edit recovered
    // from the journal, the last line dropped from a file too large) changed gItems, gItems no
    // longer shares it, and the lists made here no longer describe the items.
    QVector<GlossaryItem> items;
    QVector<AcronymRef> termAcronyms = QVector<AcronymRef>(1);
    QVector<AcronymRef> defAcronyms = QVector<AcronymRef>(1);
    PreparedLists lists;
};

// The read-ahead takes what the window's thread and the window system leave of the processor:
// it must not slow the building of the windows it runs beside. On Linux the priority is the
// calling thread's own.
void YieldToTheWindows() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, 0, 10);
#endif
}

PreparedGlossary Prepare(const QString& path, unsigned listBits, int maxAcronymLength) {
    YieldToTheWindows();
    PreparedGlossary p;
    p.path = path;
    p.listBits = listBits;
    p.maxAcronymLength = maxAcronymLength;
    p.bytes = ReadFileAt(path);
    // The acronyms and the cross-references are taken from each item as it is read.
    int crossReferences = 0;
    p.parsed = ParseGlossary(p.bytes ? *p.bytes : QByteArray(), [&](const GlossaryItem& item, int i) {
        ExtractAcronyms(item.termText(), p.termAcronyms, i, maxAcronymLength);
        ExtractAcronyms(item.definitionText(), p.defAcronyms, i, maxAcronymLength);
        crossReferences += CountCrossReferences(item.definitionText().bytes());
    });
    p.items = p.parsed.items;
    // The terms are put in order beside the acronyms.
    std::future<PreparedLists> termRows = std::async(std::launch::async, [&items = std::as_const(p.items)] {
        YieldToTheWindows();
        return PrepareTermRows(items, false);
    });
    const AcronymRows acronymRows = PrepareAcronymRows(p.termAcronyms, p.defAcronyms, listBits);
    p.lists = termRows.get();
    p.lists.crossReferences = crossReferences;
    JoinRows(p.lists, acronymRows);
    return p;
}

// The preparation under way, and what it was started for.
struct Pending {
    QString path;
    unsigned listBits = 0;
    int maxAcronymLength = 0;
    std::future<PreparedGlossary> result;
};

Pending& PendingPreparation() {
    // Never destroyed: a program that returns from its main waits for the thread first
    // (DropPreparedGlossary), and one that ends at once runs no destructor.
    static auto* pending = new Pending;
    return *pending;
}

// What was prepared for the file at path, when it was.
std::optional<PreparedGlossary> takePrepared(const QString& path) {
    Pending& pending = PendingPreparation();
    if (!pending.result.valid()) return std::nullopt;
    PreparedGlossary p = pending.result.get();
    pending = {};
    if (path.isEmpty() || p.path != path) return std::nullopt;
    return p;
}

// The file a load reads and the glossary it belongs to.
struct FileToRead {
    QString name;
    int glossary = 0;
    bool backup = false;  // the back-up of the glossary, whose data file is missing
};

// Forgets the glossary in memory and empties the lists and the definition. Returns whether the
// window's timer was running: it stays off until the loaded glossary is shown.
bool emptyModelAndWindow(LoadingView* w) {
    GlossaryLists& L = Lists();
    gDefAcronyms = QVector<AcronymRef>(1);
    gTermAcronyms = QVector<AcronymRef>(1);
    gItems = QVector<GlossaryItem>(1);
    gTermRows = QVector<RowInfo>(1);
    gGlossaryTruncated = false;
    gGlossaryStoppedEarly = false;
    // The glossary that was in memory is gone; until this load succeeds there is nothing
    // to save (a load that asks to create a glossary leaves gPrefs as it found them). Its
    // revisions went with it: the owner was offered them before, and asked about again they
    // would have the glossary loaded now rewritten for nothing.
    gGlossaryLoaded = false;
    gRevisionsPending = false;
    DropJournalWriter();
    const bool timerWasOn = w && w->timerEnabled();
    if (w) w->setTimerEnabled(false);
    L.listAcronym.clear();
    L.listTerms.clear();
    L.listXRef.clear();
    if (w) w->clearDefinitionText();
    platform().processEvents();
    return timerWasOn;
}

// The current glossary's data file; when it is missing, its back-up if the owner agrees; else
// the data file of the previous glossary or of another one, with a notice (that glossary
// becomes the current one). With no file at all the owner is asked to create a glossary:
// nullopt, with gCreateFirst set; a refusal ends the program.
std::optional<FileToRead> chooseFileToRead() {
    int candidate = gCurGlos;
    const QString dataName = gGlossaries[candidate].dataFile;
    const QString backupName = gGlossaries[candidate].backupFile;
    if (FileExists(dataName)) return FileToRead{dataName, candidate, false};
    if (FileExists(backupName)) {
        Beep();
        const MsgAnswer a =
            MsgBox(QStringLiteral("Data file ") + dataName + QStringLiteral(" not found.") + gCRLF + gCRLF +
                       QStringLiteral("Found backup file ") + backupName + QStringLiteral(" instead.") +
                       gCRLF + gCRLF + QStringLiteral("OPEN THE BACKUP FILE?"),
                   kAppTitle, MsgButtons::OkCancel, MsgIcon::Question);
        if (a == MsgAnswer::Ok) return FileToRead{backupName, candidate, true};
    }
    bool switched = false;
    if (gPrevGlos >= 0 && gPrevGlos != candidate && gPrevGlos < gGlossaries.size() &&
        FileExists(gGlossaries[gPrevGlos].dataFile)) {
        candidate = gPrevGlos;
        switched = true;
    }
    if (!switched) {
        // The last glossary with a data file is taken.
        for (int i = 0; i < gGlossaries.size(); ++i) {
            if (i == gCurGlos || i == gPrevGlos) continue;
            if (FileExists(gGlossaries[i].dataFile)) {
                candidate = i;
                switched = true;
            }
        }
    }
    if (switched) {
        MsgBox(dataName + QStringLiteral(" not found.  Its backup file was not found.  Loading ") +
                   gGlossaries[candidate].dataFile + QStringLiteral(" instead."),
               kAppTitle2, MsgButtons::Ok, MsgIcon::Information);
        gCurGlos = candidate;
        return FileToRead{gGlossaries[candidate].dataFile, candidate, false};
    }
    // Esc declines, as No does: there is no glossary whose work could be lost.
    if (MsgBox(QStringLiteral("NO GLOSSARIES FOUND.  CREATE ONE?"), kAppTitle2, MsgButtons::YesNo,
               MsgIcon::Question, MsgAnswer::Yes, MsgAnswer::No) == MsgAnswer::Yes) {
        gCreateFirst = true;
        return std::nullopt;
    }
    EndProgram();
}

// Preference byte k as stored for the glossary; a missing byte is a space.
std::uint8_t StoredPreference(const GlossaryEntry& entry, int k) {
    return k < entry.prefs.size() ? static_cast<std::uint8_t>(entry.prefs[k]) : 32;
}

// The glossary's stored preference bytes become the ones in force (a missing byte is a
// space), with the curly-brace mode and the edit switches they hold; row 1 keeps them as
// loaded.
void takeOverPreferences(const GlossaryEntry& entry) {
    for (int k = 0; k < 8; ++k) gPrefs[0][k] = StoredPreference(entry, k);
    gCurlyMode = CurlyModeFromPrefs();
    for (int k = 0; k < 3; ++k) gEditSwitches[k] = (gPrefs[0][2] >> k) & 1;
    CopyPrefRow(1, 0);
}

// Reads the items of the file into gItems. A file without items ends the program; one with
// more than a glossary holds is shown in part and protected from being rewritten.
void readItems(const QString& fileName, const GlossaryEntry& entry,
               std::optional<PreparedGlossary>& prepared) {
    const auto bytes = prepared ? std::move(prepared->bytes) : ReadAppFile(fileName);
    if (!bytes) {
        MsgBox(QStringLiteral("Unable to read file ") + gAppDir + fileName + u'.', kLoadingTitle,
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    ParsedGlossary parsed =
        prepared ? std::move(prepared->parsed) : ParseGlossary(bytes ? *bytes : QByteArray());
    if (bytes && QFileInfo(AppPath(fileName)).size() > bytes->size() && !parsed.truncated) {
        // Larger than the program reads: the last line read may be cut short, so it is not
        // taken, and the file is protected like any other glossary too large to hold.
        parsed.truncated = true;
        if (parsed.items.size() > 1) parsed.items.removeLast();
    }
    gItems = std::move(parsed.items);
    gGlossaryTruncated = parsed.truncated;
    gGlossaryStoppedEarly = parsed.stoppedEarly;
    SetGlossaryEncoding(parsed.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    if (parsed.invalidUtf8Line > 0) {
        MsgBox(
            QStringLiteral("File ") + fileName + QStringLiteral(" is damaged: line ") +
                QString::number(parsed.invalidUtf8Line) +
                QStringLiteral(" is not valid UTF-8.  Only the items before it are shown, and this program "
                               "will not rewrite the file."),
            kLoadingTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    }

    if (gItems.size() <= 1) {
        MsgBox(QStringLiteral("Found no glossary items in file ") + entry.dataFile +
                   QStringLiteral(".  Press any key to quit."),
               kLoadingTitle, MsgButtons::Ok, MsgIcon::Stop);
        EndProgram();
    }
    if (gGlossaryTruncated) {
        MsgBox(QStringLiteral("File ") + fileName + QStringLiteral(" holds more than ") +
                   QLocale(QLocale::English).toString(kMaxItems) +
                   QStringLiteral(" glossary items.  Only the first ") +
                   QLocale(QLocale::English).toString(kMaxItems) +
                   QStringLiteral(" are shown, and this program will not rewrite the file."),
               kLoadingTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

// Fills the lists from gItems, with the acronyms and the saved bookmarks: those prepared
// ahead when they were made for these very items and preferences.
void buildListsAndBookmarks(const GlossaryEntry& entry, std::optional<PreparedGlossary>& prepared) {
    const bool usePrepared = prepared && gItems.isSharedWith(prepared->items) &&
                             prepared->listBits == gPrefs[0][0] &&
                             prepared->maxAcronymLength == gMaxAcronymLen;
    gLoadTookPrepared = usePrepared;
    // Not shared any more: the rows written into gItems below must not copy them.
    if (prepared) prepared->items.clear();
    if (usePrepared) {
        gTermAcronyms = std::move(prepared->termAcronyms);
        gDefAcronyms = std::move(prepared->defAcronyms);
    } else {
        const QScopedValueRollback listsBusy(gListsBusy, true);
        ExtractAllAcronyms();
    }
    // The acronym list's neighbour keeps its laid-out width; the current width may still be
    // the widened one of a glossary without acronyms.
    gTermsWidth = listsLayout() ? listsLayout()->termsListDesignWidth() : 0;

    // The saved bookmarks name rows of listTerms, which melded acronyms make longer than the
    // list of items, so they are checked against the rows once the lists are filled
    // (FillLists with bookmark marking on).
    gBookmarks = entry.bookmarks.isEmpty() ? QVector<int>{0} : entry.bookmarks;

    // The lists are filled now, also when the main window held them busy while it was being
    // built (it lets them go at its first activation otherwise).
    gListsBusy = false;
    if (usePrepared)
        InstallLists(std::move(prepared->lists), true);
    else
        FillLists(true);
    prepared.reset();
}

// Back goes to the first bookmark unless the selected row is that one; Forward is offered
// when the selected row is one of the bookmarks before the last.
void enableBookmarkButtons(LoadingView* w, TermSelection* terms) {
    const int m = int(gBookmarks.size()) - 1;
    if (m <= 1 || !w || !terms) return;
    const int sel = terms->selectedTermRow();
    if (sel != gBookmarks[1]) w->setMarkButtonEnabled(0, true);
    for (int k = 1; k <= m - 1; ++k)
        if (sel == gBookmarks[k]) {
            w->setMarkButtonEnabled(1, true);
            break;
        }
}

// Shows the loaded glossary: its title as the caption, the term at the saved position (the
// middle row when that is out of range), the bookmark buttons, and the about item when the
// glossary has credits. The timer runs again if it ran before the load.
void showLoaded(LoadingView* w, const GlossaryEntry& entry, bool timerWasOn) {
    GlossaryMenu* menu = glossaryMenu();
    TermSelection* terms = termSelection();
    if (menu) menu->setCaption(QStringLiteral("  ") + entry.title);
    gSavedPosition = entry.position;
    if (terms) {
        const int rows = Lists().listTerms.count();
        const int row = (gSavedPosition < 0 || gSavedPosition > rows - 1) ? rows / 2 : gSavedPosition;
        terms->selectTermRow(row);
        terms->showCurrentTerm();
    }
    if (w && timerWasOn) w->setTimerEnabled(true);
    enableBookmarkButtons(w, terms);
    if (menu) menu->setAboutMenuVisible(!(entry.creditsFile.isEmpty() && entry.creditsText.isEmpty()));
}
}  // namespace

void LoadGlossary() {
    LoadingView* w = loadingView();
    const bool timerWasOn = emptyModelAndWindow(w);
    gLoadTookPrepared = false;
    const std::optional<FileToRead> file = chooseFileToRead();
    if (!file) return;
    // The glossary read from its data file is the one to fall back on when another's is
    // missing.
    if (!file->backup) gPrevGlos = file->glossary;
    const GlossaryEntry& entry = gGlossaries[file->glossary];
    takeOverPreferences(entry);
    std::optional<PreparedGlossary> prepared = takePrepared(AppPath(file->name));
    readItems(file->name, entry, prepared);
    // A UTF-8 data file's .INI is written in UTF-8 from now on (never the other way: a name
    // typed in UTF-8 would lose its characters).
    if (GlossaryEncoding() == TextEncoding::Utf8) gGlossaries[file->glossary].utf8 = true;
    // Edits accepted and not saved when the program last ended are offered before the lists
    // are filled, so that the glossary is shown with them.
    OfferJournal(entry.dataFile, entry.title);
    buildListsAndBookmarks(entry, prepared);
    showLoaded(w, entry, timerWasOn);
    gGlossaryLoaded = true;
}

void PrepareStartGlossary() {
    if (gCurGlos < 0 || gCurGlos >= gGlossaries.size() || !FileExists(gGlossaries[gCurGlos].dataFile)) {
        DropPreparedGlossary();
        return;
    }
    const GlossaryEntry& entry = gGlossaries[gCurGlos];
    const QString path = AppPath(entry.dataFile);
    // The list bits the load will take over from the glossary's stored preferences.
    const unsigned listBits = StoredPreference(entry, 0);
    Pending& pending = PendingPreparation();
    // Started already for this very file and preferences, before the settings were read for
    // good (ProbeStartGlossary): it goes on.
    if (pending.result.valid() && pending.path == path && pending.listBits == listBits &&
        pending.maxAcronymLength == gMaxAcronymLen)
        return;
    DropPreparedGlossary();
    pending.path = path;
    pending.listBits = listBits;
    pending.maxAcronymLength = gMaxAcronymLen;
    pending.result = std::async(std::launch::async, Prepare, path, listBits, gMaxAcronymLen);
}

QString PreparedGlossaryPath() {
    const Pending& pending = PendingPreparation();
    return pending.result.valid() ? pending.path : QString();
}

bool LoadTookPreparedGlossary() { return gLoadTookPrepared; }

void DropPreparedGlossary() {
    Pending& pending = PendingPreparation();
    if (pending.result.valid()) pending.result.wait();
    pending = {};
}

}  // namespace lexi
