// Every Yes/No question of the program, answered with Esc (or the box's close button) where it
// is asked: the table of their escape answers, each the answer that loses nothing, and what
// the program has kept afterwards. The answering platform fails any Yes/No box that comes
// without an escape answer, so a question added without that decision fails wherever a test
// shows it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

#include "browser/lexivorn.h"
#include "core/fieldrules.h"
#include "core/journal.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/printing.h"
#include "core/startup.h"
#include "editing/lexiedit.h"
#include "management/lexiback.h"
#include "management/lexinew.h"
#include "support/openwindow.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::MsgButtons)
Q_DECLARE_METATYPE(lexi::MsgAnswer)

namespace {

// Answers each box as a person pressing Esc would, except the boxes given an answer by their
// title (the questions on the way to the one under test); records every box.
class EscapingPlatform : public Platform {
public:
    std::map<QString, MsgAnswer> answers;  // by title
    QVector<MessageRequest> shown;
    bool ended = false;

    MsgAnswer messageBox(const MessageRequest& r) override {
        shown.push_back(r);
        if ((r.buttons == MsgButtons::YesNo || r.buttons == MsgButtons::YesNoCancel) && !r.escapeAnswer)
            QTest::qFail(qPrintable(QStringLiteral("a Yes/No box without an escape answer: ") + r.title),
                         __FILE__, __LINE__);
        if (const auto it = answers.find(r.title); it != answers.end()) return it->second;
        if (r.escapeAnswer) return *r.escapeAnswer;
        return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    [[noreturn]] void endProgram() override {
        ended = true;
        throw ProgramEnded{};
    }
};

const QString kDefinition = QStringLiteral("Integrated Services Digital Network (ISDN) service.");

}  // namespace

class TestQuestions : public QObject {
    Q_OBJECT

    std::unique_ptr<EscapingPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    void start() {
        QVERIFY(OpenMainWindow(dir->path(), window));
        window->prepareMenus();
    }
    int rowOf(const QString& term) const {
        for (int r = 0; r < Lists().listTerms.count(); ++r)
            if (Lists().listTerms.text(r) == u' ' + term) return r;
        return -1;
    }
    // Runs action in the term editor that bookmark button `button` opens (in edit mode), and
    // tells whether the editor was still open after it.
    bool inEditor(int button, const std::function<void(LexiEdit*)>& action) {
        bool openAfter = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<LexiEdit*>(QApplication::activeModalWidget());
            if (!editor) return;
            action(editor);
            openAfter = editor->isVisible();
            if (openAfter) editor->closeEditor();
        });
        window->cmdMark[button]->click();
        return openAfter;
    }
    static void fillWizard(LexiNew& w, const QString& title) {
        const QStringList texts{QStringLiteral("Lumberjack Jargon"), title, QStringLiteral("LUMBERJK.TXT"),
                                QStringLiteral("LEXIHELP.TXT"), QStringLiteral("LUMBERJK.INI")};
        for (int k = 0; k < 5; ++k) {
            w.txtBox[std::size_t(k)]->setMaxLength(50);
            w.txtBox[std::size_t(k)]->setText(texts[k]);
        }
    }
    QStringList files() const {
        QStringList names = QDir(dir->path()).entryList(QDir::Files, QDir::Name);
        names.removeAll(QStringLiteral("LEXIVORN.LCK"));
        return names;
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<EscapingPlatform>();
        ResetCore(nullptr, nullptr);
        SetPlatform(platform.get());
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TX$"));
        dir->write(QStringLiteral("LEXIHELP.TXT"), "The program's help.\r\n");
        dir->write(QStringLiteral("AUTHCRED.TXT"), "Credits.\r\n");
    }
    void cleanup() {
        window.reset();
        SetPlatform(nullptr);
        dir.reset();
    }

    // The question (by its title, %T standing for the open glossary's title), its buttons,
    // the answer Esc gives it, and in the test below what is kept after it.
    void escapeAnswers_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgAnswer>("escape");
        const auto yesNo = MsgButtons::YesNo;
        const QString changed = QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED");
        // The glossary would go: Esc puts its going aside.
        QTest::newRow("last chance at closing") << changed << yesNo << MsgAnswer::Cancel;
        // After Finished, No keeps the revisions for later.
        QTest::newRow("save at Finished") << changed << yesNo << MsgAnswer::No;
        // Deleting: No deletes nothing.
        QTest::newRow("delete the back-up")
            << QStringLiteral("DELETE BACK-UP FOR %T") << yesNo << MsgAnswer::No;
        QTest::newRow("delete the glossary") << QStringLiteral("  DELETE %T ??") << yesNo << MsgAnswer::No;
        QTest::newRow("delete: the last chance") << QStringLiteral("  %T") << yesNo << MsgAnswer::No;
        // Re-creating from the back-up would drop the revisions: No keeps them.
        QTest::newRow("re-create over pending revisions") << changed << yesNo << MsgAnswer::No;
        // Nothing is loaded: No ends the program, losing nothing.
        QTest::newRow("no glossaries: create one")
            << QStringLiteral("  APPLICATION LEXIVORN.EXE") << yesNo << MsgAnswer::No;
        // Printing: nothing printed.
        QTest::newRow("printer ready")
            << QStringLiteral("  Print  'ALPHABET'") << MsgButtons::YesNoCancel << MsgAnswer::Cancel;
        // The term editor: the editor stays as it was, or closes with the glossary untouched.
        QTest::newRow("editor: a second item with a term")
            << QStringLiteral("DUPLICATE 'ALPHABET'") << yesNo << MsgAnswer::No;
        QTest::newRow("editor: revising a term")
            << QStringLiteral("EDITING 'ALPHABET'") << MsgButtons::YesNoCancel << MsgAnswer::Cancel;
        QTest::newRow("editor: deleting an item")
            << QStringLiteral("DELETING 'ALPHABET'") << yesNo << MsgAnswer::No;
        QTest::newRow("editor: an acronym")
            << QStringLiteral("DEFINITION EDITOR") << yesNo << MsgAnswer::Cancel;
        // The wizard: No would empty the box or drop the typed name; Esc goes back to it.
        QTest::newRow("wizard: the default title") << QStringLiteral(" TITLE") << yesNo << MsgAnswer::Cancel;
        QTest::newRow("wizard: default help missing")
            << QStringLiteral(" HELP FILENAME") << yesNo << MsgAnswer::No;
        QTest::newRow("wizard: assign the default help")
            << QStringLiteral("  EDITING OTHER WORDS") << yesNo << MsgAnswer::Cancel;
        // Yes applies the edits and leaves them pending: Esc must not throw them away.
        QTest::newRow("recover unsaved edits") << QStringLiteral(" %T") << yesNo << MsgAnswer::Yes;
        // Imported terms the glossary has already: Esc keeps the glossary's items as they are.
        QTest::newRow("import: terms there already")
            << QStringLiteral(" IMPORT ITEMS") << MsgButtons::YesNoCancel << MsgAnswer::Cancel;
        // Converting to Unicode: No leaves every file in Windows-1252.
        QTest::newRow("convert to Unicode")
            << QStringLiteral(" CONVERT TO UNICODE") << yesNo << MsgAnswer::No;
    }
    void escapeAnswers() {
        QFETCH(QString, title);
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgAnswer, escape);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        const QByteArray data = dir->read(QStringLiteral("KORMATEX.TXT"));

        if (row == "last chance at closing") {
            start();
            window->glosEdit();
            ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
            window->close();  // an end would throw ProgramEnded
            QVERIFY(window->isVisible());
            QVERIFY(gRevisionsPending);
            QVERIFY(gEditMode);
        } else if (row == "save at Finished") {
            start();
            window->glosEdit();
            ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
            window->cmdVar->click();
            QVERIFY(!gEditMode);
            QVERIFY(gRevisionsPending);
        } else if (row == "delete the back-up") {
            start();
            window->mnuBarGlosDelete[0]->trigger();
            QVERIFY(dir->exists(QStringLiteral("KORMATEX.TX$")));
        } else if (row == "delete the glossary" || row == "delete: the last chance") {
            start();
            const QString t = gGlossaries[gCurGlos].title;
            if (row == "delete: the last chance")
                platform->answers[QStringLiteral("  DELETE %1 ??").arg(t)] = MsgAnswer::Yes;
            window->mnuBarGlosDelete[1]->trigger();
            QCOMPARE(files(), (QStringList{"AUTHCRED.TXT", "KORMATEX.TX$", "KORMATEX.TXT", "LEXIHELP.TXT"}));
            QVERIFY(gGlossaryLoaded);
        } else if (row == "re-create over pending revisions") {
            start();
            ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
            dir->write(QStringLiteral("KORMATEX.TX$"), DataFile({"OMEGA - The last letter."}));
            LexiBack back(window.get());
            back.show();
            back.chkEnableAll->click();
            back.optRecreate[0]->click();
            back.cmdProcess->click();
            QVERIFY(gRevisionsPending);
            QVERIFY(rowOf(QStringLiteral("ALPHABET")) >= 0);
        } else if (row == "no glossaries: create one") {
            dir->remove(QStringLiteral("KORMATEX.TXT"));
            dir->remove(QStringLiteral("KORMATEX.TX$"));
            PrepareStart(dir->path(), QString());
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, window = std::make_unique<LexiVorn>());
            QVERIFY(platform->ended);
            QVERIFY(!gCreateFirst);
        } else if (row == "printer ready") {
            QVERIFY(!PrinterReady(title));
        } else if (row.startsWith(QLatin1String("editor"))) {
            start();
            window->glosEdit();
            const int items = int(gItems.size());
            window->listTerms->setSelectedRow(rowOf(QStringLiteral("ALPHABET")));
            bool open = false;
            if (row == "editor: a second item with a term" || row == "editor: an acronym") {
                const bool acronym = row == "editor: an acronym";
                open = inEditor(1, [acronym](LexiEdit* e) {
                    QTest::keyClicks(e->txtTerm,
                                     acronym ? QStringLiteral("isdn") : QStringLiteral("alphabet"));
                    e->txtDefine->setFocus();
                    const QString definition = acronym ? kDefinition : QStringLiteral("The letters.");
                    QTest::keyClicks(e->txtDefine, definition);
                    QTest::keyClick(e->txtDefine, Qt::Key_Return);
                    QCOMPARE(e->fieldText(kDefinitionField), definition);
                });
                QVERIFY(open);
            } else if (row == "editor: revising a term") {
                open = inEditor(0, [](LexiEdit* e) {
                    e->txtTerm->selectAll();
                    QTest::keyClicks(e->txtTerm, QStringLiteral("ALPHABETS"));
                    QTest::keyClick(e->txtTerm, Qt::Key_Return);
                });
                QVERIFY(open);
            } else {
                open = inEditor(2, [](LexiEdit* e) { e->cmdAcceptDelete->click(); });
                QVERIFY(!open);  // withdrawn, nothing deleted
            }
            QCOMPARE(int(gItems.size()), items);
            QVERIFY(rowOf(QStringLiteral("ALPHABET")) >= 0);
            QVERIFY(!gRevisionsPending);
        } else if (row.startsWith(QLatin1String("wizard"))) {
            if (row == "wizard: assign the default help") {
                IniContent other = GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                               QStringLiteral("OTHER WORDS"));
                dir->write(other.field1, IniFile(other));
                dir->write(other.dataFile, DataFile({"ZULU - The last letter."}));
                dir->write(other.helpFile, "Own help.\r\n");
            }
            if (row == "wizard: default help missing") dir->remove(QStringLiteral("LEXIHELP.TXT"));
            start();
            if (row == "wizard: assign the default help") {
                window->mnuBarGlosOpen[1]->trigger();
                QCOMPARE(gCurGlos, 1);
            }
            const QStringList before = files();
            if (row == "wizard: assign the default help") {
                LexiNew w(WizardMode::EditCurrent, window.get());
                w.show();
                w.txtBox[3]->setText(QStringLiteral("NEWHELP.TXT"));
                w.processPressed();
                QVERIFY(w.isVisible());
                QCOMPARE(w.txtBox[3]->text(), QStringLiteral("NEWHELP.TXT"));
                QCOMPARE(gGlossaries[1].helpFile, QStringLiteral("OTHER.HLP"));
            } else {
                LexiNew w(WizardMode::Create, window.get());
                w.show();
                fillWizard(w, row == "wizard: the default title" ? gDefaultTitle : QStringLiteral("JARGON"));
                w.processPressed();
                QVERIFY(w.isVisible());
                QCOMPARE(w.txtBox[1]->text(),
                         row == "wizard: the default title" ? gDefaultTitle : QStringLiteral("JARGON"));
                QCOMPARE(gGlossaries.size(), 1);
            }
            QCOMPARE(files(), before);
        } else if (row == "recover unsaved edits") {
            // A journal of the data file as a session killed after an Accept left it.
            QVector<GlossaryItem> items = ParseGlossary(data).items;
            int alphabet = -1;
            for (int i = 1; i < items.size(); ++i)
                if (items[i].term() == QStringLiteral(" ALPHABET")) alphabet = i;
            QVERIFY(alphabet > 0);
            JournalWriter writer(*HeaderForDataFile(QStringLiteral("KORMATEX.TXT")));
            QCOMPARE(writer.append(ReviseEntry(items, alphabet, QStringLiteral(" ALPHABET"),
                                               QStringLiteral("Letters. {alpha}"))),
                     JournalWrite::Written);
            start();
            QVERIFY(gRevisionsPending);
            QCOMPARE(gItems[alphabet].definition(), QStringLiteral("Letters. {alpha}"));
            QVERIFY(dir->exists(QStringLiteral("KORMATEX.TXJ")));
        } else if (row == "import: terms there already") {
            QTemporaryDir outside;
            const QString path = outside.filePath(QStringLiteral("items.tsv"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ALPHABET\tAn imported definition.\t\n");
            f.close();
            start();
            window->chooseImportFile = [&] { return path; };
            window->mnuBarGlosImport->trigger();
            const int row = rowOf(QStringLiteral("ALPHABET"));
            QVERIFY(row >= 0);
            QCOMPARE(int(gItems.size()), 7);
            QCOMPARE(gItems[gTermRows[row].item].definition(),
                     QStringLiteral("The letters of a writing system."));
            QVERIFY(!gRevisionsPending);
        } else if (row == "convert to Unicode") {
            start();
            const QByteArray backup = dir->read(QStringLiteral("KORMATEX.TX$"));
            const QByteArray credits = dir->read(QStringLiteral("AUTHCRED.TXT"));
            window->mnuBarGlosConvert->trigger();
            QCOMPARE(dir->read(QStringLiteral("KORMATEX.TX$")), backup);
            QCOMPARE(dir->read(QStringLiteral("AUTHCRED.TXT")), credits);
            QVERIFY(!gGlossaries[0].utf8);
            QCOMPARE(GlossaryEncoding(), TextEncoding::Windows1252);
        } else {
            QFAIL("a row without its scene");
        }

        // The question was asked, as the table says, and Esc got the table's answer.
        const QString wanted =
            gGlossaries.isEmpty() || gCurGlos < 0 || gCurGlos >= gGlossaries.size()
                ? title
                : QString(title).replace(QStringLiteral("%T"), gGlossaries[gCurGlos].title);
        const MessageRequest* asked = nullptr;
        for (const MessageRequest& r : std::as_const(platform->shown))
            if (r.title == wanted && r.buttons == buttons) asked = &r;
        QVERIFY2(asked, qPrintable(QStringLiteral("not asked: ") + wanted));
        QCOMPARE(asked->escapeAnswer, std::optional<MsgAnswer>(escape));
        if (row != "no glossaries: create one") QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), data);
    }
};

QTEST_MAIN(TestQuestions)
#include "tst_questions.moc"
