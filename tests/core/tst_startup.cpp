// Start-up: the program directory, the author code, the default initialization file, the
// discovery of the other glossaries and the choice of the glossary to show. Names read from
// initialization files are outside input and never become paths outside the program directory.

#include <QDir>
#include <QTest>

#include "core/creation.h"
#include "core/ini.h"
#include "core/loader.h"
#include "core/startup.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// lastOpened goes into field 1, which in the default file names the glossary open at the end of
// the last run; in other glossaries' files that field has to name the file itself. Position is 2
// so that a value read from the file differs from the 0 that noIniFiles expects without one;
// twoGlossariesInNameOrder checks for that 2.
IniContent DefaultIni(const QString& lastOpened) {
    IniContent c;
    c.field1 = lastOpened;
    c.dataFile = gDefaultDataFile;
    c.menuName = gDefaultMenuName;
    c.backupFile = gDefaultBackupFile;
    c.title = gDefaultTitle;
    c.helpFile = gDefaultHelpFile;
    c.creditsFile = gDefaultCreditsFile;
    c.position = 2;
    return c;
}

// A glossary as the wizard hands it over, with the shared help file.
NewGlossaryNames FirstGlossary() {
    NewGlossaryNames n;
    n.identity = QStringLiteral("First terms");
    n.title = QStringLiteral("FIRST GLOSSARY");
    n.dataFile = QStringLiteral("FIRST.TXT");
    n.helpFile = gDefaultHelpFile;
    n.iniFile = QStringLiteral("FIRST.INI");
    // Agrees with the default help name set above; change the two together, or the names no longer
    // describe one consistent glossary.
    n.usesDefaultHelp = true;
    return n;
}

// Keeps the order of gGlossaries, so one comparison checks order, count and duplicates at once.
// Entry 0 carries the name from field 1 of the default file when there is one, and the default
// name otherwise.
QStringList IniNames() {
    QStringList out;
    for (const GlossaryEntry& e : gGlossaries) out << e.iniFile;
    return out;
}

}  // namespace

// Each test fills env->dir as the program directory, calls PrepareStart on it and then reads the
// globals it set. Qt Test runs init and cleanup around each data row too, so no row sees the files
// of the one before.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void programDirectory_data();
    void programDirectory();
    void authorCode_data();
    void authorCode();
    void authorCodeIsASetting();

    void noIniFiles();
    void leftoverTemporaryFilesCleared();
    void twoGlossariesInNameOrder();
    void strayIniFilesIgnored();
    void deletedGlossaryFallsBackToDefault();
    void noDefaultIniButOtherGlossary();
    void atMostTenGlossaries();
    void namesWithDirectoriesAreNeverPaths();
    void damagedDefaultIni_data();
    void damagedDefaultIni();
    void nextStartOpensTheGlossaryOpenAtTheEnd_data();
    void nextStartOpensTheGlossaryOpenAtTheEnd();
    void probeReadsAheadWhatTheStartOpens_data();
    void probeReadsAheadWhatTheStartOpens();

private:
    std::unique_ptr<CoreEnv> env;
    // The working directory before the test, kept because PrepareStart makes the program directory
    // the current one. noIniFiles also expects it in gStartDir.
    QString cwd;
};

void TestStartup::init() {
    cwd = QDir::currentPath();
    env = std::make_unique<CoreEnv>();
}

// Runs even when a check has ended the test early. The old working directory is restored before
// env is destroyed, since env's own directory is the current one after PrepareStart. The
// environment variable belongs to the whole process, so without the last step the code set by
// authorCodeIsASetting would still apply in later tests.
void TestStartup::cleanup() {
    env->finish();
    QDir::setCurrent(cwd);
    env.reset();
    qunsetenv("LEXIVORN_AUTHOR_CODE");
}

// The result ends in exactly one slash: "/opt/lexivorn" gains one, while "/" and "/opt/lexivorn/"
// stay as they are. Callers rely on this when they join a file name by plain concatenation, as in
// gAppDir + opened.
void TestStartup::programDirectory_data() {
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("appDir");
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("plain") << "/opt/lexivorn"
                           << "/opt/lexivorn/";
    QTest::newRow("trailing slash") << "/opt/lexivorn/"
                                    << "/opt/lexivorn/";
}

void TestStartup::programDirectory() {
    QFETCH(QString, dir);
    QFETCH(QString, appDir);
    QCOMPARE(ProgramDirectory(dir), appDir);
}

// The code counts wherever its letters stand together and in order, in either case: "xWUPx" and
// "wUp" match, while "W U P" and "WPU" do not.
void TestStartup::authorCode_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("author");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("exact") << "WUP" << true;
    QTest::newRow("lower case after a slash") << "/wup" << true;
    QTest::newRow("inside a word") << "xWUPx" << true;
    QTest::newRow("mixed case among arguments") << "-geometry 10x10 wUp" << true;
    QTest::newRow("spaced out") << "W U P" << false;
    QTest::newRow("two letters") << "WU" << false;
    QTest::newRow("other letters") << "WPU" << false;
}

void TestStartup::authorCode() {
    QFETCH(QString, commandLine);
    QFETCH(bool, author);
    QCOMPARE(CommandLineHasAuthorCode(commandLine), author);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    // Passes the same command line through the start, so that each row checks both the match
    // itself and that its result reaches gAuthorMode.
    PrepareStart(env->dir.path(), commandLine);
    QCOMPARE(gAuthorMode, author);
}

// A code from the environment replaces the built-in one rather than adding to it, which is why
// "/wup" must fail here. Case is ignored on the setting's side as well: "qrs" matches "/QRS".
void TestStartup::authorCodeIsASetting() {
    qputenv("LEXIVORN_AUTHOR_CODE", "qrs");
    QVERIFY(CommandLineHasAuthorCode(QStringLiteral("/QRS")));
    QVERIFY(!CommandLineHasAuthorCode(QStringLiteral("/wup")));
}

void TestStartup::noIniFiles() {
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    PrepareStart(env->dir.path(), QString());
    QCOMPARE(gAppDir, env->dir.path());
    QCOMPARE(gStartDir, cwd);
    // QDir::currentPath gives no trailing slash but the program directory has one, so it is added
    // before comparing.
    QCOMPARE(QDir::currentPath() + u'/', env->dir.path());
    QVERIFY(!gIniExists);
    QVERIFY(gDefaultDataExists);
    QCOMPARE(gGlossaries.size(), 1);
    const GlossaryEntry& e = gGlossaries[0];
    const GlossaryEntry d = DefaultEntry();
    QCOMPARE(e.iniFile, gDefaultIniFile);
    QCOMPARE(e.dataFile, d.dataFile);
    QCOMPARE(e.backupFile, d.backupFile);
    // From here the expected texts are written out instead of taken from the gDefault constants,
    // so that an accidental change of a constant fails the test.
    QCOMPARE(e.menuName, QStringLiteral("Telcom glossary"));
    QCOMPARE(e.title, QStringLiteral("TELECOMMUNICATIONS GLOSSARY"));
    QCOMPARE(e.helpFile, QStringLiteral("LEXIHELP.TXT"));
    QCOMPARE(e.creditsFile, QStringLiteral("AUTHCRED.TXT"));
    QCOMPARE(e.prefs, PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}));
    // Without a file the list still holds one bookmark, 0, and is not empty; damagedDefaultIni
    // requires the same of a default file that cannot be read.
    QCOMPARE(e.bookmarks, QVector<int>{0});
    QCOMPARE(e.position, 0);  // the first row is selected after loading
    QCOMPARE(gCurGlos, 0);
    QVERIFY(e.current);
    // Both use -1 for none, because 0 is a valid index into gGlossaries.
    QCOMPARE(gSavedPosition, -1);
    QCOMPARE(gPrevGlos, -1);
    QCOMPARE(gVersion, QStringLiteral("Version 4.0"));
    QCOMPARE(gMaxAcronymLen, 8);
}

// Both valid glossaries appear in name order; the one open last is chosen although the
// default file exists.
void TestStartup::twoGlossariesInNameOrder() {
    // GLOSB is written before GLOSA, so the expected order cannot come from the order in which the
    // files were made.
    env->dir.write(
        QStringLiteral("GLOSB.INI"),
        IniFile(GlossaryIni(QStringLiteral("GLOSB"), QStringLiteral("Bravo"), QStringLiteral("BRAVO"))));
    // The spaces around the menu name are deliberate: the check below expects them kept, not
    // trimmed.
    IniContent a =
        GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral(" Alpha menu "), QStringLiteral("ALPHA"));
    a.bookmarks = {1, 7};
    a.position = 4;
    a.prefs = PrefBytes({5, 1, 0, 0, 0, 0, 0, 0});
    env->dir.write(QStringLiteral("GLOSA.INI"), IniFile(a));
    env->dir.write(gDefaultIniFile, IniFile(DefaultIni(QStringLiteral("GLOSB.INI"))));
    PrepareStart(env->dir.path(), QString());
    QVERIFY(gIniExists);
    // GLOSB.INI appears twice: entry 0 shows it because field 1 of the default file names it, and
    // entry 2 is the glossary itself.
    QCOMPARE(IniNames(), (QStringList{"GLOSB.INI", "GLOSA.INI", "GLOSB.INI"}));
    // Entries 0 and 2 carry the same name, and the glossary's own entry has to win. A search that
    // stopped at the first match would give 0 and open the default glossary instead.
    QCOMPARE(gCurGlos, 2);
    QVERIFY(gGlossaries[2].current);
    QVERIFY(!gGlossaries[0].current && !gGlossaries[1].current);
    const GlossaryEntry& e = gGlossaries[1];
    QCOMPARE(e.dataFile, QStringLiteral("GLOSA.TXT"));
    QCOMPARE(e.backupFile, QStringLiteral("GLOSA.TX$"));
    QCOMPARE(e.menuName, QStringLiteral(" Alpha menu "));
    QCOMPARE(e.title, QStringLiteral("ALPHA"));
    QCOMPARE(e.helpFile, QStringLiteral("GLOSA.HLP"));
    QCOMPARE(e.prefs, PrefBytes({5, 1, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(e.bookmarks, (QVector<int>{1, 7}));
    QCOMPARE(e.position, 4);
    QCOMPARE(gGlossaries[0].position, 2);
    // No default data file was written here, so the choice of entry 2 was made without one.
    QVERIFY(!gDefaultDataExists);
}

// A run killed while it wrote a file leaves the temporary file beside it; the next start
// clears it and keeps the file that was being replaced.
void TestStartup::leftoverTemporaryFilesCleared() {
    env->dir.write(gDefaultIniFile, IniFile(DefaultIni(gDefaultIniFile)));
    env->dir.write(QStringLiteral(".KORMATEX.TXT.x7k2q9.lexi-tmp"), "half a glossary");
    env->dir.write(QStringLiteral("KORMATEX.TXT"), "A - a\r\n");
    PrepareStart(env->dir.path(), QString());
    // The temporary file's name starts with a dot, so the listing must ask for hidden files;
    // without that flag a file left behind would go unseen and the test would still pass.
    QCOMPARE(QDir(env->dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{gDefaultIniFile, QStringLiteral("KORMATEX.TXT")}));
}

void TestStartup::strayIniFilesIgnored() {
    // Field 1 names another file; field 1 unterminated; a lower-case name; a directory.
    IniContent other = GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("m"), QStringLiteral("t"));
    env->dir.write(QStringLiteral("NOTES.INI"), IniFile(other));
    env->dir.write(QStringLiteral("BROKEN.INI"), "BROKEN.INI   without an end mark");
    env->dir.write(QStringLiteral("WIN.INI"), "[windows]\r\nload=\r\n");
    IniContent lower = GlossaryIni(QStringLiteral("glosc"), QStringLiteral("m"), QStringLiteral("t"));
    // Field 1 is made equal to the file's name, so that the lower case is the only reason left to
    // skip this file.
    lower.field1 = QStringLiteral("glosc.ini");
    env->dir.write(QStringLiteral("glosc.ini"), IniFile(lower));
    env->dir.makeSubdirectory(QStringLiteral("GLOSD.INI"));
    env->dir.write(
        QStringLiteral("GLOSE.INI"),
        IniFile(GlossaryIni(QStringLiteral("GLOSE"), QStringLiteral("Echo"), QStringLiteral("ECHO"))));
    // NOTES.INI exists but is not accepted as a glossary, so the name opened last leads nowhere.
    // It still appears as the name of entry 0 below.
    env->dir.write(gDefaultIniFile, IniFile(DefaultIni(QStringLiteral("NOTES.INI"))));
    PrepareStart(env->dir.path(), QString());
    QCOMPARE(IniNames(), (QStringList{"NOTES.INI", "GLOSE.INI"}));
    // The last-opened name matches no glossary but entry 0's own.
    QCOMPARE(gCurGlos, 0);
}

void TestStartup::deletedGlossaryFallsBackToDefault() {
    env->dir.write(
        QStringLiteral("GLOSA.INI"),
        IniFile(GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("Alpha"), QStringLiteral("ALPHA"))));
    // GONE.INI is never written, which stands for a glossary removed since the last run. The start
    // must then choose entry 0, not the next glossary it finds, GLOSA.
    env->dir.write(gDefaultIniFile, IniFile(DefaultIni(QStringLiteral("GONE.INI"))));
    PrepareStart(env->dir.path(), QString());
    QCOMPARE(gGlossaries.size(), 2);
    QCOMPARE(gCurGlos, 0);
    QVERIFY(gGlossaries[0].current);
    QVERIFY(!gGlossaries[1].current);
}

void TestStartup::noDefaultIniButOtherGlossary() {
    env->dir.write(
        QStringLiteral("GLOSA.INI"),
        IniFile(GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("Alpha"), QStringLiteral("ALPHA"))));
    PrepareStart(env->dir.path(), QString());
    // With no default file there is no field 1 to take a name from, so entry 0 keeps the default
    // name. GLOSA is listed but not chosen, since nothing says it was open last.
    QCOMPARE(IniNames(), (QStringList{"KORMATEX.INI", "GLOSA.INI"}));
    QCOMPARE(gCurGlos, 0);
}

// Twelve files, GLOSA to GLOSL, compete for ten places. Entry 0 is the default glossary and takes
// one, so nine fit: GLOSA at index 1 up to GLOSI at index 9. The last three are left out.
void TestStartup::atMostTenGlossaries() {
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("GLOS%1").arg(QChar(u'A' + i));
        env->dir.write(name + QStringLiteral(".INI"), IniFile(GlossaryIni(name, name, name)));
    }
    PrepareStart(env->dir.path(), QString());
    QCOMPARE(gGlossaries.size(), 10);
    QCOMPARE(gGlossaries[9].iniFile, QStringLiteral("GLOSI.INI"));
}

// Names read from initialization files that carry a directory part are never used as paths:
// a data file outside the program directory is not read even when it exists.
void TestStartup::namesWithDirectoriesAreNeverPaths() {
    // The program directory is placed one level down, so that "../OUT.TXT" names a file that
    // really exists inside the test's own directory. If the name were followed, the load would
    // succeed and the checks at the end would fail.
    env->dir.makeSubdirectory(QStringLiteral("PROG"));
    const QString prog = env->dir.path() + QStringLiteral("PROG/");
    env->dir.write(QStringLiteral("OUT.TXT"), "Secret - outside the program directory\r\n");
    env->dir.write(QStringLiteral("OUT.TX$"), "Secret - outside the program directory\r\n");
    env->dir.write(QStringLiteral("PROG/KORMATEX.TXT"), "Inside - the default glossary\r\n");
    IniContent evil = GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("Evil"), QStringLiteral("EVIL"));
    evil.dataFile = QStringLiteral("../OUT.TXT");
    evil.backupFile = QStringLiteral("../OUT.TX$");
    evil.helpFile = QStringLiteral("/etc/passwd");
    env->dir.write(QStringLiteral("PROG/GLOSA.INI"), IniFile(evil));
    IniContent def = DefaultIni(QStringLiteral("GLOSA.INI"));
    def.helpFile = QStringLiteral("../HELP.TXT");
    env->dir.write(QStringLiteral("PROG/KORMATEX.INI"), IniFile(def));

    PrepareStart(prog, QString());
    QCOMPARE(gAppDir, prog);
    // The glossary is still listed and chosen, because its own file is valid. The names inside it
    // are turned down only at the load, which then returns to entry 0.
    QCOMPARE(gCurGlos, 1);
    // The default glossary keeps its own help file name.
    QCOMPARE(gGlossaries[0].helpFile, gDefaultHelpFile);

    env->platform.expect(QStringLiteral("../OUT.TXT not found.  Its backup file was not found.  Loading "
                                        "KORMATEX.TXT instead."),
                         QStringLiteral("  APPLICATION LEXIVORN.EXE"), MsgButtons::Ok, MsgIcon::Information);
    LoadGlossary();
    QCOMPARE(gCurGlos, 0);
    // gItems has one element more than the file has entries: the first entry is at index 1, and
    // its term starts with a space.
    QCOMPARE(gItems.size(), 2);
    QCOMPARE(gItems[1].term(), QStringLiteral(" Inside"));
}

void TestStartup::damagedDefaultIni_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // Field 1 is properly ended here but everything after it is absent. It names a glossary that
    // does not exist in the directory, so entry 0 is expected to be chosen.
    QTest::newRow("field 1 only") << QByteArray("GLOSA.INI   \x1a");
    QTest::newRow("garbage") << Fixture(QStringLiteral("garbage.bin"));
    IniContent c = DefaultIni(gDefaultIniFile);
    c.dataFile = QStringLiteral("SUB/KORMATEX.TXT");
    // Has no slash, yet names a directory, so a test for separators alone would let it through.
    c.backupFile = QStringLiteral("..");
    QTest::newRow("names with directories") << IniFile(c);
}

// A damaged default file still leaves a default glossary that opens on its own files.
void TestStartup::damagedDefaultIni() {
    QFETCH(QByteArray, bytes);
    env->dir.write(gDefaultIniFile, bytes);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    PrepareStart(env->dir.path(), QString());
    // Tells only that the file is there, not that it can be read: it is true even for the empty
    // file.
    QVERIFY(gIniExists);
    QCOMPARE(gCurGlos, 0);
    const GlossaryEntry& e = gGlossaries[0];
    QCOMPARE(e.dataFile, gDefaultDataFile);
    QCOMPARE(e.backupFile, gDefaultBackupFile);
    QVERIFY(!e.menuName.isEmpty());
    QVERIFY(!e.title.isEmpty());
    QVERIFY(!e.bookmarks.isEmpty());
    QVERIFY(gDefaultDataExists);
    LoadGlossary();
    QCOMPARE(gItems.size(), 6);
}

// The column chosen is the index expected after the second start: 1 is the created glossary, 0 the
// default one. Leaving out the default data makes the first load ask whether to create a glossary.
void TestStartup::nextStartOpensTheGlossaryOpenAtTheEnd_data() {
    QTest::addColumn<bool>("defaultData");
    QTest::addColumn<bool>("defaultIni");
    QTest::addColumn<bool>("backToDefault");
    QTest::addColumn<int>("chosen");
    QTest::newRow("first creation in an empty folder") << false << false << false << 1;
    QTest::newRow("created beside the default glossary, no default file") << true << false << false << 1;
    QTest::newRow("created, with the default file") << true << true << false << 1;
    QTest::newRow("created, then the default glossary opened again") << true << false << true << 0;
}

// A glossary is created and the program ends: the next start opens the glossary that was open
// at the end, without a notice that some other data file is missing, with its slot ticked.
void TestStartup::nextStartOpensTheGlossaryOpenAtTheEnd() {
    QFETCH(bool, defaultData);
    QFETCH(bool, defaultIni);
    QFETCH(bool, backToDefault);
    QFETCH(int, chosen);
    if (defaultData) env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    if (defaultIni) env->dir.write(gDefaultIniFile, IniFile(DefaultIni(gDefaultIniFile)));
    PrepareStart(env->dir.path(), QString());
    if (!defaultData)
        env->platform.expect(QStringLiteral("NO GLOSSARIES FOUND.  CREATE ONE?"),
                             QStringLiteral("  APPLICATION LEXIVORN.EXE"), MsgButtons::YesNo,
                             MsgIcon::Question, MsgAnswer::Yes);
    LoadGlossary();
    QCOMPARE(gCreateFirst, !defaultData);
    QVERIFY(CreateGlossary(FirstGlossary()));
    if (backToDefault) {
        // The settings are saved while the new glossary is still open, before changing to entry 0.
        // The second argument is the index of the new glossary, the last in the list.
        SaveSettings();
        OpenGlossary(0, int(gGlossaries.size()) - 1);
    }
    SaveSettings();  // the program ends

    // Any notice at the next start fails the test: none is queued.
    PrepareStart(env->dir.path(), QString());
    // Entry 0 is skipped because its name depends on the row: it shows whichever name was saved as
    // open last.
    QCOMPARE(IniNames().mid(1), QStringList{QStringLiteral("FIRST.INI")});
    QCOMPARE(gCurGlos, chosen);
    for (int i = 0; i < gGlossaries.size(); ++i) QCOMPARE(gGlossaries[i].current, i == chosen);
    LoadGlossary();
    QCOMPARE(gCurGlos, chosen);
    QCOMPARE(gItems.size(), chosen == 1 ? 3 : 6);
    BuildGlossaryMenu();
    // The tick in the menu is separate from the current flag checked above, so both are compared,
    // and exactly one slot may be ticked.
    for (int i = 0; i < gGlossaries.size(); ++i) QCOMPARE(env->window.glossarySlots[i].checked, i == chosen);
}

void TestStartup::probeReadsAheadWhatTheStartOpens_data() {
    QTest::addColumn<bool>("settingsFile");
    QTest::addColumn<bool>("otherGlossaryOpenLast");
    QTest::addColumn<bool>("dataFile");
    QTest::newRow("no settings file") << false << false << true;
    QTest::newRow("the default glossary open last") << true << false << true;
    QTest::newRow("another glossary open last") << true << true << true;
    QTest::newRow("its data file missing") << true << true << false;
}

// Before anything is shown the start reads its settings ahead, silently, and reads the data
// file of the glossary it will open meanwhile; the settings are then read for good, and the
// load takes what was read ahead. Nothing of the probe stays in the program's state.
void TestStartup::probeReadsAheadWhatTheStartOpens() {
    QFETCH(bool, settingsFile);
    QFETCH(bool, otherGlossaryOpenLast);
    QFETCH(bool, dataFile);
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    env->dir.write(
        QStringLiteral("GLOSA.INI"),
        IniFile(GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("Alpha"), QStringLiteral("ALPHA"))));
    if (dataFile) env->dir.copyFixture(QStringLiteral("browse.txt"), QStringLiteral("GLOSA.TXT"));
    if (settingsFile)
        env->dir.write(gDefaultIniFile, IniFile(DefaultIni(otherGlossaryOpenLast ? QStringLiteral("GLOSA.INI")
                                                                                 : gDefaultIniFile)));
    // The name of the file that should open, even in the row where that file is absent.
    const QString opened = otherGlossaryOpenLast ? QStringLiteral("GLOSA.TXT") : gDefaultDataFile;

    ProbeStartGlossary(env->dir.path());
    // With the data file missing nothing is prepared; the probe does not turn to the default file,
    // although that one exists. ProgramDirectory builds the path because gAppDir is still empty at
    // this point.
    QCOMPARE(PreparedGlossaryPath(), dataFile ? ProgramDirectory(env->dir.path()) + opened : QString());
    QVERIFY(gAppDir.isEmpty());
    QCOMPARE(gCurGlos, -1);

    PrepareStart(env->dir.path(), QString());
    PrepareStartGlossary();
    QCOMPARE(PreparedGlossaryPath(), dataFile ? gAppDir + opened : QString());
    if (!dataFile) return;  // the loader's own messages are tested with the loader
    LoadGlossary();
    // The items would be the same if the file had been read afresh, so only this shows that the
    // load used what was read ahead.
    QVERIFY(LoadTookPreparedGlossary());
    QCOMPARE(gItems.size() - 1, ParseGlossary(env->dir.read(opened)).items.size() - 1);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
