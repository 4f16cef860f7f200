// Text rules: trimming of spaces only, upper-casing that keeps the length, the collation of
// the sorted lists, the Windows-1252 round trip and the reduction of doubled braces.

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include "core/sortedlist.h"
#include "core/text.h"

using namespace lexi;

static QString U(const char16_t* s) { return QString::fromUtf16(s); }

class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trimSpaces_data();
    void trimSpaces();
    void foldUpperKeepsLength_data();
    void foldUpperKeepsLength();
    void foldingStaysInsideWindows1252();
    void collation_data();
    void collation();
    void collationAgreesWithSortedList();
    void cp1252RoundTripOfEveryByte();
    void cp1252Decoding_data();
    void cp1252Decoding();
    void cp1252EncodingOfForeignText();
    void outsideCp1252AgreesWithTheEncoder();
    void outsideCp1252Named_data();
    void outsideCp1252Named();
    void undoubleBraces_data();
    void undoubleBraces();
    void undoubleBracesSameAsTheRuleOnRandomText();
};

void TestText::trimSpaces_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("plain") << "ABC"
                           << "ABC"
                           << "ABC"
                           << "ABC";
    QTest::newRow("spaces both sides") << "   ABC  "
                                       << "ABC"
                                       << "ABC  "
                                       << "   ABC";
    QTest::newRow("inner spaces kept") << " A  B "
                                       << "A  B"
                                       << "A  B "
                                       << " A  B";
    QTest::newRow("only spaces") << "    "
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    // Only byte 32 counts as a space: tabs, CR, LF and the no-break space stay.
    QTest::newRow("tab kept") << "\tABC\t"
                              << "\tABC\t"
                              << "\tABC\t"
                              << "\tABC\t";
    QTest::newRow("tab inside spaces") << " \t A \t "
                                       << "\t A \t"
                                       << "\t A \t "
                                       << " \t A \t";
    QTest::newRow("CR LF kept") << "ABC\r\n"
                                << "ABC\r\n"
                                << "ABC\r\n"
                                << "ABC\r\n";
    QTest::newRow("no-break space kept")
        << U(u"\u00A0A\u00A0") << U(u"\u00A0A\u00A0") << U(u"\u00A0A\u00A0") << U(u"\u00A0A\u00A0");
}

void TestText::trimSpaces() {
    QFETCH(QString, in);
    QFETCH(QString, both);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(TrimSpaces(in), both);
    QCOMPARE(LTrimSpaces(in), left);
    QCOMPARE(RTrimSpaces(in), right);
}

void TestText::foldUpperKeepsLength_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("ascii") << "abc XYZ 09-{}"
                           << "ABC XYZ 09-{}"
                           << "abc xyz 09-{}";
    QTest::newRow("latin-1 letters") << U(u"\u00e9t\u00e9 \u00e0") << U(u"\u00c9T\u00c9 \u00c0")
                                     << U(u"\u00e9t\u00e9 \u00e0");
    // Sharp s has no one-character capital: it stays, so the text keeps its length.
    QTest::newRow("sharp s") << U(u"stra\u00dfe") << U(u"STRA\u00dfE") << U(u"stra\u00dfe");
    QTest::newRow("y diaeresis") << U(u"\u00ff") << U(u"\u0178") << U(u"\u00ff");
    // The micro sign's capital is a Greek letter that a file cannot hold: it stays.
    QTest::newRow("micro sign") << U(u"\u00b5-law") << U(u"\u00b5-LAW") << U(u"\u00b5-law");
    QTest::newRow("letters beyond Latin-1")
        << U(u"\u0161 \u0153 \u017e \u00ff") << U(u"\u0160 \u0152 \u017d \u0178")
        << U(u"\u0161 \u0153 \u017e \u00ff");
    QTest::newRow("capitals beyond Latin-1")
        << U(u"\u0160\u0152\u017d\u0178") << U(u"\u0160\u0152\u017d\u0178") << U(u"\u0161\u0153\u017e\u00ff");
    // The florin sign's capital is not in the set either.
    QTest::newRow("florin") << U(u"\u0192") << U(u"\u0192") << U(u"\u0192");
    QTest::newRow("signs between the letters")
        << U(u"\u00d7\u00f7\u00aa\u00ba") << U(u"\u00d7\u00f7\u00aa\u00ba") << U(u"\u00d7\u00f7\u00aa\u00ba");
    // Outside the set nothing changes: such a character is written as "?" anyway.
    QTest::newRow("Greek") << U(u"\u03bc\u039c") << U(u"\u03bc\u039c") << U(u"\u03bc\u039c");
}

void TestText::foldUpperKeepsLength() {
    QFETCH(QString, in);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QCOMPARE(FoldUpper(in), upper);
    QCOMPARE(FoldUpper(in).size(), in.size());
    QCOMPARE(FoldLower(upper), FoldLower(in));
    QCOMPARE(FoldLower(in), lower);
}

// Every character of Windows-1252 folds to a character of the set: to the Unicode capital
// (small letter) where the set holds it, to itself where it does not. Upper-cased text can
// therefore always be written back, and no case pair of the set is lost.
void TestText::foldingStaysInsideWindows1252() {
    const auto inSet = [](QChar c) {
        const QString s(c);
        return DecodeCp1252(EncodeCp1252(s)) == s;
    };
    for (int b = 0; b < 256; ++b) {
        const QString c = DecodeCp1252(QByteArray(1, char(b)));
        const QChar unicodeUpper = c[0].toUpper(), unicodeLower = c[0].toLower();
        const QString upper = FoldUpper(c), lower = FoldLower(c);
        const QString where = QStringLiteral("byte 0x%1").arg(b, 2, 16, QLatin1Char('0'));
        QCOMPARE(upper.size(), 1);
        QCOMPARE(lower.size(), 1);
        QVERIFY2(upper[0] == (inSet(unicodeUpper) ? unicodeUpper : c[0]), qPrintable(where));
        QVERIFY2(lower[0] == (inSet(unicodeLower) ? unicodeLower : c[0]), qPrintable(where));
        QCOMPARE(EncodeCp1252(upper).size(), 1);
        QVERIFY2(DecodeCp1252(EncodeCp1252(upper)) == upper, qPrintable(where));
        QVERIFY2(DecodeCp1252(EncodeCp1252(lower)) == lower, qPrintable(where));
        QCOMPARE(FoldUpperShared(c), upper);
    }
    QCOMPARE(EncodeCp1252(FoldUpper(U(u"\u00b5-law"))), QByteArray("\xb5-LAW"));
}

void TestText::collation_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // Case decides only between texts that are otherwise equal: small letters first.
    QTest::newRow("case only breaks a tie") << "abc"
                                            << "ABC" << -1;
    QTest::newRow("alphabetical") << "apple"
                                  << "Banana" << -1;
    QTest::newRow("case does not decide") << "b"
                                          << "A" << 1;
    QTest::newRow("prefix first") << "TEL"
                                  << "telephone" << -1;
    QTest::newRow("empty first") << ""
                                 << "A" << -1;
    QTest::newRow("leading spaces not counted") << " Z"
                                                << "A" << 1;
    QTest::newRow("equal but for leading spaces") << "  A"
                                                  << "A" << 0;
    // Punctuation and symbols come before digits, digits before letters.
    QTest::newRow("underscore before letters") << "A_"
                                               << "AZ" << -1;
    QTest::newRow("digit before letter") << "A1"
                                         << "AA" << -1;
    QTest::newRow("hyphen before digit") << "A-"
                                         << "A0" << -1;
    QTest::newRow("tilde before letters") << "ABC~"
                                          << "ABCD" << -1;
    // An accented letter sorts with its letter; the accent decides only a tie.
    QTest::newRow("accented letter with its letter") << U(u"\u00c9clair") << "Zulu" << -1;
    QTest::newRow("accent after the plain letter") << U(u"\u00e9") << "e" << 1;
    // The micro sign is the Greek letter mu, after the Latin letters.
    QTest::newRow("micro sign after Latin letters") << U(u"\u00b5-law") << U(u"\u00e0 la") << 1;
    QTest::newRow("s caron with s") << U(u"\u0161a") << "sb" << -1;
    QTest::newRow("s caron pairs with its capital") << U(u"\u0161a") << U(u"\u0160A") << -1;
}

void TestText::collation() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int c = CollateCompare(a, b);
    QCOMPARE((c > 0) - (c < 0), sign);
    const int r = CollateCompare(b, a);
    QCOMPARE((r > 0) - (r < 0), -sign);
}

// The sorted lists and the collation must never disagree: the rows of a list are in
// collation order, and equal texts keep the order in which they were added.
void TestText::collationAgreesWithSortedList() {
    const QStringList texts = {" zeta", " Alpha", " alpha", " BETA", " beta-",         " Beta",
                               " a_b",  " A1",    " abc~",  " ABCD", U(u" \u00e9cho"), " ECHO"};
    SortedList one, bulk;
    for (int i = 0; i < texts.size(); ++i) one.add(texts[i], i);
    bulk.beginFill();
    for (int i = 0; i < texts.size(); ++i) bulk.append(texts[i], i);
    bulk.endFill();
    QCOMPARE(one.count(), int(texts.size()));
    for (int r = 0; r < one.count(); ++r) {
        QCOMPARE(bulk.text(r), one.text(r));
        QCOMPARE(bulk.itemData(r), one.itemData(r));
    }
    for (int r = 1; r < one.count(); ++r) {
        const int c = CollateCompare(one.text(r - 1), one.text(r));
        QVERIFY2(c <= 0, qPrintable(one.text(r - 1) + " before " + one.text(r)));
        if (c == 0) QVERIFY(one.itemData(r - 1) < one.itemData(r));
    }
}

void TestText::cp1252RoundTripOfEveryByte() {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    const QString text = DecodeCp1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(EncodeCp1252(text), all);
    // Every byte gives a different character.
    QSet<QChar> seen(text.begin(), text.end());
    QCOMPARE(seen.size(), 256);
}

void TestText::cp1252Decoding_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("A") << 0x41 << 0x41;
    QTest::newRow("Ctrl-Z") << 0x1A << 0x1A;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("undefined 81") << 0x81 << 0x81;
    QTest::newRow("left double quote") << 0x93 << 0x201C;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("undefined 9D") << 0x9D << 0x9D;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("no-break space") << 0xA0 << 0xA0;
    QTest::newRow("e acute") << 0xE9 << 0xE9;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

void TestText::cp1252Decoding() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const QString s = DecodeCp1252(QByteArray(1, char(byte)));
    QCOMPARE(s.size(), 1);
    QCOMPARE(int(s[0].unicode()), unicode);
}

void TestText::cp1252EncodingOfForeignText() {
    // Characters the set cannot hold become "?", one byte each.
    QCOMPARE(EncodeCp1252(U(u"a\u0416b\u4E2Dc")), QByteArray("a?b?c"));
    // A C1 control whose byte Windows-1252 uses for a printable character is not that byte.
    QCOMPARE(EncodeCp1252(U(u"\u0080")), QByteArray("?"));
}

// A character is outside the set exactly when the encoder would have to write "?" for it.
void TestText::outsideCp1252AgreesWithTheEncoder() {
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        const bool question = c != u'?' && EncodeCp1252(QStringView(&c, 1)) == "?";
        QCOMPARE(FirstOutsideCp1252(QStringView(&c, 1)) == 0, question);
    }
}

void TestText::outsideCp1252Named_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("all in the set") << U(u"Na\u00efve \u20ac5 \u2122?") << -1 << "";
    QTest::newRow("omega") << U(u"\u03a9mega terms") << 0 << U(u"'\u03a9' (U+03A9)");
    QTest::newRow("check mark after Latin-1")
        << U(u"Na\u00efve \u2713 \u4e2d\u6587") << 6 << U(u"'\u2713' (U+2713)");
    QTest::newRow("emoji, both halves") << U(u"ok \U0001F600!") << 3 << U(u"'\U0001F600' (U+1F600)");
    QTest::newRow("C1 control the set uses") << U(u"a\u0080") << 1 << "U+0080";
    QTest::newRow("lone half") << U(u"x\xdc00") << 1 << "U+DC00";
}

void TestText::outsideCp1252Named() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(FirstOutsideCp1252(text), qsizetype(index));
    if (index < 0) return;
    QCOMPARE(CharacterNameAt(text, index), name);
    // Named from its second half, a character written as two halves is still named whole.
    if (text[index].isHighSurrogate()) QCOMPARE(CharacterNameAt(text, index + 1), name);
}

void TestText::undoubleBraces_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("nothing") << "plain text"
                             << "plain text";
    QTest::newRow("single reference kept") << "see {Term}"
                                           << "see {Term}";
    QTest::newRow("doubled pair") << "a {{literal}} b"
                                  << "a {literal} b";
    QTest::newRow("mixed") << "{{x}} and {Ref}"
                           << "{x} and {Ref}";
    QTest::newRow("four open") << "{{{{"
                               << "{{";
    QTest::newRow("three open") << "{{{"
                                << "{{";
    QTest::newRow("four close") << "}}}}"
                                << "}}";
    QTest::newRow("three close") << "}}}"
                                 << "}}";
    QTest::newRow("reference inside doubled") << "{{{Ref}}}"
                                              << "{{Ref}}";
    QTest::newRow("empty") << ""
                           << "";
}

void TestText::undoubleBraces() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(UndoubleBraces(in), out);
}

// The rule as written: each "{{" from the left loses its first character and the search goes
// on one position after it; then the same for "}}".
static QString UndoubleByTheRule(QString text) {
    for (const QStringView pair : {QStringView(u"{{"), QStringView(u"}}")}) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype p = text.indexOf(pair, from);
            if (p < 0) break;
            text.remove(p, 1);
            from = p + 1;
        }
    }
    return text;
}

// Runs of braces of every length and kind, side by side and apart.
void TestText::undoubleBracesSameAsTheRuleOnRandomText() {
    static const char16_t kAlphabet[] = u"{}{} x";
    QRandomGenerator random(771);
    for (int n = 0; n < 20000; ++n) {
        QString in;
        const int length = random.bounded(40);
        for (int k = 0; k < length; ++k) in += QChar(kAlphabet[random.bounded(6)]);
        const QString want = UndoubleByTheRule(in);
        if (UndoubleBraces(in) != want)
            QFAIL(qPrintable(
                QStringLiteral("\"%1\": got \"%2\", want \"%3\"").arg(in, UndoubleBraces(in), want)));
    }
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
