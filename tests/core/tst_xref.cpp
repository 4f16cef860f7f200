// The removal of cross-references from a definition as the display and the gathered bookmarks
// make it: the text that is left, the references collected, doubled braces that never open or
// close one, and an opening brace that is never closed; and the term editor's split of a stored
// definition into its text and cross-references, and its composing again.

#include <QRandomGenerator>
#include <QTest>

#include "core/text.h"
#include "core/xref.h"
#include "fuzz/fuzzing.h"

using namespace lexi;

class TestXRef : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void removeCrossReferences_data();
    void removeCrossReferences();
    void sameAsTheRuleOnRandomText_data();
    void sameAsTheRuleOnRandomText();
    void longTextWithManyReferences();
    void splitStoredDefinition_data();
    void splitStoredDefinition();
    void composeStoredDefinition();
    void plainTextOfItem_data();
    void plainTextOfItem();
};

void TestXRef::removeCrossReferences_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("alwaysJoin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("refs");
    using V = QStringList;
    QTest::newRow("none") << "plain text" << false << "plain text" << V{};
    QTest::newRow("in the middle") << "see {Telephone} for more" << false << "see for more" << V{"Telephone"};
    QTest::newRow("blanks around joined to one") << "see   {x}   more" << false << "see more" << V{"x"};
    QTest::newRow("at the start: the rest trimmed") << "{Ref}  rest  " << false << "rest" << V{"Ref"};
    QTest::newRow("at the start, always joined") << "{Ref}  rest  " << true << " rest  " << V{"Ref"};
    QTest::newRow("at the end leaves the blank") << "text {Ref}" << false << "text " << V{"Ref"};
    QTest::newRow("only a reference") << "{Ref}" << false << "" << V{"Ref"};
    QTest::newRow("two at the start") << "{x} {y} z" << false << "z" << V{"x", "y"};
    QTest::newRow("two side by side") << "a {x}{y} b" << false << "a b" << V{"x", "y"};
    QTest::newRow("after a blank at the start") << " {x} y" << false << " y" << V{"x"};
    QTest::newRow("empty pair removed, not collected") << "a {} b" << false << "a b" << V{};
    QTest::newRow("blanks inside kept raw") << "a { Ref } b" << false << "a b" << V{" Ref "};
    QTest::newRow("doubled braces stay") << "a {{lit}} {Ref} b" << false << "a {{lit}} b" << V{"Ref"};
    QTest::newRow("three opening braces") << "x {{{Ref} y" << false << "x {{ y" << V{"Ref"};
    QTest::newRow("doubled closing inside") << "{a}}b} c" << false << "c" << V{"a}}b"};
    QTest::newRow("closing brace before") << "a } {Ref} b" << false << "a } b" << V{"Ref"};
    QTest::newRow("unclosed: the rest as it is") << "a {x} b {open c" << false << "a b {open c" << V{"x"};
    QTest::newRow("unclosed at the start") << "{open" << false << "{open" << V{};
    QTest::newRow("five references") << "{a}1{b}2{c}3{d}4{e}" << false << "1 2 3 4 "
                                     << V{"a", "b", "c", "d", "e"};
    QTest::newRow("join blank trimmed by the next join") << "{x}  {y}b" << true << " b" << V{"x", "y"};
    QTest::newRow("empty") << "" << false << "" << V{};
}

void TestXRef::removeCrossReferences() {
    QFETCH(QString, in);
    QFETCH(bool, alwaysJoin);
    QFETCH(QString, text);
    QFETCH(QStringList, refs);
    const PreparedDefinition p = RemoveCrossReferences(in, alwaysJoin);
    QCOMPARE(p.text, text);
    QCOMPARE(p.refs, refs);
}

void TestXRef::sameAsTheRuleOnRandomText_data() {
    QTest::addColumn<bool>("alwaysJoin");
    QTest::newRow("display") << false;
    QTest::newRow("gathered bookmarks") << true;
}

// Texts made of braces, blanks and two letters, where every case of the rule turns up often.
void TestXRef::sameAsTheRuleOnRandomText() {
    QFETCH(bool, alwaysJoin);
    static const char16_t kAlphabet[] = u"{{}} ab";
    QRandomGenerator random(20240917);
    for (int n = 0; n < 20000; ++n) {
        QString in;
        const int length = random.bounded(32);
        for (int k = 0; k < length; ++k) in += QChar(kAlphabet[random.bounded(7)]);
        const PreparedDefinition got = RemoveCrossReferences(in, alwaysJoin);
        // The rule written out step by step, as the fuzz target compares with it too.
        const PreparedDefinition want = lexifuzz::RemoveByTheRule(in, alwaysJoin);
        if (got.text != want.text || got.refs != want.refs)
            QFAIL(qPrintable(QStringLiteral("\"%1\": got \"%2\" %3, want \"%4\" %5")
                                 .arg(in, got.text, got.refs.join(u'|'), want.text, want.refs.join(u'|'))));
    }
}

// A definition of 100,000 references and doubled braces gives the same text as the rule does
// on a short one, repeated.
void TestXRef::longTextWithManyReferences() {
    const QString unit = QStringLiteral("x {{y}} {ref}  ");
    QString in;
    for (int k = 0; k < 100000; ++k) in += unit;
    const PreparedDefinition p = RemoveCrossReferences(in);
    QCOMPARE(p.refs, QStringList(100000, QStringLiteral("ref")));
    QString want;
    for (int k = 0; k < 100000; ++k) want += QStringLiteral("x {{y}} ");
    QCOMPARE(p.text, want);
    QCOMPARE(UndoubleBraces(p.text), QString(want).replace(QStringLiteral("{{y}}"), QStringLiteral("{y}")));
}

// The term editor's split of a stored definition and its composing again.
void TestXRef::splitStoredDefinition_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("xrefs");
    QTest::addColumn<QStringList>("beyond");
    QTest::newRow("doubled braces stay") << "abc {{x}} def {ref}"
                                         << "abc {{x}} def" << QStringList{"ref"} << QStringList{};
    QTest::newRow("reference inside the text") << "see {a} here."
                                               << "see here." << QStringList{"a"} << QStringList{};
    QTest::newRow("unclosed brace kept") << "open { without close"
                                         << "open { without close" << QStringList{} << QStringList{};
    QTest::newRow("five references") << "d. {a}{b}{c}{d}{e}"
                                     << "d." << QStringList{"a", "b", "c", "d"} << QStringList{"e"};
    QTest::newRow("reference holding doubled braces") << "z. {odd{{ref}"
                                                      << "z." << QStringList{"odd{{ref"} << QStringList{};
    QTest::newRow("empty reference") << "e. {}{b}"
                                     << "e." << QStringList{"", "b"} << QStringList{};
}
void TestXRef::splitStoredDefinition() {
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(QStringList, xrefs);
    QFETCH(QStringList, beyond);
    const SplitDefinition s = SplitStoredDefinition(stored);
    QCOMPARE(s.text, text);
    QCOMPARE(s.xrefs, xrefs);
    QCOMPARE(s.beyondFour, beyond);
}

void TestXRef::composeStoredDefinition() {
    QCOMPARE(ComposeStoredDefinition(QStringLiteral("  Text.  "), {" a ", "", "  ", "b"}),
             QStringLiteral("Text. {a}{b}"));
    QCOMPARE(ComposeStoredDefinition(QStringLiteral("No references."), {"", "", "", ""}),
             QStringLiteral("No references."));
}

void TestXRef::plainTextOfItem_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("text");
    QTest::newRow("no references") << " ISDN"
                                   << "Integrated services digital network."
                                   << "ISDN - Integrated services digital network.";
    QTest::newRow("references written out")
        << " ISDN"
        << "Integrated services digital network. {BRI}{PRI}"
        << "ISDN - Integrated services digital network. See also: BRI; PRI.";
    QTest::newRow("a reference inside the text") << " BRI"
                                                 << "A {ISDN} access of two channels."
                                                 << "BRI - A access of two channels. See also: ISDN.";
    QTest::newRow("references trimmed, empty ones out") << " X"
                                                        << "Text {  Telephone line  }{ }{}{B}"
                                                        << "X - Text See also: Telephone line; B.";
    QTest::newRow("no second full stop") << " X"
                                         << "Text {Abbr.}"
                                         << "X - Text See also: Abbr.";
    QTest::newRow("doubled braces made single") << " SET"
                                                << "Written {{a, b}} in braces {Group}"
                                                << "SET - Written {a, b} in braces See also: Group.";
    QTest::newRow("only references") << " X"
                                     << "{A}{B}"
                                     << "X - See also: A; B.";
    QTest::newRow("an unclosed brace stays") << " X"
                                             << "Text {B} and {open"
                                             << "X - Text and {open See also: B.";
}

void TestXRef::plainTextOfItem() {
    QFETCH(QString, term);
    QFETCH(QString, definition);
    QFETCH(QString, text);
    QCOMPARE(PlainTextOfItem(term, definition), text);
}

QTEST_GUILESS_MAIN(TestXRef)
#include "tst_xref.moc"
