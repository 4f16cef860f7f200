// Creating a glossary: the starter data file, the starter help file and the initialization
// file byte for byte, the new entry and the menu, the names a new glossary may not take, and a
// creation that cannot write one of its files, which leaves the program directory as it was.

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>

#include "core/creation.h"
#include "core/loader.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

NewGlossaryNames Lumberjack(bool ownHelp) {
    NewGlossaryNames n;
    n.identity = QStringLiteral("Lumberjack Jargon");
    n.title = QStringLiteral("LUMBERJACK GLOSSARY");
    n.dataFile = QStringLiteral("LUMBERJK.TXT");
    n.helpFile = ownHelp ? QStringLiteral("LUMBERJK.HLP") : gDefaultHelpFile;
    n.iniFile = QStringLiteral("LUMBERJK.INI");
    n.credits = QStringLiteral("Paul Bunyan\r\nBlue Ox Camp");
    n.usesDefaultHelp = !ownHelp;
    return n;
}

// The initialization file of the new glossary, built from the file format.
QByteArray LumberjackIni(bool ownHelp) {
    IniContent c;
    c.field1 = QStringLiteral("LUMBERJK.INI");
    c.dataFile = QStringLiteral("LUMBERJK.TXT");
    c.menuName = QStringLiteral("Lumberjack Jargon");
    c.backupFile = QString();
    c.title = QStringLiteral("LUMBERJACK GLOSSARY");
    c.prefs = PrefBytes({229, 20, 3, 0, 0, 0, 0, 0});
    c.helpFile = ownHelp ? QStringLiteral("LUMBERJK.HLP") : QStringLiteral("LEXIHELP.TXT");
    c.creditsFile = QString();
    c.creditsText = QStringLiteral("Paul Bunyan\r\nBlue Ox Camp");
    c.publisher = gPublisherLine;
    c.bookmarks = {0};
    c.position = -1;
    return IniFile(c);
}

QStringList Listing(const ProgramDir& dir) {
    QStringList out;
    for (const QFileInfo& i :
         QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        out << (i.isDir() ? i.fileName() + u'/' : i.fileName());
    return out;
}

}  // namespace

class TestCreation : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreEnv> env;

    // The default glossary is open, with its shared help file on disk.
    void openDefault() {
        gGlossaries = {DefaultEntry()};
        gGlossaries[0].current = true;
        gCurGlos = 0;
        env->dir.write(gDefaultDataFile, DataFile({QStringLiteral("ALPHA - first")}));
        env->dir.write(gDefaultHelpFile, "shared help\r\n");
        gPrefs[0] = gDefaultPrefs;
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<CoreEnv>();
        openDefault();
    }
    void cleanup() {
        env->finish();
        env.reset();
    }

    void starterFilesFollowTheFormat() {
        QCOMPARE(StarterDataBytes(), Fixture(QStringLiteral("new_starter.txt")));
        QCOMPARE(StarterHelpBytes(QStringLiteral("LUMBERJK.HLP"), QStringLiteral("LUMBERJK.TXT")),
                 Fixture(QStringLiteral("new_help.txt")));
        // The two items load as a glossary: terms, acronyms and a cross-reference each.
        const ParsedGlossary g = ParseGlossary(StarterDataBytes());
        QCOMPARE(g.items.size(), 3);
        QCOMPARE(g.items[1].term(), QStringLiteral(" ! A DUMMY ITEM (DUM 1) !"));
        QCOMPARE(g.items[2].term(), QStringLiteral(" # ANOTHER DUMMY ITEM #"));
        QVERIFY(g.items[1].definition().endsWith(QStringLiteral("{# another}")));
        QVERIFY(g.items[2].definition().endsWith(QStringLiteral("{! a dum}")));
    }

    void createWritesTheFilesAndOpensTheGlossary_data() {
        QTest::addColumn<bool>("ownHelp");
        QTest::newRow("shared help file") << false;
        QTest::newRow("own help file") << true;
    }
    void createWritesTheFilesAndOpensTheGlossary() {
        QFETCH(bool, ownHelp);
        const QByteArray sharedHelp = env->dir.read(gDefaultHelpFile);
        gCreateFirst = true;
        QVERIFY(CreateGlossary(Lumberjack(ownHelp)));
        QVERIFY(!gCreateFirst);

        QStringList expected{gDefaultHelpFile, gDefaultDataFile, QStringLiteral("LUMBERJK.INI"),
                             QStringLiteral("LUMBERJK.TXT")};
        if (ownHelp) expected << QStringLiteral("LUMBERJK.HLP");
        expected.sort();
        QCOMPARE(Listing(env->dir), expected);
        QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.TXT")), Fixture(QStringLiteral("new_starter.txt")));
        QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.INI")), LumberjackIni(ownHelp));
        if (ownHelp)
            QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.HLP")), Fixture(QStringLiteral("new_help.txt")));
        QCOMPARE(env->dir.read(gDefaultHelpFile), sharedHelp);

        // The open glossary was handed to the main window for saving before it was replaced.
        QCOMPARE(env->window.prepareToReplaceCalls, 1);
        QCOMPARE(gGlossaries.size(), 2);
        QVERIFY(!gGlossaries[0].current);
        QVERIFY(gGlossaries[1].current);
        QCOMPARE(gGlossaries[1].menuName, QStringLiteral("Lumberjack Jargon"));
        QCOMPARE(gGlossaries[1].position, -1);
        QCOMPARE(gCurGlos, 1);
        QCOMPARE(env->window.glossarySlots[1].caption, QStringLiteral("&1  Lumberjack Jargon"));
        QVERIFY(env->window.glossarySlots[1].checked);
        QVERIFY(!env->window.glossarySlots[0].checked);
        QCOMPARE(gItems.size(), 3);
        QCOMPARE(gItems[1].term(), QStringLiteral(" ! A DUMMY ITEM (DUM 1) !"));
        QVERIFY(gGlossaryLoaded);
        QVERIFY(!gRevisionsPending);
    }

    // The open glossary's revisions could not be saved: the new glossary is made and put in
    // the menu, but the open one stays in memory with its revisions.
    void unsavedRevisionsKeepTheOpenGlossary() {
        gItems = {GlossaryItem{}, GlossaryItem{QStringLiteral("revised"), QStringLiteral(" ALPHA"), 0}};
        gRevisionsPending = true;
        env->window.replaceAllowed = false;
        QVERIFY(CreateGlossary(Lumberjack(false)));
        QCOMPARE(env->window.prepareToReplaceCalls, 1);
        QVERIFY(env->dir.exists(QStringLiteral("LUMBERJK.TXT")));
        QVERIFY(env->dir.exists(QStringLiteral("LUMBERJK.INI")));
        QCOMPARE(gGlossaries.size(), 2);
        QVERIFY(gGlossaries[0].current);
        QVERIFY(!gGlossaries[1].current);
        QCOMPARE(gCurGlos, 0);
        QCOMPARE(env->window.glossarySlots[1].caption, QStringLiteral("&1  Lumberjack Jargon"));
        QVERIFY(env->window.glossarySlots[0].checked);
        QVERIFY(!env->window.glossarySlots[1].checked);
        QVERIFY(gRevisionsPending);
        QCOMPARE(gItems.size(), 2);
        QCOMPARE(gItems[1].definition(), QStringLiteral("revised"));
    }

    // Something standing where a file is to go makes the creation fail: the message names that
    // file, what the creation had written is gone, what stood there before is untouched.
    void failedCreationLeavesTheDirectoryAsItWas_data() {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("ownHelp");
        QTest::newRow("directory at the help file") << QStringLiteral("LUMBERJK.HLP") << true;
        QTest::newRow("directory at the initialization file") << QStringLiteral("LUMBERJK.INI") << true;
        QTest::newRow("directory at the initialization file, shared help")
            << QStringLiteral("LUMBERJK.INI") << false;
        QTest::newRow("directory at the data file") << QStringLiteral("LUMBERJK.TXT") << false;
    }
    void failedCreationLeavesTheDirectoryAsItWas() {
        QFETCH(QString, blocked);
        QFETCH(bool, ownHelp);
        env->dir.makeSubdirectory(blocked);
        env->dir.write(blocked + QStringLiteral("/KEEP.TXT"), "kept");
        const QStringList before = Listing(env->dir);
        const QVector<GlossaryEntry> entries = gGlossaries;
        // Asked at the start to create a glossary: the request stands after a failure, so that
        // withdrawing from the wizard still ends a program with nothing to show.
        gCreateFirst = true;

        env->platform.expect(QStringLiteral("Unable to fully create file ") + env->dir.path() + blocked +
                                 QStringLiteral(". Removing newly created file(s)."),
                             QStringLiteral(" FILE CREATION ERROR"), MsgButtons::Ok, MsgIcon::Stop);
        QVERIFY(!CreateGlossary(Lumberjack(ownHelp)));

        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(env->dir.read(blocked + QStringLiteral("/KEEP.TXT")), QByteArray("kept"));
        QVERIFY(gCreateFirst);
        QCOMPARE(gGlossaries.size(), entries.size());
        QVERIFY(gGlossaries[0].current);
        QCOMPARE(gCurGlos, 0);
        QCOMPARE(env->window.prepareToReplaceCalls, 0);
    }

    void starterHelpAloneSaysWhenItFails() {
        env->dir.makeSubdirectory(QStringLiteral("OWN.HLP"));
        env->platform.expect(QStringLiteral("Unable to fully create file ") + env->dir.path() +
                                 QStringLiteral("OWN.HLP. Removing it."),
                             QStringLiteral(" FILE CREATION ERROR"), MsgButtons::Ok, MsgIcon::Stop);
        QVERIFY(!WriteStarterHelp(QStringLiteral("OWN.HLP"), QStringLiteral("LUMBERJK.TXT")));
        QVERIFY(QFileInfo(env->dir.filePath(QStringLiteral("OWN.HLP"))).isDir());
    }

    void tenGlossariesRefuseAnEleventh() {
        for (int i = 1; i < kMaxGlossaries; ++i) {
            GlossaryEntry e;
            e.menuName = QStringLiteral("G%1").arg(i);
            e.dataFile = QStringLiteral("G%1.TXT").arg(i);
            gGlossaries << e;
        }
        const QStringList before = Listing(env->dir);
        env->platform.expect(
            QStringLiteral("The program already knows ten glossaries, as many as it can hold.  "
                           "Delete one of them before creating another."),
            QStringLiteral(" CREATE A GLOSSARY"), MsgButtons::Ok, MsgIcon::Stop);
        QVERIFY(!CreateGlossary(Lumberjack(false)));
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries.size(), kMaxGlossaries);
    }

    // Glossaries that came into the program directory after the start count too: the next start
    // shows nine besides the default one, so a new glossary beyond them would be missing then.
    // Files that are no glossary's do not count.
    void glossariesOnDiskLimitCreation_data() {
        QTest::addColumn<int>("onDisk");
        QTest::addColumn<bool>("strayFile");
        QTest::addColumn<bool>("refused");
        QTest::newRow("eight") << 8 << false << false;
        QTest::newRow("eight and a stray .INI") << 8 << true << false;
        QTest::newRow("nine") << 9 << false << true;
    }
    void glossariesOnDiskLimitCreation() {
        QFETCH(int, onDisk);
        QFETCH(bool, strayFile);
        QFETCH(bool, refused);
        QStringList names;
        for (int i = 0; i < onDisk; ++i) {
            const QString name = QStringLiteral("GLOS%1").arg(QChar(u'A' + i));
            env->dir.write(name + QStringLiteral(".INI"), IniFile(GlossaryIni(name, name, name)));
            names << name + QStringLiteral(".INI");
        }
        if (strayFile) {
            IniContent other = GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("m"), QStringLiteral("t"));
            env->dir.write(QStringLiteral("NOTES.INI"), IniFile(other));
        }
        const QStringList before = Listing(env->dir);
        if (refused) {
            env->platform.expect(
                QStringLiteral(
                    "The program directory already holds nine glossaries besides the default one (") +
                    names.join(QStringLiteral(", ")) +
                    QStringLiteral("), as many as the program can show when it starts.  Delete one of them "
                                   "before creating another."),
                QStringLiteral(" CREATE A GLOSSARY"), MsgButtons::Ok, MsgIcon::Stop);
        }
        QCOMPARE(CreateGlossary(Lumberjack(false)), !refused);
        QCOMPARE(gGlossaries.size(), refused ? 1 : 2);
        if (refused) QCOMPARE(Listing(env->dir), before);
        QCOMPARE(env->dir.exists(QStringLiteral("LUMBERJK.INI")), !refused);
    }

    void namesInUse_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowSharedHelp");
        QTest::addColumn<QString>("user");  // empty: free
        QTest::newRow("data file of another, lower case") << "oldjarg.txt" << false << "Old jargon";
        QTest::newRow("its back-up, never made") << "OLDJARG.TX$" << false << "Old jargon";
        QTest::newRow("its initialization file") << "OLDJARG.INI" << false << "Old jargon";
        QTest::newRow("its help file, not on disk") << "OLDJARG.HLP" << false << "Old jargon";
        QTest::newRow("default back-up") << "KORMATEX.TX$" << false << "Telcom glossary";
        QTest::newRow("default initialization file") << "KORMATEX.INI" << false << "Telcom glossary";
        QTest::newRow("credits file") << "AUTHCRED.TXT" << false << "Telcom glossary";
        QTest::newRow("shared help as a help file") << "LEXIHELP.TXT" << true << "";
        QTest::newRow("shared help as another file") << "lexihelp.txt" << false << "Telcom glossary";
        QTest::newRow("a free name") << "LUMBERJK.TXT" << false << "";
    }
    void namesInUse() {
        QFETCH(QString, name);
        QFETCH(bool, allowSharedHelp);
        QFETCH(QString, user);
        // Entry 0 carries the name of the glossary open at the last end as its IniFile; the
        // default names still count as the default glossary's.
        gGlossaries[0].iniFile = QStringLiteral("OLDJARG.INI");
        GlossaryEntry old;
        old.menuName = QStringLiteral("Old jargon");
        old.dataFile = QStringLiteral("OLDJARG.TXT");
        old.iniFile = QStringLiteral("OLDJARG.INI");
        old.helpFile = QStringLiteral("OLDJARG.HLP");
        gGlossaries << old;
        const auto found = GlossaryUsingName(name, allowSharedHelp);
        QCOMPARE(found.value_or(QString()), user);
        QCOMPARE(found.has_value(), !user.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCreation)
#include "tst_creation.moc"
