// The new-glossary wizard: the key filters (typing and pasting), entering and leaving the name
// boxes, the buttons, every refusal of Process with nothing written, Cancel at the last
// question, a creation through the window, the edit mode with the initialization file it
// writes, and Withdraw.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/state.h"
#include "management/lexinew.h"
#include "support/testenv.h"
#include "ui/look.h"

using namespace lexi;
using namespace lexitest;

namespace {

QStringList Listing(const ProgramDir& dir) {
    QStringList out;
    for (const QFileInfo& i :
         QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        out << i.fileName() + (i.isDir() ? QStringLiteral("/") : QString()) + u'=' +
                   QString::fromLatin1(i.isFile() ? dir.read(i.fileName()).toHex() : QByteArray());
    return out;
}

void Focus(QWidget* box, QEvent::Type type) {
    QFocusEvent e(type, Qt::TabFocusReason);
    QApplication::sendEvent(box, &e);
}

}  // namespace

class TestLexiNew : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreEnv> env;

    std::unique_ptr<LexiNew> open(int mode) {
        gK = mode;
        return std::make_unique<LexiNew>();
    }
    // The five boxes as leaving them leaves them.
    static void fill(LexiNew& w, const QString& identity, const QString& title, const QString& data,
                     const QString& help, const QString& ini) {
        const QStringList texts{identity, title, data, help, ini};
        for (int k = 0; k < 5; ++k) {
            w.txtBox[std::size_t(k)]->setMaxLength(50);
            w.txtBox[std::size_t(k)]->setText(texts[k]);
        }
    }

private Q_SLOTS:
    void initTestCase() { ui::InstallFontSubstitutes(); }
    void init() {
        env = std::make_unique<CoreEnv>();
        // The default glossary is open, with its data file and the shared help file.
        gGlossaries = {DefaultEntry()};
        gGlossaries[0].Current = true;
        gCurGlos = 0;
        gPrefs[0] = gDefaultPrefs;
        env->dir.write(gDefaultDataFile, DataFile({QStringLiteral("ALPHA - first")}));
        env->dir.write(gDefaultHelpFile, "shared help\r\n");
        gDefaultDataExists = true;
    }
    void cleanup() {
        env->finish();
        env.reset();
    }

    void keyFilters_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("paste");  // 0 typed, 1 the paste keys, 2 the context menu
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("beeped");
        QTest::newRow("identity takes every key") << 0 << "Lumber jack." << 0 << "Lumber jack." << false;
        QTest::newRow("title: capitals, full stop kept") << 1 << "lumber.jack" << 0 << "LUMBER.JACK" << false;
        QTest::newRow("data: full stop dropped") << 2 << "lumber.jk" << 0 << "LUMBERJK" << true;
        QTest::newRow("data: limit 8") << 2 << "lumberjacks" << 0 << "LUMBERJA" << false;
        QTest::newRow("help: full stop kept") << 3 << "own.hlp" << 0 << "OWN.HLP" << false;
        QTest::newRow("initializer: full stop dropped") << 4 << "ab.c" << 0 << "ABC" << true;
        QTest::newRow("paste into data") << 2 << "lum.ber" << 1 << "LUMBER" << true;
        QTest::newRow("paste into help") << 3 << "own.hlp" << 1 << "OWN.HLP" << false;
        QTest::newRow("context menu paste into initializer") << 4 << "ab.c" << 2 << "ABC" << true;
        QTest::newRow("paste into identity") << 0 << "Lum.ber" << 1 << "Lum.ber" << false;
    }
    void keyFilters() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(int, paste);
        QFETCH(QString, shown);
        QFETCH(bool, beeped);
        auto w = open(0);
        QLineEdit* b = w->txtBox[std::size_t(box)];
        b->clear();
        if (paste == 1) {
            QGuiApplication::clipboard()->setText(typed);
            QTest::keySequence(b, QKeySequence::Paste);
        } else if (paste == 2) {
            QGuiApplication::clipboard()->setText(typed);
            std::unique_ptr<QMenu> menu(w->createContextMenu(box));
            QAction* item = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            QVERIFY(item && item->isEnabled());
            item->trigger();
        } else {
            QTest::keyClicks(b, typed);
        }
        QCOMPARE(b->text(), shown);
        QCOMPARE(env->platform.beeps > 0, beeped);
    }

    void leavingAndEnteringTheFileBoxes() {
        auto w = open(0);
        QLineEdit* data = w->txtBox[2];
        QLineEdit* ini = w->txtBox[4];
        QTest::keyClicks(data, QStringLiteral("lumberjk"));
        QCOMPARE(data->text(), QStringLiteral("LUMBERJK"));
        Focus(data, QEvent::FocusOut);
        QCOMPARE(data->text(), QStringLiteral("LUMBERJK.TXT"));
        QCOMPARE(ini->text(), QStringLiteral("LUMBERJK.INI"));
        Focus(data, QEvent::FocusIn);
        QCOMPARE(data->text(), QStringLiteral("LUMBERJK"));
        QCOMPARE(data->maxLength(), 8);
        // A filled initializer is not replaced.
        Focus(ini, QEvent::FocusIn);
        ini->setText(QStringLiteral("WOODS"));
        Focus(ini, QEvent::FocusOut);
        data->setText(QStringLiteral("TIMBER"));
        Focus(data, QEvent::FocusOut);
        QCOMPARE(data->text(), QStringLiteral("TIMBER.TXT"));
        QCOMPARE(ini->text(), QStringLiteral("WOODS.INI"));
        // The other boxes are trimmed, and upper-cased except the identity.
        w->txtBox[0]->setText(QStringLiteral("  Lumber jack "));
        Focus(w->txtBox[0], QEvent::FocusOut);
        QCOMPARE(w->txtBox[0]->text(), QStringLiteral("Lumber jack"));
        w->txtBox[1]->setText(QStringLiteral(" timber terms "));
        Focus(w->txtBox[1], QEvent::FocusOut);
        QCOMPARE(w->txtBox[1]->text(), QStringLiteral("TIMBER TERMS"));
    }

    void buttonsFollowTheBoxes() {
        auto w = open(0);
        w->ButtonsOnOff();
        QVERIFY(!w->cmdProcess->isEnabled());
        QVERIFY(!w->cmdDefault->isEnabled());
        // Credits alone are no change of a name box.
        w->txtCredits->setPlainText(QStringLiteral("Paul"));
        w->ButtonsOnOff();
        QVERIFY(!w->cmdDefault->isEnabled());
        w->txtBox[0]->setText(QStringLiteral("Lumberjack Jargon"));
        w->ButtonsOnOff();
        QVERIFY(w->cmdDefault->isEnabled());
        QVERIFY(!w->cmdProcess->isEnabled());
        w->txtBox[2]->setText(QStringLiteral("LUMBERJK"));
        w->ButtonsOnOff();
        QVERIFY(w->cmdProcess->isEnabled());
        w->RestoreDefaults();
        QCOMPARE(w->txtBox[0]->text(), QString());
        QCOMPARE(w->txtBox[1]->text(), QStringLiteral("GLOSSARY"));
        QCOMPARE(w->txtBox[2]->text(), QString());
        QCOMPARE(w->txtBox[3]->text(), gDefaultHelpFile);
        QCOMPARE(w->txtCredits->toPlainText(), QString());
        w->ButtonsOnOff();
        QVERIFY(!w->cmdDefault->isEnabled());
        QVERIFY(!w->cmdProcess->isEnabled());
    }

    void instructionsFollowTheHelpFile_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("paragraph");
        const QString create =
            "HELP FILENAME - A filename for a help file.  If not changed, or left blank, the default help "
            "file, "
            "LEXIHELP.TXT, will be used.  If you enter a new help filename, you will have to write the file "
            "yourself.  It has to be a plain text file.  Leave as is, leave blank or enter up to 12 "
            "characters, "
            "including dot and extension.";
        QTest::newRow("create") << false << "LEXIHELP.TXT" << create;
        QTest::newRow("edit, default help") << true << "LEXIHELP.TXT" << create;
        QTest::newRow("edit, no help")
            << true << ""
            << "HELP FILENAME - A filename for a help file.  If left blank, the default help file, "
               "LEXIHELP.TXT, "
               "will be used.  If you enter a new help filename, you will have to write the file yourself.  "
               "It "
               "has to be a plain text file.  Leave blank or enter up to 12 characters, including dot and "
               "extension.";
        QTest::newRow("edit, own help")
            << true << "OWN.HLP"
            << "HELP FILENAME - A filename for a help file.  Leave as is to use the current file.  Leave "
               "blank "
               "to use LEXIHELP.TXT, the default help file.  If you abandon the current file, it will NOT be "
               "erased!";
    }
    void instructionsFollowTheHelpFile() {
        QFETCH(bool, edit);
        QFETCH(QString, help);
        QFETCH(QString, paragraph);
        const QString text = LexiNew::InstructionsText(edit, help);
        const QStringList paragraphs = text.split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(paragraphs.value(0), QStringLiteral("INSTRUCTIONS:"));
        QCOMPARE(paragraphs.value(4), paragraph);
        QCOMPARE(paragraphs.value(3),
                 edit ? QStringLiteral("DATA FILENAME - Cannot be changed.")
                      : QStringLiteral("DATA FILENAME - A unique filename for the new "
                                       "glossary.  Enter up to 8 characters.  Extension .TXT "
                                       "will be added automatically."));
        QVERIFY(text.endsWith(QStringLiteral("\r\n\r\nThe end.")));
    }

    // Every refusal names its reason, keeps the window open and writes nothing; Cancel at the
    // last question closes it and writes nothing.
    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        const auto names = [](QString id, QString title, QString data, QString help, QString ini) {
            return QStringList{id, title, data, help, ini};
        };
        const QStringList good =
            names("Lumberjack Jargon", "GLOSSARY", "LUMBERJK.TXT", "LEXIHELP.TXT", "LUMBERJK.INI");
        const auto with = [&good](int k, const QString& v) {
            QStringList b = good;
            b[k] = v;
            return b;
        };
        const int ok = int(MsgButtons::Ok), yesNo = int(MsgButtons::YesNo),
                  okCancel = int(MsgButtons::OkCancel);
        const int aOk = int(MsgAnswer::Ok), aNo = int(MsgAnswer::No), aCancel = int(MsgAnswer::Cancel);
        const QString inUse =
            "Filename %1 is already used by glossary '%2'.  Please supply a unique filename.";

        QTest::newRow("identity in other letter case")
            << "" << with(0, "TELCOM GLOSSARY")
            << "Identifier 'TELCOM GLOSSARY' is already in use. Please try again."
            << " DUPLICATE MENU IDENTIFIER" << ok << aOk << false;
        QTest::newRow("default title, No")
            << "" << with(1, "TELECOMMUNICATIONS GLOSSARY")
            << "Is TELECOMMUNICATIONS GLOSSARY a satisfactory title for the new glossary?."
            << " TITLE" << yesNo << aNo << false;
        QTest::newRow("data named as the default help")
            << "" << with(2, "LEXIHELP.TXT")
            << "THE DATA FILENAME MUST NOT BE THE SAME AS THE DEFAULT HELPFILE NAME!"
            << " CREATE A GLOSSARY" << ok << aOk << false;
        QTest::newRow("data name invalid")
            << "" << with(2, "1LUMBER.TXT") << "Filename '1LUMBER.TXT' is invalid."
            << " INVALID DATA FILENAME" << ok << aOk << false;
        QTest::newRow("data file exists")
            << "data on disk" << good << "Data file LUMBERJK.TXT exists! Please supply a uniqie filename."
            << " DATA FILENAME" << ok << aOk << false;
        QTest::newRow("data file of a glossary, not on disk")
            << "old jargon" << with(2, "OLDJARG.TXT") << inUse.arg("OLDJARG.TXT", "Old jargon")
            << " DATA FILENAME" << ok << aOk << false;
        QTest::newRow("default data file name, not on disk")
            << "no default data" << with(2, "KORMATEX.TXT") << inUse.arg("KORMATEX.TXT", "Telcom glossary")
            << " DATA FILENAME" << ok << aOk << false;
        QTest::newRow("back-up name taken")
            << "backup on disk" << good
            << "Backup file LUMBERJK.TX$ exists! Please supply a unique data filename."
            << " DATA FILENAME" << ok << aOk << false;
        QTest::newRow("help named as the data file")
            << "" << with(3, "LUMBERJK.TXT") << "THE HELP FILENAME MUST NOT BE THE SAME AS THE DATA FILENAME!"
            << " CREATE A GLOSSARY" << ok << aOk << false;
        QTest::newRow("help named as the initializer still to be derived")
            << "" << names("Lumberjack Jargon", "GLOSSARY", "LUMBERJK.TXT", "LUMBERJK.INI", "")
            << "THE HELP FILENAME MUST NOT BE THE SAME AS THE INITIALIZER FILENAME!"
            << " CREATE A GLOSSARY" << ok << aOk << false;
        QTest::newRow("help named as the back-up")
            << "" << with(3, "LUMBERJK.TX$")
            << "THE HELP FILENAME MUST NOT BE THE SAME AS THE BACKUP FILENAME!"
            << " CREATE A GLOSSARY" << ok << aOk << false;
        QTest::newRow("help name invalid")
            << "" << with(3, "MY HELP.TXT") << "Filename 'MY HELP.TXT' is invalid."
            << " INVALID HELP FILENAME" << ok << aOk << false;
        QTest::newRow("own help file exists")
            << "help on disk" << with(3, "OWN.HLP")
            << "Help file OWN.HLP exists! Either supply a uniqie filename or accept the default help file."
            << " HELP FILENAME" << ok << aOk << false;
        QTest::newRow("help file of a glossary, not on disk")
            << "old jargon" << with(3, "OLDJARG.HLP") << inUse.arg("OLDJARG.HLP", "Old jargon")
            << " HELP FILENAME" << ok << aOk << false;
        QTest::newRow("default help missing, No")
            << "no default help" << good
            << "Something is wrong. Default help file LEXIHELP.TXT not found! Continue anyway?"
            << " HELP FILENAME" << yesNo << aNo << false;
        QTest::newRow("initializer invalid")
            << "" << with(4, "9LUMBER.INI") << "Filename '9LUMBER.INI' is invalid."
            << " INVALID INITIALIZATION FILENAME" << ok << aOk << false;
        QTest::newRow("initializer exists")
            << "ini on disk" << good
            << "Initialization file LUMBERJK.INI exists! Please supply a uniqie filename."
            << " INITIALIZATION FILENAME" << ok << aOk << false;
        QTest::newRow("initializer of a glossary, not on disk")
            << "old jargon" << with(4, "OLDJARG.INI") << inUse.arg("OLDJARG.INI", "Old jargon")
            << " INITIALIZATION FILENAME" << ok << aOk << false;
        QTest::newRow("ten glossaries")
            << "ten" << good
            << "The program already knows ten glossaries, as many as it can hold.  Delete one of them before "
               "creating another."
            << " CREATE A GLOSSARY" << ok << aOk << false;
        QTest::newRow("Cancel at the last question")
            << "" << good << "Create new glossary 'Lumberjack Jargon' for sure?"
            << " GLOSSARY LUMBERJACK JARGON" << okCancel << aCancel << true;
    }
    void refusalsWriteNothing() {
        QFETCH(QString, situation);
        QFETCH(QStringList, boxes);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        if (situation == "data on disk") env->dir.write("LUMBERJK.TXT", "x");
        if (situation == "backup on disk") env->dir.write("LUMBERJK.TX$", "x");
        if (situation == "help on disk") env->dir.write("OWN.HLP", "x");
        if (situation == "ini on disk") env->dir.write("LUMBERJK.INI", "x");
        if (situation == "no default help") env->dir.remove(gDefaultHelpFile);
        if (situation == "no default data") env->dir.remove(gDefaultDataFile);
        if (situation == "old jargon") gGlossaries << OldJargonEntry();
        if (situation == "ten")
            for (int i = 1; i < kMaxGlossaries; ++i) {
                GlossaryEntry e;
                e.MenuName = QStringLiteral("G%1").arg(i);
                gGlossaries << e;
            }
        const QStringList before = Listing(env->dir);
        const auto entries = gGlossaries.size();

        auto w = open(0);
        w->show();
        fill(*w, boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]);
        const auto icon = buttons == int(MsgButtons::Ok) ? MsgIcon::Stop : MsgIcon::Question;
        std::optional<MsgAnswer> def;
        if (buttons == int(MsgButtons::YesNo)) def = MsgAnswer::No;
        env->platform.expect(text, title, MsgButtons(buttons), icon, MsgAnswer(answer), def);
        w->ProcessPressed();

        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries.size(), entries);
        QCOMPARE(env->window.prepareToReplaceCalls, 0);
        QCOMPARE(gCurGlos, 0);
    }

    // Enter in the data box: its extension comes before the checks, and the initializer is
    // derived from it.
    void createThroughTheWindow_data() {
        QTest::addColumn<bool>("ownHelp");
        QTest::newRow("shared help file") << false;
        QTest::newRow("own help file") << true;
    }
    void createThroughTheWindow() {
        QFETCH(bool, ownHelp);
        auto w = open(0);
        w->show();
        w->txtBox[0]->setText(QStringLiteral("Lumberjack Jargon"));
        w->txtBox[1]->clear();
        QTest::keyClicks(w->txtBox[1], QStringLiteral("lumberjack glossary"));
        if (ownHelp) {
            w->txtBox[3]->clear();
            QTest::keyClicks(w->txtBox[3], QStringLiteral("lumberjk.hlp"));
        }
        w->txtCredits->setPlainText(QStringLiteral("Paul Bunyan\nBlue Ox Camp"));
        w->txtBox[2]->setFocus();
        QTest::keyClicks(w->txtBox[2], QStringLiteral("lumberjk"));
        QCOMPARE(w->txtBox[4]->text(), QString());
        env->platform.expect(QStringLiteral("Create new glossary 'Lumberjack Jargon' for sure?"),
                             QStringLiteral(" GLOSSARY LUMBERJACK JARGON"), MsgButtons::OkCancel,
                             MsgIcon::Question, MsgAnswer::Ok);
        w->ProcessPressed();

        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.TXT")), Fixture(QStringLiteral("new_starter.txt")));
        IniContent c;
        c.field1 = QStringLiteral("LUMBERJK.INI");
        c.dataFile = QStringLiteral("LUMBERJK.TXT");
        c.menuName = QStringLiteral("Lumberjack Jargon");
        c.title = QStringLiteral("LUMBERJACK GLOSSARY");
        c.helpFile = ownHelp ? QStringLiteral("LUMBERJK.HLP") : gDefaultHelpFile;
        c.creditsText = QStringLiteral("Paul Bunyan\r\nBlue Ox Camp");
        c.publisher = gPublisherLine;
        c.position = -1;
        QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.INI")), IniFile(c));
        QCOMPARE(env->dir.exists(QStringLiteral("LUMBERJK.HLP")), ownHelp);
        if (ownHelp)
            QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.HLP")), Fixture(QStringLiteral("new_help.txt")));
        QCOMPARE(env->dir.read(gDefaultHelpFile), QByteArray("shared help\r\n"));
        QCOMPARE(gCurGlos, 1);
        QCOMPARE(env->window.prepareToReplaceCalls, 1);
        QVERIFY(!gCreateFirst);
    }

    // The edit mode rewrites the open glossary's initialization file; the default glossary's is
    // always KORMATEX.INI, whatever stale name its entry carries, and that other file is left.
    void editRewritesTheInitializationFile_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("another glossary") << 1;
        QTest::newRow("the default glossary") << 0;
    }
    void editRewritesTheInitializationFile() {
        QFETCH(int, index);
        gGlossaries << OldJargonEntry();
        gGlossaries[0].IniFile = QStringLiteral("GONE.INI");
        env->dir.write(QStringLiteral("GONE.INI"), "not ours");
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        for (GlossaryEntry& e : gGlossaries) e.Current = false;
        gGlossaries[index].Current = true;
        gCurGlos = index;
        const GlossaryEntry before = gGlossaries[index];

        auto w = open(-1);
        QCOMPARE(w->windowTitle(), QStringLiteral("  ") + before.Title);
        QCOMPARE(w->txtBox[4]->text(), index == 0 ? gDefaultIniFile : QStringLiteral("OLDJARG.INI"));
        QVERIFY(!w->txtBox[2]->isEnabled());
        w->txtBox[0]->setText(QStringLiteral("Renamed"));
        w->txtCredits->setPlainText(QStringLiteral("New credits"));
        if (index == 0)
            env->platform.expect(
                QStringLiteral("Is TELECOMMUNICATIONS GLOSSARY a satisfactory title for this "
                               "glossary?."),
                QStringLiteral(" TITLE"), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes,
                MsgAnswer::No);
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING ") + before.Title,
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        w->ProcessPressed();

        QCOMPARE(w->result(), int(QDialog::Accepted));
        IniContent c;
        c.field1 = index == 0 ? gDefaultIniFile : QStringLiteral("OLDJARG.INI");
        c.dataFile = before.DataFile;
        c.menuName = QStringLiteral("Renamed");
        c.backupFile = before.BackupFile;
        c.title = before.Title;
        c.prefs = before.Prefs;
        c.helpFile = before.HelpFile;
        c.creditsFile = before.CreditsFile;
        c.creditsText = QStringLiteral("New credits");
        c.publisher = gPublisherLine;
        c.bookmarks = before.Bookmarks;
        c.position = before.Position;
        QCOMPARE(env->dir.read(c.field1), IniFile(c));
        QCOMPARE(env->dir.read(QStringLiteral("GONE.INI")), QByteArray("not ours"));
        QCOMPARE(env->window.caption, QStringLiteral("   ") + before.Title);
        QCOMPARE(env->window.glossarySlots[std::size_t(index)].caption,
                 QStringLiteral("&%1 Renamed").arg(index));
        QVERIFY(env->window.aboutMenuVisible.value_or(false));
    }

    void editWithoutChangeOrCancelledWritesNothing_data() {
        QTest::addColumn<bool>("change");
        QTest::newRow("no change") << false;
        QTest::newRow("Cancel at Save changes") << true;
    }
    void editWithoutChangeOrCancelledWritesNothing() {
        QFETCH(bool, change);
        gGlossaries << OldJargonEntry();
        gGlossaries[0].Current = false;
        gGlossaries[1].Current = true;
        gCurGlos = 1;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        const QStringList before = Listing(env->dir);
        auto w = open(-1);
        w->show();
        if (change) {
            w->txtBox[0]->setText(QStringLiteral("Renamed"));
            env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                                 MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Cancel);
        }
        w->ProcessPressed();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries[1].MenuName, QStringLiteral("Old jargon"));
    }

    // The initialization file cannot be written: the old one stays, the entry keeps its texts
    // and the window stays open for another try.
    void editThatCannotWriteKeepsEverything() {
        gGlossaries << OldJargonEntry();
        gGlossaries[0].Current = false;
        gGlossaries[1].Current = true;
        gCurGlos = 1;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        env->dir.makeSubdirectory(QStringLiteral("OLDJARG.INI"));
        const QStringList before = Listing(env->dir);
        auto w = open(-1);
        w->show();
        w->txtBox[0]->setText(QStringLiteral("Renamed"));
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        env->platform.expect(QStringLiteral("Unable to write file ") + env->dir.path() +
                                 QStringLiteral("OLDJARG.INI.  Its previous contents are kept."),
                             QStringLiteral(" FILE WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
        w->ProcessPressed();
        QVERIFY(w->isVisible());
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries[1].MenuName, QStringLiteral("Old jargon"));
        QVERIFY(env->window.captions.isEmpty());
    }

    // Esc on the wizard's questions chooses nothing: No would empty the title box or put the
    // old help file back, Esc goes back to the box as it was typed, and nothing is written.
    void escOnAQuestionGoesBackToTheBox_data() {
        QTest::addColumn<QString>("question");  // title (creating), title (editing), help (editing)
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("default title, creating") << "title, creating" << 1 << "TELECOMMUNICATIONS GLOSSARY";
        QTest::newRow("default title, editing") << "title, editing" << 1 << "TELECOMMUNICATIONS GLOSSARY";
        QTest::newRow("a help file of its own, editing") << "help, editing" << 3 << "NEWHELP.TXT";
    }
    void escOnAQuestionGoesBackToTheBox() {
        QFETCH(QString, question);
        QFETCH(int, box);
        QFETCH(QString, typed);
        const bool creating = question == QLatin1String("title, creating");
        if (!creating) {
            gGlossaries << OldJargonEntry();
            gGlossaries[0].Current = false;
            gGlossaries[1].Current = true;
            gCurGlos = 1;
            env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        }
        const QVector<GlossaryEntry> entries = gGlossaries;
        const QStringList before = Listing(env->dir);
        auto w = open(creating ? 0 : -1);
        w->show();
        if (creating)
            fill(*w, QStringLiteral("Lumberjack Jargon"), typed, QStringLiteral("LUMBERJK.TXT"),
                 QStringLiteral("LEXIHELP.TXT"), QStringLiteral("LUMBERJK.INI"));
        else
            w->txtBox[std::size_t(box)]->setText(typed);
        if (question.startsWith(QLatin1String("title")))
            env->platform.expectEscape(
                QStringLiteral("Is TELECOMMUNICATIONS GLOSSARY a satisfactory title for ") +
                    (creating ? QStringLiteral("the new") : QStringLiteral("this")) +
                    QStringLiteral(" glossary?."),
                QStringLiteral(" TITLE"), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No);
        else
            env->platform.expectEscape(
                QStringLiteral("You must do one of two things:\r\n          A) Stick with OLDJARG.HLP, "
                               "the current assignment\r\n      or B) assign the default help file, "
                               "LEXIHELP.TXT.\r\n\r\nASSIGN DEFAULT HELP FILE LEXIHELP.TXT?"),
                QStringLiteral("  EDITING OLD JARGON"), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No);
        w->ProcessPressed();
        env->platform.verifyDone();
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtBox[std::size_t(box)]->text(), typed);
        QCOMPARE(w->focusWidget(), w->txtBox[std::size_t(box)]);
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries.size(), entries.size());
        QCOMPARE(gGlossaries.last().MenuName, entries.last().MenuName);
        QCOMPARE(gGlossaries.last().HelpFile, entries.last().HelpFile);
        QCOMPARE(env->window.prepareToReplaceCalls, 0);
    }

    // A new help file of its own cannot be assigned in edit mode: No keeps the current one,
    // which is not rewritten.
    void editKeepsTheCurrentHelpFile() {
        gGlossaries << OldJargonEntry();
        gGlossaries[0].Current = false;
        gGlossaries[1].Current = true;
        gCurGlos = 1;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        auto w = open(-1);
        w->txtBox[0]->setText(QStringLiteral("Renamed"));
        w->txtBox[3]->setText(QStringLiteral("NEWHELP.TXT"));
        env->platform.expect(
            QStringLiteral("You must do one of two things:\r\n          A) Stick with OLDJARG.HLP, "
                           "the current assignment\r\n      or B) assign the default help file, "
                           "LEXIHELP.TXT.\r\n\r\nASSIGN DEFAULT HELP FILE LEXIHELP.TXT?"),
            QStringLiteral("  EDITING OLD JARGON"), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No,
            MsgAnswer::No);
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        w->ProcessPressed();
        QCOMPARE(w->txtBox[3]->text(), QStringLiteral("OLDJARG.HLP"));
        QCOMPARE(gGlossaries[1].HelpFile, QStringLiteral("OLDJARG.HLP"));
        QCOMPARE(gGlossaries[1].MenuName, QStringLiteral("Renamed"));
        QCOMPARE(env->dir.read(QStringLiteral("OLDJARG.HLP")), QByteArray("own help"));
        QVERIFY(!env->dir.exists(QStringLiteral("NEWHELP.TXT")));
    }

    void withdraw_data() {
        QTest::addColumn<bool>("createFirst");
        QTest::addColumn<bool>("defaultDataExists");
        QTest::addColumn<bool>("otherGlossary");
        QTest::addColumn<bool>("ends");
        QTest::newRow("a glossary to go back to") << false << true << false << false;
        QTest::newRow("asked at start to create one") << true << true << true << true;
        QTest::newRow("only the default glossary, no data file") << false << false << false << true;
        QTest::newRow("another glossary, no default data file") << false << false << true << false;
    }
    void withdraw() {
        QFETCH(bool, createFirst);
        QFETCH(bool, defaultDataExists);
        QFETCH(bool, otherGlossary);
        QFETCH(bool, ends);
        gCreateFirst = createFirst;
        gDefaultDataExists = defaultDataExists;
        if (otherGlossary) gGlossaries << OldJargonEntry();
        auto w = open(0);
        w->show();
        bool ended = false;
        try {
            w->WithdrawPressed();
        } catch (const ProgramEnded&) {
            ended = true;
        }
        QCOMPARE(ended, ends);
        if (!ends) QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestLexiNew)
#include "tst_lexinew.moc"
