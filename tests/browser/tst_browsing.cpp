// The reader's side of the main window: bookmarks and the bookmarked-terms window, the menus,
// the about view, quitting, printing the displayed term and when the activation work runs.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

#include "browser/lexibind.h"
#include "browser/lexisure.h"
#include "browser/lexivorn.h"
#include "core/display.h"
#include "core/gathered.h"
#include "core/ini.h"
#include "core/model.h"
#include "core/printing.h"
#include "core/startup.h"
#include "core/text.h"
#include "editing/lexihelp.h"
#include "editing/lexipref.h"
#include "support/fakeprinter.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

namespace {
// Runs action on the next modal window to come up (a dialog's exec() blocks the test). A
// window the action leaves open (a check in it failed) is closed, so the test goes on.
// The poll holds itself only weakly; the pending timer holds it, so it goes when it stops.
void WhenModal(std::function<void(QWidget*)> action) {
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [action, self] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            QPointer<QWidget> alive(w);
            action(w);
            if (alive && alive->isVisible())
                if (auto* d = qobject_cast<QDialog*>(alive.data())) d->reject();
            return;
        }
        if (auto again = self.lock()) QTimer::singleShot(10, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

}  // namespace

class TestBrowsing : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;
    FakePrintService printer;

    // Rows: 0 ALPHA PARTICLE (AP), 1 ALPHABET, 2 BETA DECAY, 3 DELTA FUNCTION, 4 EPSILON,
    // 5 GAMMA RAY.
    void start(int prefByte0 = -1, int prefByte1 = -1) {
        PrepareStart(dir->path(), QString());
        if (prefByte0 >= 0) gGlossaries[0].prefs[0] = char(prefByte0);
        if (prefByte1 >= 0) gGlossaries[0].prefs[1] = char(prefByte1);
        window = std::make_unique<LexiVorn>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void show(int row) {
        window->listTerms->setSelectedRow(row);
        window->showCurrentTerm();
    }
    void mark(int row) {
        show(row);
        QCOMPARE(window->cmdMark[2]->text(), QStringLiteral("&Mark"));
        QVERIFY(window->cmdMark[2]->isEnabled());
        window->cmdMark[2]->click();
    }
    QString heading() const { return window->lblDefinition->text(); }
    int selected() const { return window->listTerms->selectedRow(); }
    QVector<int> marks() const { return gBookmarks; }
    QByteArray savedIni() {
        SaveSettings();
        return dir->read(QStringLiteral("KORMATEX.INI"));
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
        printer = FakePrintService();
        SetPrintService(&printer);
    }
    void cleanup() {
        window.reset();
        platform->verifyDone();
        SetPrintService(nullptr);
        SetPlatform(nullptr);
        dir.reset();
    }

    // ---- bookmarks ----

    void backAndForwardWalkTheBookmarks() {
        start();
        mark(0);
        mark(2);
        mark(4);
        QCOMPARE(marks(), (QVector<int>{3, 0, 2, 4}));
        QCOMPARE(savedIni(), IniFile(DefaultGlossaryIni({3, 0, 2, 4}, 4)));
        QVERIFY(window->cmdMark[0]->isEnabled());
        QVERIFY(!window->cmdMark[1]->isEnabled());

        window->cmdMark[0]->click();
        QCOMPARE(heading(), QStringLiteral("BETA DECAY"));
        window->cmdMark[0]->click();
        QCOMPARE(heading(), QStringLiteral("ALPHA PARTICLE (AP)"));
        QVERIFY(!window->cmdMark[0]->isEnabled());
        QVERIFY(window->cmdMark[1]->isEnabled());
        QCOMPARE(savedIni(), IniFile(DefaultGlossaryIni({1, 0, 2, 4}, 0)));
        window->cmdMark[1]->click();
        QCOMPARE(heading(), QStringLiteral("BETA DECAY"));
        QCOMPARE(marks(), (QVector<int>{2, 0, 2, 4}));
    }

    void unmarkClosesTheGap_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QVector<int>>("after");
        // Marked 0, 2, 4 with the pointer at 3.
        QTest::newRow("middle") << 2 << QVector<int>{2, 0, 4};
        QTest::newRow("last") << 4 << QVector<int>{2, 0, 2};
        QTest::newRow("first") << 0 << QVector<int>{1, 2, 4};
    }
    void unmarkClosesTheGap() {
        QFETCH(int, row);
        QFETCH(QVector<int>, after);
        start();
        mark(0);
        mark(2);
        mark(4);
        show(row);
        QCOMPARE(window->cmdMark[2]->text(), QStringLiteral("&Unmark"));
        window->cmdMark[2]->click();
        QCOMPARE(marks(), after);
        QCOMPARE(window->cmdMark[2]->text(), QStringLiteral("&Mark"));
        QVERIFY(!gTermRows[row].marked);
        // Unmarking stays on the unmarked term.
        QCOMPARE(selected(), row);
        QCOMPARE(savedIni(), IniFile(DefaultGlossaryIni(after, row)));
    }

    void unmarkingTheOnlyBookmarkLeavesNone() {
        start();
        mark(1);
        show(1);
        window->cmdMark[2]->click();
        QCOMPARE(marks(), QVector<int>{0});
        QVERIFY(!window->cmdMark[0]->isEnabled());
        QVERIFY(!window->cmdMark[1]->isEnabled());
    }

    // Faults of the literal button table, each of which moved or lost a bookmark.
    void bookmarkButtonsWithNothingToActOnChangeNothing() {
        start();
        // No bookmarks: Back and Forward go nowhere (the pointer would name row 0).
        show(3);
        window->markButtonPressed(0);
        window->markButtonPressed(1);
        QCOMPARE(marks(), QVector<int>{0});
        QCOMPARE(selected(), 3);
        // A marked row that is not among the bookmarks: nothing is removed.
        mark(1);
        mark(5);
        gTermRows[3].marked = true;
        show(3);
        window->markButtonPressed(2);
        QCOMPARE(marks(), (QVector<int>{2, 1, 5}));
        // No selected row: nothing to mark.
        window->listTerms->setSelectedRow(-1);
        window->markButtonPressed(2);
        QCOMPARE(marks(), (QVector<int>{2, 1, 5}));
    }

    void enterOnTheDisplayedTermTogglesItsBookmark() {
        start();
        show(2);
        window->listTerms->setFocus();
        QTest::keyClick(window->listTerms, Qt::Key_Return);
        QCOMPARE(marks(), (QVector<int>{1, 2}));
        QTest::keyClick(window->listTerms, Qt::Key_Return);
        QCOMPARE(marks(), QVector<int>{0});
    }

    void clearingTheBookmarksFromTheMenu() {
        start();
        mark(0);
        mark(3);
        window->refreshBookmarks();
        QVERIFY(window->mnuBar[1]->menuAction()->isVisible());
        QVERIFY(window->mnuBarClear->isEnabled());
        // Ctrl+C clears them, also from the definition box while nothing is selected there.
        window->txtDefinition->setFocus();
        QTest::keyClick(window->txtDefinition, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(marks(), QVector<int>{0});
        for (const RowInfo& r : gTermRows) QVERIFY(!r.marked);
        QCOMPARE(window->cmdMark[2]->text(), QStringLiteral("&Mark"));
        QVERIFY(window->cmdMark[2]->isEnabled());
        window->refreshBookmarks();
        QVERIFY(!window->mnuBar[1]->menuAction()->isVisible());
        QVERIFY(!window->mnuBarClear->isEnabled());
        QCOMPARE(savedIni(), IniFile(DefaultGlossaryIni({0}, 3)));
    }

    // Where the focused box has a selection, Ctrl+C copies it and the bookmarks stay; without
    // one it is the menu's "Clear all bookmarks.". Ctrl+A is About in either case.
    void ctrlCCopiesASelection_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("copied");
        QTest::newRow("terms box, all selected") << "txtSearchTerm"
                                                 << "alph" << 0 << 4 << "alph";
        QTest::newRow("terms box, part selected") << "txtSearchTerm"
                                                  << "alph" << 1 << 3 << "lp";
        QTest::newRow("acronyms box") << "txtSearchAcronym"
                                      << "ap" << 0 << 2 << "AP";
        QTest::newRow("definition") << "txtDefinition"
                                    << "" << 2 << 14 << "distribution";
        QTest::newRow("terms box, no selection") << "txtSearchTerm"
                                                 << "alph" << 4 << 4 << "";
        QTest::newRow("acronyms box, no selection") << "txtSearchAcronym"
                                                    << "ap" << 2 << 2 << "";
        QTest::newRow("definition, no selection") << "txtDefinition"
                                                  << "" << 2 << 2 << "";
    }
    void ctrlCCopiesASelection() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, copied);
        dir->copyFixture(QStringLiteral("credits.txt"), QStringLiteral("AUTHCRED.TXT"));
        start();
        mark(0);
        mark(3);  // DELTA FUNCTION: "A distribution of unit area. "
        window->refreshBookmarks();
        const QVector<int> before = marks();
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        QWidget* w = window->txtSearchTerm;
        if (box == QStringLiteral("txtSearchAcronym")) w = window->txtSearchAcronym;
        if (box == QStringLiteral("txtDefinition")) w = window->txtDefinition;
        w->setFocus();
        QVERIFY(w->hasFocus());
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            QTest::keyClicks(line, typed);
            line->setSelection(from, to - from);
        } else {
            auto* text = qobject_cast<QPlainTextEdit*>(w);
            QTextCursor c = text->textCursor();
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            text->setTextCursor(c);
        }
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        if (copied.isEmpty()) {
            QCOMPARE(marks(), QVector<int>{0});
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
        } else {
            QCOMPARE(marks(), before);
            QVERIFY(gTermRows[0].marked && gTermRows[3].marked);
            QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        }
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(gTempTextFlag);
    }

    void savedBookmarksComeBackAtTheNextStart() {
        start();
        mark(5);
        mark(1);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->unloadWindow());
        window.reset();
        ResetCore(platform.get(), nullptr);
        start();
        QCOMPARE(marks(), (QVector<int>{2, 5, 1}));
        QVERIFY(gTermRows[5].marked && gTermRows[1].marked);
    }

    // The markers stand beside the marked rows the list shows, and erasing leaves nothing.
    void markersStandBesideTheMarkedRows() {
        start();
        mark(1);
        mark(4);
        window->refreshBookmarks();
        auto inked = [this](int row) {
            QImage img(window->picMarkers->size(), QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            window->picMarkers->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            p.end();
            const QRect r = window->listTerms->visualRect(Lists().listTerms.index(row));
            const int top =
                window->listTerms->viewport()->mapTo(window->picMarkers->parentWidget(), r.topLeft()).y() -
                window->picMarkers->y();
            int dark = 0;
            for (int y = qMax(0, top); y < qMin(img.height(), top + r.height()); ++y)
                for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
            return dark;
        };
        window->listTerms->setTopRow(0);
        QVERIFY(inked(1) > 0);
        QVERIFY(inked(4) > 0);
        QCOMPARE(inked(0), 0);
        QCOMPARE(inked(2), 0);
        show(4);
        window->cmdMark[2]->click();
        window->refreshBookmarks();
        QCOMPARE(inked(4), 0);
        QVERIFY(inked(1) > 0);
    }

    // ---- the bookmarked-terms window ----

    void gatherNeedsTwoBookmarks() {
        start();
        mark(0);
        window->refreshBookmarks();
        QVERIFY(!window->cmdMark[3]->isEnabled());
        mark(2);
        window->refreshBookmarks();
        QVERIFY(window->cmdMark[3]->isEnabled());
    }

    void gatheredTextAndItsWindow() {
        start(229 | 2);  // term acronyms melded into the terms list
        // Rows: 0 ALPHA PARTICLE (AP), 1 ALPHABET, 2 AP (melded), 3 BETA DECAY, ...
        QCOMPARE(Lists().listTerms.text(2), QStringLiteral(" AP"));
        mark(3);
        mark(2);
        window->refreshBookmarks();
        QString text;
        WhenModal([&](QWidget* w) {
            auto* bind = qobject_cast<LexiBind*>(w);
            QVERIFY(bind);
            QCOMPARE(bind->windowTitle(), QStringLiteral("BOOKMARKED TERMS"));
            QVERIFY(!bind->lblExtracted->isHidden());
            QCOMPARE(bind->focusWidget(), bind->txtGathered);
            text = bind->gatheredText();
            bind->cmdClose->click();
        });
        window->cmdMark[3]->click();
        QCOMPARE(text,
                 QStringLiteral(
                     "\r\nAP <<  ALPHA PARTICLE (AP) - A helium nucleus; see {symbols} for notation. \r\n"
                     "\r\nBETA DECAY - Decay that emits an electron (1896). \r\n"));
        QVERIFY(!gBindFlag);
        QCOMPARE(window->bindWindow(), nullptr);
        // Gather comes back to the current bookmark.
        QCOMPARE(selected(), 2);
    }

    void withdrawnWindowFollowsTheBookmarks() {
        start();
        mark(0);
        mark(4);
        window->refreshBookmarks();
        WhenModal([](QWidget* w) { qobject_cast<LexiBind*>(w)->cmdWithdraw->click(); });
        window->cmdMark[3]->click();
        QVERIFY(gBindFlag);
        LexiBind* bind = window->bindWindow();
        QVERIFY(bind && bind->isHidden());
        QVERIFY(!bind->lblExtracted->isVisible());
        QVERIFY(bind->gatheredText().contains(QStringLiteral("EPSILON")));
        // Same count, other terms: the text follows.
        show(4);
        window->cmdMark[2]->click();
        mark(5);
        window->refreshBookmarks();
        QVERIFY(!bind->gatheredText().contains(QStringLiteral("EPSILON")));
        QVERIFY(bind->gatheredText().contains(QStringLiteral("GAMMA RAY - High-energy radiation")));
        // One bookmark left: the window goes.
        show(5);
        window->cmdMark[2]->click();
        window->refreshBookmarks();
        QVERIFY(!gBindFlag);
        QCOMPARE(window->bindWindow(), nullptr);
    }

    void printingTheGatheredTerms() {
        start(-1, 20);  // confirm before printing
        mark(0);
        mark(4);
        window->refreshBookmarks();
        platform->expect("IS THE PRINTER READY ?", "BOOKMARKED TERMS", MsgButtons::YesNoCancel,
                         MsgIcon::Question, MsgAnswer::Yes);
        WhenModal([](QWidget* w) {
            auto* bind = qobject_cast<LexiBind*>(w);
            bind->cmdPrint->click();
            bind->cmdClose->click();
        });
        window->cmdMark[3]->click();
        QCOMPARE(printer.documents.size(), 1);
        const QStringList lines = printer.lastLines();
        QCOMPARE(lines.mid(0, 6), (QStringList{"", "", "", "", QString(32, ' ') + "BOOKMARKED TERMS", ""}));
        QVERIFY(lines.contains(QString(9, ' ') + "EPSILON - A small quantity."));
        QCOMPARE(lines.last(), QString(37, ' ') + "- 1 -");
        QCOMPARE(platform->log.filter(QStringLiteral("beep")).size(), 1);
    }

    // ---- printing the displayed term ----

    void printingTheDisplayedTerm_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("documents");
        QTest::newRow("yes") << int(MsgAnswer::Yes) << 1;
        QTest::newRow("no") << int(MsgAnswer::No) << 0;
        QTest::newRow("cancel") << int(MsgAnswer::Cancel) << 0;
    }
    void printingTheDisplayedTerm() {
        QFETCH(int, answer);
        QFETCH(int, documents);
        start(-1, 20);
        show(3);
        window->txtSearchTerm->setFocus();
        window->listTerms->setFocus();
        platform->expect("IS THE PRINTER READY ?", "  Print  'DELTA FUNCTION'", MsgButtons::YesNoCancel,
                         MsgIcon::Question, MsgAnswer(answer));
        window->cmdPrint->click();
        QCOMPARE(printer.documents.size(), documents);
        if (documents) {
            QCOMPARE(printer.documents[0]->title, QStringLiteral("TELECOMMUNICATIONS GLOSSARY"));
            QCOMPARE(
                printer.lastLines(),
                (QStringList{"", "", "", "", "", QString(9 + 31 - 14, ' ') + "  TELECOMMUNICATIONS GLOSSARY",
                             "", QString(9, ' ') + "DELTA FUNCTION", "",
                             QString(9, ' ') + "A distribution of unit area.", ""}));
        }
    }

    // Cut after 21 characters; one written as two halves counts as one and is never cut.
    void longHeadingIsCutInTheQuestion_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("question");
        QTest::newRow("Windows-1252")
            << DataFile({"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 - Thirty characters of heading."})
            << "  Print  'ABCDEFGHIJKLMNOPQRSTU...'";
        QTest::newRow("UTF-8, beyond the Basic Multilingual Plane")
            << QByteArray("\xEF\xBB\xBF") +
                   (QString("\U00020000").repeated(30) + " - Thirty rare characters.\r\n").toUtf8()
            << "  Print  '" + QString("\U00020000").repeated(21) + "...'";
        QTest::newRow("UTF-8, 21 characters in 42 halves")
            << QByteArray("\xEF\xBB\xBF") +
                   (QString("\U0001F600").repeated(21) + " - Exactly 21.\r\n").toUtf8()
            << "  Print  '" + QString("\U0001F600").repeated(21) + "'";
    }
    void longHeadingIsCutInTheQuestion() {
        QFETCH(QByteArray, file);
        QFETCH(QString, question);
        dir->write(QStringLiteral("KORMATEX.TXT"), file);
        start(-1, 20);
        platform->expect("IS THE PRINTER READY ?", question, MsgButtons::YesNoCancel, MsgIcon::Question,
                         MsgAnswer::No);
        window->cmdPrint->click();
        QVERIFY(printer.documents.isEmpty());
    }

    // A definition of any length shows at once, from the start on (the long item is the row
    // selected at start): its beginning, cut short with a note, wrapped at any character when
    // it cannot be broken at words. Printing takes the whole definition, also after the about
    // view has come and gone.
    void longDefinitions_data() {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("wrapAnywhere");
        QTest::newRow("one unbroken word of 200 KB") << QString(200 * 1024, u'x') << true << true;
        QTest::newRow("one unbroken word of 1 MB") << QString(1 << 20, u'x') << true << true;
        QTest::newRow("1 MB of words") << QStringLiteral("filler ").repeated(150000) + u'.' << true << false;
        QTest::newRow("an unbroken word that is shown whole") << QString(5000, u'y') << false << true;
        QTest::newRow("a definition of words") << "A unit of signalling speed." << false << false;
    }
    void longDefinitions() {
        QFETCH(QString, definition);
        QFETCH(bool, cut);
        QFETCH(bool, wrapAnywhere);
        dir->write(
            QStringLiteral("KORMATEX.TXT"),
            DataFile({"MIKE - The middle item (MI).", "LONG - " + definition, "ZULU - The last item."}));
        dir->copyFixture(QStringLiteral("credits.txt"), QStringLiteral("AUTHCRED.TXT"));
        start(-1, 16);  // no confirmation before printing
        QCOMPARE(heading(), QStringLiteral("LONG"));
        const QString shown = cut ? definition.left(kDisplayLimit) + u'\n' + DisplayCutNote() : definition;
        auto checkShown = [&] {
            QCOMPARE(window->txtDefinition->toPlainText().size(), shown.size());
            QCOMPARE(window->txtDefinition->toPlainText(), shown);
            QCOMPARE(window->txtDefinition->wordWrapMode() == QTextOption::WrapAnywhere, wrapAnywhere);
        };
        checkShown();

        FakePrintService expected;
        LayoutDisplayedTerm(*expected.startDocument(QString()), window->windowTitle(), QStringLiteral("LONG"),
                            definition, QString());
        window->cmdPrint->click();
        QCOMPARE(printer.documents.size(), 1);
        QCOMPARE(printer.lastLines(), expected.lastLines());

        // Another term shows as ever; coming back shows the long one the same way.
        show(2);
        QCOMPARE(window->txtDefinition->toPlainText(), QStringLiteral("The last item."));
        QCOMPARE(window->txtDefinition->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        show(0);
        checkShown();
        window->showAbout();
        QCOMPARE(window->txtDefinition->toPlainText(), QStringLiteral("These credits run on."));
        window->showAbout();
        checkShown();
        window->cmdPrint->click();
        QCOMPARE(printer.documents.size(), 2);
        QCOMPARE(printer.lastLines(), expected.lastLines());

        // A box emptied since has nothing to print.
        window->clearDefinitionText();
        window->cmdPrint->click();
        QCOMPARE(printer.documents.size(), 2);
    }

    void nothingToPrintAsksNothing() {
        dir->write(QStringLiteral("KORMATEX.TXT"), DataFile({"EMPTY - "}));
        start(-1, 20);
        QCOMPARE(window->txtDefinition->toPlainText(), QString());
        window->cmdPrint->click();
        QVERIFY(printer.documents.isEmpty());
    }

    void printingWithTheAboutViewIncludesTheStrip() {
        dir->copyFixture(QStringLiteral("credits.txt"), QStringLiteral("AUTHCRED.TXT"));
        start(-1, 16);  // no confirmation
        window->showAbout();
        window->cmdPrint->click();
        const QStringList lines = printer.lastLines();
        QVERIFY(lines.contains(QString(9, ' ') + "These credits run on."));
        QCOMPARE(lines.at(lines.size() - 2), QString(9, ' ') + gTempText);
        // "&&" of the heading is printed as the label shows it: one ampersand.
        QVERIFY(lines.contains(QString(9, ' ') + "& Dates;  11 Cross-references."));
    }

    // The credits typed over several lines reach the printer as those lines, whatever line ends
    // they were stored with; the text box itself hands them over with LF.
    void printingMultiLineCredits_data() {
        QTest::addColumn<QString>("credits");
        QTest::newRow("CR LF") << "First credits line.\r\nSecond credits line.";
        QTest::newRow("LF") << "First credits line.\nSecond credits line.";
        QTest::newRow("lone CR") << "First credits line.\rSecond credits line.";
    }
    void printingMultiLineCredits() {
        QFETCH(QString, credits);
        start(-1, 16);  // no confirmation
        gGlossaries[0].creditsFile.clear();
        gGlossaries[0].creditsText = credits;
        show(4);
        window->showAbout();
        window->cmdPrint->click();
        const QStringList lines = printer.lastLines();
        const qsizetype first = lines.indexOf(QString(9, ' ') + "First credits line.");
        QVERIFY2(first > 0, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.mid(first, 3), (QStringList{QString(9, ' ') + "First credits line.",
                                                   QString(9, ' ') + "Second credits line.", QString()}));
    }

    // ---- the about view ----

    void aboutViewTogglesOverTheTerm() {
        dir->copyFixture(QStringLiteral("credits.txt"), QStringLiteral("AUTHCRED.TXT"));
        start();
        show(4);
        window->showAbout();
        QVERIFY(gTempTextFlag);
        QCOMPARE(heading(),
                 QStringLiteral("ABOUT THIS GLOSSARY -- 6 Terms;  2 Acronyms, Abbreviations & Dates;  "
                                "11 Cross-references."));
        QCOMPARE(window->txtDefinition->toPlainText(), QStringLiteral("These credits run on."));
        QVERIFY(!window->txtTemporary->isHidden());
        QCOMPARE(window->txtTemporary->text(), gTempText);
        QVERIFY(!window->txtTemporary->font().bold());
        QVERIFY(!window->cmdMark[2]->isEnabled());
        // Ctrl+A again withdraws it, even from a search box where it would select all.
        window->txtDefinition->setFocus();
        QTest::keyClick(window->txtDefinition, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!gTempTextFlag);
        QCOMPARE(heading(), QStringLiteral("EPSILON"));
        QCOMPARE(window->txtDefinition->toPlainText(), QStringLiteral("A small quantity."));
    }

    void aboutViewEndsWhenATermIsShown() {
        start();
        gGlossaries[0].creditsFile.clear();
        gGlossaries[0].creditsText = QStringLiteral("Line one\r\nLine two");
        show(4);
        window->showAbout();
        QCOMPARE(window->txtDefinition->toPlainText(), QStringLiteral("Line one\nLine two"));
        // Jumping to another term ends the about view; toggling again starts it anew
        // instead of bringing back EPSILON.
        QTest::keyClick(window->listTerms, Qt::Key_F1);  // no F-key here: nothing happens
        show(2);
        QVERIFY(!gTempTextFlag);
        window->showAbout();
        QVERIFY(gTempTextFlag);
        window->showAbout();
        QCOMPARE(heading(), QStringLiteral("BETA DECAY"));
    }

    // The about view shows no term to mark: neither the timer nor a selection that comes back
    // to the displayed row enables Mark while it is up; withdrawn, Mark follows the term again.
    void markStaysDisabledWithTheAboutView_data() {
        QTest::addColumn<bool>("creditsFile");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("listFocused");
        QTest::newRow("credits file") << true << false << false;
        QTest::newRow("credits text") << false << false << false;
        QTest::newRow("bookmarked term") << true << true << false;
        QTest::newRow("credits text, list focused") << false << false << true;
    }
    void markStaysDisabledWithTheAboutView() {
        QFETCH(bool, creditsFile);
        QFETCH(bool, marked);
        QFETCH(bool, listFocused);
        dir->copyFixture(QStringLiteral("credits.txt"), QStringLiteral("AUTHCRED.TXT"));
        start();
        window->Timer1.stop();  // ticks are driven by hand
        if (!creditsFile) {
            gGlossaries[0].creditsFile.clear();
            gGlossaries[0].creditsText = QStringLiteral("Our credits.");
        }
        if (marked) mark(4);
        show(4);
        if (listFocused) window->listTerms->setFocus();
        window->showAbout();
        QVERIFY(gTempTextFlag);
        QVERIFY(!window->cmdMark[2]->isEnabled());
        window->state().forceRedisplay = true;
        window->timerTick();
        QVERIFY(!window->cmdMark[2]->isEnabled());
        window->timerTick();
        QVERIFY(!window->cmdMark[2]->isEnabled());
        if (listFocused) {
            QTest::keyClick(window->listTerms, Qt::Key_Down);
            QTest::keyClick(window->listTerms, Qt::Key_Up);
            QCOMPARE(selected(), 4);
            QVERIFY(!window->cmdMark[2]->isEnabled());
            window->timerTick();
            QVERIFY(!window->cmdMark[2]->isEnabled());
        }
        QVERIFY(gTempTextFlag);
        window->showAbout();
        QVERIFY(!gTempTextFlag);
        window->timerTick();
        QVERIFY(window->cmdMark[2]->isEnabled());
        QCOMPARE(window->cmdMark[2]->text(), marked ? QStringLiteral("&Unmark") : QStringLiteral("&Mark"));
    }

    void missingCreditsFileChangesNothing() {
        start();
        show(4);
        platform->expect("Credits file AUTHCRED.TXT not found.  It must be in directory " + dir->path() +
                             " along with this application.",
                         "APPLICATION LEXIVORN.EXE", MsgButtons::Ok, MsgIcon::None);
        window->showAbout();
        QVERIFY(!gTempTextFlag);
        QCOMPARE(heading(), QStringLiteral("EPSILON"));
        QCOMPARE(window->txtDefinition->toPlainText(), QStringLiteral("A small quantity."));
        QCOMPARE(platform->log.filter(QStringLiteral("beep")).size(), 1);
    }

    void countsAreGroupedInEveryLocale_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("999") << 999 << "999";
        QTest::newRow("1000") << 1000 << "1,000";
        QTest::newRow("1234") << 1234 << "1,234";
        QTest::newRow("32767") << 32767 << "32,767";
        QTest::newRow("1234567") << 1234567 << "1,234,567";
    }
    void countsAreGroupedInEveryLocale() {
        QFETCH(int, n);
        QFETCH(QString, shown);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(FormatCount(n), shown);
        QLocale::setDefault(before);
    }

    // ---- menus ----

    void menuCaptionsAndShortcuts() {
        start();
        QStringList bar;
        for (QMenu* m : window->mnuBar) bar << m->title();
        QCOMPARE(bar, (QStringList{"Glo&ssary...   ", "&Clear bookmarks...   ", "He&lp...   "}));
        QCOMPARE(window->mnuBarClear->text(), QStringLiteral("&Clear all bookmarks.       "));
        QCOMPARE(window->mnuBarClear->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(window->mnuBarHelp[0]->text(), QStringLiteral("He&lp               "));
        QCOMPARE(window->mnuBarHelp[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QVERIFY(window->mnuBarHelp[1]->isSeparator());
        QCOMPARE(window->mnuBarHelp[2]->text(), QStringLiteral("&About              "));
        QCOMPARE(window->mnuBarHelp[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(window->mnuBarGlosQuit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(window->mnuBarGlosBackup->text(), QStringLiteral("&Backup/restore..."));
        QCOMPARE(window->mnuBarGlosBackup->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
        QCOMPARE(window->mnuBarGlosNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(window->mnuBarGlosPrefs->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(window->mnuBarGlosEdit[1]->text(),
                 QStringLiteral("&Caption, ID, helpfile name, and credits."));
        QCOMPARE(window->mnuBarGlosDelete[0]->text(), QStringLiteral("Delete my &backup file only."));
        QCOMPARE(window->mnuBarGlosDelete[1]->text(), QStringLiteral("Delete this &entire glossary."));
    }

    // An item that is not shown cannot be reached by its shortcut either.
    void hiddenItemsAreDisabled() {
        start();
        window->prepareMenus();
        for (QMenu* m : window->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (!a->isVisible() && !a->isSeparator()) QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QVERIFY(!window->mnuBarClear->isEnabled());
        // Ctrl+C with no bookmarks is the definition box's copy again, and changes nothing.
        window->txtDefinition->setFocus();
        QTest::keyClick(window->txtDefinition, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(marks(), QVector<int>{0});
    }

    // The management windows open from their shortcuts; in edit mode they cannot be reached.
    void managementWindowsFromTheMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("window");
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << "LexiNew";
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << "LexiBack";
    }
    void managementWindowsFromTheMenu() {
        QFETCH(int, key);
        QFETCH(QString, window);
        start();
        QString opened;
        WhenModal([&](QWidget* w) {
            opened = w->objectName();
            w->close();
        });
        QTest::keyClick(this->window->txtDefinition, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(opened, window);
        this->window->glosEdit();
        QVERIFY(!this->window->mnuBarGlosNew->isEnabled());
        QVERIFY(!this->window->mnuBarGlosBackup->isEnabled());
        QVERIFY(!this->window->mnuBarGlosDelete[1]->isEnabled());
        QVERIFY(!this->window->mnuBarGlosPrefs->isEnabled());
        opened.clear();
        QTest::keyClick(this->window->txtDefinition, Qt::Key(key), Qt::ControlModifier);
        QApplication::processEvents();
        QVERIFY(opened.isEmpty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The default glossary's data file is gone and its back-up is shown, with a revision:
    // withdrawing the wizard (Esc, the close button and Withdraw all come to it) closes it
    // and leaves the glossary, its revision and its settings as they were.
    void withdrawingTheWizardKeepsTheGlossaryShown() {
        dir->write(QStringLiteral("KORMATEX.TX$"), dir->read(QStringLiteral("KORMATEX.TXT")));
        dir->remove(QStringLiteral("KORMATEX.TXT"));
        platform->expect(
            "Data file KORMATEX.TXT not found.\r\n\r\nFound backup file KORMATEX.TX$ instead.\r\n\r\n"
            "OPEN THE BACKUP FILE?",
            "APPLICATION LEXIVORN.EXE", MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
        start();
        QVERIFY(!gDefaultDataExists);
        ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        QString opened;
        bool ended = false;
        WhenModal([&](QWidget* w) {
            opened = w->objectName();
            try {
                static_cast<QDialog*>(w)->reject();
            } catch (const ProgramEnded&) {
                ended = true;
                static_cast<QDialog*>(w)->done(QDialog::Rejected);
            }
        });
        QTest::keyClick(window->txtDefinition, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("LexiNew"));
        QVERIFY(!ended);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(gGlossaryLoaded);
        QVERIFY(gRevisionsPending);
        QCOMPARE(Lists().listTerms.count(), 6);
        int item = 1;
        while (item < gItems.size() && gItems[item].term() != QStringLiteral(" ALPHABET")) ++item;
        QVERIFY(item < gItems.size());
        QCOMPARE(gItems[item].definition(), QStringLiteral("Letters. {alpha}"));
    }

    void aboutItemFollowsTheCredits() {
        start();
        QVERIFY(window->mnuBarHelp[2]->isVisible() && window->mnuBarHelp[2]->isEnabled());
        window->setAboutMenuVisible(false);
        QVERIFY(!window->mnuBarHelp[2]->isVisible());
        QVERIFY(!window->mnuBarHelp[2]->isEnabled());
    }

    // ---- preferences ----

    // Ctrl+P opens the Preferences window; Process puts the choice in force, saves it with
    // the settings and gives the terms list the focus.
    void preferencesFromTheMenu() {
        start();
        show(0);
        QVERIFY(window->cmdFKey[0]->isVisible() || window->lblInstruct->isVisible());
        bool opened = false;
        WhenModal([&](QWidget* w) {
            auto* pref = qobject_cast<LexiPref*>(w);
            QVERIFY(pref);
            opened = true;
            QCOMPARE(pref->windowTitle(), QStringLiteral(" PREFERENCES"));
            pref->optCurlyBrace[1]->click();  // cross-references ignored
            pref->cmdProcess->click();
        });
        QTest::keyClick(window->txtDefinition, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(opened);
        QCOMPARE(int(gPrefs[0][1] & 3), 1);
        QCOMPARE(gPrefs[1], gPrefs[0]);
        QVERIFY(window->cmdFKey[0]->isHidden());
        QVERIFY(!gPrefsOpen);
        QCOMPARE(window->focusWidget(), window->listTerms);
        QCOMPARE(savedIni(), [] {
            IniContent ini = DefaultGlossaryIni({0}, 0);
            ini.prefs = PrefBytes({229, 21, 3, 0, 0, 0, 0, 0});
            return IniFile(ini);
        }());
    }

    void withdrawingThePreferencesChangesNothing() {
        start();
        const auto before = gPrefs;
        WhenModal([](QWidget* w) {
            auto* pref = qobject_cast<LexiPref*>(w);
            pref->optCurlyBrace[2]->click();
            pref->cmdWithdraw->click();
        });
        window->mnuBarGlosPrefs->trigger();
        QCOMPARE(gPrefs[0], before[0]);
        QVERIFY(!gPrefsOpen);
    }

    // ---- quitting ----

    void quitWithoutQuestionEnds() {
        start(-1, 4);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->cmdVar->click());
    }

    void stopAskingThenNo() {
        start();  // byte 1 = 20: the question is on
        bool asked = false;
        WhenModal([&](QWidget* w) {
            auto* sure = qobject_cast<LexiSure*>(w);
            QVERIFY(sure);
            asked = true;
            QCOMPARE(sure->windowTitle(), QStringLiteral("QUIT"));
            QCOMPARE(sure->cmdResponse[0]->text(), QStringLiteral("&Yes"));
            QCOMPARE(sure->cmdResponse[1]->text(), QStringLiteral("&No"));
            QVERIFY(sure->cmdResponse[0]->isDefault());
            QCOMPARE(sure->chkStopAsking->text(), QStringLiteral(" &Stop asking!"));
            QVERIFY(!sure->chkStopAsking->isChecked());
            QVERIFY(sure->isModal());
            sure->chkStopAsking->click();
            QCOMPARE(int(gPrefs[0][1]), 4);
            sure->chkStopAsking->click();
            QCOMPARE(int(gPrefs[0][1]), 20);
            sure->chkStopAsking->click();
            sure->cmdResponse[1]->click();
        });
        window->cmdVar->click();
        QVERIFY(asked);
        QVERIFY(window->isEnabled());
        QCOMPARE(gPrefs[1], gPrefs[0]);
        QCOMPARE(int(gPrefs[0][1]), 4);
        // The next Quit closes without asking.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->cmdVar->click());
    }

    void closingTheQuestionByItsTitleBarIsNo_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("title bar") << 0;
        QTest::newRow("Esc") << 1;
    }
    void closingTheQuestionByItsTitleBarIsNo() {
        QFETCH(int, how);
        start();
        WhenModal([how](QWidget* w) {
            if (how == 0)
                w->close();
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        window->cmdVar->click();
        QVERIFY(window->isVisible());
        QVERIFY(window->isEnabled());
    }

    void yesEndsTheProgram() {
        start();
        WhenModal([](QWidget* w) { qobject_cast<LexiSure*>(w)->cmdResponse[0]->click(); });
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->cmdVar->click());
    }

    // ---- activation ----

    // A window manager activates the main window after every message box; only the first
    // activation and the one after a window of the program's own runs the activation work.
    void activationAfterAMessageBoxChangesNothing() {
        start();
        show(4);
        window->listTerms->setSelectedRow(1);
        window->Timer1.stop();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activate);
        QCOMPARE(heading(), QStringLiteral("EPSILON"));
        QVERIFY(!window->Timer1.isActive());
        // After one of the program's own windows has closed, it does run.
        window->dialogClosed();
        QApplication::sendEvent(window.get(), &activate);
        QCOMPARE(heading(), QStringLiteral("ALPHABET"));
        QVERIFY(window->Timer1.isActive());
    }

    // Destroying the window while a list has the focus must not run its handlers.
    void destroyingTheWindowWithAFocusedList() {
        start();
        window->listTerms->setFocus();
        window.reset();
    }

    // The modeless viewer shows the help of the glossary that was open when it was chosen.
    void helpViewerBelongsToItsGlossary() {
        IniContent other =
            GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"), QStringLiteral("OTHER"));
        dir->write(QStringLiteral("OTHER.INI"), IniFile(other));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter."}));
        dir->write(QStringLiteral("LEXIHELP.TXT"), "Help of the default glossary.\r\n");
        start();
        QTest::keyClick(window->txtDefinition, Qt::Key_L, Qt::ControlModifier);
        QPointer<LexiHelp> help = window->helpWindow();
        QVERIFY(help);
        QVERIFY(!help->isModal());
        QVERIFY(help->txtHelp->toPlainText().contains(QStringLiteral("Help of the default glossary.")));
        // Chosen again: the same viewer, not a second one.
        window->mnuBarHelp[0]->trigger();
        QCOMPARE(window->helpWindow(), help.data());
        int viewers = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) viewers += qobject_cast<LexiHelp*>(w) ? 1 : 0;
        QCOMPARE(viewers, 1);
        // Another glossary: the viewer of the old one goes.
        window->mnuBarGlosOpen[1]->trigger();
        QVERIFY(help.isNull());
        QCOMPARE(window->helpWindow(), nullptr);
    }

    // The viewer from the menu is a window of its own, not one the main window owns (a window
    // manager keeps an owned window or a dialog above its owner): the main window can come
    // back over it. It still goes with the main window.
    void helpViewerStandsBesideTheMainWindow() {
        dir->write(QStringLiteral("LEXIHELP.TXT"), "Help of the default glossary.\r\n");
        start();
        window->mnuBarHelp[0]->trigger();
        QPointer<LexiHelp> help = window->helpWindow();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help.data()));
        QCOMPARE(help->parentWidget(), nullptr);
        QCOMPARE(help->windowType(), Qt::Window);
        QVERIFY(help->windowHandle());
        QCOMPARE(help->windowHandle()->transientParent(), nullptr);
        QVERIFY(!help->isModal());
        // The main window can be used beside it.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(help->isVisible());
        QTest::keyClick(window->listTerms, Qt::Key_F2);
        QCOMPARE(heading(), QStringLiteral("GAMMA RAY"));
        window.reset();
        QVERIFY(help.isNull());
    }

    void openingAnotherGlossaryClosesTheBookmarkedTermsWindow() {
        IniContent other =
            GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"), QStringLiteral("OTHER"));
        dir->write(QStringLiteral("OTHER.INI"), IniFile(other));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter.", "YANKEE - A letter."}));
        start();
        mark(0);
        mark(1);
        window->refreshBookmarks();
        WhenModal([](QWidget* w) { qobject_cast<LexiBind*>(w)->cmdWithdraw->click(); });
        window->cmdMark[3]->click();
        QVERIFY(window->bindWindow());
        window->mnuBarGlosOpen[1]->trigger();
        QCOMPARE(window->bindWindow(), nullptr);
        QVERIFY(!gBindFlag);
        QCOMPARE(marks(), QVector<int>{0});
        for (int k : {0, 1, 3}) QVERIFY(!window->cmdMark[k]->isEnabled());
    }
};

QTEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
