// Importing items: the three formats read from small files, every kind of row the editor's
// rules change or refuse, files that cannot be read whole (nothing of them is imported), the
// choice for terms the glossary has already, and the import as one journaled change.

#include <QtTest>

#include "core/importer.h"
#include "core/journal.h"
#include "core/recovery.h"
#include "core/state.h"
#include "support/importrows.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {
using Items = QVector<GlossaryItem>;

// Takes terms and definitions in turn and stores them as the program does: the definition goes
// first in the constructor, and the term gets a space in front. A last term without a definition
// is dropped by the loop's condition.
Items Glossary(const QStringList& termsAndDefinitions) {
    // Items count from 1. Slot 0 holds an empty item, so a glossary without items has size 1,
    // which is why the tests pass Items(1) for an empty one.
    Items items(1);
    for (int k = 0; k + 1 < termsAndDefinitions.size(); k += 2)
        items.push_back(GlossaryItem(termsAndDefinitions[k + 1], u' ' + termsAndDefinitions[k]));
    return items;
}

// "TERM - stored definition" for each item.
QStringList Lines(const Items& items) {
    // Counting from 1 skips the empty slot, and mid(1) takes off the space stored before the term,
    // so the lines read like the expected ones.
    QStringList out;
    for (int i = 1; i < items.size(); ++i)
        out << items[i].term().mid(1) + QStringLiteral(" - ") + items[i].definition();
    return out;
}

// Compares notes as the user would read them, with line number, field and reason in one text.
QStringList Notes(const ImportPlan& plan) {
    QStringList out;
    for (const ImportNote& n : plan.notes) out << NoteLine(n);
    return out;
}

ImportPlan Import(const Items& into, ImportFormat format, const QByteArray& bytes,
                  DuplicateChoice choice = DuplicateChoice::KeepExisting) {
    // Runs the three steps of an import in their order: read the bytes into rows, check each row
    // by the editor's rules, then plan the result against the glossary. The glossary passed in
    // stays unchanged; the new one is in the plan's items.
    const ImportFile file = ReadImportFile(format, bytes);
    // QCOMPARE returns from its function without a value, so it sits in a lambda of its own. A
    // failure is recorded, and Import then goes on with the rows it has.
    [&] { QCOMPARE(file.error, QString()); }();
    QVector<CheckedRow> rows;
    // The false means that lower case is not permitted in terms, so "abc" comes out as "ABC" with
    // a note.
    for (const ImportRow& r : file.rows) rows << CheckImportRow(r, false);
    return PlanImport(into, rows, choice);
}
}  // namespace

// The path under test is ReadImportFile, CheckImportRow, PlanImport and at the end AcceptImport.
// The first three work on values handed to them, so most tests need no environment and can check
// one stage alone: readInParts and unreadableFiles stop after reading, while others go on to the
// plan. theImportIsJournaled is the one that changes gItems and writes a journal, and it sets up
// its own CoreEnv for that.
class TestImporter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("notes");
        const QString cafe = QStringLiteral(u"CAF\u00C9 (CF) - A place, with \"quotes\" and {{braces}}.");
        QTest::newRow("csv")
            << QStringLiteral("import.csv")
            << QStringList{cafe + QStringLiteral(" {telex}{fax}"),
                           QStringLiteral("FAX - Sent by wire;  on two lines."),
                           QStringLiteral("TELEX - A tab. {a}{b}{c}{d}{fax}")}
            << QStringList{
                   QStringLiteral("line 3: definition: line breaks and control characters made spaces"),
                   QStringLiteral("line 5: definition: line breaks and control characters made spaces")};
        QTest::newRow("tsv") << QStringLiteral("import.tsv")
                             << QStringList{cafe + QStringLiteral(" {telex}{fax}"),
                                            QStringLiteral("FAX - Sent by wire; on one line."),
                                            QStringLiteral("TELEX - A tab. {a}{b}{c}{d}{fax}")}
                             << QStringList{};
        // The ampersand in the expected text is the character itself, not its XML form.
        QTest::newRow("tbx") << QStringLiteral("import.tbx")
                             << QStringList{QStringLiteral(
                                                u"CAF\u00C9 (CF) - A place, with \"quotes\" and {{braces}} "
                                                u"& more. {telex}{fax}"),
                                            QStringLiteral("FAX - Sent by wire.")}
                             << QStringList{};
    }
    void formats() {
        QFETCH(QString, fixture);
        QFETCH(QStringList, items);
        QFETCH(QStringList, notes);
        const QByteArray bytes = Fixture(fixture);
        // The format is worked out from the file's name and bytes, as for a file the user picks,
        // and is not given by the test row.
        const ImportPlan plan = Import(Items(1), ImportFormatOf(fixture, bytes), bytes);
        QCOMPARE(Lines(plan.items), items);
        QCOMPARE(Notes(plan), notes);
        // The glossary was empty, so the number added must equal the number of items in the
        // result.
        QCOMPARE(plan.added, int(items.size()));
    }

    void formatByLook_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        // A byte order mark and two spaces stand before the first "<", and the look at the content
        // has to pass over them.
        QTest::newRow("markup") << QByteArray("\xEF\xBB\xBF  <?xml version=\"1.0\"?><tbx/>")
                                << int(ImportFormat::Tbx);
        QTest::newRow("a tab") << QByteArray("A\tB\n") << int(ImportFormat::Tsv);
        // There is no tab and no markup here, which leaves CSV. The space inside the quotes must
        // not mislead the choice.
        QTest::newRow("commas") << QByteArray("A,\"B C\"\n") << int(ImportFormat::Csv);
    }
    void formatByLook() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        // The ending .dat names none of the three formats, so the bytes alone decide.
        QCOMPARE(int(ImportFormatOf(QStringLiteral("items.dat"), bytes)), format);
    }

    // Each row the rules refuse or change is reported with its line and why.
    void rowsReported_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("notes");
        const QByteArray header = "Term,Definition,See also\r\n";
        QTest::newRow("too many fields")
            << header + "A,One,,extra\r\n"
            << QStringList{}
            << QStringList{QStringLiteral("line 2: left out: 4 fields where a CSV row has at most 3 (term, "
                                          "definition, see also)")};
        // A term of one space counts as missing, the same as an empty one.
        QTest::newRow("no term") << header + " ,One,\r\n"
                                 << QStringList{}
                                 << QStringList{QStringLiteral("line 2: left out: the term is missing")};
        // A row may have fewer fields than three. What is not there is taken as empty, so the
        // fault found is the definition and not the number of fields.
        QTest::newRow("no definition")
            << header + "A\r\n"
            << QStringList{} << QStringList{QStringLiteral("line 2: left out: the definition is missing")};
        // The character number counts from 1: in "A - B" the space before the hyphen is character
        // 2.
        QTest::newRow("a hyphen between blanks in the term")
            << header + "A - B,One,\r\n"
            << QStringList{}
            << QStringList{QStringLiteral("line 2: left out: term: CANNOT ACCEPT: THE TERM CONTAINS \" - \" "
                                          "AT CHARACTER 2. In the glossary "
                                          "file a space, a hyphen and a space separate the Term from its "
                                          "Definition, so this Term would be "
                                          "split there when the file is read again.  Write the hyphen "
                                          "without a space on one side, or use "
                                          "another character.")};
        // With both lists empty, the test function checks for a refusal of the definition by the
        // start of its note instead of the full text. Such a row still makes exactly one note.
        QTest::newRow("a single brace in the definition") << header + "A,One { brace,\r\n"
                                                          << QStringList{} << QStringList{};
        // The two bytes are good UTF-8 for a Greek capital omega, so the file is read and the row
        // alone is refused.
        QTest::newRow("a letter the file cannot hold") << header + "A,\xCE\xA9 ohm,\r\n"
                                                       << QStringList{} << QStringList{};
        // The call to replace takes the full stop out of the expected text, which leaves "A - One
        // {b}". Braces round a term or a reference are dropped with a note, while a single brace
        // in a definition refuses the row.
        QTest::newRow("braces in the term and a reference")
            << header + "{A},One,{b}\r\n"
            << QStringList{QStringLiteral("A - One. {b}").replace(u'.', QString())}
            << QStringList{QStringLiteral("line 2: term: braces left out"),
                           QStringLiteral("line 2: cross-reference 1: braces left out")};
        QTest::newRow("capitals and lower case")
            << header + "abc,One,Telex\r\n"
            << QStringList{QStringLiteral("ABC - One {telex}")}
            << QStringList{QStringLiteral("line 2: term: put in capitals"),
                           QStringLiteral("line 2: cross-reference 1: put in lower case")};
        // The number in the note counts the empty reference as well: b is 1, the empty one 2 and c
        // 3.
        QTest::newRow("an empty reference")
            << header + "A,One,b; ; c\r\n"
            << QStringList{QStringLiteral("A - One {b}{c}")}
            << QStringList{QStringLiteral("line 2: cross-reference 2: empty, left out")};
        // The typing limits are for typing: a longer text is kept whole, as the editor keeps
        // a stored one.
        const QByteArray longRef =
            QByteArray("a reference longer than the forty-eight characters of its box");
        QTest::newRow("a reference longer than its box")
            << header + "A,One," + longRef + "\r\n"
            << QStringList{QStringLiteral("A - One {") + QString::fromLatin1(longRef) + u'}'}
            << QStringList{};
        // CR and LF become a space each, so two spaces stand between A and B. The quoted field is
        // one row over two lines and is reported at the first.
        QTest::newRow("a line break in the term")
            << header + "\"A\r\nB\",One,\r\n"
            << QStringList{QStringLiteral("A  B - One")}
            << QStringList{QStringLiteral("line 2: term: line breaks and control characters made spaces")};
    }
    void rowsReported() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, items);
        QFETCH(QStringList, notes);
        const ImportPlan plan = Import(Items(1), ImportFormat::Csv, csv);
        QCOMPARE(Lines(plan.items), items);
        // The editor's own messages are long; a refusal says it is one and starts with its field.
        if (notes.isEmpty() && items.isEmpty()) {
            QCOMPARE(plan.notes.size(), 1);
            QVERIFY2(NoteLine(plan.notes[0])
                         .startsWith(QStringLiteral("line 2: left out: definition: CANNOT ACCEPT")),
                     qPrintable(NoteLine(plan.notes[0])));
        } else {
            QCOMPARE(Notes(plan), notes);
        }
        // Every case has a single row besides the header, so it is either left out or among the
        // items.
        QCOMPARE(plan.leftOut, items.isEmpty() ? 1 : 0);
    }

    // Rows the rules take as they are go straight into the items' bytes; what they change or
    // refuse must still be found there, wherever in a long field it stands. A note given here
    // is the start of the note made.
    void rowsAsTheRulesTakeThem_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("permitLowerCase");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("notes");
        // The formats are put in the table as numbers and cast back in the test, so the table
        // needs no column of the enum's type.
        const int csv = int(ImportFormat::Csv), tsv = int(ImportFormat::Tsv), tbx = int(ImportFormat::Tbx);
        const QByteArray header = "Term,Definition,See also\r\n";
        // The characters take two or three bytes in UTF-8 and must come through without a note.
        // The dash between spaces in the term is an en dash, so the rule against a hyphen between
        // blanks does not apply to it.
        QTest::newRow("typographic characters")
            << csv
            << header +
                   "CAF\xC3\x89 \xE2\x80\x93 NO,\xE2\x82\xAC and \xE2\x80\x98quotes\xE2\x80\x99 in "
                   "\xC5\x93uvres of \xC2\xB5m \xE2\x84\xA2,caf\xC3\xA9\r\n"
            << false
            << QStringList{QStringLiteral(
                   u"CAF\u00C9 \u2013 NO - \u20AC and \u2018quotes\u2019 in \u0153uvres "
                   u"of \u00B5m \u2122 {caf\u00E9}")}
            << QStringList{};
        // DEL becomes a space between the two already there, hence the three spaces in the
        // expected text.
        QTest::newRow("DEL among plain characters")
            << csv << header + "A,Plain words and \x7F more words here,\r\n"
            << false << QStringList{QStringLiteral("A - Plain words and   more words here")}
            << QStringList{
                   QStringLiteral("line 2: definition: line breaks and control characters made spaces")};
        // Doubled braces are how a definition holds a brace as text. They are stored doubled, and
        // no reference is made of them.
        QTest::newRow("doubled braces and signs kept")
            << csv << header + "A,Plain words {{n}} ~ | end,\r\n"
            << false << QStringList{QStringLiteral("A - Plain words {{n}} ~ | end")} << QStringList{};
        QTest::newRow("a single brace among plain characters")
            << csv << header + "A,Some plain words { here and there,\r\n"
            << false << QStringList{}
            << QStringList{QStringLiteral("line 2: left out: definition: CANNOT ACCEPT: THE DEFINITION HOLDS "
                                          "A SINGLE CURLY-BRACE")};
        // The literal reads as a tab followed by "here": the escape is \t and the h belongs to the
        // word. In CSV a tab is part of the field, not a separator.
        QTest::newRow("a tab in a long unquoted field")
            << csv << header + "A,Some words\there and more words,\r\n"
            << false << QStringList{QStringLiteral("A - Some words here and more words")}
            << QStringList{
                   QStringLiteral("line 2: definition: line breaks and control characters made spaces")};
        QTest::newRow("a control character among plain ones")
            << tsv
            << QByteArray(
                   "TERM\t0123456789AB\x01"
                   "CDEFGHIJKLMNOP\t\n")
            << false << QStringList{QStringLiteral("TERM - 0123456789AB CDEFGHIJKLMNOP")}
            << QStringList{
                   QStringLiteral("line 1: definition: line breaks and control characters made spaces")};
        // U+0085 takes the two bytes C2 85 in UTF-8 but is one character, so it leaves one space.
        QTest::newRow("a C1 control character")
            << tsv << QByteArray("TERM\tABCDEFGHIJ\xC2\x85K\t\n") << false
            << QStringList{QStringLiteral("TERM - ABCDEFGHIJ K")}
            << QStringList{
                   QStringLiteral("line 1: definition: line breaks and control characters made spaces")};
        // The permission covers the term alone: "modem" stays as typed, while the reference
        // "Telex" is still put in lower case.
        QTest::newRow("a lower-case term where lower case is permitted")
            << tsv << QByteArray("modem\tOne\tTelex; fax\n") << true
            << QStringList{QStringLiteral("modem - One {telex}{fax}")}
            << QStringList{QStringLiteral("line 1: cross-reference 1: put in lower case")};
        // Putting a term in capitals leaves the accented é as it is, so the result is MODéM. In
        // the note the reference has number 2, although the first one needed no change.
        QTest::newRow("a lower-case term put in capitals")
            << tsv << QByteArray("mod\xC3\xA9m\tOne\tfax; Telex\n") << false
            << QStringList{QStringLiteral(u"MOD\u00E9M - One {fax}{telex}")}
            << QStringList{QStringLiteral("line 1: term: put in capitals"),
                           QStringLiteral("line 1: cross-reference 2: put in lower case")};
        // Terms and cross-references are read eight characters at a time: the characters
        // beside the letters ("@", "[", "`", "{") must be taken as they are.
        QTest::newRow("long lower-case terms and references in capitals")
            << tsv
            << QByteArray(
                   "long lower-case term, and more\tA definition.\tABC@XYZ[ and ` MORE WORDS; "
                   "already lower case words\nCAPITALS @[`] AND MORE\tTwo.\tzyx@[`] ONE TWO THREE\n")
            << false
            << QStringList{QStringLiteral("LONG LOWER-CASE TERM, AND MORE - A definition. {abc@xyz[ and ` "
                                          "more words}{already lower case words}"),
                           QStringLiteral("CAPITALS @[`] AND MORE - Two. {zyx@[`] one two three}")}
            << QStringList{QStringLiteral("line 1: term: put in capitals"),
                           QStringLiteral("line 1: cross-reference 1: put in lower case"),
                           QStringLiteral("line 2: cross-reference 1: put in lower case")};
        // No note for the term is expected, which shows that mixed case is not touched when lower
        // case is permitted.
        QTest::newRow("a long term in mixed case where lower case is permitted")
            << tsv << QByteArray("Mixed Case Term Words\tOne.\tPlain words here\n") << true
            << QStringList{QStringLiteral("Mixed Case Term Words - One. {plain words here}")}
            << QStringList{QStringLiteral("line 1: cross-reference 1: put in lower case")};
        // The brace is the eleventh character, past the first group of eight. The note given here
        // is cut to its first words.
        QTest::newRow("a brace after eight characters of a term")
            << csv << header + "ABCDEFGHIJ{K,One,\r\n"
            << false << QStringList{QStringLiteral("ABCDEFGHIJK - One")}
            << QStringList{QStringLiteral("line 2: term")};
        // In the glossary file this item would read "A - - One". The first space, hyphen and space
        // come right after A, so it would be read back with the term A.
        QTest::newRow("a term ending in a hyphen")
            << csv << header + "A -,One,\r\n"
            << false << QStringList{}
            << QStringList{QStringLiteral("line 2: left out: term: CANNOT ACCEPT: THE TERM ENDS IN")};
        // One reference that cannot be stored refuses the whole row; the item is not imported
        // without it.
        QTest::newRow("a character outside the set in a reference")
            << csv << header + "A,One,\xCE\xA9hm\r\n"
            << false << QStringList{}
            << QStringList{QStringLiteral("line 2: left out: cross-reference 1: CANNOT ACCEPT")};
        const QByteArray tbxHead =
            "<tbx type=\"TBX-Basic\" style=\"dca\" xml:lang=\"en\" "
            "xmlns=\"urn:iso:std:iso:30042:ed-2\"><text><body>\n";
        // The tab is written as a character reference and exists only once the XML has been read,
        // so the rule has to look at the decoded text. The dash after it checks that what follows
        // is still kept right.
        QTest::newRow("TBX, a tab after four characters")
            << tbx
            << tbxHead +
                   "<conceptEntry id=\"c1\"><langSec xml:lang=\"en\"><descrip type=\"definition\">Tabbed "
                   "text&#9;here \xE2\x80\x93 dash</descrip><termSec><term>T1</term></termSec></langSec>"
                   "</conceptEntry>\n</body></text></tbx>\n"
            << false << QStringList{QStringLiteral(u"T1 - Tabbed text here \u2013 dash")}
            << QStringList{
                   QStringLiteral("line 2: definition: line breaks and control characters made spaces")};
        // The mark that cannot be stored sits in good XML, so file.error stays empty and the entry
        // is left out by the rules with its own note.
        QTest::newRow("TBX, a character outside the set after four characters")
            << tbx
            << tbxHead +
                   "<conceptEntry id=\"c1\"><langSec xml:lang=\"en\"><descrip type=\"definition\">Eight "
                   "ohms, \xCE\xA9 and more</descrip><termSec><term>T1</term></termSec></langSec>"
                   "</conceptEntry>\n</body></text></tbx>\n"
            << false << QStringList{}
            << QStringList{QStringLiteral("line 2: left out: definition: CANNOT ACCEPT: THE DEFINITION HOLDS "
                                          "THE CHARACTER")};
    }
    void rowsAsTheRulesTakeThem() {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, permitLowerCase);
        QFETCH(QStringList, items);
        QFETCH(QStringList, notes);
        const ImportFile file = ReadImportFile(ImportFormat(format), bytes);
        // An error here would mean that the file could not be read at all. The cases in this table
        // must get past reading, as it is the rules for single rows that they test.
        QCOMPARE(file.error, QString());
        QVector<CheckedRow> rows;
        for (const ImportRow& r : file.rows) rows << CheckImportRow(r, permitLowerCase);
        const ImportPlan plan = PlanImport(Items(1), rows, DuplicateChoice::KeepExisting);
        QCOMPARE(Lines(plan.items), items);
        const QStringList made = Notes(plan);
        // Comparing the sizes first keeps made[k] within its range in the loop below, and catches
        // a note too many, which the loop would not see.
        QCOMPARE(made.size(), notes.size());
        for (int k = 0; k < notes.size(); ++k) QVERIFY2(made[k].startsWith(notes[k]), qPrintable(made[k]));
    }

    void aFullGlossaryTakesNoMore() {
        Items items(1);
        // Leaves room for exactly one item: slot 0 is not counted, and kMaxItems - 1 items are put
        // in.
        for (int i = 1; i <= kMaxItems - 1; ++i)
            items.push_back(GlossaryItem(QStringLiteral("d"), QStringLiteral(" T") + QString::number(i)));
        // NEW1 takes the last place. NEW2 is refused with a note, and the import does not fail as
        // a whole.
        const ImportPlan plan = Import(items, ImportFormat::Tsv, "NEW1\tOne.\t\nNEW2\tTwo.\t\n");
        QCOMPARE(plan.added, 1);
        // kMaxItems items and the empty slot 0.
        QCOMPARE(plan.items.size(), kMaxItems + 1);
        QCOMPARE(Notes(plan), QStringList{QStringLiteral(
                                  "line 2: left out: the glossary holds 32,767 items, as many as it can")});
    }

    // A file that cannot be read whole gives its line and not a single row.
    void unreadableFiles_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("an unclosed quote")
            << int(ImportFormat::Csv) << QByteArray("A,One,\r\nB,\"Two,\r\nC,Three,\r\n") << 2;
        QTest::newRow("text after a quote") << int(ImportFormat::Csv) << QByteArray("A,\"One\"x,\r\n") << 1;
        QTest::newRow("a stray quote") << int(ImportFormat::Csv) << QByteArray("A,One,\r\nB,Tw\"o,\r\n") << 2;
        // The quote comes after 17 plain characters, so a reader that takes plain text in groups
        // must still find it.
        QTest::newRow("a stray quote in a long field")
            << int(ImportFormat::Csv) << QByteArray("A,One,\r\nB,Twelve chars and \"more words here,\r\n")
            << 2;
        QTest::newRow("not UTF-8") << int(ImportFormat::Tsv) << QByteArray("A\tOne\nB\tCaf\xE9\n") << 2;
        // The XML stops with elements still open, and the line given is the last one reached.
        QTest::newRow("cut short XML")
            << int(ImportFormat::Tbx) << QByteArray("<tbx>\n<text><body>\n<conceptEntry id=\"a\">\n<langSec>")
            << 4;
        QTest::newRow("a document type") << int(ImportFormat::Tbx)
                                         << QByteArray(
                                                "<?xml version=\"1.0\"?>\n<!DOCTYPE tbx [<!ENTITY x SYSTEM "
                                                "\"file:///etc/passwd\">]>\n<tbx>&x;</tbx>")
                                         << 2;
        // This is well-formed XML, so what is refused is its root element.
        QTest::newRow("not TBX") << int(ImportFormat::Tbx) << QByteArray("<html>\n</html>") << 1;
    }
    void unreadableFiles() {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const ImportFile file = ReadImportFile(ImportFormat(format), bytes);
        QVERIFY(!file.error.isEmpty());
        QCOMPARE(file.errorLine, line);
        // Two of the CSV cases have a good row before the bad one, and even that one must not be
        // handed over.
        QVERIFY(file.rows.isEmpty());
    }

    // A file read in parts on threads gives what one reading gives: the same rows with the
    // same lines and bytes, or the same fault at the same line. The parts are split at line
    // ends; the rows put line ends where a split would be wrong.
    void readInParts_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("errorLine");
        // An error line of 0 stands for a file read without fault. The cases with a fault expect
        // no rows.
        const auto csv = [](const char* name, const QByteArray& bytes, int rows, int errorLine = 0) {
            QTest::newRow(name) << int(ImportFormat::Csv) << bytes << rows << errorLine;
        };
        const auto tsv = [](const char* name, const QByteArray& bytes, int rows, int errorLine = 0) {
            QTest::newRow(name) << int(ImportFormat::Tsv) << bytes << rows << errorLine;
        };
        const QByteArray plain = "A,One,\r\nB,Two,A\r\nC,Three,A; B\r\nD,Four,\r\n";
        csv("plain rows and a header", "\xEF\xBB\xBFTerm,Definition,See also\r\n" + plain + plain, 8);
        // The quoted fields hold text such as "B,two" after a line end, which would pass for a
        // record if a part began there. They make 4 rows, and plain brings 4 more.
        csv("quoted fields that hold lines like records",
            "A,\"One\nB,two\r\nC,three\",\r\nD,\"Four \"\"quoted\"\"\nE,\"\"five\"\"\",\r\n"
            "F,\"\n\n\n\",G\r\nH,Eight,\"G; A\"\n" +
                plain,
            8);
        // After "One" the doubled quote is text and the field goes on to the next line. The second
        // row holds a quote, a line end and a quote. A split that misjudges either one starts
        // inside a field.
        csv("a quote doubled at a line end", "A,\"One \"\"\nstill one\"\nB,\"\"\"\n\"\"\",\r\n" + plain, 6);
        // CR, CR LF and LF all end a record here, giving six rows from one line of text with mixed
        // ends.
        csv("a lone carriage return between records", "A,One\rB,Two\rC,Three\r\nD,Four\nE,Five\rF,Six\n", 6);
        // A header is passed over in the first row alone. Later on the same words are an ordinary
        // row, so the count is 4 + 1 + 4 = 9, and the empty lines give none.
        csv("a later row like the header, empty lines", plain + "\r\n\r\nTerm,Definition\r\n\n" + plain, 9);
        // Reading does not apply the editor's rules. Even the row of four fields is counted, and
        // CheckImportRow judges it later.
        csv("rows the rules change or refuse",
            "a,lower case,\r\nB,{brace},\r\nC - D,dash,\r\nE,Four,fields,here\r\n\"F\nG\",Six,\n" + plain, 9);
        csv("no line end at the end", plain + "E,Five", 5);
        csv("a quote never closed near the end", plain + plain + "E,\"Five\nF,Six\n", 0, 9);
        csv("a stray quote after several rows", plain + plain + "E,Fi\"ve\nF,Six\n", 0, 9);
        csv("a stray quote that pairs line ends wrongly", plain + "E,Fi\"ve\nF,Six\nG,\"Seven\n" + plain, 0,
            5);
        csv("text after a closing quote late in the file", plain + plain + "E,\"Five\"x\nF,Six\n", 0, 9);
        csv("not UTF-8 late in the file", plain + plain + "E,Caf\xE9\nF,Six\n", 0, 9);
        const QByteArray lines = "A\tOne\r\nB\tTwo\tA\nC\tThree\tA; B\r\nD\tFour\n";
        tsv("tab-separated rows and a header", "Term\tDefinition\tComment\n" + lines + lines, 8);
        // 4 + 1 + 4 + 1 = 10 rows: the words of the header in a later place count as a row, and so
        // does the last one with four fields and no line end.
        tsv("a later row like the header, empty lines",
            lines + "\n\r\nTerm\tDefinition\n\n" + lines + "E\tFive\tA\tfour fields", 10);
        tsv("not UTF-8 late in the file", lines + lines + "E\tCaf\xE9\n", 0, 9);
    }
    void readInParts() {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(int, errorLine);
        // One part is the plain reading that the others are held against. It is checked against
        // the table first, so that two equal but wrong results cannot pass.
        const ImportFile whole = ReadImportFile(ImportFormat(format), bytes, 1);
        QCOMPARE(whole.rows.size(), rows);
        QCOMPARE(whole.errorLine, errorLine);
        // Going from 2 to 7 parts moves the places where the bytes are cut, so that the same line
        // ends are met by different splits.
        for (int parts = 2; parts <= 7; ++parts)
            QCOMPARE(Described(ReadImportFile(ImportFormat(format), bytes, parts)), Described(whole));
    }

    // The rows' bytes are kept in blocks of a megabyte: a row longer than a block, and rows on
    // either side of it, keep every byte.
    void aRowLongerThanABlock() {
        // 3 << 19 is 1,572,864 bytes, one and a half times a megabyte of 1,048,576. The words at
        // both ends show whether the start or the end of the text is lost.
        const QByteArray longText = QByteArray("Long ") + QByteArray(3 << 19, 'x') + " end.";
        QByteArray csv;
        for (int k = 0; k < 3; ++k)
            csv += "A" + QByteArray::number(k) + ",Short " + QByteArray::number(k) + ".,\r\n";
        csv += "LONG," + longText + ",a1\r\n";
        for (int k = 3; k < 6; ++k)
            csv += "A" + QByteArray::number(k) + ",Short " + QByteArray::number(k) + ".,\r\n";
        const ImportPlan plan = Import(Items(1), ImportFormat::Csv, csv);
        QCOMPARE(Notes(plan), QStringList());
        // Slot 0, three short rows, the long one and three more short rows make 8, so the long row
        // is item 4 and the last one item 7.
        QCOMPARE(plan.items.size(), 8);
        QCOMPARE(plan.items[4].term(), QStringLiteral(" LONG"));
        // The reference a1 is stored at the end of the definition in braces, after a space, as for
        // the short rows in the other tests.
        QCOMPARE(plan.items[4].definition(), QString::fromLatin1(longText + " {a1}"));
        QCOMPARE(plan.items[7].definition(), QStringLiteral("Short 5."));
    }

    void existingTerms_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("note");
        QTest::newRow("keep the existing item")
            << int(DuplicateChoice::KeepExisting)
            << QStringList{QStringLiteral("FAX - Old."), QStringLiteral("TELEX - Old."),
                           QStringLiteral("MODEM - New.")}
            << QStringLiteral("line 1: left out: the glossary has the term FAX already, kept as it is");
        // The new item takes the place of the old one, so FAX stays first and the order of the
        // glossary is kept.
        QTest::newRow("replace it") << int(DuplicateChoice::Replace)
                                    << QStringList{QStringLiteral("FAX - New."),
                                                   QStringLiteral("TELEX - Old."),
                                                   QStringLiteral("MODEM - New.")}
                                    << QStringLiteral("line 1: replaced the item FAX of the glossary");
        // The old item stays where it was, and the new FAX goes to the end in the order of the
        // file, before MODEM.
        QTest::newRow("keep both") << int(DuplicateChoice::KeepBoth)
                                   << QStringList{QStringLiteral("FAX - Old."),
                                                  QStringLiteral("TELEX - Old."),
                                                  QStringLiteral("FAX - New."),
                                                  QStringLiteral("MODEM - New.")}
                                   << QStringLiteral("line 1: added beside the item FAX of the glossary");
    }
    void existingTerms() {
        QFETCH(int, choice);
        QFETCH(QStringList, items);
        QFETCH(QString, note);
        const Items glossary = Glossary(
            {QStringLiteral("FAX"), QStringLiteral("Old."), QStringLiteral("TELEX"), QStringLiteral("Old.")});
        // The term is written in lower case on purpose: it matches FAX only after CheckImportRow
        // has put it in capitals, so duplicates have to be looked for among checked rows.
        const QByteArray tsv = "fax\tNew.\t\nMODEM\tNew.\t\n";
        const ImportFile file = ReadImportFile(ImportFormat::Tsv, tsv);
        QVector<CheckedRow> rows;
        for (const ImportRow& r : file.rows) rows << CheckImportRow(r, false);
        // Counts the rows whose term the glossary has, here fax and not MODEM, before any choice
        // between the three is made.
        QCOMPARE(ExistingTermCount(glossary, rows), 1);
        const ImportPlan plan = PlanImport(glossary, rows, DuplicateChoice(choice));
        QCOMPARE(Lines(plan.items), items);
        // Note 0 is the one about capitals, so the choice is reported in note 1. value gives an
        // empty string if it is missing, and the test then fails without reading past the end.
        QCOMPARE(Notes(plan).value(1), note);  // after the term put in capitals
    }

    // The import is one entry of the journal, so a crash after it loses none of its items.
    void theImportIsJournaled() {
        CoreEnv env;
        // The file on disk and gItems start out with the same single item, so the journal's
        // entries apply to a known state.
        env.dir.write(QStringLiteral("GLOS.TXT"), DataFile({QStringLiteral("FAX - Old.")}));
        gItems = Glossary({QStringLiteral("FAX"), QStringLiteral("Old.")});
        // The journal has to be open before AcceptImport, or the change would have no journal to
        // be found in below.
        StartJournal(QStringLiteral("GLOS.TXT"));
        ImportPlan plan = Import(gItems, ImportFormat::Tsv, "MODEM\tNew.\t\n");
        // An empty string means that the import was accepted; otherwise it would hold the message.
        QCOMPARE(AcceptImport(plan), QString());
        // The inner parentheses keep the commas of the list from being taken as separate arguments
        // of the macro.
        QCOMPARE(Lines(gItems), (QStringList{QStringLiteral("FAX - Old."), QStringLiteral("MODEM - New.")}));
        const JournalContents journal = ReadJournal(QStringLiteral("GLOS.TXT"));
        // One entry for the whole import means that a replay brings back either the full import or
        // nothing of it.
        QCOMPARE(journal.entries.size(), 1);
        QCOMPARE(journal.entries[0].kind, JournalKind::Batch);
        // The replay starts from the glossary as it was before the import, as a program restarted
        // after a crash would, and must reach the same items as gItems.
        Items replayed = Glossary({QStringLiteral("FAX"), QStringLiteral("Old.")});
        ApplyJournal(replayed, journal.entries);
        QCOMPARE(Lines(replayed), Lines(gItems));
        // The journal is ended while the environment's directory is still there, and finish comes
        // after it.
        EndJournal(QStringLiteral("GLOS.TXT"));
        env.finish();
    }
};

// This main sets up an application object without a user interface, so the tests run where there
// is no display.
QTEST_GUILESS_MAIN(TestImporter)
#include "tst_importer.moc"
