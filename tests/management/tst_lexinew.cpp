// The new-glossary wizard: the key filters (typing and pasting), entering and leaving the name
// boxes, the buttons, every refusal of Process with nothing written, Cancel at the last
// question, a creation through the window, the edit mode with the initialization file it
// writes, and Withdraw.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/glossarytext.h"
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

// A message box as the program shows one: a real modal window takes the focus from the
// wizard for a moment, and gives it back when it closes. The answers are the scripted ones.
class ModalBoxPlatform : public Platform {
public:
    explicit ModalBoxPlatform(ScriptedPlatform& script) : mScript(script) {}
    MsgAnswer messageBox(const MessageRequest& request) override {
        QWidget* before = QApplication::activeWindow();
        QDialog box(before);
        box.setWindowTitle(request.title);
        QTimer::singleShot(0, &box, [&box] {
            if (!QTest::qWaitForWindowActive(&box))
                QTest::qFail("the box never became active", __FILE__, __LINE__);
            box.accept();
        });
        box.exec();
        if (before) {
            before->activateWindow();
            // The focus is back in the window before the program goes on.
            if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000))
                QTest::qFail("the focus never came back", __FILE__, __LINE__);
        }
        return mScript.messageBox(request);
    }
    void beep() override { mScript.beep(); }
    void setBusyPointer(bool busy) override { mScript.setBusyPointer(busy); }
    void processEvents() override { mScript.processEvents(); }
    [[noreturn]] void endProgram() override {
        mScript.endProgram();
        throw ProgramEnded{};
    }

private:
    ScriptedPlatform& mScript;
};

const QString kOutsideSet = QStringLiteral(
    "The glossary's files are written in the Windows-1252 character set, which cannot hold this "
    "character; it would be saved as a question mark.  Use characters of the set instead.  Or tick "
    "Unicode (UTF-8), and the new glossary's files hold every character.");

}  // namespace

class TestLexiNew : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreEnv> env;

    std::unique_ptr<LexiNew> open(WizardMode mode) { return std::make_unique<LexiNew>(mode); }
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
        gGlossaries[0].current = true;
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
        auto w = open(WizardMode::Create);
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

    // Text enters a box only through its rules, whatever the modifiers: a key held with Alt,
    // Ctrl or Super (Meta) types nothing into any box, also where no enabled access key takes
    // it (Process is disabled while the boxes are empty, and no control has Alt+4 or Alt+x).
    void keysWithModifiersTypeNothing_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");  // the box after "q" and the key
        const int alt = int(Qt::AltModifier), meta = int(Qt::MetaModifier), ctrl = int(Qt::ControlModifier);
        const struct {
            const char* name;
            int key, modifiers;
        } keys[] = {
            {"Super+c", Qt::Key_C, meta},
            {"Super+braceleft", Qt::Key_BraceLeft, meta},
            {"Alt+4", Qt::Key_4, alt},
            {"Alt+p of the disabled Process", Qt::Key_P, alt},
            {"Alt+x of no control", Qt::Key_X, alt},
            {"Ctrl+Super+c", Qt::Key_C, ctrl + meta},
        };
        const struct {
            const char* name;
            int box;
            const char* shown;
        } boxes[] = {
            {"identity", 0, "q"}, {"title", 1, "Q"},       {"data", 2, "Q"},
            {"help", 3, "Q"},     {"initializer", 4, "Q"}, {"credits", 5, "q"},
        };
        for (const auto& b : boxes)
            for (const auto& k : keys)
                QTest::addRow("%s, %s", b.name, k.name)
                    << b.box << k.key << k.modifiers << QString::fromLatin1(b.shown);
    }
    void keysWithModifiersTypeNothing() {
        QFETCH(int, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        gGlossaryLoaded = true;
        auto w = open(WizardMode::Create);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* b = box == 5 ? static_cast<QWidget*>(w->txtCredits) : w->txtBox[std::size_t(box)];
        b->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), b);
        if (box == 5)
            w->txtCredits->clear();
        else
            w->txtBox[std::size_t(box)]->clear();
        QTest::keyClick(b, Qt::Key_Q);
        auto texts = [&w] {
            QStringList t;
            for (int k = 0; k < 5; ++k) t << w->txtBox[std::size_t(k)]->text();
            return t << w->creditsText();
        };
        QCOMPARE(texts()[box], shown);
        QVERIFY(!w->cmdProcess->isEnabled());
        const QStringList before = texts();
        QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(texts(), before);
        QCOMPARE(env->platform.beeps, 0);
        QVERIFY(w->isVisible());
    }

    // The keys the boxes and the window act on themselves still do so in every box.
    void commandKeysStillAct_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");  // the box after "qr" and the keys
        const struct {
            const char* name;
            int box;
            bool capitals;
        } boxes[] = {
            {"identity", 0, false}, {"title", 1, true},       {"data", 2, true},
            {"help", 3, true},      {"initializer", 4, true}, {"credits", 5, false},
        };
        for (const auto& b : boxes) {
            auto shown = [&b](const char* t) {
                const QString s = QString::fromLatin1(t);
                return b.capitals ? s.toUpper() : s;
            };
            QTest::addRow("%s, Ctrl+A selects all", b.name) << b.box << "Ctrl+A" << shown("x");
            QTest::addRow("%s, Backspace deletes", b.name) << b.box << "Backspace" << shown("q");
            QTest::addRow("%s, Left moves the caret", b.name) << b.box << "Left" << shown("qxr");
            QTest::addRow("%s, Esc withdraws", b.name) << b.box << "Esc" << shown("qr");
            QTest::addRow("%s, Alt+w presses Withdraw", b.name) << b.box << "Alt+W" << shown("qr");
        }
    }
    void commandKeysStillAct() {
        QFETCH(int, box);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        gGlossaryLoaded = true;
        auto w = open(WizardMode::Create);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* b = box == 5 ? static_cast<QWidget*>(w->txtCredits) : w->txtBox[std::size_t(box)];
        b->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), b);
        if (box == 5)
            w->txtCredits->clear();
        else
            w->txtBox[std::size_t(box)]->clear();
        QTest::keyClicks(b, QStringLiteral("qr"));
        if (keys == "Ctrl+A") {
            QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(b, Qt::Key_X);
        } else if (keys == "Backspace") {
            QTest::keyClick(b, Qt::Key_Backspace);
        } else if (keys == "Left") {
            QTest::keyClick(b, Qt::Key_Left);
            QTest::keyClick(b, Qt::Key_X);
        } else if (keys == "Alt+W") {
            QTest::keyClick(b, Qt::Key_W, Qt::AltModifier);
        } else {
            QTest::keyClick(b, Qt::Key_Escape);
        }
        const bool withdraws = keys == "Esc" || keys == "Alt+W";
        // An access key clicks its button a moment later, as a click is shown.
        QTRY_COMPARE(w->isVisible(), !withdraws);
        QCOMPARE(box == 5 ? w->txtCredits->toPlainText() : w->txtBox[std::size_t(box)]->text(), shown);
        if (withdraws) QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    void leavingAndEnteringTheFileBoxes() {
        auto w = open(WizardMode::Create);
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
        auto w = open(WizardMode::Create);
        w->buttonsOnOff();
        QVERIFY(!w->cmdProcess->isEnabled());
        QVERIFY(!w->cmdDefault->isEnabled());
        // Credits alone are no change of a name box.
        w->txtCredits->setPlainText(QStringLiteral("Paul"));
        w->buttonsOnOff();
        QVERIFY(!w->cmdDefault->isEnabled());
        w->txtBox[0]->setText(QStringLiteral("Lumberjack Jargon"));
        w->buttonsOnOff();
        QVERIFY(w->cmdDefault->isEnabled());
        QVERIFY(!w->cmdProcess->isEnabled());
        w->txtBox[2]->setText(QStringLiteral("LUMBERJK"));
        w->buttonsOnOff();
        QVERIFY(w->cmdProcess->isEnabled());
        w->restoreDefaults();
        QCOMPARE(w->txtBox[0]->text(), QString());
        QCOMPARE(w->txtBox[1]->text(), QStringLiteral("GLOSSARY"));
        QCOMPARE(w->txtBox[2]->text(), QString());
        QCOMPARE(w->txtBox[3]->text(), gDefaultHelpFile);
        QCOMPARE(w->txtCredits->toPlainText(), QString());
        w->buttonsOnOff();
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
        const QString text = LexiNew::instructionsText(edit, help);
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
                e.menuName = QStringLiteral("G%1").arg(i);
                gGlossaries << e;
            }
        const QStringList before = Listing(env->dir);
        const auto entries = gGlossaries.size();

        auto w = open(WizardMode::Create);
        w->show();
        fill(*w, boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]);
        const auto icon = buttons == int(MsgButtons::Ok) ? MsgIcon::Stop : MsgIcon::Question;
        std::optional<MsgAnswer> def;
        if (buttons == int(MsgButtons::YesNo)) def = MsgAnswer::No;
        env->platform.expect(text, title, MsgButtons(buttons), icon, MsgAnswer(answer), def);
        w->processPressed();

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
        auto w = open(WizardMode::Create);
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
        w->processPressed();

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

    // With Unicode (UTF-8) ticked, the boxes take any character and every file of the new
    // glossary is UTF-8: the starter files are the same text after the byte-order mark (CR LF
    // and the data file's Ctrl-Z and preference bytes as ever), the .INI's texts are UTF-8 under
    // the marked version; the new glossary opens as UTF-8.
    void createUnicodeGlossary_data() {
        QTest::addColumn<bool>("ownHelp");
        QTest::newRow("shared help file") << false;
        QTest::newRow("own help file") << true;
    }
    void createUnicodeGlossary() {
        QFETCH(bool, ownHelp);
        auto w = open(WizardMode::Create);
        w->show();
        QVERIFY(w->chkUnicode->isVisible());
        QVERIFY(!w->chkUnicode->isChecked());
        w->chkUnicode->setChecked(true);
        const QString identity = QString::fromUtf16(u"Λεξικό 😀");
        const QString title = QString::fromUtf16(u"ΕΛΛΗΝΙΚΟ ΛΕΞΙΚΟ");
        const QString credits = QString::fromUtf16(u"Σύνταξη: Ελένη\nŁódź");
        w->txtBox[0]->clear();
        w->txtBox[1]->clear();
        w->typeText(0, identity);
        w->typeText(1, title);
        w->typeText(5, credits);
        QCOMPARE(w->txtBox[0]->text(), identity);
        QCOMPARE(w->txtBox[1]->text(), title);
        if (ownHelp) {
            w->txtBox[3]->clear();
            QTest::keyClicks(w->txtBox[3], QStringLiteral("lumberjk.hlp"));
        }
        w->txtBox[2]->setFocus();
        QTest::keyClicks(w->txtBox[2], QStringLiteral("lumberjk"));
        env->platform.expect(
            QStringLiteral("Create new glossary '") + identity + QStringLiteral("' for sure?"),
            QStringLiteral(" GLOSSARY ") + identity.toUpper(), MsgButtons::OkCancel, MsgIcon::Question,
            MsgAnswer::Ok);
        w->processPressed();

        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QByteArray mark("\xEF\xBB\xBF");
        QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.TXT")),
                 mark + Fixture(QStringLiteral("new_starter.txt")));
        QCOMPARE(env->dir.exists(QStringLiteral("LUMBERJK.HLP")), ownHelp);
        if (ownHelp)
            QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.HLP")),
                     mark + Fixture(QStringLiteral("new_help.txt")));
        QCOMPARE(env->dir.read(gDefaultHelpFile), QByteArray("shared help\r\n"));
        IniContent c;
        c.field1 = QStringLiteral("LUMBERJK.INI");
        c.dataFile = QStringLiteral("LUMBERJK.TXT");
        c.menuName = identity;
        c.version = QStringLiteral("version 4.0 utf-8");
        c.title = title;
        c.helpFile = ownHelp ? QStringLiteral("LUMBERJK.HLP") : gDefaultHelpFile;
        c.creditsText = QString::fromUtf16(u"Σύνταξη: Ελένη\r\nŁódź");
        c.publisher = gPublisherLine;
        c.position = -1;
        c.utf8 = true;
        QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.INI")), IniFile(c));
        QCOMPARE(gCurGlos, 1);
        QCOMPARE(GlossaryEncoding(), TextEncoding::Utf8);
        QVERIFY(gGlossaries[1].utf8);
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
        gGlossaries[0].iniFile = QStringLiteral("GONE.INI");
        env->dir.write(QStringLiteral("GONE.INI"), "not ours");
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        for (GlossaryEntry& e : gGlossaries) e.current = false;
        gGlossaries[index].current = true;
        gCurGlos = index;
        const GlossaryEntry before = gGlossaries[index];

        auto w = open(WizardMode::EditCurrent);
        QCOMPARE(w->windowTitle(), QStringLiteral("  ") + before.title);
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
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING ") + before.title,
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        w->processPressed();

        QCOMPARE(w->result(), int(QDialog::Accepted));
        IniContent c;
        c.field1 = index == 0 ? gDefaultIniFile : QStringLiteral("OLDJARG.INI");
        c.dataFile = before.dataFile;
        c.menuName = QStringLiteral("Renamed");
        c.backupFile = before.backupFile;
        c.title = before.title;
        c.prefs = before.prefs;
        c.helpFile = before.helpFile;
        c.creditsFile = before.creditsFile;
        c.creditsText = QStringLiteral("New credits");
        c.publisher = gPublisherLine;
        c.bookmarks = before.bookmarks;
        c.position = before.position;
        QCOMPARE(env->dir.read(c.field1), IniFile(c));
        QCOMPARE(env->dir.read(QStringLiteral("GONE.INI")), QByteArray("not ours"));
        QCOMPARE(env->window.caption, QStringLiteral("   ") + before.title);
        QCOMPARE(env->window.glossarySlots[std::size_t(index)].caption,
                 QStringLiteral("&%1 Renamed").arg(index));
        QVERIFY(env->window.aboutMenuVisible.value_or(false));
    }

    // A UTF-8 glossary's names and credits take any character, and its .INI keeps them.
    void editingAUtf8GlossaryTakesAnyCharacter() {
        gGlossaries << OldJargonEntry();
        gGlossaries[1].utf8 = true;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
        const GlossaryEntry before = gGlossaries[1];
        const QString name =
            QString::fromUtf16(u"\u0393\u03bb\u03c9\u03c3\u03c3\u03ac\u03c1\u03b9 \U0001F600");
        const QString credits = QString::fromUtf16(u"\u0141\u00f3d\u017a, \u4e2d\u6587");
        auto w = open(WizardMode::EditCurrent);
        w->txtBox[0]->setText(name);
        w->txtCredits->setPlainText(credits);
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING ") + before.title,
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        w->processPressed();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(gGlossaries[1].menuName, name);
        const QByteArray ini = env->dir.read(QStringLiteral("OLDJARG.INI"));
        QVERIFY(ini.contains(name.toUtf8()));
        QVERIFY(ini.contains(credits.toUtf8()));
    }

    // The menu slot shows a new identity as typed: its ampersands mark no access key.
    void editedIdentityKeepsItsAmpersands() {
        gGlossaries << OldJargonEntry();
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
        auto w = open(WizardMode::EditCurrent);
        w->txtBox[0]->setText(QStringLiteral("R&D Terms"));
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        w->processPressed();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(gGlossaries[1].menuName, QStringLiteral("R&D Terms"));
        QCOMPARE(env->window.glossarySlots[1].caption, QStringLiteral("&1 R&&D Terms"));
    }

    void editWithoutChangeOrCancelledWritesNothing_data() {
        QTest::addColumn<bool>("change");
        QTest::newRow("no change") << false;
        QTest::newRow("Cancel at Save changes") << true;
    }
    void editWithoutChangeOrCancelledWritesNothing() {
        QFETCH(bool, change);
        gGlossaries << OldJargonEntry();
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        const QStringList before = Listing(env->dir);
        auto w = open(WizardMode::EditCurrent);
        w->show();
        if (change) {
            w->txtBox[0]->setText(QStringLiteral("Renamed"));
            env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                                 MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Cancel);
        }
        w->processPressed();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries[1].menuName, QStringLiteral("Old jargon"));
    }

    // The initialization file cannot be written: the old one stays, the entry keeps its texts
    // and the window stays open for another try.
    void editThatCannotWriteKeepsEverything() {
        gGlossaries << OldJargonEntry();
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        env->dir.makeSubdirectory(QStringLiteral("OLDJARG.INI"));
        const QStringList before = Listing(env->dir);
        auto w = open(WizardMode::EditCurrent);
        w->show();
        w->txtBox[0]->setText(QStringLiteral("Renamed"));
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        env->platform.expect(QStringLiteral("Unable to write file ") + env->dir.path() +
                                 QStringLiteral("OLDJARG.INI.  Its previous contents are kept."),
                             QStringLiteral(" FILE WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
        w->processPressed();
        QVERIFY(w->isVisible());
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries[1].menuName, QStringLiteral("Old jargon"));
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
            gGlossaries[0].current = false;
            gGlossaries[1].current = true;
            gCurGlos = 1;
            env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        }
        const QVector<GlossaryEntry> entries = gGlossaries;
        const QStringList before = Listing(env->dir);
        auto w = open(creating ? WizardMode::Create : WizardMode::EditCurrent);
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
        w->processPressed();
        env->platform.verifyDone();
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtBox[std::size_t(box)]->text(), typed);
        QCOMPARE(w->focusWidget(), w->txtBox[std::size_t(box)]);
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries.size(), entries.size());
        QCOMPARE(gGlossaries.last().menuName, entries.last().menuName);
        QCOMPARE(gGlossaries.last().helpFile, entries.last().helpFile);
        QCOMPARE(env->window.prepareToReplaceCalls, 0);
    }

    // A new help file of its own cannot be assigned in edit mode: No keeps the current one,
    // which is not rewritten.
    void editKeepsTheCurrentHelpFile() {
        gGlossaries << OldJargonEntry();
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        auto w = open(WizardMode::EditCurrent);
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
        w->processPressed();
        QCOMPARE(w->txtBox[3]->text(), QStringLiteral("OLDJARG.HLP"));
        QCOMPARE(gGlossaries[1].helpFile, QStringLiteral("OLDJARG.HLP"));
        QCOMPARE(gGlossaries[1].menuName, QStringLiteral("Renamed"));
        QCOMPARE(env->dir.read(QStringLiteral("OLDJARG.HLP")), QByteArray("own help"));
        QVERIFY(!env->dir.exists(QStringLiteral("NEWHELP.TXT")));
    }

    // Edit mode refuses an identity that another glossary has, in any letter case, as create
    // mode does; the glossary's own identity in other letters, or left as it was, is no
    // duplicate.
    void editRefusesAnotherGlossarysIdentity_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the default glossary's") << 1 << "Telcom glossary" << true;
        QTest::newRow("the default glossary's, in capitals") << 1 << "TELCOM GLOSSARY" << true;
        QTest::newRow("the other glossary's, from the default one") << 0 << "old JARGON" << true;
        QTest::newRow("its own, in capitals") << 1 << "OLD JARGON" << false;
        QTest::newRow("a new one") << 1 << "Timber talk" << false;
    }
    void editRefusesAnotherGlossarysIdentity() {
        QFETCH(int, index);
        QFETCH(QString, identity);
        QFETCH(bool, refused);
        gGlossaries << OldJargonEntry();
        for (GlossaryEntry& e : gGlossaries) e.current = false;
        gGlossaries[index].current = true;
        gCurGlos = index;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        const QStringList before = Listing(env->dir);
        const QString own = gGlossaries[index].menuName;
        auto w = open(WizardMode::EditCurrent);
        w->show();
        w->txtBox[0]->setText(identity);
        w->txtBox[1]->setText(QStringLiteral("SOME TITLE"));
        if (refused) {
            env->platform.expect(QStringLiteral("Identifier '") + identity +
                                     QStringLiteral("' is already in use. Please try again."),
                                 QStringLiteral(" DUPLICATE MENU IDENTIFIER"), MsgButtons::Ok, MsgIcon::Stop);
        } else {
            env->platform.expect(QStringLiteral("Save changes?"),
                                 QStringLiteral("  EDITING ") + gGlossaries[index].title,
                                 MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        }
        w->processPressed();
        QCOMPARE(w->isVisible(), refused);
        QCOMPARE(gGlossaries[index].menuName, refused ? own : identity);
        if (refused) {
            QCOMPARE(Listing(env->dir), before);
            QCOMPARE(w->focusWidget(), w->txtBox[0]);
        }
    }

    // A duplicate left from older files is not the owner's doing: editing the credits of such
    // a glossary still saves.
    void editKeepsAnUnchangedIdentity() {
        gGlossaries << OldJargonEntry();
        gGlossaries[1].menuName = gDefaultMenuName;
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
        env->dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
        auto w = open(WizardMode::EditCurrent);
        w->txtCredits->setPlainText(QStringLiteral("New credits"));
        env->platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                             MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        w->processPressed();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(gGlossaries[1].creditsText, QStringLiteral("New credits"));
    }

    // Enter in a file box presses Process, which gives the name its extension; after a refusal
    // the focus is in that box again, which is being edited: no extension, a limit of 8. A real
    // message box taking the focus and giving it back must not change that, nor the names that
    // Process is checking meanwhile.
    void fileBoxesAfterARefusal_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("realBox");
        QTest::addColumn<QString>("shown");
        const QString inUse =
            "Filename %1 is already used by glossary 'Old jargon'.  Please supply a unique filename.";
        for (bool real : {false, true}) {
            const char* how = real ? ", a real message box" : "";
            QTest::addRow("data file exists%s", how)
                << 2 << "data on disk"
                << "lumberjk"
                << "Data file LUMBERJK.TXT exists! Please supply a uniqie filename."
                << " DATA FILENAME" << real << "LUMBERJK";
            QTest::addRow("back-up exists%s", how)
                << 2 << "backup on disk"
                << "lumberjk"
                << "Backup file LUMBERJK.TX$ exists! Please supply a unique data filename."
                << " DATA FILENAME" << real << "LUMBERJK";
            QTest::addRow("initializer exists%s", how)
                << 4 << "ini on disk"
                << "lumberjk"
                << "Initialization file LUMBERJK.INI exists! Please supply a uniqie filename."
                << " INITIALIZATION FILENAME" << real << "LUMBERJK";
        }
        QTest::newRow("data name invalid") << 2 << ""
                                           << "1lumber"
                                           << "Filename '1LUMBER.TXT' is invalid."
                                           << " INVALID DATA FILENAME" << false << "1LUMBER";
        QTest::newRow("data file of another glossary")
            << 2 << "old jargon"
            << "oldjarg" << inUse.arg("OLDJARG.TXT") << " DATA FILENAME" << false << "OLDJARG";
        QTest::newRow("data named as the default help, emptied")
            << 2 << ""
            << "lexihelp"
            << "THE DATA FILENAME MUST NOT BE THE SAME AS THE DEFAULT HELPFILE NAME!"
            << " CREATE A GLOSSARY" << false << "";
        QTest::newRow("initializer invalid") << 4 << ""
                                             << "9lumber"
                                             << "Filename '9LUMBER.INI' is invalid."
                                             << " INVALID INITIALIZATION FILENAME" << false << "9LUMBER";
        QTest::newRow("initializer of another glossary")
            << 4 << "old jargon"
            << "oldjarg" << inUse.arg("OLDJARG.INI") << " INITIALIZATION FILENAME" << true << "OLDJARG";
    }
    void fileBoxesAfterARefusal() {
        QFETCH(int, box);
        QFETCH(QString, situation);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, realBox);
        QFETCH(QString, shown);
        if (situation == "data on disk") env->dir.write("LUMBERJK.TXT", "x");
        if (situation == "backup on disk") env->dir.write("LUMBERJK.TX$", "x");
        if (situation == "ini on disk") env->dir.write("LUMBERJK.INI", "x");
        if (situation == "old jargon") gGlossaries << OldJargonEntry();
        ModalBoxPlatform modal(env->platform);
        if (realBox) SetPlatform(&modal);
        auto w = open(WizardMode::Create);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->txtBox[0]->setText(QStringLiteral("Lumberjack Jargon"));
        if (box == 4) {
            w->txtBox[2]->setFocus();
            QTest::keyClicks(w->txtBox[2], QStringLiteral("lumberjk"));
        }
        QLineEdit* b = w->txtBox[std::size_t(box)];
        b->setFocus();
        b->selectAll();  // the initializer was filled from the data box
        QTest::keyClicks(b, name);
        w->buttonsOnOff();
        const auto before = Listing(env->dir);
        env->platform.expect(text, title, MsgButtons::Ok, MsgIcon::Stop);
        QTest::keyClick(b, Qt::Key_Return);
        QTest::qWait(20);  // the window's activation after the box
        SetPlatform(&env->platform);

        QVERIFY(w->isVisible());
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(w->focusWidget(), b);
        QCOMPARE(b->text(), shown);
        QCOMPARE(b->maxLength(), 8);
        // Typing goes on within the limit, and the extension stays the program's.
        b->selectAll();
        QTest::keyClicks(b, QStringLiteral("abcdefghijk."));
        QCOMPARE(b->text(), QStringLiteral("ABCDEFGH"));
    }

    // A question on the way (the default title) takes the focus and gives it back while the
    // names are checked: the glossary is created under the names with their extensions.
    void aQuestionOnTheWayKeepsTheExtensions() {
        ModalBoxPlatform modal(env->platform);
        SetPlatform(&modal);
        auto w = open(WizardMode::Create);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->txtBox[0]->setText(QStringLiteral("Lumberjack Jargon"));
        w->txtBox[1]->setText(gDefaultTitle);
        w->txtBox[2]->setFocus();
        QTest::keyClicks(w->txtBox[2], QStringLiteral("lumberjk"));
        w->txtBox[4]->setFocus();
        w->txtBox[4]->selectAll();
        QTest::keyClicks(w->txtBox[4], QStringLiteral("woods"));
        w->buttonsOnOff();
        env->platform.expect(
            QStringLiteral("Is TELECOMMUNICATIONS GLOSSARY a satisfactory title for the new glossary?."),
            QStringLiteral(" TITLE"), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes, MsgAnswer::No);
        env->platform.expect(QStringLiteral("Create new glossary 'Lumberjack Jargon' for sure?"),
                             QStringLiteral(" GLOSSARY LUMBERJACK JARGON"), MsgButtons::OkCancel,
                             MsgIcon::Question, MsgAnswer::Ok);
        QTest::keyClick(w->txtBox[4], Qt::Key_Return);
        SetPlatform(&env->platform);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(env->dir.exists(QStringLiteral("LUMBERJK.TXT")));
        QVERIFY(env->dir.exists(QStringLiteral("WOODS.INI")));
        QCOMPARE(gGlossaries.value(1).iniFile, QStringLiteral("WOODS.INI"));
        QCOMPARE(gGlossaries.value(1).dataFile, QStringLiteral("LUMBERJK.TXT"));
    }

    // A character the glossary's files cannot hold is refused where it is typed or pasted,
    // with a message naming it whole; the box keeps what it had. Characters of the set go in.
    void charactersOutsideTheSetAreRefused_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("character");  // empty: the text goes in
        QTest::addColumn<QString>("shown");
        const QString omega = QString::fromUtf16(u"\u03a9");
        const QString check = QString::fromUtf16(u"\u2713");
        const QString smile = QString::fromUtf16(u"\U0001F600");
        QTest::newRow("identity typed") << 0 << "typed" << omega << "'" + omega + "' (U+03A9)"
                                        << "Old ";
        QTest::newRow("identity pasted") << 0 << "paste keys" << omega + "mega terms"
                                         << "'" + omega + "' (U+03A9)"
                                         << "Old ";
        QTest::newRow("title from the context menu")
            << 1 << "context menu" << QString::fromUtf16(u"Na\u00efve \u2713") << "'" + check + "' (U+2713)"
            << "OLD ";
        QTest::newRow("help file, an input method")
            << 3 << "input method" << QString::fromUtf16(u"\u4e2d.HLP")
            << QString::fromUtf16(u"'\u4e2d' (U+4E2D)") << "OLD ";
        QTest::newRow("initializer typed") << 4 << "typed" << omega << "'" + omega + "' (U+03A9)"
                                           << "OLD ";
        QTest::newRow("credits pasted")
            << 5 << "paste keys" << QString::fromUtf16(u"Na\u00efve \u2713 \u4e2d\u6587")
            << "'" + check + "' (U+2713)"
            << "Old ";
        QTest::newRow("credits typed") << 5 << "typed" << QString::fromUtf16(u"\u4e2d")
                                       << QString::fromUtf16(u"'\u4e2d' (U+4E2D)") << "Old ";
        QTest::newRow("credits, an emoji from an input method")
            << 5 << "input method" << smile << "'" + smile + "' (U+1F600)"
            << "Old ";
        QTest::newRow("credits from the context menu") << 5 << "context menu"
                                                       << "ok " + smile << "'" + smile + "' (U+1F600)"
                                                       << "Old ";
        QTest::newRow("identity, Latin-1 and the euro")
            << 0 << "paste keys" << QString::fromUtf16(u"Na\u00efve \u20ac terms") << ""
            << QString::fromUtf16(u"Old Na\u00efve \u20ac terms");
        QTest::newRow("credits, Windows-1252 beyond Latin-1")
            << 5 << "typed" << QString::fromUtf16(u"\u201cCaf\u00e9\u201d \u2122") << ""
            << QString::fromUtf16(u"Old \u201cCaf\u00e9\u201d \u2122");
    }
    void charactersOutsideTheSetAreRefused() {
        QFETCH(int, box);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, character);
        QFETCH(QString, shown);
        auto w = open(WizardMode::Create);
        w->show();
        QWidget* target = box == 5 ? static_cast<QWidget*>(w->txtCredits) : w->txtBox[std::size_t(box)];
        const auto read = [&] {
            return box == 5 ? w->txtCredits->toPlainText() : w->txtBox[std::size_t(box)]->text();
        };
        if (box < 5) w->txtBox[std::size_t(box)]->clear();
        target->setFocus();
        QTest::keyClicks(target, QStringLiteral("Old "));
        if (!character.isEmpty()) {
            static const QStringList names{"IDENTITY",      "TITLE",       "DATA FILENAME",
                                           "HELP FILENAME", "INITIALIZER", "CREDITS"};
            env->platform.expect(QStringLiteral("THE CHARACTER ") + character +
                                     QStringLiteral(" CANNOT BE USED IN THE ") + names[box] +
                                     QStringLiteral(".\r\n\r\n") + kOutsideSet,
                                 u' ' + names[box], MsgButtons::Ok, MsgIcon::Stop);
        }
        if (how == "typed") {
            // One key a character, as a keyboard sends them.
            for (char32_t u : text.toUcs4()) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&u, 1));
                QApplication::sendEvent(target, &press);
            }
        } else if (how == "paste keys") {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(target, QKeySequence::Paste);
        } else if (how == "context menu") {
            QGuiApplication::clipboard()->setText(text);
            std::unique_ptr<QMenu> menu(w->createContextMenu(box));
            QAction* item = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            QVERIFY(item && item->isEnabled());
            item->trigger();
        } else {
            QInputMethodEvent e;
            e.setCommitString(text);
            QApplication::sendEvent(target, &e);
        }
        QCOMPARE(read(), shown);
        QCOMPARE(env->platform.beeps > 0, !character.isEmpty());
    }

    // The refusal says how to get every character: the Unicode box for a new glossary, the
    // conversion for the open one; with the box ticked nothing is refused.
    void theRefusalOffersUnicode_data() {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("offer");  // empty: the character goes in
        QTest::newRow("create mode")
            << false << false
            << "  Or tick Unicode (UTF-8), and the new glossary's files hold every character.";
        QTest::newRow("create mode, Unicode ticked") << false << true << "";
        QTest::newRow("edit mode of a Windows-1252 glossary")
            << true << false
            << "  Or convert the glossary to Unicode first (Glossary, Edit..., Convert to Unicode.), and its "
               "files hold every character.";
    }
    void theRefusalOffersUnicode() {
        QFETCH(bool, editMode);
        QFETCH(bool, ticked);
        QFETCH(QString, offer);
        auto w = open(editMode ? WizardMode::EditCurrent : WizardMode::Create);
        w->show();
        QCOMPARE(w->chkUnicode->isVisible(), !editMode);
        w->chkUnicode->setChecked(ticked);
        w->txtBox[1]->clear();
        if (!offer.isEmpty())
            env->platform.expect(
                QString::fromUtf16(u"THE CHARACTER '\u03a9' (U+03A9) CANNOT BE USED IN THE TITLE.\r\n\r\n") +
                    QStringLiteral(
                        "The glossary's files are written in the Windows-1252 character set, which "
                        "cannot hold this character; it would be saved as a question mark.  Use "
                        "characters of the set instead.") +
                    offer,
                QStringLiteral(" TITLE"), MsgButtons::Ok, MsgIcon::Stop);
        w->typeText(1, QString::fromUtf16(u"\u03a9"));
        QCOMPARE(w->txtBox[1]->text(), offer.isEmpty() ? QString::fromUtf16(u"\u03a9") : QString());
    }

    // Text that reached a box some other way is refused at Process: nothing is written.
    void processRefusesCharactersOutsideTheSet_data() {
        QTest::addColumn<int>("box");
        QTest::newRow("identity") << 0;
        QTest::newRow("title") << 1;
        QTest::newRow("credits") << 5;
    }
    void processRefusesCharactersOutsideTheSet() {
        QFETCH(int, box);
        const QStringList before = Listing(env->dir);
        auto w = open(WizardMode::Create);
        w->show();
        fill(*w, "Lumberjack Jargon", "LUMBERJACK GLOSSARY", "LUMBERJK.TXT", "LEXIHELP.TXT", "LUMBERJK.INI");
        const QString bad = QString::fromUtf16(u"Ca\u0219");
        if (box == 5)
            w->txtCredits->setPlainText(bad);
        else
            w->txtBox[std::size_t(box)]->setText(bad);
        static const QStringList names{"IDENTITY", "TITLE", "", "", "", "CREDITS"};
        env->platform.expect(QString::fromUtf16(u"THE CHARACTER '\u0219' (U+0219) CANNOT BE USED IN THE ") +
                                 names[box] + QStringLiteral(".\r\n\r\n") + kOutsideSet,
                             u' ' + names[box], MsgButtons::Ok, MsgIcon::Stop);
        w->processPressed();
        QVERIFY(w->isVisible());
        QCOMPARE(Listing(env->dir), before);
        QCOMPARE(gGlossaries.size(), 1);
    }

    // Every way of pasting into the credits reads the clipboard's text (an empty clipboard
    // gives nothing, without a fault) and keeps the credits' limit of 250 characters: the text
    // already there is kept whole and only what fits of the paste goes in, with the beep.
    void pastingIntoTheCredits_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("clipboard");  // null: the clipboard is empty
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("beeped");
        const QString a240(240, u'a'), a250(250, u'a');
        for (const char* route : {"Ctrl+V", "Shift+Insert", "context menu"}) {
            QTest::addRow("%s, empty clipboard", route)
                << route << QString() << "Credits" << 7 << 0 << "Credits" << false;
            QTest::addRow("%s, lines", route) << route << "Paul Bunyan\r\nBlue Ox\rCamp"
                                              << "" << 0 << 0 << "Paul Bunyan\nBlue Ox\nCamp" << false;
            QTest::addRow("%s, more than fits", route)
                << route << QString(20, u'b') << a240 << 10 << 0
                << QString(10, u'a') + QString(10, u'b') + QString(230, u'a') << true;
            QTest::addRow("%s, into a selection of a full box", route)
                << route << "xyz" << a250 << 0 << 5 << "xyz" + QString(245, u'a') << false;
            QTest::addRow("%s, a full box", route) << route << "b" << a250 << 250 << 0 << a250 << true;
            QTest::addRow("%s, a tab and a Ctrl-Z", route) << route << "one\ttwo\x1a"
                                                           << "" << 0 << 0 << "one two " << false;
        }
        QTest::newRow("Enter in a full box") << "Enter" << QString() << a250 << 3 << 0 << a250 << true;
        QTest::newRow("Enter") << "Enter" << QString() << "ab" << 1 << 0 << "a\nb" << false;
    }
    void pastingIntoTheCredits() {
        QFETCH(QString, route);
        QFETCH(QString, clipboard);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, after);
        QFETCH(bool, beeped);
        auto w = open(WizardMode::Create);
        w->show();
        QPlainTextEdit* c = w->txtCredits;
        c->setPlainText(before);
        QTextCursor cursor = c->textCursor();
        cursor.setPosition(caret);
        cursor.setPosition(caret + selected, QTextCursor::KeepAnchor);
        c->setTextCursor(cursor);
        c->setFocus();
        if (clipboard.isNull())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(clipboard);
        if (route == "Ctrl+V") {
            QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
        } else if (route == "Shift+Insert") {
            QTest::keyClick(c, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (route == "Enter") {
            QTest::keyClick(c, Qt::Key_Return);
        } else {
            std::unique_ptr<QMenu> menu(w->createContextMenu(5));
            QAction* item = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            QVERIFY(item);
            QCOMPARE(item->isEnabled(), !clipboard.isEmpty());
            item->trigger();
        }
        QCOMPARE(c->toPlainText(), after);
        QCOMPARE(env->platform.beeps > 0, beeped);
        QCOMPARE(w->creditsText(), QString(after).replace(u'\n', QStringLiteral("\r\n")));
    }

    // The middle button pastes the selection of X11 through the same rules, at the place
    // clicked; where the platform has no such selection it pastes nothing.
    void middleClickIntoTheCredits() {
        auto w = open(WizardMode::Create);
        w->show();
        QPlainTextEdit* c = w->txtCredits;
        c->setPlainText(QStringLiteral("Credits"));
        c->moveCursor(QTextCursor::End);
        QClipboard* cb = QGuiApplication::clipboard();
        const bool selection = cb->supportsSelection();
        if (selection) cb->setText(QStringLiteral("Paul\tBunyan "), QClipboard::Selection);
        QTest::mouseClick(c->viewport(), Qt::MiddleButton, {}, QPoint(1, 1));
        QCOMPARE(c->toPlainText(),
                 selection ? QStringLiteral("Paul Bunyan Credits") : QStringLiteral("Credits"));
    }

    // Credits stored longer than the box takes are shown and kept whole; editing them only
    // never makes them longer.
    void longerStoredCreditsAreKept() {
        gGlossaries << OldJargonEntry();
        gGlossaries[1].creditsText = QString(300, u'c');
        gGlossaries[0].current = false;
        gGlossaries[1].current = true;
        gCurGlos = 1;
        auto w = open(WizardMode::EditCurrent);
        w->show();
        QPlainTextEdit* c = w->txtCredits;
        c->setFocus();
        c->moveCursor(QTextCursor::End);
        QTest::keyClick(c, Qt::Key_Backspace);
        QCOMPARE(c->toPlainText(), QString(299, u'c'));
        QTest::keyClicks(c, QStringLiteral("d"));
        QCOMPARE(c->toPlainText(), QString(299, u'c'));
        QVERIFY(env->platform.beeps > 0);
    }

    // Withdrawing ends the program only when no glossary is in memory; otherwise it closes the
    // wizard, whichever way it is withdrawn, and the glossary's revisions stay pending.
    void withdraw_data() {
        QTest::addColumn<bool>("createFirst");
        QTest::addColumn<bool>("defaultDataExists");
        QTest::addColumn<bool>("otherGlossary");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ends");
        QTest::newRow("a glossary to go back to") << false << true << false << true << "Withdraw" << false;
        QTest::newRow("a glossary to go back to, Esc") << false << true << false << true << "Esc" << false;
        QTest::newRow("a glossary to go back to, close button")
            << false << true << false << true << "close" << false;
        QTest::newRow("asked at start to create one") << true << true << true << false << "Withdraw" << true;
        QTest::newRow("only the default glossary, no data file")
            << false << false << false << false << "Withdraw" << true;
        QTest::newRow("another glossary, no default data file")
            << false << false << true << true << "Withdraw" << false;
        QTest::newRow("the default glossary's back-up shown")
            << false << false << false << true << "Withdraw" << false;
        QTest::newRow("the default glossary's back-up shown, Esc")
            << false << false << false << true << "Esc" << false;
        QTest::newRow("the default glossary's back-up shown, close button")
            << false << false << false << true << "close" << false;
    }
    void withdraw() {
        QFETCH(bool, createFirst);
        QFETCH(bool, defaultDataExists);
        QFETCH(bool, otherGlossary);
        QFETCH(bool, loaded);
        QFETCH(QString, how);
        QFETCH(bool, ends);
        gCreateFirst = createFirst;
        gDefaultDataExists = defaultDataExists;
        if (otherGlossary) gGlossaries << OldJargonEntry();
        gGlossaryLoaded = loaded;
        if (loaded) {
            gItems = {GlossaryItem{}, GlossaryItem{QStringLiteral("first"), QStringLiteral(" ALPHA"), 0}};
            gRevisionsPending = true;
        }
        const QStringList before = Listing(env->dir);
        auto w = open(WizardMode::Create);
        w->show();
        bool ended = false;
        try {
            // Esc and the close button are sent through Qt only where the program goes on.
            if (how == "Esc")
                QTest::keyClick(w.get(), Qt::Key_Escape);
            else if (how == "close")
                w->close();
            else
                w->withdrawPressed();
        } catch (const ProgramEnded&) {
            ended = true;
        }
        QCOMPARE(ended, ends);
        if (ends) return;
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(gRevisionsPending);
        QCOMPARE(gItems.size(), 2);
        QCOMPARE(Listing(env->dir), before);
    }
};

QTEST_MAIN(TestLexiNew)
#include "tst_lexinew.moc"
