// Deleting the open glossary's back-up or the whole glossary: every question word for word,
// the files that go and those that stay, and the menu and window afterwards.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "browser/lexivorn.h"
#include "core/creation.h"
#include "core/ini.h"
#include "core/model.h"
#include "core/startup.h"
#include "support/openwindow.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

class TestDelete : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    void addGlossary(const QString& name, const QString& menuName, const QString& helpFile = QString()) {
        IniContent ini = GlossaryIni(name, menuName, name + QStringLiteral(" WORDS"));
        if (!helpFile.isEmpty()) ini.helpFile = helpFile;
        dir->write(ini.field1, IniFile(ini));
        dir->write(ini.dataFile, DataFile({name + QStringLiteral(" - A word of ") + name + u'.'}));
        dir->write(ini.backupFile, DataFile({name + QStringLiteral(" - The back-up.")}));
        dir->write(ini.helpFile, "Help.\r\n");
    }
    void start() {
        QVERIFY(OpenMainWindow(dir->path(), window));
        window->prepareMenus();
    }
    void open(int slot) {
        window->mnuBarGlosOpen[slot]->trigger();
        window->prepareMenus();
    }
    void expectYesNo(const QString& text, const QString& title, MsgIcon icon, MsgAnswer answer) {
        platform->expect(text, title, MsgButtons::YesNo, icon, answer, MsgAnswer::No);
    }
    static QStringList IniNames() {
        QStringList out;
        for (int i = 1; i < gGlossaries.size(); ++i) out << gGlossaries[i].iniFile;
        return out;
    }
    static NewGlossaryNames ZuluNames() {
        NewGlossaryNames n;
        n.identity = QStringLiteral("Zulu words");
        n.title = QStringLiteral("ZULU WORDS");
        n.dataFile = QStringLiteral("ZULU.TXT");
        n.helpFile = gDefaultHelpFile;
        n.iniFile = QStringLiteral("ZULU.INI");
        return n;
    }
    QStringList files() const {
        QStringList names = QDir(dir->path()).entryList(QDir::Files, QDir::Name);
        names.removeAll(QStringLiteral("LEXIVORN.LCK"));
        return names;
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TX$"));
        dir->write(QStringLiteral("LEXIHELP.TXT"), "The program's help.\r\n");
        dir->write(QStringLiteral("AUTHCRED.TXT"), "Credits.\r\n");
    }
    void cleanup() {
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    void deleteItemsFollowTheFiles() {
        addGlossary(QStringLiteral("OTHER"), QStringLiteral("Other words"));
        dir->remove(QStringLiteral("OTHER.TX$"));
        start();
        QVERIFY(window->mnuBarGlosDelete[1]->isVisible() && window->mnuBarGlosDelete[1]->isEnabled());
        QVERIFY(window->mnuBarGlosDelete[0]->isVisible());
        open(1);
        QVERIFY(window->mnuBarGlosDelete[1]->isVisible());
        QVERIFY(!window->mnuBarGlosDelete[0]->isVisible());
        QVERIFY(!window->mnuBarGlosDelete[0]->isEnabled());
    }

    void deletingTheBackupOnly_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes, yes") << int(MsgAnswer::Yes) << int(MsgAnswer::Yes) << true;
        QTest::newRow("yes, no") << int(MsgAnswer::Yes) << int(MsgAnswer::No) << false;
        QTest::newRow("no") << int(MsgAnswer::No) << -1 << false;
    }
    void deletingTheBackupOnly() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, deleted);
        start();
        expectYesNo("DELETE BACK-UP FILE " + dir->path() + "KORMATEX.TX$?",
                    "DELETE BACK-UP FOR TELECOMMUNICATIONS GLOSSARY", MsgIcon::Question, MsgAnswer(first));
        if (last >= 0)
            expectYesNo("LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILE?\r\n      Back-up - - KORMATEX.TX$",
                        "  TELECOMMUNICATIONS GLOSSARY", MsgIcon::Exclamation, MsgAnswer(last));
        window->mnuBarGlosDelete[0]->trigger();
        QCOMPARE(dir->exists(QStringLiteral("KORMATEX.TX$")), !deleted);
        QVERIFY(dir->exists(QStringLiteral("KORMATEX.TXT")));
        QCOMPARE(Lists().listTerms.count(), 6);
        QCOMPARE(platform->log.filter(QStringLiteral("beep")).size(), last >= 0 ? 2 : 1);
    }

    // The default glossary: the notice, its own ini and the program's help spared, slot 0
    // greyed, and the first other glossary opened.
    void deletingTheDefaultGlossary() {
        addGlossary(QStringLiteral("OTHER"), QStringLiteral("Other words"));
        start();
        SaveSettings();  // the default initialization file
        QVERIFY(dir->exists(QStringLiteral("KORMATEX.INI")));
        expectYesNo(
            "NOTICE - KORMATEX.TXT IS THE GLOSSARY FOR WHICH THIS WINDOWS' INTERFACE WAS WRITTEN.\r\n\r\n"
            "EVEN IF YOU DELETE KORMATEX.TXT, THIS INTERFACE CAN STILL BE USED TO PRESENT OTHER GLOSSARIES."
            "\r\n\r\nDELETE " +
                dir->path() + "KORMATEX.TXT FOR SURE?",
            "  DELETE TELECOMMUNICATIONS GLOSSARY ??", MsgIcon::Exclamation, MsgAnswer::Yes);
        expectYesNo(
            "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - KORMATEX.TXT\r\n"
            "      Back-up - - KORMATEX.TX$\r\n\r\nThe following default files will NOT be deleted:\r\n"
            "      Initializer - - KORMATEX.INI\r\n      Help file - - LEXIHELP.TXT",
            "  TELECOMMUNICATIONS GLOSSARY", MsgIcon::Exclamation, MsgAnswer::Yes);
        window->mnuBarGlosDelete[1]->trigger();
        QCOMPARE(files(), (QStringList{"AUTHCRED.TXT", "KORMATEX.INI", "LEXIHELP.TXT", "OTHER.HLP",
                                       "OTHER.INI", "OTHER.TX$", "OTHER.TXT"}));
        QCOMPARE(gGlossaries.size(), 2);
        QCOMPARE(gCurGlos, 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("  OTHER WORDS"));
        QVERIFY(!window->mnuBarGlosOpen[0]->isEnabled());
        QVERIFY(window->mnuBarGlosOpen[0]->isVisible());
        QVERIFY(!gDefaultDataExists);
        QVERIFY(!gRevisionsPending);
    }

    void deletingTheMiddleGlossary() {
        addGlossary(QStringLiteral("BRAVO"), QStringLiteral("Bravo words"));
        addGlossary(QStringLiteral("CHARLIE"), QStringLiteral("Charlie words"));
        addGlossary(QStringLiteral("DELTA"), QStringLiteral("Delta words"));
        start();
        QCOMPARE(gGlossaries.size(), 4);
        const int charlie = window->mnuBarGlosOpen[2]->text().contains(QStringLiteral("Charlie")) ? 2 : -1;
        QCOMPARE(charlie, 2);
        open(2);
        expectYesNo("DELETE GLOSSARY " + dir->path() + "CHARLIE.TXT FOR SURE?", "  DELETE CHARLIE WORDS ??",
                    MsgIcon::Question, MsgAnswer::Yes);
        expectYesNo(
            "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - CHARLIE.TXT\r\n"
            "      Back-up - - CHARLIE.TX$\r\n      Initializer - - CHARLIE.INI\r\n      Help file - - "
            "CHARLIE.HLP",
            "  CHARLIE WORDS", MsgIcon::Exclamation, MsgAnswer::Yes);
        window->mnuBarGlosDelete[1]->trigger();
        QVERIFY(!files().join(u' ').contains(QStringLiteral("CHARLIE")));
        QCOMPARE(gGlossaries.size(), 3);
        // DELTA moved down to slot 2 and is open.
        QCOMPARE(gCurGlos, 2);
        QCOMPARE(window->windowTitle(), QStringLiteral("  DELTA WORDS"));
        QCOMPARE(window->mnuBarGlosOpen[2]->text(), QStringLiteral("&2  Delta words"));
        QVERIFY(window->mnuBarGlosOpen[2]->isChecked());
        QVERIFY(!window->mnuBarGlosOpen[3]->isVisible());
    }

    // A help file another glossary uses stays, and so does the program's.
    void filesOfOtherGlossariesAreSpared() {
        addGlossary(QStringLiteral("BRAVO"), QStringLiteral("Bravo words"), QStringLiteral("SHARED.HLP"));
        addGlossary(QStringLiteral("CHARLIE"), QStringLiteral("Charlie words"), QStringLiteral("SHARED.HLP"));
        start();
        open(1);
        expectYesNo("DELETE GLOSSARY " + dir->path() + "BRAVO.TXT FOR SURE?", "  DELETE BRAVO WORDS ??",
                    MsgIcon::Question, MsgAnswer::Yes);
        expectYesNo(
            "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - BRAVO.TXT\r\n"
            "      Back-up - - BRAVO.TX$\r\n      Initializer - - BRAVO.INI\r\n\r\nThe following file, used "
            "by "
            "another glossary too, will NOT be deleted:\r\n      Help file - - SHARED.HLP",
            "  BRAVO WORDS", MsgIcon::Exclamation, MsgAnswer::Yes);
        window->mnuBarGlosDelete[1]->trigger();
        QVERIFY(dir->exists(QStringLiteral("SHARED.HLP")));
        QVERIFY(!dir->exists(QStringLiteral("BRAVO.TXT")));
    }

    // Two glossaries name one data file or back-up: deleting one of them keeps what the other
    // still reads, and the last chance names it among the files that stay.
    void filesAnotherGlossaryNamesAreSpared_data() {
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<QString>("backupFile");
        QTest::addColumn<QString>("lastChance");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("gone");
        QTest::newRow("data file")
            << "SHARED.TXT"
            << "BRAVO.TX$"
            << "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Back-up - - BRAVO.TX$\r\n"
               "      Initializer - - BRAVO.INI\r\n      Help file - - BRAVO.HLP\r\n\r\nThe following file, "
               "used by another glossary too, will NOT be deleted:\r\n      Glossary - - SHARED.TXT"
            << QStringList{"SHARED.TXT", "CHARLIE.INI"} << QStringList{"BRAVO.TX$", "BRAVO.INI", "BRAVO.HLP"};
        QTest::newRow("back-up")
            << "BRAVO.TXT"
            << "SHARED.TX$"
            << "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - BRAVO.TXT\r\n"
               "      Initializer - - BRAVO.INI\r\n      Help file - - BRAVO.HLP\r\n\r\nThe following file, "
               "used by another glossary too, will NOT be deleted:\r\n      Back-up - - SHARED.TX$"
            << QStringList{"SHARED.TX$", "CHARLIE.INI"} << QStringList{"BRAVO.TXT", "BRAVO.INI", "BRAVO.HLP"};
        QTest::newRow("data file and back-up")
            << "SHARED.TXT"
            << "SHARED.TX$"
            << "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Initializer - - BRAVO.INI\r\n"
               "      Help file - - BRAVO.HLP\r\n\r\nThe following files, used by another glossary too, "
               "will NOT be deleted:\r\n      Glossary - - SHARED.TXT\r\n      Back-up - - SHARED.TX$"
            << QStringList{"SHARED.TXT", "SHARED.TX$", "CHARLIE.INI"}
            << QStringList{"BRAVO.INI", "BRAVO.HLP"};
    }
    void filesAnotherGlossaryNamesAreSpared() {
        QFETCH(QString, dataFile);
        QFETCH(QString, backupFile);
        QFETCH(QString, lastChance);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, gone);
        addGlossary(QStringLiteral("BRAVO"), QStringLiteral("Bravo words"));
        addGlossary(QStringLiteral("CHARLIE"), QStringLiteral("Charlie words"));
        // BRAVO's files as the row names them; where it names BRAVO's own, CHARLIE names its
        // own, else both name the shared file.
        dir->write(dataFile, DataFile({QStringLiteral("SHARED - A word both glossaries read.")}));
        dir->write(backupFile, DataFile({QStringLiteral("SHARED - The back-up both keep.")}));
        for (const QString& name : {QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")}) {
            IniContent ini =
                GlossaryIni(name, name.left(1) + name.mid(1).toLower() + QStringLiteral(" words"),
                            name + QStringLiteral(" WORDS"));
            if (dataFile.startsWith(QStringLiteral("SHARED"))) ini.dataFile = dataFile;
            if (backupFile.startsWith(QStringLiteral("SHARED"))) ini.backupFile = backupFile;
            dir->write(ini.field1, IniFile(ini));
        }
        const QByteArray sharedData = dir->read(dataFile);
        const QByteArray sharedBackup = dir->read(backupFile);
        start();
        open(1);
        QCOMPARE(window->windowTitle(), QStringLiteral("  BRAVO WORDS"));
        expectYesNo("DELETE GLOSSARY " + dir->path() + dataFile + " FOR SURE?", "  DELETE BRAVO WORDS ??",
                    MsgIcon::Question, MsgAnswer::Yes);
        expectYesNo(lastChance, "  BRAVO WORDS", MsgIcon::Exclamation, MsgAnswer::Yes);
        window->mnuBarGlosDelete[1]->trigger();
        for (const QString& name : kept) QVERIFY2(dir->exists(name), qPrintable(name));
        for (const QString& name : gone) QVERIFY2(!dir->exists(name), qPrintable(name));
        if (kept.contains(dataFile)) QCOMPARE(dir->read(dataFile), sharedData);
        if (kept.contains(backupFile)) QCOMPARE(dir->read(backupFile), sharedBackup);
        // CHARLIE took BRAVO's place and reads its files.
        QCOMPARE(gGlossaries.size(), 2);
        QCOMPARE(gCurGlos, 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("  CHARLIE WORDS"));
        QCOMPARE(Lists().listTerms.count(), 1);
    }

    // Another glossary reads the default glossary's data file: deleting the default glossary
    // keeps the file, and its slot stays on offer.
    void defaultDataFileNamedByAnotherStays() {
        IniContent ini = GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                     QStringLiteral("OTHER WORDS"));
        ini.dataFile = gDefaultDataFile;
        dir->write(ini.field1, IniFile(ini));
        const QByteArray data = dir->read(gDefaultDataFile);
        start();
        expectYesNo(
            "NOTICE - KORMATEX.TXT IS THE GLOSSARY FOR WHICH THIS WINDOWS' INTERFACE WAS WRITTEN.\r\n\r\n"
            "EVEN IF YOU DELETE KORMATEX.TXT, THIS INTERFACE CAN STILL BE USED TO PRESENT OTHER GLOSSARIES."
            "\r\n\r\nDELETE " +
                dir->path() + "KORMATEX.TXT FOR SURE?",
            "  DELETE TELECOMMUNICATIONS GLOSSARY ??", MsgIcon::Exclamation, MsgAnswer::Yes);
        expectYesNo(
            "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILE?\r\n      Back-up - - KORMATEX.TX$\r\n\r\n"
            "The following default file will NOT be deleted:\r\n      Help file - - LEXIHELP.TXT\r\n\r\n"
            "The following file, used by another glossary too, will NOT be deleted:\r\n"
            "      Glossary - - KORMATEX.TXT",
            "  TELECOMMUNICATIONS GLOSSARY", MsgIcon::Exclamation, MsgAnswer::Yes);
        window->mnuBarGlosDelete[1]->trigger();
        QCOMPARE(dir->read(gDefaultDataFile), data);
        QVERIFY(!dir->exists(gDefaultBackupFile));
        QCOMPARE(gCurGlos, 1);
        QVERIFY(gDefaultDataExists);
        QVERIFY(window->mnuBarGlosOpen[0]->isEnabled());
        window->prepareMenus();
        QVERIFY(window->mnuBarGlosOpen[0]->isEnabled());
    }

    // Ten glossaries besides the default one are on disk, so the start left the last by name
    // out. Deleting one gives its slot to that one, as the next start will: the menu holds
    // what the next start finds, and a new glossary, which the next start would leave out, is
    // refused.
    void freedSlotGoesToTheGlossaryTheNextStartShows_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("title");
        QTest::newRow("the first") << 1 << 1 << "  GLOSB WORDS";
        QTest::newRow("the last") << 9 << 8 << "  GLOSH WORDS";
    }
    void freedSlotGoesToTheGlossaryTheNextStartShows() {
        QFETCH(int, slot);
        QFETCH(int, opened);
        QFETCH(QString, title);
        for (char c = 'A'; c <= 'J'; ++c)
            addGlossary(QStringLiteral("GLOS") + QChar(c), QStringLiteral("%1 words").arg(QChar(c)));
        start();
        QCOMPARE(gGlossaries.size(), 10);
        QCOMPARE(gGlossaries[9].iniFile, QStringLiteral("GLOSI.INI"));
        QVERIFY(!window->mnuBarGlosNew->isVisible());
        open(slot);
        const QString name = gGlossaries[slot].dataFile.left(5);
        expectYesNo("DELETE GLOSSARY " + dir->path() + name + ".TXT FOR SURE?",
                    "  DELETE " + name + " WORDS ??", MsgIcon::Question, MsgAnswer::Yes);
        expectYesNo("LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - " + name +
                        ".TXT\r\n      Back-up - - " + name + ".TX$\r\n      Initializer - - " + name +
                        ".INI\r\n      Help file - - " + name + ".HLP",
                    "  " + name + " WORDS", MsgIcon::Exclamation, MsgAnswer::Yes);
        window->mnuBarGlosDelete[1]->trigger();

        QCOMPARE(gGlossaries.size(), 10);
        QCOMPARE(gGlossaries[9].iniFile, QStringLiteral("GLOSJ.INI"));
        QCOMPARE(window->mnuBarGlosOpen[9]->text(), QStringLiteral("&9  J words"));
        QVERIFY(window->mnuBarGlosOpen[9]->isVisible() && window->mnuBarGlosOpen[9]->isEnabled());
        QVERIFY(!window->mnuBarGlosNew->isVisible());
        QCOMPARE(gCurGlos, opened);
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(window->mnuBarGlosOpen[opened]->isChecked());
        const QStringList known = IniNames();

        // Asked for all the same (the wizard checks before it writes): refused, nothing written.
        const QStringList before = files();
        platform->expect(QStringLiteral("The program already knows ten glossaries, as many as it can hold.  "
                                        "Delete one of them before creating another."),
                         QStringLiteral(" CREATE A GLOSSARY"), MsgButtons::Ok, MsgIcon::Stop);
        QVERIFY(!CreateGlossary(ZuluNames()));
        QCOMPARE(files(), before);

        SaveSettings();  // the program ends
        PrepareStart(dir->path(), QString());
        QCOMPARE(IniNames(), known);
    }

    // A new glossary made after a deletion is there at the next start, opened and ticked.
    void createdGlossaryIsThereAtTheNextStart() {
        for (char c = 'A'; c <= 'I'; ++c)
            addGlossary(QStringLiteral("GLOS") + QChar(c), QStringLiteral("%1 words").arg(QChar(c)));
        start();
        open(1);
        expectYesNo("DELETE GLOSSARY " + dir->path() + "GLOSA.TXT FOR SURE?", "  DELETE GLOSA WORDS ??",
                    MsgIcon::Question, MsgAnswer::Yes);
        expectYesNo(
            "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - GLOSA.TXT\r\n"
            "      Back-up - - GLOSA.TX$\r\n      Initializer - - GLOSA.INI\r\n      Help file - - "
            "GLOSA.HLP",
            "  GLOSA WORDS", MsgIcon::Exclamation, MsgAnswer::Yes);
        window->mnuBarGlosDelete[1]->trigger();
        QCOMPARE(gGlossaries.size(), 9);
        QVERIFY(window->mnuBarGlosNew->isVisible());
        QVERIFY(CreateGlossary(ZuluNames()));
        QCOMPARE(gCurGlos, 9);
        QStringList known = IniNames();
        known.sort();
        // The program ends, saving the settings.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->unloadWindow());
        window.reset();

        PrepareStart(dir->path(), QString());
        QStringList found = IniNames();
        found.sort();
        QCOMPARE(found, known);
        QCOMPARE(gGlossaries[gCurGlos].iniFile, QStringLiteral("ZULU.INI"));
    }

    // Nothing is left to open: the wizard comes up to create a glossary.
    void deletingTheLastGlossaryOpensTheWizard() {
        addGlossary(QStringLiteral("BRAVO"), QStringLiteral("Bravo words"));
        dir->remove(QStringLiteral("KORMATEX.TXT"));
        dir->remove(QStringLiteral("KORMATEX.TX$"));
        platform->expect(
            "KORMATEX.TXT not found.  Its backup file was not found.  Loading BRAVO.TXT instead.",
            "  APPLICATION LEXIVORN.EXE", MsgButtons::Ok, MsgIcon::Information);
        start();
        QCOMPARE(gCurGlos, 1);
        expectYesNo("DELETE GLOSSARY " + dir->path() + "BRAVO.TXT FOR SURE?", "  DELETE BRAVO WORDS ??",
                    MsgIcon::Question, MsgAnswer::Yes);
        expectYesNo(
            "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - BRAVO.TXT\r\n"
            "      Back-up - - BRAVO.TX$\r\n      Initializer - - BRAVO.INI\r\n      Help file - - BRAVO.HLP",
            "  BRAVO WORDS", MsgIcon::Exclamation, MsgAnswer::Yes);
        QString wizard;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                wizard = w->objectName();
                // Closed without Withdraw, which would end the program: there is no glossary.
                static_cast<QDialog*>(w)->done(0);
            }
        });
        window->mnuBarGlosDelete[1]->trigger();
        QCOMPARE(wizard, QStringLiteral("LexiNew"));
        QCOMPARE(gGlossaries.size(), 1);
        QCOMPARE(Lists().listTerms.count(), 0);
        QVERIFY(!gGlossaryLoaded);
    }

    void noAtEitherQuestionDeletesNothing_data() {
        QTest::addColumn<bool>("atLastChance");
        QTest::newRow("first question") << false;
        QTest::newRow("last chance") << true;
    }
    void noAtEitherQuestionDeletesNothing() {
        QFETCH(bool, atLastChance);
        addGlossary(QStringLiteral("BRAVO"), QStringLiteral("Bravo words"));
        start();
        open(1);
        const QStringList before = files();
        expectYesNo("DELETE GLOSSARY " + dir->path() + "BRAVO.TXT FOR SURE?", "  DELETE BRAVO WORDS ??",
                    MsgIcon::Question, atLastChance ? MsgAnswer::Yes : MsgAnswer::No);
        if (atLastChance)
            expectYesNo(
                "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - BRAVO.TXT\r\n"
                "      Back-up - - BRAVO.TX$\r\n      Initializer - - BRAVO.INI\r\n      Help file - - "
                "BRAVO.HLP",
                "  BRAVO WORDS", MsgIcon::Exclamation, MsgAnswer::No);
        window->mnuBarGlosDelete[1]->trigger();
        QCOMPARE(files(), before);
        QCOMPARE(gGlossaries.size(), 2);
        QCOMPARE(window->windowTitle(), QStringLiteral("  BRAVO WORDS"));
    }
};

QTEST_MAIN(TestDelete)
#include "tst_delete.moc"
