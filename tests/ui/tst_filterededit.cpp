// The filtered text boxes: every way text comes in (typing, the paste keys, the edit menu, an
// input method, Enter in a multi-line box, a drop) reaches the owner's rule and nothing else
// enters; keys held with Alt, Ctrl or Super type nothing but still do the box's own job; a
// read-only box takes nothing.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QtTest>
#include <memory>

#include "ui/filterededit.h"

using namespace lexi;
using namespace lexi::ui;

namespace {

QString TextOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

void Drop(QWidget* target, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

}  // namespace

class TestFilteredEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWayInGoesThroughTheRule_data();
    void everyWayInGoesThroughTheRule();
};

void TestFilteredEdit::everyWayInGoesThroughTheRule_data() {
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("calls");  // what the rule was told: T typed, P pasted
    QTest::addColumn<QString>("after");
    using L = QStringList;
    for (const bool multi : {false, true}) {
        const char* kind = multi ? "text" : "line";
        auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(QString::fromLatin1(kind) + u' ' + QString::fromLatin1(name)));
        };
        *row("key") << multi << false << ""
                    << "key a" << L{"T:a"} << "A";
        *row("shift key") << multi << false << ""
                          << "shift a" << L{"T:A"} << "A";
        *row("alt key") << multi << false << ""
                        << "alt z" << L{} << "";
        *row("alt digit") << multi << false << ""
                          << "alt 4" << L{} << "";
        *row("super key") << multi << false << ""
                          << "super c" << L{} << "";
        *row("super brace") << multi << false << ""
                            << "super {" << L{} << "";
        *row("ctrl super key") << multi << false << ""
                               << "ctrl super c" << L{} << "";
        *row("paste keys") << multi << false << ""
                           << "ctrl v" << L{"P:pasted"} << "PASTED";
        *row("edit menu paste") << multi << false << ""
                                << "menu paste" << L{"P:pasted"} << "PASTED";
        *row("input method") << multi << false << ""
                             << "commit \u00e9" << L{"T:\u00e9"} << "\u00c9";
        *row("ctrl a backspace") << multi << false << "abc"
                                 << "select all, backspace" << L{} << "";
        *row("backspace") << multi << false << "abc"
                          << "end, backspace" << L{} << "ab";
        *row("read-only key") << multi << true << "abc"
                              << "key a" << L{} << "abc";
        *row("read-only paste keys") << multi << true << "abc"
                                     << "ctrl v" << L{} << "abc";
        *row("read-only menu paste") << multi << true << "abc"
                                     << "menu paste" << L{} << "abc";
        *row("read-only input method") << multi << true << "abc"
                                       << "commit x" << L{} << "abc";
        *row("read-only drop") << multi << true << "abc"
                               << "drop" << L{} << "abc";
    }
    // Where the two kinds of box differ.
    QTest::newRow("line enter") << false << false << ""
                                << "enter" << L{} << "";
    QTest::newRow("text enter") << true << false << ""
                                << "enter" << L{"T:\n"} << "\n";
    QTest::newRow("line alt enter") << false << false << ""
                                    << "alt enter" << L{} << "";
    QTest::newRow("text alt enter") << true << false << ""
                                    << "alt enter" << L{} << "";
    QTest::newRow("line input method line break") << false << false << ""
                                                  << "commit a\nb" << L{} << "";
    QTest::newRow("text input method line break") << true << false << ""
                                                  << "commit a\nb" << L{"T:a\nb"} << "A\nB";
    QTest::newRow("line drop") << false << false << ""
                               << "drop" << L{} << "";
    QTest::newRow("text drop") << true << false << ""
                               << "drop" << L{"P:dropped"} << "DROPPED";
}

void TestFilteredEdit::everyWayInGoesThroughTheRule() {
    QFETCH(bool, multiLine);
    QFETCH(bool, readOnly);
    QFETCH(QString, before);
    QFETCH(QString, route);
    QFETCH(QStringList, calls);
    QFETCH(QString, after);

    QWidget window;
    std::unique_ptr<FilteredLineEdit> line;
    std::unique_ptr<FilteredTextEdit> text;
    QWidget* box = nullptr;
    QWidget* dropTarget = nullptr;
    QStringList told;
    // The rule lets in its text in capitals: what the box shows came from the rule.
    auto record = [&told](const QString& t, TextEntry how) {
        told << (how == TextEntry::Typed ? QStringLiteral("T:") : QStringLiteral("P:")) + t;
    };
    if (multiLine) {
        text = std::make_unique<FilteredTextEdit>(&window);
        text->setPlainText(before);
        text->setEntryRule([&, record](const QString& t, TextEntry how) {
            record(t, how);
            text->insertAtCaret(t.toUpper());
        });
        text->setReadOnly(readOnly);
        text->moveCursor(QTextCursor::End);
        box = text.get();
        dropTarget = text->viewport();
    } else {
        line = std::make_unique<FilteredLineEdit>(&window);
        line->setText(before);
        line->setEntryRule([&, record](const QString& t, TextEntry how) {
            record(t, how);
            line->insertAtCaret(t.toUpper());
        });
        line->setReadOnly(readOnly);
        box = line.get();
        dropTarget = line.get();
        // A one-line box refuses a drop even where its owner would take one.
        if (route == QLatin1String("drop")) line->setAcceptDrops(true);
    }
    window.show();
    box->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    if (route == QLatin1String("key a")) {
        QTest::keyClick(box, Qt::Key_A);
    } else if (route == QLatin1String("shift a")) {
        QTest::keyClick(box, 'A', Qt::ShiftModifier);
    } else if (route.startsWith(QLatin1String("alt ")) && route != QLatin1String("alt enter")) {
        QTest::keyClick(box, route.back().toLatin1(), Qt::AltModifier);
    } else if (route == QLatin1String("super c") || route == QLatin1String("super {")) {
        QTest::keyClick(box, route.back().toLatin1(), Qt::MetaModifier);
    } else if (route == QLatin1String("ctrl super c")) {
        QTest::keyClick(box, 'c', Qt::ControlModifier | Qt::MetaModifier);
    } else if (route == QLatin1String("ctrl v")) {
        QTest::keySequence(box, QKeySequence::Paste);
    } else if (route == QLatin1String("menu paste")) {
        std::unique_ptr<QMenu> menu(multiLine ? text->createEditMenu() : line->createEditMenu());
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        QCOMPARE(paste->isEnabled(), !readOnly);
        paste->trigger();
    } else if (route.startsWith(QLatin1String("commit "))) {
        QInputMethodEvent e;
        e.setCommitString(route.mid(7));
        QApplication::sendEvent(box, &e);
    } else if (route == QLatin1String("select all, backspace")) {
        QTest::keySequence(box, QKeySequence::SelectAll);
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (route == QLatin1String("end, backspace")) {
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (route == QLatin1String("enter")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (route == QLatin1String("alt enter")) {
        QTest::keyClick(box, Qt::Key_Return, Qt::AltModifier);
    } else if (route == QLatin1String("drop")) {
        Drop(dropTarget, QStringLiteral("dropped"));
    } else {
        QFAIL("unknown route");
    }
    QCOMPARE(told, calls);
    QCOMPARE(TextOf(box), after);
}

QTEST_MAIN(TestFilteredEdit)
#include "tst_filterededit.moc"
