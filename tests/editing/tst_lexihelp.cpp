// The help viewer: what it shows when opened from the menu or from the editor, a missing help
// file, and printing with and without the printer-ready question, including a failed print.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "core/printing.h"
#include "core/state.h"
#include "editing/lexihelp.h"
#include "support/fakeprinter.h"
#include "support/testenv.h"
#include "ui/look.h"

using namespace lexi;
using namespace lexitest;

// Opens the real LexiHelp window on a small help file and checks its text, layout, modality and
// printing. init() installs a platform with scripted message box answers, a program directory, two
// glossary entries and a print service that records documents. The window's constructor reads the
// file and shows the window, so a test changes the preferences, the file or its name before
// calling open(), unless the later change is the point. The window and core state are shared
// through the fixture, and cleanup() takes them down in a fixed order.
Q_DECLARE_METATYPE(lexi::MsgAnswer)
Q_DECLARE_METATYPE(lexi::HelpOpener)

namespace {
// init() both writes this file and names it in the current glossary entry, so the two cannot drift
// apart.
const QString kHelpFile = QStringLiteral("SAMPLE.HLP");
// The window caption carries two leading spaces. The printed title has none, and the printer
// question spells HELP in capitals, so those texts are written out where they are compared.
const QString kCaption = QStringLiteral("  SAMPLE GLOSSARY (Help)");
const QString kNotFound = QStringLiteral(" ERROR:-  help file SAMPLE.HLP not found.");
// The help file as the box shows it: it begins with an empty line, the form feed is gone.
const QString kShown = QStringLiteral("\nFirst page.\n\nSecond page.");
}  // namespace

class TestLexiHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<FakePrintService> printer;
    std::unique_ptr<LexiHelp> window;

    // The constructor shows the window, so there is no show() here. A failed QVERIFY in a helper
    // returns only from the helper, and the calling test goes on.
    void open(HelpOpener opener) {
        window = std::make_unique<LexiHelp>(opener);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QString shown() const { return window->txtHelp->toPlainText(); }
    // Must be called before the click on Print, because the question is asked and answered while
    // click() runs.
    void expectReady(MsgAnswer answer) {
        platform->expect(QStringLiteral("IS THE PRINTER READY ?"), QStringLiteral("SAMPLE GLOSSARY (HELP)"),
                         MsgButtons::YesNoCancel, MsgIcon::Question, answer);
    }

private Q_SLOTS:
    void initTestCase() { ui::InstallFontSubstitutes(); }
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        // The form feed stands on a line of its own. With the form feed dropped, that line becomes
        // the empty line between the two sentences of kShown.
        dir->write(kHelpFile, "First page.\r\n\x0c\r\nSecond page.\r\n");
        GlossaryEntry other;
        other.title = QStringLiteral("OTHER");
        other.helpFile = QStringLiteral("OTHER.HLP");
        GlossaryEntry sample;
        sample.title = QStringLiteral("SAMPLE GLOSSARY");
        sample.helpFile = kHelpFile;
        // The current glossary is the second of the two, so a viewer that simply took the first
        // entry would look for OTHER.HLP and fail.
        gGlossaries = {other, sample};
        gCurGlos = 1;
        // With bit 4 clear, Print asks nothing. Tests that want the question set the bit before
        // they open the window.
        gPrefs[0][1] = 0;
        printer = std::make_unique<FakePrintService>();
        SetPrintService(printer.get());
    }
    // The window goes first, while the platform and print service it may call still exist. The
    // platform is checked before it is uninstalled, and the objects behind the global pointers
    // outlive those pointers.
    void cleanup() {
        window.reset();
        SetPrintService(nullptr);
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    void fromTheMenu() {
        // The viewer has to switch this off itself once the text is loaded, which the check of
        // busy below relies on.
        platform->setBusyPointer(true);  // as the Help menu leaves it
        open(HelpOpener::Menu);
        QCOMPARE(window->windowTitle(), kCaption);
        QCOMPARE(shown(), kShown);
        QVERIFY(window->txtHelp->isReadOnly());
        QCOMPARE(window->txtHelp->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(QFontInfo(window->txtHelp->font()).fixedPitch());
        QVERIFY(window->txtLoading->isHidden());
        QCOMPARE(window->txtLoading->text(), QStringLiteral("LOADING HELP"));
        QCOMPARE(window->lblDirectionKeys->text(), QStringLiteral(" Dn, Up, PgDn, PgUp  or use a mouse "));
        QCOMPARE(window->cmdPrint->text(), QStringLiteral("&Print"));
        QCOMPARE(window->cmdClose->text(), QStringLiteral("&Close"));
        QVERIFY(!window->cmdPrint->isHidden());
        QVERIFY(!window->isModal());
        QVERIFY(window->isWindow());
        QCOMPARE(window->glossaryIndex(), 1);
        QVERIFY(platform->processEventsCalls >= 1);
        QVERIFY(!platform->busy);
        QCOMPARE(platform->beeps, 0);
        QVERIFY(window->helpShown());
        // "LOADING HELP" sits over the middle of the help box.
        const QRect box = window->txtHelp->geometry(), loading = window->txtLoading->geometry();
        // QRect::center() rounds to whole pixels, so boxes of odd and even size can differ by one.
        QVERIFY(qAbs(box.center().x() - loading.center().x()) <= 1);
        QVERIFY(qAbs(box.center().y() - loading.center().y()) <= 1);
        // Centred across the screen, three fifths of the free height down.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect outer = window->frameGeometry();
        // Free space exists only when the window is smaller than the screen. With 500 pixels of
        // free height, the window's top lies 3 * 500 / 5 = 300 below the screen's top.
        if (screen.width() > outer.width() && screen.height() > outer.height()) {
            QVERIFY(qAbs(outer.left() - (screen.left() + (screen.width() - outer.width()) / 2)) <= 1);
            QVERIFY(qAbs(outer.top() - (screen.top() + 3 * (screen.height() - outer.height()) / 5)) <= 1);
        }
    }

    void fromTheEditor() {
        open(HelpOpener::Editor);
        QCOMPARE(window->windowTitle(), kCaption);
        QCOMPARE(shown(), kShown);
        QVERIFY(window->cmdPrint->isHidden());
        QVERIFY(window->isModal());
        // Close ends the editor's modal run.
        QTimer::singleShot(0, window.get(), [this] { window->cmdClose->click(); });
        window->exec();
        QVERIFY(!window->isVisible());
    }

    // From the menu the viewer is an ordinary window, which a window manager lets other
    // windows cover; from the editor it is the editor's modal dialog and stays above it.
    void kindOfWindow_data() {
        QTest::addColumn<HelpOpener>("opener");
        QTest::addColumn<bool>("modal");
        QTest::newRow("from the menu") << HelpOpener::Menu << false;
        QTest::newRow("from the editor") << HelpOpener::Editor << true;
    }
    void kindOfWindow() {
        QFETCH(HelpOpener, opener);
        QFETCH(bool, modal);
        QWidget openerWindow;
        openerWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&openerWindow));
        // Only the editor passes itself as parent, which is where the transient parent checked
        // below comes from. The dialog lives on the stack, so it must not be given
        // WA_DeleteOnClose.
        LexiHelp help(opener, opener == HelpOpener::Editor ? &openerWindow : nullptr);
        QCOMPARE(help.windowType(), modal ? Qt::Dialog : Qt::Window);
        QCOMPARE(help.isModal(), modal);
        QVERIFY(help.windowHandle());
        QCOMPARE(help.windowHandle()->transientParent(), modal ? openerWindow.windowHandle() : nullptr);
        help.close();
    }

    void closeAndEscape_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Esc") << true;
    }
    void closeAndEscape() {
        QFETCH(bool, escape);
        // Kept out of the window member: with WA_DeleteOnClose the dialog deletes itself, and a
        // unique_ptr would delete it a second time.
        auto* help = new LexiHelp(HelpOpener::Menu);
        help->setAttribute(Qt::WA_DeleteOnClose);  // as the main window opens it
        QPointer<LexiHelp> alive(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        if (escape)
            QTest::keyClick(help->txtHelp, Qt::Key_Escape);
        else
            help->cmdClose->click();
        // Closing only schedules the deletion, so the check has to let the event loop run until
        // the QPointer clears.
        QTRY_VERIFY(alive.isNull());
    }

    void missingFile_data() {
        QTest::addColumn<HelpOpener>("opener");
        QTest::newRow("from the menu") << HelpOpener::Menu;
        QTest::newRow("from the editor") << HelpOpener::Editor;
    }
    void missingFile() {
        QFETCH(HelpOpener, opener);
        // The file must go before open(), because the constructor is what reads it.
        dir->remove(kHelpFile);
        open(opener);
        QCOMPARE(shown(), kNotFound);
        QCOMPARE(platform->beeps, 1);
        QVERIFY(platform->log.contains(QStringLiteral("beep")));
        QVERIFY(!window->helpShown());
        QVERIFY(!platform->busy);
    }

    void printingNeedsAYes_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("No") << MsgAnswer::No;
        QTest::newRow("Cancel") << MsgAnswer::Cancel;
    }
    void printingNeedsAYes() {
        QFETCH(MsgAnswer, answer);
        // 4 | 16 is 20: bit 4 asks before printing, and 16 is the separate confirmation before
        // quitting.
        gPrefs[0][1] = 4 | 16;
        open(HelpOpener::Menu);
        expectReady(answer);
        window->cmdPrint->click();
        QVERIFY(printer->documents.isEmpty());
        QCOMPARE(platform->beeps, 1);  // before the question
        QCOMPARE(shown(), kShown);
    }

    void printsOnYes() {
        gPrefs[0][1] = 4;
        open(HelpOpener::Menu);
        expectReady(MsgAnswer::Yes);
        window->cmdPrint->click();
        QCOMPARE(printer->documents.size(), 1);
        const RecordedDocument& doc = *printer->documents.last();
        QCOMPARE(doc.title, QStringLiteral("SAMPLE GLOSSARY (Help)"));
        QVERIFY(doc.ended);
        // The form feed splits the file into two printed pages. The title and its blank line come
        // only on the first, and text lines are indented by four spaces.
        QCOMPARE(doc.pages.size(), 2);
        // Title of 22 characters after 41 - 11 spaces.
        QCOMPARE(
            doc.pages[0].mid(0, 6),
            (QStringList{"", "", "", QString(30, u' ') + "SAMPLE GLOSSARY (Help)", "", "    First page."}));
        QCOMPARE(doc.pages[0].last(), QString(37, u' ') + "- 1 -");
        // The whole page is compared, so the last page must have no page number at its foot.
        QCOMPARE(doc.pages[1], (QStringList{"", "", "", "    Second page."}));
        QCOMPARE(shown(), kShown);
        QVERIFY(!platform->busy);
    }

    void printsWithoutAskingWhenConfirmationIsOff() {
        // Every bit but the printing one could be on and still no question may come; here 16 is
        // set and 4 is not, and no answer is scripted.
        gPrefs[0][1] = 16;
        open(HelpOpener::Menu);
        window->cmdPrint->click();
        QCOMPARE(printer->documents.size(), 1);
        QVERIFY(printer->documents.last()->ended);
        QCOMPARE(platform->beeps, 0);
    }

    void failedPrintIsReportedAndTheTextStays() {
        // init() left bit 4 clear, so the only message box is the one reporting the failure. The
        // attempt still counts as one recorded document.
        printer->outcome = PrintOutcome::Failed;
        open(HelpOpener::Menu);
        platform->expect(QStringLiteral("Unable to print.  Nothing was sent to the printer."),
                         QStringLiteral("  PRINT"), MsgButtons::Ok, MsgIcon::Exclamation);
        window->cmdPrint->click();
        QCOMPARE(printer->documents.size(), 1);
        QCOMPARE(shown(), kShown);
        QVERIFY(!platform->busy);
    }

    void printOfAFileRemovedSinceLoading() {
        // The text is already loaded when the file goes, so this shows that printing reads the
        // file again instead of using the box's contents. The error then replaces the text, and
        // nothing reaches the printer.
        open(HelpOpener::Menu);
        dir->remove(kHelpFile);
        QVERIFY(!window->readHelpFile(HelpTarget::Printer));  // as Print does without its question
        QVERIFY(printer->lastLines().isEmpty());
        QCOMPARE(shown(), kNotFound);
        QCOMPARE(platform->beeps, 1);
    }

    void unusableHelpFileName() {
        // SAMPLE.HLP itself is still in the program directory, so the viewer may not strip the
        // directory part and open it. The message repeats the name as given.
        gGlossaries[1].helpFile = QStringLiteral("../SAMPLE.HLP");
        open(HelpOpener::Editor);
        QCOMPARE(shown(), QStringLiteral(" ERROR:-  help file ../SAMPLE.HLP not found."));
        QCOMPARE(platform->beeps, 1);
    }
};

// QTEST_MAIN supplies the application object and runs the private slots. The moc include below it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLexiHelp)
#include "tst_lexihelp.moc"
