#include "loader.h"

#include <QFileInfo>
#include <QLocale>
#include <QScopedValueRollback>
#include <cstring>

#include "files.h"
#include "model.h"
#include "ports.h"
#include "prefs.h"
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

ParsedGlossary ParseGlossary(const QByteArray& bytes) {
    ParsedGlossary out;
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
    while (pos < end) {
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
        GlossaryItem item;
        const QByteArrayView term = TrimmedBytes(line.first(p));
        item.Term = QStringLiteral(" ") + DecodeCp1252(term);
        item.Definition = DecodeCp1252(TrimmedBytes(line.sliced(p + 3)));
        out.items.push_back(std::move(item));
    }
    return out;
}

namespace {
const QString kAppTitle = QStringLiteral("APPLICATION LEXIVORN.EXE");
const QString kAppTitle2 = QStringLiteral("  APPLICATION LEXIVORN.EXE");
}  // namespace

void LoadGlossary() {
    MainWindowPort* w = mainWindow();
    GlossaryLists& L = Lists();

    // 1. Empty the model and the window.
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
    const bool timerWasOn = w && w->timerEnabled();
    if (w) w->setTimerEnabled(false);
    L.listAcronym.clear();
    L.listTerms.clear();
    L.listXRef.clear();
    if (w) w->clearDefinitionText();
    platform().processEvents();

    // 2.-7. Choose the file to read.
    int candidate = gCurGlos;
    const QString dataName = gGlossaries[candidate].DataFile;
    const QString backupName = gGlossaries[candidate].BackupFile;
    QString chosen;
    bool readingBackup = false;
    bool switched = false;
    if (FileExists(dataName)) {
        chosen = dataName;
    } else if (FileExists(backupName)) {
        Beep();
        const MsgAnswer a =
            MsgBox(QStringLiteral("Data file ") + dataName + QStringLiteral(" not found.") + gCRLF + gCRLF +
                       QStringLiteral("Found backup file ") + backupName + QStringLiteral(" instead.") +
                       gCRLF + gCRLF + QStringLiteral("OPEN THE BACKUP FILE?"),
                   kAppTitle, MsgButtons::OkCancel, MsgIcon::Question);
        if (a == MsgAnswer::Ok) {
            chosen = backupName;
            readingBackup = true;
        }
    }
    if (chosen.isEmpty() && gPrevGlos >= 0 && gPrevGlos != candidate && gPrevGlos < gGlossaries.size() &&
        FileExists(gGlossaries[gPrevGlos].DataFile)) {
        candidate = gPrevGlos;
        switched = true;
    }
    if (chosen.isEmpty() && !switched) {
        for (int i = 0; i < gGlossaries.size(); ++i) {
            if (i == gCurGlos || i == gPrevGlos) continue;
            if (FileExists(gGlossaries[i].DataFile)) {
                candidate = i;
                switched = true;
            }
        }
    }
    if (switched) {
        MsgBox(dataName + QStringLiteral(" not found.  Its backup file was not found.  Loading ") +
                   gGlossaries[candidate].DataFile + QStringLiteral(" instead."),
               kAppTitle2, MsgButtons::Ok, MsgIcon::Information);
        chosen = gGlossaries[candidate].DataFile;
        gCurGlos = candidate;
    }
    if (chosen.isEmpty()) {
        if (MsgBox(QStringLiteral("NO GLOSSARIES FOUND.  CREATE ONE?"), kAppTitle2, MsgButtons::YesNo,
                   MsgIcon::Question, MsgAnswer::Yes) == MsgAnswer::Yes) {
            gCreateFirst = true;
            return;
        }
        EndProgram();
    }
    // 8.
    if (!readingBackup) gPrevGlos = candidate;
    const GlossaryEntry& entry = gGlossaries[candidate];

    // 9. Preferences.
    for (int k = 0; k < 8; ++k)
        gPrefs[0][k] = k < entry.Prefs.size() ? static_cast<std::uint8_t>(entry.Prefs[k]) : 32;
    gCurlyMode = CurlyModeFromPrefs();
    for (int k = 0; k < 3; ++k) gEditSwitches[k] = (gPrefs[0][2] >> k) & 1;
    CopyPrefRow(1, 0);

    // 10. Read the file.
    const auto bytes = ReadAppFile(chosen);
    if (!bytes) {
        MsgBox(QStringLiteral("Unable to read file ") + gAppDir + chosen + u'.',
               QStringLiteral("LOADING FILES"), MsgButtons::Ok, MsgIcon::Exclamation);
    }
    ParsedGlossary parsed = ParseGlossary(bytes ? *bytes : QByteArray());
    if (bytes && QFileInfo(AppPath(chosen)).size() > bytes->size() && !parsed.truncated) {
        // Larger than the program reads: the last line read may be cut short, so it is not
        // taken, and the file is protected like any other glossary too large to hold.
        parsed.truncated = true;
        if (parsed.items.size() > 1) parsed.items.removeLast();
    }
    gItems = std::move(parsed.items);
    gGlossaryTruncated = parsed.truncated;
    gGlossaryStoppedEarly = parsed.stoppedEarly;

    // 11.
    if (gItems.size() <= 1) {
        MsgBox(QStringLiteral("Found no glossary items in file ") + entry.DataFile +
                   QStringLiteral(".  Press any key to quit."),
               QStringLiteral("LOADING FILES"), MsgButtons::Ok, MsgIcon::Stop);
        EndProgram();
    }
    if (gGlossaryTruncated) {
        MsgBox(QStringLiteral("File ") + chosen + QStringLiteral(" holds more than ") +
                   QLocale(QLocale::English).toString(kMaxItems) +
                   QStringLiteral(" glossary items.  Only the first ") +
                   QLocale(QLocale::English).toString(kMaxItems) +
                   QStringLiteral(" are shown, and this program will not rewrite the file."),
               QStringLiteral("LOADING FILES"), MsgButtons::Ok, MsgIcon::Exclamation);
    }

    // 12.
    {
        const QScopedValueRollback listsBusy(gListsBusy, true);
        ExtractAllAcronyms();
    }
    // The acronym list's neighbour keeps its design width; the current width may still be
    // the widened one of a glossary without acronyms.
    gTermsWidth = w ? w->termsListDesignWidth() : 0;

    // 13. The saved bookmarks. They name rows of listTerms, which melded acronyms make longer
    // than the list of items, so they are checked against the rows once the lists are
    // filled (FillLists with bookmark marking on).
    gBookmarks = entry.Bookmarks.isEmpty() ? QVector<int>{0} : entry.Bookmarks;

    // 14. The lists are filled now, also when the main window held them busy while it was
    // being built (it lets them go at its first activation otherwise).
    gListsBusy = false;
    FillLists(true);
    const int m = int(gBookmarks.size()) - 1;

    if (w) {
        // 15.
        w->setCaption(QStringLiteral("  ") + entry.Title);
        // 16.
        gSavedPosition = entry.Position;
        const int rows = L.listTerms.count();
        const int row = (gSavedPosition < 0 || gSavedPosition > rows - 1) ? rows / 2 : gSavedPosition;
        w->selectTermRow(row);
        w->showCurrentTerm();
        // 17.
        if (timerWasOn) w->setTimerEnabled(true);
        // 18.
        if (m > 1) {
            const int sel = w->selectedTermRow();
            if (sel != gBookmarks[1]) w->setMarkButtonEnabled(0, true);
            for (int k = 1; k <= m - 1; ++k)
                if (sel == gBookmarks[k]) {
                    w->setMarkButtonEnabled(1, true);
                    break;
                }
        }
        // 19.
        w->setAboutMenuVisible(!(entry.CreditsFile.isEmpty() && entry.CreditsText.isEmpty()));
    } else {
        gSavedPosition = entry.Position;
    }
    gGlossaryLoaded = true;
}

}  // namespace lexi
