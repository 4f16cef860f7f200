// UTF-8 glossaries: a data file that begins with the UTF-8 byte-order mark is read, listed,
// edited and written back in UTF-8 with its mark; bytes that are not UTF-8 stop the reading at
// their line with a message; help and credits files are read by their mark too.

#include <QBuffer>
#include <QMap>
#include <QTest>

#include "core/backup.h"
#include "core/exchange.h"
#include "core/gathered.h"
#include "core/helpfile.h"
#include "core/itemchanges.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/printing.h"
#include "core/state.h"
#include "core/text.h"
#include "core/writer.h"
#include "support/fakeprinter.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {
QString U(const char16_t* s) { return QString::fromUtf16(s); }
const QByteArray kMark("\xEF\xBB\xBF");
QByteArray Prefs() { return QByteArray("\x1a\xe5\x14\x03\x00\x00\x00\x00\x00", 9); }

// Each item's term (without its leading space) and definition, as the data file bytes hold them.
QMap<QString, QString> ItemsOf(const QByteArray& file) {
    QMap<QString, QString> items;
    const ParsedGlossary p = ParseGlossary(file);
    for (qsizetype i = 1; i < p.items.size(); ++i)
        items.insert(LTrimSpaces(p.items[i].term()), p.items[i].definition());
    return items;
}

int ItemOfTerm(const QString& term) {
    for (int i = 1; i < gItems.size(); ++i)
        if (LTrimSpaces(gItems[i].term()) == term) return i;
    return 0;
}

void OpenItems(const QByteArray& file) {
    gItems = ParseGlossary(file).items;
    SetGlossaryEncoding(TextEncoding::Utf8);
    gPrefs[0] = gDefaultPrefs;
    ExtractAllAcronyms();
    FillLists(false);
}

void SetGlossary() {
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    gGlossaries[0].current = true;
}
}  // namespace

class TestUtf8 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { env = std::make_unique<CoreEnv>(); }
    void cleanup() {
        env->finish();
        env.reset();
    }

    void readsEveryCharacter();
    void savedBackByteForByte();
    void editedTextStaysUtf8();
    void invalidBytesStopAtTheirLine_data();
    void invalidBytesStopAtTheirLine();
    void loadNamesFileAndLine();
    void windows1252FileUnchanged();
    void acronymsOfAnyScript_data();
    void acronymsOfAnyScript();
    void helpAndCreditsByMark_data();
    void helpAndCreditsByMark();
    void roundTripKeepsEveryCharacter();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestUtf8::readsEveryCharacter() {
    const ParsedGlossary p = ParseGlossary(Fixture(QStringLiteral("utf8.txt")));
    QVERIFY(p.utf8);
    QCOMPARE(p.invalidUtf8Line, 0);
    QCOMPARE(p.items.size(), 14);
    QCOMPARE(p.items[1].term(), U(u" \U0001F600 SMILE"));
    QCOMPARE(p.items[1].definition(), U(u"an emoji \U0001F600 and a rare \U00020000 character"));
    QCOMPARE(p.items[3].term(), U(u" \u0141\u00d3D\u0179"));
    QCOMPARE(p.items[13].definition(), U(u"\u4e2d\u56fd\u7684\u8bed\u8a00 (\u4e2d\u6587)"));
    QVERIFY(p.items[9].termText().utf8());
}

// The fixture is in the order ICU gives its terms: loading it, filling the lists and saving
// gives the same bytes, mark first.
void TestUtf8::savedBackByteForByte() {
    const QByteArray file = Fixture(QStringLiteral("utf8.txt"));
    env->dir.write(gDefaultDataFile, file);
    SetGlossary();
    LoadGlossary();
    QCOMPARE(GlossaryEncoding(), TextEncoding::Utf8);
    QVERIFY(gGlossaries[0].utf8);  // its .INI is written in UTF-8
    QCOMPARE(Lists().listXRef.count(), 13);
    QCOMPARE(Lists().listXRef.text(7), U(u" \u0391\u0392\u0393"));
    QCOMPARE(AlphabetizedGlossary(gItems, gDefaultPrefs), file);
    QCOMPARE(SaveAlphabetized(gDefaultDataFile, gItems, gDefaultPrefs), SaveOutcome::Saved);
    QCOMPARE(env->dir.read(gDefaultDataFile), file);
}

void TestUtf8::editedTextStaysUtf8() {
    SetGlossaryEncoding(TextEncoding::Utf8);
    GlossaryItem item(U(u"\u03c9\u03bc\u03ad\u03b3\u03b1 \U0001F600"), U(u" \u03a9\u039c\u0395\u0393\u0391"));
    QVERIFY(item.termText().utf8());
    QCOMPARE(item.term(), U(u" \u03a9\u039c\u0395\u0393\u0391"));
    QCOMPARE(item.definitionText().bytes(), U(u"\u03c9\u03bc\u03ad\u03b3\u03b1 \U0001F600").toUtf8());
    QVector<GlossaryItem> items{GlossaryItem{}, item};
    QCOMPARE(AlphabetizedGlossary(items, gDefaultPrefs),
             kMark +
                 U(u"\u03a9\u039c\u0395\u0393\u0391 - \u03c9\u03bc\u03ad\u03b3\u03b1 \U0001F600").toUtf8() +
                 "\r\n" + Prefs());
}

void TestUtf8::invalidBytesStopAtTheirLine_data() {
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("lone continuation byte") << QByteArray("\x80");
    QTest::newRow("Windows-1252 letter") << QByteArray("caf\xe9");
    QTest::newRow("cut short at the line end") << QByteArray("\xe4\xb8");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
    QTest::newRow("surrogate half") << QByteArray("\xed\xa0\x80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("bad second byte") << QByteArray("\xc3\x28");
}

void TestUtf8::invalidBytesStopAtTheirLine() {
    QFETCH(QByteArray, bad);
    const QByteArray file = kMark + "ALPHA - first\r\nBETA - " + bad + " second\r\nGAMMA - third\r\n";
    const ParsedGlossary p = ParseGlossary(file);
    QCOMPARE(p.invalidUtf8Line, 2);
    QVERIFY(p.stoppedEarly);
    QCOMPARE(p.items.size(), 2);
    QCOMPARE(p.items[1].term(), QStringLiteral(" ALPHA"));
}

// The owner is told which file and line, and the file is never rewritten from what was read.
void TestUtf8::loadNamesFileAndLine() {
    env->dir.write(gDefaultDataFile,
                   kMark + "ALPHA - first\r\nBETA - first\r\nGAMMA - caf\xe9\r\n" + Prefs());
    SetGlossary();
    env->platform.expect(
        QStringLiteral("File KORMATEX.TXT is damaged: line 3 is not valid UTF-8.  Only the "
                       "items before it are shown, and this program will not rewrite the file."),
        QStringLiteral("LOADING FILES"), MsgButtons::Ok, MsgIcon::Exclamation);
    LoadGlossary();
    QCOMPARE(gItems.size(), 3);
    QVERIFY(gGlossaryStoppedEarly);
}

// A file without the mark is Windows-1252 as ever, also when its bytes happen to be UTF-8.
void TestUtf8::windows1252FileUnchanged() {
    const QByteArray file = QByteArray(
                                "CAF\xc3\x89 - two bytes\r\n\xc9"
                                "CLAIR - one byte\r\n") +
                            Prefs();
    const ParsedGlossary p = ParseGlossary(file);
    QVERIFY(!p.utf8);
    QCOMPARE(p.items[1].term(), U(u" CAF\u00c3\u2030"));
    QCOMPARE(p.items[2].term(), U(u" \u00c9CLAIR"));
    SetGlossaryEncoding(TextEncoding::Windows1252);
    QVERIFY(!AlphabetizedGlossary(p.items, gDefaultPrefs).startsWith(kMark));
}

// Any letter or digit begins an acronym as A to Z and 0 to 9 do, and its length is counted in
// characters (one beyond the Basic Multilingual Plane is one).
void TestUtf8::acronymsOfAnyScript_data() {
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QStringList>("acronyms");
    QTest::newRow("Greek") << U(u"\u03c4\u03bf (\u03b1\u03bb\u03c6) \u03b3\u03c1\u03ac\u03bc\u03bc\u03b1")
                           << QStringList{U(u" \u0391\u039b\u03a6")};
    QTest::newRow("Cyrillic and Czech")
        << U(u"(\u0451\u0436) and (\u0159k)") << QStringList{U(u" \u0401\u0416"), U(u" \u0158K")};
    QTest::newRow("Chinese, two characters of three bytes")
        << U(u"(\u4e2d\u6587)") << QStringList{U(u" \u4e2d\u6587")};
    QTest::newRow("Arabic-Indic digits") << U(u"(\u0661\u0662)") << QStringList{U(u" \u0661\u0662")};
    QTest::newRow("eight characters of many bytes")
        << U(u"(\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436)")
        << QStringList{U(u" \u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416")};
    QTest::newRow("nine characters are too many")
        << U(u"(\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436)") << QStringList{};
    QTest::newRow("emoji is no letter") << U(u"(\U0001F600)") << QStringList{};
    QTest::newRow("letter beyond the plane") << U(u"(\U00010428)") << QStringList{U(u" \U00010400")};
    QTest::newRow("punctuation is none") << U(u"(\u00ab\u00bb)") << QStringList{};
}

void TestUtf8::acronymsOfAnyScript() {
    QFETCH(QString, definition);
    QFETCH(QStringList, acronyms);
    SetGlossaryEncoding(TextEncoding::Utf8);
    gMaxAcronymLen = 8;
    QVector<AcronymRef> found;
    ExtractAcronyms(GlossaryText::fromText(definition), found, 1);
    QStringList got;
    for (const AcronymRef& a : found) got << a.text.toString();
    QCOMPARE(got, acronyms);
}

void TestUtf8::helpAndCreditsByMark_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 with the mark") << kMark + U(u"\u0141\u00f3d\u017a \u4e2d \U0001F600").toUtf8()
                                         << U(u"\u0141\u00f3d\u017a \u4e2d \U0001F600");
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80") << U(u"caf\u00e9 \u20ac");
}

void TestUtf8::helpAndCreditsByMark() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    env->dir.write(QStringLiteral("HELP.TXT"), bytes + "\r\nsecond line\r\n");
    const HelpText help = ReadHelpForDisplay(QStringLiteral("HELP.TXT"));
    QVERIFY(help.ok);
    QCOMPARE(help.text, gCRLF + text + gCRLF + QStringLiteral("second line"));
    env->dir.write(QStringLiteral("CREDITS.TXT"), bytes);
    QCOMPARE(ReadCreditsFile(QStringLiteral("CREDITS.TXT")), std::optional<QString>(text));
}

// A UTF-8 glossary through revise, compose, delete, save, back-up and restore, print and
// export: every character of Greek, Cyrillic, Polish, Czech, Chinese and an emoji kept.
void TestUtf8::roundTripKeepsEveryCharacter() {
    const QString data = QStringLiteral("KORMATEX.TXT"), backup = QStringLiteral("KORMATEX.TX$");
    env->dir.write(data, Fixture(QStringLiteral("utf8.txt")));
    OpenItems(env->dir.read(data));
    QMap<QString, QString> expected = ItemsOf(env->dir.read(data));

    const int revised = ItemOfTerm(U(u"\u0391\u0392\u0393"));
    QVERIFY(revised > 0);
    const DraftCheck revision =
        DraftFromFields({U(u"\u0391\u0392\u0393"),
                         U(u"\u03b1\u03bb\u03c6\u03ac\u03b2\u03b7\u03c4\u03bf \u03c9 \U0001F600 \U00020000"),
                         U(u"\u03ac\u03bb\u03c6\u03b1"), QString(), QString(), QString()});
    QCOMPARE(revision.refusal, DraftRefusal::None);
    ReviseItem(gItems, revised, revision.draft);
    expected[revision.draft.term] = revision.draft.stored;

    const DraftCheck composed =
        DraftFromFields({U(u"\u017dLU\u0164OU\u010cK\u00dd \U00020000"),
                         U(u"k\u016f\u0148, \u0107ma, \u0451\u0436, \u4e2d\u6587 \U0001F600"),
                         U(u"\u4e2d\u6587"), U(u"\u0142\u00f3d\u017a"), QString(), QString()});
    QCOMPARE(composed.refusal, DraftRefusal::None);
    QVERIFY(ComposeItem(gItems, composed.draft) > 0);
    expected[composed.draft.term] = composed.draft.stored;

    const int deleted = ItemOfTerm(U(u"\u0419\u041e\u0414"));
    QVERIFY(deleted > 0);
    DeleteItem(gItems, deleted);
    expected.remove(U(u"\u0419\u041e\u0414"));

    QCOMPARE(WriteLoadedGlossary(data, PrefRow{}), SaveOutcome::Saved);
    const QByteArray saved = env->dir.read(data);
    QVERIFY(saved.startsWith(kMark));
    QCOMPARE(ItemsOf(saved), expected);

    // Backed up, the data file lost, restored from the back-up byte for byte.
    QCOMPARE(CopyAppFileInBlocks(data, backup), CopyOutcome::Copied);
    env->dir.write(data, "lost");
    QCOMPARE(CopyAppFileInBlocks(backup, data), CopyOutcome::Copied);
    QCOMPARE(env->dir.read(data), saved);
    OpenItems(env->dir.read(data));

    // Printed, each item on the page as the display shows it.
    FakePrintService service;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        auto printer = service.startDocument(QStringLiteral("GLOSSARY"));
        LayoutDisplayedTerm(*printer, QStringLiteral("GLOSSARY"), it.key(), it.value(), QString());
        printer->endDocument();
        const QString page = service.lastLines().join(u' ');
        for (const QString& word : (it.key() + u' ' + it.value()).split(u' ', Qt::SkipEmptyParts))
            QVERIFY2(page.contains(word), qPrintable(word));
    }

    // Exported in every format, every term and definition in it.
    for (const ExportFormat format :
         {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Tbx, ExportFormat::Html}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(WriteExport(format, ExportHeader{}, buffer));
        const QString text = QString::fromUtf8(buffer.data());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(text.contains(it.key()), qPrintable(it.key()));
            const QString before = it.value().left(it.value().indexOf(u'{')).trimmed();
            QVERIFY2(text.contains(before), qPrintable(before));
        }
    }
}

QTEST_GUILESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
