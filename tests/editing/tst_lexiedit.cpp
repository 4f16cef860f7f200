// The term editor: its three modes, filling the fields from the stored form, change tracking,
// Undo / Undo All / Clear, Force upper-case, the switches, the braces keys, the parentheses
// question, Seek and Help, and every way of leaving it: Accept (revise, rename, compose,
// delete) with what it does to gItems, the lists and gRevisionsPending, Withdraw, and the
// refusals that keep a glossary readable (opening without an item, terms that would split
// differently when read back, single braces, characters the file cannot hold, equal terms).

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

#include "core/fieldrules.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "editing/lexiedit.h"
#include "editing/lexihelp.h"
#include "editing/lexiseek.h"
#include "support/testenv.h"
#include "ui/look.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::MsgAnswer)
Q_DECLARE_METATYPE(lexi::EditCue)

namespace {

// edit_items.txt in the rows of the terms list: 0 ALPHA PARTICLE (item 2), 1 BETA DECAY (1),
// 2 Delta function (4, five cross-references), 3 EPSILON (5), 4 GAMMA RAY (3),
// 5 ZETA (6, a cross-reference holding doubled braces).
constexpr int kAlphaRow = 0, kAlphaItem = 2;
constexpr int kBetaRow = 1;
constexpr int kDeltaRow = 2;
constexpr int kEpsilonRow = 3, kEpsilonItem = 5;
constexpr int kZetaRow = 5;
const QString kAlphaDefinition =
    QStringLiteral("A helium nucleus; braces {{as written}} stay. {beta decay}{gamma ray}");

const QString kTermBraces = QStringLiteral(
    "CURLY-BRACES CANNOT BE USED WITHIN A TERM.\r\n\r\nCurly-braces are reserved to bracket "
    "cross-references.");
const QString kDefinitionBraces = QStringLiteral(
    "CURLY-BRACES CANNOT BE KEYED INTO A DEFINITION.\r\n\r\n"
    "Single curly-braces, { and }, are reserved to bracket cross-references.\r\n\r\n"
    "Use the {{ or }} button to insert double curly-braces into a Definition.  The double braces will be "
    "converted to single braces for normal viewing and printing.  They will remain within the "
    "Definition.\r\n\r\n"
    "Press F4 to trigger the {{ button.\r\nPress F5 to trigger the }} button.");
const QString kXRefBraces = QStringLiteral(
    "CURLY-BRACES CANNOT BE KEYED INTO A CROSS-REFERENCE.\r\n\r\n"
    "The final cross-reference will be bracketed in curly-braces automatically.");

using Items = QVector<QPair<QString, QString>>;

Items Snapshot() {
    Items items;
    for (int i = 1; i < gItems.size(); ++i) items.push_back({gItems[i].term(), gItems[i].definition()});
    return items;
}

QStringList RowTexts() {
    QStringList rows;
    for (int r = 0; r < Lists().listTerms.count(); ++r) rows << Lists().listTerms.text(r);
    return rows;
}

// Types text as key presses that carry it (any character, not only those of a keyboard).
void TypeText(QWidget* box, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Runs f on the next modal window once it is up (a dialog the editor opens with exec()).
template <typename F>
void OnNextModal(F f) {
    QTimer::singleShot(0, [f] {
        for (int i = 0; i < 200 && !QApplication::activeModalWidget(); ++i) QTest::qWait(5);
        f(QApplication::activeModalWidget());
    });
}

}  // namespace

class TestLexiEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<FakeTermSelection> main;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiEdit> editor;

    void load(const QByteArray& bytes) {
        gItems = ParseGlossary(bytes).items;
        RebuildLists(OnRebuild::KeepEditor);
    }
    void open(EditCue cue, int row = -1) {
        main->selectedRow = row;
        editor = std::make_unique<LexiEdit>(cue, nullptr);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        QCoreApplication::processEvents();
    }
    QString text(int n) const { return editor->fieldText(n); }
    void replaceTerm(const QString& t) {
        editor->txtTerm->selectAll();
        QTest::keyClicks(editor->txtTerm, t);
    }
    void appendToDefinition(const QString& t) {
        editor->txtDefine->setFocus();
        editor->txtDefine->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->txtDefine, t);
    }
    bool closed() const { return editor->isHidden(); }
    void verifyUnchanged(const Items& before) {
        QCOMPARE(Snapshot(), before);
        QVERIFY(!gRevisionsPending);
        QCOMPARE(main->showCurrentTermCalls, 0);
    }
    // The change is stored, the lists rebuilt, the given row selected and redisplayed with the
    // doubled braces kept, and the editor closed.
    void verifyStored(int row) {
        QVERIFY(gRevisionsPending);
        QVERIFY(closed());
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(main->selectedRow, row);
        QCOMPARE(main->shownRows, QVector<int>{row});
        QCOMPARE(main->keepDoubleBracesAtShow, QVector<bool>{true});
        QVERIFY(!gKeepDoubleBraces);
        QCOMPARE(gTermRows.size(), gItems.size() - 1);
    }
    void expectEditing(const QString& o, MsgAnswer a) {
        platform->expect(
            QStringLiteral("CAUTION - Revising the Term '") + o +
                QStringLiteral("' might make it impossible for cross-references to find it.  If "
                               "they cannot find this Term, they will find the wrong one, instead."
                               "\r\n\r\nIt is quite safe to revise the Definition.\r\n\r\n"
                               "ACCEPT THIS REVISION FOR SURE?"),
            QStringLiteral("EDITING '") + o + u'\'', MsgButtons::YesNoCancel, MsgIcon::Exclamation, a,
            MsgAnswer::No);
    }
    void expectDeleting(const QString& o, MsgAnswer a) {
        platform->expect(
            QStringLiteral("WARNING - Deleting this Term will make it impossible for cross-references "
                           "to find it.  If they cannot find this Term, they will find the wrong one, "
                           "instead.\r\n\r\nDELETE THIS ITEM FOR SURE?"),
            QStringLiteral("DELETING '") + o + u'\'', MsgButtons::YesNo, MsgIcon::Exclamation, a,
            MsgAnswer::No);
    }
    void expectDiscard(MsgAnswer a) {
        platform->expect(QStringLiteral("DISCARD CHANGES?"), QStringLiteral("        WITHDRAWING"),
                         MsgButtons::OkCancel, MsgIcon::Exclamation, a, MsgAnswer::Cancel);
    }
    void expectDuplicate(const QString& t, MsgAnswer a) {
        platform->expect(
            QStringLiteral("CAUTION - Another item has the Term '") + t +
                QStringLiteral("' already.  Searches and cross-references find only the first of "
                               "equal Terms, so one of the two items could not be reached.\r\n\r\n"
                               "ACCEPT A SECOND ITEM WITH THIS TERM?"),
            QStringLiteral("DUPLICATE '") + t + u'\'', MsgButtons::YesNo, MsgIcon::Exclamation, a,
            MsgAnswer::No);
    }
    static QString AcronymQuestionText(const QString& group) {
        return QStringLiteral(
                   "TEXT WITHIN PARENTHESES WILL BE TREATED AS AN \r\nACRONYM IF IT IS LESS "
                   "THAN NINE CHARACTERS LONG.\r\n\r\nUse [square brackets] to enclose short "
                   "comments or acronyms\r\nthat are not appear in the Acronym list.\r\n\r\n"
                   "ACCEPT '") +
               group + QStringLiteral("' FOR INCLUSION IN THE LIST\r\nOF ACRONYMS?");
    }
    void expectAcronym(int field, const QString& group, MsgAnswer a) {
        platform->expect(
            QStringLiteral("TEXT WITHIN PARENTHESES WILL BE TREATED AS AN \r\nACRONYM IF IT IS LESS "
                           "THAN NINE CHARACTERS LONG.\r\n\r\nUse [square brackets] to enclose short "
                           "comments or acronyms\r\nthat are not appear in the Acronym list.\r\n\r\n"
                           "ACCEPT '") +
                group + QStringLiteral("' FOR INCLUSION IN THE LIST\r\nOF ACRONYMS?"),
            FieldEditorTitle(field), MsgButtons::YesNo, MsgIcon::Question, a);
    }

private Q_SLOTS:
    void initTestCase() { ui::InstallFontSubstitutes(); }
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        main = std::make_unique<FakeTermSelection>();
        ResetCore(platform.get(), main.get());
        dir = std::make_unique<ProgramDir>();
        gPrefs[0][0] = 5;  // edit mode: acronyms listed apart, never melded into the terms
        gFormForeColor = 0x800000;
        load(Fixture(QStringLiteral("edit_items.txt")));
        QCOMPARE(RowTexts(), (QStringList{" ALPHA PARTICLE", " BETA DECAY", " Delta function", " EPSILON",
                                          " GAMMA RAY", " ZETA"}));
    }
    void cleanup() {
        editor.reset();
        QVERIFY(editorWindow() == nullptr);
        platform->verifyDone();
        SetMainWindow(nullptr);
        SetPlatform(nullptr);
        dir.reset();
    }

    // ---- the stored form ----

    // ---- the three modes ----

    void reviseFillsTheFields() {
        open(EditCue::Revise, kAlphaRow);
        QCOMPARE(editor->windowTitle(), QStringLiteral(" REVISE THIS TERM"));
        QCOMPARE(text(0), QStringLiteral("ALPHA PARTICLE"));
        QCOMPARE(text(1), QStringLiteral("A helium nucleus; braces {{as written}} stay."));
        QCOMPARE(text(2), QStringLiteral("beta decay"));
        QCOMPARE(text(3), QStringLiteral("gamma ray"));
        QCOMPARE(text(4), QString());
        QCOMPARE(editor->lblXRef[0]->text(), QStringLiteral("Cross-&reference 1"));
        QCOMPARE(editor->lblXRef[3]->text(), QStringLiteral("Cross-re&ference 4"));
        QCOMPARE(editor->cmdUndo[0]->text(), QStringLiteral("Undo"));
        QVERIFY(editor->cmdSeek[0]->isEnabled() && editor->cmdSeek[1]->isEnabled());
        QVERIFY(!editor->cmdSeek[2]->isEnabled() && !editor->cmdSeek[3]->isEnabled());
        QVERIFY(!editor->cmdForceUC->isEnabled());
        QVERIFY(!editor->cmdAcceptDelete->isEnabled());
        QVERIFY(!editor->cmdUndoAll->isEnabled());
        QVERIFY(editor->cmdAcceptDelete->isDefault());
        QVERIFY(editor->txtTerm->hasFocus());
        QCOMPARE(ui::Background(editor->txtTerm), ui::kBlue);
        QCOMPARE(ui::ToColorValue(editor->txtDefine->palette().color(QPalette::Text)), ui::kYellow);
        QCOMPARE(ui::Foreground(editor->lblInstruct), ui::kBlue);
        QCOMPARE(
            editor->lblInstruct->text(),
            QStringLiteral("Keying-in a single brace, { or }, is not allowed.  Use the {{ and }} buttons to "
                           "insert braces in a Definition."));
    }

    void composeStartsEmpty() {
        open(EditCue::Compose);
        QCOMPARE(editor->windowTitle(), QStringLiteral(" COMPOSE A TERM"));
        for (int n = 0; n < kFieldCount; ++n) QCOMPARE(text(n), QString());
        for (QPushButton* b : editor->cmdUndo) QCOMPARE(b->text(), QStringLiteral("Clear"));
        QCOMPARE(editor->cmdUndoAll->text(), QStringLiteral("&Clear All"));
        QVERIFY(editor->cmdForceUC->isHidden());
        QCOMPARE(editor->lblXRef[0]->text(), QStringLiteral("Cross-&reference"));
    }

    void deleteShowsTheItemOnly() {
        open(EditCue::Delete, kAlphaRow);
        QCOMPARE(editor->windowTitle(), QStringLiteral(" DELETE THIS TERM"));
        QCOMPARE(ui::ToColorValue(editor->palette().color(QPalette::Window)), ui::kRed);
        QCOMPARE(editor->cmdAcceptDelete->text(), QStringLiteral("&Delete"));
        QVERIFY(editor->cmdAcceptDelete->isEnabled() && !editor->cmdAcceptDelete->isHidden());
        QVERIFY(!editor->cmdWithdraw->isHidden());
        for (QPushButton* b : {editor->cmdUndoAll, editor->cmdHelp, editor->cmdForceUC, editor->cmdBraces[0],
                               editor->cmdUndo[0], editor->cmdSeek[2]})
            QVERIFY2(b->isHidden(), qPrintable(b->text()));
        QVERIFY(!editor->cmdSeek[0]->isHidden() && editor->cmdSeek[0]->isEnabled());
        QVERIFY(!editor->cmdSeek[1]->isHidden());
        QVERIFY(editor->chkParenWarning->isHidden() && editor->chkPermitLowerCase->isHidden());
        QCOMPARE(editor->lblTerm->text(), QStringLiteral("Term"));
        QCOMPARE(editor->lblDefine->text(), QStringLiteral("Definition"));
        QCOMPARE(editor->lblXRef[1]->text(), QStringLiteral("Cross-reference 2"));
        QCOMPARE(editor->lblInstruct->text(), QString());
        QCOMPARE(ui::Background(editor->lblTerm), ui::kRed);
        QVERIFY(editor->txtTerm->isReadOnly() && editor->txtDefine->isReadOnly() &&
                editor->txtXRef[0]->isReadOnly());
        QCOMPARE(ui::Background(editor->txtDefine), ui::kYellow);
        QCOMPARE(ui::ToColorValue(editor->txtTerm->palette().color(QPalette::Text)), gFormForeColor);
        QCOMPARE(editor->txtTerm->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(editor->txtTerm->width(), editor->txtDefine->width());
        QCOMPARE(text(0), QStringLiteral("ALPHA PARTICLE"));
        QCOMPARE(text(3), QStringLiteral("gamma ray"));
        QVERIFY(editor->cmdSeek[0]->hasFocus());
    }

    // Activations after the first (a message box, the seek dialog, another program) leave
    // everything as the owner left it.
    void setUpRunsOncePerOpening() {
        open(EditCue::Revise, kAlphaRow);
        replaceTerm(QStringLiteral("ALPHA RAYS"));
        editor->hide();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QCOMPARE(text(0), QStringLiteral("ALPHA RAYS"));
        QCOMPARE(editor->lblXRef[0]->text(), QStringLiteral("Cross-&reference 1"));
        QVERIFY(editor->cmdUndo[0]->isEnabled());
        expectDiscard(MsgAnswer::Ok);
        editor->withdrawPressed();
    }

    // ---- revise ----

    void revise_data() {
        QTest::addColumn<QString>("term");      // typed over the term; empty: left alone
        QTest::addColumn<QString>("addition");  // typed at the end of the definition
        QTest::addColumn<bool>("permitLower");
        QTest::addColumn<int>("editing");  // answer to the caution, -1: not asked
        QTest::addColumn<int>("discard");  // answer to DISCARD CHANGES?, -1: not asked
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("storedTerm");
        QTest::addColumn<QString>("storedDefinition");
        const int no = -1, yes = int(MsgAnswer::Yes), ok = int(MsgAnswer::Ok),
                  cancel = int(MsgAnswer::Cancel), answerNo = int(MsgAnswer::No);
        QTest::newRow("definition only")
            << ""
            << " More." << false << no << no << true << " ALPHA PARTICLE"
            << "A helium nucleus; braces {{as written}} stay. More. {beta decay}{gamma ray}";
        QTest::newRow("letter case only")
            << "Alpha Particle"
            << "" << true << no << no << true << " Alpha Particle" << kAlphaDefinition;
        QTest::newRow("renamed, Yes")
            << "ALPHA RAYS"
            << "" << false << yes << no << true << " ALPHA RAYS" << kAlphaDefinition;
        QTest::newRow("renamed, No, discarded") << "ALPHA RAYS"
                                                << "" << false << answerNo << ok << false << ""
                                                << "";
        QTest::newRow("renamed, No, kept") << "ALPHA RAYS"
                                           << "" << false << answerNo << cancel << false << ""
                                           << "";
        QTest::newRow("renamed, Cancel") << "ALPHA RAYS"
                                         << "" << false << cancel << no << false << ""
                                         << "";
    }
    void revise() {
        QFETCH(QString, term);
        QFETCH(QString, addition);
        QFETCH(bool, permitLower);
        QFETCH(int, editing);
        QFETCH(int, discard);
        QFETCH(bool, stored);
        QFETCH(QString, storedTerm);
        QFETCH(QString, storedDefinition);
        gEditSwitches[2] = permitLower;
        const Items before = Snapshot();
        open(EditCue::Revise, kAlphaRow);
        QCOMPARE(editor->chkPermitLowerCase->isChecked(), permitLower);
        if (!term.isEmpty()) replaceTerm(term);
        if (!addition.isEmpty()) appendToDefinition(addition);
        QVERIFY(editor->cmdAcceptDelete->isEnabled());
        if (editing >= 0) expectEditing(QStringLiteral("ALPHA PARTICLE"), MsgAnswer(editing));
        if (discard >= 0) expectDiscard(MsgAnswer(discard));
        // Enter in a box is Accept.
        QTest::keyClick(editor->txtTerm, Qt::Key_Return);
        if (!stored) {
            verifyUnchanged(before);
            const bool stillOpen =
                MsgAnswer(discard) == MsgAnswer::Cancel || MsgAnswer(editing) == MsgAnswer::Cancel;
            QCOMPARE(closed(), !stillOpen);
            if (stillOpen) QCOMPARE(text(0), term);  // the edits are intact
            if (stillOpen) QVERIFY(editor->cmdUndoAll->isEnabled());
            if (!stillOpen) QCOMPARE(editor->result(), int(QDialog::Rejected));
            return;
        }
        QCOMPARE(gItems.size(), before.size() + 1);
        QCOMPARE(gItems[kAlphaItem].term(), storedTerm);
        QCOMPARE(gItems[kAlphaItem].definition(), storedDefinition);
        verifyStored(gItems[kAlphaItem].row);
        QCOMPARE(Lists().listTerms.text(main->selectedRow), storedTerm);
    }

    // ---- compose ----

    void compose() {
        const int count = int(gItems.size());
        open(EditCue::Compose);
        QTest::keyClicks(editor->txtTerm, QStringLiteral("omega"));
        QTest::keyClicks(editor->txtDefine, QStringLiteral("The end."));
        QTest::keyClicks(editor->txtXRef[1], QStringLiteral("Alpha"));
        QCOMPARE(text(0), QStringLiteral("OMEGA"));
        QCOMPARE(text(3), QStringLiteral("alpha"));
        QVERIFY(editor->cmdSeek[1]->isEnabled());
        editor->cmdAcceptDelete->click();
        QCOMPARE(gItems.size(), count + 1);
        QCOMPARE(gItems.last().term(), QStringLiteral(" OMEGA"));
        QCOMPARE(gItems.last().definition(), QStringLiteral("The end. {alpha}"));
        verifyStored(5);
        QCOMPARE(RowTexts()[5], QStringLiteral(" OMEGA"));
        QCOMPARE(gItems.last().row, 5);
    }

    void composeMissingField_data() {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("no term") << ""
                                 << "Text."
                                 << "CANNOT ACCEPT: TERM IS MISSING." << 0;
        QTest::newRow("term of spaces") << "   "
                                        << "Text."
                                        << "CANNOT ACCEPT: TERM IS MISSING." << 0;
        QTest::newRow("term first") << ""
                                    << "   "
                                    << "CANNOT ACCEPT: TERM IS MISSING." << 0;
        QTest::newRow("no definition") << "X"
                                       << "   "
                                       << "CANNOT ACCEPT: DEFINITION IS MISSING." << 1;
    }
    void composeMissingField() {
        QFETCH(QString, term);
        QFETCH(QString, definition);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const Items before = Snapshot();
        open(EditCue::Compose);
        QTest::keyClicks(editor->txtTerm, term);
        QTest::keyClicks(editor->txtDefine, definition);
        platform->expect(message, QStringLiteral("LEXIVORN"), MsgButtons::Ok, MsgIcon::None);
        editor->acceptPressed();
        verifyUnchanged(before);
        QVERIFY(!closed());
        // The field is back at its starting value, empty in compose mode.
        QCOMPARE(text(focus), QString());
        QVERIFY(editor->fieldBox(focus)->hasFocus());
    }

    // ---- delete ----

    void deleteItem_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("term");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("selected");
        QTest::newRow("Yes") << kEpsilonRow << "EPSILON" << int(MsgAnswer::Yes) << kEpsilonRow - 1;
        QTest::newRow("Yes on row 0") << kAlphaRow << "ALPHA PARTICLE" << int(MsgAnswer::Yes) << 0;
        QTest::newRow("No") << kEpsilonRow << "EPSILON" << int(MsgAnswer::No) << -1;
    }
    void deleteItem() {
        QFETCH(int, row);
        QFETCH(QString, term);
        QFETCH(int, answer);
        QFETCH(int, selected);
        const Items before = Snapshot();
        open(EditCue::Delete, row);
        expectDeleting(term, MsgAnswer(answer));
        editor->cmdAcceptDelete->click();
        QVERIFY(closed());
        if (MsgAnswer(answer) != MsgAnswer::Yes) {
            verifyUnchanged(before);
            return;
        }
        Items after = before;
        after.removeIf([&](const auto& it) { return it.first == u' ' + term; });
        QCOMPARE(Snapshot(), after);
        QVERIFY(!RowTexts().contains(u' ' + term));
        verifyStored(selected);
    }

    // In delete mode a key in a box sends the owner to Withdraw; Enter there deletes nothing.
    void deleteModeKeysInBoxes() {
        const Items before = Snapshot();
        open(EditCue::Delete, kAlphaRow);
        QTest::keyClick(editor->txtTerm, Qt::Key_Return);
        QTest::keyClick(editor->txtDefine, Qt::Key_F4);
        QTest::keyClick(editor->txtXRef[0], Qt::Key_A);
        QCOMPARE(platform->beeps, 3);
        QVERIFY(editor->cmdWithdraw->hasFocus());
        QCOMPARE(text(1), QStringLiteral("A helium nucleus; braces {{as written}} stay."));
        QCOMPARE(text(2), QStringLiteral("beta decay"));
        QVERIFY(!closed());
        editor->withdrawPressed();
        QVERIFY(closed());
        verifyUnchanged(before);
    }

    // ---- withdraw ----

    void withdraw_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");  // -1: not asked
        QTest::addColumn<bool>("closes");
        QTest::newRow("no changes") << false << "button" << -1 << true;
        QTest::newRow("no changes, Esc") << false << "escape" << -1 << true;
        QTest::newRow("changes, OK") << true << "button" << int(MsgAnswer::Ok) << true;
        QTest::newRow("changes, Cancel") << true << "button" << int(MsgAnswer::Cancel) << false;
        QTest::newRow("changes, Esc, OK") << true << "escape" << int(MsgAnswer::Ok) << true;
        QTest::newRow("changes, title bar, Cancel") << true << "close" << int(MsgAnswer::Cancel) << false;
    }
    void withdraw() {
        QFETCH(bool, changed);
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        const Items before = Snapshot();
        open(EditCue::Revise, kAlphaRow);
        if (changed) {
            appendToDefinition(QStringLiteral(" x"));
            QTest::keyClicks(editor->txtXRef[2], QStringLiteral("new"));
        }
        if (answer >= 0) expectDiscard(MsgAnswer(answer));
        const int beeps = platform->beeps;
        if (how == QStringLiteral("button"))
            editor->cmdWithdraw->click();
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(editor->txtXRef[2], Qt::Key_Escape);
        else
            editor->close();
        QCOMPARE(closed(), closes);
        QCOMPARE(platform->beeps - beeps, answer >= 0 ? 1 : 0);
        verifyUnchanged(before);
        if (!closes) {
            QCOMPARE(text(4), QStringLiteral("new"));
            QVERIFY(editor->txtTerm->hasFocus());
        }
    }

    // ---- refusals ----

    void openingRefused_data() {
        QTest::addColumn<EditCue>("cue");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("glossary");  // "full", "one" or the fixture
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        const QString noRow = QStringLiteral("NO TERM IS SELECTED.\r\n\r\n");
        QTest::newRow("compose with 32,767 items")
            << EditCue::Compose << 0 << "full"
            << "CANNOT COMPOSE A TERM: THE GLOSSARY HOLDS 32767 ITEMS, AS MANY AS IT CAN HOLD.\r\n\r\n"
               "Delete an item before composing a new one."
            << " COMPOSE A TERM";
        QTest::newRow("delete the only item") << EditCue::Delete << 0 << "one"
                                              << "CANNOT DELETE THE ONLY ITEM OF THE GLOSSARY.\r\n\r\nA "
                                                 "glossary keeps at least one item.  Compose "
                                                 "another item first, or revise this one."
                                              << " DELETE THIS TERM";
        QTest::newRow("revise, no row")
            << EditCue::Revise << -1 << ""
            << noRow + "Select the term to revise in the list of terms, then press Revise again."
            << " REVISE THIS TERM";
        QTest::newRow("revise, row beyond the list")
            << EditCue::Revise << 6 << ""
            << noRow + "Select the term to revise in the list of terms, then press Revise again."
            << " REVISE THIS TERM";
        QTest::newRow("delete, no row")
            << EditCue::Delete << -1 << ""
            << noRow + "Select the term to delete in the list of terms, then press Delete again."
            << " DELETE THIS TERM";
    }
    void openingRefused() {
        QFETCH(EditCue, cue);
        QFETCH(int, row);
        QFETCH(QString, glossary);
        QFETCH(QString, message);
        QFETCH(QString, title);
        if (glossary == QStringLiteral("one")) {
            load("ONLY - The single item.\r\n");
        } else if (glossary == QStringLiteral("full")) {
            gItems.resize(1);
            for (int i = 1; i <= kMaxItems; ++i)
                gItems.push_back(GlossaryItem{QStringLiteral("D."), QStringLiteral(" T%1").arg(i), 0});
            RebuildLists(OnRebuild::KeepEditor);
        }
        const Items before = Snapshot();
        main->selectedRow = row;
        editor = std::make_unique<LexiEdit>(cue, nullptr);
        platform->expect(message, title, MsgButtons::Ok, MsgIcon::Stop);
        QCOMPARE(editor->exec(), int(QDialog::Rejected));
        QVERIFY(!editor->setUpDone());
        QVERIFY(closed());
        QCOMPARE(platform->beeps, 1);
        verifyUnchanged(before);
    }

    // A cue that names no mode closes the editor at once, asking nothing.
    void unknownCueWithdraws() {
        editor = std::make_unique<LexiEdit>(EditCue(7), nullptr);
        QCOMPARE(editor->exec(), int(QDialog::Rejected));
        QVERIFY(platform->shown.isEmpty());
    }

    void acceptRefused_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("field");
        QTest::newRow("term containing ' - '") << kAlphaRow << "term ALPHA - PARTICLE" << 0;
        QTest::newRow("term ending in ' -'") << kAlphaRow << "term ALPHA -" << 0;
        QTest::newRow("term holding a brace that came past the keys") << kAlphaRow << "set term AB{c}" << 0;
        QTest::newRow("single brace left by Backspace") << kAlphaRow << "F4 then Backspace" << 1;
        QTest::newRow("odd run of closing braces") << kAlphaRow << "F5 twice then Backspace" << 1;
        QTest::newRow("reference holding a brace") << kZetaRow << "definition change" << 2;
        QTest::newRow("character outside Windows-1252")
            << kAlphaRow << QString::fromUtf16(u"type \u03C0") << 1;
        QTest::newRow("pasted character outside Windows-1252")
            << kAlphaRow << QString::fromUtf16(u"paste \u20AC\u2192") << 1;
    }
    void acceptRefused() {
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(int, field);
        const Items before = Snapshot();
        open(EditCue::Revise, row);
        if (action.startsWith(QStringLiteral("term "))) {
            replaceTerm(action.mid(5));
        } else if (action.startsWith(QStringLiteral("set term "))) {
            editor->txtTerm->setText(action.mid(9));
        } else if (action == QStringLiteral("F4 then Backspace")) {
            appendToDefinition(QStringLiteral(" "));
            QTest::keyClick(editor->txtDefine, Qt::Key_F4);
            QTest::keyClick(editor->txtDefine, Qt::Key_Backspace);
        } else if (action == QStringLiteral("F5 twice then Backspace")) {
            appendToDefinition(QStringLiteral(" "));
            QTest::keyClick(editor->txtDefine, Qt::Key_F5);
            QTest::keyClick(editor->txtDefine, Qt::Key_F5);
            QTest::keyClick(editor->txtDefine, Qt::Key_Backspace);
        } else if (action == QStringLiteral("definition change")) {
            appendToDefinition(QStringLiteral(" More."));
        } else if (action.startsWith(QStringLiteral("type "))) {
            appendToDefinition(QStringLiteral(" "));
            TypeText(editor->txtDefine, action.mid(5));
        } else {
            appendToDefinition(QStringLiteral(" "));
            editor->pasteText(kDefinitionField, action.mid(6));
        }
        std::array<QString, kFieldCount> fields;
        for (int n = 0; n < kFieldCount; ++n) fields[n] = text(n);
        const std::optional<FieldProblem> p = CheckFieldsForAccept(fields);
        QVERIFY(p.has_value());
        QCOMPARE(p->field, field);
        QVERIFY(p->text.startsWith(QStringLiteral("CANNOT ACCEPT: ")));
        platform->expect(p->text, QStringLiteral(" CANNOT ACCEPT"), MsgButtons::Ok, MsgIcon::Stop);
        QTest::keyClick(editor->txtTerm, Qt::Key_Return);
        verifyUnchanged(before);
        QVERIFY(!closed());
        QVERIFY(editor->fieldBox(field)->hasFocus());
        QCOMPARE(text(field), fields[field]);  // nothing is cut or changed
    }

    // A term equal to another item's (letter case aside) is asked about, No being the default.
    void duplicateTerm_data() {
        QTest::addColumn<EditCue>("cue");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::newRow("compose, Yes") << EditCue::Compose << -1 << int(MsgAnswer::Yes);
        QTest::newRow("compose, No") << EditCue::Compose << -1 << int(MsgAnswer::No);
        QTest::newRow("rename, Yes") << EditCue::Revise << kEpsilonRow << int(MsgAnswer::Yes);
        QTest::newRow("rename, No") << EditCue::Revise << kEpsilonRow << int(MsgAnswer::No);
    }
    void duplicateTerm() {
        QFETCH(EditCue, cue);
        QFETCH(int, row);
        QFETCH(int, answer);
        const Items before = Snapshot();
        open(cue, row);
        if (cue == EditCue::Compose) {
            QTest::keyClicks(editor->txtTerm, QStringLiteral("gamma ray"));
            QTest::keyClicks(editor->txtDefine, QStringLiteral("Another meaning."));
        } else {
            replaceTerm(QStringLiteral("Gamma Ray"));
        }
        expectDuplicate(QStringLiteral("GAMMA RAY"), MsgAnswer(answer));
        if (cue == EditCue::Revise && MsgAnswer(answer) == MsgAnswer::Yes)
            expectEditing(QStringLiteral("EPSILON"), MsgAnswer::Yes);
        editor->cmdAcceptDelete->click();
        if (MsgAnswer(answer) == MsgAnswer::No) {
            verifyUnchanged(before);
            QVERIFY(!closed());
            QVERIFY(editor->txtTerm->hasFocus());
            return;
        }
        // The two GAMMA RAY items stand together, the older one first: rows 4 and 5 after a
        // compose, rows 3 and 4 after EPSILON became GAMMA RAY.
        const int own = cue == EditCue::Compose ? 5 : 4;
        QCOMPARE(RowTexts().mid(own - 1, 2), (QStringList{" GAMMA RAY", " GAMMA RAY"}));
        const int item = cue == EditCue::Compose ? int(gItems.size()) - 1 : kEpsilonItem;
        QCOMPARE(gItems[item].term(), QStringLiteral(" GAMMA RAY"));
        // The item itself is selected, not the first of the equal terms.
        QCOMPARE(gItems[item].row, own);
        verifyStored(own);
    }

    // Only the letter case of the term changed: it is the same term, nothing is asked.
    void caseOnlyChangeIsNoDuplicate() {
        gEditSwitches[2] = true;
        open(EditCue::Revise, kEpsilonRow);
        replaceTerm(QStringLiteral("Epsilon"));
        editor->cmdAcceptDelete->click();
        QCOMPARE(gItems[kEpsilonItem].term(), QStringLiteral(" Epsilon"));
        verifyStored(kEpsilonRow);
    }

    // ---- cross-references beyond the fourth ----

    void fifthCrossReferenceAnnounced() {
        platform->expect(
            QStringLiteral("THIS ITEM HAS 5 CROSS-REFERENCES; THE EDITOR HOLDS ONLY FOUR.\r\n\r\nNot "
                           "shown, and dropped if this revision is accepted: 'epsilon'.\r\n\r\n"
                           "Withdraw to leave the item as it is."),
            QStringLiteral("CROSS-REFERENCE EDITOR"), MsgButtons::Ok, MsgIcon::Exclamation);
        open(EditCue::Revise, kDeltaRow);
        QTRY_COMPARE(platform->pending(), 0);
        QCOMPARE((QStringList{text(2), text(3), text(4), text(5)}),
                 (QStringList{"alpha", "beta", "gamma", "delta"}));
        appendToDefinition(QStringLiteral(" More."));
        editor->cmdAcceptDelete->click();
        QCOMPARE(gItems[4].definition(),
                 QStringLiteral("A distribution of unit area. More. {alpha}{beta}{gamma}{delta}"));
    }

    void fifthCrossReferenceNotAnnouncedInDeleteMode() {
        open(EditCue::Delete, kDeltaRow);
        QTest::qWait(20);
        QVERIFY(platform->shown.isEmpty());
        QCOMPARE(text(5), QStringLiteral("delta"));
    }

    // ---- the field rules in the boxes ----

    void typedCharacters_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("permitLower");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("term upper-cased")
            << 0 << false << QString::fromUtf16(u"ab1-\u00E9z") << QString::fromUtf16(u"AB1-\u00E9Z") << "";
        QTest::newRow("term with lower case permitted") << 0 << true << "abc"
                                                        << "abc"
                                                        << "";
        QTest::newRow("term brace") << 0 << false << "a{"
                                    << "A" << kTermBraces;
        QTest::newRow("definition as typed") << 1 << false << "AbC (x)"
                                             << "AbC (x)"
                                             << "";
        QTest::newRow("definition brace") << 1 << false << "a}"
                                          << "a" << kDefinitionBraces;
        QTest::newRow("reference lower-cased") << 2 << false << "ABC Def"
                                               << "abc def"
                                               << "";
        QTest::newRow("reference brace") << 3 << true << "{B"
                                         << "b" << kXRefBraces;
    }
    void typedCharacters() {
        QFETCH(int, field);
        QFETCH(bool, permitLower);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, message);
        gEditSwitches[2] = permitLower;
        open(EditCue::Compose);
        if (!message.isEmpty())
            platform->expect(message, FieldEditorTitle(field), MsgButtons::Ok, MsgIcon::Exclamation);
        TypeText(editor->fieldBox(field), typed);
        QCOMPARE(text(field), result);
    }

    // Enter is Accept; Shift+Enter and Ctrl+Enter put no line break into an item.
    void enterKeys_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Enter") << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Enter") << int(Qt::ControlModifier) << false;
    }
    void enterKeys() {
        QFETCH(int, modifiers);
        QFETCH(bool, accepted);
        open(EditCue::Compose);
        QTest::keyClicks(editor->txtTerm, QStringLiteral("omega"));
        QTest::keyClicks(editor->txtDefine, QStringLiteral("Line one"));
        const Qt::Key key =
            Qt::KeyboardModifiers(modifiers) & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
        QTest::keyClick(editor->txtDefine, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(closed(), accepted);
        if (accepted) {
            QCOMPARE(gItems.last().definition(), QStringLiteral("Line one"));
        } else {
            QCOMPARE(text(1), QStringLiteral("Line one"));
            QCOMPARE(editor->txtDefine->document()->blockCount(), 1);
            QVERIFY(!gRevisionsPending);
        }
    }

    void paste_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        const QString breaks = QString::fromUtf16(
            u"one\r\ntwo\tthree\u2028four\x1a"
            u"five");
        const QString spaced = QStringLiteral("one  two three four five");
        QTest::newRow("definition, keys") << 1 << "keys" << breaks << spaced << "";
        QTest::newRow("definition, menu") << 1 << "menu" << breaks << spaced << "";
        QTest::newRow("definition braces left out") << 1 << "keys"
                                                    << "a {b} c"
                                                    << "a b c" << kDefinitionBraces;
        QTest::newRow("term, keys") << 0 << "keys"
                                    << "ab\ncd"
                                    << "AB CD"
                                    << "";
        QTest::newRow("term, menu") << 0 << "menu"
                                    << "x{y}"
                                    << "XY" << kTermBraces;
        QTest::newRow("reference, keys") << 2 << "keys"
                                         << "Alpha Particle"
                                         << "alpha particle"
                                         << "";
        QTest::newRow("reference, Shift+Insert") << 5 << "shift-insert"
                                                 << "Beta\tDecay"
                                                 << "beta decay"
                                                 << "";
        QTest::newRow("reference, menu") << 4 << "menu"
                                         << "{Gamma}"
                                         << "gamma" << kXRefBraces;
    }
    void paste() {
        QFETCH(int, field);
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QFETCH(QString, message);
        open(EditCue::Compose);
        QGuiApplication::clipboard()->setText(pasted);
        if (QGuiApplication::clipboard()->text() != pasted) QSKIP("no clipboard on this platform");
        if (!message.isEmpty())
            platform->expect(message, FieldEditorTitle(field), MsgButtons::Ok, MsgIcon::Exclamation);
        QWidget* box = editor->fieldBox(field);
        box->setFocus();
        if (how == QStringLiteral("keys")) {
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QStringLiteral("shift-insert")) {
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (field == kDefinitionField) {
            editor->txtDefine->paste();  // what the box's own menu and a drop do
        } else {
            std::unique_ptr<QMenu> menu(editor->createContextMenu(field));
            QAction* pasteAction = nullptr;
            for (QAction* a : menu->actions())
                if (a->objectName() == QStringLiteral("edit-paste")) pasteAction = a;
            QVERIFY(pasteAction && pasteAction->isEnabled());
            QVERIFY(pasteAction);
            pasteAction->trigger();
        }
        QCOMPARE(text(field), result);
        QVERIFY(editor->cmdUndo[field]->isEnabled());
    }

    // The limits of the boxes hold for typing and pasting; a stored text longer than a limit is
    // shown and kept whole.
    void limitsHoldForTypingOnly_data() {
        QTest::addColumn<int>("termLength");
        QTest::addColumn<int>("xrefLength");
        QTest::newRow("300 and 60") << 300 << 60;
        QTest::newRow("40000 and 49") << 40000 << 49;
    }
    void limitsHoldForTypingOnly() {
        QFETCH(int, termLength);
        QFETCH(int, xrefLength);
        const QString term(termLength, u'T');
        const QString xref(xrefLength, u'x');
        gItems.push_back(GlossaryItem{QStringLiteral("Long. {") + xref + u'}', u' ' + term, 0});
        RebuildLists(OnRebuild::KeepEditor);
        const int item = int(gItems.size()) - 1;
        open(EditCue::Revise, gItems[item].row);
        QCOMPARE(text(0), term);
        QCOMPARE(text(2), xref);
        editor->txtTerm->end(false);
        QTest::keyClick(editor->txtTerm, Qt::Key_A);
        editor->txtXRef[0]->end(false);
        QTest::keyClick(editor->txtXRef[0], Qt::Key_B);
        QCOMPARE(platform->beeps, 2);
        QCOMPARE(text(0), term);
        QCOMPARE(text(2), xref);
        appendToDefinition(QStringLiteral(" More."));
        editor->cmdAcceptDelete->click();
        QCOMPARE(gItems[item].term(), u' ' + term);
        QCOMPARE(gItems[item].definition(), QStringLiteral("Long. More. {") + xref + u'}');
    }

    void limitsOfNewText() {
        open(EditCue::Compose);
        editor->pasteText(kTermField, QString(300, u'a'));
        QCOMPARE(text(0), QString(255, u'A'));
        QCOMPARE(platform->beeps, 1);
        QTest::keyClick(editor->txtTerm, Qt::Key_B);
        QCOMPARE(text(0).size(), 255);
        QTest::keyClicks(editor->txtXRef[0], QString(50, u'r'));
        QCOMPARE(text(2), QString(48, u'r'));
    }

    // ---- change tracking, Undo and Clear ----

    void typingBackDisablesUndo() {
        open(EditCue::Revise, kAlphaRow);
        editor->txtTerm->end(false);
        QTest::keyClick(editor->txtTerm, Qt::Key_S);
        QVERIFY(editor->cmdUndo[0]->isEnabled());
        QVERIFY(editor->cmdUndoAll->isEnabled());
        QVERIFY(editor->cmdAcceptDelete->isEnabled());
        QTest::keyClick(editor->txtTerm, Qt::Key_Backspace);
        QCOMPARE(text(0), QStringLiteral("ALPHA PARTICLE"));
        QVERIFY(!editor->cmdUndo[0]->isEnabled());
        QVERIFY(!editor->cmdUndoAll->isEnabled());
        QVERIFY(!editor->cmdAcceptDelete->isEnabled());
        editor->withdrawPressed();  // nothing to discard: no question
        QVERIFY(closed());
    }

    void undoAndUndoAll() {
        open(EditCue::Revise, kAlphaRow);
        replaceTerm(QStringLiteral("OMEGA"));
        appendToDefinition(QStringLiteral(" More."));
        editor->txtXRef[0]->clear();
        QVERIFY(!editor->cmdSeek[0]->isEnabled());
        editor->cmdUndo[1]->click();
        QCOMPARE(text(1), QStringLiteral("A helium nucleus; braces {{as written}} stay."));
        QVERIFY(!editor->cmdUndo[1]->isEnabled());
        QVERIFY(editor->txtDefine->hasFocus());
        QVERIFY(editor->cmdAcceptDelete->isEnabled());  // the other changes remain
        editor->cmdUndoAll->click();
        QCOMPARE(text(0), QStringLiteral("ALPHA PARTICLE"));
        QCOMPARE(text(2), QStringLiteral("beta decay"));
        QVERIFY(editor->cmdSeek[0]->isEnabled());
        for (QPushButton* b : editor->cmdUndo) QVERIFY(!b->isEnabled());
        QVERIFY(!editor->cmdUndoAll->isEnabled());
        QVERIFY(!editor->cmdAcceptDelete->isEnabled());
    }

    void clearInCompose() {
        open(EditCue::Compose);
        QTest::keyClicks(editor->txtTerm, QStringLiteral("omega"));
        QTest::keyClicks(editor->txtXRef[3], QStringLiteral("ref"));
        editor->cmdUndo[5]->click();
        QCOMPARE(text(5), QString());
        QVERIFY(editor->cmdAcceptDelete->isEnabled());
        editor->cmdUndoAll->click();
        QCOMPARE(text(0), QString());
        QVERIFY(!editor->cmdAcceptDelete->isEnabled());
    }

    // ---- Force upper-case ----

    void forceUpperCase_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("forced");
        QTest::newRow("letters") << "Epsilon value"
                                 << "EPSILON VALUE";
        // Only to capitals that Windows-1252 holds.
        QTest::newRow("within Windows-1252") << QString::fromUtf16(u"caf\u00E9 \u00B5 \u00FF")
                                             << QString::fromUtf16(u"CAF\u00C9 \u00B5 \u0178");
    }
    void forceUpperCase() {
        QFETCH(QString, stored);
        QFETCH(QString, forced);
        gItems[kEpsilonItem].setTerm(u' ' + stored);
        RebuildLists(OnRebuild::KeepEditor);
        open(EditCue::Revise, gItems[kEpsilonItem].row);
        QVERIFY(editor->cmdForceUC->isEnabled());
        editor->cmdForceUC->click();
        QCOMPARE(text(0), forced);
        QVERIFY(!editor->cmdForceUC->isEnabled());
        QVERIFY(editor->cmdUndo[0]->isEnabled());
        QVERIFY(editor->txtTerm->hasFocus());
        // Undo brings the lower case back, and Force with it.
        editor->cmdUndo[0]->click();
        QCOMPARE(text(0), stored);
        QVERIFY(editor->cmdForceUC->isEnabled());
    }

    // Text enters a box only through its rules, whatever the modifiers: a key held with Alt,
    // Ctrl or Super (Meta) types nothing, even where no enabled access key takes it.
    void keysWithModifiers_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        const int none = int(Qt::NoModifier), alt = int(Qt::AltModifier), meta = int(Qt::MetaModifier);
        QTest::newRow("term, c") << 0 << int(Qt::Key_C) << none << "QC"
                                 << "";
        QTest::newRow("term, keypad 7") << 0 << int(Qt::Key_7) << int(Qt::KeypadModifier) << "Q7"
                                        << "";
        QTest::newRow("term, brace of AltGr")
            << 0 << int(Qt::Key_BraceLeft) << int(Qt::GroupSwitchModifier) << "Q" << kTermBraces;
        QTest::newRow("term, Super+braceleft") << 0 << int(Qt::Key_BraceLeft) << meta << "Q"
                                               << "";
        QTest::newRow("term, Super+c") << 0 << int(Qt::Key_C) << meta << "Q"
                                       << "";
        QTest::newRow("term, Ctrl+Super+c") << 0 << int(Qt::Key_C) << int(Qt::ControlModifier) + meta << "Q"
                                            << "";
        QTest::newRow("term, Alt+4 of a disabled Seek 4") << 0 << int(Qt::Key_4) << alt << "Q"
                                                          << "";
        QTest::newRow("term, Alt+1 of a disabled Seek 1") << 0 << int(Qt::Key_1) << alt << "Q"
                                                          << "";
        QTest::newRow("term, Alt+z of no control") << 0 << int(Qt::Key_Z) << alt << "Q"
                                                   << "";
        QTest::newRow("definition, Super+braceright") << 1 << int(Qt::Key_BraceRight) << meta << "q"
                                                      << "";
        QTest::newRow("definition, Alt+4") << 1 << int(Qt::Key_4) << alt << "q"
                                           << "";
        QTest::newRow("cross-reference, Super+braceleft") << 2 << int(Qt::Key_BraceLeft) << meta << "q"
                                                          << "";
        QTest::newRow("cross-reference, Super+Q") << 3 << int(Qt::Key_Q) << meta << "q"
                                                  << "";
        QTest::newRow("cross-reference, Alt+4") << 4 << int(Qt::Key_4) << alt << "q"
                                                << "";
    }
    void keysWithModifiers() {
        QFETCH(int, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, result);
        QFETCH(QString, message);
        open(EditCue::Compose);
        QWidget* box = editor->fieldBox(field);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Q);
        QVERIFY(!editor->cmdSeek[3]->isEnabled());
        if (!message.isEmpty())
            platform->expect(message, FieldEditorTitle(field), MsgButtons::Ok, MsgIcon::Exclamation);
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(text(field), result);
        QVERIFY(!closed());
    }

    // The keys the boxes and the window act on themselves still do so.
    void commandKeysStillAct_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("Ctrl+A selects all") << "ctrl-a"
                                            << "X";
        QTest::newRow("Alt+U presses Undo All") << "alt-u"
                                                << "EPSILON";
        QTest::newRow("Backspace deletes") << "backspace"
                                           << "EPSILONS";
    }
    void commandKeysStillAct() {
        QFETCH(QString, keys);
        QFETCH(QString, result);
        open(EditCue::Revise, kEpsilonRow);
        editor->txtTerm->end(false);
        QTest::keyClicks(editor->txtTerm, QStringLiteral("st"));
        QCOMPARE(text(0), QStringLiteral("EPSILONST"));
        if (keys == QStringLiteral("ctrl-a")) {
            QTest::keyClick(editor->txtTerm, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor->txtTerm, Qt::Key_X);
        } else if (keys == QStringLiteral("alt-u")) {
            QTest::keyClick(editor->txtTerm, Qt::Key_U, Qt::AltModifier);
            // An access key clicks its button a moment later, as a click is shown.
            QTRY_VERIFY(!editor->cmdUndoAll->isEnabled());
        } else {
            QTest::keyClick(editor->txtTerm, Qt::Key_Backspace);
        }
        QCOMPARE(text(0), result);
    }

    // A character the file cannot hold is selected whole when Accept refuses it, so that
    // Delete leaves no half of it behind.
    void refusedCharacterIsSelectedWhole_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("afterDelete");
        QTest::newRow("emoji in the term")
            << 0 << QString::fromUtf16(u"AB\U0001F600C") << QString::fromUtf16(u"\U0001F600") << "ABC";
        QTest::newRow("emoji in the definition")
            << 1 << QString::fromUtf16(u"x \U0001F600 y") << QString::fromUtf16(u"\U0001F600") << "x  y";
        QTest::newRow("flag in a cross-reference") << 3 << QString::fromUtf16(u"see \U0001F1E9\U0001F1EA")
                                                   << QString::fromUtf16(u"\U0001F1E9\U0001F1EA") << "see ";
        QTest::newRow("emoji with its variation selector")
            << 1 << QString::fromUtf16(u"\u2764\uFE0F ok") << QString::fromUtf16(u"\u2764\uFE0F") << " ok";
        QTest::newRow("letter with a combining accent") << 1 << QString::fromUtf16(u"cafe\u0301 au lait")
                                                        << QString::fromUtf16(u"e\u0301") << "caf au lait";
    }
    void refusedCharacterIsSelectedWhole() {
        QFETCH(int, field);
        QFETCH(QString, pasted);
        QFETCH(QString, selected);
        QFETCH(QString, afterDelete);
        open(EditCue::Compose);
        if (field != kTermField) editor->pasteText(kTermField, QStringLiteral("T"));
        if (field != kDefinitionField) editor->pasteText(kDefinitionField, QStringLiteral("D"));
        editor->fieldBox(field)->setFocus();
        editor->pasteText(field, pasted);
        std::array<QString, kFieldCount> fields;
        for (int n = 0; n < kFieldCount; ++n) fields[n] = text(n);
        const std::optional<FieldProblem> p = CheckFieldsForAccept(fields);
        QVERIFY(p.has_value());
        QVERIFY2(p->text.contains(u'\'' + selected + u'\''), qPrintable(p->text));
        platform->expect(p->text, QStringLiteral(" CANNOT ACCEPT"), MsgButtons::Ok, MsgIcon::Stop);
        editor->cmdAcceptDelete->click();
        QVERIFY(!closed());
        QWidget* box = editor->fieldBox(field);
        QVERIFY(box->hasFocus());
        if (auto* line = qobject_cast<QLineEdit*>(box))
            QCOMPARE(line->selectedText(), selected);
        else
            QCOMPARE(editor->txtDefine->textCursor().selectedText(), selected);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(text(field), afterDelete);
    }

    // ---- the switches ----

    void switches() {
        gEditSwitches = {true, true, false};
        open(EditCue::Revise, kAlphaRow);
        QVERIFY(editor->chkParenWarning->isChecked());
        QVERIFY(!editor->chkPermitLowerCase->isChecked());
        editor->txtDefine->setFocus();
        editor->chkParenWarning->click();
        editor->chkPermitLowerCase->click();
        QCOMPARE((std::array<bool, 3>{gEditSwitches[0], gEditSwitches[1], gEditSwitches[2]}),
                 (std::array<bool, 3>{false, true, true}));
        QVERIFY(editor->txtTerm->hasFocus());
        // Lower case now stays lower case in the term.
        QTest::keyClicks(editor->txtTerm, QStringLiteral("x"));
        QVERIFY(text(0).contains(u'x'));
    }

    // ---- braces ----

    void bracesKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::newRow("F4") << int(Qt::Key_F4) << "A {{ nucleus; braces {{as written}} stay.";
        QTest::newRow("F5") << int(Qt::Key_F5) << "A }} nucleus; braces {{as written}} stay.";
    }
    void bracesKeys() {
        QFETCH(int, key);
        QFETCH(QString, result);
        open(EditCue::Revise, kAlphaRow);
        // The key works from any control and replaces the selection of the definition.
        QTextCursor c = editor->txtDefine->textCursor();
        c.setPosition(2);
        c.setPosition(8, QTextCursor::KeepAnchor);  // "helium"
        editor->txtDefine->setTextCursor(c);
        QTest::keyClick(editor->txtTerm, Qt::Key(key));
        QCOMPARE(text(1), result);
        QVERIFY(editor->cmdUndo[1]->isEnabled());
        QVERIFY(editor->txtDefine->hasFocus());
        QCOMPARE(text(0), QStringLiteral("ALPHA PARTICLE"));
    }

    void bracesButtonsFollowTheFocus() {
        open(EditCue::Revise, kAlphaRow);
        QVERIFY(!editor->cmdBraces[0]->isEnabled());
        editor->txtDefine->setFocus();
        editor->txtDefine->moveCursor(QTextCursor::End);
        QVERIFY(editor->cmdBraces[0]->isEnabled() && editor->cmdBraces[1]->isEnabled());
        editor->cmdBraces[1]->click();
        QVERIFY(text(1).endsWith(QStringLiteral("}}")));
        editor->txtXRef[2]->setFocus();
        QVERIFY(!editor->cmdBraces[0]->isEnabled() && !editor->cmdBraces[1]->isEnabled());
        expectDiscard(MsgAnswer::Ok);
        editor->withdrawPressed();
    }

    // ---- parentheses ----

    void parenthesesOnLeavingAField() {
        gEditSwitches[0] = true;
        open(EditCue::Compose);
        editor->txtDefine->setFocus();
        QTest::keyClicks(editor->txtDefine, QStringLiteral("Speech (TEL) path"));
        expectAcronym(kDefinitionField, QStringLiteral("TEL"), MsgAnswer::No);
        QTest::keyClick(editor->txtDefine, Qt::Key_Tab);
        QCOMPARE(text(1), QStringLiteral("Speech path"));
        // Checked once; leaving again asks nothing.
        editor->txtDefine->setFocus();
        QTest::keyClicks(editor->txtDefine, QStringLiteral(" (AB)"));
        editor->txtTerm->setFocus();
        QCOMPARE(text(1), QStringLiteral("Speech path (AB)"));
    }

    // Enter accepts from inside the box: its parentheses are looked at before the item is stored.
    void parenthesesOnAccept() {
        gEditSwitches[0] = true;
        open(EditCue::Compose);
        QTest::keyClicks(editor->txtTerm, QStringLiteral("omega"));
        editor->txtDefine->setFocus();
        QTest::keyClicks(editor->txtDefine, QStringLiteral("Ends (OM) here (XY)"));
        expectAcronym(kDefinitionField, QStringLiteral("OM"), MsgAnswer::Yes);
        expectAcronym(kDefinitionField, QStringLiteral("XY"), MsgAnswer::No);
        QTest::keyClick(editor->txtDefine, Qt::Key_Return);
        QCOMPARE(gItems.last().definition(), QStringLiteral("Ends (OM) here"));
        QVERIFY(closed());
    }

    // Only an explicit No removes a group. Esc keeps the text; when the question came from
    // Accept (Enter in the box, a click on Accept or its access key, which leave the focus in
    // the box) the editor stays open without accepting, the focus in the box, and the next
    // Accept asks again.
    void escOnTheAcronymQuestionKeepsTheText_data() {
        QTest::addColumn<QString>("how");  // enter, click, alt, tab
        QTest::newRow("Enter in the box") << QStringLiteral("enter");
        QTest::newRow("a click on Accept") << QStringLiteral("click");
        QTest::newRow("Alt+A") << QStringLiteral("alt");
        QTest::newRow("leaving the box") << QStringLiteral("tab");
    }
    void escOnTheAcronymQuestionKeepsTheText() {
        QFETCH(QString, how);
        gEditSwitches[0] = true;
        const QString definition = QStringLiteral("Integrated Services Digital Network (ISDN) service.");
        open(EditCue::Compose);
        QTest::keyClicks(editor->txtTerm, QStringLiteral("isdn"));
        editor->txtDefine->setFocus();
        QTest::keyClicks(editor->txtDefine, definition);
        const int items = int(gItems.size());
        platform->expectEscape(AcronymQuestionText(QStringLiteral("ISDN")),
                               FieldEditorTitle(kDefinitionField), MsgButtons::YesNo, MsgIcon::Question);
        if (how == QLatin1String("enter"))
            QTest::keyClick(editor->txtDefine, Qt::Key_Return);
        else if (how == QLatin1String("click"))
            QTest::mouseClick(editor->cmdAcceptDelete, Qt::LeftButton);
        else if (how == QLatin1String("alt")) {
            QTest::keyClick(editor->txtDefine, Qt::Key_A, Qt::AltModifier);
            QTest::qWait(300);  // the button's animated click
        } else
            QTest::keyClick(editor->txtDefine, Qt::Key_Tab);
        platform->verifyDone();
        QCOMPARE(text(kDefinitionField), definition);
        QVERIFY(!closed());
        QCOMPARE(int(gItems.size()), items);
        QVERIFY(!gRevisionsPending);
        if (how == QLatin1String("tab")) {
            // Not from Accept: the focus goes on; leaving the box again asks again.
            QVERIFY(!editor->txtDefine->hasFocus());
            editor->txtDefine->setFocus();
        } else {
            QVERIFY(editor->txtDefine->hasFocus());
        }
        expectAcronym(kDefinitionField, QStringLiteral("ISDN"), MsgAnswer::Yes);
        QTest::keyClick(editor->txtDefine, Qt::Key_Return);
        QVERIFY(closed());
        QCOMPARE(gItems.last().definition(), definition);
        QCOMPARE(gItems.last().term(), QStringLiteral(" ISDN"));
    }

    void parenthesesWarningOff() {
        open(EditCue::Compose);
        editor->txtDefine->setFocus();
        QTest::keyClicks(editor->txtDefine, QStringLiteral("Speech (TEL) path"));
        QTest::keyClick(editor->txtDefine, Qt::Key_Tab);
        QVERIFY(!editor->txtDefine->hasFocus());
        QCOMPARE(text(1), QStringLiteral("Speech (TEL) path"));
    }

    // ---- Seek and Help ----

    void seekReplacesTheReference() {
        open(EditCue::Revise, kAlphaRow);
        QString sought;
        OnNextModal([&sought](QWidget* w) {
            auto* seek = qobject_cast<LexiSeek*>(w);
            QVERIFY(seek);
            sought = seek->sought();
            seek->cmdChanges[1]->click();  // Down: from BETA DECAY to Delta function
            seek->cmdChanges[2]->click();  // Replace
        });
        editor->cmdSeek[0]->click();
        QCOMPARE(sought, QStringLiteral("beta decay"));
        QCOMPARE(text(2), QStringLiteral("delta function"));
        QVERIFY(editor->cmdUndo[2]->isEnabled());
        // The box has the focus again once the editor is active again.
        QCOMPARE(editor->focusWidget(), editor->txtXRef[0]);
        expectDiscard(MsgAnswer::Ok);
        editor->withdrawPressed();
    }

    void seekWithdrawnLeavesTheReference() {
        open(EditCue::Revise, kBetaRow);
        OnNextModal([](QWidget* w) {
            auto* seek = qobject_cast<LexiSeek*>(w);
            QVERIFY(seek);
            seek->cmdVar->click();
        });
        editor->cmdSeek[0]->click();
        QCOMPARE(text(2), QStringLiteral("alpha particle"));
        QVERIFY(!editor->cmdUndoAll->isEnabled());
    }

    void help() {
        open(EditCue::Revise, kAlphaRow);
        QString caption;
        std::optional<HelpOpener> opener;
        OnNextModal([&](QWidget* w) {
            auto* h = qobject_cast<LexiHelp*>(w);
            QVERIFY(h);
            caption = editor->cmdHelp->text();
            opener = h->opener();
            h->cmdClose->click();
        });
        editor->cmdHelp->click();
        QCOMPARE(caption, QStringLiteral("WAIT"));
        QVERIFY(opener == HelpOpener::Editor);
        QCOMPARE(editor->cmdHelp->text(), QStringLiteral("&Help"));
        QVERIFY(!platform->busy);
        QVERIFY(!closed());
    }

    // ---- closing by the lists ----

    void rebuildingTheListsClosesTheEditor() {
        open(EditCue::Revise, kAlphaRow);
        QVERIFY(editorWindow() == editor.get());
        RebuildLists(OnRebuild::KeepEditor);
        QVERIFY(!closed());
        RebuildLists(OnRebuild::CloseEditor);
        QVERIFY(closed());
        QVERIFY(platform->shown.isEmpty());
        editor.reset();
        QVERIFY(editorWindow() == nullptr);
        RebuildLists(OnRebuild::CloseEditor);  // no editor: nothing to close
    }
};

QTEST_MAIN(TestLexiEdit)
#include "tst_lexiedit.moc"
