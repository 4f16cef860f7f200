// A definition as the display and the gathered bookmarks treat it: RemoveCrossReferences (both
// ways of joining), UndoubleBraces and the acronyms of the text, each compared with its rule
// as written; then GatherBookmarks over a glossary whose definitions are the text, in each
// cross-reference mode, against the text built from the rules.

#include <algorithm>

#include "core/gathered.h"
#include "core/model.h"
#include "core/state.h"
#include "core/text.h"
#include "core/xref.h"
#include "fuzzing.h"

using lexifuzz::Show;

namespace {

void CheckRemoval(const QString& text, bool alwaysJoin) {
    const lexi::PreparedDefinition got = lexi::RemoveCrossReferences(text, alwaysJoin);
    const lexi::PreparedDefinition want = lexifuzz::RemoveByTheRule(text, alwaysJoin);
    FUZZ_CHECK(got.text == want.text, Show(got.text) + QStringLiteral(", the rule gives ") + Show(want.text));
    FUZZ_CHECK(got.refs == want.refs,
               got.refs.join(u'|') + QStringLiteral(", the rule gives ") + want.refs.join(u'|'));
    const QString shown = lexi::UndoubleBraces(got.text);
    FUZZ_CHECK(shown == lexifuzz::UndoubleByTheRule(want.text), Show(shown));
}

// The gathered text by the rules: each bookmarked term in alphabetical order, " - " and its
// definition as displayed.
QString GatheredByTheRules(const QStringList& terms, const QStringList& definitions) {
    QStringList order = terms;
    std::sort(order.begin(), order.end());  // the terms differ in their first capital letter
    QString out;
    for (const QString& term : order) {
        QString def = lexi::TrimSpaces(definitions[terms.indexOf(term)]);
        if (lexi::gCurlyMode < 2) def = lexifuzz::RemoveByTheRule(def, true).text;
        out += QStringLiteral("\r\n") + term + QStringLiteral(" - ") + lexifuzz::UndoubleByTheRule(def) +
               QStringLiteral("\r\n");
    }
    return out;
}

void CheckGathered(const QString& text) {
    // Three items: the text, and the two halves of it, so that a reference or a pair is cut.
    const QStringList terms = {QStringLiteral("CHARLIE"), QStringLiteral("ALPHA"), QStringLiteral("BRAVO")};
    const QStringList definitions = {text, text.left(text.size() / 2), text.mid(text.size() / 2)};
    lexi::ResetState();
    lexi::gPrefs[0] = lexi::gDefaultPrefs;  // acronyms in their own list: the rows are the terms
    for (int i = 0; i < 3; ++i)
        lexi::gItems.push_back(lexi::GlossaryItem{definitions[i], u' ' + terms[i], 0});
    lexi::ExtractAllAcronyms();
    lexi::FillLists(false);
    lexi::gBookmarks = {1, 2, 0, 1};
    for (int mode = 0; mode <= 2; ++mode) {
        lexi::gCurlyMode = mode;
        const QString got = lexi::GatherBookmarks();
        const QString want = GatheredByTheRules(terms, definitions);
        FUZZ_CHECK(got == want, QStringLiteral("mode %1: ").arg(mode) + Show(got) +
                                    QStringLiteral(", the rules give ") + Show(want));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = lexi::DecodeCp1252(lexifuzz::Bytes(data, size));
    CheckRemoval(text, false);
    CheckRemoval(text, true);
    const QString undoubled = lexi::UndoubleBraces(text);
    FUZZ_CHECK(undoubled == lexifuzz::UndoubleByTheRule(text), Show(undoubled));

    QVector<lexi::AcronymRef> acronyms(1);
    lexi::ExtractAcronyms(text, acronyms, 1);
    QStringList got;
    for (qsizetype k = 1; k < acronyms.size(); ++k) got << acronyms[k].text.toString();
    const QStringList want = lexifuzz::AcronymsByTheRule(text);
    FUZZ_CHECK(got == want, got.join(u'|') + QStringLiteral(", the rule gives ") + want.join(u'|'));

    CheckGathered(text);
    return 0;
}
