// The cross-reference check: each kind of problem on a glossary of a few items that shows it,
// the references that look wrong but land where they should, and the summary's wording.

#include <QtTest>

#include "core/glossarytext.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/xrefcheck.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {
// The glossary of these item lines in gItems, its lists filled as a load fills them.
void UseGlossary(const QStringList& lines) {
    gItems = ParseGlossary(DataFile(lines)).items;
    ExtractAllAcronyms();
    FillLists(false);
}

// The same as a UTF-8 data file with its mark, opened as such.
void UseUtf8Glossary(const QStringList& lines) {
    QByteArray file("\xEF\xBB\xBF");
    for (const QString& l : lines) file += l.toUtf8() + "\r\n";
    gItems = ParseGlossary(file).items;
    SetGlossaryEncoding(TextEncoding::Utf8);
    ExtractAllAcronyms();
    FillLists(false);
}

QStringList ProblemLines(const XRefCheck& check) {
    QStringList lines;
    for (const XRefProblem& p : check.problems) lines << ProblemLine(p);
    return lines;
}
}  // namespace

class TestXRefCheck : public QObject {
    Q_OBJECT
    ScriptedPlatform mPlatform;

private Q_SLOTS:
    void init() { ResetCore(&mPlatform); }

    void problems_data() {
        QTest::addColumn<QStringList>("glossary");
        QTest::addColumn<QStringList>("expected");
        const QString telex = QStringLiteral("TELEX - A printing telegraph service.");
        QTest::newRow("every reference lands on its term")
            << QStringList{QStringLiteral("FAX - Sent by wire. {telex}"), telex,
                           QStringLiteral("TELEX (TX) - Another. {fax}"),
                           QStringLiteral("TELEXER - One who telexes. {telex (tx)}")}
            << QStringList{};
        QTest::newRow("no term starts with it")
            << QStringList{QStringLiteral("FAX - Sent by wire. {telx}"), telex}
            << QStringList{QStringLiteral("FAX: {telx}: no term starts with it (lands on TELEX)")};
        QTest::newRow("beyond every term")
            << QStringList{QStringLiteral("FAX - Sent. {zebra}"), telex}
            << QStringList{QStringLiteral("FAX: {zebra}: no term starts with it (lands on TELEX)")};
        // Blanks inside the braces lengthen the comparison: the display may end on the nearest
        // row although a term starts with the text.
        QTest::newRow("blanks inside the braces")
            << QStringList{QStringLiteral("FAX - Sent by wire. {  telex}"), QStringLiteral("TELEXES - Many."),
                           QStringLiteral("ZULU - Z.")}
            << QStringList{QStringLiteral("FAX: {  telex}: no term starts with it (lands on FAX)")};
        QTest::newRow("blanks that do no harm")
            << QStringList{QStringLiteral("FAX - Sent by wire. {telex }"), telex} << QStringList{};
        QTest::newRow("its own item")
            << QStringList{QStringLiteral("FAX - Sent by wire. {fax}"), telex}
            << QStringList{QStringLiteral("FAX: {fax}: lands on its own item (lands on FAX)")};
        QTest::newRow("starts more than one term")
            << QStringList{QStringLiteral("FAX - Sent by wire. {tel}"), telex,
                           QStringLiteral("TELEPHONE - Speech at a distance.")}
            << QStringList{QStringLiteral(
                   "FAX: {tel}: not a whole term, and starts more than one (lands on TELEPHONE)")};
        QTest::newRow("a whole term that starts others")
            << QStringList{QStringLiteral("FAX - Sent by wire. {tele}"), QStringLiteral("TELE - Far."), telex}
            << QStringList{};
        QTest::newRow("a fifth reference")
            << QStringList{QStringLiteral("A - One. {b}{c}{d}{e}{f}"),
                           QStringLiteral("B - Two."),
                           QStringLiteral("C - Three."),
                           QStringLiteral("D - Four."),
                           QStringLiteral("E - Five."),
                           QStringLiteral("F - Six.")}
            << QStringList{
                   QStringLiteral("A: {f}: fifth or later reference, no F-key reaches it (lands on F)")};
        QTest::newRow("written twice")
            << QStringList{QStringLiteral("FAX - Sent by wire. {telex}{ Telex}"), telex}
            << QStringList{QStringLiteral("FAX: { Telex}: written twice in this item")};
        QTest::newRow("empty braces") << QStringList{QStringLiteral("FAX - Sent by wire. {}"), telex}
                                      << QStringList{QStringLiteral("FAX: {}: empty reference")};
        QTest::newRow("blanks only") << QStringList{QStringLiteral("FAX - Sent by wire. { }"), telex}
                                     << QStringList{
                                            QStringLiteral("FAX: { }: empty reference (lands on FAX)")};
        // Doubled braces are literal braces, never a reference.
        QTest::newRow("doubled braces")
            << QStringList{QStringLiteral("FAX - Sent {{by}} wire. {telex}"), telex} << QStringList{};
        // The references are read as the display reads them, by the alphabetical order's keys.
        const QString eclair = QStringLiteral(u"\u00C9CLAIR - Pastry.");
        QTest::newRow("accents and case aside")
            << QStringList{QStringLiteral("FAX - Sent. {eclair}"), eclair} << QStringList{};
        QTest::newRow("a letter written as two")
            << QStringList{QStringLiteral("FAX - Sent. {strasse}"), QStringLiteral(u"STRA\u00DFE - Road.")}
            << QStringList{};
        QTest::newRow("a whole term with an accent")
            << QStringList{QStringLiteral("FAX - Sent. {cafe}"), QStringLiteral(u"CAF\u00C9 - Coffee."),
                           QStringLiteral("CAFETERIA - Canteen.")}
            << QStringList{};
        QTest::newRow("starts more than one, accents aside")
            << QStringList{QStringLiteral("FAX - Sent. {ecl}"), eclair, QStringLiteral("ECLIPSE - Dark.")}
            << QStringList{QStringLiteral(
                   u"FAX: {ecl}: not a whole term, and starts more than one (lands on \u00C9CLAIR)")};
        QTest::newRow("written twice, once with an accent")
            << QStringList{QStringLiteral(u"FAX - Sent. {\u00C9clair}{eclair}"), eclair}
            << QStringList{QStringLiteral("FAX: {eclair}: written twice in this item")};
        QTest::newRow("two problems of one reference")
            << QStringList{QStringLiteral("A - One. {b}{c}{d}{e}{zz}"), QStringLiteral("B - Two."),
                           QStringLiteral("C - Three."), QStringLiteral("D - Four."),
                           QStringLiteral("E - Five.")}
            << QStringList{
                   QStringLiteral("A: {zz}: no term starts with it (lands on E)"),
                   QStringLiteral("A: {zz}: fifth or later reference, no F-key reaches it (lands on E)")};
    }
    void problems() {
        QFETCH(QStringList, glossary);
        QFETCH(QStringList, expected);
        UseGlossary(glossary);
        QCOMPARE(ProblemLines(CheckCrossReferences()), expected);
    }

    void utf8Problems_data() {
        QTest::addColumn<QStringList>("glossary");
        QTest::addColumn<QStringList>("expected");
        const QStringList terms{QStringLiteral("ΆΛΦΑ - Η πρώτη."), QStringLiteral("ЁЖИК - Ёж."),
                                QStringLiteral("ЙОД - Элемент."),  QStringLiteral("ŁÓDŹ - Miasto."),
                                QStringLiteral("中文 - 语言."),    QStringLiteral("😀 SMILE - Emoji.")};
        QTest::newRow("every script lands on its term")
            << QStringList{QStringLiteral("A - {αλφα}{ежик}{йод}{łódź}"),
                           QStringLiteral("B - {中文}{😀 smile}")} +
                   terms
            << QStringList{};
        QTest::newRow("no term starts with it")
            << QStringList{QStringLiteral("A - {αβ}")} + terms
            << QStringList{QStringLiteral("A: {αβ}: no term starts with it (lands on ΆΛΦΑ)")};
        QTest::newRow("written twice in another case")
            << QStringList{QStringLiteral("A - {Ёжик}{ЕЖИК}")} + terms
            << QStringList{QStringLiteral("A: {ЕЖИК}: written twice in this item")};
    }
    void utf8Problems() {
        QFETCH(QStringList, glossary);
        QFETCH(QStringList, expected);
        UseUtf8Glossary(glossary);
        QCOMPARE(ProblemLines(CheckCrossReferences()), expected);
    }

    void summary_data() {
        QTest::addColumn<QStringList>("glossary");
        QTest::addColumn<QString>("summary");
        QTest::newRow("clean") << QStringList{QStringLiteral("A - One. {b}{}"),
                                              QStringLiteral("B - Two. {a}")}
                               << QStringLiteral("1 problem found in 2 items and 3 cross-references.");
        QTest::newRow("none") << QStringList{QStringLiteral("A - One."), QStringLiteral("B - Two. {a}")}
                              << QStringLiteral("No problem found in 2 items and 1 cross-reference.");
        QTest::newRow("one item") << QStringList{QStringLiteral("A - One. {a}")}
                                  << QStringLiteral("1 problem found in 1 item and 1 cross-reference.");
        QTest::newRow("no items") << QStringList{}
                                  << QStringLiteral("No problem found in 0 items and 0 cross-references.");
    }
    void summary() {
        QFETCH(QStringList, glossary);
        QFETCH(QString, summary);
        UseGlossary(glossary);
        QCOMPARE(CheckSummary(CheckCrossReferences()), summary);
    }

    void thousandsAreSeparated() {
        XRefCheck check;
        check.items = 944;
        check.references = 3200;
        QCOMPARE(CheckSummary(check),
                 QStringLiteral("No problem found in 944 items and 3,200 cross-references."));
        check.problems.resize(1234);
        QVERIFY(CheckSummary(check).startsWith(QStringLiteral("1,234 problems found")));
    }
};

QTEST_GUILESS_MAIN(TestXRefCheck)
#include "tst_xrefcheck.moc"
