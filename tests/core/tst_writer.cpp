// Writing the data file: the alphabetized save, and the preference trailer brought up to date
// when the program closes (overwritten in place after a Ctrl-Z or a line end, appended after a
// last line that ends in CR LF, never written over text).

#include <QFile>
#include <QTest>

#include "core/loader.h"
#include "core/state.h"
#include "core/writer.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

static QString U(const char16_t* s) { return QString::fromUtf16(s); }

namespace {

const QByteArray kItems("Alpha - first\r\nBeta - second\r\n");

void SetRow0(std::initializer_list<int> bytes) {
    int k = 0;
    for (int b : bytes) gPrefs[0][k++] = std::uint8_t(b);
}

// Row 0 in the order the closing update writes it: byte 7 first, byte 0 last.
QByteArray Reversed() {
    QByteArray out;
    for (int k = 7; k >= 0; --k) out += char(gPrefs[0][k]);
    return out;
}

// The default glossary loaded from data (no file when data is null).
void Current(const QByteArray& data) {
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    gGlossaryLoaded = true;
    gEditSwitches = {true, true, false};
    SetRow0({229, 20, 3, 1, 2, 3, 4, 5});
    if (!data.isNull()) {
        QFile f(gAppDir + gDefaultDataFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
}

QByteArray DataNow() {
    QFile f(gAppDir + gDefaultDataFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void alphabetizedSave();
    void alphabetizedSaveLoadsBack();
    void microSignWrittenBackAsItsByte();

    void trailerAfterCtrlZOverwrittenInPlace();
    void lineEndGetsEightBytesAppended();
    void appendedTrailerIsOverwrittenNextTime();
    void ctrlZWithoutPreferenceBytes();
    void shortTrailerAfterCtrlZ();
    void textWithoutLineEndLeftAlone_data();
    void textWithoutLineEndLeftAlone();
    void shortLastLineIsNoTrailer();
    void editorSwitchesPackedIntoByte2_data();
    void editorSwitchesPackedIntoByte2();
    void missingDataFile();
    void noCurrentGlossary();
    void nothingLoadedLeavesFileAlone();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestWriter::init() { env = std::make_unique<CoreEnv>(); }
void TestWriter::cleanup() {
    env->finish();
    env.reset();
}

// Items in any order are written in case-insensitive alphabetical order of their terms, without
// the leading space, equal terms in item order; then Ctrl-Z and preference bytes 0..7.
void TestWriter::alphabetizedSave() {
    QVector<GlossaryItem> items(1);
    items.push_back(GlossaryItem{QStringLiteral("last  "), QStringLiteral(" zulu"), 0});
    items.push_back(GlossaryItem{QStringLiteral("  first"), QStringLiteral(" Alpha"), 0});
    items.push_back(GlossaryItem{QStringLiteral("b {Ref} {{x}} (ACR)"), QStringLiteral(" beta"), 0});
    items.push_back(GlossaryItem{QStringLiteral("second alpha"), QStringLiteral(" Alpha"), 0});
    items.push_back(GlossaryItem{U(u"\u20ac sign"), U(u" caf\u00e9"), 0});
    const PrefRow prefs{229, 20, 3, 1, 2, 3, 4, 5};
    const QByteArray want = QByteArray(
                                "Alpha - first\r\n"
                                "Alpha - second alpha\r\n"
                                "beta - b {Ref} {{x}} (ACR)\r\n"
                                "caf\xe9 - \x80 sign\r\n"
                                "zulu - last\r\n") +
                            '\x1a' + PrefBytes({229, 20, 3, 1, 2, 3, 4, 5});
    QCOMPARE(AlphabetizedGlossary(items, prefs), want);
    // No items: only the trailer.
    QCOMPARE(AlphabetizedGlossary(QVector<GlossaryItem>(1), prefs),
             '\x1a' + PrefBytes({229, 20, 3, 1, 2, 3, 4, 5}));
}

void TestWriter::alphabetizedSaveLoadsBack() {
    QVector<GlossaryItem> items(1);
    for (const QString& t : QStringList{"Mike", "alpha", "Zulu", "ALPHA", "bravo"})
        items.push_back(GlossaryItem{QStringLiteral("about ") + t, u' ' + t, 0});
    const QByteArray bytes = AlphabetizedGlossary(items, gDefaultPrefs);
    const ParsedGlossary p = ParseGlossary(bytes);
    QStringList terms;
    for (int i = 1; i < p.items.size(); ++i) {
        terms << p.items[i].term();
        QCOMPARE(p.items[i].definition(), QStringLiteral("about ") + p.items[i].term().mid(1));
    }
    QCOMPARE(terms, (QStringList{" alpha", " ALPHA", " bravo", " Mike", " Zulu"}));
    QCOMPARE(bytes.right(9), '\x1a' + PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}));
}

// A term with the micro sign goes through loading and the alphabetized save as byte 0xB5, and
// sorts as the Greek letter mu it stands for: after the Latin letters. The accented capital
// sorts with its letter.
void TestWriter::microSignWrittenBackAsItsByte() {
    const QByteArray file = QByteArray(
                                "\xc9"
                                "clair - \xe9\r\n"
                                "zulu - z\r\n"
                                "\xb5-law - companding (\xb5S) for {\xc9"
                                "clair}\r\n") +
                            '\x1a' + PrefBytes({229, 20, 3, 0, 0, 0, 0, 0});
    const ParsedGlossary p = ParseGlossary(file);
    QCOMPARE(p.items.size(), 4);
    QCOMPARE(p.items[3].term(), U(u" \u00b5-law"));
    QCOMPARE(AlphabetizedGlossary(p.items, gDefaultPrefs), file);
    // Given in another order, the same file.
    QVector<GlossaryItem> shuffled{GlossaryItem{}, p.items[3], p.items[2], p.items[1]};
    QCOMPARE(AlphabetizedGlossary(shuffled, gDefaultPrefs), file);
}

// After an alphabetized save the file ends with Ctrl-Z and bytes 0..7; after closing, the same
// eight places hold bytes 7..0.
void TestWriter::trailerAfterCtrlZOverwrittenInPlace() {
    const QByteArray saved = kItems + '\x1a' + PrefBytes({229, 20, 3, 1, 2, 3, 4, 5});
    Current(saved);
    UpdatePrefsTrailer();
    const QByteArray after = DataNow();
    QCOMPARE(after.size(), saved.size());
    QCOMPARE(after, kItems + '\x1a' + PrefBytes({5, 4, 3, 2, 1, 3, 20, 229}));
    QCOMPARE(quint8(after.back()), quint8(229));  // the last byte is preference byte 0
}

// A file made with a text editor gets the eight bytes after its last line and still loads the
// same items.
void TestWriter::lineEndGetsEightBytesAppended() {
    Current(kItems);
    UpdatePrefsTrailer();
    QCOMPARE(DataNow(), kItems + Reversed());
    QCOMPARE(DataNow().size(), kItems.size() + 8);
    ResetState();
    gAppDir = env->dir.path();
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    LoadGlossary();
    QCOMPARE(gItems.size(), 3);
    QCOMPARE(gItems[2].definition(), QStringLiteral("second"));
}

void TestWriter::appendedTrailerIsOverwrittenNextTime() {
    Current(kItems);
    UpdatePrefsTrailer();
    SetRow0({1, 2, 0, 0, 0, 0, 0, 7});
    gEditSwitches = {false, false, true};
    UpdatePrefsTrailer();
    QCOMPARE(DataNow(), kItems + PrefBytes({7, 0, 0, 0, 0, 4, 2, 1}));
}

void TestWriter::ctrlZWithoutPreferenceBytes() {
    Current(kItems + '\x1a');
    UpdatePrefsTrailer();
    QCOMPARE(DataNow(), kItems + '\x1a' + Reversed());
}

void TestWriter::shortTrailerAfterCtrlZ() {
    Current(kItems + '\x1a' + PrefBytes({1, 2, 3}));
    UpdatePrefsTrailer();
    QCOMPARE(DataNow(), kItems + '\x1a' + Reversed());
}

void TestWriter::textWithoutLineEndLeftAlone_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("item without line end") << QByteArray("Alpha - first\r\nBeta - second");
    QTest::newRow("definition of eight low letters") << QByteArray("Alpha - first\r\nBeta - pqrstuvw");
    QTest::newRow("definition of many low letters") << QByteArray("Alpha - abcdefgpqrstuvw");
    QTest::newRow("ending in a digit") << QByteArray("Alpha - 1\r\nBeta - 2");
    QTest::newRow("ending in a space") << QByteArray("Alpha - 1 ");
}

void TestWriter::textWithoutLineEndLeftAlone() {
    QFETCH(QByteArray, data);
    Current(data);
    UpdatePrefsTrailer();
    QCOMPARE(DataNow(), data);
    QCOMPARE(int(gPrefs[0][2]), 3);  // the switches are packed all the same
}

// The closing update only ever writes eight bytes after a line end, so fewer than eight bytes
// after the last line end are the text of a last line without a line end, not a trailer.
void TestWriter::shortLastLineIsNoTrailer() {
    const QByteArray data = kItems + "ABC";
    Current(data);
    UpdatePrefsTrailer();
    QCOMPARE(DataNow(), data);
}

void TestWriter::editorSwitchesPackedIntoByte2_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<QVector<bool>>("switches");
    QTest::addColumn<int>("after");
    QTest::newRow("all off, high bits kept") << 0xF7 << QVector<bool>{false, false, false} << 0xF0;
    QTest::newRow("switch 0 and 2") << 0x00 << QVector<bool>{true, false, true} << 0x05;
    QTest::newRow("all on") << 0x10 << QVector<bool>{true, true, true} << 0x17;
    QTest::newRow("bit value 8 cleared") << 0x0F << QVector<bool>{false, true, false} << 0x02;
    QTest::newRow("defaults") << 0x03 << QVector<bool>{true, true, false} << 0x03;
}

void TestWriter::editorSwitchesPackedIntoByte2() {
    QFETCH(int, before);
    QFETCH(QVector<bool>, switches);
    QFETCH(int, after);
    Current(kItems);
    gPrefs[0][2] = std::uint8_t(before);
    gEditSwitches = {switches[0], switches[1], switches[2]};
    UpdatePrefsTrailer();
    QCOMPARE(int(gPrefs[0][2]), after);
    const QByteArray b = DataNow();
    QCOMPARE(quint8(b[b.size() - 3]), quint8(after));  // byte 2 is third from the end
    for (char c : b.right(8)) QVERIFY(!(c & 8));
}

void TestWriter::missingDataFile() {
    Current(QByteArray());
    UpdatePrefsTrailer();
    QVERIFY(!env->dir.exists(gDefaultDataFile));
    QCOMPARE(int(gPrefs[0][2]), 3);
}

void TestWriter::noCurrentGlossary() {
    Current(kItems);
    gCurGlos = 4;
    UpdatePrefsTrailer();
    gCurGlos = -1;
    UpdatePrefsTrailer();
    QCOMPARE(DataNow(), kItems);
}

// When the load gave up and asked to create a glossary, the preferences in memory belong to no
// glossary: closing must not write them as a trailer, not even to a file that exists by now.
void TestWriter::nothingLoadedLeavesFileAlone() {
    const QByteArray saved = kItems + '\x1a' + PrefBytes({229, 20, 3, 1, 2, 3, 4, 5});
    for (const QByteArray& data : {kItems, saved}) {
        Current(data);
        gGlossaryLoaded = false;
        gPrefs = {};
        UpdatePrefsTrailer();
        QCOMPARE(DataNow(), data);
        QCOMPARE(int(gPrefs[0][2]), 0);
    }
}

QTEST_GUILESS_MAIN(TestWriter)
#include "tst_writer.moc"
