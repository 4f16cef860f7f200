// Preference bytes: copying rows, the cross-reference mode, the temporary settings of editing
// and putting a new set into force in the main window.

#include <QTest>

#include "core/model.h"
#include "core/prefs.h"
#include "core/state.h"
#include "support/testenv.h"

Q_DECLARE_METATYPE(lexi::PrefsCue)

using namespace lexi;
using namespace lexitest;

namespace {

PrefRow Row(std::initializer_list<int> b) {
    PrefRow r{};
    int k = 0;
    for (int v : b) r[k++] = std::uint8_t(v);
    return r;
}

// A loaded glossary of five terms, one with a term acronym and one with a definition acronym,
// with rows 0 and 1 equal to the given set.
void Loaded(const PrefRow& prefs) {
    gItems = QVector<GlossaryItem>(1);
    const QStringList terms = {"Alpha (AL)", "Bravo", "Charlie", "Delta", "Echo"};
    for (const QString& t : terms)
        gItems.push_back(
            GlossaryItem{t == "Delta" ? QStringLiteral("has (DE)") : QStringLiteral("text"), u' ' + t, 0});
    gPrefs[0] = gPrefs[1] = gPrefs[2] = prefs;
    ExtractAllAcronyms();
    gBookmarks = {1, 3, 4};
    FillLists(true);
}

}  // namespace

class TestPrefs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void copyPrefRow();
    void curlyModeFromPrefs_data();
    void curlyModeFromPrefs();
    void temporarySettings();
    void editSwitchReachesEveryRow_data();
    void editSwitchReachesEveryRow();

    void acronymChangeRebuildsLists_data();
    void acronymChangeRebuildsLists();
    void forcedApplyRebuildsButKeepsBookmarks();
    void printConfirmationShowsFKeysWithoutRebuilding();
    void curlyModeChange_data();
    void curlyModeChange();
    void unchangedSetLeavesWindowAlone();
    void nonAcronymBitsOfByte0DoNotRebuild();
    void processPreferencesClosesWindow();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestPrefs::init() { env = std::make_unique<CoreEnv>(); }
void TestPrefs::cleanup() {
    env->finish();
    env.reset();
}

void TestPrefs::copyPrefRow() {
    gPrefs[2] = Row({1, 2, 3, 4, 5, 6, 7, 0});
    gPrefs[0] = Row({9, 9, 9, 9, 9, 9, 9, 9});
    CopyPrefRow(0, 2);
    QCOMPARE(gPrefs[0], Row({1, 2, 3, 4, 5, 6, 7, 0}));
    QCOMPARE(gPrefs[2], Row({1, 2, 3, 4, 5, 6, 7, 0}));
    CopyPrefRow(3, 3);
    QCOMPARE(gPrefs[3], PrefRow{});
}

void TestPrefs::curlyModeFromPrefs_data() {
    QTest::addColumn<int>("byte1");
    QTest::addColumn<int>("mode");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("3 counts as 0") << 3 << 0;
    QTest::newRow("default 20") << 20 << 0;
    QTest::newRow("22 with confirmations") << 22 << 2;
    QTest::newRow("high bits ignored") << (32 | 64 | 128 | 1) << 1;
    QTest::newRow("3 with everything") << 0xF7 << 0;
}

void TestPrefs::curlyModeFromPrefs() {
    QFETCH(int, byte1);
    QFETCH(int, mode);
    gPrefs[0][1] = std::uint8_t(byte1);
    gPrefs[2][1] = 1;  // only row 0 counts
    QCOMPARE(CurlyModeFromPrefs(), mode);
}

void TestPrefs::temporarySettings() {
    gPrefs[0] = Row({229 | 2 | 16, 20 | 1, 3, 1, 2, 3, 4, 5});
    FormTemporaryPrefs();
    QCOMPARE(gPrefs[3], gPrefs[0]);
    // Extraction from terms and definitions, no melding, bits 32..128 kept; cross-references
    // displayed as written, the other bits of byte 1 kept.
    QCOMPARE(gPrefs[2], Row({(247 & 224) + 5, (21 & 244) + 2, 3, 1, 2, 3, 4, 5}));
    QCOMPARE(int(gPrefs[2][0]), 229);
    QCOMPARE(int(gPrefs[2][1]), 22);
}

// A switch of the term editor goes into byte 2 of every row at once, so that the row that is
// put back after temporary settings (row 3) and the one in force both carry it; the bits the
// switches do not use are kept.
void TestPrefs::editSwitchReachesEveryRow_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("element");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("after");
    QTest::newRow("parentheses warning off") << 3 << 0 << false << 2;
    QTest::newRow("parentheses warning on") << 2 << 0 << true << 3;
    QTest::newRow("lower case permitted") << 3 << 2 << true << 7;
    QTest::newRow("lower case no longer permitted") << 5 << 2 << false << 1;
    QTest::newRow("switch 1 off, upper bits kept")
        << (16 | 64 | 128 | 2 | 1) << 1 << false << (16 | 64 | 128 | 1);
    QTest::newRow("switch 1 on, upper bits kept") << (32 | 4) << 1 << true << (32 | 4 | 2);
}

void TestPrefs::editSwitchReachesEveryRow() {
    QFETCH(int, before);
    QFETCH(int, element);
    QFETCH(bool, on);
    QFETCH(int, after);
    // As after a load: the switches are those of byte 2.
    for (int r = 0; r < 4; ++r) gPrefs[r] = Row({229 - r, 20, before, 7, 0, 0, 0, 9 & ~8});
    for (int k = 0; k < 3; ++k) gEditSwitches[k] = (before >> k) & 1;
    SetEditSwitch(element, on);
    QCOMPARE(gEditSwitches[element], on);
    for (int r = 0; r < 4; ++r) QCOMPARE(gPrefs[r], Row({229 - r, 20, after, 7, 0, 0, 0, 1}));
}

void TestPrefs::acronymChangeRebuildsLists_data() {
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<int>("cleared");
    QTest::newRow("browsing: bookmarks cleared") << false << 1;
    QTest::newRow("editing: bookmarks kept") << true << 0;
}

// Turning melding of term acronyms on rebuilds the lists and selects the middle row.
void TestPrefs::acronymChangeRebuildsLists() {
    QFETCH(bool, editMode);
    QFETCH(int, cleared);
    Loaded(gDefaultPrefs);
    QCOMPARE(Lists().listTerms.count(), 5);
    gEditMode = editMode;
    gPrefs[2][0] = std::uint8_t(gDefaultPrefs[0] | 2);
    ApplyPreferences(PrefsCue::Change);
    QCOMPARE(env->window.clearAllBookmarksCalls, cleared);
    QCOMPARE(Lists().listTerms.count(), 6);  // the term acronym AL joined the terms
    QCOMPARE(Lists().listTerms.text(0), QStringLiteral(" AL"));
    QCOMPARE(Lists().listAcronym.count(), 1);  // DE stays in the acronym list
    QCOMPARE(Lists().listXRef.count(), 5);
    QCOMPARE(env->window.selectCalls, QVector<int>{3});
    QCOMPARE(env->window.shownRows, QVector<int>{3});
    QCOMPARE(env->window.clearFKeyTextsCalls, 1);
    QCOMPARE(env->window.clearDefinitionCalls, 1);
    QCOMPARE(env->window.clearHeadingCalls, 1);
    QVERIFY(env->platform.processEventsCalls >= 1);
    // Bookmark marks are not restored by the rebuild.
    for (const RowInfo& r : gTermRows) QVERIFY(!r.marked);
    QCOMPARE(gPrefs[0], gPrefs[2]);
    QCOMPARE(gPrefs[1], gPrefs[0]);
    QCOMPARE(gTermRows.size(), 6);
}

// The back-up window forces everything: the lists are rebuilt though nothing changed, and
// the bookmarks stay.
void TestPrefs::forcedApplyRebuildsButKeepsBookmarks() {
    Loaded(gDefaultPrefs);
    ApplyPreferences(PrefsCue::Forced);
    QCOMPARE(env->window.clearAllBookmarksCalls, 0);
    QCOMPARE(gBookmarks, (QVector<int>{1, 3, 4}));
    QCOMPARE(env->window.clearFKeyTextsCalls, 1);
    QCOMPARE(env->window.selectCalls, QVector<int>{2});
    QCOMPARE(Lists().listTerms.count(), 5);
    QCOMPARE(env->window.showFKeyButtonsCalls, 1);  // byte 1 is redone too (mode 0)
}

// Changing only the confirmation before printing changes byte 1: the F-key buttons are shown
// again, the lists are not touched.
void TestPrefs::printConfirmationShowsFKeysWithoutRebuilding() {
    gIniExists = true;
    Loaded(gDefaultPrefs);
    const int rows = Lists().listTerms.count();
    gPrefs[2][1] = std::uint8_t(gDefaultPrefs[1] & ~4);
    ApplyPreferences(PrefsCue::Change);
    QCOMPARE(env->window.showFKeyButtonsCalls, 1);
    QCOMPARE(env->window.hideFKeyRowCalls, 0);
    QCOMPARE(env->window.showInstructionLineCalls, 0);
    QVERIFY(env->window.selectCalls.isEmpty());
    QCOMPARE(env->window.clearFKeyTextsCalls, 0);
    QCOMPARE(env->window.clearAllBookmarksCalls, 0);
    QCOMPARE(Lists().listTerms.count(), rows);
    QVERIFY(gTermRows[3].marked);  // the lists were not rebuilt: the marks are still there
    QCOMPARE(gPrefs[1][1], gPrefs[2][1]);
    QCOMPARE(gCurlyMode, 0);
}

void TestPrefs::curlyModeChange_data() {
    QTest::addColumn<int>("byte1");
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<PrefsCue>("cue");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("ignored") << (20 | 1) << false << PrefsCue::Change
                             << QStringList{"hideFKeyRow", "showInstructionLine"};
    QTest::newRow("as written") << (20 | 2) << false << PrefsCue::Change
                                << QStringList{"hideFKeyRow", "showInstructionLine"};
    QTest::newRow("as written while editing")
        << (20 | 2) << true << PrefsCue::Change << QStringList{"hideFKeyRow", "showEditModeInstruction"};
    QTest::newRow("leaving editing") << (20 | 2) << true << PrefsCue::EditingEnded
                                     << QStringList{"hideFKeyRow", "showInstructionLine"};
    QTest::newRow("value 3 is F-keys")
        << (20 | 3) << false << PrefsCue::Change << QStringList{"showFKeyButtons"};
}

void TestPrefs::curlyModeChange() {
    QFETCH(int, byte1);
    QFETCH(bool, editMode);
    QFETCH(PrefsCue, cue);
    QFETCH(QStringList, calls);
    Loaded(gDefaultPrefs);
    gEditMode = editMode;
    gPrefs[2][1] = std::uint8_t(byte1);
    env->window.log.clear();
    ApplyPreferences(cue);
    QCOMPARE(env->window.log, calls);
    QCOMPARE(gCurlyMode, (byte1 & 3) == 3 ? 0 : (byte1 & 3));
}

void TestPrefs::unchangedSetLeavesWindowAlone() {
    Loaded(Row({229, 20 | 1, 3, 0, 0, 0, 0, 0}));
    env->window.log.clear();
    ApplyPreferences(PrefsCue::Change);
    // Mode 1 unchanged: only the instruction line is shown again.
    QCOMPARE(env->window.log, QStringList{"showInstructionLine"});
    Loaded(gDefaultPrefs);
    env->window.log.clear();
    ApplyPreferences(PrefsCue::Change);
    QVERIFY(env->window.log.isEmpty());
}

// Saving the position or the bookmarks, or the brief instructions, change byte 0 without
// touching the acronym bits: nothing is rebuilt.
void TestPrefs::nonAcronymBitsOfByte0DoNotRebuild() {
    Loaded(gDefaultPrefs);
    gPrefs[2][0] = std::uint8_t(gDefaultPrefs[0] & ~(32 | 64 | 128));
    ApplyPreferences(PrefsCue::Change);
    QVERIFY(env->window.selectCalls.isEmpty());
    QCOMPARE(env->window.clearAllBookmarksCalls, 0);
    QCOMPARE(gPrefs[1][0], gPrefs[2][0]);
}

void TestPrefs::processPreferencesClosesWindow() {
    Loaded(gDefaultPrefs);
    gPrefsOpen = true;
    ProcessPreferences(PrefsCue::Change);
    QVERIFY(!gPrefsOpen);
    QCOMPARE(env->window.closePreferencesCalls, 1);
    QCOMPARE(env->window.log.last(), QStringLiteral("showCurrentTerm"));
}

QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
