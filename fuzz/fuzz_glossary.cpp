// The data file as the loader takes it: ParseGlossary, then ExtractAllAcronyms and FillLists
// with the acronyms in their own list and melded into the terms list. The items must be the
// ones the format's rule gives, the acronyms those the extraction rule gives, and the lists
// sorted and consistent with gTermRows, the items' rows and the bookmarks.

#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/text.h"
#include "fuzzing.h"

using lexifuzz::Show;

namespace {

void CheckItems(const lexi::ParsedGlossary& parsed, const QByteArray& bytes) {
    const lexifuzz::RuleParse want = lexifuzz::ParseByTheRule(bytes);
    FUZZ_CHECK(
        !parsed.items.isEmpty() && parsed.items[0].term().isEmpty() && parsed.items[0].definition().isEmpty(),
        QString());
    FUZZ_CHECK(
        parsed.items.size() - 1 == want.items.size(),
        QStringLiteral("%1 items, the rule gives %2").arg(parsed.items.size() - 1).arg(want.items.size()));
    for (qsizetype i = 1; i < parsed.items.size(); ++i) {
        const lexi::GlossaryItem& got = parsed.items[i];
        const lexifuzz::RuleItem& w = want.items[i - 1];
        FUZZ_CHECK(got.term() == w.term && got.definition() == w.definition,
                   QStringLiteral("item %1: %2 - %3, the rule gives %4 - %5")
                       .arg(i)
                       .arg(Show(got.term()), Show(got.definition()), Show(w.term), Show(w.definition)));
        for (const QString& s : {got.term(), got.definition()})
            FUZZ_CHECK(!s.contains(u'\r') && !s.contains(u'\n') && !s.contains(QChar(26)), Show(s));
    }
    FUZZ_CHECK(parsed.truncated == want.truncated, QString());
    FUZZ_CHECK(parsed.stoppedEarly == want.stoppedEarly, QString());
}

void CheckSorted(const lexi::SortedList& list, const char* name) {
    for (int r = 1; r < list.count(); ++r)
        FUZZ_CHECK(lexi::CollateCompare(list.text(r - 1), list.text(r)) <= 0,
                   QStringLiteral("%1 row %2: %3 before %4")
                       .arg(QLatin1String(name))
                       .arg(r)
                       .arg(Show(list.text(r - 1)), Show(list.text(r))));
}

void CheckAcronyms(const QVector<lexi::AcronymRef>& got, bool fromTerms) {
    QStringList want;
    QVector<int> wantItems;
    for (int i = 0; i < lexi::gItems.size(); ++i) {
        const QString& text = fromTerms ? lexi::gItems[i].term() : lexi::gItems[i].definition();
        for (const QString& a : lexifuzz::AcronymsByTheRule(text)) {
            want << a;
            wantItems << i;
        }
    }
    FUZZ_CHECK(got.size() - 1 == want.size(),
               QStringLiteral("%1 acronyms, the rule gives %2").arg(got.size() - 1).arg(want.size()));
    for (qsizetype k = 1; k < got.size(); ++k)
        FUZZ_CHECK(got[k].text.toString() == want[k - 1] && got[k].item == wantItems[k - 1],
                   Show(got[k].text.toString()) + QStringLiteral(", the rule gives ") + Show(want[k - 1]));
}

void LoadAndCheck(const lexi::ParsedGlossary& parsed, std::uint8_t byte0) {
    lexi::ResetState();
    lexi::gItems = parsed.items;
    lexi::gPrefs[0] = lexi::gDefaultPrefs;
    lexi::gPrefs[0][0] = byte0;
    lexi::gIniExists = true;
    // Saved bookmarks as an initialization file may hold them: a row twice, rows beyond the
    // list, a pointer beyond the bookmarks.
    lexi::gBookmarks = {4, 1, 0, 1, 2, 40000, 3};
    lexi::ExtractAllAcronyms();
    lexi::FillLists(true);

    const lexi::GlossaryLists& L = lexi::Lists();
    const int n = int(lexi::gItems.size()) - 1;
    CheckAcronyms(lexi::gTermAcronyms, true);
    CheckAcronyms(lexi::gDefAcronyms, false);
    CheckSorted(L.listTerms, "listTerms");
    CheckSorted(L.listXRef, "listXRef");
    CheckSorted(L.listAcronym, "listAcronym");
    FUZZ_CHECK(L.listXRef.count() == n, QString());
    const bool melded = (byte0 & 2) && (byte0 & 16);
    const int acronyms = int(lexi::gTermAcronyms.size() + lexi::gDefAcronyms.size()) - 2;
    FUZZ_CHECK(L.listTerms.count() == n + (melded ? acronyms : 0), QString());
    FUZZ_CHECK(L.listAcronym.count() == (melded ? 0 : acronyms), QString());
    FUZZ_CHECK(lexi::gTermRows.size() == L.listTerms.count(), QString());
    for (int r = 0; r < L.listTerms.count(); ++r) {
        const int v = L.listTerms.itemData(r);
        FUZZ_CHECK(v != 0 && qAbs(v) <= n && lexi::gTermRows[r].item == qAbs(v), QString::number(r));
    }
    for (int i = 1; i <= n; ++i)
        FUZZ_CHECK(L.listTerms.itemData(lexi::gItems[i].row) == i, QString::number(i));
    const int marks = int(lexi::gBookmarks.size()) - 1;
    FUZZ_CHECK(
        marks == 0 ? lexi::gBookmarks[0] == 0 : (lexi::gBookmarks[0] >= 1 && lexi::gBookmarks[0] <= marks),
        QString::number(lexi::gBookmarks[0]));
    for (int k = 1; k <= marks; ++k) {
        const int row = lexi::gBookmarks[k];
        FUZZ_CHECK(row >= 0 && row < L.listTerms.count() && lexi::gTermRows[row].marked,
                   QString::number(row));
    }
    FUZZ_CHECK(lexi::gStats.terms == n && lexi::gStats.acronyms == acronyms, QString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = lexifuzz::Bytes(data, size);
    const lexi::ParsedGlossary parsed = lexi::ParseGlossary(bytes);
    CheckItems(parsed, bytes);
    LoadAndCheck(parsed, lexi::gDefaultPrefs[0]);  // acronyms of terms and definitions in listAcronym
    LoadAndCheck(parsed, lexi::gDefaultPrefs[0] | 2 | 16);  // both melded into listTerms
    return 0;
}
