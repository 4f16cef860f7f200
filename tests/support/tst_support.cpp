// The test doubles themselves: a message box that differs from the expected one, or that
// nobody expected, or an expected one that never came, must fail the test that runs.

#include <QFile>
#include <QTest>

#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::MsgButtons)
Q_DECLARE_METATYPE(lexi::MsgAnswer)

class TestSupport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchingMessageIsAnswered();
    void differingTextFails();
    void differingTitleFails();
    void differingButtonsOrIconFails();
    void unexpectedMessageFails();
    void missingMessageFails();
    void yesNoWithoutEscapeAnswerFails_data();
    void yesNoWithoutEscapeAnswerFails();
    void escapeGivesTheEscapeAnswer_data();
    void escapeGivesTheEscapeAnswer();
    void endProgramThrows();
    void programDirectory();
};

void TestSupport::matchingMessageIsAnswered() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Save?\r\n"), QStringLiteral(" TITLE"), MsgButtons::YesNo, MsgIcon::Question,
             MsgAnswer::No, MsgAnswer::No);
    const MsgAnswer a =
        p.messageBox(MessageRequest{QStringLiteral("Save?\r\n"), QStringLiteral(" TITLE"), MsgButtons::YesNo,
                                    MsgIcon::Question, MsgAnswer::No, MsgAnswer::No});
    QCOMPARE(a, MsgAnswer::No);
    QVERIFY(p.failures.isEmpty());
    QCOMPARE(p.pending(), 0);
    p.verifyDone();
}

void TestSupport::differingTextFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Text."), QStringLiteral("T"), MsgButtons::Ok, MsgIcon::None);
    QEXPECT_FAIL("", "the double must fail a message box whose text differs", Continue);
    p.messageBox(MessageRequest{QStringLiteral("Text. "), QStringLiteral("T"), MsgButtons::Ok, MsgIcon::None,
                                MsgAnswer::Ok});
    QCOMPARE(p.failures.size(), 1);
    QVERIFY(p.failures[0].contains(QStringLiteral("\"Text. \"")));
    QVERIFY(p.failures[0].contains(QStringLiteral("\"Text.\"")));
}

void TestSupport::differingTitleFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Text."), QStringLiteral(" TITLE"), MsgButtons::Ok, MsgIcon::None);
    QEXPECT_FAIL("", "the leading space of a title counts", Continue);
    p.messageBox(MessageRequest{QStringLiteral("Text."), QStringLiteral("TITLE"), MsgButtons::Ok,
                                MsgIcon::None, MsgAnswer::Ok});
    QCOMPARE(p.failures.size(), 1);
}

void TestSupport::differingButtonsOrIconFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("X"), QStringLiteral("T"), MsgButtons::OkCancel, MsgIcon::Question);
    p.expect(QStringLiteral("X"), QStringLiteral("T"), MsgButtons::OkCancel, MsgIcon::Question);
    p.expect(QStringLiteral("X"), QStringLiteral("T"), MsgButtons::YesNo, MsgIcon::Stop, MsgAnswer::Yes,
             MsgAnswer::No);
    QEXPECT_FAIL("", "buttons differ", Continue);
    p.messageBox(MessageRequest{QStringLiteral("X"), QStringLiteral("T"), MsgButtons::YesNo,
                                MsgIcon::Question, MsgAnswer::Ok, MsgAnswer::No});
    QEXPECT_FAIL("", "icon differs", Continue);
    p.messageBox(MessageRequest{QStringLiteral("X"), QStringLiteral("T"), MsgButtons::OkCancel,
                                MsgIcon::Information, MsgAnswer::Ok});
    QEXPECT_FAIL("", "default button differs", Continue);
    p.messageBox(MessageRequest{QStringLiteral("X"), QStringLiteral("T"), MsgButtons::YesNo, MsgIcon::Stop,
                                MsgAnswer::Yes, MsgAnswer::No});
    QCOMPARE(p.failures.size(), 3);
}

void TestSupport::unexpectedMessageFails() {
    ScriptedPlatform p;
    QEXPECT_FAIL("", "nobody expected this message box", Continue);
    const MsgAnswer a =
        p.messageBox(MessageRequest{QStringLiteral("Surprise"), QStringLiteral(" T"), MsgButtons::YesNo,
                                    MsgIcon::Stop, MsgAnswer::No, MsgAnswer::Cancel});
    QCOMPARE(a, MsgAnswer::No);  // the default button
    QCOMPARE(p.failures.size(), 1);
    QVERIFY(p.failures[0].contains(QStringLiteral("\"Surprise\"")));
}

void TestSupport::missingMessageFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Never shown"), QStringLiteral("T"), MsgButtons::Ok, MsgIcon::None);
    QEXPECT_FAIL("", "an expected message box never came", Continue);
    p.verifyDone();
    QCOMPARE(p.failures.size(), 1);
    QCOMPARE(p.pending(), 0);
}

// A question whose Esc answer nobody decided fails the test that shows it, answered or not.
void TestSupport::yesNoWithoutEscapeAnswerFails_data() {
    QTest::addColumn<MsgButtons>("buttons");
    QTest::newRow("yes/no") << MsgButtons::YesNo;
    QTest::newRow("yes/no/cancel") << MsgButtons::YesNoCancel;
}

void TestSupport::yesNoWithoutEscapeAnswerFails() {
    QFETCH(MsgButtons, buttons);
    ScriptedPlatform p;
    p.expect(QStringLiteral("Q?"), QStringLiteral("T"), buttons, MsgIcon::Question, MsgAnswer::Yes);
    QEXPECT_FAIL("", "a Yes/No box must say what Esc answers", Continue);
    const MsgAnswer a =
        p.messageBox(MessageRequest{QStringLiteral("Q?"), QStringLiteral("T"), buttons, MsgIcon::Question});
    QCOMPARE(p.failures.size(), 1);
    QVERIFY(p.failures[0].contains(QStringLiteral("WITHOUT SAYING WHAT ESC ANSWERS")));
    QCOMPARE(a, MsgAnswer::Yes);
}

// Esc gets the answer the program gave the box, whether or not it is one of its buttons; a
// box the program gave none answers OK or Cancel.
void TestSupport::escapeGivesTheEscapeAnswer_data() {
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<int>("escapeAnswer");  // -1: none given
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("yes/no, put aside") << MsgButtons::YesNo << int(MsgAnswer::Cancel) << MsgAnswer::Cancel;
    QTest::newRow("yes/no, no") << MsgButtons::YesNo << int(MsgAnswer::No) << MsgAnswer::No;
    QTest::newRow("yes/no, yes") << MsgButtons::YesNo << int(MsgAnswer::Yes) << MsgAnswer::Yes;
    QTest::newRow("yes/no/cancel") << MsgButtons::YesNoCancel << int(MsgAnswer::Cancel) << MsgAnswer::Cancel;
    QTest::newRow("ok/cancel, none given") << MsgButtons::OkCancel << -1 << MsgAnswer::Cancel;
    QTest::newRow("ok, none given") << MsgButtons::Ok << -1 << MsgAnswer::Ok;
}

void TestSupport::escapeGivesTheEscapeAnswer() {
    QFETCH(MsgButtons, buttons);
    QFETCH(int, escapeAnswer);
    QFETCH(MsgAnswer, answer);
    ScriptedPlatform p;
    p.expectEscape(QStringLiteral("Q?"), QStringLiteral("T"), buttons, MsgIcon::Question, MsgAnswer::Yes);
    MessageRequest r{QStringLiteral("Q?"), QStringLiteral("T"), buttons, MsgIcon::Question, MsgAnswer::Yes};
    if (escapeAnswer >= 0) r.escapeAnswer = MsgAnswer(escapeAnswer);
    QCOMPARE(p.messageBox(r), answer);
    QVERIFY(p.failures.isEmpty());
    p.verifyDone();
}

void TestSupport::endProgramThrows() {
    ScriptedPlatform p;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, p.endProgram());
    QVERIFY(p.ended);
    p.beep();
    p.setBusyPointer(true);
    p.processEvents();
    QCOMPARE(p.log, (QStringList{"end", "beep", "busy", "events"}));
}

void TestSupport::programDirectory() {
    QString path;
    {
        ProgramDir d;
        QVERIFY(d.isValid());
        path = d.path();
        QVERIFY(path.endsWith(u'/'));
        QCOMPARE(gAppDir, path);
        d.write(QStringLiteral("A.TXT"), "abc");
        QCOMPARE(d.read(QStringLiteral("A.TXT")), QByteArray("abc"));
        d.copyFixture(QStringLiteral("five.txt"), QStringLiteral("B.TXT"));
        QCOMPARE(d.read(QStringLiteral("B.TXT")), Fixture(QStringLiteral("five.txt")));
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(gAppDir.isEmpty());
}

QTEST_GUILESS_MAIN(TestSupport)
#include "tst_support.moc"
