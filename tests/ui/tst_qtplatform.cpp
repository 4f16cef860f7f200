// The real message box: text and title exactly as asked (CR LF breaks shown as line breaks),
// the button set, the icon and the default button.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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
    }

    // The answer comes back as the button pressed; closing a Yes/No box answers No.
    void answers_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("press");  // a QMessageBox::StandardButton, or 0 for Esc
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("yes") << MsgButtons::YesNo << int(QMessageBox::Yes) << MsgAnswer::Yes;
        QTest::newRow("esc on yes/no") << MsgButtons::YesNo << 0 << MsgAnswer::No;
        QTest::newRow("cancel") << MsgButtons::OkCancel << int(QMessageBox::Cancel) << MsgAnswer::Cancel;
        QTest::newRow("esc on ok/cancel") << MsgButtons::OkCancel << 0 << MsgAnswer::Cancel;
        QTest::newRow("ok") << MsgButtons::Ok << int(QMessageBox::Ok) << MsgAnswer::Ok;
    }
    void answers() {
        QFETCH(MsgButtons, buttons);
        QFETCH(int, press);
        QFETCH(MsgAnswer, answer);
        ui::QtPlatform platform;
        QTimer::singleShot(0, [press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(press))->click();
        });
        const MsgAnswer got = platform.messageBox(MessageRequest{QStringLiteral("Q?"), QStringLiteral("T"),
                                                                 buttons, MsgIcon::Question, MsgAnswer::Ok});
        QCOMPARE(got, answer);
    }
};

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
