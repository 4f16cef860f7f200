// The alphabetical order and the prefix search against ICU itself: the expected order of every
// table comes from ICU's own primary sort keys and its tertiary comparison, not from the
// program's keys.

#include <unicode/ucol.h>

#include <QTest>
#include <algorithm>
#include <numeric>

#include "core/collation.h"
#include "core/glossarytext.h"
#include "core/model.h"
#include "core/search.h"
#include "core/sortedlist.h"
#include "core/state.h"
#include "core/text.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

// ICU's own sort key of text at primary strength, without its terminating 0.
QByteArray IcuPrimaryKey(QStringView text) {
    static UCollator* c = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* r = ucol_open("", &status);
        ucol_setStrength(r, UCOL_PRIMARY);
        return r;
    }();
    QByteArray key(512, '\0');
    const int n = ucol_getSortKey(c, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                                  reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    key.truncate(n - 1);
    return key;
}

int IcuTertiary(QStringView a, QStringView b) {
    static UCollator* c = [] {
        UErrorCode status = U_ZERO_ERROR;
        return ucol_open("", &status);
    }();
    return ucol_strcoll(c, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
}

// The texts in the order ICU gives: primary keys, then the tertiary comparison, then the
// order of the list.
QStringList IcuOrder(const QStringList& texts) {
    QVector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QByteArray ka = IcuPrimaryKey(texts[a]), kb = IcuPrimaryKey(texts[b]);
        if (ka != kb) return ka < kb;
        return IcuTertiary(texts[a], texts[b]) < 0;
    });
    QStringList out;
    for (int i : order) out << texts[i];
    return out;
}

QByteArray Bytes(const CollationKey& k) {
    return QByteArray(reinterpret_cast<const char*>(k.data()), k.size());
}

// Punctuation, digits, Latin with diacritics, Greek, Cyrillic, CJK and a character beyond the
// Basic Multilingual Plane, in no order.
const QStringList& Mixed() {
    static const QStringList texts = {"ZULU",
                                      U(u"\u00c9CLAIR"),
                                      U(u"\u00c4RGER"),
                                      "ECHO",
                                      "eclipse",
                                      "Echo",
                                      U(u"\u00e9cho"),
                                      "ARGON",
                                      "A-B",
                                      "AB",
                                      "A B",
                                      "A_B",
                                      "A1",
                                      "A10",
                                      "A2",
                                      "10",
                                      "9",
                                      "(ABC)",
                                      "#1",
                                      "~",
                                      "STRASSE",
                                      U(u"STRA\u00dfE"),
                                      U(u"\u0141\u00d3D\u0179"),
                                      "LODZ",
                                      U(u"\u0158EKA"),
                                      "REKA",
                                      U(u"\u00c6SIR"),
                                      "AESIR",
                                      U(u"\u0152UVRE"),
                                      U(u"\u0391\u0392\u0393"),
                                      U(u"\u0386\u039b\u03a6\u0391"),
                                      U(u"\u03b1\u03bb\u03c6\u03b1"),
                                      U(u"\u0418\u042f"),
                                      U(u"\u0419\u041e\u0414"),
                                      U(u"\u0415\u0416"),
                                      U(u"\u0401\u0416"),
                                      U(u"\u0416\u0423\u041a"),
                                      U(u"\u4e2d\u6587"),
                                      U(u"\u65e5\u672c"),
                                      U(u"\u5b57"),
                                      U(u"\U0001F600 smile"),
                                      U(u"\U00020000"),
                                      U(u"\u00b5-law"),
                                      "MU",
                                      U(u"L\u00b7L"),
                                      "LL",
                                      U(u"\u00fd"),
                                      "Y",
                                      U(u"\u0160A"),
                                      "SA",
                                      "sa"};
    return texts;
}

// Fills listTerms and listXRef with the given terms.
void FillTerms(const QStringList& terms) {
    gItems = QVector<GlossaryItem>(1);
    for (const QString& t : terms) gItems.push_back(GlossaryItem{QStringLiteral("d"), u' ' + t, 0});
    gPrefs[0][0] = 0;
    Lists().listTerms.clear();
    Lists().listXRef.clear();
    Lists().listAcronym.clear();
    FillLists(false);
}

QStringList Cp1252Only(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
        if (FirstOutsideCp1252(t) < 0) out << t;
    return out;
}

}  // namespace

class TestCollation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { env = std::make_unique<CoreEnv>(); }
    void cleanup() { env.reset(); }

    void compareAgreesWithIcu();
    void sortedListAgreesWithIcu();
    void bulkSortKeepsTiesInTheirOrder_data();
    void bulkSortKeepsTiesInTheirOrder();
    void orderReadersExpect_data();
    void orderReadersExpect();
    void tableKeysAreIcuKeys();
    void keysAreIcuPrimaryKeys();
    void searchLandsOnFirstIcuMatch_data();
    void searchLandsOnFirstIcuMatch();
    void typingExtendsTheSearch();
    void utf8ListAgreesWithIcu();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestCollation::compareAgreesWithIcu() {
    QStringList sorted = Mixed();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return CollateCompare(a, b) < 0; });
    QCOMPARE(sorted, IcuOrder(Mixed()));
}

// The lists hold the file's bytes: the texts Windows-1252 can hold, filled at once and added
// one by one.
void TestCollation::sortedListAgreesWithIcu() {
    const QStringList texts = Cp1252Only(Mixed());
    QStringList want;
    for (const QString& t : IcuOrder(texts)) want << u' ' + t;
    SortedList bulk, one;
    bulk.beginFill();
    for (int i = 0; i < texts.size(); ++i) bulk.append(u' ' + texts[i], i);
    bulk.endFill();
    for (int i = 0; i < texts.size(); ++i) one.add(u' ' + texts[i], i);
    QStringList gotBulk, gotOne;
    for (int r = 0; r < bulk.count(); ++r) gotBulk << bulk.text(r);
    for (int r = 0; r < one.count(); ++r) gotOne << one.text(r);
    QCOMPARE(gotBulk, want);
    QCOMPARE(gotOne, want);
}

// Filling a list at once puts every entry where adding the entries one by one puts it, also
// among texts that tie: the same text many times, the same in other letter cases or accents,
// and texts alike in their first sixteen characters and more.
void TestCollation::bulkSortKeepsTiesInTheirOrder_data() {
    QTest::addColumn<bool>("utf8");
    QTest::newRow("Windows-1252") << false;
    QTest::newRow("UTF-8") << true;
}

void TestCollation::bulkSortKeepsTiesInTheirOrder() {
    QFETCH(bool, utf8);
    SetGlossaryEncoding(utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    QStringList texts;
    const QStringList base = utf8 ? Mixed() : Cp1252Only(Mixed());
    for (const QString& t : base) texts << t << t.toLower() << t << U(u"TELECOMMUNICATIONS NETWORK ") + t;
    texts << "TELECOMMUNICATIONS NETWORK" << U(u"t\u00e9l\u00e9communications network")
          << "telecommunications network"
          << "ISDN"
          << "isdn"
          << "ISDN"
          << ""
          << "ISDN";
    SortedList bulk, one;
    bulk.beginFill();
    for (int i = 0; i < texts.size(); ++i) bulk.append(u' ' + texts[i], i);
    bulk.endFill();
    for (int i = 0; i < texts.size(); ++i) one.add(u' ' + texts[i], i);
    QCOMPARE(bulk.count(), one.count());
    for (int r = 0; r < bulk.count(); ++r) {
        QCOMPARE(bulk.text(r), one.text(r));
        QCOMPARE(bulk.itemData(r), one.itemData(r));
    }
    SetGlossaryEncoding(TextEncoding::Windows1252);
}

void TestCollation::orderReadersExpect_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("E acute with E") << U(u"\u00c9CLAIR") << "ZULU";
    QTest::newRow("A diaeresis with A") << U(u"\u00c4RGER") << "BAR";
    QTest::newRow("L stroke with L") << U(u"\u0141\u00d3D\u0179") << "MAZUR";
    QTest::newRow("Greek alpha with tonos with alpha")
        << U(u"\u0391\u0392\u0393") << U(u"\u0386\u039b\u03a6\u0391");
    QTest::newRow("Cyrillic yo with ye") << U(u"\u0401\u0416") << U(u"\u0416\u0423\u041a");
    QTest::newRow("short i a letter of its own") << U(u"\u0418\u042f") << U(u"\u0419\u041e\u0414");
    QTest::newRow("punctuation before digits") << "#1"
                                               << "1";
    QTest::newRow("digits by value of the first digit") << "10"
                                                        << "9";
    QTest::newRow("Latin before Greek") << "ZULU" << U(u"\u0391\u0392\u0393");
    QTest::newRow("Greek before Cyrillic") << U(u"\u03a9") << U(u"\u0410");
    QTest::newRow("Cyrillic before CJK") << U(u"\u042f") << U(u"\u4e00");
}

void TestCollation::orderReadersExpect() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QVERIFY(CollateCompare(before, after) < 0);
    QVERIFY(CollateCompare(after, before) > 0);
}

// Every character the table gives a weight has ICU's weights, alone and beside every other
// character of Windows-1252 (a contraction such as "L·" must not be taken apart).
void TestCollation::tableKeysAreIcuKeys() {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; b += (a % 7 == 0 ? 1 : 37)) {
            const char bytes[3] = {char(a), char(b), 'X'};
            const QByteArrayView v(bytes, 3);
            const TextView text(bytes, 3, false, false);
            CollationKey fromTable, fromIcu;
            AppendPrimaryKey(text, fromTable);
            AppendPrimaryKeyByIcu(DecodeCp1252(v), fromIcu);
            QVERIFY2(Bytes(fromTable) == Bytes(fromIcu),
                     qPrintable(QStringLiteral("bytes %1 %2").arg(a).arg(b)));
            CollationKey fromText;
            AppendPrimaryKey(QStringView(DecodeCp1252(v)), fromText);
            QCOMPARE(Bytes(fromText), Bytes(fromIcu));
        }
    }
    QVERIFY(HasTableWeight('A'));
    QVERIFY(!HasTableWeight(0xB7));  // the middle dot joins the L before it
}

// Keys compare as ICU's primary sort keys do, and a key begins another exactly when ICU's does.
void TestCollation::keysAreIcuPrimaryKeys() {
    const QStringList& texts = Mixed();
    for (const QString& a : texts)
        for (const QString& b : texts) {
            CollationKey ka, kb;
            AppendPrimaryKey(a, ka);
            AppendPrimaryKey(b, kb);
            const QByteArray ia = IcuPrimaryKey(a), ib = IcuPrimaryKey(b);
            QVERIFY2((Bytes(ka) < Bytes(kb)) == (ia < ib), qPrintable(a + " / " + b));
            QVERIFY2(Bytes(kb).startsWith(Bytes(ka)) == ib.startsWith(ia), qPrintable(a + " / " + b));
        }
}

void TestCollation::searchLandsOnFirstIcuMatch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::newRow("plain") << "ECL" << U(u"\u00c9CLAIR");
    QTest::newRow("small letters") << "ecl" << U(u"\u00c9CLAIR");
    QTest::newRow("accented small letters") << U(u"\u00e9cl") << U(u"\u00c9CLAIR");
    QTest::newRow("accented capitals") << U(u"\u00c9CL") << U(u"\u00c9CLAIR");
    QTest::newRow("sharp s by two letters") << "stras"
                                            << "STRASSE";
    QTest::newRow("sharp s typed") << U(u"stra\u00df") << "STRASSE";
    QTest::newRow("ae ligature") << "aes"
                                 << "AESIR";
    QTest::newRow("L stroke") << "lod"
                              << "LODZ";
    QTest::newRow("r caron") << "rek"
                             << "REKA";
    QTest::newRow("punctuation") << "A-"
                                 << "A-B";
    QTest::newRow("digit") << "A1"
                           << "A1";
    QTest::newRow("one letter") << "y"
                                << "Y";
}

// In a list of a Windows-1252 glossary (the texts it can hold) and of a UTF-8 glossary (all of
// them): the row found is the first one whose ICU primary key begins with the typed text's.
void TestCollation::searchLandsOnFirstIcuMatch() {
    QFETCH(QString, typed);
    QFETCH(QString, found);
    for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
        const bool utf8 = encoding == TextEncoding::Utf8;
        if (!utf8 && (FirstOutsideCp1252(typed) >= 0 || FirstOutsideCp1252(found) >= 0)) continue;
        SetGlossaryEncoding(encoding);
        FillTerms(utf8 ? Mixed() : Cp1252Only(Mixed()));
        const SortedList& list = Lists().listTerms;
        const QByteArray key = IcuPrimaryKey(typed);
        int want = -1;
        for (int r = 0; r < list.count() && want < 0; ++r)
            if (IcuPrimaryKey(TrimSpaces(list.text(r))).startsWith(key)) want = r;
        QVERIFY(want >= 0);
        ListSearchState st;
        st.hi = st.lastTop = list.count() - 1;
        const QString text = utf8 ? FoldUpperUnicode(typed) : FoldUpper(typed);
        QCOMPARE(FindInList(kTermsList, st, text, int(text.size()), list.count() - 1), want);
        QCOMPARE(TrimSpaces(list.text(want)), found);
        ListSearchState scratch;
        QCOMPARE(FindInList(kXRefList, scratch, text, int(text.size()), list.count() - 1), want);
    }
}

// A UTF-8 glossary's lists hold every text, in ICU's order.
void TestCollation::utf8ListAgreesWithIcu() {
    SetGlossaryEncoding(TextEncoding::Utf8);
    FillTerms(Mixed());
    QStringList got, want;
    for (int r = 0; r < Lists().listTerms.count(); ++r) got << Lists().listTerms.text(r);
    for (const QString& t : IcuOrder(Mixed())) want << u' ' + t;
    QCOMPARE(got, want);
}

// Typing one character at a time lands where a fresh search lands, also where a character
// joins the one before it.
void TestCollation::typingExtendsTheSearch() {
    FillTerms(Cp1252Only(Mixed()));
    const SortedList& list = Lists().listTerms;
    const QString typed = U(u"L\u00b7L");
    ListSearchState st;
    st.hi = st.lastTop = list.count() - 1;
    for (int n = 1; n <= typed.size(); ++n) {
        const QString text = typed.left(n);
        ListSearchState fresh;
        fresh.hi = fresh.lastTop = list.count() - 1;
        const int a = FindInList(kTermsList, st, text, n, list.count() - 1);
        QCOMPARE(a, FindInList(kTermsList, fresh, text, n, list.count() - 1));
    }
    // In the root collation the middle dot after an L changes only its secondary weight.
    const int r = FindInList(kXRefList, st, typed, int(typed.size()), list.count() - 1);
    QCOMPARE(IcuPrimaryKey(TrimSpaces(list.text(r))), IcuPrimaryKey(typed));
    QCOMPARE(TrimSpaces(list.text(r)), QStringLiteral("LL"));
}

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
