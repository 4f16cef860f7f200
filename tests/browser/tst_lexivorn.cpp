// The main window on a small glossary: lists, search, display, F-keys, Home, opening another
// glossary and closing.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "browser/lexivorn.h"
#include "core/files.h"
#include "core/model.h"
#include "core/startup.h"
#include "support/testenv.h"
#include "ui/look.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

class TestLexiVorn : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    // The glossary rows in order: 0 ALPHA PARTICLE (AP), 1 ALPHABET, 2 BETA DECAY,
    // 3 DELTA FUNCTION, 4 EPSILON, 5 GAMMA RAY.
    void start(int prefByte0 = -1) {
        PrepareStart(dir->path(), QString());
        if (prefByte0 >= 0) gGlossaries[0].prefs[0] = char(prefByte0);
        window = std::make_unique<LexiVorn>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QString heading() const { return window->lblDefinition->text(); }
    QString definition() const { return window->txtDefinition->toPlainText(); }
    int selected() const { return window->listTerms->selectedRow(); }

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

    void loadsSortedListsAndShowsFirstRow() {
        start();
        QCOMPARE(window->windowTitle(), QStringLiteral("  TELECOMMUNICATIONS GLOSSARY"));
        const SortedList& terms = Lists().listTerms;
        QStringList rows;
        for (int r = 0; r < terms.count(); ++r) rows << terms.text(r);
        QCOMPARE(rows, (QStringList{" ALPHA PARTICLE (AP)", " ALPHABET", " BETA DECAY", " DELTA FUNCTION",
                                    " EPSILON", " GAMMA RAY"}));
        QCOMPARE(Lists().listAcronym.count(), 2);
        QCOMPARE(Lists().listAcronym.text(0), QStringLiteral(" 1896"));
        QVERIFY(!window->listAcronym->isHidden());
        // No initialization file: position 0.
        QCOMPARE(selected(), 0);
        QCOMPARE(heading(), QStringLiteral("ALPHA PARTICLE (AP)"));
        QCOMPARE(definition(), QStringLiteral("A helium nucleus; see {symbols} for notation. "));
        // Cross-references on F1..F4 in alphabetical order of their targets.
        QCOMPARE(window->txtFKey[0]->text(), QStringLiteral("BETA DECAY"));
        QCOMPARE(window->txtFKey[1]->text(), QStringLiteral("GAMMA RAY"));
        QCOMPARE(window->cmdFKey[0]->property("tag").toString(), QStringLiteral("2"));
        QCOMPARE(window->cmdFKey[1]->property("tag").toString(), QStringLiteral("5"));
        QVERIFY(window->cmdFKey[1]->isEnabled());
        QVERIFY(!window->cmdFKey[2]->isEnabled());
        QCOMPARE(window->txtFKey[2]->text(), QString());
        QCOMPARE(window->cmdMark[2]->text(), QStringLiteral("&Mark"));
        QVERIFY(window->cmdMark[2]->isEnabled());
    }

    void functionKeyJumpsToItsTarget() {
        start();
        QTest::keyClick(window->listTerms, Qt::Key_F2);
        QCOMPARE(selected(), 5);
        QCOMPARE(heading(), QStringLiteral("GAMMA RAY"));
        QVERIFY(window->listTerms->hasFocus() || !window->isActiveWindow());
        // Shift+F1 acts like F1; F5 passes through and changes nothing.
        QTest::keyClick(window->listTerms, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(heading(), QStringLiteral("ALPHA PARTICLE (AP)"));
        QTest::keyClick(window->listTerms, Qt::Key_F5);
        QCOMPARE(heading(), QStringLiteral("ALPHA PARTICLE (AP)"));
        // F3 has no cross-reference on this term: the key goes on and nothing jumps.
        QTest::keyClick(window->listTerms, Qt::Key_F3);
        QCOMPARE(selected(), 0);
    }

    // A UTF-8 glossary's F-keys name their targets whole in capitals, a character beyond the
    // Basic Multilingual Plane among them, and reach them.
    void utf8FunctionKeysNameTheirTargetsWhole() {
        dir->write(
            QStringLiteral("KORMATEX.TXT"),
            QStringLiteral(
                "\uFEFFA - See {\U0001F600 smile}{\U00020000x}{\u03ac\u03bb\u03c6\u03b1}{\u0435\u0436}\r\n"
                "\u0386\u039b\u03a6\u0391 - Alpha.\r\n\u0401\u0416\u0418\u041a - Hedgehog.\r\n"
                "\U0001F600 SMILE - Emoji.\r\n\U00020000X - Rare.\r\n")
                .toUtf8());
        start();
        QCOMPARE(heading(), QStringLiteral("\U0001F600 SMILE"));
        window->listTerms->setSelectedRow(1);
        window->showCurrentTerm();
        QCOMPARE(heading(), QStringLiteral("A"));
        QStringList keys;
        for (QLineEdit* t : window->txtFKey) keys << t->text();
        // In the order of their targets: symbols, Greek, Cyrillic, then CJK.
        QCOMPARE(keys,
                 (QStringList{QStringLiteral("\U0001F600 SMILE"), QStringLiteral("\u0386\u039b\u03a6\u0391"),
                              QStringLiteral("\u0401\u0416\u0418\u041a"), QStringLiteral("\U00020000X")}));
        QTest::keyClick(window->listTerms, Qt::Key_F4);
        QCOMPARE(heading(), QStringLiteral("\U00020000X"));
    }

    void fiveCrossReferencesTakeTheFirstFourSorted() {
        start();
        window->listTerms->setSelectedRow(3);
        window->showCurrentTerm();
        QCOMPARE(definition(), QStringLiteral("A distribution of unit area. "));
        QStringList keys;
        for (QLineEdit* t : window->txtFKey) keys << t->text();
        // "zeta" matches no term and lands on the nearest row; "delta", the fifth, is dropped.
        QCOMPARE(keys, (QStringList{"ALPHA PARTICLE (AP)", "BETA DECAY", "GAMMA RAY", "GAMMA RAY"}));
        QCOMPARE(window->cmdFKey[0]->property("tag").toString(), QStringLiteral("0"));
    }

    void crossReferenceModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("f1");
        QTest::newRow("F-keys") << 0 << "A helium nucleus; see {symbols} for notation. " << true;
        QTest::newRow("ignored") << 1 << "A helium nucleus; see {symbols} for notation. " << false;
        QTest::newRow("as written") << 2
                                    << "A helium nucleus; see {symbols} for notation. {gamma}{beta decay}"
                                    << false;
    }
    void crossReferenceModes() {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(bool, f1);
        start();
        gCurlyMode = mode;
        window->listTerms->setSelectedRow(0);
        window->showCurrentTerm();
        QCOMPARE(definition(), text);
        QCOMPARE(window->cmdFKey[0]->isEnabled(), f1);
    }

    // With term acronyms melded into the terms list, an acronym row shows its term first.
    void meldedAcronymRowShowsItsTerm() {
        start(229 | 2);
        const SortedList& terms = Lists().listTerms;
        int row = -1;
        for (int r = 0; r < terms.count(); ++r)
            if (terms.text(r) == QStringLiteral(" AP")) row = r;
        QVERIFY(row >= 0);
        QVERIFY(terms.itemData(row) < 0);
        window->listTerms->setSelectedRow(row);
        window->showCurrentTerm();
        QCOMPARE(heading(), QStringLiteral("AP"));
        QCOMPARE(definition(),
                 QStringLiteral("ALPHA PARTICLE (AP) - A helium nucleus; see {symbols} for notation. "));
        QCOMPARE(window->txtFKey[0]->text(), QStringLiteral("BETA DECAY"));
    }

    void searchBoxesFindTheFirstMatch() {
        start();
        window->txtSearchTerm->setFocus();
        QTest::keyClicks(window->txtSearchTerm, QStringLiteral("alpha"));
        QCOMPARE(selected(), 0);  // ALPHA PARTICLE before ALPHABET
        QTest::keyClick(window->txtSearchTerm, Qt::Key_B);
        QCOMPARE(selected(), 1);
        QCOMPARE(heading(), QStringLiteral("ALPHABET"));
        QCOMPARE(window->txtSearchTerm->text(), QStringLiteral("alphab"));  // kept as typed

        window->txtSearchAcronym->setFocus();
        QTest::keyClicks(window->txtSearchAcronym, QStringLiteral("ap"));
        QCOMPARE(window->txtSearchAcronym->text(), QStringLiteral("AP"));  // shown upper-case
        QCOMPARE(window->listAcronym->selectedRow(), 1);
        QCOMPARE(selected(), 0);
        QCOMPARE(heading(), QStringLiteral("ALPHA PARTICLE (AP)"));
        // Leaving a box empties it, so the next search starts afresh.
        window->listTerms->setFocus();
        QCOMPARE(window->txtSearchAcronym->text(), QString());
        QCOMPARE(gFocusList, QStringLiteral("txtSearchAcronym"));
    }

    // A letter typed before the end of the search text gives a text that the previous one does
    // not begin with: it is searched afresh rather than from the row the previous text found.
    void letterTypedInTheMiddleSearchesAfresh() {
        dir->copyFixture(QStringLiteral("search_tel.txt"), QStringLiteral("KORMATEX.TXT"));
        start();
        window->txtSearchTerm->setFocus();
        QTest::keyClicks(window->txtSearchTerm, QStringLiteral("tl"));
        QCOMPARE(selected(), 4);  // nothing begins with TL: the nearest row, TO
        QTest::keyClick(window->txtSearchTerm, Qt::Key_Left);
        QTest::keyClick(window->txtSearchTerm, Qt::Key_E);
        QCOMPARE(window->txtSearchTerm->text(), QStringLiteral("tel"));
        QCOMPARE(selected(), 0);
        QCOMPARE(heading(), QStringLiteral("TEL"));
        // A whole word pasted over the text is searched afresh too.
        window->txtSearchTerm->selectAll();
        window->txtSearchTerm->insert(QStringLiteral("to"));
        QCOMPARE(selected(), 4);
        window->txtSearchTerm->selectAll();
        window->txtSearchTerm->insert(QStringLiteral("telex"));
        QCOMPARE(selected(), 2);
        QCOMPARE(heading(), QStringLiteral("TELEX"));
    }

    void lettersTypedInTheListStartASearch() {
        start();
        window->listTerms->setFocus();
        QTest::keyClick(window->listTerms, Qt::Key_D);
        QVERIFY(window->txtSearchTerm->hasFocus());
        QCOMPARE(window->txtSearchTerm->text(), QStringLiteral("d"));
        QCOMPARE(heading(), QStringLiteral("DELTA FUNCTION"));
    }

    // A button's access key acts as a click does: the box that had the focus is left and
    // emptied, and gets the focus back, so the next letters typed search afresh.
    void accessKeyActsAsAClick_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("premarked");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Alt+M from the terms box") << "txtSearchTerm" << false << "b"
                                                  << "gam"
                                                  << "GAMMA RAY";
        QTest::newRow("Alt+U from the terms box") << "txtSearchTerm" << true << "b"
                                                  << "gam"
                                                  << "GAMMA RAY";
        QTest::newRow("Alt+M from the acronyms box") << "txtSearchAcronym" << false << "ap"
                                                     << "18"
                                                     << "BETA DECAY";
    }
    void accessKeyActsAsAClick() {
        QFETCH(QString, box);
        QFETCH(bool, premarked);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QString, shown);
        start();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* line =
            box == QStringLiteral("txtSearchAcronym") ? window->txtSearchAcronym : window->txtSearchTerm;
        if (premarked) {
            window->listTerms->setSelectedRow(2);
            window->showCurrentTerm();
            window->cmdMark[2]->click();
            QCOMPARE(gBookmarks, (QVector<int>{1, 2}));
        }
        line->setFocus();
        QTest::keyClicks(line, first);
        const int row = selected();
        QCOMPARE(window->cmdMark[2]->text(), premarked ? QStringLiteral("&Unmark") : QStringLiteral("&Mark"));
        QTest::keyClick(line, premarked ? Qt::Key_U : Qt::Key_M, Qt::AltModifier);
        QCOMPARE(gBookmarks, premarked ? QVector<int>{0} : (QVector<int>{1, row}));
        QCOMPARE(gFocusList, box);
        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(line->text(), QString());
        // A click animated later would toggle the bookmark again by now.
        QTest::qWait(200);
        QCOMPARE(gBookmarks, premarked ? QVector<int>{0} : (QVector<int>{1, row}));
        QTest::keyClicks(QApplication::focusWidget(), then);
        QCOMPARE(line->text(), box == QStringLiteral("txtSearchAcronym") ? then.toUpper() : then);
        QCOMPARE(heading(), shown);
    }

    // restoreFocus gives the focus to the list or box named last; with none named, or one that
    // cannot take the focus, to the terms search box.
    void restoreFocus_data() {
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("acronymsShown");
        QTest::addColumn<QString>("focused");
        QTest::newRow("nothing named yet") << "" << true << "txtSearchTerm";
        QTest::newRow("terms list") << "listTerms" << true << "listTerms";
        QTest::newRow("acronyms box") << "txtSearchAcronym" << true << "txtSearchAcronym";
        QTest::newRow("acronyms list") << "listAcronym" << true << "listAcronym";
        QTest::newRow("acronyms list of a glossary without acronyms")
            << "listAcronym" << false << "txtSearchTerm";
        QTest::newRow("acronyms box of a glossary without acronyms")
            << "txtSearchAcronym" << false << "txtSearchTerm";
        QTest::newRow("no such control") << "cmdNothing" << true << "txtSearchTerm";
    }
    void restoreFocus() {
        QFETCH(QString, named);
        QFETCH(bool, acronymsShown);
        QFETCH(QString, focused);
        start();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->setAcronymAreaShown(acronymsShown);
        window->cmdPrint->setFocus();
        QVERIFY(window->cmdPrint->hasFocus());
        gFocusList = named;
        window->restoreFocus();
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void homeReturnsToTheDisplayedTerm() {
        start();
        window->listTerms->setFocus();
        QVERIFY(!window->cmdHome->isEnabled());
        QTest::keyClick(window->listTerms, Qt::Key_Down);
        QTest::keyClick(window->listTerms, Qt::Key_Down);
        QCOMPARE(selected(), 2);
        // Moving the selection does not change the definition; Home becomes available.
        QCOMPARE(heading(), QStringLiteral("ALPHA PARTICLE (AP)"));
        QVERIFY(window->cmdHome->isEnabled());
        QTest::keyClick(window->listTerms, Qt::Key_Home);
        QCOMPARE(selected(), 0);
        QVERIFY(!window->cmdHome->isEnabled());
        // Enter displays the selected row.
        QTest::keyClick(window->listTerms, Qt::Key_Down);
        QTest::keyClick(window->listTerms, Qt::Key_Return);
        QCOMPARE(heading(), QStringLiteral("ALPHABET"));
    }

    void longHeadingTakesTwoLinesAndMovesHome() {
        start();
        const QPoint homeNormal = window->cmdHome->pos();
        const int labelTop = window->lblDefinition->y();
        const QString longText(56, u'X');
        window->showHeading(longText);
        QVERIFY(window->lblDefinition->y() < labelTop);
        QVERIFY(window->cmdHome->pos() != homeNormal);
        window->showHeading(QStringLiteral("SHORT"));
        QCOMPARE(window->lblDefinition->y(), labelTop);
        QCOMPARE(window->cmdHome->pos(), homeNormal);
    }

    void focusedSearchBoxTurnsCyan() {
        start();
        window->txtSearchTerm->setFocus();
        QCOMPARE(ui::Background(window->txtSearchTerm), ui::kCyan);
        QCOMPARE(ui::Foreground(window->txtSearchTerm), ui::kBlue);
        window->listTerms->setFocus();
        QCOMPARE(ui::Background(window->txtSearchTerm), gFormBackColor);
        QCOMPARE(ui::Background(window->listTerms), gDefBackColor);
    }

    // The publisher strip counts down on the timer; with the brief instructions on, the
    // instruction line stays up until the count ends and then gives way to the F-key row.
    void stripCountsDownThenFKeysReplaceInstructions_data() {
        QTest::addColumn<int>("byte0");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("keysAtOnce");
        QTest::newRow("brief instructions") << 229 << 45 << false;
        QTest::newRow("no instructions") << (229 & ~128) << 20 << true;
    }
    void stripCountsDownThenFKeysReplaceInstructions() {
        QFETCH(int, byte0);
        QFETCH(int, ticks);
        QFETCH(bool, keysAtOnce);
        start(byte0);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->Timer1.stop();  // ticks are driven by hand
        QVERIFY(!window->txtTemporary->isHidden());
        QCOMPARE(window->txtTemporary->text(),
                 QStringLiteral(" ") + gPublisherLine + QStringLiteral("  ") + gPublisherAddress);
        QCOMPARE(!window->cmdFKey[0]->isHidden(), keysAtOnce);
        QCOMPARE(!window->lblInstruct->isHidden(), !keysAtOnce);
        window->timerTick();  // starts the count
        for (int t = 1; t < ticks; ++t) window->timerTick();
        QVERIFY(!window->txtTemporary->isHidden());
        window->timerTick();
        QVERIFY(window->txtTemporary->isHidden());
        QVERIFY(!window->cmdFKey[0]->isHidden());
        QVERIFY(window->lblInstruct->isHidden());
    }

    void focusedFKeyNamesItsTargetInTheStrip() {
        start();
        window->showFKeyText(1);
        QCOMPARE(window->txtTemporary->text(), QStringLiteral(" F2 - GAMMA RAY"));
        QVERIFY(window->txtTemporary->font().bold());
        QCOMPARE(gInstructTicks, 0);
    }

    void closingWritesTrailerAndSettingsThenEnds() {
        start();
        window->listTerms->setSelectedRow(4);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->unloadWindow());
        const QByteArray data = dir->read(QStringLiteral("KORMATEX.TXT"));
        // A file ending in CR LF gets the eight preference bytes, byte 7 first.
        QVERIFY(data.startsWith(Fixture(QStringLiteral("browse.txt"))));
        QCOMPARE(data.mid(data.size() - 8), QByteArray("\0\0\0\0\0\x03\x14\xE5", 8));
        QCOMPARE(data.size(), Fixture(QStringLiteral("browse.txt")).size() + 8);

        QCOMPARE(dir->read(QStringLiteral("KORMATEX.INI")), IniFile(DefaultGlossaryIni({0}, 4)));

        // The next start selects the saved row.
        window.reset();
        ResetCore(platform.get(), nullptr);
        start();
        QCOMPARE(selected(), 4);
        QCOMPARE(heading(), QStringLiteral("EPSILON"));
    }

    void openingAnotherGlossaryFromTheMenu() {
        IniContent other = GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                       QStringLiteral("OTHER WORDS"));
        dir->write(QStringLiteral("OTHER.INI"), IniFile(other));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter.", "YANKEE - A letter."}));
        start();
        QCOMPARE(window->mnuBarGlosOpen[0]->text(), QStringLiteral("&0  Telcom glossary"));
        QCOMPARE(window->mnuBarGlosOpen[1]->text(), QStringLiteral("&1  Other words"));
        QVERIFY(window->mnuBarGlosOpen[0]->isChecked());
        QVERIFY(!window->mnuBarGlosOpen[2]->isVisible());
        window->mnuBarGlosOpen[1]->trigger();
        QCOMPARE(gCurGlos, 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("  OTHER WORDS"));
        QCOMPARE(Lists().listTerms.text(0), QStringLiteral(" YANKEE"));
        QVERIFY(window->mnuBarGlosOpen[1]->isChecked());
        QVERIFY(!window->mnuBarGlosOpen[0]->isChecked());
        // No acronyms: the acronym list is hidden and the terms list widened.
        QVERIFY(window->listAcronym->isHidden());
        QVERIFY(window->listTerms->width() > window->listAcronym->x() - window->listTerms->x());
        // The default glossary's settings were saved, and the default file now names OTHER.
        const QByteArray defaultIni = dir->read(QStringLiteral("KORMATEX.INI"));
        QCOMPARE(defaultIni.left(13), QByteArray("OTHER.INI   \x1A"));
        // Choosing the open glossary again does nothing.
        window->mnuBarGlosOpen[1]->trigger();
        QCOMPARE(gCurGlos, 1);
        QVERIFY(window->mnuBarGlosOpen[1]->isChecked());
    }

    // The default glossary was opened from its back-up, its data file missing: once the data
    // file is there again, written by the program or put back by hand, its slot is on offer.
    void defaultSlotFollowsItsDataFile_data() {
        QTest::addColumn<bool>("byHand");
        QTest::newRow("written by the program") << false;
        QTest::newRow("put back by hand") << true;
    }
    void defaultSlotFollowsItsDataFile() {
        QFETCH(bool, byHand);
        const QByteArray data = dir->read(QStringLiteral("KORMATEX.TXT"));
        dir->write(QStringLiteral("KORMATEX.TX$"), data);
        dir->remove(QStringLiteral("KORMATEX.TXT"));
        IniContent other = GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                       QStringLiteral("OTHER WORDS"));
        dir->write(QStringLiteral("OTHER.INI"), IniFile(other));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter."}));
        platform->expect(QStringLiteral("Data file KORMATEX.TXT not found.\r\n\r\nFound backup file "
                                        "KORMATEX.TX$ instead.\r\n\r\nOPEN THE BACKUP FILE?"),
                         QStringLiteral("APPLICATION LEXIVORN.EXE"), MsgButtons::OkCancel, MsgIcon::Question,
                         MsgAnswer::Ok);
        start();
        QVERIFY(!window->mnuBarGlosOpen[0]->isEnabled());
        if (byHand) {
            dir->write(QStringLiteral("KORMATEX.TXT"), data);
        } else {
            QVERIFY(WriteAppFile(QStringLiteral("KORMATEX.TXT"), data));
            window->mnuBarGlosOpen[1]->trigger();
            QVERIFY(window->mnuBarGlosOpen[0]->isEnabled());
        }
        window->prepareMenus();
        QVERIFY(window->mnuBarGlosOpen[0]->isEnabled());
        window->mnuBarGlosOpen[byHand ? 1 : 0]->trigger();
        QVERIFY(window->mnuBarGlosOpen[0]->isEnabled());
        // Gone again: greyed when the menu next drops down.
        dir->remove(QStringLiteral("KORMATEX.TXT"));
        window->prepareMenus();
        QVERIFY(!window->mnuBarGlosOpen[0]->isEnabled());
    }

    // A menu name is shown as it is written: its ampersands are no access keys, and the slot's
    // digit stays the one access key of its item.
    void ampersandsOfMenuNamesAreShown_data() {
        QTest::addColumn<QString>("menuName");
        QTest::newRow("one inside") << QStringLiteral("R&D Terms");
        QTest::newRow("doubled") << QStringLiteral("Q&&A");
        QTest::newRow("at the end") << QStringLiteral("Smith &");
        QTest::newRow("at the start") << QStringLiteral("&Co words");
    }
    void ampersandsOfMenuNamesAreShown() {
        QFETCH(QString, menuName);
        IniContent other = GlossaryIni(QStringLiteral("OTHER"), menuName, QStringLiteral("OTHER WORDS"));
        dir->write(QStringLiteral("OTHER.INI"), IniFile(other));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter."}));
        start();
        // Shown both before and after the menu is built again by opening the glossary.
        for (int pass = 0; pass < 2; ++pass) {
            const QString caption = window->mnuBarGlosOpen[1]->text();
            QCOMPARE(window->mnuBarGlosOpen[1]->iconText(), QStringLiteral("1  ") + menuName);
            QCOMPARE(QKeySequence::mnemonic(caption), QKeySequence(Qt::ALT | Qt::Key_1));
            window->mnuBarGlosOpen[1]->trigger();
            QCOMPARE(gCurGlos, 1);
        }
    }

    // Revisions the owner chose not to save go with their glossary: the glossary opened next
    // has none, and closing asks nothing about it.
    void revisionsLeftUnsavedGoWithTheirGlossary() {
        IniContent other = GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                       QStringLiteral("OTHER WORDS"));
        dir->write(QStringLiteral("OTHER.INI"), IniFile(other));
        const QByteArray otherData = DataFile({"ZULU - The last letter.", "YANKEE - A letter."});
        dir->write(QStringLiteral("OTHER.TXT"), otherData);
        start();
        gItems[1].setDefinition(QStringLiteral("Revised."));
        gRevisionsPending = true;
        platform->expect(QStringLiteral("CHANGES HAVE NOT BEEN SAVED.\r\n\r\nLAST CHANCE. SAVE THEM NOW?"),
                         QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), MsgButtons::YesNo,
                         MsgIcon::Stop, MsgAnswer::No);
        window->mnuBarGlosOpen[1]->trigger();
        QCOMPARE(gCurGlos, 1);
        QVERIFY(!gRevisionsPending);
        platform->verifyDone();
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->close());
        // Only the trailer the close brings up to date; the items are not rewritten.
        QCOMPARE(dir->read(QStringLiteral("OTHER.TXT")), otherData + PrefBytes({0, 0, 0, 0, 0, 3, 20, 229}));
    }

    // Without a glossary there is no term, and the heading says nothing: neither the label's
    // design name nor the "Loading ..." line of a load that found nothing.
    void headingIsEmptyWithoutAGlossary_data() {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("a start in an empty folder") << true;
        QTest::newRow("opening a glossary whose files are gone") << false;
    }
    void headingIsEmptyWithoutAGlossary() {
        QFETCH(bool, atStart);
        const ExpectedMessage noGlossaries{QStringLiteral("NO GLOSSARIES FOUND.  CREATE ONE?"),
                                           QStringLiteral("  APPLICATION LEXIVORN.EXE"),
                                           MsgButtons::YesNo,
                                           MsgIcon::Question,
                                           MsgAnswer::Yes,
                                           std::nullopt};
        if (atStart) {
            dir->remove(QStringLiteral("KORMATEX.TXT"));
            platform->expect(noGlossaries);
            PrepareStart(dir->path(), QString());
            window = std::make_unique<LexiVorn>();
        } else {
            dir->write(QStringLiteral("OTHER.INI"),
                       IniFile(GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                           QStringLiteral("OTHER WORDS"))));
            dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter."}));
            start();
            QCOMPARE(heading(), QStringLiteral("ALPHA PARTICLE (AP)"));
            dir->remove(QStringLiteral("KORMATEX.TXT"));
            dir->remove(QStringLiteral("OTHER.TXT"));
            platform->expect(noGlossaries);
            window->mnuBarGlosOpen[1]->trigger();
        }
        QVERIFY(gCreateFirst);
        QCOMPARE(heading(), QString());
        QCOMPARE(definition(), QString());
    }

    void garbageDataFileEndsWithItsMessage() {
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i) garbage += char((i * 7919) % 251);
        garbage.replace(" - ", "xxx");
        dir->write(QStringLiteral("KORMATEX.TXT"), garbage);
        platform->expect(
            QStringLiteral("Found no glossary items in file KORMATEX.TXT.  Press any key to quit."),
            QStringLiteral("LOADING FILES"), MsgButtons::Ok, MsgIcon::Stop);
        PrepareStart(dir->path(), QString());
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, LexiVorn());
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), garbage);
    }
};

QTEST_MAIN(TestLexiVorn)
#include "tst_lexivorn.moc"
