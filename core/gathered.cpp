#include "gathered.h"

#include "files.h"
#include "model.h"
#include "text.h"
#include "xref.h"

namespace lexi {

namespace {
// Far more than any credits text; a damaged or foreign file is not read whole.
constexpr qint64 kMaxCreditsBytes = qint64(1) << 20;
}  // namespace

QString GatherBookmarks() {
    GlossaryLists& L = Lists();
    L.lstGathered.clear();
    gShowExtractedNote = false;
    const SortedList& terms = L.listTerms;
    L.lstGathered.beginFill();
    for (int k = 1; k < gBookmarks.size(); ++k) {
        const int row = gBookmarks[k];
        if (!terms.validRow(row) || row >= gTermRows.size()) continue;
        const int item = gTermRows[row].item;
        if (item <= 0 || item >= gItems.size()) continue;
        QString line = LTrimSpaces(terms.text(row));
        if (terms.itemData(row) < 0) {
            line += QStringLiteral(" << ") + gItems[item].term();
            gShowExtractedNote = true;
        }
        L.lstGathered.append(line + QStringLiteral(" - "), item);
    }
    L.lstGathered.endFill();

    QString text;
    const SortedList& g = L.lstGathered;
    for (int r = 0; r < g.count(); ++r) {
        QString def = TrimSpaces(gItems[g.itemData(r)].definition());
        if (gCurlyMode < 2) def = RemoveCrossReferences(def, true).text;
        def = UndoubleBraces(def);
        text += gCRLF;
        text += g.text(r);
        text += def;
        text += gCRLF;
    }
    return text;
}

QString FormatCount(int n) {
    QString digits = QString::number(n < 0 ? -qint64(n) : qint64(n));
    for (qsizetype p = digits.size() - 3; p > 0; p -= 3) digits.insert(p, u',');
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

QString AboutHeading(const Statistics& s) {
    return QStringLiteral("ABOUT THIS GLOSSARY -- ") + FormatCount(s.terms) + QStringLiteral(" Terms;  ") +
           FormatCount(s.acronyms) + QStringLiteral(" Acronyms, Abbreviations && Dates;  ") +
           FormatCount(s.xRefs) + QStringLiteral(" Cross-references.");
}

std::optional<QString> ReadCreditsFile(const QString& name) {
    if (!IsUsableFileName(name) || !FileExists(name)) return std::nullopt;
    std::optional<QByteArray> bytes = ReadAppFile(name, kMaxCreditsBytes);
    if (!bytes) return std::nullopt;
    // A text file ends at its Ctrl-Z; its line breaks are dropped, so the lines run on.
    const qsizetype eof = bytes->indexOf(char(kFieldEnd));
    if (eof >= 0) bytes->truncate(eof);
    bytes->replace("\r\n", "");
    bytes->replace("\n", "");
    return DecodeTextFile(*bytes);
}

}  // namespace lexi
