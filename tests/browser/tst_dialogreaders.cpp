// What a screen reader is told about every dialog and secondary window, opened over the real
// main window: each control's role and name, that no control the keyboard reaches is without
// a name, that each window reads its title and, for its boxes of text, their text, and that
// Tab reaches every control that takes input.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "browser/lexibind.h"
#include "browser/lexildng.h"
#include "browser/lexisure.h"
#include "browser/lexivorn.h"
#include "core/model.h"
#include "core/startup.h"
#include "core/state.h"
#include "editing/lexiedit.h"
#include "editing/lexihelp.h"
#include "editing/lexipref.h"
#include "editing/lexiseek.h"
#include "management/lexiback.h"
#include "management/lexinew.h"
#include "support/openwindow.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

namespace {

using Controls = QHash<QString, QWidget*>;

template <typename T, std::size_t N>
void AddAll(Controls& c, const QString& name, const std::array<T*, N>& members) {
    for (std::size_t k = 0; k < N; ++k) c.insert(name + QString::number(k), members[k]);
}

Controls ControlsOf(LexiEdit* d) {
    Controls c{{"txtTerm", d->txtTerm},         {"chkPermitLowerCase", d->chkPermitLowerCase},
               {"cmdForceUC", d->cmdForceUC},   {"chkParenWarning", d->chkParenWarning},
               {"txtDefine", d->txtDefine},     {"lblInstruct", d->lblInstruct},
               {"cmdUndoAll", d->cmdUndoAll},   {"cmdAcceptDelete", d->cmdAcceptDelete},
               {"cmdWithdraw", d->cmdWithdraw}, {"cmdHelp", d->cmdHelp}};
    AddAll(c, "cmdBraces", d->cmdBraces);
    AddAll(c, "txtXRef", d->txtXRef);
    AddAll(c, "cmdSeek", d->cmdSeek);
    AddAll(c, "cmdUndo", d->cmdUndo);
    return c;
}
Controls ControlsOf(LexiSeek* d) {
    Controls c{{"txtSought", d->txtSought}, {"txtTerm", d->txtTerm},     {"txtDefine", d->txtDefine},
               {"cmdVar", d->cmdVar},       {"lblSought", d->lblSought}, {"lblFound", d->lblFound}};
    AddAll(c, "cmdChanges", d->cmdChanges);
    return c;
}
Controls ControlsOf(LexiPref* d) {
    Controls c{{"cmdProcess", d->cmdProcess},
               {"cmdDefault", d->cmdDefault},
               {"cmdWithdraw", d->cmdWithdraw},
               {"lblSave", d->lblSave},
               {"lblCurley", d->lblCurley}};
    AddAll(c, "chkOpts", d->chkOpts);
    AddAll(c, "optCurlyBrace", d->optCurlyBrace);
    return c;
}
Controls ControlsOf(LexiHelp* d) {
    return {{"txtHelp", d->txtHelp},
            {"cmdPrint", d->cmdPrint},
            {"cmdClose", d->cmdClose},
            {"lblDirectionKeys", d->lblDirectionKeys}};
}
Controls ControlsOf(LexiNew* d) {
    Controls c{{"txtCredits", d->txtCredits},
               {"txtInstruct", d->txtInstruct},
               {"cmdDefault", d->cmdDefault},
               {"cmdProcess", d->cmdProcess},
               {"cmdWithdraw", d->cmdWithdraw}};
    AddAll(c, "txtBox", d->txtBox);
    AddAll(c, "lbl", d->lbl);
    return c;
}
Controls ControlsOf(LexiBack* d) {
    Controls c{
        {"picConditions", d->picConditions}, {"picReCreate", d->picReCreate}, {"picBackUp", d->picBackUp},
        {"chkEnableAll", d->chkEnableAll},   {"cmdVar", d->cmdVar},           {"cmdDefault", d->cmdDefault},
        {"cmdProcess", d->cmdProcess}};
    AddAll(c, "optRecreate", d->optRecreate);
    AddAll(c, "optBackup", d->optBackup);
    AddAll(c, "lblCondition", d->lblCondition);
    return c;
}
Controls ControlsOf(LexiBind* d) {
    return {{"txtGathered", d->txtGathered},
            {"cmdPrint", d->cmdPrint},
            {"cmdClose", d->cmdClose},
            {"cmdWithdraw", d->cmdWithdraw},
            {"lblExtracted", d->lblExtracted}};
}
Controls ControlsOf(LexiSure* d) {
    return {{"cmdResponse0", d->cmdResponse[0]},
            {"cmdResponse1", d->cmdResponse[1]},
            {"chkStopAsking", d->chkStopAsking}};
}

// The controls that take input: a screen reader's user reaches each one with Tab.
bool TakesInput(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

QString Text(QAccessibleInterface* read) {
    QAccessibleTextInterface* text = read->textInterface();
    return text ? text->text(0, text->characterCount()) : QString();
}

}  // namespace

class TestDialogReaders : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;
    std::unique_ptr<QWidget> dialog;
    Controls controls;

    // Rows of the terms list: 0 ALPHA PARTICLE (AP), 1 ALPHABET, 2 BETA DECAY, 3 DELTA
    // FUNCTION, 4 EPSILON, 5 GAMMA RAY (cross-references beta decay and alpha).
    template <typename T>
    T* take(T* d) {
        dialog.reset(d);
        controls = ControlsOf(d);
        return d;
    }
    // Opens the window named which over the main window, shown and active.
    void open(const QString& which) {
        window->listTerms->setSelectedRow(5);
        window->showCurrentTerm();
        if (which.startsWith(u"edit ")) {
            const EditCue cue = which == u"edit revise"    ? EditCue::Revise
                                : which == u"edit compose" ? EditCue::Compose
                                                           : EditCue::Delete;
            take(new LexiEdit(cue, window.get()));
        } else if (which == u"seek") {
            take(new LexiSeek(QStringLiteral("beta"), EditCue::Revise, window.get()));
        } else if (which == u"preferences") {
            take(new LexiPref(window.get()));
        } else if (which == u"help") {
            take(new LexiHelp(HelpOpener::Menu));
        } else if (which == u"new") {
            take(new LexiNew(WizardMode::Create, window.get()));
        } else if (which == u"names") {
            take(new LexiNew(WizardMode::EditCurrent, window.get()));
        } else if (which == u"back-up") {
            take(new LexiBack(window.get()));
        } else if (which == u"bookmarked") {
            window->cmdMark[2]->click();
            take(new LexiBind(window.get()));
        } else if (which == u"quit") {
            take(new LexiSure(window.get()));
        } else if (which == u"loading") {
            dialog = std::make_unique<LexiLdng>();
            controls = {{"lblTGLoading", static_cast<LexiLdng*>(dialog.get())->lblTGLoading}};
        }
        QVERIFY(dialog);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // The main window's own activation work, queued by the display above, runs first.
        QCoreApplication::processEvents();
        dialog->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), dialog.get());
    }
    static void addDialogColumn() {
        QTest::addColumn<QString>("which");
        for (const char* which : {"edit revise", "edit compose", "edit delete", "seek", "preferences", "help",
                                  "new", "names", "back-up", "bookmarked", "quit", "loading"})
            QTest::newRow(which) << QString::fromLatin1(which);
    }

    // The controls Tab goes through from the focused one, until it comes back, by name.
    QStringList tabChain() const {
        QHash<QWidget*, QString> names;
        for (auto i = controls.begin(); i != controls.end(); ++i) names.insert(i.value(), i.key());
        QStringList chain;
        QWidget* first = QApplication::focusWidget();
        for (QWidget* w = first; w && chain.size() < 60;) {
            chain << names.value(w, QString::fromLatin1(w->metaObject()->className()));
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
            if (w == first) break;
        }
        return chain;
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
        dir->copyFixture(QStringLiteral("help_pages.txt"), QStringLiteral("LEXIHELP.TXT"));
        QVERIFY(OpenMainWindow(dir->path(), window));
    }
    void cleanup() {
        dialog.reset();
        controls.clear();
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    // ---- names ----

    void controlNames_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const int button = QAccessible::Button, check = QAccessible::CheckBox,
                  option = QAccessible::RadioButton, text = QAccessible::EditableText,
                  label = QAccessible::StaticText, group = QAccessible::Border;
        const auto row = [](const char* which, const char* control, int role, const QString& name) {
            QTest::addRow("%s: %s", which, control)
                << QString::fromLatin1(which) << QString::fromLatin1(control) << role << name;
        };
        for (const char* mode : {"edit revise", "edit compose"}) {
            const bool compose = QByteArray(mode) == "edit compose";
            const QString undo = compose ? "Clear " : "Undo ";
            row(mode, "txtTerm", text, "Term");
            row(mode, "chkPermitLowerCase", check, "Permit lower-case Term.");
            row(mode, "cmdForceUC", button, "Force upper-case Term.");
            row(mode, "chkParenWarning", check, "Parentheses warning");
            row(mode, "txtDefine", text, "Definition");
            row(mode, "cmdBraces0", button, "Insert {{ (F4)");
            row(mode, "cmdBraces1", button, "Insert }} (F5)");
            row(mode, "lblInstruct", label,
                "Keying-in a single brace, { or }, is not allowed.  Use the {{ and }} buttons to insert "
                "braces in "
                "a Definition.");
            for (int k = 0; k < 4; ++k) {
                const QByteArray n = QByteArray::number(k);
                const QString x = QStringLiteral("cross-reference %1").arg(k + 1);
                row(mode, "txtXRef" + n, text, QStringLiteral("Cross-reference %1").arg(k + 1));
                row(mode, "cmdSeek" + n, button, "Seek " + x);
                row(mode, "cmdUndo" + QByteArray::number(k + 2), button, undo + x);
            }
            row(mode, "cmdUndo0", button, undo + "the term");
            row(mode, "cmdUndo1", button, undo + "the definition");
            row(mode, "cmdUndoAll", button, compose ? "Clear All" : "Undo All");
            row(mode, "cmdAcceptDelete", button, "Accept");
            row(mode, "cmdWithdraw", button, "Withdraw");
            row(mode, "cmdHelp", button, "Help");
        }
        row("edit delete", "txtTerm", text, "Term");
        row("edit delete", "txtXRef0", text, "Cross-reference 1");
        row("edit delete", "cmdSeek0", button, "Seek cross-reference 1");
        row("edit delete", "cmdAcceptDelete", button, "Delete");

        row("seek", "txtSought", text, "Cross-reference sought");
        row("seek", "txtTerm", text, "Term found");
        row("seek", "txtDefine", text, "Definition of BETA DECAY");
        row("seek", "cmdChanges0", button, "Up: the preceding term");
        row("seek", "cmdChanges1", button, "Down: the succeeding term");
        row("seek", "cmdChanges2", button, "Paste");
        row("seek", "cmdChanges3", button, "Home: back to the term found");
        row("seek", "cmdVar", button, "OK");

        const std::array<const char*, 9> boxes{
            "Extract acronyms from terms",
            "Meld the acronyms from terms into the terms list",
            "Extract acronyms from definitions",
            "Meld the acronyms from definitions into the terms list",
            "Save the most recent position in the Terms list",
            "Save the bookmarks",
            "Display user instructions briefly before displaying the F-Keys.",
            "Confirm before printing.",
            "Confirm before quitting."};
        for (int n = 0; n < 9; ++n) row("preferences", "chkOpts" + QByteArray::number(n), check, boxes[n]);
        row("preferences", "optCurlyBrace0", option,
            "Braced text assigned to F-keys as cross-references, at most 4");
        row("preferences", "optCurlyBrace1", option,
            "Braced text ignored, neither assigned to F-keys nor displayed");
        row("preferences", "optCurlyBrace2", option, "Braced text displayed exactly as written");
        row("preferences", "lblSave", label, "From session to session, save:");
        row("preferences", "lblCurley", label, "Text that is enclosed in {curly braces} shall be:");
        row("preferences", "cmdProcess", button, "Process");
        row("preferences", "cmdDefault", button, "Default");
        row("preferences", "cmdWithdraw", button, "Withdraw");

        row("help", "txtHelp", text, "Help for TELECOMMUNICATIONS GLOSSARY");
        row("help", "cmdPrint", button, "Print the help");
        row("help", "cmdClose", button, "Close");
        row("help", "lblDirectionKeys", label, " Dn, Up, PgDn, PgUp  or use a mouse ");

        const std::array<const char*, 5> names{"Identity", "Title", "Data file name", "Help file name",
                                               "Initializer"};
        for (const char* mode : {"new", "names"})
            for (int k = 0; k < 5; ++k) row(mode, "txtBox" + QByteArray::number(k), text, names[k]);
        row("new", "lbl0", label, "IDENTITY");
        row("new", "lbl9", label, "CREDITS (Optional) ");
        row("new", "txtCredits", text, "Credits (optional)");
        row("new", "txtInstruct", text, "Instructions");
        row("new", "cmdDefault", button, "Default");
        row("new", "cmdProcess", button, "Process");
        row("new", "cmdWithdraw", button, "Withdraw");

        row("back-up", "picConditions", group, "Current conditions");
        row("back-up", "lblCondition0", label, "GLOSSARY FILE 'KORMATEX.TXT' EXISTS.");
        row("back-up", "picReCreate", group, "The glossary file");
        row("back-up", "optRecreate2", option, "DO NOT RE-CREATE THE GLOSSARY FILE.");
        row("back-up", "picBackUp", group, "The back-up file");
        row("back-up", "optBackup0", option, "CREATE THE BACK-UP FROM THE GLOSSARY FILE.");
        row("back-up", "optBackup2", option, "DO NOT CREATE THE BACK-UP FILE.");
        row("back-up", "chkEnableAll", check, "ENABLE ALL VIABLE CHOICES.");
        row("back-up", "cmdVar", button, "Withdraw");
        row("back-up", "cmdDefault", button, "Default");
        row("back-up", "cmdProcess", button, "Process");

        row("bookmarked", "txtGathered", text, "Bookmarked terms");
        row("bookmarked", "cmdPrint", button, "Print the bookmarked terms");
        row("bookmarked", "cmdClose", button, "Close");
        row("bookmarked", "cmdWithdraw", button, "Withdraw");

        row("quit", "cmdResponse0", button, "Yes");
        row("quit", "cmdResponse1", button, "No");
        row("quit", "chkStopAsking", check, "Stop asking");

        row("loading", "lblTGLoading", label, "TELECOMMUNICATIONS GLOSSARY IS LOADING");
    }
    void controlNames() {
        QFETCH(QString, which);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        open(which);
        QVERIFY(controls.contains(control));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(controls[control]);
        QVERIFY(read);
        QCOMPARE(int(read->role()), role);
        QCOMPARE(read->text(QAccessible::Name), name);
    }

    // The window reads its title, the quit question its painted question, every box its text,
    // and no control the keyboard reaches is without a name.
    void everyWindowReadsItsTitleAndText_data() { addDialogColumn(); }
    void everyWindowReadsItsTitleAndText() {
        QFETCH(QString, which);
        open(which);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog.get());
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), dialog->windowTitle());
        if (which == u"quit")
            QCOMPARE(window->text(QAccessible::Description), QStringLiteral("QUIT FOR SURE?"));
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(w);
            if (!read) continue;
            const char* kind = w->metaObject()->className();
            if (auto* box = qobject_cast<QPlainTextEdit*>(w)) QCOMPARE(Text(read), box->toPlainText());
            if (auto* box = qobject_cast<QLineEdit*>(w)) QCOMPARE(Text(read), box->text());
            if (w->isVisibleTo(dialog.get()) && read->state().focusable && w->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!read->text(QAccessible::Name).trimmed().isEmpty(), kind);
        }
    }

    // The seek window's boxes are named for the term they show as the owner browses.
    void seekNamesFollowTheShownTerm() {
        open(QStringLiteral("seek"));
        auto* seek = static_cast<LexiSeek*>(dialog.get());
        seek->cmdChanges[1]->click();
        QCOMPARE(seek->txtTerm->accessibleName(), QStringLiteral("Succeeding term"));
        QCOMPARE(seek->txtDefine->accessibleName(),
                 QStringLiteral("Definition of ") + seek->txtTerm->text().trimmed());
        QVERIFY(seek->txtTerm->text().trimmed() != QStringLiteral("BETA DECAY"));
        seek->cmdChanges[0]->click();
        seek->cmdChanges[0]->click();
        QCOMPARE(seek->txtTerm->accessibleName(), QStringLiteral("Preceding term"));
        seek->cmdChanges[3]->click();
        QCOMPARE(seek->txtTerm->accessibleName(), QStringLiteral("Term found"));
        QCOMPARE(seek->txtDefine->accessibleName(), QStringLiteral("Definition of BETA DECAY"));
    }

    // A label that names a box is its buddy: its access key goes to the box, and a screen reader
    // reads the label as the box's label.
    void labelsAreTheirBoxesBuddies_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::newRow("editor term") << "edit revise"
                                     << "lblTerm"
                                     << "txtTerm";
        QTest::newRow("editor definition") << "edit revise"
                                           << "lblDefine"
                                           << "txtDefine";
        for (int k = 0; k < 4; ++k)
            QTest::addRow("editor cross-reference %d", k + 1)
                << "edit revise" << QStringLiteral("lblXRef%1").arg(k) << QStringLiteral("txtXRef%1").arg(k);
        QTest::newRow("seek sought") << "seek"
                                     << "lblSought"
                                     << "txtSought";
        QTest::newRow("seek found") << "seek"
                                    << "lblFound"
                                    << "txtTerm";
        for (int k = 0; k < 5; ++k)
            QTest::addRow("wizard box %d", k)
                << "new" << QStringLiteral("lbl%1").arg(k) << QStringLiteral("txtBox%1").arg(k);
        QTest::newRow("wizard credits") << "new"
                                        << "lbl9"
                                        << "txtCredits";
    }
    void labelsAreTheirBoxesBuddies() {
        QFETCH(QString, which);
        QFETCH(QString, label);
        QFETCH(QString, box);
        open(which);
        if (auto* editor = qobject_cast<LexiEdit*>(dialog.get())) {
            controls.insert("lblTerm", editor->lblTerm);
            controls.insert("lblDefine", editor->lblDefine);
            AddAll(controls, "lblXRef", editor->lblXRef);
        }
        auto* l = qobject_cast<QLabel*>(controls.value(label));
        QVERIFY(l && controls.value(box));
        QCOMPARE(l->buddy(), controls.value(box));
    }

    // ---- the keyboard alone ----

    // Tab reaches every control that takes input and is shown and enabled; of a group of
    // option buttons it stops at the chosen one, from which the arrow keys move in the group.
    // outside are the controls kept out of the tab order on purpose.
    void tabReachesEveryControl_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("outside");
        for (const char* which : {"edit revise", "edit compose", "seek", "preferences", "help", "new",
                                  "names", "back-up", "bookmarked", "quit"})
            QTest::newRow(which) << QString::fromLatin1(which) << QStringList();
        // Deleting shows the item in read-only boxes that a click can still reach.
        QTest::newRow("edit delete") << "edit delete" << QStringList{"txtTerm",  "txtDefine", "txtXRef0",
                                                                     "txtXRef1", "txtXRef2",  "txtXRef3"};
    }
    void tabReachesEveryControl() {
        QFETCH(QString, which);
        QFETCH(QStringList, outside);
        open(which);
        const QStringList chain = tabChain();
        for (auto i = controls.begin(); i != controls.end(); ++i) {
            QWidget* w = i.value();
            if (!TakesInput(w) || !w->isVisibleTo(dialog.get()) || !w->isEnabled() ||
                outside.contains(i.key()))
                continue;
            if (auto* option = qobject_cast<QRadioButton*>(w); option && !option->isChecked()) {
                bool chosenReached = false;
                for (QRadioButton* other :
                     w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                    if (other->isChecked() && chain.contains(controls.key(other))) chosenReached = true;
                QVERIFY2(chosenReached, qPrintable(i.key()));
                continue;
            }
            QVERIFY2(chain.contains(i.key()),
                     qPrintable(i.key() + QStringLiteral(" not in ") + chain.join(u' ')));
        }
    }

    // The term editor's reading order in each mode, from the control it opens with.
    void editorTabOrder_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("revise") << "edit revise" << QStringList{"txtTerm",         "chkPermitLowerCase",
                                                                "chkParenWarning", "txtDefine",
                                                                "cmdBraces0",      "cmdBraces1",
                                                                "txtXRef0",        "cmdSeek0",
                                                                "txtXRef1",        "cmdSeek1",
                                                                "txtXRef2",        "txtXRef3",
                                                                "cmdWithdraw",     "cmdHelp"};
        QTest::newRow("compose") << "edit compose"
                                 << QStringList{"txtTerm",   "chkPermitLowerCase", "chkParenWarning",
                                                "txtDefine", "cmdBraces0",         "cmdBraces1",
                                                "txtXRef0",  "txtXRef1",           "txtXRef2",
                                                "txtXRef3",  "cmdWithdraw",        "cmdHelp"};
        QTest::newRow("delete") << "edit delete"
                                << QStringList{"cmdSeek0", "cmdSeek1", "cmdAcceptDelete", "cmdWithdraw"};
    }
    void editorTabOrder() {
        QFETCH(QString, which);
        QFETCH(QStringList, chain);
        open(which);
        QCOMPARE(tabChain(), chain);
    }
};

QTEST_MAIN(TestDialogReaders)
#include "tst_dialogreaders.moc"
