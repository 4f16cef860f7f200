// The real message box: text and title exactly as asked (CR LF breaks shown as line breaks),
// the button set, the icon and the default button.

#include <QAbstractButton>
#include <QAccessible>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "ui/qtplatform.h"

using namespace lexi;

Q_DECLARE_METATYPE(lexi::MsgButtons)
Q_DECLARE_METATYPE(lexi::MsgIcon)
Q_DECLARE_METATYPE(lexi::MsgAnswer)

class TestQtPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boxAsAsked_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<MsgAnswer>("defaultButton");
        QTest::addColumn<int>("standardButtons");
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<int>("qtDefault");
        QTest::newRow("ok, none") << MsgButtons::Ok << MsgIcon::None << MsgAnswer::Ok << int(QMessageBox::Ok)
                                  << int(QMessageBox::NoIcon) << int(QMessageBox::Ok);
        QTest::newRow("ok cancel, question") << MsgButtons::OkCancel << MsgIcon::Question << MsgAnswer::Ok
                                             << int(QMessageBox::Ok | QMessageBox::Cancel)
                                             << int(QMessageBox::Question) << int(QMessageBox::Ok);
        QTest::newRow("yes no, no default")
            << MsgButtons::YesNo << MsgIcon::Stop << MsgAnswer::No << int(QMessageBox::Yes | QMessageBox::No)
            << int(QMessageBox::Critical) << int(QMessageBox::No);
        QTest::newRow("yes no cancel, exclamation")
            << MsgButtons::YesNoCancel << MsgIcon::Exclamation << MsgAnswer::Yes
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Warning)
            << int(QMessageBox::Yes);
        QTest::newRow("ok, information")
            << MsgButtons::Ok << MsgIcon::Information << MsgAnswer::Ok << int(QMessageBox::Ok)
            << int(QMessageBox::Information) << int(QMessageBox::Ok);
    }
    void boxAsAsked() {
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgIcon, icon);
        QFETCH(MsgAnswer, defaultButton);
        QFETCH(int, standardButtons);
        QFETCH(int, qtIcon);
        QFETCH(int, qtDefault);
        const MessageRequest r{QStringLiteral("FIRST LINE.\r\n\r\nSecond  line."),
                               QStringLiteral("  TWO SPACES"), buttons, icon, defaultButton};
        std::unique_ptr<QMessageBox> box(ui::QtPlatform::makeBox(r));
        QCOMPARE(box->windowTitle(), QStringLiteral("  TWO SPACES"));
        QCOMPARE(box->text(), QStringLiteral("FIRST LINE.\n\nSecond  line."));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(int(box->standardButtons()), standardButtons);
        QCOMPARE(int(box->icon()), qtIcon);
        QVERIFY(box->defaultButton());
        QCOMPARE(int(box->standardButton(box->defaultButton())), qtDefault);
        // A screen reader reads its title and its text.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box.get());
        QVERIFY(read);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("TWO SPACES"));
        QCOMPARE(read->text(QAccessible::Description), QStringLiteral("FIRST LINE.\n\nSecond  line."));
    }

    // The answer comes back as the button pressed; Esc and the title bar's close button give
    // the request's escape answer, which a Yes/No box may give without having it as a button.
    void answers_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("escapeAnswer");  // -1: the request gives none
        QTest::addColumn<int>("press");         // a QMessageBox::StandardButton, kEsc or kClose
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("yes") << MsgButtons::YesNo << int(MsgAnswer::Cancel) << int(QMessageBox::Yes)
                             << MsgAnswer::Yes;
        QTest::newRow("no") << MsgButtons::YesNo << int(MsgAnswer::Cancel) << int(QMessageBox::No)
                            << MsgAnswer::No;
        QTest::newRow("esc on yes/no, put aside")
            << MsgButtons::YesNo << int(MsgAnswer::Cancel) << kEsc << MsgAnswer::Cancel;
        QTest::newRow("close on yes/no, put aside")
            << MsgButtons::YesNo << int(MsgAnswer::Cancel) << kClose << MsgAnswer::Cancel;
        QTest::newRow("esc on yes/no, no")
            << MsgButtons::YesNo << int(MsgAnswer::No) << kEsc << MsgAnswer::No;
        QTest::newRow("close on yes/no, no")
            << MsgButtons::YesNo << int(MsgAnswer::No) << kClose << MsgAnswer::No;
        QTest::newRow("esc on yes/no, yes")
            << MsgButtons::YesNo << int(MsgAnswer::Yes) << kEsc << MsgAnswer::Yes;
        QTest::newRow("esc on yes/no/cancel")
            << MsgButtons::YesNoCancel << int(MsgAnswer::Cancel) << kEsc << MsgAnswer::Cancel;
        QTest::newRow("cancel") << MsgButtons::OkCancel << -1 << int(QMessageBox::Cancel)
                                << MsgAnswer::Cancel;
        QTest::newRow("esc on ok/cancel") << MsgButtons::OkCancel << -1 << kEsc << MsgAnswer::Cancel;
        QTest::newRow("close on ok/cancel") << MsgButtons::OkCancel << -1 << kClose << MsgAnswer::Cancel;
        QTest::newRow("ok") << MsgButtons::Ok << -1 << int(QMessageBox::Ok) << MsgAnswer::Ok;
        QTest::newRow("esc on ok") << MsgButtons::Ok << -1 << kEsc << MsgAnswer::Ok;
    }
    void answers() {
        QFETCH(MsgButtons, buttons);
        QFETCH(int, escapeAnswer);
        QFETCH(int, press);
        QFETCH(MsgAnswer, answer);
        ui::QtPlatform platform;
        bool pressed = false;
        QTimer::singleShot(0, [press, &pressed] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            pressed = true;
            if (press == kEsc)
                QTest::keyClick(box, Qt::Key_Escape);
            else if (press == kClose)
                // What the window system sends for the title bar's close button.
                box->windowHandle()->close();
            else
                box->button(QMessageBox::StandardButton(press))->click();
        });
        MessageRequest r{QStringLiteral("Q?"), QStringLiteral("T"), buttons, MsgIcon::Question,
                         MsgAnswer::Ok};
        if (escapeAnswer >= 0) r.escapeAnswer = MsgAnswer(escapeAnswer);
        const MsgAnswer got = platform.messageBox(r);
        QVERIFY(pressed);
        QCOMPARE(got, answer);
    }

    // Nobody there to answer: the default button, or where the box has none, the escape answer.
    void unattendedAnswers_data() {
        QTest::addColumn<MsgAnswer>("defaultButton");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("default button") << MsgAnswer::Yes << MsgAnswer::Yes;
        QTest::newRow("no default button") << MsgAnswer::Ok << MsgAnswer::Cancel;
    }
    void unattendedAnswers() {
        QFETCH(MsgAnswer, defaultButton);
        QFETCH(MsgAnswer, answer);
        MessageRequest r{QStringLiteral("Q?"), QStringLiteral("T"), MsgButtons::YesNo,
                         MsgIcon::Question,    defaultButton,       MsgAnswer::Cancel};
        QCOMPARE(ui::QtPlatform::defaultAnswer(r), answer);
    }

private:
    static constexpr int kEsc = 0;
    static constexpr int kClose = -1;
};

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
