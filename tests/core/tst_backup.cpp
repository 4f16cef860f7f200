// The back-up window's pure part: the recommendation for each state of the two files and the
// pending revisions, the captions marked "RE-", the derived back-up name and the names that
// are refused, the block copy (whole, or not at all), the glossary in memory written in the
// data file format with its preferences in the closing order, and loading the glossary again
// after its data file was re-created, which keeps the glossary in memory when the file holds
// nothing the loader can use.

#include <QFile>
#include <QTest>

#include "core/backup.h"
#include "core/loader.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::CopyOutcome)

namespace {

QByteArray Pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { env = std::make_unique<CoreEnv>(); }
    void cleanup() {
        env->finish();
        env.reset();
    }

    void recommendation_data();
    void recommendation();
    void markedAsRecreate_data();
    void markedAsRecreate();
    void derivedBackupName_data();
    void derivedBackupName();
    void refusedNames_data();
    void refusedNames();

    void copyIsExact_data();
    void copyIsExact();
    void copyOverExistingFile();
    void copyFailingHalfWayLeavesDestination();
    void copyOntoDirectoryFails();
    void copyOfMissingSource();

    void loadedGlossaryWrittenAlphabetized();
    void loadedGlossaryWriteFailureLeavesFile();
    void loadedGlossaryRefusals_data();
    void loadedGlossaryRefusals();

    void reloadAfterRestore_data();
    void reloadAfterRestore();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestBackup::recommendation_data() {
    QTest::addColumn<bool>("B");
    QTest::addColumn<bool>("P");
    QTest::addColumn<bool>("G");
    QTest::addColumn<QString>("enabled");  // optBackup 0, 1, optRecreate 0, 1
    QTest::addColumn<int>("backup");
    QTest::addColumn<int>("recreate");
    QTest::newRow("B P G") << true << true << true << "on on off on" << 2 << 1;
    QTest::newRow("B P -") << true << true << false << "off on on on" << 2 << 1;
    QTest::newRow("B - G") << true << false << true << "on off off off" << 2 << 2;
    QTest::newRow("B - -") << true << false << false << "off off on on" << 2 << 0;
    QTest::newRow("- P G") << false << true << true << "on on off on" << 2 << 1;
    QTest::newRow("- P -") << false << true << false << "off on off on" << 2 << 1;
    QTest::newRow("- - G") << false << false << true << "on off off off" << 0 << 2;
    QTest::newRow("- - -") << false << false << false << "off on off on" << 2 << 1;
}

void TestBackup::recommendation() {
    QFETCH(bool, B);
    QFETCH(bool, P);
    QFETCH(bool, G);
    QFETCH(QString, enabled);
    QFETCH(int, backup);
    QFETCH(int, recreate);
    const BackupRecommendation r = RecommendBackupChoices(B, P, G);
    auto on = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
    QCOMPARE(QStringList({on(r.backupEnabled[0]), on(r.backupEnabled[1]), on(r.recreateEnabled[0]),
                          on(r.recreateEnabled[1])})
                 .join(u' '),
             enabled);
    QCOMPARE(r.backupChoice, backup);
    QCOMPARE(r.recreateChoice, recreate);
}

void TestBackup::markedAsRecreate_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("marked");
    QTest::newRow("refusal") << "DO NOT CREATE THE GL&OSSARY FILE."
                             << "DO NOT RE-CREATE THE GL&OSSARY FILE.";
    QTest::newRow("first CREATE") << "CREATE THE &BACK-UP FROM THE GLOSSARY FILE."
                                  << "RE-CREATE THE &BACK-UP FROM THE GLOSSARY FILE.";
    QTest::newRow("already marked") << "RE-CREATE THE B&ACK-UP FROM THE CURRENT DATA."
                                    << "RE-CREATE THE B&ACK-UP FROM THE CURRENT DATA.";
}

void TestBackup::markedAsRecreate() {
    QFETCH(QString, caption);
    QFETCH(QString, marked);
    QCOMPARE(MarkedAsRecreate(caption), marked);
    QCOMPARE(MarkedAsRecreate(MarkedAsRecreate(caption)), marked);
}

void TestBackup::derivedBackupName_data() {
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<QString>("backup");
    QTest::newRow("three letters") << "KORMATEX.TXT"
                                   << "KORMATEX.TX$";
    QTest::newRow("one letter") << "LUMBERJK.T"
                                << "LUMBERJK.$";
    QTest::newRow("no full stop") << "NAME"
                                  << "NAME.$";
    QTest::newRow("ends in full stop") << "NAME."
                                       << "NAME.$";
    QTest::newRow("already $") << "X.$"
                               << "X.$";
}

void TestBackup::derivedBackupName() {
    QFETCH(QString, dataFile);
    QFETCH(QString, backup);
    QCOMPARE(DerivedBackupName(dataFile), backup);
}

void TestBackup::refusedNames_data() {
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<QString>("backupFile");
    QTest::addColumn<QString>("refusal");  // empty: accepted
    const QString nothing = QStringLiteral("\r\n\r\nNothing was copied or written.");
    const QString rule = QStringLiteral(
        "' is not a name this program can use for a file: a name of at most eight letters, digits or signs, "
        "beginning with a letter, optionally followed by a full stop and at most three more, in upper case "
        "and without a directory.");
    QTest::newRow("usual") << "KORMATEX.TXT"
                           << "KORMATEX.TX$" << QString();
    QTest::newRow("no extension") << "NAME"
                                  << "NAME.$" << QString();
    QTest::newRow("back-up is the data file")
        << "X.$"
        << "X.$"
        << QStringLiteral(
               "The back-up file of glossary file X.$ would be X.$, the glossary file itself, so it "
               "cannot be a back-up of it.  Give the glossary a file name whose extension does not "
               "end in $.") +
               nothing;
    QTest::newRow("same name, other case")
        << "A.TX$"
        << "a.tx$" << QStringLiteral("The back-up file name 'a.tx$") + rule + nothing;
    QTest::newRow("directory part") << "KORMATEX.TXT"
                                    << "../KORMATEX.TX$"
                                    << QStringLiteral("The back-up file name '../KORMATEX.TX$") + rule +
                                           nothing;
    QTest::newRow("long data name") << "KORMATEXT.TXT"
                                    << "KORMATEXT.TX$"
                                    << QStringLiteral("The glossary file name 'KORMATEXT.TXT") + rule +
                                           nothing;
    QTest::newRow("empty back-up name")
        << "KORMATEX.TXT" << QString() << QStringLiteral("The back-up file name '") + rule + nothing;
}

void TestBackup::refusedNames() {
    QFETCH(QString, dataFile);
    QFETCH(QString, backupFile);
    QFETCH(QString, refusal);
    QCOMPARE(BackupNamesRefusal(dataFile, backupFile), refusal);
}

void TestBackup::copyIsExact_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocks");  // whole blocks, each followed by the progress step
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("less than a block") << 100 << 0;
    QTest::newRow("two blocks, no tail") << 32768 << 2;
    QTest::newRow("two blocks and a tail") << 32768 + 5 << 2;
}

void TestBackup::copyIsExact() {
    QFETCH(int, size);
    QFETCH(int, blocks);
    const QByteArray bytes = Pattern(size);
    env->dir.write(QStringLiteral("A.TXT"), bytes);
    int steps = 0;
    QCOMPARE(CopyAppFileInBlocks(QStringLiteral("A.TXT"), QStringLiteral("A.TX$"), [&] { ++steps; }),
             CopyOutcome::Copied);
    QCOMPARE(env->dir.read(QStringLiteral("A.TX$")), bytes);
    QCOMPARE(env->dir.read(QStringLiteral("A.TXT")), bytes);
    QCOMPARE(steps, blocks);
}

void TestBackup::copyOverExistingFile() {
    // A longer old file is replaced whole, not overwritten at its start.
    env->dir.write(QStringLiteral("A.TX$"), Pattern(50000));
    env->dir.write(QStringLiteral("A.TXT"), "Alpha - first\r\n");
    QCOMPARE(CopyAppFileInBlocks(QStringLiteral("A.TX$"), QStringLiteral("A.TXT")), CopyOutcome::Copied);
    QCOMPARE(env->dir.read(QStringLiteral("A.TXT")), Pattern(50000));
}

void TestBackup::copyFailingHalfWayLeavesDestination() {
    // The source shrinks after the first block: the copy cannot finish, and the old back-up
    // must still be there, byte for byte.
    const QByteArray old("Old - back-up\r\n");
    env->dir.write(QStringLiteral("A.TXT"), Pattern(40000));
    env->dir.write(QStringLiteral("A.TX$"), old);
    const QString source = env->dir.filePath(QStringLiteral("A.TXT"));
    QCOMPARE(CopyAppFileInBlocks(QStringLiteral("A.TXT"), QStringLiteral("A.TX$"),
                                 [&] { QVERIFY(QFile::resize(source, 20000)); }),
             CopyOutcome::Failed);
    QCOMPARE(env->dir.read(QStringLiteral("A.TX$")), old);
    QCOMPARE(QDir(env->dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"A.TX$", "A.TXT"}));
}

void TestBackup::copyOntoDirectoryFails() {
    env->dir.write(QStringLiteral("A.TXT"), Pattern(20000));
    env->dir.makeSubdirectory(QStringLiteral("A.TX$"));
    QCOMPARE(CopyAppFileInBlocks(QStringLiteral("A.TXT"), QStringLiteral("A.TX$")), CopyOutcome::Failed);
    QVERIFY(QFileInfo(env->dir.filePath(QStringLiteral("A.TX$"))).isDir());
    QCOMPARE(env->dir.read(QStringLiteral("A.TXT")), Pattern(20000));
}

void TestBackup::copyOfMissingSource() {
    env->dir.write(QStringLiteral("A.TX$"), "Kept - here\r\n");
    QCOMPARE(CopyAppFileInBlocks(QStringLiteral("A.TXT"), QStringLiteral("A.TX$")),
             CopyOutcome::SourceMissing);
    QCOMPARE(env->dir.read(QStringLiteral("A.TX$")), QByteArray("Kept - here\r\n"));
    // A name and itself: refused before anything is opened for writing.
    QCOMPARE(CopyAppFileInBlocks(QStringLiteral("A.TX$"), QStringLiteral("A.TX$")), CopyOutcome::Failed);
    QCOMPARE(env->dir.read(QStringLiteral("A.TX$")), QByteArray("Kept - here\r\n"));
}

void TestBackup::loadedGlossaryWrittenAlphabetized() {
    gItems = ParseGlossary("zeta - last  \r\n  Alpha - first\r\nbeta - {alpha} second\r\n").items;
    const PrefRow prefs{229, 20, 3, 1, 2, 4, 5, 6};
    QCOMPARE(WriteLoadedGlossary(QStringLiteral("A.TX$"), prefs), SaveOutcome::Saved);
    QCOMPARE(
        env->dir.read(QStringLiteral("A.TX$")),
        QByteArray("Alpha - first\r\nbeta - {alpha} second\r\nzeta - last\r\n\x1A\x06\x05\x04\x02\x01\x03"
                   "\x14\xE5"));
}

void TestBackup::loadedGlossaryWriteFailureLeavesFile() {
    gItems = ParseGlossary("Alpha - first\r\n").items;
    env->dir.makeSubdirectory(QStringLiteral("A.TX$"));
    QCOMPARE(WriteLoadedGlossary(QStringLiteral("A.TX$"), gDefaultPrefs), SaveOutcome::WriteFailed);
    QVERIFY(QFileInfo(env->dir.filePath(QStringLiteral("A.TX$"))).isDir());
    gItems = {GlossaryItem{}};
    env->dir.write(QStringLiteral("B.TX$"), "Kept - here\r\n");
    QCOMPARE(WriteLoadedGlossary(QStringLiteral("B.TX$"), gDefaultPrefs), SaveOutcome::NothingToSave);
    QCOMPARE(env->dir.read(QStringLiteral("B.TX$")), QByteArray("Kept - here\r\n"));
}

void TestBackup::loadedGlossaryRefusals_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<bool>("stoppedEarly");
    QTest::addColumn<QString>("reason");  // after "File <path> was not written from the current data: "
    QTest::newRow("whole") << true << false << false << QString();
    QTest::newRow("not loaded") << false << false << false << QStringLiteral("no glossary is loaded.");
    QTest::newRow("truncated")
        << true << true << false
        << QStringLiteral(
               "glossary file %1KORMATEX.TXT holds more items than this program can hold, "
               "and only the first 32,767 were loaded.  Writing it from here would lose "
               "the others.");
    QTest::newRow("stopped early")
        << true << false << true
        << QStringLiteral(
               "glossary file %1KORMATEX.TXT has a line that is not a glossary item (an empty line, or one "
               "without \" - \"), and the items after it were not loaded.  Writing it from here would lose "
               "them.");
}

void TestBackup::loadedGlossaryRefusals() {
    QFETCH(bool, loaded);
    QFETCH(bool, truncated);
    QFETCH(bool, stoppedEarly);
    QFETCH(QString, reason);
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    gGlossaryLoaded = loaded;
    gGlossaryTruncated = truncated;
    gGlossaryStoppedEarly = stoppedEarly;
    const QString expected = reason.isEmpty() ? QString()
                                              : QStringLiteral("File ") + gAppDir +
                                                    QStringLiteral(
                                                        "KORMATEX.TX$ was not written from the current "
                                                        "data: ") +
                                                    reason.arg(gAppDir);
    QCOMPARE(LoadedGlossaryRefusal(QStringLiteral("KORMATEX.TX$")), expected);
}

void TestBackup::reloadAfterRestore_data() {
    QTest::addColumn<QByteArray>("restored");  // the data file as the restore left it
    QTest::addColumn<QString>("reason");       // empty: the glossary is loaded again from it
    QTest::newRow("a glossary") << QByteArray("Omega - last\r\nDelta - fourth\r\n") << QString();
    QTest::newRow("empty") << QByteArray() << QStringLiteral("it is empty");
    QTest::newRow("no items")
        << QByteArray("\r\nOmega - last\r\n")
        << QStringLiteral("it holds no glossary items (its first line is empty, or has no \" - \")");
    QTest::newRow("stops early") << QByteArray("Omega - last\r\nDELTA\r\nAlpha - first\r\n")
                                 << QStringLiteral(
                                        "it has a line that is not a glossary item (an empty line, or one "
                                        "without \" - \"), and the items after it would not be loaded");
}

void TestBackup::reloadAfterRestore() {
    QFETCH(QByteArray, restored);
    QFETCH(QString, reason);
    env->window.reloads = true;
    gGlossaries = {DefaultEntry()};
    gGlossaries[0].current = true;
    gCurGlos = 0;
    gGlossaryLoaded = true;
    // Preferences in force that differ from those the entry was loaded with.
    const PrefRow inForce{231, 21, 3, 1, 2, 4, 5, 6};
    gPrefs[0] = gPrefs[1] = inForce;
    gItems = ParseGlossary("Alpha - first, revised\r\nBeta - second\r\n").items;
    gRevisionsPending = true;
    env->dir.write(gDefaultDataFile, restored);
    if (!reason.isEmpty())
        env->platform.expect(
            QStringLiteral("Glossary file ") + gAppDir +
                QStringLiteral("KORMATEX.TXT was re-created from file ") + gAppDir +
                QStringLiteral("KORMATEX.TX$, but the glossary was not loaded again from it: ") + reason +
                QStringLiteral(
                    ".\r\n\r\nThe glossary that was open stays open, its items kept as pending revisions.  "
                    "Write them back by re-creating the glossary file from the current data, or save them "
                    "when the program asks."),
            QStringLiteral(" GLOSSARY NOT LOADED AGAIN"), MsgButtons::Ok, MsgIcon::Exclamation);
    bool reloaded = false;
    try {
        reloaded = ReloadRestoredGlossary(gDefaultDataFile, gDefaultBackupFile);
    } catch (const ProgramEnded&) {
        QFAIL("the program ended");
    }
    QCOMPARE(reloaded, reason.isEmpty());
    QCOMPARE(env->window.reloadGlossaryCalls, reloaded ? 1 : 0);
    QCOMPARE(gItems.size(), 3);
    QCOMPARE(gItems[1].term(), reloaded ? QStringLiteral(" Omega") : QStringLiteral(" Alpha"));
    QCOMPARE(gItems[1].definition(), reloaded ? QStringLiteral("last") : QStringLiteral("first, revised"));
    // The glossary left open can be written back: it is marked as revised, and whole.
    QCOMPARE(gRevisionsPending, !reloaded);
    QVERIFY(gGlossaryLoaded);
    QVERIFY(!gGlossaryStoppedEarly);
    QCOMPARE(gPrefs[0], inForce);
    QCOMPARE(env->dir.read(gDefaultDataFile), restored);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
