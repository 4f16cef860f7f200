// How much of a long text a text box is given: the cut with its note, never inside a
// character, and the runs that no word wrapping can break.

#include <QTest>

#include "core/display.h"

using namespace lexi;

namespace {

QString Run(qsizetype n, QChar c) { return QString(n, c); }

// Builds the text expected after a cut: the kept part, a line end and the note. The note comes on
// top of the limit, so a limit of 11 still keeps 11 units of the text itself.
QString Cut(const QString& head) { return head + u'\n' + DisplayCutNote(); }

}  // namespace

// Both tests are driven by tables: Qt Test runs each slot once for every row that its _data
// partner adds. The rows of prepareDisplay check the cut and the wrapping flag together, those of
// longestUnbrokenRun the measuring of runs alone.
class TestDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prepareDisplay_data();
    void prepareDisplay();
    void longestUnbrokenRun_data();
    void longestUnbrokenRun();
};

void TestDisplay::prepareDisplay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");  // 0: the display limit
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<bool>("wrapAnywhere");
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("a definition") << "A unit of signalling speed." << 0 << "A unit of signalling speed."
                                  << false << false;
    QTest::newRow("empty") << QString() << 0 << QString() << false << false;
    QTest::newRow("exactly the limit") << "abcde fghij" << 11 << "abcde fghij" << false << false;
    QTest::newRow("one over the limit") << "abcde fghijk" << 11 << Cut("abcde fghij") << true << false;
    // The emoji takes units 3 and 4, so a cut after 4 units would split its surrogate pair. The
    // cut moves back to 3; with a limit of 5, in the next row, the pair fits whole.
    QTest::newRow("a character of two units at the cut")
        << "abc" + emoji + "def" << 4 << Cut("abc") << true << false;
    QTest::newRow("a character of two units before the cut")
        << "abc" + emoji + "def" << 5 << Cut("abc" + emoji) << true << false;
    QTest::newRow("one unbroken word of 1 MB")
        << Run(1 << 20, u'x') << 0 << Cut(Run(kDisplayLimit, u'x')) << true << true;
    QTest::newRow("words of 1 MB") << QStringLiteral("filler ").repeated(150000) << 0
                                   << Cut(QStringLiteral("filler ").repeated(150000).left(kDisplayLimit))
                                   << true << false;
    // The blank after a word is part of its run.
    QTest::newRow("a run as long as word wrapping takes")
        << "in " + Run(kLongestUnbrokenRun - 1, u'x') + " out" << 0
        << "in " + Run(kLongestUnbrokenRun - 1, u'x') + " out" << false << false;
    // The run is kLongestUnbrokenRun letters and the blank after them, one over what the row above
    // allows, so wrapAnywhere turns true although nothing is cut.
    QTest::newRow("one more") << "in " + Run(kLongestUnbrokenRun, u'x') + " out" << 0
                              << "in " + Run(kLongestUnbrokenRun, u'x') + " out" << false << true;
    // A blank is not always a place to break: a no-break space joins words into one run.
    QTest::newRow("words joined by no-break spaces")
        << QStringLiteral("word\u00A0").repeated(300) << 0 << QStringLiteral("word\u00A0").repeated(300)
        << false << true;
    QTest::newRow("a long run broken by hyphens") << QStringLiteral("ab-").repeated(1000) << 0
                                                  << QStringLiteral("ab-").repeated(1000) << false << false;
    QTest::newRow("ideographs break between them")
        << QStringLiteral("\u4E2D").repeated(2000) << 0 << QStringLiteral("\u4E2D").repeated(2000) << false
        << false;
    // The flag depends on what is shown, not on the whole text: the first 100 units hold 12 of
    // "short words " and only 88 of the 5000 letters.
    QTest::newRow("a long run past the cut is not shown")
        << "short words " + Run(5000, u'x') << 100 << Cut(("short words " + Run(5000, u'x')).left(100))
        << true << false;
    QTest::newRow("a long run before the cut")
        << Run(2000, u'x') + " tail" << 1500 << Cut(Run(1500, u'x')) << true << true;
    QTest::newRow("line ends break runs") << (Run(900, u'x') + u'\n').repeated(5) << 0
                                          << (Run(900, u'x') + u'\n').repeated(5) << false << false;
}

void TestDisplay::prepareDisplay() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, shown);
    QFETCH(bool, truncated);
    QFETCH(bool, wrapAnywhere);
    // A limit of 0 in a row selects the call without a limit, so that the default is tested too.
    const DisplayText d = limit > 0 ? PrepareDisplay(text, limit) : PrepareDisplay(text);
    // Sizes go first, so that a wrong cut in a very long text fails with two plain numbers.
    QCOMPARE(d.text.size(), shown.size());
    QCOMPARE(d.text, shown);
    QCOMPARE(d.truncated, truncated);
    QCOMPARE(d.wrapAnywhere, wrapAnywhere);
}

void TestDisplay::longestUnbrokenRun_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("run");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one word") << "abc" << 3;
    QTest::newRow("a blank ends a run and belongs to it") << "ab cd" << 3;
    // The runs are "a " with 2 units, "bcdefg " with 7 and "hi" with 2.
    QTest::newRow("the longest counts") << "a bcdefg hi" << 7;
    QTest::newRow("a line end") << "a\nbcdef" << 5;
    // The no-break space counts inside the run and the plain blank closes it: 2 + 1 + 2 + 1 = 6.
    QTest::newRow("no-break space") << QStringLiteral("ab\u00A0cd ef") << 6;
}

void TestDisplay::longestUnbrokenRun() {
    QFETCH(QString, text);
    QFETCH(int, run);
    QCOMPARE(LongestUnbrokenRun(text), qsizetype(run));
}

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
