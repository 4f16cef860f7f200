// The cross-reference check's window and the import of items in the main window: the report's
// rows, a double-click that shows the item (or, in edit mode, opens the term editor on it),
// Print, the clean summary, the window closing with its glossary; the import's file dialog,
// its report, and the question for terms the glossary has already.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "browser/lexicheck.h"
#include "browser/lexivorn.h"
#include "core/loader.h"
#include "core/printing.h"
#include "core/startup.h"
#include "editing/lexiedit.h"
#include "editmodescene.h"
#include "support/fakeprinter.h"
#include "support/openwindow.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(std::optional<lexi::MsgAnswer>)

namespace {

const QString kImportTitle = QStringLiteral(" IMPORT ITEMS");

// "TERM - stored definition" for each item of the glossary in memory, in item order.
QStringList ItemLines() {
    QStringList out;
    for (int i = 1; i < gItems.size(); ++i)
        out << gItems[i].term().mid(1) + QStringLiteral(" - ") + gItems[i].definition();
    return out;
}

// The same for a data file's bytes.
QStringList FileLines(const QByteArray& data) {
    QStringList out;
    const QVector<GlossaryItem> items = ParseGlossary(data).items;
    for (int i = 1; i < items.size(); ++i)
        out << items[i].term().mid(1) + QStringLiteral(" - ") + items[i].definition();
    return out;
}

QStringList RowTexts(const QTreeWidget* list) {
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = list->topLevelItem(r);
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << row->text(c);
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

}  // namespace

class TestCheckImport : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;
    FakePrintService printer;
    QTemporaryDir outside;

    // browse.txt, rows of the terms list: 0 ALPHA PARTICLE (AP), 1 ALPHABET, 2 BETA DECAY,
    // 3 DELTA FUNCTION, 4 EPSILON, 5 GAMMA RAY.
    void start() {
        QVERIFY(OpenMainWindow(dir->path(), window));
        window->prepareMenus();
    }
    LexiCheck* openCheck() {
        [&] {
            QVERIFY(window->mnuBarGlosCheck->isVisible() && window->mnuBarGlosCheck->isEnabled());
            QCOMPARE(window->mnuBarGlosCheck->text(), QStringLiteral("Check cross-re&ferences."));
        }();
        window->mnuBarGlosCheck->trigger();
        LexiCheck* check = window->mCheckWindow;
        [&] {
            QVERIFY(check);
            QVERIFY(QTest::qWaitForWindowExposed(check));
        }();
        return check;
    }
    // A double-click as a mouse gives it: press, release, press, the double-click, release
    // (QTest's double-click alone is a single event, which a view takes for a press).
    static void doubleClick(LexiCheck* check, int row) {
        QTreeWidget* list = check->listProblems;
        const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
    QString importFile(const QString& name, const QByteArray& bytes) {
        const QString path = outside.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return path;
    }
    void expectDuplicateQuestion(int terms, std::optional<MsgAnswer> answer) {
        const QString text = QString::number(terms) +
                             (terms == 1 ? QStringLiteral(" imported term is in the glossary already.")
                                         : QStringLiteral(" imported terms are in the glossary already.")) +
                             QStringLiteral(
                                 "\r\n\r\nYes: replace the glossary's items with the imported ones.\r\n"
                                 "No: keep both, the glossary's items and the imported ones.\r\n"
                                 "Cancel: keep the glossary's items and leave the imported ones out.");
        if (answer)
            platform->expect(text, kImportTitle, MsgButtons::YesNoCancel, MsgIcon::Question, *answer,
                             MsgAnswer::Cancel);
        else
            platform->expectEscape(text, kImportTitle, MsgButtons::YesNoCancel, MsgIcon::Question,
                                   MsgAnswer::Cancel);
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
        dir->write(QStringLiteral("LEXIHELP.TXT"), "The program's help.\r\n");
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

    // ---- the check's window ----

    void listsEveryProblem() {
        start();
        LexiCheck* check = openCheck();
        QVERIFY(check && check->isVisible());
        QCOMPARE(check->windowTitle(), QStringLiteral(" CROSS-REFERENCE CHECK"));
        QCOMPARE(check->lblSummary->text(),
                 QStringLiteral("5 problems found in 6 items and 10 cross-references."));
        const QString alpha =
            QStringLiteral("not a whole term, and starts more than one | ALPHA PARTICLE (AP)");
        QCOMPARE(RowTexts(check->listProblems),
                 (QStringList{
                     QStringLiteral("GAMMA RAY | {alpha} | ") + alpha,
                     QStringLiteral("DELTA FUNCTION | {zeta} | no term starts with it | GAMMA RAY"),
                     QStringLiteral("DELTA FUNCTION | {alpha} | ") + alpha,
                     QStringLiteral("DELTA FUNCTION | {delta} | lands on its own item | DELTA FUNCTION"),
                     QStringLiteral("DELTA FUNCTION | {delta} | fifth or later reference, no F-key reaches "
                                    "it | DELTA FUNCTION"),
                 }));
        // Chosen again, the menu item brings the same window forward.
        QCOMPARE(openCheck(), check);
    }

    void doubleClickShowsTheItem() {
        start();
        window->listTerms->setSelectedRow(0);
        window->showCurrentTerm();
        LexiCheck* check = openCheck();
        doubleClick(check, 1);  // DELTA FUNCTION: {zeta}
        QCOMPARE(window->listTerms->selectedRow(), 3);
        QCOMPARE(window->lblDefinition->text(), QStringLiteral("DELTA FUNCTION"));
        QVERIFY(!gEditMode);
        QVERIFY(check->isVisible());
    }

    void inEditModeOpensTheEditor() {
        start();
        LexiCheck* check = openCheck();
        window->glosEdit();
        QVERIFY(gEditMode);
        QString term;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<LexiEdit*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            term = editor->fieldText(kTermField);
            editor->closeEditor();
        });
        doubleClick(check, 0);  // GAMMA RAY: {alpha}
        QCOMPARE(term, QStringLiteral("GAMMA RAY"));
        QCOMPARE(window->listTerms->selectedRow(), 5);
        // The editor closed without a change: the report is as it was.
        QVERIFY(window->mCheckWindow);
        QCOMPARE(check->listProblems->topLevelItemCount(), 5);
    }

    void printsTheReport() {
        start();
        LexiCheck* check = openCheck();
        platform->expect(QStringLiteral("IS THE PRINTER READY ?"), QStringLiteral("CROSS-REFERENCE CHECK"),
                         MsgButtons::YesNoCancel, MsgIcon::Question, MsgAnswer::Yes);
        check->cmdPrint->click();
        QCOMPARE(printer.documents.size(), 1);
        FakePrintService expected;
        LayoutGathered(
            *expected.startDocument(QString()), QStringLiteral("CROSS-REFERENCE CHECK"),
            QStringLiteral(
                "5 problems found in 6 items and 10 cross-references.\r\n"
                "\r\nGAMMA RAY: {alpha}: not a whole term, and starts more than one (lands on ALPHA PARTICLE "
                "(AP))\r\n"
                "\r\nDELTA FUNCTION: {zeta}: no term starts with it (lands on GAMMA RAY)\r\n"
                "\r\nDELTA FUNCTION: {alpha}: not a whole term, and starts more than one (lands on ALPHA "
                "PARTICLE (AP))\r\n"
                "\r\nDELTA FUNCTION: {delta}: lands on its own item (lands on DELTA FUNCTION)\r\n"
                "\r\nDELTA FUNCTION: {delta}: fifth or later reference, no F-key reaches it (lands on DELTA "
                "FUNCTION)\r\n"));
        QCOMPARE(printer.lastLines(), expected.lastLines());
        QVERIFY(printer.documents[0]->ended);

        // Esc at the printer's question prints nothing.
        platform->expectEscape(QStringLiteral("IS THE PRINTER READY ?"),
                               QStringLiteral("CROSS-REFERENCE CHECK"), MsgButtons::YesNoCancel,
                               MsgIcon::Question);
        check->cmdPrint->click();
        QCOMPARE(printer.documents.size(), 1);
    }

    void cleanGlossary() {
        dir->write(QStringLiteral("KORMATEX.TXT"),
                   DataFile({"ALPHA - First. {beta}", "BETA - Second. {alpha}{gamma}", "GAMMA - Third."}));
        start();
        LexiCheck* check = openCheck();
        QCOMPARE(check->lblSummary->text(),
                 QStringLiteral("No problem found in 3 items and 3 cross-references."));
        QCOMPARE(check->listProblems->topLevelItemCount(), 0);
    }

    void closesWithItsGlossary() {
        IniContent other = GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                       QStringLiteral("OTHER WORDS"));
        dir->write(other.field1, IniFile(other));
        dir->write(other.dataFile, DataFile({"ZULU - The last letter. {yankee}"}));
        start();
        QPointer<LexiCheck> check = openCheck();
        QVERIFY(check);
        window->mnuBarGlosOpen[1]->trigger();
        QCOMPARE(gCurGlos, 1);
        QVERIFY(!check);
        // Opened again, it reports on the glossary now open.
        check = openCheck();
        QCOMPARE(check->lblSummary->text(),
                 QStringLiteral("1 problem found in 1 item and 1 cross-reference."));
    }

    // ---- the import ----

    // The file dialog as the owner sees it; the imported items are revisions that Finished saves
    // with the alphabetized save, and the check's window follows them.
    void importThroughTheFileDialog() {
        start();
        LexiCheck* check = openCheck();
        const QString path =
            importFile(QStringLiteral("new.tsv"), "ZETA\tThe last letter.\tdelta function\nIOTA\tA jot.\t\n");
        QVERIFY(!path.isEmpty());
        QStringList filters;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();  // as the Open button does
        });
        platform->expect(QStringLiteral("2 items added, 0 replaced, 0 rows left out."), kImportTitle,
                         MsgButtons::Ok, MsgIcon::Information);
        QVERIFY(window->mnuBarGlosImport->isVisible() && window->mnuBarGlosImport->isEnabled());
        QCOMPARE(window->mnuBarGlosImport->text(), QStringLiteral("&Import items..."));
        const QByteArray before = dir->read(QStringLiteral("KORMATEX.TXT"));
        window->mnuBarGlosImport->trigger();
        QCOMPARE(
            filters,
            (QStringList{QStringLiteral("Spreadsheet or terminology files (*.csv *.tsv *.tab *.tbx *.xml)"),
                         QStringLiteral("All files (*)")}));
        QVERIFY(gEditMode);
        QVERIFY(gRevisionsPending);
        QCOMPARE(ItemLines().mid(6), (QStringList{QStringLiteral("ZETA - The last letter. {delta function}"),
                                                  QStringLiteral("IOTA - A jot.")}));
        // {zeta} lands on its term now.
        QCOMPARE(check->lblSummary->text(),
                 QStringLiteral("4 problems found in 8 items and 11 cross-references."));
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), before);

        ExpectSaveQuestion(*platform, MsgAnswer::Yes);
        window->cmdVar->click();
        QVERIFY(!gEditMode);
        QCOMPARE(
            FileLines(dir->read(QStringLiteral("KORMATEX.TXT"))),
            (QStringList{
                QStringLiteral("ALPHA PARTICLE (AP) - A helium nucleus; see {{symbols}} for notation. "
                               "{gamma}{beta decay}"),
                QStringLiteral("ALPHABET - The letters of a writing system."),
                QStringLiteral("BETA DECAY - Decay that emits an electron (1896). {alpha particle}"),
                QStringLiteral(
                    "DELTA FUNCTION - A distribution of unit area. {zeta}{gamma}{alpha}{beta}{delta}"),
                QStringLiteral("EPSILON - A small quantity."),
                QStringLiteral("GAMMA RAY - High-energy radiation from nuclear decay. {beta decay}{alpha}"),
                QStringLiteral("IOTA - A jot."),
                QStringLiteral("ZETA - The last letter. {delta function}"),
            }));
    }

    void cancelledDialogImportsNothing() {
        start();
        bool asked = false;
        window->chooseImportFile = [&] {
            asked = true;
            return QString();
        };
        const QStringList items = ItemLines();
        window->mnuBarGlosImport->trigger();
        QVERIFY(asked);
        QCOMPARE(ItemLines(), items);
        QVERIFY(!gRevisionsPending);
    }

    void damagedFileImportsNothing() {
        start();
        const QString path = importFile(QStringLiteral("bad.csv"),
                                        "Term,Definition,See also\r\nZETA,Last.,\r\nIOTA,\"A jot.\r\n");
        window->chooseImportFile = [&] { return path; };
        platform->expect(QStringLiteral("Line 3 of ") + path +
                             QStringLiteral(": the quoted field that begins here is never closed.\r\n\r\n"
                                            "Nothing was imported."),
                         kImportTitle, MsgButtons::Ok, MsgIcon::Stop);
        const QStringList items = ItemLines();
        window->mnuBarGlosImport->trigger();
        QCOMPARE(ItemLines(), items);
        QVERIFY(!gRevisionsPending);
    }

    // A term the glossary has already: Yes replaces its item, No keeps both, Cancel and Esc
    // keep the glossary's item and leave the imported one out; the other rows come in either way.
    void termsThereAlready_data() {
        QTest::addColumn<std::optional<MsgAnswer>>("answer");
        QTest::addColumn<QString>("epsilon");  // what becomes of the glossary's EPSILON
        QTest::addColumn<QString>("report");
        const QString kept = QStringLiteral("EPSILON - A small quantity.");
        const QString tiny = QStringLiteral("EPSILON - A tiny amount. {delta function}");
        const QString leftOut = QStringLiteral(
            "1 item added, 0 replaced, 1 row left out.\r\n"
            "line 1: term: put in capitals\r\n"
            "line 1: left out: the glossary has the term EPSILON already, kept as it is");
        QTest::newRow("yes") << std::optional(MsgAnswer::Yes) << tiny
                             << QStringLiteral(
                                    "1 item added, 1 replaced, 0 rows left out.\r\n"
                                    "line 1: term: put in capitals\r\n"
                                    "line 1: replaced the item EPSILON of the glossary");
        QTest::newRow("no") << std::optional(MsgAnswer::No) << kept + u'|' + tiny
                            << QStringLiteral(
                                   "2 items added, 0 replaced, 0 rows left out.\r\n"
                                   "line 1: term: put in capitals\r\n"
                                   "line 1: added beside the item EPSILON of the glossary");
        QTest::newRow("cancel") << std::optional(MsgAnswer::Cancel) << kept << leftOut;
        QTest::newRow("esc") << std::optional<MsgAnswer>() << kept << leftOut;
    }
    void termsThereAlready() {
        QFETCH(std::optional<MsgAnswer>, answer);
        QFETCH(QString, epsilon);
        QFETCH(QString, report);
        start();
        const QString path = importFile(QStringLiteral("more.tsv"),
                                        "epsilon\tA tiny amount.\tdelta function\nZETA\tLast.\t\n");
        window->chooseImportFile = [&] { return path; };
        expectDuplicateQuestion(1, answer);
        platform->expect(report, kImportTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        window->mnuBarGlosImport->trigger();
        QStringList epsilons = ItemLines().filter(QRegularExpression(QStringLiteral("^EPSILON ")));
        QCOMPARE(epsilons.join(u'|'), epsilon);
        QVERIFY(ItemLines().contains(QStringLiteral("ZETA - Last.")));
        QVERIFY(gRevisionsPending);
        // EPSILON kept its place in the items when it was replaced.
        QCOMPARE(ItemLines().value(5).left(8), QStringLiteral("EPSILON "));
    }
};

QTEST_MAIN(TestCheckImport)
#include "tst_checkimport.moc"
