// A glossary none of us wrote: Debian's French-English FreeDict dictionary (dict-freedict-fra-eng,
// which scripts/deps.sh installs), converted here from the dictd format into a UTF-8 data file,
// loaded as the program loads one, searched by typed prefixes and saved.
//
// The dictd format: the .index has one line per headword, "headword TAB offset TAB length", the
// numbers in base 64 (A-Z a-z 0-9 + /, most significant digit first); they locate the entry's
// text in the .dict file, which is gzip-compressed (dictzip). An entry's first line is the
// headword with its pronunciation and part of speech; the lines after it are the senses.

#include <unicode/ucol.h>

#include <QMap>
#include <QProcess>
#include <QTest>

#include "core/loader.h"
#include "core/model.h"
#include "core/search.h"
#include "core/state.h"
#include "core/text.h"
#include "core/writer.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

const QString kIndex = QStringLiteral("/usr/share/dictd/freedict-fra-eng.index");
const QString kDict = QStringLiteral("/usr/share/dictd/freedict-fra-eng.dict.dz");

qint64 Base64Number(QByteArrayView digits, bool& ok) {
    static const QByteArray kDigits("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    qint64 v = 0;
    ok = !digits.isEmpty();
    for (const char c : digits) {
        const qsizetype d = kDigits.indexOf(c);
        if (d < 0) ok = false;
        v = v * 64 + qMax<qsizetype>(d, 0);
    }
    return v;
}

struct Item {
    QString term;
    QString definition;
    bool operator<(const Item& o) const { return term != o.term ? term < o.term : definition < o.definition; }
    bool operator==(const Item&) const = default;
};

// One line of the data file's text: no line break, no Ctrl-Z, spaces collapsed, braces doubled
// (a single brace would open a cross-reference).
QString OneLine(QString s) {
    for (QChar& c : s)
        if (c.unicode() < 32) c = u' ';
    s = s.simplified();
    s.replace(u'{', QStringLiteral("{{")).replace(u'}', QStringLiteral("}}"));
    return s;
}

// The dictionary's entries as items; the database's own entries ("00database...") are left out,
// and so is a headword the format cannot hold as a term (one with " - " in it).
std::optional<QVector<Item>> ConvertFreeDict() {
    QFile index(kIndex);
    if (!index.open(QIODevice::ReadOnly)) return std::nullopt;
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), kDict});
    if (!gunzip.waitForFinished(60000) || gunzip.exitCode() != 0) return std::nullopt;
    const QByteArray dict = gunzip.readAllStandardOutput();
    QVector<Item> items;
    for (const QByteArray& line : index.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 3 || f[0].startsWith("00database")) continue;
        bool okOffset = false, okLength = false;
        const qint64 offset = Base64Number(f[1], okOffset), length = Base64Number(f[2], okLength);
        if (!okOffset || !okLength || offset + length > dict.size()) return std::nullopt;
        const QStringList lines = QString::fromUtf8(dict.mid(offset, length)).split(u'\n');
        const QString term = OneLine(QString::fromUtf8(f[0]));
        if (term.isEmpty() || term.contains(QStringLiteral(" - ")) || term.startsWith(QStringLiteral("- ")))
            continue;
        // The first line's rest (pronunciation, part of speech), then the senses.
        QString definition = lines.value(0).mid(lines.value(0).indexOf(u' ') + 1);
        for (qsizetype k = 1; k < lines.size(); ++k) definition += u' ' + lines[k];
        definition = OneLine(definition);
        if (definition.isEmpty()) definition = QStringLiteral("(no translation)");
        items.push_back({term, definition});
    }
    return items;
}

QByteArray DataFile(const QVector<Item>& items) {
    QByteArray out("\xEF\xBB\xBF");
    for (const Item& i : items) out += (i.term + QStringLiteral(" - ") + i.definition).toUtf8() + "\r\n";
    return out + QByteArray("\x1a\xe5\x14\x03\x00\x00\x00\x00\x00", 9);
}

// ICU's own sort key at primary strength, without its terminator.
QByteArray IcuKey(QStringView text) {
    static UCollator* c = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* r = ucol_open("", &status);
        ucol_setStrength(r, UCOL_PRIMARY);
        return r;
    }();
    QByteArray key(int(text.size()) * 6 + 8, '\0');
    const int n = ucol_getSortKey(c, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                                  reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    key.truncate(n - 1);
    return key;
}

}  // namespace

class TestFreeDict : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void searchLandsOnFirstMatch_data();
    void searchLandsOnFirstMatch();
    void listsInIcuOrder();
    void saveWritesTheSameItems();

private:
    QVector<Item> mItems;
    std::unique_ptr<CoreEnv> env;
};

void TestFreeDict::initTestCase() {
    const auto items = ConvertFreeDict();
    QVERIFY2(items, "dict-freedict-fra-eng is missing or damaged (scripts/deps.sh installs it)");
    mItems = *items;
    QVERIFY(mItems.size() > 8000);
}

void TestFreeDict::init() {
    env = std::make_unique<CoreEnv>();
    env->dir.write(gDefaultDataFile, DataFile(mItems));
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    gGlossaries[0].current = true;
    LoadGlossary();
}

void TestFreeDict::cleanup() {
    env->finish();
    env.reset();
}

void TestFreeDict::searchLandsOnFirstMatch_data() {
    QTest::addColumn<QString>("typed");
    for (const char16_t* t : {u"a",        u"aba",       u"abandonn",      u"\u00e0",   u"\u00e9b",
                              u"EB",       u"ebou",      u"\u00c9T\u00c9", u"ete",      u"\u0153",
                              u"oe",       u"c\u0153ur", u"coeur",         u"\u00e7",   u"fran\u00e7",
                              u"franc",    u"gar\u00e7", u"zele",          u"z\u00e8",  u"\u00eele",
                              u"ile",      u"na\u00ef",  u"naif",          u"aboyer a", u"aboyer \u00c0",
                              u"pr\u00e9", u"y"})
        QTest::newRow(qPrintable(QString::fromUtf16(t))) << QString::fromUtf16(t);
}

// The row found is the first row (in the list's order) whose ICU primary key begins with the
// typed text's; every one of these prefixes has such a row.
void TestFreeDict::searchLandsOnFirstMatch() {
    QFETCH(QString, typed);
    const SortedList& list = Lists().listTerms;
    const QByteArray key = IcuKey(typed);
    int want = -1;
    for (int r = 0; r < list.count() && want < 0; ++r)
        if (IcuKey(TrimSpaces(list.text(r))).startsWith(key)) want = r;
    QVERIFY2(want >= 0, qPrintable(typed));
    const QString text = FoldUpper(typed);
    ListSearchState st;
    st.hi = st.lastTop = list.count() - 1;
    int found = -1;
    // Typed one character at a time, as the search box sees it.
    for (qsizetype n = 1; n <= text.size(); ++n)
        found = FindInList(kTermsList, st, text.left(n), int(n), list.count() - 1);
    QCOMPARE(found, want);
}

void TestFreeDict::listsInIcuOrder() {
    const SortedList& list = Lists().listXRef;
    QCOMPARE(list.count(), int(mItems.size()));
    for (int r = 1; r < list.count(); ++r)
        QVERIFY2(IcuKey(TrimSpaces(list.text(r - 1))) <= IcuKey(TrimSpaces(list.text(r))),
                 qPrintable(list.text(r - 1) + " before " + list.text(r)));
}

void TestFreeDict::saveWritesTheSameItems() {
    QCOMPARE(SaveAlphabetized(gDefaultDataFile, gItems, gDefaultPrefs), SaveOutcome::Saved);
    const QByteArray saved = env->dir.read(gDefaultDataFile);
    QVERIFY(saved.startsWith("\xEF\xBB\xBF"));
    const ParsedGlossary p = ParseGlossary(saved);
    QVERIFY(p.utf8);
    QCOMPARE(p.invalidUtf8Line, 0);
    QVector<Item> back;
    for (int i = 1; i < p.items.size(); ++i)
        back.push_back({TrimSpaces(p.items[i].term()), p.items[i].definition()});
    QVector<Item> want = mItems;
    std::sort(back.begin(), back.end());
    std::sort(want.begin(), want.end());
    QCOMPARE(back.size(), want.size());
    QVERIFY(back == want);
    // Saved in order, the file is written the same way again.
    LoadGlossary();
    QCOMPARE(AlphabetizedGlossary(gItems, gDefaultPrefs), saved);
}

QTEST_GUILESS_MAIN(TestFreeDict)
#include "tst_freedict.moc"
