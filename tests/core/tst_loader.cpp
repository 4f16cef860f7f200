// The data file format and the loader: parsing of item lines, the choice of the file to read
// (data file, back-up, another glossary), every message of the loader word for word, the
// preferences, bookmarks and position taken over from the glossary's entry, and files that
// are damaged or larger than a glossary can hold.

#include <QTest>

#include "core/ini.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/text.h"
#include "core/writer.h"
#include "support/listsnapshot.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

static QString U(const char16_t* s) { return QString::fromUtf16(s); }

namespace {

const QString kTitle = QStringLiteral("APPLICATION LEXIVORN.EXE");
const QString kTitle2 = QStringLiteral("  APPLICATION LEXIVORN.EXE");

ExpectedMessage BackupQuestion(const QString& data, const QString& backup, MsgAnswer answer) {
    return {QStringLiteral("Data file ") + data + QStringLiteral(" not found.\r\n\r\nFound backup file ") +
                backup + QStringLiteral(" instead.\r\n\r\nOPEN THE BACKUP FILE?"),
            kTitle,
            MsgButtons::OkCancel,
            MsgIcon::Question,
            answer,
            std::nullopt};
}

ExpectedMessage SwitchNotice(const QString& first, const QString& loaded) {
    return {first + QStringLiteral(" not found.  Its backup file was not found.  Loading ") + loaded +
                QStringLiteral(" instead."),
            kTitle2,
            MsgButtons::Ok,
            MsgIcon::Information,
            MsgAnswer::Ok,
            std::nullopt};
}

ExpectedMessage NoGlossaries(MsgAnswer answer) {
    return {QStringLiteral("NO GLOSSARIES FOUND.  CREATE ONE?"),
            kTitle2,
            MsgButtons::YesNo,
            MsgIcon::Question,
            answer,
            std::nullopt};
}

ExpectedMessage NoItems(const QString& data) {
    return {QStringLiteral("Found no glossary items in file ") + data +
                QStringLiteral(".  Press any key to quit."),
            QStringLiteral("LOADING FILES"),
            MsgButtons::Ok,
            MsgIcon::Stop,
            MsgAnswer::Ok,
            std::nullopt};
}

GlossaryEntry Entry(const QString& name) {
    GlossaryEntry e;
    e.dataFile = name + QStringLiteral(".TXT");
    e.backupFile = name + QStringLiteral(".TX$");
    e.iniFile = name + QStringLiteral(".INI");
    e.helpFile = name + QStringLiteral(".HLP");
    e.menuName = name + QStringLiteral(" menu");
    e.title = name + QStringLiteral(" GLOSSARY");
    e.prefs = PrefBytes({229, 20, 3, 0, 0, 0, 0, 0});
    e.position = 0;
    return e;
}

// Entry 0 is the default glossary, then one entry per further name; the given one is current.
void SetGlossaries(const QStringList& others, int current) {
    gGlossaries = {DefaultEntry()};
    for (const QString& n : others) gGlossaries.push_back(Entry(n));
    gCurGlos = current;
    gGlossaries[current].current = true;
}

QStringList ItemLines() {
    QStringList out;
    for (int i = 1; i < gItems.size(); ++i) out << gItems[i].term() + u'|' + gItems[i].definition();
    return out;
}

}  // namespace

class TestLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void parseGlossary_data();
    void parseGlossary();
    void parseKeepsEveryByteOfALine();
    void parseTellsOfItemsItDidNotRead_data();
    void parseTellsOfItemsItDidNotRead();
    void everyLineEndEndsALine_data();
    void everyLineEndEndsALine();

    void loadsDataFile();
    void loadsWithoutWindow();
    void lineEndsAndTrailerGiveTheSameItems_data();
    void lineEndsAndTrailerGiveTheSameItems();
    void preferencesTakenOver_data();
    void preferencesTakenOver();
    void savedPosition_data();
    void savedPosition();
    void bookmarksCheckedAgainstRows_data();
    void bookmarksCheckedAgainstRows();
    void bookmarkButtons_data();
    void bookmarkButtons();
    void aboutMenu_data();
    void aboutMenu();

    void backupOpened();
    void backupDeclinedThenNoGlossaries_data();
    void backupDeclinedThenNoGlossaries();
    void loadedFlag();
    void closingAfterNoGlossariesChangesNoFile();
    void switchesToPreviousGlossary();
    void switchesToHighestOtherGlossary();
    void backupDeclinedSwitchNoticeSaysNotFound();
    void previousGlossaryWithoutDataFileSkipped();
    void emptyFileEndsProgram_data();
    void emptyFileEndsProgram();
    void binaryGarbage();
    void veryLongLine();
    void tooManyLines();
    void exactlyMaximumLines();

    void readAheadGivesWhatTheLoadMakes_data();
    void readAheadGivesWhatTheLoadMakes();
    void readAheadNotMadeForTheLoadIsNotTaken_data();
    void readAheadNotMadeForTheLoadIsNotTaken();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestLoader::init() { env = std::make_unique<CoreEnv>(); }
void TestLoader::cleanup() {
    env->finish();
    env.reset();
}

void TestLoader::parseGlossary_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");  // term|definition
    QTest::newRow("one item") << QByteArray("ABC - DEF\r\n") << QStringList{" ABC|DEF"};
    QTest::newRow("only first separator splits")
        << QByteArray("ABC - DEF - GHI\r\n") << QStringList{" ABC|DEF - GHI"};
    QTest::newRow("spaces around separator") << QByteArray("   ABC   -   DEF\r\n") << QStringList{" ABC|DEF"};
    QTest::newRow("line starts with separator") << QByteArray(" - DEF\r\n") << QStringList{" |DEF"};
    QTest::newRow("empty definition") << QByteArray("ABC - \r\n") << QStringList{" ABC|"};
    QTest::newRow("tabs are not trimmed") << QByteArray("\tABC - DEF\t\r\n") << QStringList{" \tABC|DEF\t"};
    QTest::newRow("inner spaces kept") << QByteArray("A  B - C  D\r\n") << QStringList{" A  B|C  D"};
    QTest::newRow("hyphen without spaces") << QByteArray("ABC-DEF\r\nX - Y\r\n") << QStringList{};
    QTest::newRow("space on one side only") << QByteArray("ABC -DEF\r\n") << QStringList{};
    QTest::newRow("third line empty")
        << QByteArray("A - 1\r\nB - 2\r\n\r\nC - 3\r\n") << QStringList{" A|1", " B|2"};
    QTest::newRow("line of spaces stops") << QByteArray("A - 1\r\n   \r\nC - 3\r\n") << QStringList{" A|1"};
    QTest::newRow("line without separator stops")
        << QByteArray("A - 1\r\nno separator\r\nC - 3\r\n") << QStringList{" A|1"};
    QTest::newRow("starts with empty line") << QByteArray("\r\nA - 1\r\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("trailer after Ctrl-Z")
        << QByteArray("A - 1\r\nB - 2\r\n\x1a\xe5\x14\x03\x00\x00\x00\x00\x00", 24)
        << QStringList{" A|1", " B|2"};
    QTest::newRow("trailer bytes that look like an item")
        << QByteArray("A - 1\r\n\x1a\r\nB - 2\r\n") << QStringList{" A|1"};
    QTest::newRow("Ctrl-Z inside a line")
        << QByteArray("A - 1\r\nB - 2\x1a tail\r\nC - 3\r\n") << QStringList{" A|1", " B|2"};
    QTest::newRow("LF lines") << QByteArray("A - 1\nB - 2\n") << QStringList{" A|1", " B|2"};
    QTest::newRow("mixed line ends") << QByteArray("A - 1\r\nB - 2\nC - 3\r\n")
                                     << QStringList{" A|1", " B|2", " C|3"};
    QTest::newRow("no final line end") << QByteArray("A - 1\r\nB - 2") << QStringList{" A|1", " B|2"};
    QTest::newRow("order kept") << QByteArray("Zulu - z\r\nAlpha - a\r\n")
                                << QStringList{" Zulu|z", " Alpha|a"};
    QTest::newRow("Windows-1252 decoded") << QByteArray("caf\xe9 - \x80 sign \x93quoted\x94\r\n")
                                          << QStringList{U(u" caf\u00e9|\u20ac sign \u201cquoted\u201d")};
}

void TestLoader::parseGlossary() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    const ParsedGlossary p = ParseGlossary(bytes);
    QVERIFY(!p.truncated);
    QVERIFY(!p.items.isEmpty());
    QVERIFY(p.items[0].term().isEmpty() && p.items[0].definition().isEmpty());
    QStringList got;
    for (int i = 1; i < p.items.size(); ++i) got << p.items[i].term() + u'|' + p.items[i].definition();
    QCOMPARE(got, items);
}

// Every byte value that can stand inside a line comes back as the same byte when the text is
// written out again.
void TestLoader::parseKeepsEveryByteOfALine() {
    QByteArray def;
    for (int b = 0; b < 256; ++b)
        if (b != 10 && b != 13 && b != 26 && b != 32) def += char(b);
    const ParsedGlossary p = ParseGlossary(QByteArray("Term - ") + def + "\r\n");
    QCOMPARE(p.items.size(), 2);
    QCOMPARE(EncodeCp1252(p.items[1].definition()), def);
}

void TestLoader::loadsDataFile() {
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].position = 3;
    env->window.timer = true;
    env->window.designTermsWidth = 2800;
    env->window.termsWidth = 7000;  // widened for a glossary without acronyms
    LoadGlossary();

    QCOMPARE(ItemLines(),
             (QStringList{" Telephone|A device for speech (TEL) over distance.",
                          " Bandwidth|The range of frequencies a channel passes; see {Telephone}.",
                          " Modem|Modulator-demodulator (MODEM).", " Antenna|Radiates and receives waves.",
                          " Circuit|A closed path."}));
    QCOMPARE(gCurGlos, 0);
    QCOMPARE(gPrevGlos, 0);
    QVERIFY(!gListsBusy);
    QVERIFY(!gCreateFirst);
    QVERIFY(!gGlossaryTruncated);
    QCOMPARE(Lists().listTerms.count(), 5);
    QCOMPARE(Lists().listTerms.text(0), QStringLiteral(" Antenna"));
    QCOMPARE(Lists().listAcronym.count(), 2);  // TEL and MODEM, from the definitions
    QCOMPARE(env->window.caption, QStringLiteral("  TELECOMMUNICATIONS GLOSSARY"));
    QCOMPARE(env->window.selectedRow, 3);
    QCOMPARE(env->window.shownRows, QVector<int>{3});
    QCOMPARE(gSavedPosition, 3);
    // The timer is off while loading and on again afterwards.
    QCOMPARE(env->window.timerLog, (QStringList{"off", "on"}));
    QVERIFY(env->window.clearDefinitionCalls >= 1);
    QVERIFY(env->platform.processEventsCalls >= 1);
    // The terms list keeps its design width beside the acronym list.
    QCOMPARE(gTermsWidth, 2800);
    QCOMPARE(env->window.termsWidth, 2800);
    QCOMPARE(env->window.acronymAreaShown, std::optional<bool>(true));
    QCOMPARE(gPrefs[0], gDefaultPrefs);
    QCOMPARE(gPrefs[1], gPrefs[0]);
    QCOMPARE(gStats.terms, 5);
    QCOMPARE(gStats.xRefs, 1);
    QVERIFY(env->platform.shown.isEmpty());
    QCOMPARE(env->platform.beeps, 0);
}

// Before the main window exists (or in a tool without one) the model is loaded all the same.
void TestLoader::loadsWithoutWindow() {
    SetMainWindow(nullptr);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].position = 4;
    LoadGlossary();
    QCOMPARE(gItems.size(), 6);
    QCOMPARE(Lists().listTerms.count(), 5);
    QCOMPARE(gSavedPosition, 4);
    QCOMPARE(gPrevGlos, 0);
}

void TestLoader::lineEndsAndTrailerGiveTheSameItems_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("CR LF") << "five.txt";
    QTest::newRow("LF, no final line end") << "lf_noeol.txt";
    QTest::newRow("alphabetized with trailer") << "trailer.txt";
}

void TestLoader::lineEndsAndTrailerGiveTheSameItems() {
    QFETCH(QString, fixture);
    env->dir.copyFixture(fixture, gDefaultDataFile);
    SetGlossaries({}, 0);
    LoadGlossary();
    QStringList terms;
    for (int r = 0; r < Lists().listTerms.count(); ++r) terms << Lists().listTerms.text(r);
    QCOMPARE(terms, (QStringList{" Antenna", " Bandwidth", " Circuit", " Modem", " Telephone"}));
    QCOMPARE(gItems[gTermRows[4].item].definition(),
             QStringLiteral("A device for speech (TEL) over distance."));
}

void TestLoader::preferencesTakenOver_data() {
    QTest::addColumn<QByteArray>("prefs");
    QTest::addColumn<QByteArray>("row0");
    QTest::addColumn<int>("curlyMode");
    QTest::addColumn<QVector<bool>>("switches");
    const auto B = [](std::initializer_list<int> b) { return PrefBytes(b); };
    QTest::newRow("defaults") << B({229, 20, 3, 0, 0, 0, 0, 0}) << B({229, 20, 3, 0, 0, 0, 0, 0}) << 0
                              << QVector<bool>{true, true, false};
    QTest::newRow("mode 1") << B({5, 1, 0, 0, 0, 0, 0, 0}) << B({5, 1, 0, 0, 0, 0, 0, 0}) << 1
                            << QVector<bool>{false, false, false};
    QTest::newRow("mode 2, all switches") << B({5, 22, 7, 0, 0, 0, 0, 0}) << B({5, 22, 7, 0, 0, 0, 0, 0}) << 2
                                          << QVector<bool>{true, true, true};
    QTest::newRow("value 3 counts as mode 0") << B({5, 3, 4, 0, 0, 0, 0, 0}) << B({5, 3, 4, 0, 0, 0, 0, 0})
                                              << 0 << QVector<bool>{false, false, true};
    QTest::newRow("high bits of byte 2 are no switches")
        << B({5, 0, 0xF2, 0, 0, 0, 0, 0}) << B({5, 0, 0xF2, 0, 0, 0, 0, 0}) << 0
        << QVector<bool>{false, true, false};
    QTest::newRow("bytes 3 to 7 kept") << B({5, 0, 0, 1, 2, 3, 4, 119}) << B({5, 0, 0, 1, 2, 3, 4, 119}) << 0
                                       << QVector<bool>{false, false, false};
    QTest::newRow("short field padded with spaces")
        << B({1, 2}) << B({1, 2, 32, 32, 32, 32, 32, 32}) << 2 << QVector<bool>{false, false, false};
    QTest::newRow("no field at all") << QByteArray() << B({32, 32, 32, 32, 32, 32, 32, 32}) << 0
                                     << QVector<bool>{false, false, false};
}

void TestLoader::preferencesTakenOver() {
    QFETCH(QByteArray, prefs);
    QFETCH(QByteArray, row0);
    QFETCH(int, curlyMode);
    QFETCH(QVector<bool>, switches);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].prefs = prefs;
    LoadGlossary();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(gPrefs[0].data()), 8), row0);
    QCOMPARE(gPrefs[1], gPrefs[0]);
    QCOMPARE(gCurlyMode, curlyMode);
    QCOMPARE((QVector<bool>{gEditSwitches[0], gEditSwitches[1], gEditSwitches[2]}), switches);
}

void TestLoader::savedPosition_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("row");
    QTest::newRow("none") << -1 << 2;
    QTest::newRow("negative") << -7 << 2;
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 4 << 4;
    QTest::newRow("one too far") << 5 << 2;
    QTest::newRow("far too large") << 32000 << 2;
}

void TestLoader::savedPosition() {
    QFETCH(int, position);
    QFETCH(int, row);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].position = position;
    LoadGlossary();
    QCOMPARE(gSavedPosition, position);
    QCOMPARE(env->window.selectedRow, row);
    QCOMPARE(env->window.shownRows, QVector<int>{row});
}

// The saved bookmarks are rows of listTerms: they are checked against its rows, which melded
// acronyms make more numerous than the items.
void TestLoader::bookmarksCheckedAgainstRows_data() {
    QTest::addColumn<int>("byte0");
    QTest::addColumn<QVector<int>>("saved");
    QTest::addColumn<QVector<int>>("bookmarks");
    QTest::addColumn<QVector<int>>("marked");
    // Five items, five rows: 5 is no row; the pointer named it and now names the next one.
    QTest::newRow("five rows") << 229 << QVector<int>{2, 4, 5, 6, 1, 3, 100} << QVector<int>{2, 4, 1, 3}
                               << QVector<int>{1, 3, 4};
    // Definition acronyms TEL and MODEM melded: seven rows, so 5 and 6 are rows; a duplicate goes.
    QTest::newRow("seven rows") << (229 | 16) << QVector<int>{2, 6, 5, 7, 1, 6} << QVector<int>{2, 6, 5, 1}
                                << QVector<int>{1, 5, 6};
}

void TestLoader::bookmarksCheckedAgainstRows() {
    QFETCH(int, byte0);
    QFETCH(QVector<int>, saved);
    QFETCH(QVector<int>, bookmarks);
    QFETCH(QVector<int>, marked);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].prefs[0] = char(byte0);
    gGlossaries[0].bookmarks = saved;
    gIniExists = true;  // bookmarks are marked only when they came from an initialization file
    LoadGlossary();
    QCOMPARE(gBookmarks, bookmarks);
    QVector<int> got;
    for (int r = 0; r < gTermRows.size(); ++r)
        if (gTermRows[r].marked) got.push_back(r);
    QCOMPARE(got, marked);
    QCOMPARE(gGlossaries[0].bookmarks, saved);  // the entry is untouched
}

void TestLoader::bookmarkButtons_data() {
    QTest::addColumn<QVector<int>>("bookmarks");
    QTest::addColumn<int>("position");
    QTest::addColumn<QVector<int>>("enabled");  // -1 untouched, 1 enabled
    QTest::newRow("one bookmark: nothing") << QVector<int>{1, 3} << 1 << QVector<int>{-1, -1};
    QTest::newRow("elsewhere") << QVector<int>{1, 3, 1} << 4 << QVector<int>{1, -1};
    QTest::newRow("on a bookmark but not the first") << QVector<int>{1, 3, 1} << 1 << QVector<int>{1, -1};
    QTest::newRow("on the first bookmark") << QVector<int>{1, 3, 1} << 3 << QVector<int>{-1, 1};
    QTest::newRow("on a middle bookmark") << QVector<int>{1, 0, 2, 4} << 2 << QVector<int>{1, 1};
    QTest::newRow("on the last bookmark") << QVector<int>{1, 0, 2, 4} << 4 << QVector<int>{1, -1};
}

void TestLoader::bookmarkButtons() {
    QFETCH(QVector<int>, bookmarks);
    QFETCH(int, position);
    QFETCH(QVector<int>, enabled);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].bookmarks = bookmarks;
    gGlossaries[0].position = position;
    LoadGlossary();
    for (int b = 0; b < 2; ++b) {
        const std::optional<bool> want = enabled[b] < 0 ? std::nullopt : std::optional<bool>(true);
        QCOMPARE(env->window.markEnabled[b], want);
    }
}

void TestLoader::aboutMenu_data() {
    QTest::addColumn<QString>("creditsFile");
    QTest::addColumn<QString>("creditsText");
    QTest::addColumn<bool>("visible");
    QTest::newRow("file") << "AUTHCRED.TXT"
                          << "" << true;
    QTest::newRow("text") << ""
                          << "By me." << true;
    QTest::newRow("neither") << ""
                             << "" << false;
}

void TestLoader::aboutMenu() {
    QFETCH(QString, creditsFile);
    QFETCH(QString, creditsText);
    QFETCH(bool, visible);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].creditsFile = creditsFile;
    gGlossaries[0].creditsText = creditsText;
    LoadGlossary();
    QCOMPARE(env->window.aboutMenuVisible, std::optional<bool>(visible));
}

// Data file missing, back-up present: OK reads the back-up and leaves gPrevGlos as it was.
void TestLoader::backupOpened() {
    env->dir.copyFixture(QStringLiteral("emptyline.txt"), QStringLiteral("GLOSA.TX$"));
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({QStringLiteral("GLOSA")}, 1);
    gPrevGlos = 0;
    env->platform.expect(
        BackupQuestion(QStringLiteral("GLOSA.TXT"), QStringLiteral("GLOSA.TX$"), MsgAnswer::Ok));
    LoadGlossary();
    QCOMPARE(ItemLines(), (QStringList{" Alpha|first", " Beta|second"}));
    QCOMPARE(gCurGlos, 1);
    QCOMPARE(gPrevGlos, 0);
    QCOMPARE(env->window.caption, QStringLiteral("  GLOSA GLOSSARY"));
    // The question is preceded by a beep.
    const int at = int(env->platform.log.indexOf(QStringLiteral("message:") + kTitle));
    QVERIFY(at > 0);
    QCOMPARE(env->platform.log[at - 1], QStringLiteral("beep"));
    QCOMPARE(env->platform.beeps, 1);
}

// Cancel with no other glossary leads to the question whether to create one: Yes returns with
// empty lists and gCreateFirst set, No ends the program.
void TestLoader::backupDeclinedThenNoGlossaries_data() {
    QTest::addColumn<bool>("create");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestLoader::backupDeclinedThenNoGlossaries() {
    QFETCH(bool, create);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultBackupFile);
    SetGlossaries({}, 0);
    env->platform.expect(BackupQuestion(gDefaultDataFile, gDefaultBackupFile, MsgAnswer::Cancel));
    env->platform.expect(NoGlossaries(create ? MsgAnswer::Yes : MsgAnswer::No));
    if (create) {
        LoadGlossary();
        QVERIFY(gCreateFirst);
        QVERIFY(!env->platform.ended);
    } else {
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, LoadGlossary());
        QVERIFY(!gCreateFirst);
    }
    QCOMPARE(gItems.size(), 1);
    QCOMPARE(Lists().listTerms.count(), 0);
    QCOMPARE(gPrevGlos, -1);
    QVERIFY(env->window.captions.isEmpty());
}

// A glossary counts as loaded only once a load has succeeded; a load that asks to create a
// glossary leaves nothing loaded, also when another glossary was loaded before it.
void TestLoader::loadedFlag() {
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    SetGlossaries({QStringLiteral("GLOSA")}, 0);
    QVERIFY(!gGlossaryLoaded);
    LoadGlossary();
    QVERIFY(gGlossaryLoaded);
    env->dir.remove(gDefaultDataFile);
    gCurGlos = 1;
    env->platform.expect(NoGlossaries(MsgAnswer::Yes));
    LoadGlossary();
    QVERIFY(gCreateFirst);
    QVERIFY(!gGlossaryLoaded);
}

// The "no glossary" question answered Yes, then the window closes (the wizard was left, or a
// data file has turned up meanwhile): the closing steps write neither the initialization file
// nor a trailer, so the glossary's preferences, bookmarks and position survive.
void TestLoader::closingAfterNoGlossariesChangesNoFile() {
    IniContent ini =
        GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("Physics"), QStringLiteral("PHYSICS"));
    ini.prefs = PrefBytes({229, 20, 3, 0, 0, 0, 0, 0});
    ini.bookmarks = {1, 2, 0};
    ini.position = 3;
    const QByteArray iniBytes = IniFile(ini);
    env->dir.write(QStringLiteral("GLOSA.INI"), iniBytes);
    env->dir.write(gDefaultIniFile,
                   IniFile(GlossaryIni(QStringLiteral("KORMATEX"), gDefaultMenuName, gDefaultTitle)));
    const QByteArray defaultBytes = env->dir.read(gDefaultIniFile);
    SetGlossaries({QStringLiteral("GLOSA")}, 1);
    gGlossaries[1].bookmarks = ini.bookmarks;
    gGlossaries[1].position = ini.position;
    gIniExists = true;
    env->platform.expect(NoGlossaries(MsgAnswer::Yes));
    LoadGlossary();
    QVERIFY(gCreateFirst);
    const QByteArray data = Fixture(QStringLiteral("five.txt"));
    env->dir.write(QStringLiteral("GLOSA.TXT"), data);
    // What the main window does when it closes.
    UpdatePrefsTrailer();
    SaveSettings();
    QCOMPARE(env->dir.read(QStringLiteral("GLOSA.TXT")), data);
    QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), iniBytes);
    QCOMPARE(env->dir.read(gDefaultIniFile), defaultBytes);
}

void TestLoader::switchesToPreviousGlossary() {
    env->dir.copyFixture(QStringLiteral("five.txt"), QStringLiteral("GLOSA.TXT"));
    env->dir.copyFixture(QStringLiteral("emptyline.txt"), QStringLiteral("GLOSB.TXT"));
    SetGlossaries({QStringLiteral("GLOSA"), QStringLiteral("GLOSB")}, 0);
    gPrevGlos = 1;
    env->platform.expect(SwitchNotice(gDefaultDataFile, QStringLiteral("GLOSA.TXT")));
    LoadGlossary();
    QCOMPARE(gCurGlos, 1);
    QCOMPARE(gPrevGlos, 1);
    QCOMPARE(gItems.size(), 6);
    QCOMPARE(env->window.caption, QStringLiteral("  GLOSA GLOSSARY"));
    // The Current flags stay as they were.
    QVERIFY(gGlossaries[0].current);
    QVERIFY(!gGlossaries[1].current);
}

void TestLoader::switchesToHighestOtherGlossary() {
    env->dir.copyFixture(QStringLiteral("five.txt"), QStringLiteral("GLOSA.TXT"));
    env->dir.copyFixture(QStringLiteral("emptyline.txt"), QStringLiteral("GLOSB.TXT"));
    SetGlossaries({QStringLiteral("GLOSA"), QStringLiteral("GLOSB"), QStringLiteral("GLOSC")}, 0);
    env->platform.expect(SwitchNotice(gDefaultDataFile, QStringLiteral("GLOSB.TXT")));
    LoadGlossary();
    QCOMPARE(gCurGlos, 2);
    QCOMPARE(gPrevGlos, 2);
    QCOMPARE(ItemLines(), (QStringList{" Alpha|first", " Beta|second"}));
    QCOMPARE(env->platform.beeps, 0);
}

// A declined back-up is reported as missing all the same.
void TestLoader::backupDeclinedSwitchNoticeSaysNotFound() {
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    env->dir.copyFixture(QStringLiteral("emptyline.txt"), QStringLiteral("GLOSA.TX$"));
    SetGlossaries({QStringLiteral("GLOSA")}, 1);
    env->platform.expect(
        BackupQuestion(QStringLiteral("GLOSA.TXT"), QStringLiteral("GLOSA.TX$"), MsgAnswer::Cancel));
    env->platform.expect(SwitchNotice(QStringLiteral("GLOSA.TXT"), gDefaultDataFile));
    LoadGlossary();
    QCOMPARE(gCurGlos, 0);
    QCOMPARE(gPrevGlos, 0);
    QCOMPARE(gItems.size(), 6);
}

// The previous glossary has lost its data file too: the others are tried, except the previous
// one and the one that was asked for.
void TestLoader::previousGlossaryWithoutDataFileSkipped() {
    env->dir.copyFixture(QStringLiteral("five.txt"), QStringLiteral("GLOSA.TXT"));
    SetGlossaries({QStringLiteral("GLOSA"), QStringLiteral("GLOSB"), QStringLiteral("GLOSC")}, 2);
    gPrevGlos = 3;  // GLOSC, whose file is gone as well
    env->platform.expect(SwitchNotice(QStringLiteral("GLOSB.TXT"), QStringLiteral("GLOSA.TXT")));
    LoadGlossary();
    QCOMPARE(gCurGlos, 1);
    QCOMPARE(gPrevGlos, 1);
}

void TestLoader::emptyFileEndsProgram_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("starts with an empty line") << QByteArray("\r\nA - 1\r\n");
    QTest::newRow("first line without separator") << QByteArray("Just a title\r\nA - 1\r\n");
    QTest::newRow("only a trailer") << QByteArray("\x1a\xe5\x14\x03\x00\x00\x00\x00\x00", 9);
}

void TestLoader::emptyFileEndsProgram() {
    QFETCH(QByteArray, bytes);
    env->dir.write(gDefaultDataFile, bytes);
    SetGlossaries({}, 0);
    env->platform.expect(NoItems(gDefaultDataFile));
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, LoadGlossary());
    QVERIFY(env->platform.ended);
    QVERIFY(env->window.captions.isEmpty());
}

// A file of random bytes is no glossary: the program says so and ends, and nothing crashes.
void TestLoader::binaryGarbage() {
    const QByteArray garbage = Fixture(QStringLiteral("garbage.bin"));
    QVERIFY(garbage.size() > 1000);
    env->dir.write(gDefaultDataFile, garbage);
    SetGlossaries({}, 0);
    env->platform.expect(NoItems(gDefaultDataFile));
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, LoadGlossary());
    // The same bytes after a valid first line: whatever is read, the lists stay consistent.
    env->platform.ended = false;
    env->dir.write(gDefaultDataFile, QByteArray("Valid - line\r\n") + garbage);
    LoadGlossary();
    QVERIFY(gItems.size() >= 2);
    QCOMPARE(gItems[1].term(), QStringLiteral(" Valid"));
    QCOMPARE(Lists().listTerms.count() >= int(gItems.size()) - 1, true);
    QCOMPARE(int(gTermRows.size()), Lists().listTerms.count());
}

void TestLoader::veryLongLine() {
    const QByteArray def(100000, 'x');
    env->dir.write(gDefaultDataFile, "Short - one\r\nLong - " + def + "\r\nLast - (END)\r\n");
    SetGlossaries({}, 0);
    LoadGlossary();
    QCOMPARE(gItems.size(), 4);
    QCOMPARE(gItems[2].definition().size(), 100000);
    QCOMPARE(gItems[3].term(), QStringLiteral(" Last"));
    QCOMPARE(Lists().listAcronym.count(), 1);
}

// More item lines than a glossary can hold: the first 32,767 are loaded, the user is told,
// the program remembers not to write the file back, and the file is not touched.
void TestLoader::tooManyLines() {
    QByteArray bytes;
    for (int i = 1; i <= kMaxItems + 3; ++i)
        bytes += "T" + QByteArray::number(i).rightJustified(5, '0') + " - d\r\n";
    env->dir.write(QStringLiteral("BIG.TXT"), bytes);
    SetGlossaries({QStringLiteral("BIG")}, 1);
    gGlossaries[1].position = -1;
    env->platform.expect(
        QStringLiteral("File BIG.TXT holds more than 32,767 glossary items.  Only the first 32,767 "
                       "are shown, and this program will not rewrite the file."),
        QStringLiteral("LOADING FILES"), MsgButtons::Ok, MsgIcon::Exclamation);
    LoadGlossary();
    QVERIFY(gGlossaryTruncated);
    QCOMPARE(int(gItems.size()) - 1, kMaxItems);
    QCOMPARE(gItems[kMaxItems].term(), QStringLiteral(" T32767"));
    QCOMPARE(Lists().listTerms.count(), kMaxItems);
    QCOMPARE(env->window.selectedRow, kMaxItems / 2);
    QCOMPARE(env->dir.read(QStringLiteral("BIG.TXT")), bytes);
}

void TestLoader::exactlyMaximumLines() {
    QByteArray bytes;
    for (int i = 1; i <= kMaxItems; ++i) bytes += "T" + QByteArray::number(i) + " - d\r\n";
    env->dir.write(gDefaultDataFile, bytes);
    SetGlossaries({}, 0);
    LoadGlossary();  // no message
    QVERIFY(!gGlossaryTruncated);
    QCOMPARE(int(gItems.size()) - 1, kMaxItems);
    // A truncated glossary loaded before does not leave its mark on the next one.
    env->dir.write(gDefaultDataFile, "A - 1\r\n");
    gGlossaryTruncated = true;
    LoadGlossary();
    QVERIFY(!gGlossaryTruncated);
}

// The glossary read and put in order on a thread while the windows are built is the one the
// load would make itself: the same items, rows, acronyms, marked bookmarks and statistics,
// under each way the preferences show the acronyms, in both encodings.
void TestLoader::readAheadGivesWhatTheLoadMakes_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("listBits");
    for (const char* fixture : {"five.txt", "browse.txt", "utf8.txt"})
        for (const int bits : {0, 1, 1 | 2, 4, 4 | 16, 1 | 4, 1 | 2 | 4, 1 | 4 | 16, 1 | 2 | 4 | 16, 229})
            QTest::addRow("%s, bits %d", fixture, bits) << QString::fromLatin1(fixture) << bits;
}

void TestLoader::readAheadGivesWhatTheLoadMakes() {
    QFETCH(QString, fixture);
    QFETCH(int, listBits);
    env->dir.copyFixture(fixture, gDefaultDataFile);
    SetGlossaries({}, 0);
    gGlossaries[0].prefs[0] = char(listBits);
    gGlossaries[0].bookmarks = {1, 0, 2};
    LoadGlossary();
    QVERIFY(!LoadTookPreparedGlossary());
    const ListSnapshot direct = TakeListSnapshot();
    const QStringList items = ItemLines();

    PrepareStartGlossary();
    LoadGlossary();
    QVERIFY(LoadTookPreparedGlossary());
    const ListSnapshot ahead = TakeListSnapshot();
    QVERIFY2(ahead == direct, qPrintable(FirstDifference(ahead, direct, QStringLiteral("read ahead"),
                                                         QStringLiteral("read by the load"))));
    QCOMPARE(ItemLines(), items);
}

// What was prepared for another file, or for other preferences than the load takes over, is
// left: the load reads and fills as it always did.
void TestLoader::readAheadNotMadeForTheLoadIsNotTaken_data() {
    QTest::addColumn<bool>("otherGlossary");
    QTest::newRow("another glossary opened") << true;
    QTest::newRow("other preferences") << false;
}

void TestLoader::readAheadNotMadeForTheLoadIsNotTaken() {
    QFETCH(bool, otherGlossary);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    env->dir.copyFixture(QStringLiteral("browse.txt"), QStringLiteral("OTHER.TXT"));
    SetGlossaries({QStringLiteral("OTHER")}, 0);
    gGlossaries[0].prefs[0] = char(1 | 4);
    PrepareStartGlossary();
    if (otherGlossary) {
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
    } else {
        gGlossaries[0].prefs[0] = char(1 | 2 | 4 | 16);
    }
    LoadGlossary();
    QVERIFY(!LoadTookPreparedGlossary());
    const ListSnapshot loaded = TakeListSnapshot();
    const QStringList items = ItemLines();
    QCOMPARE(items.size(),
             otherGlossary ? ParseGlossary(env->dir.read(QStringLiteral("OTHER.TXT"))).items.size() - 1 : 5);

    LoadGlossary();
    const ListSnapshot again = TakeListSnapshot();
    QVERIFY2(loaded == again, qPrintable(FirstDifference(loaded, again, QStringLiteral("after a read-ahead"),
                                                         QStringLiteral("without"))));
    QCOMPARE(ItemLines(), items);
}

QTEST_GUILESS_MAIN(TestLoader)
// Items after a line that ends the reading are not loaded; saving from memory would lose them.
void TestLoader::parseTellsOfItemsItDidNotRead_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("stoppedEarly");
    QTest::newRow("whole") << QByteArray("A - a\r\nB - b\r\n") << 2 << false;
    QTest::newRow("empty last line") << QByteArray("A - a\r\n\r\n") << 1 << false;
    QTest::newRow("items after an empty line") << QByteArray("A - a\r\n\r\nB - b\r\n") << 1 << true;
    QTest::newRow("items after a line without the dash") << QByteArray("A - a\r\nnote\r\nB - b") << 1 << true;
    QTest::newRow("text without items after") << QByteArray("A - a\r\nnote\r\nmore\r\n") << 1 << false;
    QTest::newRow("the trailer after an empty line")
        << QByteArray("A - a\r\n\r\n\x1a\xe5\x14\x03 - \x00\x00\x00", 19) << 1 << false;
}

void TestLoader::parseTellsOfItemsItDidNotRead() {
    QFETCH(QByteArray, file);
    QFETCH(int, items);
    QFETCH(bool, stoppedEarly);
    const ParsedGlossary p = ParseGlossary(file);
    QCOMPARE(p.items.size() - 1, items);
    QCOMPARE(p.stoppedEarly, stoppedEarly);
}

// CR LF, LF and a lone CR each end one line, so no CR is left inside a term or a definition;
// LF CR and CR CR LF are two line ends, the second one ending an empty line.
void TestLoader::everyLineEndEndsALine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");  // term|definition
    QTest::addColumn<bool>("stoppedEarly");
    QTest::newRow("lone CR") << QByteArray("A - 1\rB - 2\r") << QStringList{" A|1", " B|2"} << false;
    QTest::newRow("lone CR, no final line end")
        << QByteArray("A - 1\rB - 2") << QStringList{" A|1", " B|2"} << false;
    QTest::newRow("every kind in one file") << QByteArray("A - 1\rB - 2\nC - 3\r\nD - 4\r")
                                            << QStringList{" A|1", " B|2", " C|3", " D|4"} << false;
    QTest::newRow("LF CR") << QByteArray("A - 1\n\rB - 2\n\r") << QStringList{" A|1", " B|2"} << false;
    QTest::newRow("CR CR LF") << QByteArray("A - 1\r\r\nB - 2\r\r\n") << QStringList{" A|1", " B|2"} << false;
    QTest::newRow("an empty line after LF CR still ends the reading")
        << QByteArray("A - 1\n\r\r\nB - 2\r\n") << QStringList{" A|1"} << true;
    QTest::newRow("LF CR at the end")
        << QByteArray("A - 1\r\nB - 2\n\r") << QStringList{" A|1", " B|2"} << false;
    QTest::newRow("CR CR LF at the end")
        << QByteArray("A - 1\r\nB - 2\r\r\n") << QStringList{" A|1", " B|2"} << false;
    QTest::newRow("CR inside a term splits the line")
        << QByteArray("A - 1\r\nB\rC - 3\r\n") << QStringList{" A|1"} << true;
    QTest::newRow("CR inside a definition splits the line")
        << QByteArray("A - 1\rmore\r\nB - 2\r\n") << QStringList{" A|1"} << true;
    QTest::newRow("CR before the Ctrl-Z")
        << QByteArray("A - 1\r\x1a\r\nB - 2\r\n") << QStringList{" A|1"} << false;
    QTest::newRow("spaces before a lone CR trimmed")
        << QByteArray("A  -  1  \rB - 2") << QStringList{" A|1", " B|2"} << false;
}

void TestLoader::everyLineEndEndsALine() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    QFETCH(bool, stoppedEarly);
    const ParsedGlossary p = ParseGlossary(bytes);
    QStringList got;
    for (int i = 1; i < p.items.size(); ++i) got << p.items[i].term() + u'|' + p.items[i].definition();
    QCOMPARE(got, items);
    QCOMPARE(p.stoppedEarly, stoppedEarly);
}

#include "tst_loader.moc"
