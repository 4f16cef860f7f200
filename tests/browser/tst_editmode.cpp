// Edit mode of the main window and the alphabetized save: the window's changes and their
// undoing, the refusals, and the bytes of the data file after each way of saving.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "browser/lexivorn.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/model.h"
#include "core/startup.h"
#include "editing/lexiedit.h"
#include "editmodescene.h"
#include "support/openwindow.h"
#include "support/testenv.h"
#include "ui/look.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

class TestEditMode : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    // Rows: 0 ALPHA PARTICLE (AP), 1 ALPHABET, 2 BETA DECAY, 3 DELTA FUNCTION, 4 EPSILON,
    // 5 GAMMA RAY.
    void start() { QVERIFY(OpenMainWindow(dir->path(), window)); }
    void show(int row) {
        window->listTerms->setSelectedRow(row);
        window->showCurrentTerm();
    }
    void expectSaveQuestion(MsgAnswer answer, bool lastChance = false) {
        ExpectSaveQuestion(*platform, answer, lastChance);
    }
    static QByteArray Trailer(std::initializer_list<int> bytes) { return '\x1a' + PrefBytes(bytes); }

    // Runs action in the term editor the next bookmark button opens.
    void inEditor(int button, std::function<void(LexiEdit*)> action) {
        InEditor(window->cmdMark[std::size_t(button)], action);
    }
    int rowOf(const QString& term) const {
        for (int r = 0; r < Lists().listTerms.count(); ++r)
            if (Lists().listTerms.text(r) == u' ' + term) return r;
        return -1;
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
    }
    void cleanup() {
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    void enteringAndLeavingEditMode() {
        start();
        show(2);
        window->cmdMark[2]->click();  // a bookmark on BETA DECAY
        show(4);
        QVERIFY(window->cmdMark[0]->isEnabled());
        window->prepareMenus();
        QVERIFY(window->mnuBarGlosEdit[0]->isVisible());
        window->mnuBarGlosEdit[0]->trigger();
        QVERIFY(gEditMode);
        // The timer hides the publisher strip at once in edit mode.
        window->timerTick();
        window->timerTick();
        QVERIFY(window->txtTemporary->isHidden());
        QCOMPARE(gBookmarks, QVector<int>{0});
        QCOMPARE(window->cmdVar->text(), QStringLiteral("&Finished"));
        QCOMPARE(window->lblBookmarks->text(), QStringLiteral("-- EDIT MODE - USE CAUTION --"));
        QCOMPARE(ui::ToColorValue(window->centralWidget()->palette().color(QPalette::Window)), ui::kYellow);
        QCOMPARE(ui::Foreground(window->lblBookmarks), ui::kRed);
        QStringList captions;
        for (int k = 0; k < 3; ++k) {
            captions << window->cmdMark[k]->text();
            QVERIFY(window->cmdMark[k]->isEnabled());
        }
        QCOMPARE(captions, (QStringList{"&Revise", "&New", "&Delete"}));
        QVERIFY(window->cmdMark[3]->isHidden());
        QVERIFY(!window->cmdPrint->isEnabled());
        // The Glossary menu and About are gone, each item with its shortcut; Help stays.
        QVERIFY(!window->mnuBar[0]->menuAction()->isVisible());
        QVERIFY(!window->mnuBarGlosQuit->isEnabled());
        for (QAction* slot : window->mnuBarGlosOpen) QVERIFY(!slot->isEnabled());
        QVERIFY(!window->mnuBar[1]->menuAction()->isVisible());
        QVERIFY(!window->mnuBarHelp[2]->isEnabled());
        QVERIFY(window->mnuBarHelp[0]->isEnabled());
        // The temporary preferences: every acronym listed apart, braces shown as written.
        QCOMPARE(gPrefs[3][0], std::uint8_t(229));
        QCOMPARE(int(gPrefs[0][0]), (229 & 224) + 5);
        QCOMPARE(int(gPrefs[0][1]), (20 & 244) + 2);
        show(5);
        QCOMPARE(window->txtDefinition->toPlainText(),
                 QStringLiteral("High-energy radiation from nuclear decay. {beta decay}{alpha}"));
        // F1..F4 name rows of the lists before the rebuild: they do nothing.
        QTest::keyClick(window->listTerms, Qt::Key_F1);
        QCOMPARE(window->listTerms->selectedRow(), 5);

        window->cmdVar->click();  // Finished, nothing changed: no question
        QVERIFY(!gEditMode);
        QCOMPARE(window->cmdVar->text(), QStringLiteral("&Quit"));
        QCOMPARE(window->lblBookmarks->text(),
                 QStringLiteral("----------------------- Bookmarks ----------------------"));
        QCOMPARE(ui::ToColorValue(window->centralWidget()->palette().color(QPalette::Window)),
                 gFormBackColor);
        QCOMPARE(window->cmdMark[0]->text(), QStringLiteral("&Back"));
        QCOMPARE(window->cmdMark[2]->text(), QStringLiteral("&Mark"));
        // The bookmarks went on entry and do not come back: Back and Forward stay disabled.
        QVERIFY(!window->cmdMark[0]->isEnabled());
        QVERIFY(!window->cmdMark[1]->isEnabled());
        QVERIFY(window->cmdMark[2]->isEnabled());
        QVERIFY(!window->cmdMark[3]->isHidden());
        QVERIFY(window->cmdPrint->isEnabled());
        QVERIFY(window->mnuBar[0]->menuAction()->isVisible());
        QVERIFY(window->mnuBarGlosQuit->isEnabled());
        QVERIFY(window->mnuBarGlosOpen[0]->isEnabled());
        QVERIFY(window->mnuBarHelp[2]->isEnabled());
        // The F-key row is back for the displayed term's cross-references.
        QVERIFY(!window->cmdFKey[0]->isHidden());
        QVERIFY(window->cmdFKey[0]->isEnabled());
        QCOMPARE(gPrefs[0], gPrefs[3]);
        QCOMPARE(int(gPrefs[0][0]), 229);
    }

    void glossariesThatMustNotBeWrittenBackAreNotEdited_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("why");
        QTest::newRow("stopped early") << "edit_stops_early.txt"
                                       << " has a line that is not a glossary item (an empty line, or one "
                                          "without \" - \"), and the items after it "
                                          "were not loaded.  Saving it from here would delete them, so it "
                                          "cannot be edited here until that line "
                                          "is mended with a text editor.";
    }
    void glossariesThatMustNotBeWrittenBackAreNotEdited() {
        QFETCH(QString, fixture);
        QFETCH(QString, why);
        dir->copyFixture(fixture, QStringLiteral("KORMATEX.TXT"));
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        start();
        platform->expect(
            QStringLiteral("Glossary file ") + dir->path() + QStringLiteral("KORMATEX.TXT") + why,
            " CANNOT EDIT THIS GLOSSARY", MsgButtons::Ok, MsgIcon::Stop);
        window->glosEdit();
        QVERIFY(!gEditMode);
        QCOMPARE(window->cmdVar->text(), QStringLiteral("&Quit"));
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
    }

    void protectedGlossaryIsNotEdited_data() {
        QTest::addColumn<bool>("readingOnly");
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only data file") << false << QStringLiteral(" is read-only.");
        QTest::newRow("running for reading only") << true << QStringLiteral(" is not written.");
    }
    // A data file its owner made read-only, or a copy that runs for reading only: neither edit
    // mode nor the change of names and credits begins, and the file keeps its bytes.
    void protectedGlossaryIsNotEdited() {
        QFETCH(bool, readingOnly);
        QFETCH(QString, why);
        const QString path = dir->filePath(QStringLiteral("KORMATEX.TXT"));
        if (!readingOnly)
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        start();
        gReadOnlyMode = readingOnly;
        const QString file = readingOnly
                                 ? QStringLiteral("This copy of the program runs for reading only, so file ")
                                 : QStringLiteral("File ");
        platform->expect(file + path + why + QStringLiteral("  The glossary cannot be edited."),
                         " CANNOT EDIT THIS GLOSSARY", MsgButtons::Ok, MsgIcon::Stop);
        window->glosEdit();
        QVERIFY(!gEditMode);
        QCOMPARE(window->cmdVar->text(), QStringLiteral("&Quit"));
        // No window that would write opens, whether from the menu or by its shortcut.
        bool opened = false;
        auto watch = [&opened] {
            QTimer::singleShot(0, [&opened] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    opened = true;
                    w->close();
                }
            });
        };
        if (!readingOnly)
            platform->expect(
                QStringLiteral("File ") + path +
                    QStringLiteral(" is read-only.  The names and credits of this glossary cannot "
                                   "be changed."),
                " CANNOT EDIT THIS GLOSSARY", MsgButtons::Ok, MsgIcon::Stop);
        watch();
        window->mnuBarGlosEdit[1]->trigger();
        QVERIFY(!opened);
        if (readingOnly) {
            window->prepareMenus();
            for (QAction* a :
                 {window->mnuBarGlosBackup, window->mnuBarGlosNew, window->mnuBarGlosEditMenu->menuAction(),
                  window->mnuBarGlosEdit[0], window->mnuBarGlosDeleteMenu->menuAction(),
                  window->mnuBarGlosDelete[1], window->mnuBarGlosPrefs})
                QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
            QVERIFY(window->mnuBarGlosQuit->isEnabled());
            QVERIFY(window->mnuBarHelp[0]->isEnabled());
            for (int key : {Qt::Key_B, Qt::Key_N, Qt::Key_P}) {
                watch();
                QTest::keyClick(window->listTerms, Qt::Key(key), Qt::ControlModifier);
                QVERIFY(!opened);
            }
            for (QAction* a : {window->mnuBarGlosBackup, window->mnuBarGlosNew, window->mnuBarGlosPrefs,
                               window->mnuBarGlosDelete[0], window->mnuBarGlosDelete[1]}) {
                watch();
                a->trigger();  // even if asked for directly
                QVERIFY(!opened);
            }
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
    }

    void aTruncatedGlossaryIsNotEdited() {
        QStringList lines;
        for (int i = 0; i < 32768; ++i)
            lines << QStringLiteral("TERM%1 - Definition %1.").arg(i, 5, 10, QChar(u'0'));
        dir->write(QStringLiteral("KORMATEX.TXT"), DataFile(lines));
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        platform->expect(
            "File KORMATEX.TXT holds more than 32,767 glossary items.  Only the first 32,767 are shown, "
            "and this program will not rewrite the file.",
            "LOADING FILES", MsgButtons::Ok, MsgIcon::Exclamation);
        start();
        platform->expect(
            QStringLiteral("Glossary file ") + dir->path() +
                QStringLiteral("KORMATEX.TXT holds more items than this program can hold, and only the "
                               "first 32,767 were loaded.  Saving it from here would delete the others, "
                               "so it cannot be edited here."),
            " CANNOT EDIT THIS GLOSSARY", MsgButtons::Ok, MsgIcon::Stop);
        window->glosEdit();
        QVERIFY(!gEditMode);
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
    }

    void finishedAndYesWritesTheGlossaryAlphabetized() {
        start();
        window->glosEdit();
        show(4);
        ReviseDefinition(QStringLiteral("EPSILON"), QStringLiteral("A spike of unit area. {gamma}"));
        show(3);
        expectSaveQuestion(MsgAnswer::Yes);
        window->cmdVar->click();
        QVERIFY(!gRevisionsPending);
        QCOMPARE(
            dir->read(QStringLiteral("KORMATEX.TXT")),
            QByteArray("ALPHA PARTICLE (AP) - A helium nucleus; see {{symbols}} for notation. {gamma}{beta "
                       "decay}\r\n"
                       "ALPHABET - The letters of a writing system.\r\n"
                       "BETA DECAY - Decay that emits an electron (1896). {alpha particle}\r\n"
                       "DELTA FUNCTION - A distribution of unit area. {zeta}{gamma}{alpha}{beta}{delta}\r\n"
                       "EPSILON - A spike of unit area. {gamma}\r\n"
                       "GAMMA RAY - High-energy radiation from nuclear decay. {beta decay}{alpha}\r\n") +
                Trailer({229, 20, 3, 0, 0, 0, 0, 0}));
        // The displayed term is the one selected before the save; the lists are whole again.
        QCOMPARE(window->lblDefinition->text(), QStringLiteral("DELTA FUNCTION"));
        QCOMPARE(Lists().listTerms.count(), 6);
        QCOMPARE(ui::Foreground(window->lblDefinition), gFormForeColor);
        // Closing brings the trailer up to date in the same eight places, byte 7 first.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->unloadWindow());
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")).right(9), Trailer({0, 0, 0, 0, 0, 3, 20, 229}));
    }

    // Each way of editing through the term editor, then Finished and Yes: the exact file.
    void editingPathsEndInTheFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("file");
        const QByteArray alpha =
            "ALPHA PARTICLE (AP) - A helium nucleus; see {{symbols}} for notation. {gamma}{beta decay}\r\n";
        const QByteArray alphabet = "ALPHABET - The letters of a writing system.\r\n";
        const QByteArray beta = "BETA DECAY - Decay that emits an electron (1896). {alpha particle}\r\n";
        const QByteArray delta =
            "DELTA FUNCTION - A distribution of unit area. {zeta}{gamma}{alpha}{beta}{delta}\r\n";
        const QByteArray epsilon = "EPSILON - A small quantity.\r\n";
        const QByteArray gamma =
            "GAMMA RAY - High-energy radiation from nuclear decay. {beta decay}{alpha}\r\n";
        const QByteArray trailer = Trailer({229, 20, 3, 0, 0, 0, 0, 0});
        QTest::newRow("revise the definition")
            << "revise"
            << alpha + alphabet + beta + delta + "EPSILON - A very small quantity. {delta function}\r\n" +
                   gamma + trailer;
        QTest::newRow("rename, caution answered yes")
            << "rename"
            << alpha + alphabet + beta + delta + "EPSILON NUMBER - A small quantity.\r\n" + gamma + trailer;
        QTest::newRow("compose") << "compose"
                                 << alpha + alphabet + beta + "CHI - A letter.\r\n" + delta + epsilon +
                                        gamma + trailer;
        QTest::newRow("delete") << "delete" << alpha + alphabet + beta + delta + gamma + trailer;
    }
    void editingPathsEndInTheFile() {
        QFETCH(QString, path);
        QFETCH(QByteArray, file);
        start();
        window->glosEdit();
        show(rowOf(QStringLiteral("EPSILON")));
        if (path == QStringLiteral("revise")) {
            inEditor(0, [](LexiEdit* e) {
                e->txtDefine->setPlainText(QStringLiteral("A very small quantity."));
                e->txtXRef[0]->setText(QStringLiteral("delta function"));
                e->acceptPressed();
            });
        } else if (path == QStringLiteral("rename")) {
            platform->expect(
                QStringLiteral("CAUTION - Revising the Term 'EPSILON' might make it impossible for "
                               "cross-references to find it.  If they cannot find this Term, they will "
                               "find the wrong one, instead.\r\n\r\nIt is quite safe to revise the "
                               "Definition.\r\n\r\nACCEPT THIS REVISION FOR SURE?"),
                "EDITING 'EPSILON'", MsgButtons::YesNoCancel, MsgIcon::Exclamation, MsgAnswer::Yes,
                MsgAnswer::No);
            inEditor(0, [](LexiEdit* e) {
                e->txtTerm->setText(QStringLiteral("EPSILON NUMBER"));
                e->acceptPressed();
            });
            QCOMPARE(window->lblDefinition->text(), QStringLiteral("EPSILON NUMBER"));
        } else if (path == QStringLiteral("compose")) {
            inEditor(1, [](LexiEdit* e) {
                e->txtTerm->setText(QStringLiteral("CHI"));
                e->txtDefine->setPlainText(QStringLiteral("A letter."));
                e->acceptPressed();
            });
            QCOMPARE(window->lblDefinition->text(), QStringLiteral("CHI"));
        } else {
            platform->expect(
                QStringLiteral("WARNING - Deleting this Term will make it impossible for "
                               "cross-references to find it.  If they cannot find this Term, they will "
                               "find the wrong one, instead.\r\n\r\nDELETE THIS ITEM FOR SURE?"),
                "DELETING 'EPSILON'", MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::Yes, MsgAnswer::No);
            inEditor(2, [](LexiEdit* e) { e->cmdAcceptDelete->click(); });
        }
        QVERIFY(gRevisionsPending);
        expectSaveQuestion(MsgAnswer::Yes);
        window->cmdVar->click();
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), file);
        QVERIFY(!gRevisionsPending);
    }

    // Answers that change nothing leave nothing to save.
    void editsThatAreWithdrawnLeaveNothingToSave() {
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        start();
        window->glosEdit();
        show(rowOf(QStringLiteral("EPSILON")));
        platform->expect(
            "WARNING - Deleting this Term will make it impossible for cross-references to find it.  If "
            "they cannot find this Term, they will find the wrong one, instead.\r\n\r\nDELETE THIS ITEM "
            "FOR SURE?",
            "DELETING 'EPSILON'", MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No);
        inEditor(2, [](LexiEdit* e) { e->cmdAcceptDelete->click(); });
        inEditor(0, [](LexiEdit* e) { e->cmdWithdraw->click(); });
        platform->expect("DISCARD CHANGES?", "        WITHDRAWING", MsgButtons::OkCancel,
                         MsgIcon::Exclamation, MsgAnswer::Ok);
        inEditor(0, [](LexiEdit* e) {
            e->txtDefine->setPlainText(QStringLiteral("Changed, then withdrawn."));
            e->cmdWithdraw->click();
        });
        QVERIFY(!gRevisionsPending);
        window->cmdVar->click();  // Finished: no question
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
    }

    // After the data file was restored from its back-up, the items in memory give way to it.
    void reloadingAfterARestore() {
        start();
        window->glosEdit();
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        expectSaveQuestion(MsgAnswer::No);
        window->cmdVar->click();
        QVERIFY(gRevisionsPending);
        dir->write(QStringLiteral("KORMATEX.TXT"), DataFile({"OMEGA - The last letter.", "PSI - A letter."}));
        window->reloadGlossary();
        QVERIFY(!gRevisionsPending);
        QCOMPARE(Lists().listTerms.count(), 2);
        QCOMPARE(Lists().listTerms.text(0), QStringLiteral(" OMEGA"));
    }

    // Before a new glossary replaces the open one, its revisions get their last chance and
    // its settings are saved.
    void preparingToReplaceTheGlossary() {
        start();
        window->glosEdit();
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        expectSaveQuestion(MsgAnswer::No);
        window->cmdVar->click();
        show(4);
        expectSaveQuestion(MsgAnswer::Yes, true);
        window->prepareToReplaceGlossary();
        QVERIFY(!gRevisionsPending);
        QVERIFY(dir->read(QStringLiteral("KORMATEX.TXT")).contains("ALPHABET - Letters. {alpha}\r\n"));
        QVERIFY(dir->exists(QStringLiteral("KORMATEX.INI")));
    }

    void noThenTheLastChanceAtClosing_data() {
        QTest::addColumn<int>("lastAnswer");
        QTest::newRow("yes") << int(MsgAnswer::Yes);
        QTest::newRow("no") << int(MsgAnswer::No);
    }
    void noThenTheLastChanceAtClosing() {
        QFETCH(int, lastAnswer);
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        start();
        window->glosEdit();
        ReviseDefinition(QStringLiteral("GAMMA RAY"), QStringLiteral("Rays. {alpha}"));
        expectSaveQuestion(MsgAnswer::No);
        window->cmdVar->click();
        QVERIFY(gRevisionsPending);
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
        expectSaveQuestion(MsgAnswer(lastAnswer), true);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->close());
        const QByteArray after = dir->read(QStringLiteral("KORMATEX.TXT"));
        if (MsgAnswer(lastAnswer) == MsgAnswer::Yes) {
            QVERIFY(after.contains("GAMMA RAY - Rays. {alpha}\r\n"));
            QCOMPARE(after.right(9), Trailer({0, 0, 0, 0, 0, 3, 20, 229}));
        } else {
            // Only the trailer the close always brings up to date.
            QCOMPARE(after, before + PrefBytes({0, 0, 0, 0, 0, 3, 20, 229}));
        }
    }

    // Only an explicit No lets the revisions go. Esc (or the box's close button) at the last
    // chance puts the close, the switch or the replacement aside: the program stays as it was,
    // in edit mode or not, its revisions pending and nothing written; a later Yes saves them.
    void escAtTheLastChanceKeepsTheGlossary_data() {
        QTest::addColumn<QString>("what");  // close, open another, replace (by a glossary created)
        QTest::addColumn<bool>("inEditMode");
        QTest::newRow("close, browsing") << QStringLiteral("close") << false;
        QTest::newRow("close, in edit mode") << QStringLiteral("close") << true;
        QTest::newRow("open another") << QStringLiteral("open another") << false;  // no menu in edit mode
        QTest::newRow("replace, browsing") << QStringLiteral("replace") << false;
        QTest::newRow("replace, in edit mode") << QStringLiteral("replace") << true;
    }
    void escAtTheLastChanceKeepsTheGlossary() {
        QFETCH(QString, what);
        QFETCH(bool, inEditMode);
        dir->write(QStringLiteral("OTHER.INI"),
                   IniFile(GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                       QStringLiteral("OTHER WORDS"))));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter."}));
        start();
        window->glosEdit();
        const PrefRow editing = gPrefs[0];
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        if (!inEditMode) {
            expectSaveQuestion(MsgAnswer::No);
            window->cmdVar->click();
        }
        show(rowOf(QStringLiteral("ALPHABET")));
        const QString heading = window->lblDefinition->text();
        std::array<bool, 4> marks{};
        for (int k = 0; k < 4; ++k) marks[k] = window->cmdMark[k]->isEnabled();
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        const QStringList filesBefore = QDir(dir->path()).entryList(QDir::Files);

        platform->expectEscape(
            QStringLiteral("CHANGES HAVE NOT BEEN SAVED.\r\n\r\nLAST CHANCE. SAVE THEM NOW?"),
            QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), MsgButtons::YesNo, MsgIcon::Stop);
        if (what == QLatin1String("close"))
            window->close();  // an end would throw ProgramEnded
        else if (what == QLatin1String("open another"))
            window->mnuBarGlosOpen[1]->trigger();
        else
            QVERIFY(!window->prepareToReplaceGlossary());
        platform->verifyDone();
        QVERIFY(platform->failures.isEmpty());
        QVERIFY(!platform->shown.isEmpty());
        QCOMPARE(platform->shown.last().escapeAnswer, std::optional<MsgAnswer>(MsgAnswer::Cancel));

        QVERIFY(window->isVisible());
        QVERIFY(gRevisionsPending);
        QCOMPARE(gCurGlos, 0);
        QVERIFY(window->mnuBarGlosOpen[0]->isChecked());
        QVERIFY(!window->mnuBarGlosOpen[1]->isChecked());
        QCOMPARE(gEditMode, inEditMode);
        if (inEditMode) QCOMPARE(gPrefs[0], editing);
        QCOMPARE(window->lblDefinition->text(), heading);
        for (int k = 0; k < 4; ++k) QCOMPARE(window->cmdMark[k]->isEnabled(), marks[k]);
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), filesBefore);

        expectSaveQuestion(MsgAnswer::Yes, true);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->close());
        QVERIFY(dir->read(QStringLiteral("KORMATEX.TXT")).contains("ALPHABET - Letters. {alpha}\r\n"));
    }

    // After Finished, Esc keeps the revisions for later, as No does.
    void escAfterFinishedKeepsTheRevisions() {
        start();
        window->glosEdit();
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        platform->expectEscape(QStringLiteral("CHANGES HAVE NOT BEEN SAVED.\r\n\r\nSAVE THEM NOW?"),
                               QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), MsgButtons::YesNo,
                               MsgIcon::Question);
        window->cmdVar->click();
        QVERIFY(!gEditMode);
        QVERIFY(gRevisionsPending);
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
    }

    // Closed in edit mode, the owner's preferences are saved, not the temporary ones.
    void closingInEditModeSavesTheOwnersPreferences() {
        start();
        window->glosEdit();
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        expectSaveQuestion(MsgAnswer::Yes, true);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->close());
        const QByteArray data = dir->read(QStringLiteral("KORMATEX.TXT"));
        QCOMPARE(data.right(9), Trailer({0, 0, 0, 0, 0, 3, 20, 229}));
        QVERIFY(dir->read(QStringLiteral("KORMATEX.INI"))
                    .contains(PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}) + '\x1a'));
    }

    // Closing after the last-chance save failed would lose the revisions: the program stays in
    // edit mode with them, its temporary preferences in force, and the next close saves them.
    void aFailedSaveAtClosingKeepsTheProgramOpen() {
        start();
        window->glosEdit();
        const PrefRow editing = gPrefs[0];
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        expectSaveQuestion(MsgAnswer::Yes, true);
        platform->expect(
            QStringLiteral("Unable to save the revisions.  File ") + dir->path() +
                QStringLiteral("KORMATEX.TXT is unchanged.\r\n\r\nThe glossary stays open with its "
                               "revisions, so that they are not lost."),
            QStringLiteral(" FILE WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
        FailWriteStep(2);  // the first piece of the data file
        window->close();
        FailWriteStep(0);
        platform->verifyDone();
        QVERIFY(window->isVisible());
        QVERIFY(gEditMode);
        QVERIFY(gRevisionsPending);
        QCOMPARE(gPrefs[0], editing);
        QVERIFY(window->timerEnabled());
        for (int k = 0; k < 3; ++k) QVERIFY(window->cmdMark[k]->isEnabled());  // Revise, New, Delete
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);
        QVERIFY(!dir->exists(QStringLiteral("KORMATEX.INI")));

        expectSaveQuestion(MsgAnswer::Yes, true);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->close());
        QVERIFY(dir->read(QStringLiteral("KORMATEX.TXT")).contains("ALPHABET - Letters. {alpha}\r\n"));
    }

    void aFailedSaveKeepsTheRevisions() {
        start();
        window->glosEdit();
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        const QString gone = dir->path();
        QVERIFY(QDir(gone).removeRecursively());  // the program directory vanishes
        expectSaveQuestion(MsgAnswer::Yes);
        platform->expect(
            QStringLiteral("Unable to save the revisions.  File ") + gone +
                QStringLiteral("KORMATEX.TXT is unchanged.\r\n\r\nThe revisions are kept, so that "
                               "they are not lost.  They are offered for saving again when "
                               "editing is next finished and when the program closes."),
            " FILE WRITE ERROR", MsgButtons::Ok, MsgIcon::Exclamation);
        window->cmdVar->click();
        QVERIFY(gRevisionsPending);
        QVERIFY(!gEditMode);
    }

    // A glossary opened from its back-up is saved to its data file; the back-up stays.
    void aGlossaryLoadedFromItsBackupIsSavedToItsDataFile() {
        const QByteArray backup = dir->read(QStringLiteral("KORMATEX.TXT"));
        dir->write(QStringLiteral("KORMATEX.TX$"), backup);
        dir->remove(QStringLiteral("KORMATEX.TXT"));
        platform->expect(
            "Data file KORMATEX.TXT not found.\r\n\r\nFound backup file KORMATEX.TX$ instead.\r\n\r\n"
            "OPEN THE BACKUP FILE?",
            "APPLICATION LEXIVORN.EXE", MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        start();
        QCOMPARE(Lists().listTerms.count(), 6);
        window->glosEdit();
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        expectSaveQuestion(MsgAnswer::Yes);
        window->cmdVar->click();
        QVERIFY(!gRevisionsPending);
        QVERIFY(dir->read(QStringLiteral("KORMATEX.TXT")).contains("ALPHABET - Letters. {alpha}\r\n"));
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TX$")), backup);
    }

    // A switch the owner sets in the term editor is one of the glossary's preferences: every
    // save carries it in byte 2, and it is there again when the glossary is opened again.
    void editorSwitchesAreSavedWithThePreferences_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("saveRevisions");
        QTest::addColumn<int>("byte2");
        QTest::newRow("parentheses warning off") << "chkParenWarning" << false << 2;
        QTest::newRow("lower case permitted") << "chkPermitLowerCase" << false << 7;
        QTest::newRow("parentheses warning off, revisions saved at Finished")
            << "chkParenWarning" << true << 2;
        QTest::newRow("lower case permitted, revisions saved at Finished")
            << "chkPermitLowerCase" << true << 7;
    }
    void editorSwitchesAreSavedWithThePreferences() {
        QFETCH(QString, box);
        QFETCH(bool, saveRevisions);
        QFETCH(int, byte2);
        dir->write(QStringLiteral("OTHER.INI"),
                   IniFile(GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                       QStringLiteral("OTHER"))));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter."}));
        start();
        window->glosEdit();
        show(rowOf(QStringLiteral("EPSILON")));
        inEditor(0, [&](LexiEdit* e) {
            (box == QStringLiteral("chkParenWarning") ? e->chkParenWarning : e->chkPermitLowerCase)->click();
            e->cmdWithdraw->click();
        });
        if (saveRevisions) {
            ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
            expectSaveQuestion(MsgAnswer::Yes);
        }
        window->cmdVar->click();  // Finished
        QVERIFY(!gEditMode);
        const QByteArray prefs = PrefBytes({229, 20, byte2, 0, 0, 0, 0, 0});
        if (saveRevisions) QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")).right(9), '\x1a' + prefs);

        window->mnuBarGlosOpen[1]->trigger();
        QCOMPARE(gCurGlos, 1);
        QVERIFY(dir->read(QStringLiteral("KORMATEX.INI")).contains(prefs + '\x1a'));
        window->mnuBarGlosOpen[0]->trigger();
        QCOMPARE(gCurGlos, 0);
        window->glosEdit();
        show(rowOf(QStringLiteral("EPSILON")));
        inEditor(0, [&](LexiEdit* e) {
            QCOMPARE(e->chkParenWarning->isChecked(), bool(byte2 & 1));
            QCOMPARE(e->chkPermitLowerCase->isChecked(), bool(byte2 & 4));
            e->cmdWithdraw->click();
        });
        window->cmdVar->click();
    }
};

QTEST_MAIN(TestEditMode)
#include "tst_editmode.moc"
