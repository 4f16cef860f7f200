// The term editor's field rules: what typing and pasting give each box under each switch,
// the typing limits (typing only: stored longer texts stay whole), the braces buttons and
// F4/F5, the parentheses question with the place the check goes on after a removal, and the
// checks that keep an accepted item readable from the file.

#include <QTest>
#include <memory>

#include "core/fieldrules.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::EditOutcome)
Q_DECLARE_METATYPE(lexi::EditCue)

namespace {

const QString kTermBraces = QStringLiteral(
    "CURLY-BRACES CANNOT BE USED WITHIN A TERM.\r\n\r\n"
    "Curly-braces are reserved to bracket cross-references.");
const QString kDefinitionBraces = QStringLiteral(
    "CURLY-BRACES CANNOT BE KEYED INTO A DEFINITION.\r\n\r\n"
    "Single curly-braces, { and }, are reserved to bracket cross-references.\r\n\r\n"
    "Use the {{ or }} button to insert double curly-braces into a Definition.  The double braces will be "
    "converted to single braces for normal viewing and printing.  They will remain within the Definition."
    "\r\n\r\nPress F4 to trigger the {{ button.\r\nPress F5 to trigger the }} button.");
const QString kXRefBraces = QStringLiteral(
    "CURLY-BRACES CANNOT BE KEYED INTO A CROSS-REFERENCE.\r\n\r\n"
    "The final cross-reference will be bracketed in curly-braces automatically.");

QString AcronymQuestion(const QString& group) {
    return QStringLiteral(
               "TEXT WITHIN PARENTHESES WILL BE TREATED AS AN \r\n"
               "ACRONYM IF IT IS LESS THAN NINE CHARACTERS LONG.\r\n\r\n"
               "Use [square brackets] to enclose short comments or acronyms\r\n"
               "that are not appear in the Acronym list.\r\n\r\n"
               "ACCEPT '") +
           group + QStringLiteral("' FOR INCLUSION IN THE LIST\r\nOF ACRONYMS?");
}

const QString kAsIs = QStringLiteral("=");  // expected text: the box's text unchanged

QString Repeat(QChar c, int n) { return QString(n, c); }

}  // namespace

class TestFieldRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { env = std::make_unique<CoreEnv>(false); }
    void cleanup() {
        env->finish();
        env.reset();
    }

    void typed_data();
    void typed();
    void pasted_data();
    void pasted();
    void switchesComeFromThePreferences();
    void textTypedByKey_data();
    void textTypedByKey();
    void fieldMessageBox_data();
    void fieldMessageBox();
    void bracesButtons_data();
    void bracesButtons();
    void bracesKeys_data();
    void bracesKeys();
    void forceUpperCaseStaysInTheCharacterSet_data();
    void forceUpperCaseStaysInTheCharacterSet();
    void parentheses_data();
    void parentheses();
    void parenthesesAskWithTheFieldsTitle_data();
    void parenthesesAskWithTheFieldsTitle();
    void acceptChecks_data();
    void acceptChecks();
    void acceptMessagesWordForWord_data();
    void acceptMessagesWordForWord();
    void firstProblemInFieldOrder();
    void wholeCharacterRefused_data();
    void wholeCharacterRefused();

private:
    std::unique_ptr<CoreEnv> env;
};

// ---- typing ----

void TestFieldRules::typed_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("permitLowerCase");
    QTest::addColumn<bool>("insertingBraces");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<EditOutcome>("outcome");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<QString>("message");

    const auto As = EditOutcome::AsTyped;
    const auto Ch = EditOutcome::Changed;
    const auto No = EditOutcome::Refused;
    const QString none;
    // Term.
    QTest::newRow("term: small letter becomes capital")
        << 0 << false << false << "ALP" << 3 << 0 << "h" << Ch << "ALPH" << 4 << false << none;
    QTest::newRow("term: small letter stays when permitted")
        << 0 << true << false << "Alp" << 3 << 0 << "h" << As << "Alph" << 4 << false << none;
    QTest::newRow("term: capital stays")
        << 0 << false << false << "" << 0 << 0 << "Q" << As << "Q" << 1 << false << none;
    QTest::newRow("term: letter beyond a-z unchanged")
        << 0 << false << false << "CAF" << 3 << 0 << "\u00e9" << As << "CAF\u00e9" << 4 << false << none;
    QTest::newRow("term: micro sign unchanged")
        << 0 << false << false << "" << 0 << 0 << "\u00b5" << As << "\u00b5" << 1 << false << none;
    QTest::newRow("term: digit and punctuation unchanged")
        << 0 << false << false << "X" << 1 << 0 << "-" << As << "X-" << 2 << false << none;
    QTest::newRow("term: at the caret in the middle")
        << 0 << false << false << "AC" << 1 << 0 << "b" << Ch << "ABC" << 2 << false << none;
    QTest::newRow("term: replaces the selection")
        << 0 << false << false << "ABCDEF" << 1 << 3 << "x" << Ch << "AXEF" << 2 << false << none;
    QTest::newRow("term: opening brace refused")
        << 0 << false << false << "AB" << 1 << 0 << "{" << No << kAsIs << 1 << false << kTermBraces;
    QTest::newRow("term: closing brace refused with a selection kept")
        << 0 << true << true << "AB" << 0 << 2 << "}" << No << kAsIs << 2 << false << kTermBraces;
    // Definition.
    QTest::newRow("definition: letter case kept")
        << 1 << false << false << "ab" << 2 << 0 << "Q" << As << "abQ" << 3 << false << none;
    QTest::newRow("definition: small letter kept")
        << 1 << false << false << "AB" << 2 << 0 << "q" << As << "ABq" << 3 << false << none;
    QTest::newRow("definition: opening brace refused")
        << 1 << false << false << "ab" << 1 << 0 << "{" << No << kAsIs << 1 << false << kDefinitionBraces;
    QTest::newRow("definition: closing brace refused")
        << 1 << true << false << "ab" << 2 << 0 << "}" << No << kAsIs << 2 << false << kDefinitionBraces;
    QTest::newRow("definition: brace passes while a braces button types")
        << 1 << false << true << "ab" << 1 << 0 << "{" << As << "a{b" << 2 << false << none;
    QTest::newRow("definition: Shift+Enter gives no line break")
        << 1 << false << false << "ab" << 1 << 0 << "\r" << No << kAsIs << 1 << false << none;
    QTest::newRow("definition: line feed refused") << 1 << false << false << "ab" << 1 << 0 << "\n"
                                                   << No << kAsIs << 1 << false << none;
    QTest::newRow("definition: line separator refused")
        << 1 << false << false << "ab" << 1 << 0 << "\u2028" << No << kAsIs << 1 << false << none;
    QTest::newRow("definition: tab refused")
        << 1 << false << false << "ab" << 1 << 0 << "\t" << No << kAsIs << 1 << false << none;
    QTest::newRow("definition: Ctrl-Z refused")
        << 1 << false << false << "ab" << 1 << 0 << "\x1a" << No << kAsIs << 1 << false << none;
    QTest::newRow("definition: no typing limit")
        << 1 << false << false << Repeat(u'd', 5000) << 5000 << 0 << "e" << As << Repeat(u'd', 5000) + "e"
        << 5001 << false << none;
    // Cross-reference.
    QTest::newRow("xref: capital becomes small letter")
        << 2 << false << false << "ref" << 3 << 0 << "Q" << Ch << "refq" << 4 << false << none;
    QTest::newRow("xref: capital becomes small letter whatever the switch")
        << 5 << true << false << "" << 0 << 0 << "Z" << Ch << "z" << 1 << false << none;
    QTest::newRow("xref: small letter stays")
        << 3 << false << false << "" << 0 << 0 << "q" << As << "q" << 1 << false << none;
    QTest::newRow("xref: capital beyond A-Z unchanged")
        << 2 << false << false << "" << 0 << 0 << "\u00c9" << As << "\u00c9" << 1 << false << none;
    QTest::newRow("xref: brace refused, also while a braces button types")
        << 4 << false << true << "ref" << 3 << 0 << "{" << No << kAsIs << 3 << false << kXRefBraces;
    // Typing limits.
    QTest::newRow("term: last character within the limit")
        << 0 << false << false << Repeat(u'T', 254) << 254 << 0 << "a" << Ch << Repeat(u'T', 254) + "A" << 255
        << false << none;
    QTest::newRow("term: beyond the limit refused with the beep")
        << 0 << false << false << Repeat(u'T', 255) << 255 << 0 << "A" << No << kAsIs << 255 << true << none;
    QTest::newRow("term: replacing at the limit")
        << 0 << false << false << Repeat(u'T', 255) << 10 << 1 << "B" << As
        << Repeat(u'T', 10) + "B" + Repeat(u'T', 244) << 11 << false << none;
    QTest::newRow("term: stored longer text does not grow")
        << 0 << false << false << Repeat(u'T', 300) << 300 << 0 << "A" << No << kAsIs << 300 << true << none;
    QTest::newRow("term: stored longer text can be edited in place")
        << 0 << false << false << Repeat(u'T', 300) << 0 << 3 << "A" << As << "A" + Repeat(u'T', 297) << 1
        << false << none;
    QTest::newRow("xref: beyond the limit refused")
        << 2 << false << false << Repeat(u'r', 48) << 48 << 0 << "s" << No << kAsIs << 48 << true << none;
    QTest::newRow("xref: last character within the limit")
        << 2 << false << false << Repeat(u'r', 47) << 0 << 0 << "S" << Ch << "s" + Repeat(u'r', 47) << 1
        << false << none;
    QTest::newRow("xref: a character in two halves is one at the limit")
        << 2 << false << false << Repeat(u'r', 47) << 47 << 0 << "\U0001F600" << As
        << Repeat(u'r', 47) + "\U0001F600" << 49 << false << none;
    QTest::newRow("xref: emoji fill the limit one each")
        << 2 << false << false << QString("\U0001F600").repeated(48) << 96 << 0 << "\U00020000" << No << kAsIs
        << 96 << true << none;
    QTest::newRow("term: replacing a character in two halves at the limit")
        << 0 << false << false << Repeat(u'T', 254) + "\U00020000" << 254 << 2 << "\U0001F600" << As
        << Repeat(u'T', 254) + "\U0001F600" << 256 << false << none;
    // Outside input positions are kept within the text.
    QTest::newRow("caret beyond the end")
        << 1 << false << false << "ab" << 9 << 4 << "c" << As << "abc" << 3 << false << none;
}

void TestFieldRules::typed() {
    QFETCH(int, field);
    QFETCH(bool, permitLowerCase);
    QFETCH(bool, insertingBraces);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, typed);
    QFETCH(EditOutcome, outcome);
    QFETCH(QString, result);
    QFETCH(int, caret);
    QFETCH(bool, beep);
    QFETCH(QString, message);
    if (result == kAsIs) result = text;

    const FieldEdit e = FilterTypedText(field, typed, BoxState{text, selStart, selLength},
                                        FieldSwitches{permitLowerCase, insertingBraces});
    QCOMPARE(e.outcome, outcome);
    QCOMPARE(e.text, result);
    QCOMPARE(e.caret, caret);
    QCOMPARE(e.beep, beep);
    QCOMPARE(e.message, message);
    if (outcome == EditOutcome::Refused) QVERIFY(e.inserted.isEmpty());
    // What goes in at the selection gives the text reported.
    const int start = qBound(0, selStart, int(text.size()));
    if (outcome != EditOutcome::Refused)
        QCOMPARE(QString(text).replace(start, qBound(0, selLength, int(text.size()) - start), e.inserted),
                 result);
}

// ---- pasting ----

void TestFieldRules::pasted_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("permitLowerCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<EditOutcome>("outcome");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<QString>("message");

    const auto As = EditOutcome::AsTyped;
    const auto Ch = EditOutcome::Changed;
    const auto No = EditOutcome::Refused;
    const QString none;
    QTest::newRow("term: small letters become capitals")
        << 0 << false << "X " << 2 << 0 << "alpha beta" << Ch << "X ALPHA BETA" << 12 << false << none;
    QTest::newRow("term: kept as pasted when lower case is permitted")
        << 0 << true << "" << 0 << 0 << "Alpha \u00e9" << As << "Alpha \u00e9" << 7 << false << none;
    QTest::newRow("term: braces left out")
        << 0 << false << "" << 0 << 0 << "a{b}c" << Ch << "ABC" << 3 << false << kTermBraces;
    QTest::newRow("definition: line breaks and tab become spaces")
        << 1 << false << "" << 0 << 0 << "line1\r\nline2\tend" << Ch << "line1  line2 end" << 16 << false
        << none;
    QTest::newRow("definition: separators, Ctrl-Z and other controls become spaces")
        << 1 << false << "ab" << 1 << 0 << "x\u2028y\u2029\x1a\x7f\x01z" << Ch << "ax y    zb" << 9 << false
        << none;
    QTest::newRow("definition: braces left out, doubled ones too")
        << 1 << false << "" << 0 << 0 << "see {{note}} {x}" << Ch << "see note x" << 10 << false
        << kDefinitionBraces;
    QTest::newRow("definition: replaces the selection as pasted")
        << 1 << false << "one two three" << 4 << 3 << "Zwei" << As << "one Zwei three" << 8 << false << none;
    QTest::newRow("xref: capitals become small letters, braces left out")
        << 2 << false << "" << 0 << 0 << "Alpha{Beta}" << Ch << "alphabeta" << 9 << false << kXRefBraces;
    QTest::newRow("xref: cut at the limit with the beep")
        << 3 << false << Repeat(u'r', 40) << 40 << 0 << "abcdefghijkl" << Ch << Repeat(u'r', 40) + "abcdefgh"
        << 48 << true << none;
    QTest::newRow("xref: a full box takes what replaces its selection")
        << 2 << false << Repeat(u'r', 48) << 0 << 5 << "abcdefghij" << Ch << "abcde" + Repeat(u'r', 43) << 5
        << true << none;
    QTest::newRow("xref: a character in two halves is not split at the limit")
        << 2 << false << Repeat(u'r', 47) << 47 << 0 << "\U0001F600\U0001F600" << Ch
        << Repeat(u'r', 47) + "\U0001F600" << 49 << true << none;
    // A character written as two halves counts as one toward the limit.
    QTest::newRow("xref: characters in two halves fill the limit one each")
        << 2 << false << QString("\U00020000").repeated(40) << 80 << 0 << "ab\U0001F600cdefghij" << Ch
        << QString("\U00020000").repeated(40) + "ab\U0001F600cdefg" << 89 << true << none;
    QTest::newRow("term: stored longer text does not grow")
        << 0 << false << Repeat(u'T', 300) << 300 << 0 << "ABC" << No << kAsIs << 300 << true << none;
    QTest::newRow("nothing left to paste: selection stays")
        << 1 << false << "abc" << 0 << 3 << "{}" << No << kAsIs << 3 << false << kDefinitionBraces;
    QTest::newRow("empty paste") << 1 << false << "abc" << 1 << 0 << "" << No << kAsIs << 1 << false << none;
}

void TestFieldRules::pasted() {
    QFETCH(int, field);
    QFETCH(bool, permitLowerCase);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, pasted);
    QFETCH(EditOutcome, outcome);
    QFETCH(QString, result);
    QFETCH(int, caret);
    QFETCH(bool, beep);
    QFETCH(QString, message);
    if (result == kAsIs) result = text;

    const FieldEdit e = FilterPastedText(field, pasted, BoxState{text, selStart, selLength},
                                         FieldSwitches{permitLowerCase, false});
    QCOMPARE(e.outcome, outcome);
    QCOMPARE(e.text, result);
    QCOMPARE(e.caret, caret);
    QCOMPARE(e.beep, beep);
    QCOMPARE(e.message, message);
}

void TestFieldRules::switchesComeFromThePreferences() {
    gEditSwitches = {false, false, true};
    QVERIFY(CurrentFieldSwitches().permitLowerCase);
    QVERIFY(CurrentFieldSwitches(true).insertingBraces);
    gEditSwitches = {true, true, false};
    QVERIFY(!CurrentFieldSwitches().permitLowerCase);
    QCOMPARE(FilterTypedText(kTermField, u"a", BoxState{}, CurrentFieldSwitches()).text, QStringLiteral("A"));
}

void TestFieldRules::fieldMessageBox_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("term") << 0 << kTermBraces << "TERM EDITOR";
    QTest::newRow("definition") << 1 << kDefinitionBraces << "DEFINITION EDITOR";
    QTest::newRow("cross-reference 1") << 2 << kXRefBraces << "CROSS-REFERENCE EDITOR";
    QTest::newRow("cross-reference 4") << 5 << kXRefBraces << "CROSS-REFERENCE EDITOR";
}

// The refusal of a typed brace as the owner sees it.
void TestFieldRules::fieldMessageBox() {
    QFETCH(int, field);
    QFETCH(QString, message);
    QFETCH(QString, title);
    const FieldEdit e = FilterTypedText(field, u"}", BoxState{QStringLiteral("x"), 1, 0}, FieldSwitches{});
    env->platform.expect(message, title, MsgButtons::Ok, MsgIcon::Exclamation);
    ShowFieldMessage(field, e.message);
    QCOMPARE(env->platform.beeps, 0);
}

// ---- braces buttons, F4 and F5 ----

void TestFieldRules::bracesButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::newRow("{{ at the caret") << 0 << "abc" << 1 << 0 << "a{{bc" << 3;
    QTest::newRow("}} at the end") << 1 << "abc" << 3 << 0 << "abc}}" << 5;
    QTest::newRow("{{ replaces the selection") << 0 << "abXYc" << 2 << 2 << "ab{{c" << 4;
    QTest::newRow("}} into an empty box") << 1 << "" << 0 << 0 << "}}" << 2;
}

void TestFieldRules::bracesButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, result);
    QFETCH(int, caret);
    const FieldEdit e = InsertBraces(button, BoxState{text, selStart, selLength});
    QCOMPARE(e.outcome, EditOutcome::AsTyped);
    QCOMPARE(e.text, result);
    QCOMPARE(e.caret, caret);
    QCOMPARE(e.inserted, BracesText(button));
    QVERIFY(e.message.isEmpty());
}

void TestFieldRules::bracesKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<EditCue>("editCue");
    QTest::addColumn<int>("button");
    QTest::newRow("F4 revising") << int(Qt::Key_F4) << EditCue::Revise << 0;
    QTest::newRow("F5 composing") << int(Qt::Key_F5) << EditCue::Compose << 1;
    QTest::newRow("F4 deleting") << int(Qt::Key_F4) << EditCue::Delete << -1;
    QTest::newRow("F5 deleting") << int(Qt::Key_F5) << EditCue::Delete << -1;
    QTest::newRow("F3") << int(Qt::Key_F3) << EditCue::Revise << -1;
    QTest::newRow("F6") << int(Qt::Key_F6) << EditCue::Compose << -1;
}

void TestFieldRules::bracesKeys() {
    QFETCH(int, key);
    QFETCH(EditCue, editCue);
    QFETCH(int, button);
    QCOMPARE(BracesButtonForKey(key, editCue), button);
}

void TestFieldRules::forceUpperCaseStaysInTheCharacterSet_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("forced");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("utf8");
    // A UTF-8 glossary takes Unicode's capitals, one character for one.
    QTest::newRow("UTF-8: micro sign to mu") << "\u00b5"
                                             << "\u039c" << true << true;
    QTest::newRow("UTF-8: Greek and Cyrillic") << "\u03b1\u03b2 \u0451\u0436"
                                               << "\u0391\u0392 \u0401\u0416" << true << true;
    QTest::newRow("UTF-8: sharp s stays") << "stra\u00dfe"
                                          << "STRA\u00dfE" << true << true;
    QTest::newRow("UTF-8: beyond the plane, whole")
        << QString::fromUtf16(u"\U00010428") << QString::fromUtf16(u"\U00010400") << true << true;
    QTest::newRow("UTF-8: emoji stays")
        << QString::fromUtf16(u"\U0001F600") << QString::fromUtf16(u"\U0001F600") << false << true;
    QTest::newRow("ascii") << "alpha Beta 7"
                           << "ALPHA BETA 7" << true << false;
    QTest::newRow("micro sign stays") << "\u00b5"
                                      << "\u00b5" << false << false;
    QTest::newRow("sharp s stays") << "stra\u00dfe"
                                   << "STRA\u00dfE" << true << false;
    QTest::newRow("y diaeresis") << "\u00ff"
                                 << "\u0178" << true << false;
    QTest::newRow("capitals") << "ATM (X.25)"
                              << "ATM (X.25)" << false << false;
}

void TestFieldRules::forceUpperCaseStaysInTheCharacterSet() {
    QFETCH(QString, term);
    QFETCH(QString, forced);
    QFETCH(bool, lower);
    QFETCH(bool, utf8);
    SetGlossaryEncoding(utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    QCOMPARE(ForceUpperCase(term), forced);
    QCOMPARE(HasLowerCase(term), lower);
}

// ---- parentheses check ----

void TestFieldRules::parentheses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("asked");  // the groups asked about, in order
    QTest::addColumn<QString>("answers");    // Y, N or E (Esc) for each
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("checked");

    QTest::newRow("accepted acronym") << "Asynchronous Transfer Mode (ATM)" << QStringList{"ATM"} << "Y"
                                      << "Asynchronous Transfer Mode (ATM)" << false << true;
    QTest::newRow("declined at the end") << "Asynchronous Transfer Mode (ATM)" << QStringList{"ATM"} << "N"
                                         << "Asynchronous Transfer Mode " << true << true;
    QTest::newRow("declined: the whole text") << "(ATM)" << QStringList{"ATM"} << "N"
                                              << "" << true << true;
    QTest::newRow("declined at the start") << "(ATM)  rest" << QStringList{"ATM"} << "N"
                                           << "rest" << true << true;
    QTest::newRow("declined inside a word") << "x(ab)y" << QStringList{"AB"} << "N"
                                            << "x y" << true << true;
    QTest::newRow("the group after a removed one is asked") << "a (b) (c) d" << QStringList{"B", "C"} << "NN"
                                                            << "a d" << true << true;
    QTest::newRow("the group right behind a removed one is asked")
        << "x (ab)(cd) y" << QStringList{"AB", "CD"} << "NN"
        << "x y" << true << true;
    QTest::newRow("removed at the start, next group asked")
        << "(ab) (cd) e" << QStringList{"AB", "CD"} << "NY"
        << "(cd) e" << true << true;
    QTest::newRow("kept, then removed") << "(a) b (c)" << QStringList{"A", "C"} << "YN"
                                        << "(a) b " << true << true;
    QTest::newRow("innermost group before the first )") << "f((in)out)" << QStringList{"IN"} << "Y"
                                                        << "f((in)out)" << false << true;
    QTest::newRow("unclosed outer group") << "a (b (c)" << QStringList{"C"} << "Y"
                                          << "a (b (c)" << false << true;
    QTest::newRow("group asked in capitals") << "x (atm)" << QStringList{"ATM"} << "Y"
                                             << "x (atm)" << false << true;
    QTest::newRow("eight characters asked") << "(ABCDEFGH)" << QStringList{"ABCDEFGH"} << "Y"
                                            << "(ABCDEFGH)" << false << true;
    QTest::newRow("nine characters not asked, field checked") << "(ABCDEFGHI)" << QStringList{} << ""
                                                              << "(ABCDEFGHI)" << false << true;
    QTest::newRow("short group asked, long group later not")
        << "four (ABCD) then (a longer group)" << QStringList{"ABCD"} << "Y"
        << "four (ABCD) then (a longer group)" << false << true;
    QTest::newRow("empty parentheses end the check") << "a () (b)" << QStringList{} << ""
                                                     << "a () (b)" << false << false;
    QTest::newRow("unclosed parenthesis ends the check") << "a (b c" << QStringList{} << ""
                                                         << "a (b c" << false << false;
    QTest::newRow("no parentheses") << "plain text" << QStringList{} << ""
                                    << "plain text" << false << false;
    // Esc (E) is no answer: the group stays, the check ends there, and the field stays
    // unchecked, to be asked about again.
    QTest::newRow("escaped: the group stays")
        << "Integrated Services Digital Network (ISDN) service." << QStringList{"ISDN"} << "E"
        << "Integrated Services Digital Network (ISDN) service." << false << false;
    QTest::newRow("escaped: later groups are not asked") << "(ab) x (cd)" << QStringList{"AB"} << "E"
                                                         << "(ab) x (cd)" << false << false;
    QTest::newRow("escaped after a removal, which stays") << "a (b) (c) (d)" << QStringList{"B", "C"} << "NE"
                                                          << "a (c) (d)" << true << false;
}

void TestFieldRules::parentheses() {
    QFETCH(QString, text);
    QFETCH(QStringList, asked);
    QFETCH(QString, answers);
    QFETCH(QString, result);
    QFETCH(bool, changed);
    QFETCH(bool, checked);
    QCOMPARE(answers.size(), asked.size());
    for (int k = 0; k < asked.size(); ++k) {
        if (answers[k] == u'E')
            env->platform.expectEscape(AcronymQuestion(asked[k]), QStringLiteral("DEFINITION EDITOR"),
                                       MsgButtons::YesNo, MsgIcon::Question);
        else
            env->platform.expect(AcronymQuestion(asked[k]), QStringLiteral("DEFINITION EDITOR"),
                                 MsgButtons::YesNo, MsgIcon::Question,
                                 answers[k] == u'Y' ? MsgAnswer::Yes : MsgAnswer::No);
    }
    const ParenthesesCheck r = CheckParentheses(kDefinitionField, text, false, true, EditCue::Revise);
    QCOMPARE(r.text, result);
    QCOMPARE(r.changed, changed);
    QCOMPARE(r.checked, checked);
    QCOMPARE(r.withdrawn, answers.contains(u'E'));
}

void TestFieldRules::parenthesesAskWithTheFieldsTitle_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("alreadyChecked");
    QTest::addColumn<bool>("warningOn");
    QTest::addColumn<EditCue>("editCue");
    QTest::addColumn<QString>("title");  // empty: nothing asked
    QTest::newRow("term, revising") << 0 << false << true << EditCue::Revise << "TERM EDITOR";
    QTest::newRow("cross-reference, composing")
        << 3 << false << true << EditCue::Compose << "CROSS-REFERENCE EDITOR";
    QTest::newRow("warning off") << 0 << false << false << EditCue::Revise << "";
    QTest::newRow("deleting") << 1 << false << true << EditCue::Delete << "";
    QTest::newRow("checked already") << 1 << true << true << EditCue::Revise << "";
}

void TestFieldRules::parenthesesAskWithTheFieldsTitle() {
    QFETCH(int, field);
    QFETCH(bool, alreadyChecked);
    QFETCH(bool, warningOn);
    QFETCH(EditCue, editCue);
    QFETCH(QString, title);
    const QString text = QStringLiteral("ASYNCHRONOUS TRANSFER MODE (ATM)");
    if (!title.isEmpty())
        env->platform.expect(AcronymQuestion(QStringLiteral("ATM")), title, MsgButtons::YesNo,
                             MsgIcon::Question, MsgAnswer::No, MsgAnswer::Yes);
    const ParenthesesCheck r = CheckParentheses(field, text, alreadyChecked, warningOn, editCue);
    if (title.isEmpty()) {
        // Nothing asked, nothing changed, and the flag stays as it was.
        QCOMPARE(r.text, text);
        QVERIFY(!r.changed);
        QCOMPARE(r.checked, alreadyChecked);
    } else {
        QCOMPARE(r.text, QStringLiteral("ASYNCHRONOUS TRANSFER MODE "));
        QVERIFY(r.checked);
    }
}

// Only a key without Alt, Ctrl or Super types its text; the rules then decide what enters.
void TestFieldRules::textTypedByKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("altGrIsCtrlAlt");
    QTest::addColumn<QString>("typed");
    const int none = int(Qt::NoModifier), ctrl = int(Qt::ControlModifier), alt = int(Qt::AltModifier),
              meta = int(Qt::MetaModifier), shift = int(Qt::ShiftModifier);
    QTest::newRow("letter") << "c" << none << false << "c";
    QTest::newRow("Shift") << "C" << shift << false << "C";
    QTest::newRow("keypad digit") << "7" << int(Qt::KeypadModifier) << false << "7";
    QTest::newRow("AltGr of X11") << "{" << int(Qt::GroupSwitchModifier) << false << "{";
    QTest::newRow("character in two halves")
        << QString::fromUtf16(u"\U0001F600") << none << false << QString::fromUtf16(u"\U0001F600");
    QTest::newRow("Super+braceleft") << "{" << meta << false << "";
    QTest::newRow("Super+Shift+c") << "C" << meta + shift << false << "";
    QTest::newRow("Alt+4, an access key") << "4" << alt << false << "";
    QTest::newRow("Alt+Shift+4") << "$" << alt + shift << false << "";
    QTest::newRow("Ctrl+c") << "c" << ctrl << false << "";
    QTest::newRow("Ctrl+Super+c") << "c" << ctrl + meta << false << "";
    QTest::newRow("Ctrl+Alt+7 where AltGr is not Ctrl+Alt") << "{" << ctrl + alt << false << "";
    QTest::newRow("Ctrl+Alt+7 where AltGr is Ctrl+Alt") << "{" << ctrl + alt << true << "{";
    QTest::newRow("Ctrl+Alt+Super where AltGr is Ctrl+Alt") << "{" << ctrl + alt + meta << true << "";
    QTest::newRow("Alt where AltGr is Ctrl+Alt") << "4" << alt << true << "";
    QTest::newRow("Backspace") << "\b" << none << false << "";
    QTest::newRow("Ctrl+Tab") << "\t" << ctrl << false << "";
    QTest::newRow("text ending in a control character") << "a\x01" << none << false << "";
    QTest::newRow("no text") << "" << none << false << "";
}

void TestFieldRules::textTypedByKey() {
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, altGrIsCtrlAlt);
    QFETCH(QString, typed);
    QCOMPARE(TextTypedByKey(text, Qt::KeyboardModifiers(modifiers), altGrIsCtrlAlt), typed);
}

// ---- Accept ----

void TestFieldRules::acceptChecks_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");  // -2: accepted
    QTest::addColumn<bool>("utf8");

    const int ok = -2;
    QTest::newRow("term plain") << 0 << "ALPHA-BETA" << ok << false;
    QTest::newRow("term hyphen without a space after") << 0 << "ALPHA -BETA" << ok << false;
    QTest::newRow("term hyphen at the start") << 0 << " - ALPHA" << ok << false;
    QTest::newRow("term a lone hyphen") << 0 << "-" << ok << false;
    QTest::newRow("term ending in a hyphen") << 0 << "ALPHA-" << ok << false;
    QTest::newRow("term longer than the typing limit") << 0 << Repeat(u'T', 300) << ok << false;
    QTest::newRow("term with the separator") << 0 << "ALPHA - BETA" << 5 << false;
    QTest::newRow("term with the separator after a leading hyphen") << 0 << "- X - Y" << 3 << false;
    QTest::newRow("term with the separator, box untrimmed") << 0 << "  A - B" << 3 << false;
    QTest::newRow("term ending in a spaced hyphen") << 0 << "ALPHA -" << 6 << false;
    QTest::newRow("term ending in a spaced hyphen, box untrimmed") << 0 << " ALPHA -  " << 7 << false;
    QTest::newRow("term with a character outside the set") << 0 << "OHM \u03a9" << 4 << false;
    QTest::newRow("term with a line break") << 0 << "A\nB" << 1 << false;
    QTest::newRow("term with an opening brace") << 0 << "AB{C" << 2 << false;
    QTest::newRow("term with a closing brace") << 0 << "ABC}" << 3 << false;
    QTest::newRow("term with doubled braces") << 0 << "{{AB}}" << 0 << false;
    QTest::newRow("definition with doubled braces") << 1 << "abc {{x}} def" << ok << false;
    QTest::newRow("definition with four braces") << 1 << "a {{{{ b }}}}" << ok << false;
    QTest::newRow("definition with characters of the set")
        << 1 << "\u20ac 5 \u2026 \u00b5 \u0178 \u00ff?" << ok << false;
    QTest::newRow("definition with a tab kept from the file") << 1 << "a\tb" << ok << false;
    QTest::newRow("definition single opening brace") << 1 << "abc { def" << 4 << false;
    QTest::newRow("definition three opening braces") << 1 << "a {{{ b" << 4 << false;
    QTest::newRow("definition pair split by a closing brace") << 1 << "a {}} b" << 2 << false;
    QTest::newRow("definition closing brace after a pair") << 1 << "a {{} b" << 4 << false;
    QTest::newRow("definition brace at the end") << 1 << "abc}" << 3 << false;
    QTest::newRow("definition carriage return") << 1 << "line\rbreak" << 4 << false;
    QTest::newRow("definition line separator") << 1 << "a\u2028b" << 1 << false;
    QTest::newRow("definition Ctrl-Z") << 1 << "ab\x1a" << 2 << false;
    QTest::newRow("definition outside the set") << 1 << "\u4e2d" << 0 << false;
    QTest::newRow("definition character in two halves") << 1 << "x \U0001F600" << 2 << false;
    QTest::newRow("cross-reference plain") << 2 << "alpha particle" << ok << false;
    QTest::newRow("cross-reference empty") << 5 << "" << ok << false;
    QTest::newRow("cross-reference with a brace") << 3 << "abc}" << 3 << false;
    QTest::newRow("cross-reference with doubled braces") << 4 << "{{x}}" << 0 << false;
    QTest::newRow("cross-reference outside the set") << 5 << "\u0100" << 0 << false;
    // A UTF-8 glossary takes any character, whole; half of one still cannot be written.
    QTest::newRow("UTF-8: Greek, Chinese, an emoji")
        << 0 << QString::fromUtf16(u"\u03a9 \u4e2d \U0001F600") << ok << true;
    QTest::newRow("UTF-8: Cyrillic definition")
        << 1 << QString::fromUtf16(u"\u0451\u0436 \u0158") << ok << true;
    QTest::newRow("UTF-8: a lone half") << 0 << QStringLiteral("AB") + QChar(0xD83D) + u'C' << 2 << true;
    QTest::newRow("Windows-1252: Greek refused") << 0 << QString::fromUtf16(u"A\u03a9") << 1 << false;
}

void TestFieldRules::acceptChecks() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(bool, utf8);
    SetGlossaryEncoding(utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    std::optional<FieldProblem> p;
    if (field == kTermField)
        p = CheckTermForAccept(text);
    else if (field == kDefinitionField)
        p = CheckDefinitionForAccept(text);
    else
        p = CheckXRefForAccept(field, text);
    if (position == -2) {
        QVERIFY2(!p, qPrintable(p ? Visible(p->text) : QString()));
        return;
    }
    QVERIFY(p);
    QCOMPARE(p->field, field);
    QCOMPARE(p->position, position);
    QCOMPARE(p->title, QStringLiteral(" CANNOT ACCEPT"));
    QVERIFY(p->text.startsWith(QStringLiteral("CANNOT ACCEPT: ")));
}

void TestFieldRules::acceptMessagesWordForWord_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("separator in the term")
        << 0 << "ALPHA - BETA"
        << "CANNOT ACCEPT: THE TERM CONTAINS \" - \" AT CHARACTER 6.\r\n\r\n"
           "In the glossary file a space, a hyphen and a space separate the Term from its Definition, so "
           "this "
           "Term would be split there when the file is read again.  Write the hyphen without a space on one "
           "side, or use another character.";
    QTest::newRow("term ending in a hyphen")
        << 0 << "ALPHA -"
        << "CANNOT ACCEPT: THE TERM ENDS IN \" -\".\r\n\r\n"
           "In the glossary file the Term is followed by \" - \" and its Definition, so the hyphen would be "
           "read "
           "as the separator and become part of the Definition.  Remove the hyphen or the space before it.";
    QTest::newRow("single brace")
        << 1 << "x {{{ y"
        << "CANNOT ACCEPT: THE DEFINITION HOLDS A SINGLE CURLY-BRACE, {, AT CHARACTER 5.\r\n\r\n"
           "Curly-braces within a Definition must come in doubled pairs, {{ or }}; a single brace would be "
           "read "
           "as the start or the end of a cross-reference.  Delete the single brace, or use the {{ and }} "
           "buttons.";
    QTest::newRow("brace in a cross-reference")
        << 3 << "ab{"
        << "CANNOT ACCEPT: CROSS-REFERENCE 2 HOLDS A CURLY-BRACE AT CHARACTER 3.\r\n\r\n"
           "The final cross-reference will be bracketed in curly-braces automatically; a brace within it "
           "would "
           "break the cross-reference.  Delete the brace.";
    QTest::newRow("character outside the set")
        << 1 << "resistance in \u03a9"
        << "CANNOT ACCEPT: THE DEFINITION HOLDS THE CHARACTER '\u03a9' (U+03A9) AT CHARACTER 15.\r\n\r\n"
           "The glossary file is written in the Windows-1252 character set, which cannot hold this "
           "character; "
           "it would be saved as a question mark.  Replace it with a character of the set.  Or convert the "
           "glossary to Unicode (Glossary, Edit..., Convert to Unicode.), whose files hold every character.";
    QTest::newRow("brace in the term")
        << 0 << "AB{c}"
        << "CANNOT ACCEPT: THE TERM HOLDS A CURLY-BRACE AT CHARACTER 3.\r\n\r\n"
           "Curly-braces are reserved to bracket cross-references.  Delete the brace.";
    QTest::newRow("line break")
        << 1 << "ab\ncd"
        << "CANNOT ACCEPT: THE DEFINITION HOLDS A LINE BREAK AT CHARACTER 3.\r\n\r\n"
           "Each item is one line of the glossary file; a line break would split it.  Replace the line break "
           "with a space.";
}

// The refusals as the owner sees them: the beep, then a stop box.
void TestFieldRules::acceptMessagesWordForWord() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    std::array<QString, kFieldCount> fields{QStringLiteral("TERM"), QStringLiteral("definition")};
    fields[field] = text;
    const std::optional<FieldProblem> p = CheckFieldsForAccept(fields);
    QVERIFY(p);
    env->platform.expect(message, QStringLiteral(" CANNOT ACCEPT"), MsgButtons::Ok, MsgIcon::Stop);
    ShowFieldProblem(*p);
    QCOMPARE(env->platform.log.first(), QStringLiteral("beep"));
}

void TestFieldRules::firstProblemInFieldOrder() {
    std::array<QString, kFieldCount> fields{
        QStringLiteral("A - B"), QStringLiteral("x } y"), QString(),
        QStringLiteral("ok"),    QStringLiteral("{"),     QStringLiteral("}")};
    QCOMPARE(CheckFieldsForAccept(fields)->field, kTermField);
    fields[kTermField] = QStringLiteral("A-B");
    QCOMPARE(CheckFieldsForAccept(fields)->field, kDefinitionField);
    fields[kDefinitionField] = QStringLiteral("x }} y");
    QCOMPARE(CheckFieldsForAccept(fields)->field, 4);
    fields[4] = fields[5] = QStringLiteral("fine");
    QVERIFY(!CheckFieldsForAccept(fields));
}

// A character the file cannot hold is refused whole: a character in two halves, a flag of two
// such characters, an emoji with its variation selector, a letter with a combining accent;
// the message names it with its code points and counts characters as the owner sees them.
void TestFieldRules::wholeCharacterRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("first");  // the message's first line
    const QString holds = QStringLiteral("CANNOT ACCEPT: THE DEFINITION HOLDS THE CHARACTER ");
    QTest::newRow("emoji") << QString::fromUtf16(u"x \U0001F600") << 2 << 2
                           << holds + QString::fromUtf16(u"'\U0001F600' (U+1F600) AT CHARACTER 3.");
    QTest::newRow("emoji after an emoji counts as one character")
        << QString::fromUtf16(u"\u00E9\U0001F600\U0001F601") << 1 << 2
        << holds + QString::fromUtf16(u"'\U0001F600' (U+1F600) AT CHARACTER 2.");
    QTest::newRow("flag") << QString::fromUtf16(u"de \U0001F1E9\U0001F1EA!") << 3 << 4
                          << holds + QString::fromUtf16(
                                         u"'\U0001F1E9\U0001F1EA' (U+1F1E9 U+1F1EA) AT CHARACTER 4.");
    QTest::newRow("emoji with its variation selector")
        << QString::fromUtf16(u"\u2764\uFE0F") << 0 << 2
        << holds + QString::fromUtf16(u"'\u2764\uFE0F' (U+2764 U+FE0F) AT CHARACTER 1.");
    QTest::newRow("letter with a combining accent")
        << QString::fromUtf16(u"cafe\u0301") << 3 << 2
        << holds + QString::fromUtf16(u"'e\u0301' (U+0065 U+0301) AT CHARACTER 4.");
    QTest::newRow("one character of the plane")
        << QString::fromUtf16(u"in \u03A9") << 3 << 1
        << holds + QString::fromUtf16(u"'\u03A9' (U+03A9) AT CHARACTER 4.");
    QTest::newRow("a half standing alone")
        << QString::fromUtf16(u"a\xD83D b") << 1 << 1 << holds + QStringLiteral("U+D83D AT CHARACTER 2.");
    QTest::newRow("a format character")
        << QString::fromUtf16(u"a\u200Bb") << 1 << 1 << holds + QStringLiteral("U+200B AT CHARACTER 2.");
    QTest::newRow("line break after an emoji counts as one character")
        << QString::fromUtf16(u"\U0001F600\nx") << 2 << 1
        << QStringLiteral("CANNOT ACCEPT: THE DEFINITION HOLDS A LINE BREAK AT CHARACTER 2.");
}

void TestFieldRules::wholeCharacterRefused() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, first);
    const std::optional<FieldProblem> p = CheckDefinitionForAccept(text);
    QVERIFY(p);
    QCOMPARE(p->position, position);
    QCOMPARE(p->length, length);
    QCOMPARE(p->text.section(QStringLiteral("\r\n"), 0, 0), first);
}

QTEST_GUILESS_MAIN(TestFieldRules)
#include "tst_fieldrules.moc"
