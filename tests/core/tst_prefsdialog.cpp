// The preferences dialog's controls and the two bytes they stand for: which bit each box
// writes, what the formulas keep and clear, what a row shows, which boxes are offered, and the
// letter keys.

#include <QTest>

#include "core/prefsdialog.h"

using namespace lexi;

// Checks the conversions between a preference row's first two bytes and the dialog's choices in
// both directions, without creating a dialog. Rows are decoded into a PrefChoices, boxes or the
// option are changed, and the bytes are encoded again and compared with worked values. Byte 0 is
// built from the boxes alone, whereas byte 1 also needs its old value, because its mode and high
// bits belong to no box. The remaining tests derive enabled boxes from the same choices and map
// letters to actions; this declaration lets such an action be a test data column.
Q_DECLARE_METATYPE(lexi::PrefKeyAction)

namespace {
// Bytes after the first two stay zero; these tests vary only bytes 0 and 1.
PrefRow Row(int b0, int b1) {
    PrefRow r{};
    r[0] = std::uint8_t(b0);
    r[1] = std::uint8_t(b1);
    return r;
}
}  // namespace

// Qt Test runs a slot ending in _data first and then calls its partner once per row, so the column
// names and types in both must agree.
class TestPrefsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachBoxWritesItsBit_data();
    void eachBoxWritesItsBit();
    void boxFormulaKeepsModeAndHighBits_data();
    void boxFormulaKeepsModeAndHighBits();
    void optionFormula_data();
    void optionFormula();
    void rowShownByControls_data();
    void rowShownByControls();
    void factoryStateWritesFactoryBytes();
    void offeredBoxes_data();
    void offeredBoxes();
    void letterKeys_data();
    void letterKeys();
};

// Ticking box n from any state sets exactly its bit and unticking clears exactly it, in the
// byte the box belongs to; the other byte does not move.
void TestPrefsDialog::eachBoxWritesItsBit_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    // Boxes 0 to 6 live in byte 0 and boxes 7 and 8 in byte 1. The same value can occur in both,
    // as 4 does for boxes 2 and 7, so a box is identified only by byte and value together.
    const int bytes[] = {0, 0, 0, 0, 0, 0, 0, 1, 1};
    const int values[] = {1, 2, 4, 16, 32, 64, 128, 4, 16};
    for (int n = 0; n < kPrefBoxCount; ++n) QTest::addRow("chkOpts %d", n) << n << bytes[n] << values[n];
}

void TestPrefsDialog::eachBoxWritesItsBit() {
    QFETCH(int, box);
    QFETCH(int, byte);
    QFETCH(int, value);
    QCOMPARE(PrefBoxBit(box).byte, byte);
    QCOMPARE(int(PrefBoxBit(box).value), value);
    // The starts are the factory bytes, all clear, nearly all set, and a sparse row. Between them
    // byte 1 carries modes 0, 1 and 2, so a box that disturbed the mode would be noticed.
    for (const PrefRow& start : {Row(229, 20), Row(0, 0), Row(247, 245), Row(1, 2)}) {
        PrefChoices c = PrefChoicesFromRow(start);
        // Bit value 8 is masked out of the expectation because encoding drops it.
        const std::uint8_t old1 = start[1] & ~8;
        // The same choices are ticked and then unticked, so clearing is tested from a state where
        // the box is known to be set.
        for (bool tick : {true, false}) {
            c.boxes[std::size_t(box)] = tick;
            const std::uint8_t b0 = PrefByte0FromBoxes(c);
            const std::uint8_t b1 = PrefByte1FromBoxes(old1, c);
            const std::uint8_t other0 = start[0] & ~8;
            const std::uint8_t got = byte == 0 ? b0 : b1;
            const std::uint8_t before = byte == 0 ? other0 : old1;
            // Box 7 on byte 1 = 20: ticked gives 20 and 20 & 4 is 4; unticked gives 16 and 16 & 4
            // is 0. The next check finds 16 outside that bit both times.
            QCOMPARE(int(got & value), tick ? value : 0);
            QCOMPARE(int(got & ~value), int(before & ~value));
            // The other byte is as the row had it.
            QCOMPARE(int(byte == 0 ? b1 : b0), int(byte == 0 ? old1 : other0));
        }
    }
}

// A click on a box rewrites bit values 4, 8 and 16 of byte 1 and keeps the rest.
void TestPrefsDialog::boxFormulaKeepsModeAndHighBits_data() {
    QTest::addColumn<int>("old");
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("quit");
    QTest::addColumn<int>("byte1");
    QTest::addColumn<int>("byte0");  // from the boxes of factoryState with box 0 unticked
    QTest::newRow("factory") << 20 << true << true << 20 << 228;
    QTest::newRow("both off") << 20 << false << false << 0 << 228;
    // 226 is 224 + 2; ticking print adds 4, giving 230, and the unticked quit box leaves 16 clear.
    QTest::newRow("mode 2 and high bits kept") << 226 << true << false << 230 << 228;
    // Only the option formula or decoding turns mode 3 into 0; the box formula passes it through,
    // so 3 + 16 gives 19.
    QTest::newRow("mode 3 kept as it is") << 3 << false << true << 19 << 228;
    QTest::newRow("stray bit value 8 cleared") << 8 + 1 << false << false << 1 << 228;
    QTest::newRow("everything but 8") << 247 << true << true << 247 << 228;
}

void TestPrefsDialog::boxFormulaKeepsModeAndHighBits() {
    QFETCH(int, old);
    QFETCH(bool, print);
    QFETCH(bool, quit);
    QFETCH(int, byte1);
    QFETCH(int, byte0);
    PrefChoices c = FactoryPrefChoices();
    // Unticking box 0 takes 1 from the factory 229, which is why every row expects 228 whatever
    // byte 1 holds.
    c.boxes[0] = false;
    c.boxes[7] = print;
    c.boxes[8] = quit;
    QCOMPARE(int(PrefByte1FromBoxes(std::uint8_t(old), c)), byte1);
    QCOMPARE(int(PrefByte0FromBoxes(c)), byte0);
}

// A click on option button n writes the mode and keeps the confirmations and bits 32 to 128.
void TestPrefsDialog::optionFormula_data() {
    QTest::addColumn<int>("old");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("byte1");
    QTest::newRow("factory, ignored") << 20 << 1 << 21;
    QTest::newRow("factory, as written") << 20 << 2 << 22;
    QTest::newRow("back to the F-keys") << 22 << 0 << 20;
    // 23 is 16 + 4 + 3; both mode bits are replaced together, so option 0 leaves 20.
    QTest::newRow("mode 3 becomes 0") << 23 << 0 << 20;
    // The sums need no parentheses because + binds tighter than <<; with | they would. Here 237
    // becomes 230.
    QTest::newRow("stray 8 cleared, high bits kept") << 224 + 8 + 4 + 1 << 2 << 224 + 4 + 2;
}

void TestPrefsDialog::optionFormula() {
    QFETCH(int, old);
    QFETCH(int, option);
    QFETCH(int, byte1);
    QCOMPARE(int(PrefByte1FromOption(std::uint8_t(old), option)), byte1);
}

void TestPrefsDialog::rowShownByControls_data() {
    QTest::addColumn<int>("byte0");
    QTest::addColumn<int>("byte1");
    QTest::addColumn<QString>("ticks");  // boxes 0..8: x ticked, . clear
    QTest::addColumn<int>("option");
    // 229 is 128 + 64 + 32 + 4 + 1, so boxes 1 (value 2) and 3 (value 16) are clear; 20 is 4 + 16,
    // which ticks boxes 7 and 8.
    QTest::newRow("factory") << 229 << 20 << "x.x.xxxxx" << 0;
    QTest::newRow("nothing") << 0 << 0 << "........." << 0;
    QTest::newRow("melding, ignored") << 1 + 2 + 4 + 16 << 1 << "xxxx....." << 1;
    QTest::newRow("as written, print only") << 32 << 4 + 2 << "....x..x." << 2;
    QTest::newRow("mode 3 reads as 0") << 64 << 16 + 3 << ".....x..x" << 0;
    QTest::newRow("high bits of byte 1 show nothing") << 128 << 224 << "......x.." << 0;
}

void TestPrefsDialog::rowShownByControls() {
    QFETCH(int, byte0);
    QFETCH(int, byte1);
    QFETCH(QString, ticks);
    QFETCH(int, option);
    const PrefChoices c = PrefChoicesFromRow(Row(byte0, byte1));
    QString got;
    for (bool b : c.boxes) got += b ? u'x' : u'.';
    QCOMPARE(got, ticks);
    QCOMPARE(c.option, option);
}

// The dialog's first state (and what "De&fault" sets) stands for the factory bytes.
void TestPrefsDialog::factoryStateWritesFactoryBytes() {
    const PrefChoices f = FactoryPrefChoices();
    QCOMPARE(f, PrefChoicesFromRow(gDefaultPrefs));
    QCOMPARE(int(PrefByte0FromBoxes(f)), 229);
    // Boxes first keep mode 3 of the old 23, then option 0 clears it, leaving 20. Both formulas
    // are needed to write a whole byte 1.
    QCOMPARE(int(PrefByte1FromOption(PrefByte1FromBoxes(23, f), f.option)), 20);
    // 224 + 11 holds stray 8 and mode 3: the boxes give 224 + 20 + 3, and the option then removes
    // the 3.
    QCOMPARE(int(PrefByte1FromOption(PrefByte1FromBoxes(224 + 11, f), f.option)), 224 + 20);
}

void TestPrefsDialog::offeredBoxes_data() {
    QTest::addColumn<int>("byte0");
    QTest::addColumn<int>("byte1");
    QTest::addColumn<QString>("offered");  // boxes 0..8: e enabled, . disabled
    QTest::newRow("factory") << 229 << 20 << "eeeeeeeee";
    // Box 1 depends on box 0: value 2 is set here, so box 1 is ticked and still disabled. A
    // disabled box therefore keeps its tick.
    QTest::newRow("no extraction from terms") << 4 + 2 << 0 << "e.eeeeeee";
    QTest::newRow("no extraction from definitions") << 1 + 16 << 0 << "eee.eeeee";
    QTest::newRow("braces ignored") << 229 << 21 << "eeeeee.ee";
    // Boxes 1 and 3 are off because boxes 0 and 2 are clear, and box 6 is off because the mode is
    // not 0. The conditions act independently.
    QTest::newRow("braces as written, nothing extracted") << 0 << 2 << "e.e.ee.ee";
    // Decoding has already turned mode 3 into option 0, so box 6 stays enabled.
    QTest::newRow("mode 3 is the F-keys") << 5 << 3 << "eeeeeeeee";
}

void TestPrefsDialog::offeredBoxes() {
    QFETCH(int, byte0);
    QFETCH(int, byte1);
    QFETCH(QString, offered);
    const PrefChoices c = PrefChoicesFromRow(Row(byte0, byte1));
    QString got;
    for (int n = 0; n < kPrefBoxCount; ++n) got += PrefBoxEnabled(n, c) ? u'e' : u'.';
    QCOMPARE(got, offered);
}

void TestPrefsDialog::letterKeys_data() {
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<PrefKeyAction>("action");
    const auto box = [](int n) { return PrefKeyAction{PrefKeyKind::ToggleBox, n}; };
    const auto option = [](int n) { return PrefKeyAction{PrefKeyKind::SelectOption, n}; };
    // Upper and lower case are mixed across the rows on purpose of coverage: both must be
    // recognised, though each letter appears in one case only.
    QTest::newRow("A") << QChar(u'A') << option(0);
    QTest::newRow("i") << QChar(u'i') << option(1);
    QTest::newRow("D") << QChar(u'D') << option(2);
    QTest::newRow("e") << QChar(u'e') << box(0);
    QTest::newRow("M") << QChar(u'M') << box(1);
    QTest::newRow("x") << QChar(u'x') << box(2);
    QTest::newRow("L") << QChar(u'L') << box(3);
    QTest::newRow("s") << QChar(u's') << box(4);
    QTest::newRow("B") << QChar(u'B') << box(5);
    QTest::newRow("n") << QChar(u'n') << box(6);
    QTest::newRow("R") << QChar(u'R') << box(7);
    QTest::newRow("u") << QChar(u'u') << box(8);
    // These three actions concern no single box or option, so their number is -1.
    QTest::newRow("f") << QChar(u'f') << PrefKeyAction{PrefKeyKind::Default, -1};
    QTest::newRow("P") << QChar(u'P') << PrefKeyAction{PrefKeyKind::Process, -1};
    QTest::newRow("w") << QChar(u'w') << PrefKeyAction{PrefKeyKind::Withdraw, -1};
    QTest::newRow("C, no access key") << QChar(u'C') << PrefKeyAction{};
    QTest::newRow("space") << QChar(u' ') << PrefKeyAction{};
    QTest::newRow("digit") << QChar(u'1') << PrefKeyAction{};
    QTest::newRow("dotless i") << QChar(0x0131) << PrefKeyAction{};
    QTest::newRow("long s") << QChar(0x017F) << PrefKeyAction{};
}

void TestPrefsDialog::letterKeys() {
    QFETCH(QChar, letter);
    QFETCH(PrefKeyAction, action);
    QVERIFY(PrefKeyActionFor(letter) == action);
}

// No application object is created, so code tested here must not depend on one.
QTEST_APPLESS_MAIN(TestPrefsDialog)
#include "tst_prefsdialog.moc"
