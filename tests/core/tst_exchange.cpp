// Exporting a glossary: each format against its expected file, the TBX file's structure, the
// program's own files refused as a target, and a failed write that leaves the old file.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include "core/exchange.h"
#include "core/files.h"
#include "core/journal.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/text.h"
#include "core/xref.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// The small glossary: accents, quotes, commas, a tab, "<", "&", doubled braces, an empty
// reference, a fifth reference, a reference that matches no term, two items of one term.
void LoadExchangeFixture() {
    gItems = ParseGlossary(Fixture(QStringLiteral("exchange.txt"))).items;
    gPrefs[0] = gDefaultPrefs;
    gTermAcronyms.resize(1);
    gDefAcronyms.resize(1);
    ExtractAllAcronyms();
    FillLists(false);
}

QString Attr(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toString();
}

ExportHeader FixtureHeader() {
    ExportHeader h;
    h.title = QString::fromUtf8("PÂTISSERIE & CAFÉ GLOSSARY");
    h.credits = QString::fromUtf8("By Zoë <chef> \"B\" & co.");
    return h;
}

// The large glossary: kItems items "TERM 1000nn" stored out of order (and an odd number of
// them, so that parts of unequal size show), each referring to the next, its lists filled.
constexpr int kItems = 5001;
void UseLargeGlossary() {
    QByteArray data;
    for (int k = 0; k < kItems; ++k) {
        const int n = (k * 7919) % kItems;  // every number once, out of order
        data += "TERM " + QByteArray::number(100000 + n) + " - Item number " + QByteArray::number(n) +
                ". {term " + QByteArray::number(100000 + (n + 1) % kItems) + "}\r\n";
    }
    gItems = ParseGlossary(data).items;
    RebuildLists(OnRebuild::KeepEditor);
}

QByteArray Exported(ExportFormat format, const ExportHeader& header = FixtureHeader()) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WriteExport(format, header, buffer)) return {};
    return buffer.data();
}

}  // namespace

class TestExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        mEnv = std::make_unique<CoreEnv>(false);
        LoadExchangeFixture();
    }
    void cleanup() {
        FailWriteStep(0);
        mEnv->finish();
        mEnv.reset();
    }

    void formats_data();
    void largeDelimitedWholeAndInOrder_data();
    void largeDelimitedWholeAndInOrder();
    void pageAcronymsInListOrder_data();
    void pageAcronymsInListOrder();
    void formats();
    void utf8GlossaryExportsTheSame_data();
    void utf8GlossaryExportsTheSame();
    void utf8CharactersKept_data();
    void utf8CharactersKept();
    void definitionsAsEditorAndDisplay_data();
    void definitionsAsEditorAndDisplay();
    void escapedAnywhereInText_data();
    void escapedAnywhereInText();
    void tbxStructure();
    void tbxWellFormed();
    void idsStableAndUnique();
    void largeGlossaryWholeAndInOrder_data();
    void largeGlossaryWholeAndInOrder();
    void ownFilesRefused_data();
    void ownFilesRefused();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();

private:
    std::unique_ptr<CoreEnv> mEnv;
};

void TestExchange::formats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("csv") << "csv"
                         << "exchange.csv";
    QTest::newRow("tsv") << "tsv"
                         << "exchange.tsv";
    QTest::newRow("tbx") << "tbx"
                         << "exchange.tbx";
    QTest::newRow("html") << "html"
                          << "exchange.html";
}

void TestExchange::formats() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const QByteArray actual = Exported(*ExportFormatNamed(format));
    const QByteArray want = Fixture(expected);
    if (actual != want) {
        // The file as written, to compare with the expected one by hand.
        const QString path = QDir::temp().filePath(expected);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(actual);
        QFAIL(qPrintable(QStringLiteral("differs from the expected file; written to ") + path));
    }
}

// The same glossary converted to UTF-8 exports the same bytes in every format: its texts are
// copied as they are (encoded once), escaped as before, with the same ids and letters.
void TestExchange::utf8GlossaryExportsTheSame_data() { formats_data(); }

void TestExchange::utf8GlossaryExportsTheSame() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const QByteArray utf8 = "\xEF\xBB\xBF" + DecodeCp1252(Fixture(QStringLiteral("exchange.txt"))).toUtf8();
    ResetState();
    gItems = ParseGlossary(utf8).items;
    SetGlossaryEncoding(TextEncoding::Utf8);
    gPrefs[0] = gDefaultPrefs;
    ExtractAllAcronyms();
    FillLists(false);
    QVERIFY(gItems[1].termText().utf8());
    QCOMPARE(Exported(*ExportFormatNamed(format)), Fixture(expected));
}

// Characters outside Windows-1252, one beyond the Basic Multilingual Plane among them, come
// out whole in every format; a term's first letter of any script heads its letter.
void TestExchange::utf8CharactersKept_data() {
    QTest::addColumn<QString>("format");
    for (const char* f : {"csv", "tsv", "tbx", "html"}) QTest::newRow(f) << QString::fromLatin1(f);
}

void TestExchange::utf8CharactersKept() {
    QFETCH(QString, format);
    ResetState();
    gItems = ParseGlossary(Fixture(QStringLiteral("utf8.txt"))).items;
    SetGlossaryEncoding(TextEncoding::Utf8);
    gPrefs[0] = gDefaultPrefs;
    ExtractAllAcronyms();
    FillLists(false);
    const QByteArray out = Exported(*ExportFormatNamed(format));
    const QString text = QString::fromUtf8(out);
    QVERIFY(!text.contains(QChar(0xFFFD)));
    for (int i = 1; i < gItems.size(); ++i) {
        QVERIFY2(text.contains(LTrimSpaces(gItems[i].term())), qPrintable(gItems[i].term()));
        // Definitions hold markup characters only where the format escapes them.
        const QString d = gItems[i].definition();
        const QString firstWords = d.left(d.indexOf(u'{') < 0 ? d.size() : d.indexOf(u'{')).trimmed();
        QVERIFY2(text.contains(firstWords), qPrintable(firstWords));
    }
    if (format == QLatin1String("tbx")) {
        QXmlStreamReader xml(out);
        while (!xml.atEnd()) xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
    if (format == QLatin1String("html")) {
        for (const QString& letter : {QStringLiteral("L-_4E2D\">中<"), QStringLiteral("L-_141\">Ł<"),
                                      QStringLiteral("L-_391\">Α<"), QStringLiteral("L-_401\">Ё<")})
            QVERIFY2(text.contains(QStringLiteral("href=\"#") + letter), qPrintable(letter));
        QVERIFY(text.contains(QStringLiteral("id=\"c_1F600_20SMILE\"")));
    }
}

// The exports split a definition on its bytes: the text and references in TSV are those the
// term editor shows, the page's text the one the display shows.
void TestExchange::definitionsAsEditorAndDisplay_data() {
    QTest::addColumn<QByteArray>("definition");
    QTest::newRow("reference first") << QByteArray("{bistro}  after it ");
    QTest::newRow("blanks in braces") << QByteArray("text { a b }  more {c }");
    QTest::newRow("joined texts") << QByteArray("one {a}two{b}  three   {c} ");
    QTest::newRow("blanks before a later reference") << QByteArray("x {a} y  {b}z");
    QTest::newRow("only references") << QByteArray("{a} {b}{c}");
    QTest::newRow("empty references") << QByteArray("{} x {}{} y");
    QTest::newRow("unclosed") << QByteArray("text {a} more {b and the rest");
    QTest::newRow("doubled braces") << QByteArray("{{x}} and {{{y}}} and }}{z}{{ w");
    QTest::newRow("doubled at a join") << QByteArray("a{{ {b} }}c {d}{{");
    QTest::newRow("closing first") << QByteArray("} a } {b} }}}");
    QTest::newRow("five references") << QByteArray("t {a}{b}{c}{d}{e}{f}");
    QTest::newRow("accents and signs") << QByteArray("\xC9t\xE9 \x80 <b> & \"q\" {caf\xE9} '\xB5'");
    QTest::newRow("no reference") << QByteArray("  plain text  ");
}

void TestExchange::definitionsAsEditorAndDisplay() {
    QFETCH(QByteArray, definition);
    gItems = ParseGlossary("TERM - " + definition + "\r\n").items;
    gTermAcronyms.resize(1);
    gDefAcronyms.resize(1);
    ExtractAllAcronyms();
    FillLists(false);
    const QString stored = gItems[1].definition();

    const SplitDefinition split = SplitStoredDefinition(stored);
    QStringList refs;
    for (const QStringList* list : {&split.xrefs, &split.beyondFour})
        for (const QString& r : *list)
            if (!TrimSpaces(r).isEmpty()) refs << TrimSpaces(r);
    const QStringList tsv = QString::fromUtf8(Exported(ExportFormat::Tsv)).split(QStringLiteral("\r\n"));
    QCOMPARE(tsv.value(1),
             QStringLiteral("TERM\t") + TrimSpaces(split.text) + u'\t' + refs.join(QStringLiteral("; ")));

    const QString html = QString::fromUtf8(Exported(ExportFormat::Html));
    const qsizetype from = html.indexOf(QStringLiteral("<p class=\"d\">")) + 13;
    QString shown = html.mid(from, html.indexOf(QStringLiteral("</p>"), from) - from);
    for (const auto& [entity, c] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
        shown.replace(QLatin1String(entity), QLatin1String(c));
    QCOMPARE(shown, TrimSpaces(UndoubleBraces(RemoveCrossReferences(stored).text)));
}

// Plain text is copied in runs, so a byte that is escaped or encoded is checked at every place
// of a text longer than a run: first, last, either side of a run's end.
void TestExchange::escapedAnywhereInText_data() {
    QTest::addColumn<QByteArray>("byte");    // in the data file (Windows-1252)
    QTest::addColumn<QByteArray>("markup");  // in the page and TBX
    QTest::addColumn<QByteArray>("field");   // in TSV and CSV
    QTest::addColumn<bool>("quoted");        // the CSV field quoted, its quotes doubled
    QTest::newRow("ampersand") << QByteArray("&") << QByteArray("&amp;") << QByteArray("&") << false;
    QTest::newRow("less than") << QByteArray("<") << QByteArray("&lt;") << QByteArray("<") << false;
    QTest::newRow("quote") << QByteArray("\"") << QByteArray("&quot;") << QByteArray("\"") << true;
    QTest::newRow("apostrophe") << QByteArray("'") << QByteArray("&#39;") << QByteArray("'") << false;
    QTest::newRow("comma") << QByteArray(",") << QByteArray(",") << QByteArray(",") << true;
    QTest::newRow("accent") << QByteArray("\xE9") << QByteArray("\xC3\xA9") << QByteArray("\xC3\xA9")
                            << false;
    QTest::newRow("euro") << QByteArray("\x80") << QByteArray("\xE2\x82\xAC") << QByteArray("\xE2\x82\xAC")
                          << false;
    QTest::newRow("tab") << QByteArray("\t") << QByteArray("\t") << QByteArray(" ") << false;
    QTest::newRow("control") << QByteArray("\x01") << QByteArray(" ") << QByteArray("\x01") << false;
    QTest::newRow("two together") << QByteArray("&\xB5>") << QByteArray("&amp;\xC2\xB5&gt;")
                                  << QByteArray("&\xC2\xB5>") << false;
}

void TestExchange::escapedAnywhereInText() {
    QFETCH(QByteArray, byte);
    QFETCH(QByteArray, markup);
    QFETCH(QByteArray, field);
    QFETCH(bool, quoted);
    constexpr int kLength = 40;
    for (int at = 0; at <= kLength; ++at) {
        const QByteArray before(at, 'a'), after(kLength - at, 'b');
        gItems = ParseGlossary("TERM - " + before + byte + after + "\r\n").items;
        gTermAcronyms.resize(1);
        gDefAcronyms.resize(1);
        ExtractAllAcronyms();
        FillLists(false);
        const QByteArray where = "at " + QByteArray::number(at);

        const QByteArray html = Exported(ExportFormat::Html);
        const qsizetype from = html.indexOf("<p class=\"d\">") + 13;
        QVERIFY2(html.mid(from, html.indexOf("</p>", from) - from) == before + markup + after, where);
        QVERIFY2(Exported(ExportFormat::Tbx)
                     .contains("<descrip type=\"definition\">" + before + markup + after + "</descrip>"),
                 where);
        QVERIFY2(Exported(ExportFormat::Tsv).contains("\r\nTERM\t" + before + field + after + "\t\r\n"),
                 where);
        QByteArray csv = before + field + after;
        if (quoted) csv = '"' + csv.replace('"', "\"\"") + '"';
        QVERIFY2(Exported(ExportFormat::Csv).contains("\r\nTERM," + csv + ",\r\n"), where);
    }
}

// The structure terminology tools rely on: the root and its namespace, the header naming
// the glossary, one conceptEntry per item with a unique id, cross-references pointing at
// entries of the file and coming before the langSec, the term as fullForm and the term's
// acronym as a second termSec.
void TestExchange::tbxStructure() {
    const QString ns = QStringLiteral("urn:iso:std:iso:30042:ed-2");
    QXmlStreamReader xml(Exported(ExportFormat::Tbx));
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("tbx"));
    QCOMPARE(xml.namespaceUri().toString(), ns);
    QCOMPARE(Attr(xml, "type"), QStringLiteral("TBX-Basic"));
    QCOMPARE(Attr(xml, "style"), QStringLiteral("dca"));
    QCOMPARE(Attr(xml, "xml:lang"), QStringLiteral("en"));

    QString title, source;
    QStringList ids, targets;
    QHash<QString, QStringList> termTypes;  // entry id: "term=type" of each termSec
    QString entry, term;
    bool inLangSec = false, seenLangSec = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            QCOMPARE(xml.namespaceUri().toString(), ns);
            const auto n = xml.name();
            if (n == u"title") {
                title = xml.readElementText();
            } else if (n == u"p") {
                source = xml.readElementText();
            } else if (n == u"conceptEntry") {
                entry = Attr(xml, "id");
                QVERIFY(!entry.isEmpty());
                ids << entry;
                seenLangSec = false;
            } else if (n == u"ref") {
                QVERIFY2(!seenLangSec, qPrintable(entry + QStringLiteral(": a ref after the langSec")));
                QCOMPARE(Attr(xml, "type"), QStringLiteral("crossReference"));
                targets << Attr(xml, "target");
            } else if (n == u"langSec") {
                QCOMPARE(Attr(xml, "xml:lang"), QStringLiteral("en"));
                inLangSec = seenLangSec = true;
            } else if (n == u"term") {
                QVERIFY(inLangSec);
                term = xml.readElementText();
            } else if (n == u"termNote") {
                QCOMPARE(Attr(xml, "type"), QStringLiteral("termType"));
                termTypes[entry] << term + u'=' + xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"langSec") {
            inLangSec = false;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(title, FixtureHeader().title);
    QCOMPARE(source, FixtureHeader().credits);
    QCOMPARE(ids.size(), gItems.size() - 1);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    for (const QString& t : targets) QVERIFY2(ids.contains(t), qPrintable(t));
    // Every reference of the fixture that is not empty: 2 + 1 + 1 + 5 + 1 + 1.
    QCOMPARE(targets.size(), 11);
    const QString cafe = QStringLiteral("cCAF_C9_20_28CF_29");
    QCOMPARE(termTypes.value(cafe),
             QStringList({QString::fromUtf8("CAFÉ (CF)=fullForm"), QStringLiteral("CF=acronym")}));
    for (const QString& id : ids) QVERIFY(termTypes.value(id).value(0).endsWith(u"=fullForm"));
}

// xmllint, as a validating reader of other programs would take the file. scripts/deps.sh
// installs it.
void TestExchange::tbxWellFormed() {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    QVERIFY2(!xmllint.isEmpty(), "xmllint is missing: run scripts/deps.sh");
    const QString path = mEnv->dir.filePath(QStringLiteral("out.tbx"));
    QCOMPARE(ExportToFile(ExportFormat::Tbx, FixtureHeader(), path, QString()), QString());
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), path});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// Ids name the same item in every export, whatever was loaded before: they follow the terms,
// and a term that two items share gets a second, numbered id.
void TestExchange::idsStableAndUnique() {
    const QVector<QString> ids = ItemIds();
    QCOMPARE(ids[4], QStringLiteral("cHUB"));
    QCOMPARE(ids[5], QStringLiteral("cHUB.2"));
    QCOMPARE(ids[6], QStringLiteral("cSALT_2C_20PEPPER"));
    gItems.removeAt(1);  // the first item goes: the others keep their ids
    Lists().listXRef.clear();
    Lists().listTerms.clear();
    Lists().listAcronym.clear();
    FillLists(false);
    const QVector<QString> after = ItemIds();
    QCOMPARE(after[3], QStringLiteral("cHUB"));
    QCOMPARE(after[5], QStringLiteral("cSALT_2C_20PEPPER"));
}

// The page's acronym list holds every acronym the lists show, in the lists' order: whichever of
// the term and definition acronyms are shown, listed apart or melded among the terms, the
// same acronym in terms and in definitions and in several items putting terms' before
// definitions', each in item order.
void TestExchange::pageAcronymsInListOrder_data() {
    QTest::addColumn<int>("bits");
    const std::pair<const char*, int> plans[] = {{"both listed", 1 | 4},
                                                 {"both melded", 1 | 2 | 4 | 16},
                                                 {"term acronyms melded", 1 | 2 | 4},
                                                 {"definition acronyms melded", 1 | 4 | 16},
                                                 {"term acronyms only", 1},
                                                 {"definition acronyms only", 4 | 16},
                                                 {"none", 0}};
    for (const auto& [name, bits] : plans) QTest::newRow(name) << (bits | 32 | 64 | 128);
}

void TestExchange::pageAcronymsInListOrder() {
    QFETCH(int, bits);
    gItems =
        ParseGlossary(DataFile({QStringLiteral("ALPHA BETA (AB) - Uses (AB) and (XY), then (ab)."),
                                QStringLiteral("ABSOLUTE (AB) - See (ab) and (ZZ)."),
                                QStringLiteral("XYLO (XY) - Of (AB)."), QStringLiteral("AB (ab) - A term."),
                                QStringLiteral("ZULU (ZZ) - Last (XY).")}))
            .items;
    gPrefs[0] = gDefaultPrefs;
    gPrefs[0][0] = std::uint8_t(bits);
    RebuildLists(OnRebuild::KeepEditor);

    // What the lists show, put in order as the lists order it: one stable sort of the term
    // acronyms followed by the definition acronyms.
    QVector<AcronymRef> shown;
    if (bits & 1) shown += gTermAcronyms.mid(1);
    if (bits & 4) shown += gDefAcronyms.mid(1);
    std::stable_sort(shown.begin(), shown.end(), [](const AcronymRef& a, const AcronymRef& b) {
        return CompareTexts(a.text.view(), b.text.view()) < 0;
    });
    const QVector<QString> ids = ItemIds();
    QStringList expected;
    for (const AcronymRef& a : shown) expected << ids[a.item] + u' ' + a.text.toString().trimmed();

    const QString page = QString::fromUtf8(Exported(ExportFormat::Html));
    const qsizetype list = page.indexOf(QStringLiteral("<section id=\"acronyms\">"));
    QVERIFY(list > 0);
    QStringList listed;
    static const QRegularExpression item(QStringLiteral("<li><a href=\"#([^\"]+)\">([^<]*)</a>"));
    for (auto it = item.globalMatch(page, list); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        listed << m.captured(1) + u' ' + m.captured(2);
    }
    QCOMPARE(listed, expected);
}

// A large glossary is written in parts: every item once, in the order of the list, each
// reference to the item it names. The items are stored out of order, and their number is odd,
// so that parts of unequal size and a list order other than the stored one both show.
void TestExchange::largeGlossaryWholeAndInOrder_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("entry");  // what stands before an item's id
    QTest::addColumn<QString>("link");   // what stands before a reference's target
    QTest::newRow("tbx") << ExportFormat::Tbx << QStringLiteral("<conceptEntry id=\"")
                         << QStringLiteral("<ref type=\"crossReference\" target=\"");
    QTest::newRow("html") << ExportFormat::Html << QStringLiteral("<div class=\"e\" id=\"")
                          << QStringLiteral("<a href=\"#");
}

void TestExchange::largeGlossaryWholeAndInOrder() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, entry);
    QFETCH(QString, link);
    UseLargeGlossary();
    QCOMPARE(gItems.size() - 1, kItems);

    const QString out = QString::fromUtf8(Exported(format));
    QStringList entries, targets;
    const QRegularExpression re(QRegularExpression::escape(entry) + QStringLiteral("([^\"]+)|") +
                                QRegularExpression::escape(link) + QStringLiteral("(cTERM[^\"]+)"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1))
            entries << m.captured(1);
        else
            targets << m.captured(2);
    }
    QStringList expected, expectedTargets;
    for (int n = 0; n < kItems; ++n) {
        expected << QStringLiteral("cTERM_20%1").arg(100000 + n);
        expectedTargets << QStringLiteral("cTERM_20%1").arg(100000 + (n + 1) % kItems);
    }
    QCOMPARE(entries, expected);
    QCOMPARE(targets, expectedTargets);
}

// The same for CSV and TSV: every row once, in the order of the list, with its reference.
void TestExchange::largeDelimitedWholeAndInOrder_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("separator");
    QTest::newRow("csv") << ExportFormat::Csv << QStringLiteral(",");
    QTest::newRow("tsv") << ExportFormat::Tsv << QStringLiteral("\t");
}

void TestExchange::largeDelimitedWholeAndInOrder() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, separator);
    UseLargeGlossary();
    QCOMPARE(gItems.size() - 1, kItems);

    QStringList rows = QString::fromUtf8(Exported(format)).split(QStringLiteral("\r\n"));
    QCOMPARE(rows.size(), kItems + 2);  // the header, then an empty piece after the last line end
    QVERIFY(rows.takeLast().isEmpty());
    rows.removeFirst();
    for (int n = 0; n < kItems; ++n) {
        const QString expected = QStringLiteral("TERM %1%2Item number %3.%2term %4")
                                     .arg(100000 + n)
                                     .arg(separator)
                                     .arg(n)
                                     .arg(100000 + (n + 1) % kItems);
        if (rows[n] != expected)
            QFAIL(qPrintable(QStringLiteral("row %1: %2, not %3").arg(n).arg(rows[n], expected)));
    }
}

void TestExchange::ownFilesRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("data file") << gDefaultDataFile << true;
    QTest::newRow("backup") << gDefaultBackupFile << true;
    QTest::newRow("default ini") << gDefaultIniFile << true;
    QTest::newRow("another ini") << "OTHER.INI" << true;
    QTest::newRow("lower-case ini") << "other.ini" << true;
    QTest::newRow("help") << gDefaultHelpFile << true;
    QTest::newRow("credits") << gDefaultCreditsFile << true;
    QTest::newRow("journal") << JournalFileName(gDefaultDataFile) << true;
    QTest::newRow("an export beside them") << "KORMATEX.CSV" << false;
}

void TestExchange::ownFilesRefused() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    gGlossaries = {DefaultEntry()};
    const QByteArray old("old bytes\r\n");
    mEnv->dir.write(name, old);
    const QString path = mEnv->dir.filePath(name);
    const QString failure = ExportToFile(ExportFormat::Csv, FixtureHeader(), path, QString());
    QCOMPARE(!failure.isEmpty(), refused);
    if (refused) {
        QVERIFY(failure.contains(QStringLiteral("never replaces it")));
        QCOMPARE(mEnv->dir.read(name), old);
    } else {
        QCOMPARE(mEnv->dir.read(name), Exported(ExportFormat::Csv));
    }
}

// Any step of the write that fails (the temporary file, a piece, its sync, the rename, the
// directory's sync) leaves the old file whole and no temporary file beside it.
void TestExchange::failedWriteKeepsOldFile_data() {
    QTest::addColumn<int>("step");
    for (int step = 1; step <= 8; ++step) QTest::addRow("step %d", step) << step;
}

void TestExchange::failedWriteKeepsOldFile() {
    QFETCH(int, step);
    QTemporaryDir outside;
    const QString path = outside.filePath(QStringLiteral("glossary.html"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("previous export");
    f.close();
    FailWriteStep(step);
    const QString failure = ExportToFile(ExportFormat::Html, FixtureHeader(), path, QString());
    const bool failed = WriteStepFailed();
    FailWriteStep(0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    if (failed) {
        QVERIFY(failure.contains(QStringLiteral("could not be written")));
        QCOMPARE(now, QByteArray("previous export"));
    } else {
        QCOMPARE(failure, QString());
        QCOMPARE(now, Exported(ExportFormat::Html));
    }
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("glossary.html")});
}

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
