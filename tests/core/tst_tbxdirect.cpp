// The TBX reader that works on the bytes against the one built on QXmlStreamReader: on every
// file it accepts, exactly the same rows; every file outside its form it leaves to the other,
// so that the import and its messages are those of the XML reader.

#include <QBuffer>
#include <QFile>
#include <QtTest>

#include "core/exchange.h"
#include "core/importer.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "support/importrows.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// The shipped glossary exported as the program exports it.
QByteArray ShippedExported() {
    // An empty result stands for any failure in here; the data function checks for it, so that a
    // missing file cannot pass as an empty glossary.
    QFile f(QStringLiteral(LEXI_DATA_DIR "/KORMATEX.TXT"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // WriteExport is given only a format, a header and a device, so the rows have to be in the
    // globals before it is called: first the items, then the acronyms, then the lists.
    gItems = ParseGlossary(f.readAll()).items;
    gPrefs[0] = gDefaultPrefs;
    // Cuts both lists back to the element at index 0, so that nothing further from an earlier
    // glossary remains when the acronyms are extracted.
    gTermAcronyms.resize(1);
    gDefAcronyms.resize(1);
    ExtractAllAcronyms();
    FillLists(false);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportHeader header;
    header.title = QStringLiteral("KORMATEX");
    if (!WriteExport(ExportFormat::Tbx, header, buffer)) return {};
    return buffer.data();
}

const QByteArray kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tbx type=\"TBX-Basic\" style=\"dca\" xml:lang=\"en\" xmlns=\"urn:iso:std:iso:30042:ed-2\">\n"
    "<text><body>\n";
const QByteArray kTail = "</body></text>\n</tbx>\n";

// The arguments are put in as raw XML without escaping, so that a row can pass entities, comments
// or broken markup. A caller that wants a plain "&" must write "&amp;" itself.
QByteArray Entry(const QByteArray& term, const QByteArray& definition, const QByteArray& refs = {}) {
    return "<conceptEntry id=\"c1\">\n" + refs + "<langSec xml:lang=\"en\">\n<descrip type=\"definition\">" +
           definition + "</descrip>\n<termSec>\n<term>" + term +
           "</term>\n<termNote "
           "type=\"termType\">fullForm</termNote>\n</termSec>\n</langSec>\n</conceptEntry>\n";
}

// The same as the export writes it: its indentation, its attributes, the acronym after the term.
const QByteArray kWrittenHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tbx type=\"TBX-Basic\" style=\"dca\" xml:lang=\"en\" xmlns=\"urn:iso:std:iso:30042:ed-2\">\n"
    "  <text>\n    <body>\n";
const QByteArray kWrittenTail = "    </body>\n  </text>\n</tbx>\n";

// Nothing is escaped here either. An empty definition leaves out the descrip element altogether,
// and an acronym adds a second termSec after the full form. Keep the indentation exact: the rows
// that change one place search for these very strings, and replace() does nothing when its text is
// not found.
QByteArray Written(const QByteArray& term, const QByteArray& definition, const QByteArrayList& refs = {},
                   const QByteArray& acronym = {}) {
    QByteArray e = "      <conceptEntry id=\"c1\">\n";
    for (const QByteArray& r : refs)
        e += "        <ref type=\"crossReference\" target=\"c2\">" + r + "</ref>\n";
    e += "        <langSec xml:lang=\"en\">\n";
    if (!definition.isEmpty()) e += "          <descrip type=\"definition\">" + definition + "</descrip>\n";
    const auto termSec = [&e](const QByteArray& t, const QByteArray& type) {
        e += "          <termSec>\n            <term>" + t +
             "</term>\n            <termNote type=\"termType\">" + type +
             "</termNote>\n          </termSec>\n";
    };
    termSec(term, "fullForm");
    if (!acronym.isEmpty()) termSec(acronym, "acronym");
    return e + "        </langSec>\n      </conceptEntry>\n";
}

}  // namespace

class TestTbxDirect : public QObject {
    Q_OBJECT
    ScriptedPlatform mPlatform;

private Q_SLOTS:
    // Qt Test calls this before each row but after the data function, so whatever ShippedExported
    // leaves in the globals is there before the reset, not after it.
    void init() { ResetCore(&mPlatform); }

    void sameRowsAsTheXmlReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("direct");  // the reader on the bytes takes the file
        // Constructing a Row is what adds the row; the object itself holds nothing and is dropped
        // at once.
        struct Row {
            Row(const char* name, const QByteArray& bytes, bool direct) {
                QTest::newRow(name) << bytes << direct;
            }
        };
        const QByteArray shipped = ShippedExported();
        QVERIFY(!shipped.isEmpty());
        Row("the shipped glossary exported", shipped, true);
        Row("exchange.tbx", Fixture(QStringLiteral("exchange.tbx")), true);
        Row("import.tbx", Fixture(QStringLiteral("import.tbx")), true);
        Row("entities", kHead + Entry("A &amp; B", "&lt;x&gt; &quot;q&quot; &apos;s&apos;") + kTail, true);
        // Decimal, hexadecimal and zero-padded forms: &#0065; is "A", and &#x1F600; lies above
        // U+FFFF, so it takes two QChars in a QString. A carriage return is accepted as &#13;
        // although a raw one is not.
        Row("character references",
            kHead + Entry("CAF&#201;", "tab&#9;cr&#13;lf&#10;&#x20AC;&#x1F600; &#0065;") + kTail, true);
        Row("a character outside the set, raw", kHead + Entry("OHM", "\xCE\xA9 and \xE2\x82\xAC") + kTail,
            true);
        Row("lower case, references with capitals",
            kHead +
                Entry("small", "d",
                      "<ref type=\"crossReference\" target=\"c2\">Big</ref>"
                      "<ref type=\"crossReference\" target=\"c3\"> two </ref>\n") +
                kTail,
            true);
        // XML allows white space around "=" and before the closing ">", in end tags too. The
        // termNote also stands before its term here, so the order of the two cannot be relied on.
        Row("attributes in another order, single quotes, spaces",
            kHead +
                "<conceptEntry\n  id='c1' >\n<ref target = 'c2'\n type='crossReference'>fax</ref >"
                "<langSec xml:lang='en'><descrip  type = \"definition\" >D</descrip\n>"
                "<termSec><termNote type='termType' >fullForm</termNote><term >T</term></termSec>"
                "</langSec></conceptEntry>\n" +
                kTail,
            true);
        Row("whitespace around the fields", kHead + Entry("  T  ", "\n   spaced out\t\n  ") + kTail, true);
        // A comment can stand in the middle of a field, so the text on both sides of it belongs to
        // one value. The last comment inside the definition is empty, the shortest form there is.
        Row("comments everywhere",
            kHead + "<!-- in the body -->" + Entry("T<!-- a -->1", "De<!-- b -->fi<!---->ned") + kTail +
                "<!-- after -->\n",
            true);
        Row("an acronym first, a second definition, an empty term",
            kHead +
                "<conceptEntry id=\"c1\"><langSec xml:lang=\"en\">"
                "<descrip type=\"definition\">First</descrip><descrip type=\"definition\">Second</descrip>"
                "<termSec><term>AB</term><termNote type=\"termType\">acronym</termNote></termSec>"
                "<termSec><term/></termSec><termSec><term>A BEE (AB)</term></termSec>"
                "</langSec></conceptEntry>\n"
                "<conceptEntry id=\"c2\"><langSec><descrip type=\"note\">not it</descrip>"
                "<termSec><term>B</term></termSec></langSec></conceptEntry>\n" +
                kTail,
            true);
        Row("braces, a hyphen, a control character by reference",
            kHead + Entry("A - B", "one {brace}") + Entry("C", "x&#127;y") + Entry("D", "{{ok}}") + kTail,
            true);
        Row("a byte-order mark, no declaration", "\xEF\xBB\xBF<tbx><text><body>" + Entry("T", "D") + kTail,
            true);
        Row("empty elements and no entry", QByteArray("<tbx><text><body/></text></tbx>"), true);
        // Entries as the export writes them, and such entries changed in one place each, among
        // others: the ones changed are read tag by tag, the lines counted on across all.
        const QByteArray written =
            Written("R&amp;D", "a ] b ]] c &lt;x&gt;\n\tnext &#x20AC; caf\xC3\xA9 \xEF\xBB\xBF",
                    {"Big", "two &amp; three"}, "RD") +
            Written("B", "") + Written("C", "c\n\nc", {"R&amp;D"}) + Written("D", "d&#10;d", {}, "DEE");
        Row("entries as written", kWrittenHead + written + written + kWrittenTail, true);
        // Each change leaves the XML well-formed, so the file must still be accepted. Unchanged
        // entries stand between the changed ones to show that reading goes on correctly after
        // each. In entry H the search text has exactly eight spaces, so only the ref line and the
        // two langSec lines lose their indentation.
        Row("entries as written but for one place",
            kWrittenHead + written + Written("E", "De<!-- b -->fi") + written +
                Written("F", "f").replace("id=\"c1\"", "id=\"c1\" status=\"x\"") + written +
                Written("G", "g").replace("</term>", "</term >") +
                Written("H", "h", {"x"}).replace("\n        <", "\n<") +
                Written("I", "i\n", {}, "II").replace("acronym", "fullForm") +
                Written("J", "j").replace("<descrip type=\"definition\">j</descrip>",
                                          "<descrip type=\"definition\"/>") +
                written + kWrittenTail,
            true);
        // XML forbids "]]>" in text, but "]]" alone is allowed, as in the first definition of the
        // accepted rows. The check must look for all three characters.
        Row("as written, \"]]>\" in a definition",
            kWrittenHead + written + Written("T", "a]]>b") + kWrittenTail, false);
        Row("as written, U+FFFE in a definition", kWrittenHead + Written("T", "a\xEF\xBF\xBE") + kWrittenTail,
            false);
        Row("as written, U+FFFF in an id",
            kWrittenHead + Written("T", "d").replace("\"c1\"", "\"c\xEF\xBF\xBF\"") + kWrittenTail, false);
        // An XML parser turns a raw carriage return into a line feed, so a file that contains one
        // is left to the XML reader.
        Row("as written, a carriage return", kWrittenHead + written + Written("T", "a\rb") + kWrittenTail,
            false);
        // The last two lines are 19 and 22 bytes long, so dropping 40 leaves a single space of
        // them: the file ends after a complete termSec, with langSec and the entry still open.
        Row("as written, cut in an entry", (kWrittenHead + written + written).chopped(40), false);
        Row("as written, an unknown entity",
            kWrittenHead + written + Written("T", "caf&eacute;") + kWrittenTail, false);
        // Outside the form: the XML reader reads these, or says why it cannot.
        Row("a document type",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE tbx [<!ENTITY x \"y\">]>\n<tbx>" + Entry("T", "&x;") +
                "</tbx>",
            false);
        // XML itself defines only amp, lt, gt, quot and apos; any other name needs a document
        // type.
        Row("an unknown entity", kHead + Entry("T", "caf&eacute;") + kTail, false);
        Row("CDATA", kHead + Entry("T", "<![CDATA[a < b]]>") + kTail, false);
        Row("a namespace prefix",
            "<t:tbx xmlns:t=\"urn:iso:std:iso:30042:ed-2\"><t:text><t:body>"
            "<t:conceptEntry><t:langSec><t:descrip type=\"definition\">D</t:descrip><t:termSec>"
            "<t:term>T</t:term></t:termSec></t:langSec></t:conceptEntry></t:body></t:text></t:tbx>",
            false);
        // The tail is 22 bytes long, so its first two, "</", remain and the file ends inside the
        // end tag of body.
        Row("truncated", (kHead + Entry("T", "D")).chopped(20), false);
        Row("cut in a tag", kHead + "<conceptEntry id=\"c1", false);
        Row("a processing instruction", kHead + "<?php x?>" + Entry("T", "D") + kTail, false);
        // The same byte is a valid letter in the declared encoding but not valid UTF-8, so the
        // declaration has to be looked at. The row "not UTF-8" has that byte under a UTF-8
        // declaration.
        Row("another declaration",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbx>" + Entry("T", "caf\xE9") + "</tbx>",
            false);
        Row("an element in a term", kHead + Entry("T<b>1</b>", "D") + kTail, false);
        Row("carriage returns", kHead + Entry("T", "line\r\nnext") + kTail, false);
        Row("mismatched tags", kHead + Entry("T", "D") + "</text></body></tbx>", false);
        Row("text after the root", kHead + Entry("T", "D") + kTail + "x", false);
        Row("not TBX", QByteArray("<html>\n</html>"), false);
        Row("an uppercase X in a reference", kHead + Entry("T", "&#X41;") + kTail, false);
        // A declaration is allowed only at the very start of a file, so even a comment before it
        // makes the file malformed.
        Row("a comment before the declaration", "<!-- c -->" + kHead + Entry("T", "D") + kTail, false);
        Row("a reference to no character", kHead + Entry("T", "&#0;") + kTail, false);
        Row("an attribute twice", kHead + "<conceptEntry id=\"a\" id=\"b\"/>" + kTail, false);
        Row("not UTF-8", kHead + Entry("T", "caf\xE9") + kTail, false);
        Row("nested entries", kHead + "<conceptEntry>" + Entry("T", "D") + "</conceptEntry>" + kTail, false);
        // Read in parts, each from an entry's start: the parts must nest as the whole file does.
        const QByteArray four = Entry("A", "a") + Entry("B", "b\n\nb") + Entry("C", "c") + Entry("D", "d");
        // Entry B contains a blank line, so the line on which a later part starts depends on the
        // text before it, not on the number of entries.
        Row("entries in parts, lines counted across them", kHead + four + four + kTail, true);
        // A part can start in a different body from the part before it, so the elements open at
        // its start have to follow from the earlier parts.
        Row("elements closed and opened again between entries",
            kHead + Entry("A", "a") + "</body><body>" + Entry("B", "b") + "</body>\n<back/><body>" +
                Entry("C", "c") + "</body></text><!-- c -->\n<text><body>" + Entry("D", "d") + kTail,
            true);
        // A search for the bytes of an entry's start tag also finds those inside comments. A part
        // that began there would read the comment's text as markup.
        Row("an entry's start tag in a comment",
            kHead + Entry("A", "a") + "<!-- <conceptEntry id=\"x\"> -->" + Entry("B", "b") +
                "<!-- <conceptEntry> <conceptEntry> -->" + Entry("C", "c") + kTail,
            true);
        // The longer name begins with the letters of conceptEntry, so names have to be compared
        // whole, not by their beginning.
        Row("an element named like an entry within one",
            kHead + Entry("A", "a") +
                "<conceptEntry id=\"c2\"><conceptEntryNote>n</conceptEntryNote><langSec>"
                "<descrip type=\"definition\">b</descrip><termSec><term>B</term></termSec></langSec>"
                "</conceptEntry>" +
                Entry("C", "c") + kTail,
            true);
        // In this row and the next three the entries are all well-formed by themselves; the fault
        // lies in the elements around them and shows only when the nesting is followed over the
        // whole file.
        Row("mismatched tags after several entries", kHead + four + "</text></body></tbx>\n", false);
        Row("the root closed before the last entries", kHead + four + kTail + four, false);
        Row("an element after the root", kHead + four + kTail + "<x/>", false);
        Row("the root left open", kHead + four + "</body></text>\n", false);
    }
    void sameRowsAsTheXmlReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, direct);
        const ImportFile byReader = ReadTbxWithXmlReader(bytes);
        const std::optional<ImportFile> byBytes = ReadTbxDirectly(bytes);
        // Checked in both directions: a file outside the form must give no value, and refusing a
        // file it should take fails the row just as well.
        QCOMPARE(byBytes.has_value(), direct);
        if (byBytes) QCOMPARE(Described(*byBytes), Described(byReader));
        // Neither the rows nor the decision to take the file may depend on the number of parts.
        // Many rows hold a single entry, so five parts also covers asking for more parts than
        // there are entries.
        for (int parts = 1; parts <= 5; ++parts) {
            const std::optional<ImportFile> inParts = ReadTbxDirectly(bytes, parts);
            QCOMPARE(inParts.has_value(), direct);
            if (inParts) QCOMPARE(Described(*inParts), Described(byReader));
        }
        // What the import reads is what the XML reader reads, whichever reads it.
        QCOMPARE(Described(ReadImportFile(ImportFormat::Tbx, bytes)), Described(byReader));
    }
};

QTEST_GUILESS_MAIN(TestTbxDirect)
#include "tst_tbxdirect.moc"
