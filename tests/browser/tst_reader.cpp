// The reader's aids of the main window: going back and forward through the terms displayed
// (every way of displaying one is a visit; the steps add none; deletions and another glossary),
// copying the displayed item, the definition's text size and its keeping between runs, and
// what a screen reader is told about each control.

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "browser/lexivorn.h"
#include "core/ini.h"
#include "core/model.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/usersettings.h"
#include "editing/lexiedit.h"
#include "editmodescene.h"
#include "support/openwindow.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

namespace {
// What the screen readers were told: Qt hands every accessible event to the installed handler
// (in place of the platform's bridge) once accessibility is active.
struct ReaderEvent {
    QObject* object;
    QAccessible::Event type;
    QString name;
};
QVector<ReaderEvent>& ReaderEvents() {
    static QVector<ReaderEvent> events;
    return events;
}
void RecordReaderEvent(QAccessibleEvent* e) {
    auto* w = qobject_cast<QWidget*>(e->object());
    ReaderEvents().push_back({e->object(), e->type(), w ? w->accessibleName() : QString()});
}
}  // namespace

class TestReader : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    // Rows: 0 ALPHA PARTICLE (AP), 1 ALPHABET, 2 BETA DECAY, 3 DELTA FUNCTION, 4 EPSILON,
    // 5 GAMMA RAY; items in file order: 1 GAMMA RAY, 2 ALPHA PARTICLE, 3 BETA DECAY, 4 DELTA
    // FUNCTION, 5 ALPHABET, 6 EPSILON.
    void start() { QVERIFY(OpenMainWindow(dir->path(), window)); }
    void show(int row) {
        window->listTerms->setSelectedRow(row);
        window->showCurrentTerm();
    }
    QString heading() const { return window->lblDefinition->text(); }
    void key(int k, Qt::KeyboardModifiers mods) { QTest::keyClick(window->listTerms, Qt::Key(k), mods); }
    void back() { key(Qt::Key_Left, Qt::AltModifier); }
    void forward() { key(Qt::Key_Right, Qt::AltModifier); }
    // The headings of the visits, oldest first.
    QStringList visits() const {
        QStringList terms;
        for (int item : window->history().items()) terms.push_back(TrimSpaces(gItems[item].term()));
        return terms;
    }

    // The main window's controls by their member names.
    QHash<QString, QWidget*> namedControls() const {
        return {{"txtSearchTerm", window->txtSearchTerm},
                {"txtSearchAcronym", window->txtSearchAcronym},
                {"listTerms", window->listTerms},
                {"listAcronym", window->listAcronym},
                {"txtDefinition", window->txtDefinition},
                {"lblDefinition", window->lblDefinition},
                {"cmdFKey0", window->cmdFKey[0]},
                {"cmdFKey1", window->cmdFKey[1]},
                {"cmdFKey2", window->cmdFKey[2]},
                {"cmdFKey3", window->cmdFKey[3]},
                {"txtFKey0", window->txtFKey[0]},
                {"cmdMark0", window->cmdMark[0]},
                {"cmdMark1", window->cmdMark[1]},
                {"cmdMark2", window->cmdMark[2]},
                {"cmdMark3", window->cmdMark[3]},
                {"cmdHome", window->cmdHome},
                {"cmdPrint", window->cmdPrint},
                {"cmdVar", window->cmdVar},
                {"txtTemporary", window->txtTemporary},
                {"lblSearchTerm", window->lblSearchTerm},
                {"lblSearchAcronym", window->lblSearchAcronym}};
    }
    // The controls the Tab key goes through from the focused one, until it comes back.
    QStringList tabChain() const {
        QHash<QWidget*, QString> names;
        const QHash<QString, QWidget*> controls = namedControls();
        for (auto i = controls.begin(); i != controls.end(); ++i) names.insert(i.value(), i.key());
        QStringList chain;
        QWidget* first = QApplication::focusWidget();
        for (QWidget* w = first; w && chain.size() < 40;) {
            chain << names.value(w, QString::fromLatin1(w->metaObject()->className()));
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
            if (w == first) break;
        }
        return chain;
    }

private Q_SLOTS:
    void initTestCase() {
        QAccessible::installUpdateHandler(RecordReaderEvent);
        QPlatformAccessibility* platformReaders =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platformReaders);
        platformReaders->setActive(true);
    }
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
        // Each test starts at the box's own size.
        QVERIFY(WriteDefinitionPoints(kDefinitionPointsDefault));
    }
    void cleanup() {
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    // ---- history ----

    // A search, a list, an F-key and a bookmark each display a term and are visits; going
    // back and forward displays each as a selection of its row would, adding no visit.
    void everyDisplayIsAVisitAndStepsAddNone() {
        start();
        const QString first = heading();
        QTest::keyClicks(window->txtSearchTerm, QStringLiteral("eps"));  // a search
        QCOMPARE(heading(), QStringLiteral("EPSILON"));
        window->listTerms->setFocus();
        window->listTerms->setSelectedRow(5);
        QTest::keyClick(window->listTerms, Qt::Key_Return);  // the list
        QCOMPARE(heading(), QStringLiteral("GAMMA RAY"));
        window->cmdFKey[1]->click();  // GAMMA RAY's cross-references: alpha, beta decay
        QCOMPARE(heading(), QStringLiteral("BETA DECAY"));
        window->cmdMark[2]->click();  // BETA DECAY bookmarked; the display stays
        show(1);
        window->cmdMark[0]->click();  // back to the bookmark
        QCOMPARE(heading(), QStringLiteral("BETA DECAY"));
        const QStringList all{first, "EPSILON", "GAMMA RAY", "BETA DECAY", "ALPHABET", "BETA DECAY"};
        QCOMPARE(visits(), all);

        for (const QString expected : {"ALPHABET", "BETA DECAY", "GAMMA RAY", "EPSILON"}) {
            back();
            QCOMPARE(heading(), QString(expected));
            QCOMPARE(TrimSpaces(Lists().listTerms.text(window->listTerms->selectedRow())), QString(expected));
        }
        forward();
        QCOMPARE(heading(), QStringLiteral("GAMMA RAY"));
        QCOMPARE(visits(), all);
        // A display from there is a new visit and drops the ones ahead.
        show(3);
        QCOMPARE(visits(), (QStringList{first, "EPSILON", "GAMMA RAY", "DELTA FUNCTION"}));
        forward();
        QCOMPARE(heading(), QStringLiteral("DELTA FUNCTION"));
    }

    void clearedWhenAnotherGlossaryIsOpened() {
        IniContent other =
            GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"), QStringLiteral("OTHER"));
        dir->write(QStringLiteral("OTHER.INI"), IniFile(other));
        dir->write(QStringLiteral("OTHER.TXT"), DataFile({"ZULU - The last letter.", "YANKEE - A letter."}));
        start();
        show(4);
        show(5);
        window->mnuBarGlosOpen[1]->trigger();
        const QString shown = heading();
        QVERIFY(shown == QStringLiteral("ZULU") || shown == QStringLiteral("YANKEE"));
        QCOMPARE(visits(), QStringList{shown});
        back();
        QCOMPARE(heading(), shown);
    }

    // Rows move when an item is deleted; history keeps items, so the visits before the
    // deleted one still display their own terms.
    void followsADeletion() {
        start();
        show(4);  // EPSILON, item 6
        show(2);  // BETA DECAY, item 3: to be deleted
        show(3);  // DELTA FUNCTION, item 4, item 3 once BETA DECAY is gone
        window->glosEdit();
        QVERIFY(gEditMode);
        window->listTerms->setSelectedRow(2);
        platform->expect(QStringLiteral("WARNING - Deleting this Term will make it impossible for "
                                        "cross-references to find it.  If they cannot find this Term, "
                                        "they will find the wrong one, instead.\r\n\r\nDELETE THIS ITEM "
                                        "FOR SURE?"),
                         "DELETING 'BETA DECAY'", MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::Yes,
                         MsgAnswer::No);
        InEditor(window->cmdMark[2], [](LexiEdit* e) { e->cmdAcceptDelete->click(); });
        QCOMPARE(heading(), QStringLiteral("ALPHABET"));  // the row above the deleted one
        const QStringList tail{"EPSILON", "DELTA FUNCTION", "ALPHABET"};
        QCOMPARE(visits().mid(visits().size() - 3), tail);
        back();
        QCOMPARE(heading(), QStringLiteral("DELTA FUNCTION"));
        back();
        QCOMPARE(heading(), QStringLiteral("EPSILON"));
    }

    // ---- copy ----

    void copiesTheDisplayedItem_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("cross-references written out")
            << 5 << "GAMMA RAY - High-energy radiation from nuclear decay. See also: beta decay; alpha.";
        QTest::newRow("doubled braces single") << 0
                                               << "ALPHA PARTICLE (AP) - A helium nucleus; see {symbols} for "
                                                  "notation. See also: gamma; beta decay.";
        QTest::newRow("no cross-reference") << 1 << "ALPHABET - The letters of a writing system.";
    }
    void copiesTheDisplayedItem() {
        QFETCH(int, row);
        QFETCH(QString, text);
        start();
        show(row);
        window->listTerms->setSelectedRow(3);  // a selection is not the displayed item
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        QTest::keyClick(window->txtSearchTerm, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(gBookmarks == QVector<int>{0});  // not the menu's Ctrl+C
    }

    void theAboutViewCopiesNothing() {
        dir->copyFixture(QStringLiteral("credits.txt"), QStringLiteral("AUTHCRED.TXT"));
        start();
        QTest::keyClick(window->listTerms, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(gTempTextFlag);
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    }

    // ---- text size ----

    void textSizeKeys_data() {
        QTest::addColumn<QString>("keys");  // + (Ctrl+Plus), = (Ctrl+=), - (Ctrl+Minus), 0 (Ctrl+0)
        QTest::addColumn<double>("points");
        QTest::newRow("larger") << "+" << 9.0;
        QTest::newRow("Ctrl+= as Ctrl+Plus") << "==" << 10.0;
        QTest::newRow("smaller") << "-" << 8.0;
        QTest::newRow("no smaller than 8") << "----" << 8.0;
        QTest::newRow("no larger than 28") << QString(20, u'+') << 28.0;
        QTest::newRow("back to the box's own size") << "+++0" << 8.25;
        QTest::newRow("down from the top") << QString(20, u'+') + u'-' << 26.0;
    }
    void textSizeKeys() {
        QFETCH(QString, keys);
        QFETCH(double, points);
        start();
        show(3);
        QCOMPARE(window->txtDefinition->font().pointSizeF(), 8.25);
        const QRect box = window->txtDefinition->geometry();
        const QSize size = window->size();
        for (QChar c : keys) {
            if (c == u'+') key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
            if (c == u'=') key(Qt::Key_Equal, Qt::ControlModifier);
            if (c == u'-') key(Qt::Key_Minus, Qt::ControlModifier);
            if (c == u'0') key(Qt::Key_0, Qt::ControlModifier);
        }
        QCOMPARE(window->txtDefinition->font().pointSizeF(), points);
        QCOMPARE(window->definitionPoints(), points);
        // The layout stays: the box scrolls.
        QCOMPARE(window->txtDefinition->geometry(), box);
        QCOMPARE(window->size(), size);
        QVERIFY(window->lblDefinition->font().pointSizeF() < 9);
        // Kept for the next run.
        window.reset();
        ResetCore(platform.get(), nullptr);
        start();
        QCOMPARE(window->txtDefinition->font().pointSizeF(), points);
    }

    // ---- screen readers ----

    void controlNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        using A = QAccessible;
        QTest::newRow("terms search") << "txtSearchTerm" << int(A::EditableText) << "Terminology search";
        QTest::newRow("acronym search") << "txtSearchAcronym" << int(A::EditableText) << "Acronym search";
        QTest::newRow("terms") << "listTerms" << int(A::List) << "Terms";
        QTest::newRow("acronyms") << "listAcronym" << int(A::List) << "Acronyms";
        QTest::newRow("definition") << "txtDefinition" << int(A::EditableText) << "Definition of BETA DECAY";
        QTest::newRow("heading") << "lblDefinition" << int(A::StaticText) << "BETA DECAY";
        QTest::newRow("F1") << "cmdFKey0" << int(A::Button) << "F1: ALPHA PARTICLE (AP)";
        QTest::newRow("F2") << "cmdFKey1" << int(A::Button) << "F2: no cross-reference";
        QTest::newRow("F3") << "cmdFKey2" << int(A::Button) << "F3: no cross-reference";
        QTest::newRow("F4") << "cmdFKey3" << int(A::Button) << "F4: no cross-reference";
        QTest::newRow("F1 box") << "txtFKey0" << int(A::EditableText) << "F1 cross-reference";
        QTest::newRow("Back") << "cmdMark0" << int(A::Button) << "Back to bookmark 2 of 5";
        QTest::newRow("Forward") << "cmdMark1" << int(A::Button) << "Forward to bookmark 4 of 5";
        QTest::newRow("Mark") << "cmdMark2" << int(A::Button) << "Unmark BETA DECAY";
        QTest::newRow("Gather") << "cmdMark3" << int(A::Button) << "Gather the 5 bookmarks";
        QTest::newRow("Home") << "cmdHome" << int(A::Button) << "Home: back to BETA DECAY";
        QTest::newRow("Print") << "cmdPrint" << int(A::Button) << "Print BETA DECAY";
        QTest::newRow("Quit") << "cmdVar" << int(A::Button) << "Quit";
        QTest::newRow("notice") << "txtTemporary" << int(A::EditableText) << "Notice";
        QTest::newRow("terms label") << "lblSearchTerm" << int(A::StaticText) << "Terminology:";
        QTest::newRow("acronyms label") << "lblSearchAcronym" << int(A::StaticText) << "Acronyms:";
    }
    void controlNames() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        start();
        for (int row : {0, 1, 2, 3, 5}) {
            show(row);
            window->cmdMark[2]->click();
        }
        window->cmdMark[0]->click();
        window->cmdMark[0]->click();  // at bookmark 3 of 5: BETA DECAY
        QCOMPARE(heading(), QStringLiteral("BETA DECAY"));
        window->refreshBookmarks();
        const QHash<QString, QWidget*> controls = namedControls();
        QVERIFY(controls.contains(control));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(controls[control]);
        QVERIFY(read);
        QCOMPARE(int(read->role()), role);
        QCOMPARE(read->text(QAccessible::Name), name);
    }

    // Every control a reader can reach says what it is, and each label reads its box.
    void noControlWithoutAName() {
        start();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(w);
            if (!read || !(read->state().focusable) || w->focusPolicy() == Qt::NoFocus) continue;
            QVERIFY2(!read->text(QAccessible::Name).isEmpty(), qPrintable(w->metaObject()->className()));
        }
        QCOMPARE(window->lblSearchTerm->buddy(), window->txtSearchTerm);
        QCOMPARE(window->lblSearchAcronym->buddy(), window->txtSearchAcronym);
    }

    void bookmarkedRowsSaySo() {
        start();
        show(4);
        window->cmdMark[2]->click();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->listTerms);
        QVERIFY(list && list->tableInterface());
        QAccessibleInterface* marked = list->tableInterface()->cellAt(4, 0);
        QAccessibleInterface* plain = list->tableInterface()->cellAt(3, 0);
        QVERIFY(marked && plain);
        QCOMPARE(marked->text(QAccessible::Name), QStringLiteral(" EPSILON"));
        QCOMPARE(marked->text(QAccessible::Description), QStringLiteral("bookmarked"));
        QCOMPARE(plain->text(QAccessible::Description), QString());
    }

    // The definition box is named for the term each display shows.
    void definitionNamedForItsTerm() {
        dir->copyFixture(QStringLiteral("credits.txt"), QStringLiteral("AUTHCRED.TXT"));
        start();
        show(4);
        QCOMPARE(window->txtDefinition->accessibleName(), QStringLiteral("Definition of EPSILON"));
        back();
        QCOMPARE(window->txtDefinition->accessibleName(), QStringLiteral("Definition of ") + heading());
        QTest::keyClick(window->listTerms, Qt::Key_A, Qt::ControlModifier);  // the about view
        QVERIFY(gTempTextFlag);
        window->refreshBookmarks();
        QCOMPARE(window->cmdPrint->accessibleName(), QStringLiteral("Print"));
    }
    // ---- the keyboard alone ----

    // Tab goes through every control that takes input, in reading order, and back to the
    // start: each control that is shown and enabled (Home is not while the displayed term is
    // selected; Print and Gather are not in edit mode), the bookmark buttons once bookmarks are
    // set, the F-key buttons of the displayed term's cross-references.
    void tabReachesEveryControl_data() {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QStringList>("chain");
        const QStringList top{"txtSearchTerm", "listTerms", "txtSearchAcronym", "listAcronym"};
        QTest::newRow("reading") << false << top + QStringList{"cmdMark0", "cmdMark1",      "cmdMark2",
                                                               "cmdMark3", "txtDefinition", "cmdPrint",
                                                               "cmdFKey0", "cmdFKey1",      "cmdVar"};
        QTest::newRow("edit mode") << true
                                   << top + QStringList{"cmdMark0", "cmdMark1", "cmdMark2", "txtDefinition",
                                                        "cmdVar"};
    }
    void tabReachesEveryControl() {
        QFETCH(bool, editMode);
        QFETCH(QStringList, chain);
        start();
        gPrefs[0][0] = std::uint8_t(gPrefs[0][0] & ~128);  // the F-keys at once, no brief instructions
        for (int row : {1, 3, 5}) {
            show(row);
            window->cmdMark[2]->click();
        }
        window->cmdMark[0]->click();  // at bookmark 2 of 3: DELTA FUNCTION
        show(5);                      // GAMMA RAY: two cross-references, F1 and F2
        window->refreshBookmarks();
        window->showFKeyButtons();
        if (editMode) {
            window->glosEdit();
            QVERIFY(gEditMode);
            window->refreshBookmarks();
        }
        window->txtSearchTerm->setFocus();
        QCOMPARE(tabChain(), chain);
    }

    // ---- what a screen reader hears of a display ----

    // Every display of a term tells the screen readers that the definition box has changed,
    // named for the term it now holds, the same term displayed again included.
    void everyDisplayIsAnnounced_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("term");
        QTest::newRow("another row") << "row 4"
                                     << "EPSILON";
        QTest::newRow("the same row again") << "row 5"
                                            << "GAMMA RAY";
        QTest::newRow("an F-key") << "F2"
                                  << "BETA DECAY";
        QTest::newRow("a search") << "search alphab"
                                  << "ALPHABET";
        QTest::newRow("back in the history") << "back"
                                             << "ALPHABET";
    }
    void everyDisplayIsAnnounced() {
        QFETCH(QString, how);
        QFETCH(QString, term);
        start();
        show(1);
        show(5);
        QVERIFY(QAccessible::isActive());
        ReaderEvents().clear();
        if (how.startsWith(u"row "))
            show(how.mid(4).toInt());
        else if (how == u"F2")
            window->cmdFKey[1]->click();
        else if (how.startsWith(u"search "))
            QTest::keyClicks(window->txtSearchTerm, how.mid(7));
        else if (how == u"back")
            back();
        QCOMPARE(heading(), term);
        const QString name = QStringLiteral("Definition of ") + term;
        const auto announced = [&] {
            for (const ReaderEvent& e : ReaderEvents())
                if (e.object == window->txtDefinition && e.type == QAccessible::NameChanged && e.name == name)
                    return true;
            return false;
        };
        QVERIFY(announced());
    }
};

QTEST_MAIN(TestReader)
#include "tst_reader.moc"
