// Find in definitions in the main window: the menu item and its key, the item shown from the
// results, the window keeping the focus, Esc, the highlighted words, the window going with its
// glossary and with edit mode, and the results following the items when they are replaced or
// revised.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "browser/lexivorn.h"
#include "core/model.h"
#include "core/startup.h"
#include "core/text.h"
#include "editing/lexiedit.h"
#include "editing/lexifind.h"
#include "editmodescene.h"
#include "support/openwindow.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

Q_DECLARE_METATYPE(lexi::MsgAnswer)

using namespace lexi;
using namespace lexitest;

class TestFind : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    void start() { QVERIFY(OpenMainWindow(dir->path(), window)); }
    // Ctrl+F in the main window, then the words typed.
    LexiFind* find(const QString& typed) {
        QTest::keyClick(window->listTerms, Qt::Key_F, Qt::ControlModifier);
        LexiFind* f = window->findWindow();
        if (!f) return nullptr;
        f->txtWords->clear();
        QTest::keyClicks(f->txtWords, typed);
        return f;
    }
    // The characters of the definition shown with a format of their own.
    QStringList highlighted() const {
        QStringList marked;
        const QString text = window->txtDefinition->toPlainText();
        for (QTextBlock b = window->txtDefinition->document()->begin(); b.isValid(); b = b.next())
            for (const QTextLayout::FormatRange& r : b.layout()->formats())
                marked.push_back(text.mid(b.position() + r.start, r.length));
        return marked;
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("find.txt"), QStringLiteral("KORMATEX.TXT"));
    }
    void cleanup() {
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    void menuItemAndKeyOpenTheWindow() {
        start();
        QCOMPARE(window->mnuBarGlosFind->text(), QStringLiteral("&Find in definitions..."));
        QCOMPARE(window->mnuBarGlosFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        LexiFind* f = find(QStringLiteral("bit rat"));
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral(" FIND IN DEFINITIONS"));
        QCOMPARE(f->lblFound->text(), QStringLiteral("3 items"));
        QCOMPARE(f->listFound->model()->index(0, 0).data().toString(), QStringLiteral("BIT RATE"));
    }

    void enterShowsTheItemAndKeepsTheFocus_data() {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("heading");
        QTest::newRow("first row") << 0 << QString::fromUtf8("BIT RATE");
        QTest::newRow("Down to the second") << 1 << QString::fromUtf8("CHANNEL");
        QTest::newRow("Down twice, Up once") << -1 << QString::fromUtf8("CHANNEL");
    }
    void enterShowsTheItemAndKeepsTheFocus() {
        QFETCH(int, downs);
        QFETCH(QString, heading);
        start();
        LexiFind* f = find(QStringLiteral("bit rat"));
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        if (downs < 0) {
            QTest::keyClick(f->txtWords, Qt::Key_Down);
            QTest::keyClick(f->txtWords, Qt::Key_Down);
            QTest::keyClick(f->txtWords, Qt::Key_Up);
        }
        for (int k = 0; k < downs; ++k) QTest::keyClick(f->txtWords, Qt::Key_Down);
        QTest::keyClick(f->txtWords, Qt::Key_Return);
        QCOMPARE(window->lblDefinition->text(), heading);
        QCOMPARE(LTrimSpaces(Lists().listTerms.text(window->listTerms->selectedRow())), heading);
        QVERIFY(f->isVisible());
        QCOMPARE(f->focusWidget(), f->txtWords);
        QTRY_VERIFY(f->isActiveWindow());
    }

    void clickShowsTheItem() {
        start();
        LexiFind* f = find(QStringLiteral("french"));
        QVERIFY(f);
        const QRect r = f->listFound->visualRect(f->listFound->model()->index(0, 0));
        QTest::mouseClick(f->listFound->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(window->lblDefinition->text(), QString::fromUtf8("RÉSEAU"));
        QCOMPARE(f->focusWidget(), f->txtWords);
    }

    // The words are marked in the definition while the window is shown; the text stays.
    void wordsHighlightedWhileOpenEscCloses() {
        start();
        LexiFind* f = find(QStringLiteral("signal"));
        QVERIFY(f);
        QTest::keyClick(f->txtWords, Qt::Key_Return);
        QCOMPARE(window->lblDefinition->text(), QStringLiteral("ECHO"));
        const QString text = window->txtDefinition->toPlainText();
        QCOMPARE(highlighted(), (QStringList{"signal", "signal", "signal"}));
        QTest::keyClick(f->txtWords, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(highlighted(), QStringList{});
        QCOMPARE(window->txtDefinition->toPlainText(), text);
    }

    void windowGoesWithItsGlossary() {
        start();
        QVERIFY(find(QStringLiteral("alpha")));
        QPointer<LexiFind> f = window->findWindow();
        QVERIFY(window->prepareToReplaceGlossary());
        QVERIFY(!f);
    }

    void windowGoesWhenEditModeBeginsAndIsNotOffered() {
        start();
        QPointer<LexiFind> f = find(QStringLiteral("alpha"));
        QVERIFY(f);
        window->glosEdit();
        QVERIFY(gEditMode);
        QVERIFY(!f);
        QVERIFY(!window->mnuBarGlosFind->isEnabled());
        window->mnuBarGlosFind->trigger();
        QVERIFY(!window->findWindow());
    }

    // A definition revised in edit mode, then Finished, the revision saved or kept in memory:
    // find, opened again, searches the new text and no longer the old.
    void resultsAfterEditModeAreThoseOfTheNewText_data() {
        QTest::addColumn<MsgAnswer>("save");
        QTest::newRow("saved") << MsgAnswer::Yes;
        QTest::newRow("kept in memory") << MsgAnswer::No;
    }
    void resultsAfterEditModeAreThoseOfTheNewText() {
        QFETCH(MsgAnswer, save);
        start();
        QVERIFY(find(QStringLiteral("second")));
        QCOMPARE(window->findWindow()->lblFound->text(), QStringLiteral("1 item"));
        window->glosEdit();
        int row = 0;
        while (row < Lists().listTerms.count() && Lists().listTerms.text(row) != QStringLiteral(" BIT RATE"))
            ++row;
        window->listTerms->setSelectedRow(row);
        window->showCurrentTerm();
        InEditor(window->cmdMark[0], [](LexiEdit* e) {
            e->txtDefine->setPlainText(QStringLiteral("The number of bits sent in one heartbeat."));
            e->acceptPressed();
        });
        ExpectSaveQuestion(*platform, save);
        window->cmdVar->click();
        QVERIFY(!gEditMode);
        // The offscreen platform gives the activation back to no window when a dialog goes.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        LexiFind* f = find(QStringLiteral("heartb"));
        QVERIFY(f);
        QCOMPARE(f->lblFound->text(), QStringLiteral("1 item"));
        QCOMPARE(f->listFound->model()->index(0, 0).data().toString(), QStringLiteral("BIT RATE"));
        QVERIFY(f->listFound->model()->index(0, 1).data().toString().contains(QStringLiteral("heartbeat")));
        f = find(QStringLiteral("second"));
        QCOMPARE(f->lblFound->text(), QStringLiteral("0 items"));
    }

    // The data file replaced (as a restore replaces it) and read again: the words are searched
    // in the new text at once, or when the window is shown again if it was closed.
    void resultsFollowTheItems_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("window open") << false;
        QTest::newRow("window closed with Esc") << true;
    }
    void resultsFollowTheItems() {
        QFETCH(bool, closed);
        start();
        LexiFind* f = find(QStringLiteral("zebra"));
        QVERIFY(f);
        QCOMPARE(f->lblFound->text(), QStringLiteral("0 items"));
        if (closed) QTest::keyClick(f->txtWords, Qt::Key_Escape);
        dir->write(QStringLiteral("KORMATEX.TXT"), DataFile({"ALPHA - A zebra crossing.", "BETA - Zebras."}));
        window->reloadGlossary();
        if (closed) {
            QVERIFY(!f->isVisible());
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTest::keyClick(window->listTerms, Qt::Key_F, Qt::ControlModifier);
            QCOMPARE(window->findWindow(), f);
            QVERIFY(f->isVisible());
            QCOMPARE(f->txtWords->text(), QStringLiteral("zebra"));
        }
        QCOMPARE(f->lblFound->text(), QStringLiteral("2 items"));
        QCOMPARE(f->listFound->model()->index(0, 1).data().toString(), QStringLiteral("A zebra crossing."));
    }
};

QTEST_MAIN(TestFind)
#include "tst_find.moc"
